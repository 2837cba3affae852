#include "board2d.h"

#include "engine.h"
#include "notation.h"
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

namespace {

const char* const pieceFiles[12] = {"/wp.png", "/bp.png", "/wn.png", "/bn.png",
                                    "/wb.png", "/bb.png", "/wr.png", "/br.png",
                                    "/wq.png", "/bq.png", "/wk.png", "/bk.png"};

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
    wSqColor = settings->wSqColor;
    bSqColor = settings->bSqColor;
    font = settings->font;
    piecePath = existingOr(settings->piecePath, QStringLiteral("media"));
    wSqPath = existingOr(settings->wSqPath, QStringLiteral("media/wsq.png"));
    bSqPath = existingOr(settings->bSqPath, QStringLiteral("media/bsq.png"));
    sWSqColor = settings->sWSqColor;
    sBSqColor = settings->sBSqColor;
    loadImages();

    generateMoves(legalMoves);
    // The engine is launched only after the board exists, so it is never asked for White's
    // first move: the board opens with e2-e4 itself.
    if (!settings->whiteIsHuman) {
        Square from = 12;
        playMove(from, 28);
    }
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

// The indicators sit right of the board by colour, Black's above White's, whichever side of
// the board faces the player.
QRect Board2D::indicatorCell(std::uint32_t side) const {
    const int s = squareSize();
    const int k = (2 * s) / 3;
    const int m = s / 2;
    return QRect(8 * s + k, side == Black ? k : 7 * s + k, m, m);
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
    for (int i = 0; i < 12; ++i) images[2 + i] = QPixmap(piecePath + QLatin1String(pieceFiles[i]));
    scaledSide = 0;
}

// The painter's own scaling skips pixels and leaves small pieces ragged, so each image is
// shrunk once per square size with a smoothing filter.
const QPixmap& Board2D::cellImage(int index, int side) {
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

    int i = 0;
    while (legalMoves[i].type != None &&
           (legalMoves[i].from != origin || legalMoves[i].to != destination ||
            (promotion != None && legalMoves[i].type != promotion)))
        ++i;
    Move& move = legalMoves[i];

    if (move.type == None) {
        update(dragRect());
        refreshSquare(origin, false);
        origin = NoSquare;
        lastMoveIllegal = true;
        return false;
    }

    const QString text = QString::fromStdString(squareName(origin) + squareName(destination));
    origin = NoSquare;
    lastMoveIllegal = false;
    makeMove(move);

    uciMoves << QString::fromStdString(moveText(move));

    update(dragRect());
    refreshSquare(destination, true);

    if (move.type == Castle) {
        switch (move.prevCastling) {
        case WhiteKingSide:
            refreshSquare(5, true);
            refreshSquare(7, true);
            qDebug("WK_CASTLE");
            break;
        case WhiteQueenSide:
            refreshSquare(0, true);
            refreshSquare(3, true);
            qDebug("WQ_CASTLE");
            break;
        case BlackKingSide:
            refreshSquare(61, true);
            refreshSquare(63, true);
            qDebug("BK_CASTLE");
            break;
        case BlackQueenSide:
            refreshSquare(56, true);
            refreshSquare(59, true);
            qDebug("BQ_CASTLE");
            break;
        default:
            break;
        }
        move.prevCastling = 0;
    }

    // Set whenever a listing offered en passant; the cell behind the destination is where a
    // pawn taken en passant stood.
    if (enPassantListed) {
        enPassantListed = 0;
        refreshSquare(sideToMove == Black ? destination - 8 : destination + 8, true);
    }

    const int s = squareSize();
    update(QRect(indicatorCell(White).topLeft(), QSize(s, s)));
    update(QRect(indicatorCell(Black).topLeft(), QSize(s, s)));

    generateMoves(legalMoves);
    updateCheckMark();
    emit sendTextUI((sideToMove == Black ? QStringLiteral("White: ") : QStringLiteral("Black: ")) +
                    text);
    return true;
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
    // The answer to the search given up is discarded; the turn is then taken again.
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
    if (stopped || waitingForEngine || settings->isHuman(sideToMove) || legalMoves[0].type == None)
        return;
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
    engine->search(startFen, uciMoves, settings->depth, int(moveTimeMs));
}

void Board2D::engineAnswered(const QString& text, const QList<int>& move) {
    if (!waitingForEngine) return;
    waitingForEngine = false;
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
    announceMate();
    ++engineMovesInARow;
    engineTurn();
}

void Board2D::engineFailed(const QString& reason) {
    if (stopped) return;
    stopGame();
    emit engineFault(reason);
}

// Follows the position rather than toggling, so a check given by the very move that escapes
// one, or by the engine's reply, is marked too.
void Board2D::updateCheckMark() {
    const Square king = checkers != 0 ? lowestSquare(bitboards[King + sideToMove]) : NoSquare;
    if (king == checkSquare) return;
    if (checkShown) refreshSquare(checkSquare, false);
    checkSquare = king;
    checkShown = king != NoSquare;
    if (checkShown) refreshSquare(checkSquare, false);
}

void Board2D::announceMate() {
    if (legalMoves[0].type != None) return;
    if (checkers == 0)
        emit sendTextUI(tr("Stalemate. The game is drawn."));
    else
        emit sendTextUI(sideToMove == Black ? tr("Mate. White wins!") : tr("Mate. Black wins!"));
}

void Board2D::mousePressEvent(QMouseEvent* event) {
    // A second press while a piece is held (a lost release) would stack a second highlight.
    // While the engine thinks, and after it has failed the game, the mouse moves nothing.
    if (event->button() != Qt::LeftButton || dragFrom != NoSquare || stopped || engineBusy())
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
    const QList<Square> reachable = legalTargets(q);
    for (qsizetype j = 1; j < reachable.size(); ++j) {
        targets.append(reachable[j]);
        refreshSquare(reachable[j], false);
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
    const QPoint at = event->position().toPoint();
    playMove(dragFrom, squareAt(at.x(), at.y()));
    for (Square q : std::as_const(targets)) refreshSquare(q, false);
    updateCheckMark();
    targets.clear();
    announceMate();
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
        if (r == 0) paintIndicator(Black);
        if (r == 7) paintIndicator(White);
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
            if (targets.contains(q)) painter.fillRect(cell, palette().brush(QPalette::Highlight));
            if (checkShown && q == checkSquare) painter.fillRect(cell, QColor(255, 0, 0));
            if (q != dragFrom && mailbox[q] != Empty && !images[mailbox[q]].isNull())
                painter.drawPixmap(cell, cellImage(mailbox[q], s));
            painter.drawRect(cell);
        }
    }

    if (dragFrom != NoSquare && dirty.intersects(dragRect()) && !images[dragPiece].isNull())
        painter.drawPixmap(dragRect(), cellImage(dragPiece, s));
}

// The settings window sends a palette change after OK: the board takes over the new look with
// the same fallbacks as at construction, and paints all of it at once, so old and new colours
// never mix.
void Board2D::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        wSqColor = settings->wSqColor;
        bSqColor = settings->bSqColor;
        font = settings->font;
        piecePath = existingOr(settings->piecePath, QStringLiteral("media"));
        wSqPath = existingOr(settings->wSqPath, QStringLiteral("media/wsq.png"));
        bSqPath = existingOr(settings->bSqPath, QStringLiteral("media/bsq.png"));
        sWSqColor = settings->sWSqColor;
        sBSqColor = settings->sBSqColor;
        loadImages();
        update();
    }
    QWidget::changeEvent(event);
}
