#include "board2d.h"

#include "promotionchooser.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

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
    // Escape lets go of a selected piece once the board has been clicked.
    setFocusPolicy(Qt::ClickFocus);
    slide = new QVariantAnimation(this);
    slide->setStartValue(0.0);
    slide->setEndValue(1.0);
    slide->setDuration(AnimationMs);
    slide->setEasingCurve(QEasingCurve::InOutQuad);
    connect(slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        progress = value.toDouble();
        update();
    });
    // Stopped at its end or from outside: every piece on its square.
    connect(slide, &QAbstractAnimation::stateChanged, this,
            [this](QAbstractAnimation::State state) {
                if (state == QAbstractAnimation::Stopped) stopSlide();
            });
    setLook({});
}

Board2D::~Board2D() {
    // The animation is a child: stopped as QObject deletes it, it would call back into a board
    // that is no longer one.
    slide->disconnect(this);
}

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
    squareImages[0] = QPixmap(shownLook.lightImage);
    squareImages[1] = QPixmap(shownLook.darkImage);
    // A piece the folder lacks comes from Quorvel's own set.
    pieceSet.load(shownLook.pieceFolder);
    scaledSide = 0;
}

// The painter's own scaling skips pixels and leaves small pieces ragged, so each square image
// is shrunk once per square size with a smoothing filter; the pieces are rendered at the
// square's size and the screen's pixel density by their set.
QPixmap Board2D::cellImage(int index, int side) {
    if (index >= Pawn) return pieceSet.pixmap(index, side, devicePixelRatioF());
    if (side != scaledSide) {
        for (QPixmap& scaled : scaledImages) scaled = QPixmap();
        scaledSide = side;
    }
    QPixmap& scaled = scaledImages[index];
    if (scaled.isNull() && !squareImages[index].isNull())
        scaled =
            squareImages[index].scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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
    const bool moved = !std::equal(std::begin(before.mailbox), std::end(before.mailbox),
                                   std::begin(position.mailbox));
    if (moved) stopSlide();
    shown = position;
    enterable.assign(moves.begin(), moves.end());
    if (moved) startSlide(before);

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

// A king put on its own rook castles on that side, as on lichess's board: the destination is
// the square the generator lists for the king.
Square Board2D::destination(Square from, Square to) const {
    if (to == NoSquare || isEnterable(from, to, Empty)) return to;
    const PieceCode king = shown.mailbox[from];
    if ((king & ~1) != King || shown.mailbox[to] != Rook + (king & 1)) return to;
    for (const Move& move : enterable)
        if (move.from == from && move.type == Castle && (move.to > from) == (to > from))
            return move.to;
    return to;
}

void Board2D::play(Square from, Square to, bool dropped) {
    to = destination(from, to);
    droppedFrom = dropped ? from : NoSquare;
    droppedTo = dropped ? to : NoSquare;
    if (!alwaysQueen && isPromotion(from, to)) {
        askPromotion(from, to);
        return;
    }
    enter(from, to, Empty);
}

// A selected piece's targets are highlighted, its castling rooks among them.
void Board2D::select(Square q) {
    clearSelection();
    selected = q;
    refreshSquare(q, false);
    // A promotion square is listed once per piece, as the generator lists the moves.
    for (const Move& move : enterable) {
        if (move.from != q) continue;
        targets.append(move.to);
        refreshSquare(move.to, false);
        if (move.type == Castle) {
            const Square rook = (move.to > q ? 7 : 0) + 8 * rankOf(q);
            if (shown.mailbox[rook] == Rook + (shown.mailbox[q] & 1)) {
                targets.append(rook);
                refreshSquare(rook, false);
            }
        }
    }
}

void Board2D::clearSelection() {
    for (Square q : std::as_const(targets)) refreshSquare(q, false);
    targets.clear();
    if (selected != NoSquare) refreshSquare(selected, false);
    selected = NoSquare;
}

// A drop that makes no move puts the piece back; a move is the game's to play.
void Board2D::enter(Square from, Square to, PieceCode promotion) {
    if (!isEnterable(from, to, promotion)) {
        update(dragRect());
        refreshSquare(from, false);
        return;
    }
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

QColor Board2D::selectionTint() {
    // Greener and stronger than the last move's tint, so the two never look alike.
    return QColor(20, 130, 60, 140);
}

int Board2D::dragThreshold() {
    // The desktop's own distance (10 pixels by default), which people's hands are used to.
    return qMax(1, QApplication::startDragDistance());
}

// A piece held or selected when the game changes under it goes back to its square.
void Board2D::dropHeldPiece() {
    closeChooser();
    clearSelection();
    if (dragFrom == NoSquare) return;
    update(dragRect());
    refreshSquare(dragFrom, false);
    dragFrom = NoSquare;
    dragging = false;
}

void Board2D::setFlipped(bool on) {
    if (on == flipped) return;
    // A piece held while the board turns would be dropped on a square it was never over.
    dropHeldPiece();
    flipped = on;
    update();
    emit flippedChanged(on);
}

// Follows the position given rather than toggling, so a check given by the very move that
// escapes one, or by the engine's reply, is marked too.
void Board2D::updateCheckMark(Square king) {
    if (king == checkSquare) return;
    // NoSquare has no cell to repaint.
    refreshSquare(checkSquare, false);
    checkSquare = king;
    refreshSquare(checkSquare, false);
}

void Board2D::askPromotion(Square from, Square to) {
    promotionFrom = from;
    promotionTo = to;
    chooser = new PromotionChooser(pieceSet, shown.sideToMove, squareSize(), this);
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
    const QPoint at = event->position().toPoint();
    const Square q = squareAt(at.x(), at.y());
    if (event->button() == Qt::RightButton) {
        if (dragFrom == NoSquare && !chooser) markFrom = q;
        return;
    }
    // A second press while a piece is held (a lost release) would stack a second highlight.
    // Without moves to enter (the engine thinks, the game is over or stopped) and while the
    // person chooses a promotion piece, the mouse moves nothing.
    if (event->button() != Qt::LeftButton || dragFrom != NoSquare || chooser) return;
    // A piece still sliding is put on its square: what is clicked is what is seen.
    stopSlide();
    markFrom = NoSquare;
    droppedFrom = droppedTo = NoSquare;

    // A click on a target of the selected piece plays it; that comes first, since a king's
    // target may be its own rook.
    if (selected != NoSquare && q != NoSquare && targets.contains(q)) {
        const Square from = selected;
        clearSelection();
        play(from, q, false);
        return;
    }
    if (std::none_of(enterable.begin(), enterable.end(),
                     [q](const Move& move) { return move.from == q; })) {
        // A click elsewhere lets go of the selection (with one it was a move that failed) and
        // wipes the marks. A press that takes a piece keeps them: the move leaves them with
        // the position they were drawn on.
        clearSelection();
        if (!shownMarks.empty()) emit marksCleared();
        return;
    }

    pressOnSelected = q == selected;
    if (!pressOnSelected) select(q);
    const int m = squareSize() / 2;
    dragFrom = q;
    dragging = false;
    pressPoint = at;
    dragX = at.x() - m;
    dragY = at.y() - m;
    dragPiece = shown.mailbox[q];
}

void Board2D::mouseMoveEvent(QMouseEvent* event) {
    if (dragFrom == NoSquare) return;
    const QPoint at = event->position().toPoint();
    if (!dragging) {
        if ((at - pressPoint).manhattanLength() < dragThreshold()) return;
        dragging = true;
        refreshSquare(dragFrom, false);
    }
    const int m = squareSize() / 2;
    update(dragRect());
    dragX = at.x() - m;
    dragY = at.y() - m;
    update(dragRect());
}

void Board2D::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::RightButton && markFrom != NoSquare) {
        const Square from = markFrom;
        const Square to = squareAt(at.x(), at.y());
        markFrom = NoSquare;
        const MarkColour colour = markColour(event->modifiers());
        if (to == from)
            emit circleDrawn(from, colour);
        else if (to != NoSquare)
            emit arrowDrawn(from, to, colour);
        return;
    }
    if (event->button() != Qt::LeftButton || dragFrom == NoSquare) return;
    const Square from = dragFrom;
    const bool dragged = dragging || (at - pressPoint).manhattanLength() >= dragThreshold();
    dragFrom = NoSquare;
    dragging = false;
    update(dragRect());
    refreshSquare(from, false);
    if (!dragged) {
        // A click: the piece stays selected for its target's click, unless it was the
        // selected piece clicked again.
        if (pressOnSelected) clearSelection();
        return;
    }
    clearSelection();
    play(from, squareAt(at.x(), at.y()), true);
}

