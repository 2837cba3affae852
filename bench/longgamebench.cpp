// What a move costs the game controller as a game grows long: a fixed pseudo-random legal game
// of PLIES half-moves (1000) entered move by move between two people, as the board enters them,
// without a window, RUNS times (5) in fresh controllers (prints figures, not a test):
//
//   build/bench/quorvel-bench-longgame [PLIES] [RUNS]
//
// Printed, each half-move's best time over the runs, so that other programs on a busy machine
// count little: the whole game, the mean time of a move over the first and the last hundred
// half-moves (about the same when a move costs the same however long the game is), and a
// take-back at the end with the move entered again.

#include "gamecontroller.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

std::uint32_t next(std::uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

bool pawnMove(const GameRecord& record, const Move& move) {
    return (record.position().mailbox[move.from] & ~1) == Pawn;
}

// A legal game of `plies` half-moves that no rule ends before its last: quiet piece moves while
// the fifty-move count allows them, a pawn move or a capture when it runs out, and no move that
// ends the game. The same game for every run; the longest found when none reaches `plies`.
GameRecord longGame(int plies) {
    GameRecord longest;
    for (std::uint32_t seed = 1; seed <= 64; ++seed) {
        std::uint32_t random = seed;
        GameRecord record;
        while (record.plyCount() < plies) {
            const bool reset = record.halfmoveClock() >= 60;
            std::vector<Move> groups[2];
            for (const Move& move : record.legalMoves()) {
                const bool resets = pawnMove(record, move) || move.captured != Empty ||
                                    record.position().mailbox[move.to] != Empty;
                groups[resets == reset ? 0 : 1].push_back(move);
            }
            bool played = false;
            for (const std::vector<Move>& group : groups) {
                const std::size_t offset = group.empty() ? 0 : next(random) % group.size();
                for (std::size_t i = 0; i < group.size() && !played; ++i) {
                    if (!record.play(group[(offset + i) % group.size()])) continue;
                    if (record.isFinished())
                        record.takeBack(1);
                    else
                        played = true;
                }
                if (played) break;
            }
            if (!played) break;
        }
        if (record.plyCount() >= plies) return record;
        if (record.plyCount() > longest.plyCount()) longest = record;
    }
    return longest;
}

// The move as the board enters it.
bool enter(GameController& controller, const Move& move) {
    const PieceCode promotion = move.type == PromoteKnight   ? Knight
                                : move.type == PromoteBishop ? Bishop
                                : move.type == PromoteRook   ? Rook
                                : move.type == PromoteQueen  ? Queen
                                                             : Empty;
    return controller.enterMove(move.from, move.to, promotion);
}

double us(qint64 ns) {
    return double(ns) / 1e3;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int plies = argc > 1 ? std::max(200, std::atoi(argv[1])) : 1000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const GameRecord game = longGame(plies);
    const std::size_t n = game.moves().size();
    std::printf("a game of %zu half-moves between two people, best of %d runs\n", n, runs);

    std::vector<qint64> best(n, std::numeric_limits<qint64>::max());
    qint64 bestRound = std::numeric_limits<qint64>::max();
    const int rounds = 100;
    for (int run = 0; run < runs; ++run) {
        GameController controller;
        controller.startPeople();
        QElapsedTimer timer;
        for (std::size_t i = 0; i < n; ++i) {
            timer.start();
            if (!enter(controller, game.moves()[i].move)) {
                std::fprintf(stderr, "move %zu (%s) refused\n", i + 1, game.moves()[i].uci.c_str());
                return 1;
            }
            best[i] = std::min(best[i], timer.nsecsElapsed());
        }
        // A take-back and the move again, at the end of the long game.
        const Move last = game.moves().back().move;
        for (int i = 0; i < rounds; ++i) {
            timer.start();
            if (!controller.takeBack() || !enter(controller, last)) {
                std::fprintf(stderr, "take-back refused\n");
                return 1;
            }
            bestRound = std::min(bestRound, timer.nsecsElapsed());
        }
    }
    const auto mean = [&](std::size_t from, std::size_t to) {
        qint64 sum = 0;
        for (std::size_t i = from; i < to; ++i) sum += best[i];
        return us(sum) / double(to - from);
    };
    const std::size_t window = std::min<std::size_t>(100, n / 2);
    std::printf("the whole game: %.1f ms\n", mean(0, n) * double(n) / 1e3);
    std::printf("a move over half-moves 1-%zu: %.1f us mean\n", window, mean(0, window));
    std::printf("a move over half-moves %zu-%zu: %.1f us mean\n", n - window + 1, n,
                mean(n - window, n));
    std::printf("a take-back and the move again at the end: %.1f us (best of %d)\n", us(bestRound),
                rounds * runs);
    return 0;
}
