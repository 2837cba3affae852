/*
 * Connects the game controller to the board and to the two player bars, and the board's input back
 * to the controller. Changes in the game reach the views through handlers that read the controller
 * again, mostly without using the signal's arguments. Position, last move, check and material
 * follow the position viewed, which may be an earlier one than the game's latest. Each bind
 * function shows the current state once itself, so it can be called on a game already under way.
 */
#include "boardbinding.h"

#include "board2d.h"
#include "boardpane.h"
#include "clockbinding.h"
#include "gamecontroller.h"
#include "material.h"
#include "materiallabel.h"
#include "playerbar.h"

#include <QLabel>

void showGame(const GameController& game, Board2D& board) {
    // Null when no move led to the position viewed; NoSquare then stands for both ends of the last
    // move.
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
    // A change of marks leaves the position as it is, so only the marks are set and the rest of
    // showGame is spared.
    QObject::connect(&game, &GameController::marksChanged, &board,
                     [&game, &board] { board.setMarks(game.marks()); });
    // Input goes to the controller and not into the views directly; the board is set again when
    // the controller signals a change.
    QObject::connect(&board, &Board2D::moveEntered, &game, &GameController::enterMove);
    QObject::connect(&board, &Board2D::circleDrawn, &game, &GameController::toggleCircle);
    QObject::connect(&board, &Board2D::arrowDrawn, &game, &GameController::toggleArrow);
    QObject::connect(&board, &Board2D::marksCleared, &game, &GameController::clearMarks);
    show();
}

void bindPlayerBars(GameController& game, BoardPane& pane) {
    const auto showName = [&game, &pane](std::uint32_t side) {
        // Null for a player that is not an engine, so such a side goes straight to its player
        // name.
        const auto* seat = qobject_cast<const EnginePlayer*>(game.player(side));
        // An engine counts as starting while it has given no name and has not ended. The test for
        // the end matters: an engine that quits before naming itself would otherwise be shown as
        // starting for good.
        const bool starting =
            seat && seat->engine()->displayName().isEmpty() && !seat->engine()->hasEnded();
        pane.playerBar(side)->nameLabel()->setText(
            starting ? PlayerBar::tr("Starting %1…").arg(seat->startingName())
                     : game.playerName(side));
    };
    // Both bars get the same material, computed once from the position viewed, so stepping back
    // through the game also steps the taken pieces back.
    const auto showMaterial = [&game, &pane] {
        const Material material = materialOf(game.viewedPosition());
        for (const std::uint32_t side : {White, Black})
            pane.playerBar(side)->material()->setMaterial(material);
    };
    QObject::connect(&game, &GameController::gameStarted, &pane, [showName] {
        showName(White);
        showName(Black);
    });
    QObject::connect(&game, &GameController::playerNameChanged, &pane,
                     [showName](std::uint32_t side, const QString&) { showName(side); });
    // This overwrites the label only. A later name change for that side, or a new game, runs
    // showName and removes the failure mark.
    QObject::connect(&game, &GameController::playerFailed, &pane,
                     [&game, &pane](std::uint32_t side) {
                         pane.playerBar(side)->nameLabel()->setText(
                             PlayerBar::tr("%1 (failed)").arg(game.playerName(side)));
                     });
    QObject::connect(&game, &GameController::moveMade, &pane, showMaterial);
    QObject::connect(&game, &GameController::recordReset, &pane, showMaterial);
    QObject::connect(&game, &GameController::viewChanged, &pane, showMaterial);
    // The clocks have signals of their own and are bound separately; that call also shows them for
    // the first time.
    bindClocks(game, *pane.playerBar(White)->clock(), *pane.playerBar(Black)->clock());
    showName(White);
    showName(Black);
    showMaterial();
}