void Board2D::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && (selected != NoSquare || dragFrom != NoSquare)) {
        dropHeldPiece();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Each label, indicator and cell is drawn only where the region to repaint meets it: a move
// repaints a few cells, never the whole board.
void Board2D::paintEvent(QPaintEvent* event) {
    const QRegion& dirty = event->region();
    const int s = squareSize();
    const int m = s / 2;
    QPainter painter(this);
    painter.setPen(QPen(QBrush(Qt::black), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setFont(shownLook.font);

    const auto paintIndicator = [&](std::uint32_t side) {
        const QRect cell = indicatorCell(side);
        if (!dirty.intersects(cell)) return;
        if (shown.sideToMove != side) {
            painter.fillRect(cell, palette().brush(QPalette::Window));
            return;
        }
        const bool useColour = side == White ? shownLook.lightIsColour : shownLook.darkIsColour;
        if (useColour)
            painter.fillRect(cell, side == White ? shownLook.lightColour : shownLook.darkColour);
        else if (!squareImages[side].isNull())
            painter.drawPixmap(cell, squareImages[side]);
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
            if (light ? shownLook.lightIsColour : shownLook.darkIsColour)
                painter.fillRect(cell, light ? shownLook.lightColour : shownLook.darkColour);
            else if (!squareImages[light ? 0 : 1].isNull())
                painter.drawPixmap(cell, cellImage(light ? 0 : 1, s));
            if (q == tintFrom || q == tintTo) painter.fillRect(cell, lastMoveTint());
            if (q == selected && !dragging) painter.fillRect(cell, selectionTint());
            if (targets.contains(q)) painter.fillRect(cell, palette().brush(QPalette::Highlight));
            if (q == checkSquare) painter.fillRect(cell, QColor(255, 0, 0));
            // A piece without a picture draws nothing (a null pixmap).
            for (const auto& [square, taken] : fading)
                if (square == q) {
                    painter.setOpacity(1.0 - progress);
                    painter.drawPixmap(cell, cellImage(taken, s));
                    painter.setOpacity(1.0);
                }
            // A pawn waiting for its promotion piece is off its square; a sliding piece is on
            // its way to it.
            const bool lifted =
                (q == dragFrom && dragging) || q == promotionFrom ||
                std::any_of(sliding.begin(), sliding.end(),
                            [q](const Sliding& piece) { return piece.to == q; });
            const PieceCode piece = shown.mailbox[q];
            if (!lifted && piece != Empty) {
                const bool fadingIn = std::find(appearing.begin(), appearing.end(), q) !=
                                      appearing.end();
                if (fadingIn) painter.setOpacity(progress);
                painter.drawPixmap(cell, cellImage(piece, s));
                painter.setOpacity(1.0);
            }
            painter.drawRect(cell);
        }
    }

    for (const Sliding& piece : sliding) {
        const QPointF a = cellRect(piece.from).topLeft();
        const QPointF b = cellRect(piece.to).topLeft();
        const QPointF at = a + (b - a) * progress;
        painter.drawPixmap(QRectF(at, QSizeF(s, s)).toRect(), cellImage(piece.piece, s));
    }
    if (engineFrom != NoSquare) paintEngineArrow(painter);
    if (!shownMarks.empty()) paintMarks(painter);

    if (dragFrom != NoSquare && dragging && dirty.intersects(dragRect()))
        painter.drawPixmap(dragRect(), cellImage(dragPiece, s));
}

// Paths that do not exist fall back to the images beside the program (an empty path never
// exists). The whole board is repainted at once, so old and new looks never mix.
void Board2D::setLook(const BoardLook& look) {
    shownLook = look;
    shownLook.pieceFolder = existingOr(look.pieceFolder, QStringLiteral("media"));
    shownLook.lightImage = existingOr(look.lightImage, QStringLiteral("media/wsq.png"));
    shownLook.darkImage = existingOr(look.darkImage, QStringLiteral("media/bsq.png"));
    loadImages();
    update();
}

void Board2D::setAnimationDuration(int ms) {
    stopSlide();
    slide->setDuration(qMax(0, ms));
}

int Board2D::animationDuration() const {
    return slide->duration();
}

void Board2D::startSlide(const Position& before) {
    const Square dropFrom = droppedFrom, dropTo = droppedTo;
    droppedFrom = droppedTo = NoSquare;
    if (slide->duration() <= 0 || !isVisible()) return;
    std::vector<Square> gone, come;
    for (Square q = 0; q < 64; ++q) {
        if (before.mailbox[q] == shown.mailbox[q]) continue;
        if (before.mailbox[q] != Empty) gone.push_back(q);
        if (shown.mailbox[q] != Empty) come.push_back(q);
    }
    // A move changes at most four squares (castling), a take-back of two moves eight.
    if (gone.size() > 4 || come.size() > 4) return;
    const auto distance = [](Square a, Square b) {
        return std::abs(fileOf(a) - fileOf(b)) + std::abs(rankOf(a) - rankOf(b));
    };
    // Each piece that arrives comes from the nearest square its kind left; a piece that changed
    // kind (a promotion, or one taken back) from the nearest its colour left.
    for (const bool sameKind : {true, false}) {
        for (auto arrival = come.begin(); arrival != come.end();) {
            const PieceCode piece = shown.mailbox[*arrival];
            auto best = gone.end();
            for (auto origin = gone.begin(); origin != gone.end(); ++origin) {
                const PieceCode left = before.mailbox[*origin];
                if (sameKind ? left != piece : (left & 1) != (piece & 1)) continue;
                if (best == gone.end() || distance(*origin, *arrival) < distance(*best, *arrival))
                    best = origin;
            }
            if (best == gone.end()) {
                ++arrival;
                continue;
            }
            if (*best != dropFrom || *arrival != dropTo)
                sliding.push_back({piece, *best, *arrival});
            gone.erase(best);
            arrival = come.erase(arrival);
        }
    }
    for (Square q : gone) fading.emplace_back(q, before.mailbox[q]);
    appearing = come;
    if (sliding.empty() && fading.empty() && appearing.empty()) return;
    progress = 0.0;
    slide->start();
}

// Every piece at once where the position has it.
void Board2D::stopSlide() {
    if (slide->state() != QAbstractAnimation::Stopped) slide->stop(); // comes back here
    const bool wasSliding = !sliding.empty() || !fading.empty() || !appearing.empty();
    sliding.clear();
    fading.clear();
    appearing.clear();
    progress = 1.0;
    if (wasSliding) update();
}

MarkColour Board2D::markColour(Qt::KeyboardModifiers modifiers) {
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool other = modifiers & (Qt::ControlModifier | Qt::AltModifier);
    if (shift && other) return MarkColour::Yellow;
    if (shift) return MarkColour::Red;
    if (other) return MarkColour::Blue;
    return MarkColour::Green;
}

QColor Board2D::markPaint(MarkColour colour) {
    // Strong enough to read on either square colour, translucent enough to see the piece.
    switch (colour) {
    case MarkColour::Red:
        return QColor(200, 30, 30, 190);
    case MarkColour::Blue:
        return QColor(20, 80, 210, 190);
    case MarkColour::Yellow:
        return QColor(235, 170, 0, 190);
    case MarkColour::Green:
        break;
    }
    return QColor(20, 140, 40, 190);
}

void Board2D::setMarks(const BoardMarks& marks) {
    if (marks == shownMarks) return;
    shownMarks = marks;
    update();
}

void Board2D::paintMarks(QPainter& painter) const {
    const int s = squareSize();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal ring = qMax(2.0, s / 12.0);
    for (const SquareMark& mark : shownMarks.circles) {
        painter.setPen(QPen(markPaint(mark.colour), ring));
        painter.setBrush(Qt::NoBrush);
        const qreal inset = ring / 2 + 1;
        painter.drawEllipse(QRectF(cellRect(mark.square)).adjusted(inset, inset, -inset, -inset));
    }
    for (const ArrowMark& mark : shownMarks.arrows)
        paintArrow(painter, mark.from, mark.to, markPaint(mark.colour));
    painter.restore();
}

// One outline, so that shaft and head never overlap into a darker seam.
void Board2D::paintArrow(QPainter& painter, Square from, Square to, const QColor& paint) const {
    const int s = squareSize();
    const qreal width = qMax(3.0, s / 6.0);
    const qreal headLength = s * 0.45;
    const qreal headWidth = s * 0.5;
    const QPointF a = QRectF(cellRect(from)).center();
    const QPointF b = QRectF(cellRect(to)).center();
    const QPointF d = b - a;
    const qreal length = std::hypot(d.x(), d.y());
    if (length <= headLength) return;
    const QPointF unit = d / length;
    const QPointF normal(-unit.y(), unit.x());
    const QPointF base = b - unit * headLength;
    const QPolygonF arrow{a + normal * width / 2,    base + normal * width / 2,
                          base + normal * headWidth / 2, b,
                          base - normal * headWidth / 2, base - normal * width / 2,
                          a - normal * width / 2};
    painter.setPen(Qt::NoPen);
    painter.setBrush(paint);
    painter.drawPolygon(arrow);
}

QColor Board2D::engineArrowPaint() {
    return QColor(40, 90, 200, 150);
}

void Board2D::setEngineArrow(Square from, Square to) {
    if (from == engineFrom && to == engineTo) return;
    engineFrom = from;
    engineTo = to;
    update();
}

void Board2D::paintEngineArrow(QPainter& painter) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintArrow(painter, engineFrom, engineTo, engineArrowPaint());
    painter.restore();
}
