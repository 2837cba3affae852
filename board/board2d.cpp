#include "board2d.h"

#include "engine.h"
#include "notation.h"
#include "promotionchooser.h"
#include "settings.h"
#include "uciline.h"

#include <QDebug>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <climits>
#include <optional>
#include <span>

namespace {

QString existingOr(const QString& path, const QString& fallback) {
    // An empty path never exists.
    return QFileInfo::exists(path) ? path : QString(fallback);
}

} // namespace

Board2D::Board2D(Settings* settings, QWidget* parent)
    : QWidget(parent), Position(), flipped(false), settings(settings), sWSqColor(false),
      sBSqColor(false), checkSquare(NoSquare), checkShown(false), dragFrom(NoSquare), dragX(0),
      dragY(0), dragPiece(Empty), lastMoveIllegal(false) {
    setObjectName(QStringLiteral("Board2D"));
    takeLook();

    // When the engine has White, it is asked for the first move once it is ready (setEngine).
    const Position start = *this;
    showRecord(start, NoSquare, NoSquare);
}

Board2D::~Board2D() = default;

int Board2D::squareSize() const {
    return qMin(width() / 9, height() / 9);
}

QRect Board2D::cellRect(Square q) const {
    const int s = squareSize();
    const int m = s / 2;
    const int column = flipped ? 7 - fileOf(q) : fileOf(q);
    const int row = flipped ? rankOf(q) : 7 - rankOf(q);
    return QRect(m + column * s, m + row * s, s, s);
}

QRect Board2D::dragRect() const {
    const int s = squareSize();
    return QRect(dragX, dragY, s, s);
}

// The indicators sit right of the board, each beside its own side: Black's above White's, and
// the other way round on a turned board.
QRect Board2D::indicatorCell(std::uint32_t side) const {
    const int s = squareSize();
    const int k = (2 * s) / 3;
    const int m = s / 2;
    const bool upper = (side == Black) != flipped;
    return QRect(8 * s + k, upper ? k : 7 * s + k, m, m);
}

void Board2D::refreshSquare(Square q, bool immediate) {
    // Callers work out neighbouring squares by arithmetic; one beyond the board has no cell.
    if (q < 0 || q > 63) return;
    if (immediate)
        repaint(cellRect(q));
    else
        update(cellRect(q));
}

void Board2D::loadImages() {
    // A file that cannot be read leaves a null image, which draws nothing.
    images[0] = QPixmap(wSqPath);
    images[1] = QPixmap(bSqPath);
    // A piece the folder lacks comes from Quorvel's own set.
    pieces.load(piecePath);
    for (PieceCode piece = Pawn; piece <= King + 1; ++piece)
        images[piece] = pieces.pixmap(piece, PieceSet::DefaultSide);
    scaledSide = 0;
}

// The painter's own scaling skips pixels and leaves small pieces ragged, so each square image
// is shrunk once per square size with a smoothing filter; the pieces are rendered at the
// square's size and the screen's pixel density by their set.
QPixmap Board2D::cellImage(int index, int side) {
    if (index >= Pawn) return pieces.pixmap(index, side, devicePixelRatioF());
    if (side != scaledSide) {
        for (QPixmap& scaled : scaledImages) scaled = QPixmap();
        scaledSide = side;
    }
    QPixmap& scaled = scaledImages[index];
    if (scaled.isNull() && !images[index].isNull())
        scaled = images[index].scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return scaled;
}

Square Board2D::squareAt(int x, int y) const {
    const int s = squareSize();
    if (s <= 0) return NoSquare;
    const int m = s / 2;
    const double u = double(x - m) / s;
    const double v = double(y - m) / s;
    if (u < 0 || v < 0 || u >= 8 || v >= 8) return NoSquare;
    const int column = int(u);
    const int row = int(v);
    return flipped ? row * 8 + (7 - column) : (7 - row) * 8 + column;
}

void Board2D::playMove(Square& origin, Square destination, MoveType promotion) {
    if (!applyMove(origin, destination, promotion)) return;
    engineMovesInARow = 0;
    engineTurn();
}

