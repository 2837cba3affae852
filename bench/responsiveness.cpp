// quorvel-bench-responsiveness: how long the GUI thread is busy while the engine thinks.
//
//   quorvel-bench-responsiveness [ENGINE] [SECONDS]
//
// Opens the main window in a scratch directory, starts "New game against computer" with the
// engine (default /usr/games/stockfish) at depth 99 and the given move time (default 5 s), and
// drags e2-e4 with the mouse. A 10 ms timer on the GUI thread runs throughout; each tick notes
// how late it came, and how much processor time the GUI thread used since the tick before (its
// own work, apart from waiting for a processor that other programs hold). Printed: the worst,
// 99th-percentile and median of both during the search, and the same for as long a stretch with
// the window idle, for comparison.

#include "board2d.h"
#include "engine.h"
#include "gamecontroller.h"
#include "quorvel.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr int TickMs = 10;

// Ticks a 10 ms timer and keeps how late each tick came, in microseconds.
class Ticker {
public:
    Ticker() {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(TickMs);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            const qint64 cpu = threadCpuNs();
            if (last >= 0) {
                late.push_back((now - last) / 1000 - TickMs * 1000);
                busy.push_back((cpu - lastCpu) / 1000);
                when.push_back(now / 1000000);
            }
            last = now;
            lastCpu = cpu;
        });
    }
    void start() {
        late.clear();
        busy.clear();
        when.clear();
        last = -1;
        clock.start();
        timer.start();
    }
    void stop() { timer.stop(); }

    void print(const char* what) {
        const auto figures = [](std::vector<qint64> values) {
            std::sort(values.begin(), values.end());
            const auto at = [&](double q) {
                return values.empty()
                           ? 0.0
                           : double(values[std::size_t(q * double(values.size() - 1))]) / 1000.0;
            };
            return std::array<double, 3>{at(1.0), at(0.99), at(0.5)};
        };
        const auto l = figures(late);
        const auto b = figures(busy);
        std::printf("%-7s %4zu ticks in %5.2f s: lateness worst %6.2f ms, p99 %5.2f, median %5.2f; "
                    "GUI thread busy between ticks worst %5.2f ms, p99 %5.2f, median %5.2f\n",
                    what, late.size(), double(clock.elapsed()) / 1000.0, l[0], l[1], l[2], b[0],
                    b[1], b[2]);
    }

private:
    QTimer timer;
    QElapsedTimer clock;
    static qint64 threadCpuNs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }
    qint64 last = -1;
    qint64 lastCpu = 0;
    std::vector<qint64> late;
    std::vector<qint64> busy;
    std::vector<qint64> when;

public:
    void printWorst(int count) {
        std::vector<std::size_t> order(late.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](auto a, auto b) { return late[a] > late[b]; });
        for (int i = 0; i < count && i < int(order.size()); ++i)
            std::printf("  %6.2f ms late, %5.2f ms busy, at %5lld ms\n", late[order[i]] / 1000.0,
                        busy[order[i]] / 1000.0, when[order[i]]);
    }
};

// Runs the event loop (never a polling wait, which would sleep between events) until the
// condition holds, checking it every 20 ms, or until the time is up.
bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    QEventLoop loop;
    QTimer check;
    check.setInterval(20);
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done()) loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    check.start();
    if (!done()) loop.exec();
    return done();
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QString engine =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/usr/games/stockfish");
    const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});

    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    QDir().mkpath(QStringLiteral("media"));
    QFile settings(QStringLiteral("media/settings.xml"));
    if (!settings.open(QIODevice::WriteOnly)) return 2;
    settings.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Board2D>\n    <enginePath>" +
                   engine.toUtf8() + "</enginePath>\n    <depth>20</depth>\n    <time>" +
                   QByteArray::number(seconds) + "</time>\n</Board2D>\n");
    settings.close();

    Quorvel window;
    GameController& game = *window.gameController();
    // The settings keep a depth within 1..20, which Stockfish reaches in about two seconds; a
    // search that lasts its whole move time needs more.
    game.setSearchLimits({99, seconds * 1000});
    window.resize(900, 640);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 2;

    window.findChild<QAction*>(QStringLiteral("actionNew_game_against_computer"))->trigger();
    if (!game.engine(Black) || !waitFor([&] { return game.acceptsMoves(); }, 60000)) {
        std::fprintf(stderr, "quorvel-bench-responsiveness: %s did not start\n",
                     qPrintable(engine));
        return 2;
    }
    waitFor([] { return false; }, 500);

    Ticker ticker;
    ticker.start();
    waitFor([] { return false; }, seconds * 1000);
    ticker.stop();
    ticker.print("idle");

    auto* board = window.findChild<Board2D*>();
    const QPoint from = board->cellRect(12).center();
    const QPoint to = board->cellRect(28).center();
    QElapsedTimer search;
    ticker.start();
    search.start();
    QTest::mousePress(board, Qt::LeftButton, {}, from);
    QTest::mouseMove(board, to);
    QTest::mouseRelease(board, Qt::LeftButton, {}, to);
    const bool answered =
        waitFor([&] { return game.record().plyCount() == 2; }, seconds * 1000 + 30000);
    ticker.stop();
    if (!answered) {
        std::fprintf(stderr, "quorvel-bench-responsiveness: no answer from %s\n",
                     qPrintable(engine));
        return 1;
    }
    ticker.print("search");
    if (qEnvironmentVariableIsSet("QUORVEL_BENCH_DETAIL")) ticker.printWorst(8);
    std::printf("search took %.2f s, reply %s\n", double(search.elapsed()) / 1000.0,
                game.record().lastMove()->uci.c_str());
    return 0;
}
