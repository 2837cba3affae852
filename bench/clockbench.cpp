// quorvel-bench-clock: how exactly the chess clock keeps time, and what two running clock
// widgets cost the GUI thread.
//
//   QT_QPA_PLATFORM=offscreen quorvel-bench-clock [SECONDS]
//
// 1. Drift, real time: a ChessClock on the system's monotonic clock is pressed at random
//    moments 0 to 20 ms apart, from a timer on the event loop, for SECONDS (default 120) of
//    real time. The time charged to both sides is compared with the monotonic clock's own
//    reading around the whole run, and with CLOCK_MONOTONIC_RAW (the hardware's rate, which
//    time synchronisation does not slew); the difference is extrapolated to an hour.
// 2. Rounding, injected time: a simulated ten-hour game of random nanosecond-exact move times;
//    the clock must charge exactly their sum. For comparison, what a clock that counted each
//    move in whole milliseconds would have lost.
// 3. The GUI thread: two ClockWidgets shown and running in turn, in the tenths range (their
//    busiest), for SECONDS / 4: how often they paint, and the longest single event the GUI
//    thread handled, against a 1 ms probe timer's lateness.
// 4. The same in the real main window, in a scratch working directory: a game between two
//    people under a time control a little longer than the run, a random legal move entered
//    every 1.5 s, so both clocks beside the names run in turn while the board follows; the
//    longest single event and the probe's lateness, as in 3.

#include "chessclock.h"
#include "clockwidget.h"
#include "gamecontroller.h"
#include "quorvel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QHBoxLayout>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// A 1 ms timer that notes how late it came at worst: the event loop's lateness.
struct LatenessProbe {
    explicit LatenessProbe(const QElapsedTimer& since) {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [this, &since] {
            const qint64 now = since.nsecsElapsed();
            if (last >= 0) worstLate = std::max(worstLate, now - last - 1'000'000);
            last = now;
        });
    }
    void start() { timer.start(); }
    void stop() { timer.stop(); }

    QTimer timer;
    qint64 last = -1;
    qint64 worstLate = 0;
};

qint64 rawNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC_RAW, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

qint64 processCpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Times every event the GUI thread handles, outermost only.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (depth++ > 0) {
            const bool handled = QApplication::notify(receiver, event);
            --depth;
            return handled;
        }
        QElapsedTimer timer;
        timer.start();
        const bool handled = QApplication::notify(receiver, event);
        --depth;
        if (measuring) {
            const qint64 ns = timer.nsecsElapsed();
            worstNs = std::max(worstNs, ns);
            totalNs += ns;
            ++events;
        }
        return handled;
    }
    bool measuring = false;
    qint64 worstNs = 0;
    qint64 totalNs = 0;
    qint64 events = 0;

private:
    int depth = 0;
};

// The system's monotonic clock, noting the first and last time the chess clock read it.
class WatchedSteadySource : public TimeSource {
public:
    qint64 nowNs() const override {
        last = SteadyTimeSource::instance().nowNs();
        if (first < 0) first = last;
        return last;
    }
    mutable qint64 first = -1;
    mutable qint64 last = -1;
};

