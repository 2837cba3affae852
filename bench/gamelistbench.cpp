// quorvel-gamelist-bench: "Open game" on a large PGN file, through the main window.
//
//   QT_QPA_PLATFORM=offscreen quorvel-gamelist-bench FILE [RUNS]
//
// Opens FILE through the main window's "Open game" with only the file dialog replaced, and
// measures from the menu entry: the first paint of the game list with games in it, the end of
// the index (the list complete), and the last game of the list on the board (picked with OK).
// While the file is read, a 1 ms timer on the GUI thread notes the longest stretch between two
// of its ticks (how late the window could be, other programs' share of the processors
// included) and the most processor time the GUI thread used between two ticks (how long the
// window was busy at most). Once the list is complete it is sorted by White and filtered by a
// word, each timed. Prints each run, then the best and the
// median of RUNS runs (3 by default), the peak resident memory of the process until the index is
// complete and over the sort and filter, and the size of the index.

#include "gamechooser.h"
#include "gamelistdialog.h"
#include "gamelistview.h"
#include "pgn.h"
#include "quorvel.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Resident memory now and at its peak, in megabytes (from /proc/self/status).
double statusMb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ')[0].toDouble() / 1024;
    return -1;
}

// Starts the peak resident memory afresh from the memory resident now.
void resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

struct Run {
    double firstRowsMs = -1;
    double completeMs = -1;
    double pickedMs = -1;
    double latestMs = 0;  // the longest stretch between two ticks while the file is read
    double busiestMs = 0; // the most processor time between two ticks while the file is read
    double openingMs = 0; // the same before the first games are listed: the list made and shown
    double sortMs = -1;   // sorting the whole list by White
    double sortCpuMs = -1;
    double filterMs = -1; // filtering it by a word
    double filterCpuMs = -1;
    int matching = 0;
    double indexPeakMb = -1; // the peak resident memory until the index is complete
    double sortPeakMb = -1;  // from then on, over the sort and the filter
    int games = 0;
};

// Watches the list of one "Open game": its first paint with games, its end; then picks the
// last game.
class ListWatcher : public QObject {
public:
    QElapsedTimer clock;
    Run run;
    GameListDialog* dialog = nullptr;

    ListWatcher() {
        ticks.setInterval(1);
        ticks.setTimerType(Qt::PreciseTimer);
        connect(&ticks, &QTimer::timeout, this, &ListWatcher::tick);
    }
    void start() {
        run = {};
        dialog = nullptr;
        // Each run's own peak: the last run's sort would otherwise stand as this run's index.
        resetPeak();
        clock.start();
        lastTick = 0;
        lastCpu = cpuMs();
        ticks.start();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || run.firstRowsMs >= 0) return false;
        auto* viewport = qobject_cast<QWidget*>(watched);
        auto* view = viewport ? qobject_cast<GameListView*>(viewport->parentWidget()) : nullptr;
        auto* list = view ? qobject_cast<GameListDialog*>(view->window()) : nullptr;
        if (!list || view->model()->rowCount() == 0) return false;
        dialog = list;
        // Measured once the paint itself is done.
        QTimer::singleShot(0, this, [this] { run.firstRowsMs = ms(); });
        return false;
    }

private:
    double ms() const { return double(clock.nsecsElapsed()) / 1e6; }

    void tick() {
        const double now = ms();
        const double cpu = cpuMs();
        double& busiest = run.firstRowsMs < 0 ? run.openingMs : run.busiestMs;
        busiest = std::max(busiest, cpu - lastCpu);
        if (run.firstRowsMs >= 0) run.latestMs = std::max(run.latestMs, now - lastTick);
        lastTick = now;
        lastCpu = cpu;
        if (!dialog || run.firstRowsMs < 0) return;
        auto* progress = dialog->findChild<QProgressBar*>(QStringLiteral("progress"));
        if (progress && progress->isVisible()) return;
        ticks.stop();
        run.completeMs = now;
        GameListView* view = dialog->view();
        run.games = view->model()->rowCount();
        run.indexPeakMb = statusMb("VmHWM:");
        resetPeak();
        GameListModel* model = dialog->listModel();
        QElapsedTimer work;
        work.start();
        double workCpu = cpuMs();
        view->sortByColumn(GameListModel::White, Qt::AscendingOrder);
        run.sortMs = double(work.nsecsElapsed()) / 1e6;
        run.sortCpuMs = cpuMs() - workCpu;
        work.start();
        workCpu = cpuMs();
        model->setFilter(QStringLiteral("ka"));
        run.filterMs = double(work.nsecsElapsed()) / 1e6;
        run.filterCpuMs = cpuMs() - workCpu;
        run.matching = model->rowCount();
        run.sortPeakMb = statusMb("VmHWM:");
        model->setFilter(QString());
        view->sortByColumn(GameListModel::Number, Qt::AscendingOrder);
        view->selectRow(run.games - 1);
        dialog->accept();
    }

    static double cpuMs() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    }

    QTimer ticks;
    double lastTick = 0;
    double lastCpu = 0;
};

