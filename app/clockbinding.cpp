#include "clockbinding.h"

#include "clockwidget.h"
#include "gamecontroller.h"

#include <QGridLayout>
#include <QObject>
#include <QVBoxLayout>

namespace {

void showClock(const GameController& game, ClockWidget& widget, std::uint32_t side) {
    const ChessClock& clock = game.clock();
    const bool timed = clock.control(side).hasClock();
    widget.setVisible(game.hasClock());
    if (timed)
        widget.setReader([&clock, side] { return clock.remainingNs(side); });
    else
        widget.setReader([&clock, side] { return clock.usedNs(side); }, true);
    widget.setLowTime(clock.control(side).lowTimeMs() * 1'000'000);
    widget.setRunning(clock.isRunning() && clock.sideToMove() == side);
    widget.refresh();
}

} // namespace

void showClocks(const GameController& game, ClockWidget& white, ClockWidget& black) {
    showClock(game, white, White);
    showClock(game, black, Black);
}

void bindClocks(const GameController& game, ClockWidget& white, ClockWidget& black) {
    const auto show = [&game, &white, &black] { showClocks(game, white, black); };
    QObject::connect(&game, &GameController::clockChanged, &white, show);
    QObject::connect(&game, &GameController::gameStarted, &white, show);
    QObject::connect(&game, &GameController::recordReset, &white, show);
    show();
}

void placeUnder(QGridLayout& grid, QWidget& above, ClockWidget& clock) {
    int row = 0;
    int column = 0;
    int rows = 1;
    int columns = 1;
    const int index = grid.indexOf(&above);
    if (index < 0) return;
    grid.getItemPosition(index, &row, &column, &rows, &columns);
    const Qt::Alignment alignment = grid.itemAt(index)->alignment();
    grid.removeWidget(&above);
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&above);
    layout->addWidget(&clock, 0, Qt::AlignLeft);
    grid.addWidget(box, row, column, rows, columns, alignment);
}
