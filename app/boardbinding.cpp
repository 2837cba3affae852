#include "boardbinding.h"

#include "board2d.h"
#include "gamecontroller.h"

void showGame(const GameController& game, Board2D& board) {
    const PlayedMove* last = game.viewedMove();
    board.showPosition(game.viewedPosition(), game.enterableMoves(),
                       last ? last->move.from : NoSquare, last ? last->move.to : NoSquare,
                       game.viewedCheck());
    board.setMarks(game.marks());
    board.setBusy(game.isBusy());
}

void bindBoard(GameController& game, Board2D& board) {
    const auto show = [&game, &board] { showGame(game, board); };
    QObject::connect(&game, &GameController::moveMade, &board, show);
    QObject::connect(&game, &GameController::recordReset, &board, show);
    QObject::connect(&game, &GameController::stateChanged, &board, show);
    QObject::connect(&game, &GameController::viewChanged, &board, show);
    QObject::connect(&game, &GameController::marksChanged, &board,
                     [&game, &board] { board.setMarks(game.marks()); });
    QObject::connect(&board, &Board2D::moveEntered, &game, &GameController::enterMove);
    QObject::connect(&board, &Board2D::circleDrawn, &game, &GameController::toggleCircle);
    QObject::connect(&board, &Board2D::arrowDrawn, &game, &GameController::toggleArrow);
    QObject::connect(&board, &Board2D::marksCleared, &game, &GameController::clearMarks);
    show();
}
