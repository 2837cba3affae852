// quorvel-gamelist-bench: how long "Open game" takes to show the list of a large PGN file.
//
//   QT_QPA_PLATFORM=offscreen quorvel-gamelist-bench FILE [RUNS]
//
// Opens FILE through the main window's "Open game" with only the file dialog replaced, and
// measures from the menu entry to the first paint of the game list's rows (the file read, its
// index, the dialog built and drawn); then, once more, from the menu entry to the last game
// of the list shown on the board (picked with OK). Prints the best and the median of RUNS
// runs (5 by default).

#include "gamefiles.h"
#include "gamelistdialog.h"
#include "quorvel.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Notes the first paint of a game list's rows and then closes the list, or picks its last game.
class ListWatcher : public QObject {
public:
    QElapsedTimer clock;
    double shownMs = -1;
    int rows = 0;
    bool pickLast = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || shownMs >= 0) return false;
        auto* viewport = qobject_cast<QWidget*>(watched);
        auto* view = viewport ? qobject_cast<QTableView*>(viewport->parentWidget()) : nullptr;
        auto* dialog = view ? qobject_cast<GameListDialog*>(view->window()) : nullptr;
        if (!dialog) return false;
        // Measured once the paint itself is done.
        QTimer::singleShot(0, dialog, [this, dialog, view] {
            shownMs = double(clock.nsecsElapsed()) / 1e6;
            rows = view->model()->rowCount();
            if (pickLast) {
                view->selectRow(rows - 1);
                dialog->accept();
            } else {
                dialog->reject();
            }
        });
        return false;
    }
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
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    GameFiles::dialogs.openFile = [path](QWidget*, const QString&, const QString&, const QString&) {
        return path;
    };

    Quorvel window;
    window.show();
    QCoreApplication::processEvents();
    QAction* open = window.findChild<QAction*>("actionOpen_game");
    ListWatcher watcher;
    app.installEventFilter(&watcher);

    std::vector<double> listMs, pickMs;
    for (int run = 0; run < runs; ++run) {
        for (bool pick : {false, true}) {
            watcher.shownMs = -1;
            watcher.pickLast = pick;
            watcher.clock.start();
            open->trigger();
            const double totalMs = double(watcher.clock.nsecsElapsed()) / 1e6;
            if (watcher.shownMs < 0) {
                std::fprintf(stderr, "no game list was shown for %s\n", argv[1]);
                return 1;
            }
            (pick ? pickMs : listMs).push_back(pick ? totalMs : watcher.shownMs);
            QCoreApplication::processEvents();
        }
    }
    std::printf("%s: %lld bytes, %d games\n", argv[1], QFileInfo(path).size(), watcher.rows);
    std::printf("Open game to the list drawn: best %.1f ms, median %.1f ms (%d runs)\n",
                *std::min_element(listMs.begin(), listMs.end()), median(listMs), runs);
    std::printf("Open game to the last game on the board: best %.1f ms, median %.1f ms\n",
                *std::min_element(pickMs.begin(), pickMs.end()), median(pickMs));
    return 0;
}
