#pragma once

class Board2D;
class BoardPane;
class GameController;

// Keeps the board showing the position the controller's game views (its position, the moves a
// person may enter, the move that led to it, a check, the busy cursor) and hands the moves a person
// enters to the controller.
void bindBoard(GameController& game, Board2D& board);

// Shows the game as it stands now.
void showGame(const GameController& game, Board2D& board);

// Keeps each side's bar showing its player: the name ("Starting …" while its engine starts,
// "(failed)" after it failed), the pieces taken in the position viewed, and the clock.
void bindPlayerBars(GameController& game, BoardPane& pane);
