/*
 * Gives each clock widget a function that reads the game's clock whenever the widget calls it, so
 * signals are needed only when the clock's state or settings change. These functions hold a
 * reference to the controller's clock, which must therefore outlive their use.
 */
#include "clockbinding.h"

#include "clockwidget.h"
#include "gamecontroller.h"

#include <QObject>

namespace {

void showClock(const GameController& game, ClockWidget& widget, std::uint32_t side) {
    const ChessClock& clock = game.clock();
    const bool timed = clock.control(side).hasClock();
    // Visibility depends on the game, not on this side: a side without a clock still shows its
    // used time against one that has a clock.
    widget.setVisible(game.hasClock());
    if (timed)
        widget.setReader([&clock, side] { return clock.remainingNs(side); });
    else
        widget.setReader([&clock, side] { return clock.usedNs(side); }, true);
    // Milliseconds become nanoseconds, the unit of the readers: 10,000 ms gives 10,000,000,000.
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