// Everything a move does to the board except handing the turn on.
bool Board2D::applyMove(Square& origin, Square destination, MoveType promotion) {
    if (origin == NoSquare) return false;
    const Square from = origin;
    origin = NoSquare;
    std::optional<Move> move =
        game.findMove(from, destination, promotion == None ? Queen : PieceCode(promotion));
    // A promotion piece named for a move that makes none ("e7e5q" from an engine) is no move.
    if (move && promotion != None && move->type != MoveType(promotion)) move.reset();
    const Position before = *this;
    const Square beforeFrom = tintFrom, beforeTo = tintTo;
    if (!move || !game.play(*move)) {
        update(dragRect());
        refreshSquare(from, false);
        lastMoveIllegal = true;
        return false;
    }
    lastMoveIllegal = false;

    const PlayedMove& played = *game.lastMove();
    if (played.move.type == Castle) {
        switch (played.move.prevCastling) {
        case WhiteKingSide:
            qDebug("WK_CASTLE");
            break;
        case WhiteQueenSide:
            qDebug("WQ_CASTLE");
            break;
        case BlackKingSide:
            qDebug("BK_CASTLE");
            break;
        case BlackQueenSide:
            qDebug("BQ_CASTLE");
            break;
        default:
            break;
        }
    }
    showRecord(before, beforeFrom, beforeTo);
    emit sendTextUI((played.side == White ? QStringLiteral("White: ") : QStringLiteral("Black: ")) +
                    QString::fromStdString(played.uci));
    announceEnd();
    emit gameChanged();
    return true;
}

// The board takes over the record's current position and repaints what differs from the one
// shown before: the cells whose piece changed at once (castling and en passant move two),
// the marks and the indicators when the event loop comes to them.
void Board2D::showRecord(const Position& before, Square beforeFrom, Square beforeTo) {
    static_cast<Position&>(*this) = game.position();
    const std::span<const Move> moves = game.legalMoves();
    std::copy(moves.begin(), moves.end(), legalMoves);
    legalMoves[moves.size()] = Move{None, NoSquare, NoSquare, NoSquare, 0, Empty};

    update(dragRect());
    for (Square q = 0; q < 64; ++q)
        if (before.mailbox[q] != mailbox[q]) refreshSquare(q, true);

    const PlayedMove* last = game.lastMove();
    tintFrom = last ? last->move.from : NoSquare;
    tintTo = last ? last->move.to : NoSquare;
    for (Square q : {beforeFrom, beforeTo, tintFrom, tintTo}) refreshSquare(q, false);

    const int s = squareSize();
    update(QRect(indicatorCell(White).topLeft(), QSize(s, s)));
    update(QRect(indicatorCell(Black).topLeft(), QSize(s, s)));
    updateCheckMark();
}

void Board2D::announceEnd() {
    if (!game.isFinished() || endAnnounced) return;
    endAnnounced = true;
    emit sendTextUI(endText(game));
}

QString Board2D::endText(const GameRecord& record) {
    const bool whiteWins = record.result() == GameResult::WhiteWins;
    switch (record.end()) {
    case GameEnd::None:
        return {};
    case GameEnd::Checkmate:
        return whiteWins ? tr("Mate. White wins!") : tr("Mate. Black wins!");
    case GameEnd::Stalemate:
        return tr("Stalemate. The game is drawn.");
    case GameEnd::ThreefoldRepetition:
        return tr("Draw by threefold repetition.");
    case GameEnd::FiftyMoveRule:
        return tr("Draw by the fifty-move rule.");
    case GameEnd::InsufficientMaterial:
        return tr("Draw by insufficient material.");
    case GameEnd::Resignation:
        return whiteWins ? tr("Black resigns. White wins.") : tr("White resigns. Black wins.");
    case GameEnd::Recorded:
        break;
    }
    switch (record.result()) {
    case GameResult::WhiteWins:
        return tr("White wins.");
    case GameResult::BlackWins:
        return tr("Black wins.");
    default:
        return tr("The game is drawn.");
    }
}

QColor Board2D::lastMoveTint() {
    // Yellow-green at less than half strength: it shows on light and dark squares and on
    // square images, and lets the piece and the square beneath show through.
    return QColor(170, 200, 0, 110);
}

// A piece held when the game changes under it goes back to its square.
void Board2D::dropHeldPiece() {
    closeChooser();
    if (dragFrom == NoSquare) return;
    for (Square q : std::as_const(targets)) refreshSquare(q, false);
    targets.clear();
    update(dragRect());
    refreshSquare(dragFrom, false);
    dragFrom = NoSquare;
}

bool Board2D::startFrom(std::string_view fen, std::string* reason) {
    dropHeldPiece();
    const Position before = *this;
    const Square beforeFrom = tintFrom, beforeTo = tintTo;
    if (!game.restart(fen, reason)) return false;
    endAnnounced = false;
    showRecord(before, beforeFrom, beforeTo);
    announceEnd();
    emit gameChanged();
    return true;
}

