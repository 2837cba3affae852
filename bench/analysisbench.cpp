// quorvel-bench-analysis: how long the GUI thread is busy while the engine analyses.
//
//   QT_QPA_PLATFORM=offscreen quorvel-bench-analysis [ENGINE] [SECONDS]
//
// Opens the main window in a scratch directory with five analysis lines, turns analysis on for
// the standard position (default engine /usr/games/stockfish, default 30 s), plays 1. e4 with
// the mouse halfway through (the analysis starts again on the new position) and turns analysis
// off at the end. A 1 ms timer on the GUI thread runs throughout; each tick notes how much
// processor time the GUI thread used since the tick before (its own work, apart from waiting
// for a processor that other programs hold) and how late it came. Printed: the worst, 99th
// percentile and median of both, the updates of the panel and the depth reached.

#include "analysiscontroller.h"
#include "analysispanel.h"
#include "board2d.h"
#include "gamecontroller.h"
#include "quorvel.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr int TickMs = 1;

qint64 threadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Runs the event loop until the condition holds or the time is up.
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

std::array<double, 3> figures(std::vector<qint64> values) {
    std::sort(values.begin(), values.end());
    const auto at = [&](double q) {
        return values.empty() ? 0.0
                              : double(values[std::size_t(q * double(values.size() - 1))]) / 1000.0;
    };
    return {at(1.0), at(0.99), at(0.5)};
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QString engine =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/usr/games/stockfish");
    const int seconds = argc > 2 ? std::max(2, std::atoi(argv[2])) : 30;
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});

    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    QDir().mkpath(QStringLiteral("media"));
    QFile settings(QStringLiteral("media/settings.xml"));
    if (!settings.open(QIODevice::WriteOnly)) return 2;
    settings.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Board2D>\n    <enginePath>" +
                   engine.toUtf8() + "</enginePath>\n    <analysisLines>5</analysisLines>\n" +
                   "</Board2D>\n");
    settings.close();

    Quorvel window;
    window.resize(900, 640);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 2;
    AnalysisController& session = *window.analysisController();
    auto* panel = window.findChild<AnalysisPanel*>();
    int updates = 0;
    QObject::connect(&session, &AnalysisController::linesChanged, [&] { ++updates; });

    std::vector<qint64> late, busy, when;
    QElapsedTimer clock;
    qint64 last = -1, lastCpu = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(TickMs);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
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

    clock.start();
    ticker.start();
    window.findChild<QAction*>(QStringLiteral("actionAnalyse"))->trigger();
    if (!waitFor([&] { return session.lines().size() == 5; }, 30000)) {
        std::fprintf(stderr, "quorvel-bench-analysis: no five lines from %s\n",
                     qPrintable(engine));
        return 1;
    }
    waitFor([] { return false; }, seconds * 500);
    int depth = session.lines().isEmpty() ? 0 : session.lines().first().depth;
    std::printf("start position: depth %d, %s\n", depth,
                qPrintable(panel->table()->topLevelItem(0)->text(0)));

    auto* board = window.findChild<Board2D*>();
    const QPoint from = board->cellRect(12).center();
    const QPoint to = board->cellRect(28).center();
    QTest::mousePress(board, Qt::LeftButton, {}, from);
    QTest::mouseMove(board, to);
    QTest::mouseRelease(board, Qt::LeftButton, {}, to);
    waitFor([] { return false; }, seconds * 500);
    depth = session.lines().isEmpty() ? 0 : session.lines().first().depth;
    std::printf("after 1. e4: depth %d, %s\n", depth,
                session.lines().isEmpty()
                    ? ""
                    : qPrintable(panel->table()->topLevelItem(0)->text(0)));
    window.findChild<QAction*>(QStringLiteral("actionAnalyse"))->trigger();
    waitFor([&] { return !session.engineRunning(); }, 10000);
    ticker.stop();

    const auto l = figures(late);
    const auto b = figures(busy);
    std::printf("%zu ticks in %.2f s, %d line updates: GUI thread busy between ticks worst "
                "%.2f ms, p99 %.2f, median %.3f; lateness worst %.2f ms, p99 %.2f, median "
                "%.3f\n",
                late.size(), double(clock.elapsed()) / 1000.0, updates, b[0], b[1], b[2], l[0],
                l[1], l[2]);
    // QUORVEL_BENCH_DETAIL: the five busiest stretches and when they came.
    if (qEnvironmentVariableIsSet("QUORVEL_BENCH_DETAIL")) {
        std::vector<std::size_t> order(busy.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](auto x, auto y) { return busy[x] > busy[y]; });
        for (std::size_t i = 0; i < 5 && i < order.size(); ++i)
            std::printf("  %5.2f ms busy at %6lld ms\n", double(busy[order[i]]) / 1000.0,
                        when[order[i]]);
    }
    return 0;
}
