#include "boardpane.h"

#include "board2d.h"
#include "evalbar.h"
#include "playerbar.h"
#include "resultbanner.h"
#include "types.h"

#include <QEvent>

#include <algorithm>

BoardPane::BoardPane(Board2D* board, QWidget* parent)
    : QWidget(parent), boardWidget(board),
      bar(new EvalBar(this)), players{new PlayerBar(White, this), new PlayerBar(Black, this)} {
    setObjectName(QStringLiteral("boardPane"));
    board->setParent(this);
    bar->setObjectName(QStringLiteral("evalBar"));
    bar->hide();
    resultBanner = new ResultBanner(board);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void BoardPane::setFlipped(bool on) {
    if (on == flipped) return;
    flipped = on;
    boardWidget->setFlipped(on);
    bar->setFlipped(on);
    place();
    emit flippedChanged(on);
}

// Room for a board of the smallest squares with its margins, and the two bars.
QSize BoardPane::minimumSizeHint() const {
    const int barHeight = players[White]->sizeHint().height();
    return {EvalBar::BarWidth + Spacing + 9 * MinimumSquare,
            2 * (barHeight + Spacing) + 17 * MinimumSquare / 2};
}

QSize BoardPane::sizeHint() const {
    const int barHeight = players[White]->sizeHint().height();
    const int square = 64;
    return {EvalBar::BarWidth + Spacing + 9 * square, 2 * (barHeight + Spacing) + 17 * square / 2};
}

bool BoardPane::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) place();
    return QWidget::event(event);
}

void BoardPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

// The board widget is a whole number of squares: the eight and half a square of margin on each
// side, where the coordinates stand (left and bottom). The bars stand along the squares, the
// upper one over the empty top margin, the lower one under the letters.
void BoardPane::place() {
    const QRect room = contentsRect();
    const int barHeight = players[White]->sizeHint().height();
    const int barRoom = EvalBar::BarWidth + Spacing;
    // Height: two bars, two gaps, eight squares and the bottom margin (8.5 squares).
    const int byHeight = (room.height() - 2 * (barHeight + Spacing)) * 2 / 17;
    const int byWidth = (room.width() - barRoom) / 9;
    const int square = std::max(1, std::min(byHeight, byWidth));
    const int side = 9 * square;
    const int margin = square / 2;
    const int used = 2 * (barHeight + Spacing) + side - margin;
    const int left = room.left() + std::max(0, (room.width() - barRoom - side) / 2);
    const int top = room.top() + std::max(0, (room.height() - used) / 2);
    const int boardLeft = left + barRoom;
    const int boardTop = top + barHeight + Spacing - margin;
    PlayerBar* above = players[flipped ? White : Black];
    PlayerBar* below = players[flipped ? Black : White];
    boardWidget->setGeometry(boardLeft, boardTop, side, side);
    above->setGeometry(boardLeft + margin, top, 8 * square, barHeight);
    below->setGeometry(boardLeft + margin, boardTop + side + Spacing, 8 * square, barHeight);
    // Beside the squares, not the coordinates.
    bar->setGeometry(left, boardTop + margin, EvalBar::BarWidth, 8 * square);
    // The bars are drawn over the board's empty top margin.
    above->raise();
}