void Board2D::loadGame(const GameRecord& record) {
    cancelSearch();
    dropHeldPiece();
    const Position before = *this;
    const Square beforeFrom = tintFrom, beforeTo = tintTo;
    game = record;
    lastMoveIllegal = false;
    endAnnounced = false;
    showRecord(before, beforeFrom, beforeTo);
    announceEnd();
    emit gameChanged();
}

int Board2D::takeBack(int n) {
    if (stopped || n <= 0 || game.plyCount() == 0) return 0;
    cancelSearch();
    dropHeldPiece();
    const Position before = *this;
    const Square beforeFrom = tintFrom, beforeTo = tintTo;
    const int taken = game.takeBack(n);
    if (taken == 0) return 0;
    lastMoveIllegal = false;
    endAnnounced = false;
    showRecord(before, beforeFrom, beforeTo);
    announceEnd();
    emit gameChanged();
    return taken;
}

int Board2D::takeBackCount() const {
    if (stopped) return 0;
    const bool againstEngine = settings->whiteIsHuman != settings->blackIsHuman;
    const int n = againstEngine && settings->isHuman(game.sideToMove()) ? 2 : 1;
    return game.plyCount() >= n ? n : 0;
}

std::uint32_t Board2D::resigningSide() const {
    if (settings->whiteIsHuman != settings->blackIsHuman)
        return settings->whiteIsHuman ? White : Black;
    return game.sideToMove();
}

bool Board2D::resign(std::uint32_t side) {
    if (stopped || game.isFinished()) return false;
    cancelSearch();
    dropHeldPiece();
    if (!game.resign(side)) return false;
    const Position before = *this;
    showRecord(before, tintFrom, tintTo);
    announceEnd();
    emit gameChanged();
    return true;
}

void Board2D::setFlipped(bool on) {
    if (on == flipped) return;
    // A piece held while the board turns would be dropped on a square it was never over.
    dropHeldPiece();
    flipped = on;
    update();
}

void Board2D::setEngine(Engine* newEngine) {
    if (engine) engine->disconnect(this);
    engine = newEngine;
    waitingForEngine = false;
    if (newEngine) {
        connect(newEngine, &Engine::launched, this, [this](bool ok) {
            showBusy();
            if (ok) engineTurn();
        });
        connect(newEngine, &Engine::bestMove, this, &Board2D::engineAnswered);
        connect(newEngine, &Engine::searchCancelled, this, [this] {
            waitingForEngine = false;
            showBusy();
            engineTurn();
        });
        connect(newEngine, &Engine::failed, this, &Board2D::engineFailed);
    }
    showBusy();
    if (newEngine) engineTurn();
}

bool Board2D::engineBusy() const {
    return !stopped && engine && (waitingForEngine || engine->isStarting());
}

