// quorvel-bench-review: how long the game review takes against the time it gives the engine.
//
//   quorvel-bench-review [ENGINE] [MOVETIME_MS] [MOVES]
//
// Reviews a game of MOVES moves (default 40, i.e. 80 half-moves; a fixed pseudo-random legal
// game, the same every run) with the engine (default /usr/games/stockfish) at MOVETIME_MS a
// position (default 200), without a window, as Game → Review game does. Printed: the positions
// searched, the review's wall time, the sum of the search times asked for, the time beyond it
// (the engine's start, the exchanges around each search, the writing into the game) in all and
// per position, and the slowest position from one report of progress to the next.

#include "analysis.h"
#include "gamecontroller.h"
#include "review.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <random>

namespace {

// A legal game of `moves` moves that does not end before them, the same for every seed.
GameRecord someGame(int moves) {
    for (unsigned seed = 1;; ++seed) {
        std::mt19937 random(seed);
        GameRecord record;
        while (record.plyCount() < 2 * moves && !record.legalMoves().empty()) {
            const auto legal = record.legalMoves();
            record.play(legal[random() % legal.size()]);
        }
        if (record.plyCount() == 2 * moves && !record.legalMoves().empty()) return record;
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString engine = args.size() > 1 ? args[1] : QStringLiteral("/usr/games/stockfish");
    const int moveTimeMs = args.size() > 2 ? args[2].toInt() : 200;
    const int moves = args.size() > 3 ? args[3].toInt() : 40;
    if (!QFile::exists(engine) || moveTimeMs <= 0 || moves <= 0) {
        std::fprintf(stderr, "usage: quorvel-bench-review [ENGINE] [MOVETIME_MS] [MOVES]\n");
        return 2;
    }
    GameController game;
    game.loadGame(someGame(moves), QStringLiteral("White"), QStringLiteral("Black"));
    AnalysisSession session;
    session.setEngine({engine});
    GameReview review(game, session);
    review.setMoveTimeMs(moveTimeMs);

    QElapsedTimer clock;
    qint64 lastReport = 0;
    qint64 slowest = 0;
    int positions = 0;
    bool ok = false;
    QObject::connect(&review, &GameReview::progress, [&](int done, int total) {
        const qint64 now = clock.elapsed();
        if (done > 0) slowest = std::max(slowest, now - lastReport);
        lastReport = now;
        positions = total;
    });
    QObject::connect(&review, &GameReview::finished, [&] {
        ok = true;
        app.quit();
    });
    QObject::connect(&review, &GameReview::failed, [&](const QString& reason) {
        std::fprintf(stderr, "review failed: %s\n", qPrintable(reason));
        app.quit();
    });
    clock.start();
    review.start();
    app.exec();
    const qint64 wall = clock.elapsed();
    QObject::connect(&session, &AnalysisSession::engineEnded, &app, &QCoreApplication::quit);
    session.quit();
    if (session.engineRunning()) app.exec();
    if (!ok) return 1;
    const qint64 asked = qint64(positions) * moveTimeMs;
    std::printf("review of %d moves (%d positions) at %d ms a position, engine %s\n", moves,
                positions, moveTimeMs, qPrintable(engine));
    std::printf("wall time %lld ms, search times asked %lld ms, beyond them %lld ms (%.1f ms a "
                "position), slowest position %lld ms\n",
                static_cast<long long>(wall), static_cast<long long>(asked),
                static_cast<long long>(wall - asked), double(wall - asked) / positions,
                static_cast<long long>(slowest));
    return 0;
}
