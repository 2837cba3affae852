#pragma once

class ClockWidget;
class GameController;
class QGridLayout;
class QWidget;

// Keeps the two clock widgets showing the controller's clocks: each side's time left (or, for
// a side without a clock against one with, its thinking time counting up), the running clock
// marked, read again after every move, take-back and new game. With no clock on either side
// both are hidden.
void bindClocks(const GameController& game, ClockWidget& white, ClockWidget& black);

// Shows the clocks as they stand now.
void showClocks(const GameController& game, ClockWidget& white, ClockWidget& black);

// Puts the clock under the widget in its cell of the grid, the two in a column of their own.
void placeUnder(QGridLayout& grid, QWidget& above, ClockWidget& clock);