void Board2D::showBusy() {
    if (engineBusy())
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void Board2D::settingsApplied() {
    cancelSearch();
}

// The answer to the search given up is discarded; the turn is then taken again, from the game
// as it stands by then.
void Board2D::cancelSearch() {
    if (waitingForEngine && engine) engine->cancelSearch();
}

void Board2D::stopGame() {
    stopped = true;
    waitingForEngine = false;
    showBusy();
}

// The engine is asked when the side to move is its own and the game goes on; it answers later,
// through engineAnswered(). Without an engine the game waits for the mouse.
void Board2D::engineTurn() {
    if (stopped || waitingForEngine || game.isFinished() || settings->isHuman(sideToMove)) return;
    if (engine && engine->isStarting()) return; // asked again once it is ready
    if (!engine || !engine->isReady()) {
        qDebug("Error: No move");
        return;
    }
    if (engineMovesInARow == MaxEngineMovesInARow) {
        qDebug() << "Engine moves stopped after" << engineMovesInARow << "in a row.";
        return;
    }
    // A time read from a hand-edited file must not overflow into a negative one.
    const qint64 moveTimeMs = std::clamp<qint64>(qint64(settings->time) * 1000, INT_MIN, INT_MAX);
    waitingForEngine = true;
    showBusy();
    // The engine is told the record's game: its start and every move since, in UCI text.
    const QString start =
        game.startsFromStandardPosition() ? QString() : QString::fromStdString(game.startFen());
    QStringList moves;
    for (const PlayedMove& played : game.moves()) moves << QString::fromStdString(played.uci);
    engine->search(start, moves, settings->depth, int(moveTimeMs));
}

void Board2D::engineAnswered(const QString& text, const QList<int>& move) {
    if (!waitingForEngine) return;
    waitingForEngine = false;
    // A game that ended while the engine thought (a resignation) takes no more moves.
    if (game.isFinished()) {
        showBusy();
        return;
    }
    showBusy();
    Square from = move.value(0, NoSquare);
    const MoveType promotion = move.size() > 2 ? MoveType(move[2]) : None;
    if (from == NoSquare) qDebug("Error: No move");
    if (from == NoSquare && uci::isNoMove(text)) {
        engineFailed(tr("The engine gave no move although it has legal moves."));
        return;
    }
    if (from == NoSquare || !applyMove(from, move.value(1, NoSquare), promotion)) {
        engineFailed(tr("The engine played an illegal move: %1.").arg(text));
        return;
    }
    refreshSquare(move[0], false);
    ++engineMovesInARow;
    engineTurn();
}

void Board2D::engineFailed(const QString& reason) {
    if (stopped) return;
    stopGame();
    emit engineFault(reason);
}

// Follows the record's position rather than toggling, so a check given by the very move that
// escapes one, or by the engine's reply, is marked too.
void Board2D::updateCheckMark() {
    const Square king = game.kingInCheck();
    if (king == checkSquare) return;
    if (checkShown) refreshSquare(checkSquare, false);
    checkSquare = king;
    checkShown = king != NoSquare;
    if (checkShown) refreshSquare(checkSquare, false);
}

void Board2D::askPromotion(Square from, Square to) {
    promotionFrom = from;
    promotionTo = to;
    chooser = new PromotionChooser(pieces, game.sideToMove(), squareSize(), this);
    connect(chooser, &PromotionChooser::chosen, this, [this](PieceCode piece) {
        Square origin = promotionFrom;
        const Square destination = promotionTo;
        closeChooser();
        playMove(origin, destination, MoveType(piece));
    });
    connect(chooser, &PromotionChooser::cancelled, this, &Board2D::closeChooser);
    placeChooser();
    chooser->show();
    chooser->setFocus();
    refreshSquare(from, false);
}

void Board2D::placeChooser() {
    if (!chooser) return;
    const QRect cell = cellRect(promotionTo);
    // Rows 0 to 3 are the upper half of the board.
    chooser->place(cell, cell.top() < squareSize() / 2 + 4 * squareSize());
}

// The pawn goes back to its square; the chooser goes once its own event is over.
void Board2D::closeChooser() {
    if (!chooser) return;
    chooser->hide();
    chooser->disconnect(this);
    chooser->deleteLater();
    chooser = nullptr;
    refreshSquare(promotionFrom, false);
    refreshSquare(promotionTo, false);
    promotionFrom = promotionTo = NoSquare;
}

void Board2D::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The chooser's cells are the board's: one made for another size is made again.
    if (chooser) {
        const Square from = promotionFrom, to = promotionTo;
        closeChooser();
        askPromotion(from, to);
    }
}

void Board2D::mousePressEvent(QMouseEvent* event) {
    // A second press while a piece is held (a lost release) would stack a second highlight.
    // While the engine thinks, after it has failed the game, and while the person chooses a
    // promotion piece, the mouse moves nothing.
    if (event->button() != Qt::LeftButton || dragFrom != NoSquare || stopped || engineBusy() ||
        chooser)
        return;
    const QPoint at = event->position().toPoint();
    const Square q = squareAt(at.x(), at.y());
    int i = 0;
    while (legalMoves[i].type != None && legalMoves[i].from != q) ++i;
    if (legalMoves[i].type == None) return;

    const int m = squareSize() / 2;
    dragFrom = q;
    refreshSquare(q, false);
    dragX = at.x() - m;
    dragY = at.y() - m;
    dragPiece = mailbox[q];
    // A promotion square is listed once per piece, as the generator lists the moves.
    for (const Move* move = legalMoves; move->type != None; ++move) {
        if (move->from != q) continue;
        targets.append(move->to);
        refreshSquare(move->to, false);
    }
    update(dragRect());
}

void Board2D::mouseMoveEvent(QMouseEvent* event) {
    if (dragFrom == NoSquare) return;
    const QPoint at = event->position().toPoint();
    const int m = squareSize() / 2;
    update(dragRect());
    dragX = at.x() - m;
    dragY = at.y() - m;
    update(dragRect());
}

