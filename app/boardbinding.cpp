#include "boardbinding.h"

#include "board2d.h"
#include "gamecontroller.h"

void showGame(const GameController& game, Board2D& board) {
    const GameRecord& record = game.record();
    const PlayedMove* last = record.lastMove();
    board.showPosition(record.position(), game.enterableMoves(), last ? last->move.from : NoSquare,
                       last ? last->move.to : NoSquare, record.kingInCheck());
    board.setBusy(game.isBusy());
}

void bindBoard(GameController& game, Board2D& board) {
    const auto show = [&game, &board] { showGame(game, board); };
    QObject::connect(&game, &GameController::moveMade, &board, show);
    QObject::connect(&game, &GameController::recordReset, &board, show);
    QObject::connect(&game, &GameController::stateChanged, &board, show);
    QObject::connect(&board, &Board2D::moveEntered, &game, &GameController::enterMove);
    show();
}
