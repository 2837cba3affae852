#include "board2d.h"

#include "promotionchooser.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace {

QString existingOr(const QString& path, const QString& fallback) {
    // An empty path never exists.
    return QFileInfo::exists(path) ? path : QString(fallback);
}

bool sameMoves(std::span<const Move> a, std::span<const Move> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Move& x, const Move& y) {
        return x.type == y.type && x.from == y.from && x.to == y.to;
    });
}

} // namespace

Board2D::Board2D(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Board2D"));
    setLook({});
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

// The board takes over the position and repaints what differs from the one shown before: the
// cells whose piece changed at once (castling and en passant move two), the marks and the
// indicators when the event loop comes to them.
void Board2D::showPosition(const Position& position, std::span<const Move> moves, Square lastFrom,
                           Square lastTo, Square check) {
    const bool sameGame = std::equal(std::begin(shown.mailbox), std::end(shown.mailbox),
                                     std::begin(position.mailbox)) &&
                          shown.sideToMove == position.sideToMove && sameMoves(enterable, moves);
    if (!sameGame) dropHeldPiece();
    const Position before = shown;
    const Square beforeFrom = tintFrom, beforeTo = tintTo;
    shown = position;
    enterable.assign(moves.begin(), moves.end());

    update(dragRect());
    for (Square q = 0; q < 64; ++q)
        if (before.mailbox[q] != shown.mailbox[q]) refreshSquare(q, true);

    tintFrom = lastFrom;
    tintTo = lastTo;
    for (Square q : {beforeFrom, beforeTo, tintFrom, tintTo}) refreshSquare(q, false);

    const int s = squareSize();
    update(QRect(indicatorCell(White).topLeft(), QSize(s, s)));
    update(QRect(indicatorCell(Black).topLeft(), QSize(s, s)));
    updateCheckMark(check);
}

void Board2D::setBusy(bool busy) {
    if (busy)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

bool Board2D::isEnterable(Square from, Square to, PieceCode promotion) const {
    return std::any_of(enterable.begin(), enterable.end(), [&](const Move& move) {
        return move.from == from && move.to == to &&
               (promotion == Empty || move.type == MoveType(promotion));
    });
}

bool Board2D::isPromotion(Square from, Square to) const {
    return std::any_of(enterable.begin(), enterable.end(), [&](const Move& move) {
        return move.from == from && move.to == to && move.type >= PromoteKnight &&
               move.type <= PromoteQueen;
    });
}

// A drop that makes no move puts the piece back; a move is the game's to play.
void Board2D::enter(Square from, Square to, PieceCode promotion) {
    if (!isEnterable(from, to, promotion)) {
        update(dragRect());
        refreshSquare(from, false);
        lastMoveIllegal = true;
        return;
    }
    lastMoveIllegal = false;
    // Put back until the game shows the move, should it not take it.
    update(dragRect());
    refreshSquare(from, false);
    emit moveEntered(from, to, promotion);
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

void Board2D::setFlipped(bool on) {
    if (on == flipped) return;
    // A piece held while the board turns would be dropped on a square it was never over.
    dropHeldPiece();
    flipped = on;
    update();
}

// Follows the position given rather than toggling, so a check given by the very move that
// escapes one, or by the engine's reply, is marked too.
void Board2D::updateCheckMark(Square king) {
    if (king == checkSquare) return;
    if (checkShown) refreshSquare(checkSquare, false);
    checkSquare = king;
    checkShown = king != NoSquare;
    if (checkShown) refreshSquare(checkSquare, false);
}

void Board2D::askPromotion(Square from, Square to) {
    promotionFrom = from;
    promotionTo = to;
    chooser = new PromotionChooser(pieces, shown.sideToMove, squareSize(), this);
    connect(chooser, &PromotionChooser::chosen, this, [this](PieceCode piece) {
        const Square origin = promotionFrom;
        const Square destination = promotionTo;
        closeChooser();
        enter(origin, destination, piece);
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
    // Without moves to enter (the engine thinks, the game is over or stopped) and while the
    // person chooses a promotion piece, the mouse moves nothing.
    if (event->button() != Qt::LeftButton || dragFrom != NoSquare || chooser) return;
    const QPoint at = event->position().toPoint();
    const Square q = squareAt(at.x(), at.y());
    if (std::none_of(enterable.begin(), enterable.end(),
                     [q](const Move& move) { return move.from == q; }))
        return;

    const int m = squareSize() / 2;
    dragFrom = q;
    refreshSquare(q, false);
    dragX = at.x() - m;
    dragY = at.y() - m;
    dragPiece = shown.mailbox[q];
    // A promotion square is listed once per piece, as the generator lists the moves.
    for (const Move& move : enterable) {
        if (move.from != q) continue;
        targets.append(move.to);
        refreshSquare(move.to, false);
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
    const Square from = dragFrom;
    dragFrom = NoSquare;
    if (!alwaysQueen && isPromotion(from, to)) {
        update(dragRect());
        askPromotion(from, to);
        return;
    }
    enter(from, to, Empty);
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
        if (shown.sideToMove != side) {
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
            const PieceCode piece = shown.mailbox[q];
            if (!lifted && piece != Empty && !images[piece].isNull())
                painter.drawPixmap(cell, cellImage(piece, s));
            painter.drawRect(cell);
        }
    }

    if (dragFrom != NoSquare && dirty.intersects(dragRect()) && !images[dragPiece].isNull())
        painter.drawPixmap(dragRect(), cellImage(dragPiece, s));
}

// Paths that do not exist fall back to the images beside the program (an empty path never
// exists). The whole board is repainted at once, so old and new looks never mix.
void Board2D::setLook(const BoardLook& look) {
    wSqColor = look.lightColour;
    bSqColor = look.darkColour;
    font = look.font;
    piecePath = existingOr(look.pieceFolder, QStringLiteral("media"));
    wSqPath = existingOr(look.lightImage, QStringLiteral("media/wsq.png"));
    bSqPath = existingOr(look.darkImage, QStringLiteral("media/bsq.png"));
    sWSqColor = look.lightIsColour;
    sBSqColor = look.darkIsColour;
    loadImages();
    update();
}