void Board2D::mouseReleaseEvent(QMouseEvent* event) {
    if (dragFrom == NoSquare) return;
    const QPoint at = event->position().toPoint();
    const Square to = squareAt(at.x(), at.y());
    for (Square q : std::as_const(targets)) refreshSquare(q, false);
    targets.clear();
    if (!settings->alwaysQueen && game.isPromotion(dragFrom, to)) {
        const Square from = dragFrom;
        dragFrom = NoSquare;
        update(dragRect());
        askPromotion(from, to);
        return;
    }
    playMove(dragFrom, to);
}

// Each label, indicator and cell is drawn only where the region to repaint meets it: a move
// repaints a few cells, never the whole board.
void Board2D::paintEvent(QPaintEvent* event) {
    const QRegion& dirty = event->region();
    const int s = squareSize();
    const int m = s / 2;
    QPainter painter(this);
    painter.setPen(QPen(QBrush(Qt::black), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setFont(font);

    const auto paintIndicator = [&](std::uint32_t side) {
        const QRect cell = indicatorCell(side);
        if (!dirty.intersects(cell)) return;
        if (sideToMove != side) {
            painter.fillRect(cell, palette().brush(QPalette::Window));
            return;
        }
        const bool useColour = side == White ? sWSqColor : sBSqColor;
        if (useColour)
            painter.fillRect(cell, side == White ? wSqColor : bSqColor);
        else if (!images[side].isNull())
            painter.drawPixmap(cell, images[side]);
        painter.drawRect(cell);
    };

    for (int r = 0; r < 8; ++r) {
        const QRect rankCell(0, m + r * s, m, s);
        if (dirty.intersects(rankCell))
            painter.drawText(rankCell, Qt::AlignCenter,
                             QString(QChar(flipped ? '1' + r : '8' - r)));
        if (r == 0) paintIndicator(flipped ? White : Black);
        if (r == 7) paintIndicator(flipped ? Black : White);
        const QRect fileCell(m + r * s, m + 8 * s, s, m);
        if (dirty.intersects(fileCell))
            painter.drawText(fileCell, Qt::AlignCenter,
                             QString(QChar(flipped ? 'H' - r : 'A' + r)));

        for (int c = 0; c < 8; ++c) {
            const QRect cell(m + c * s, m + r * s, s, s);
            if (!dirty.intersects(cell)) continue;
            const Square q = flipped ? r * 8 + (7 - c) : (7 - r) * 8 + c;
            const bool light = (r + c) % 2 == 0;
            if (light ? sWSqColor : sBSqColor)
                painter.fillRect(cell, light ? wSqColor : bSqColor);
            else if (!images[light ? 0 : 1].isNull())
                painter.drawPixmap(cell, cellImage(light ? 0 : 1, s));
            if (q == tintFrom || q == tintTo) painter.fillRect(cell, lastMoveTint());
            if (targets.contains(q)) painter.fillRect(cell, palette().brush(QPalette::Highlight));
            if (checkShown && q == checkSquare) painter.fillRect(cell, QColor(255, 0, 0));
            // A pawn waiting for its promotion piece is off its square.
            const bool lifted = q == dragFrom || q == promotionFrom;
            if (!lifted && mailbox[q] != Empty && !images[mailbox[q]].isNull())
                painter.drawPixmap(cell, cellImage(mailbox[q], s));
            painter.drawRect(cell);
        }
    }

    if (dragFrom != NoSquare && dirty.intersects(dragRect()) && !images[dragPiece].isNull())
        painter.drawPixmap(dragRect(), cellImage(dragPiece, s));
}

// Paths that do not exist fall back to the images beside the program (an empty path never
// exists).
void Board2D::takeLook() {
    wSqColor = settings->wSqColor;
    bSqColor = settings->bSqColor;
    font = settings->font;
    piecePath = existingOr(settings->piecePath, QStringLiteral("media"));
    wSqPath = existingOr(settings->wSqPath, QStringLiteral("media/wsq.png"));
    bSqPath = existingOr(settings->bSqPath, QStringLiteral("media/bsq.png"));
    sWSqColor = settings->sWSqColor;
    sBSqColor = settings->sBSqColor;
    loadImages();
}

// The settings window sends a palette change after OK: the board takes over the new look with
// the same fallbacks as at construction, and paints all of it at once, so old and new colours
// never mix.
void Board2D::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        takeLook();
        update();
    }
    QWidget::changeEvent(event);
}
