// What the move list costs the GUI thread for a long game with variations: the list written
// anew when the tree changes (a move made, a game loaded) and a step along the game (prints
// figures, not a test): QT_QPA_PLATFORM=offscreen build/bench/quorvel-bench-movelist [PLIES]

#include "gamecontroller.h"
#include "gametree.h"
#include "movelist.h"
#include "pgn.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

std::uint32_t next(std::uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

// A random legal game of `plies` half-moves (the draws by the rules not applied), and a
// variation of four moves from every tenth position.
GameTree randomTree(int plies, std::uint32_t seed) {
    for (;; ++seed) {
        GameRecord record;
        while (record.plyCount() < plies && !record.legalMoves().empty()) {
            const auto moves = record.legalMoves();
            record.replay(moves[next(seed) % moves.size()]);
        }
        if (record.plyCount() < plies) continue;
        GameTree tree(record);
        const std::vector<NodeId> line = tree.mainLine();
        for (std::size_t i = 9; i < line.size(); i += 10) {
            NodeId at = tree.node(line[i]).parent;
            for (int k = 0; k < 4; ++k) {
                const GameRecord here = tree.record(at);
                const auto moves = here.legalMoves();
                if (moves.size() < 2) break;
                const NodeId added = tree.addMove(at, moves[1 + next(seed) % (moves.size() - 1)]);
                if (added == NoNode) break;
                at = added;
            }
        }
        return tree;
    }
}

double ms(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int plies = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
    PgnGame game;
    game.tree = randomTree(plies, 12345);
    game.record = game.tree.record(game.tree.lineEnd(GameTree::Root));
    GameController controller;
    MoveListView list(controller);
    list.resize(320, 640);
    list.show();
    QApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    controller.loadGame(game, {}, {});
    std::printf("%d plies on the main line, %d moves in all\n", plies, controller.tree().size() - 1);
    std::printf("game loaded with the list written: %.2f ms\n", ms(timer));

    // Steps back along the game and forward again, each highlighting and scrolling.
    const int steps = plies;
    timer.restart();
    for (int i = 0; i < steps; ++i) controller.stepBack();
    for (int i = 0; i < steps; ++i) controller.stepForward();
    std::printf("one step along the game: %.3f ms (mean of %d)\n", ms(timer) / (2 * steps),
                2 * steps);

    // A comment edited: the list alone is written anew.
    timer.restart();
    for (int i = 0; i < 10; ++i)
        controller.setComment(controller.currentNode(), QString("note %1").arg(i));
    std::printf("the list written anew (a comment edited): %.2f ms (mean of 10)\n", ms(timer) / 10);

    // Moves made at the end between people: each is added to the list.
    double longest = 0;
    double total = 0;
    int made = 0;
    for (int i = 0; i < 20; ++i) {
        const auto moves = controller.record().legalMoves();
        if (moves.empty()) break;
        timer.restart();
        if (!controller.enterMove(moves.front().from, moves.front().to)) break;
        const double took = ms(timer);
        longest = std::max(longest, took);
        total += took;
        ++made;
    }
    if (made > 0)
        std::printf("a move made, added to the list: %.2f ms mean, %.2f ms at most (%d moves; the list is\n"
                    "written anew for one that ends the game)\n",
                    total / made, longest, made);
    return 0;
}