void drift(int seconds) {
    const TimeControl day = TimeControl::fischer(TimeControl::MaxSeconds);
    WatchedSteadySource source;
    ChessClock clock(source);
    clock.reset(day, day, White, ClockStart::AtOnce);
    QRandomGenerator random(20240601);
    QTimer press;
    press.setSingleShot(true);
    press.setTimerType(Qt::PreciseTimer);
    QEventLoop loop;
    QElapsedTimer run;
    QObject::connect(&press, &QTimer::timeout, [&] {
        clock.moveMade();
        if (run.elapsed() >= seconds * 1000LL) return loop.quit();
        press.start(int(random.bounded(21)));
    });

    const SteadyTimeSource& steady = SteadyTimeSource::instance();
    const qint64 rawStart = rawNs();
    const qint64 steadyStart = steady.nowNs();
    run.start();
    clock.start();
    press.start(0);
    loop.exec();
    clock.stop();
    const qint64 steadyEnd = steady.nowNs();
    const qint64 rawEnd = rawNs();

    const qint64 initial = 2 * day.initialMs() * 1'000'000;
    const qint64 charged = initial - clock.remainingNs(White) - clock.remainingNs(Black);
    const qint64 used = clock.usedNs(White) + clock.usedNs(Black);
    const qint64 own = source.last - source.first;
    const qint64 span = steadyEnd - steadyStart;
    const qint64 rawSpan = rawEnd - rawStart;
    const double hours = double(own) / 3.6e12;
    std::printf("Drift, real time: %d half-moves in %.3f s (%.1f per second)\n", clock.plies(),
                double(own) / 1e9, clock.plies() / (double(own) / 1e9));
    std::printf("  charged to both sides        %15lld ns (thinking time counted: %lld ns)\n",
                static_cast<long long>(charged), static_cast<long long>(used));
    std::printf("  clock's first to last reading %14lld ns: lost between turns %lld ns, "
                "%.6f ms per hour\n",
                static_cast<long long>(own), static_cast<long long>(own - charged),
                double(own - charged) / 1e6 / hours);
    std::printf("  monotonic clock around it    %15lld ns: %lld ns more, the start and stop "
                "calls (once a game, not per hour)\n",
                static_cast<long long>(span), static_cast<long long>(span - charged));
    std::printf("  CLOCK_MONOTONIC_RAW          %15lld ns: %+lld ns, %+.3f ms per hour (the "
                "time synchronisation's correction of the monotonic clock, not the chess "
                "clock's)\n",
                static_cast<long long>(rawSpan), static_cast<long long>(rawSpan - span),
                double(rawSpan - span) / 1e6 / hours);
}

class ScriptedTime : public TimeSource {
public:
    qint64 nowNs() const override { return now; }
    qint64 now = 0;
};

