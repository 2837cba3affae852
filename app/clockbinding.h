#pragma once

class ClockWidget;
class GameController;

// Keeps the two clock widgets showing the controller's clocks: each side's time left (or, for
// a side without a clock against one with, its thinking time counting up), the running clock
// marked, read again after every move, take-back and new game. With no clock on either side
// both are hidden.
void bindClocks(const GameController& game, ClockWidget& white, ClockWidget& black);

// Shows the clocks as they stand now.
void showClocks(const GameController& game, ClockWidget& white, ClockWidget& black);