// The file dialog answers with the file at once; the list of games is the window's own.
class FileChooser : public GameChooser {
public:
    FileChooser(const QString& path, GameChooser& list) : path(path), list(list) {}
    QString openPath(const QString&, const QString&, const QString&) override { return path; }
    QString savePath(const QString&, const QString&, const QString&) override { return {}; }
    int chooseGame(const QString& source, GameIndex& index) override {
        return list.chooseGame(source, index);
    }
    void closeGameList() override { list.closeGameList(); }

private:
    QString path;
    GameChooser& list;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: quorvel-gamelist-bench FILE [RUNS]\n");
        return 2;
    }
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    Quorvel window;
    FileChooser chooser(path, *window.chooser());
    window.setChooser(&chooser);
    window.show();
    QCoreApplication::processEvents();
    QAction* open = window.findChild<QAction*>("actionOpen_game");
    ListWatcher watcher;
    app.installEventFilter(&watcher);
    const double rssBefore = statusMb("VmRSS:");

    std::vector<double> first, complete, picked, busiest, sorted, filtered;
    int games = 0;
    for (int i = 0; i < runs; ++i) {
        watcher.start();
        open->trigger();
        Run run = watcher.run;
        run.pickedMs = double(watcher.clock.nsecsElapsed()) / 1e6;
        if (run.completeMs < 0) {
            std::fprintf(stderr, "no game list was shown for %s\n", argv[1]);
            return 1;
        }
        games = run.games;
        std::printf("run %d: first games listed %.1f ms, whole index %.1f ms, last game on the "
                    "board %.1f ms; while reading, the GUI thread busy at most %.1f ms at a "
                    "stretch, its timer late by at most %.1f ms (%.1f ms busy while the list "
                    "was made)\n",
                    i + 1, run.firstRowsMs, run.completeMs, run.pickedMs, run.busiestMs,
                    run.latestMs, run.openingMs);
        first.push_back(run.firstRowsMs);
        complete.push_back(run.completeMs);
        picked.push_back(run.pickedMs);
        busiest.push_back(run.busiestMs);
        sorted.push_back(run.sortMs);
        filtered.push_back(run.filterMs);
        std::printf("       peak resident memory %.1f MB until the index was complete; sorted by "
                    "White in %.1f ms (%.1f ms of processor time), filtered by \"ka\" in %.1f ms "
                    "(%.1f ms; %d games match), peak resident memory over both %.1f MB\n",
                    run.indexPeakMb, run.sortMs, run.sortCpuMs, run.filterMs, run.filterCpuMs,
                    run.matching, run.sortPeakMb);
        QCoreApplication::processEvents();
    }
    std::printf("sort by White: best %.1f ms; filter: best %.1f ms\n",
                *std::min_element(sorted.begin(), sorted.end()),
                *std::min_element(filtered.begin(), filtered.end()));
    const double indexMb = double(games) * sizeof(PgnGameInfo) / (1 << 20);
    std::printf("%s: %lld bytes, %d games\n", argv[1], QFileInfo(path).size(), games);
    std::printf("first games listed: best %.1f ms, median %.1f ms (%d runs)\n",
                *std::min_element(first.begin(), first.end()), median(first), runs);
    std::printf("whole index: best %.1f ms, median %.1f ms\n",
                *std::min_element(complete.begin(), complete.end()), median(complete));
    std::printf("last game on the board: best %.1f ms, median %.1f ms\n",
                *std::min_element(picked.begin(), picked.end()), median(picked));
    std::printf("GUI thread busy at most while reading: best %.1f ms, median %.1f ms, worst "
                "%.1f ms\n",
                *std::min_element(busiest.begin(), busiest.end()), median(busiest),
                *std::max_element(busiest.begin(), busiest.end()));
    std::printf("resident memory: %.1f MB before opening; the index %.1f MB (%zu bytes a game); "
                "the file %.1f MB, and with 64 bytes a game %.1f MB\n",
                rssBefore, indexMb, sizeof(PgnGameInfo), double(QFileInfo(path).size()) / (1 << 20),
                (double(QFileInfo(path).size()) + 64.0 * games) / (1 << 20));
    return 0;
}