void rounding() {
    ScriptedTime time;
    const TimeControl day = TimeControl::fischer(TimeControl::MaxSeconds);
    ChessClock clock(time);
    clock.reset(day, day, White, ClockStart::AtOnce);
    clock.start();
    QRandomGenerator random(7);
    qint64 total = 0;
    qint64 lostByMs = 0;
    const qint64 tenHours = 10 * 3'600'000'000'000LL;
    while (total < tenHours) {
        const qint64 move = qint64(random.bounded(30'000'000'000.0)); // up to 30 s, any ns
        time.now += move;
        total += move;
        lostByMs += move % 1'000'000;
        clock.moveMade();
    }
    clock.stop();
    const qint64 initial = 2 * day.initialMs() * 1'000'000;
    const qint64 charged = initial - clock.remainingNs(White) - clock.remainingNs(Black);
    std::printf("Rounding, injected time: %d half-moves, %.3f h: charged %lld ns of %lld ns, "
                "difference %lld ns\n",
                clock.plies(), double(total) / 3.6e12, static_cast<long long>(charged),
                static_cast<long long>(total), static_cast<long long>(charged - total));
    std::printf("  a clock counting whole milliseconds per move would have lost %.3f ms "
                "(%.3f ms per hour)\n",
                double(lostByMs) / 1e6, double(lostByMs) / 1e6 / (double(total) / 3.6e12));
}

void widgets(TimedApplication& app, int seconds) {
    // Each side's time runs in the tenths range and starts over there, so the widgets repaint
    // as often as they ever do.
    QElapsedTimer since;
    since.start();
    qint64 spent[2] = {0, 0};
    qint64 turnStart = 0;
    int toMove = 0;
    const qint64 base = 9'950'000'000;
    const auto left = [&](int side) {
        qint64 used = spent[side];
        if (side == toMove) used += since.nsecsElapsed() - turnStart;
        return base - used % 9'000'000'000;
    };
    int switches = 0;
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    ClockWidget* clocks[2];
    int paints[2] = {0, 0};
    struct PaintCounter : QObject {
        int* count;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++*count;
            return false;
        }
    } counters[2];
    for (int side : {0, 1}) {
        clocks[side] = new ClockWidget(&window);
        clocks[side]->setReader([&left, side] { return left(side); });
        layout->addWidget(clocks[side]);
        counters[side].count = &paints[side];
        clocks[side]->installEventFilter(&counters[side]);
    }
    window.show();
    clocks[0]->setRunning(true);
    // Shown and painted before the measuring starts.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    QTimer moves;
    moves.setInterval(1500);
    QObject::connect(&moves, &QTimer::timeout, [&] {
        const qint64 now = since.nsecsElapsed();
        spent[toMove] += now - turnStart;
        turnStart = now;
        clocks[toMove]->setRunning(false);
        toMove ^= 1;
        clocks[toMove]->setRunning(true);
        ++switches;
    });
    LatenessProbe probe(since);

    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    const qint64 cpuStart = processCpuNs();
    const qint64 wallStart = since.nsecsElapsed();
    const int paintsBefore = paints[0] + paints[1];
    app.measuring = true;
    moves.start();
    probe.start();
    loop.exec();
    app.measuring = false;
    const double wall = double(since.nsecsElapsed() - wallStart) / 1e9;
    const double cpu = double(processCpuNs() - cpuStart) / 1e9;
    std::printf("GUI thread, two clocks in the tenths range for %.1f s (offscreen):\n", wall);
    // Each turn switch repaints both clocks (the running mark moves); the rest are the tenths.
    const int painted = paints[0] + paints[1] - paintsBefore;
    std::printf("  paints: %d in %d turn switches; besides the two of each switch %.2f per second "
                "(ten new texts a second in the tenths range)\n",
                painted, switches, (painted - 2 * switches) / wall);
    std::printf("  events handled: %lld, longest %.3f ms, mean %.4f ms; process CPU %.1f%%\n",
                static_cast<long long>(app.events), double(app.worstNs) / 1e6,
                app.events ? double(app.totalNs) / 1e6 / double(app.events) : 0.0,
                100.0 * cpu / wall);
    std::printf("  a 1 ms probe timer came at most %.3f ms late\n", double(probe.worstLate) / 1e6);
}

void mainWindow(TimedApplication& app, int seconds) {
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    QDir().mkpath(QStringLiteral("media"));
    QFile settings(QStringLiteral("media/settings.xml"));
    if (!settings.open(QIODevice::WriteOnly)) return;
    settings.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Board2D>\n    <timeControl>" +
                   QByteArray::number(seconds + 10) + "</timeControl>\n</Board2D>\n");
    settings.close();
    {
        Quorvel window;
        GameController& game = *window.gameController();
        window.resize(900, 640);
        window.show();
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

        QRandomGenerator random(20261218);
        int moves = 0;
        int games = 1;
        QTimer mover;
        mover.setInterval(1500);
        QObject::connect(&mover, &QTimer::timeout, [&] {
            if (game.record().isFinished()) {
                game.startPeople();
                ++games;
                return;
            }
            const std::span<const Move> legal = game.enterableMoves();
            if (legal.empty()) return;
            const Move move = legal[random.bounded(int(legal.size()))];
            const PieceCode promotion = move.type >= PromoteKnight && move.type <= PromoteQueen
                                            ? PieceCode(move.type)
                                            : Empty;
            if (game.enterMove(move.from, move.to, promotion)) ++moves;
        });
        QElapsedTimer since;
        since.start();
        LatenessProbe probe(since);
        QEventLoop loop;
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        app.worstNs = app.totalNs = app.events = 0;
        const qint64 cpuStart = processCpuNs();
        app.measuring = true;
        mover.start();
        probe.start();
        loop.exec();
        app.measuring = false;
        const double wall = double(since.nsecsElapsed()) / 1e9;
        const double cpu = double(processCpuNs() - cpuStart) / 1e9;
        std::printf("GUI thread, the main window with both clocks running in turn for %.1f s "
                    "(offscreen): %d moves in %d game(s)\n",
                    wall, moves, games);
        std::printf("  events handled: %lld, longest %.3f ms, mean %.4f ms; process CPU %.1f%%\n",
                    static_cast<long long>(app.events), double(app.worstNs) / 1e6,
                    app.events ? double(app.totalNs) / 1e6 / double(app.events) : 0.0,
                    100.0 * cpu / wall);
        std::printf("  a 1 ms probe timer came at most %.3f ms late\n", double(probe.worstLate) / 1e6);
        // The random game is not worth keeping: closed without the question.
        game.markSaved();
        window.close();
    }
    QDir::setCurrent(before);
}

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform's note that it cannot pass on size hints is no figure.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtWarningMsg && type != QtDebugMsg && type != QtInfoMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    TimedApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 120;
    drift(seconds);
    rounding();
    widgets(app, std::max(1, seconds / 4));
    mainWindow(app, std::max(3, seconds / 4));
    return 0;
}
