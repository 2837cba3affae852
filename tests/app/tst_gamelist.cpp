// The list of a file's games: sorting and filtering, the list filling while a file is read on
// the index's own thread (progress, Cancel, a pick before the end), and a file that changes
// under its mapping.

#include "gameindex.h"
#include "gamelistdialog.h"
#include "gamelistview.h"
#include "gametest.h"
#include "gametext.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QSemaphore>

#include <algorithm>
#include <climits>
#include <utility>

using namespace gametest;

namespace {

// Eight games; the list's sort and filter cases below name them by number.
const char* const EightGames =
    "[White \"bob\"]\n[Black \"Eve\"]\n[Event \"Open\"]\n[Date \"2024.03.02\"]\n"
    "[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 1-0\n\n"
    "[White \"Ann\"]\n[Black \"Dan\"]\n[Event \"club\"]\n[Date \"????.??.??\"]\n"
    "[Result \"0-1\"]\n\n1. d4 0-1\n\n"
    "[White \"?\"]\n[Black \"Cid\"]\n[Event \"Club\"]\n[Date \"2023.12.31\"]\n"
    "[Result \"*\"]\n\n1. c4 c5 2. Nc3 Nc6 3. g3 *\n\n"
    "1. e4 e5 *\n\n"
    "[White \"Anna Long Name Beyond Sixteen B\"]\n[Event \"Open\"]\n\n1. e4 *\n\n"
    "[White \"anna long name beyond sixteen a\"]\n[Event \"Open\"]\n\n1. d4 *\n\n"
    "[White \"M\xC3\xBCller\"]\n[Black \"Bob\"]\n\n1. f4 *\n\n"
    "[White \"Zed\"]\n[Black \"M\xFC"
    "ller\"]\n\n1. b3 *\n";

// Many short games, to fill a list in batches.
QByteArray manyGames(int count) {
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += "[White \"" + QByteArray(i % 2 ? "Carl" : "Dora") + "\"]\n[Black \"Player " +
                QByteArray::number(i) + "\"]\n[Result \"*\"]\n\n1. e4 e5 *\n\n";
    return text;
}

// The games shown, by their numbers from 1, top to bottom.
QList<int> shownGames(const GameListModel& model) {
    QList<int> numbers;
    for (int row = 0; row < model.rowCount(); ++row) numbers << model.gameAt(row) + 1;
    return numbers;
}

// Holds the index's thread after each batch of two games, until the test lets it go on; every
// text goes to the thread.
class IndexGate {
public:
    IndexGate() {
        GameIndex::bounds.atOnceBytes = 0;
        GameIndex::bounds.batchGames = 2;
        GameIndex::bounds.batchMs = 60 * 1000;
        GameIndex::bounds.afterBatch = [this](const std::atomic<bool>& stop) {
            while (!stop && !permits.tryAcquire(1, 5)) {
            }
        };
    }
    ~IndexGate() {
        permits.release(1 << 20);
        GameIndex::bounds = {};
    }
    IndexGate(const IndexGate&) = delete;
    IndexGate& operator=(const IndexGate&) = delete;

    void letGo() { permits.release(1 << 20); }

private:
    QSemaphore permits;
};

// Rows of their numbers, any count of them; notes the rows whose text was asked for.
class CountingModel : public QAbstractTableModel {
public:
    explicit CountingModel(int rows) : rows(rows) {}
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : rows;
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : 3;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole) return {};
        asked.first = std::min(asked.first, index.row());
        asked.second = std::max(asked.second, index.row());
        return QString::number(index.row());
    }
    void grow(int count) {
        beginInsertRows({}, rows, rows + count - 1);
        rows += count;
        endInsertRows();
    }
    void forget() { asked = {INT_MAX, -1}; }

    int rows;
    mutable std::pair<int, int> asked{INT_MAX, -1};
};

} // namespace

class GameListTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void sorting_data();
    void sorting();
    void filter_data();
    void filter();
    void sortKeepsTheChosenGame();
    void cutAtMostGames();
    void viewKeys_data();
    void viewKeys();
    void viewMouseAndGrowth();

    void fillsWhileReadCancel();
    void pickWhileRead();
    void filterWhileRead();
    void largeTextOfOneGameOrNone();
    void truncatedAfterIndex_data();
    void truncatedAfterIndex();

private:
    static void writeFile(const QString& path, const QByteArray& bytes);
};

void GameListTest::cleanup() {
    GameIndex::bounds = {};
}

void GameListTest::writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Each column in both directions: text without regard to ASCII case, "?" after a missing value
// and before any other, values alike in their first sixteen bytes told apart by the rest, ties
// in the file's order.
void GameListTest::sorting_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QList<int>>("ascending");
    QTest::addColumn<QList<int>>("descending");
    using M = GameListModel;
    QTest::newRow("number") << int(M::Number) << QList<int>{1, 2, 3, 4, 5, 6, 7, 8}
                            << QList<int>{8, 7, 6, 5, 4, 3, 2, 1};
    QTest::newRow("white") << int(M::White) << QList<int>{4, 3, 2, 6, 5, 1, 7, 8}
                           << QList<int>{8, 7, 1, 5, 6, 2, 3, 4};
    QTest::newRow("black") << int(M::Black) << QList<int>{4, 5, 6, 7, 3, 2, 1, 8}
                           << QList<int>{8, 1, 2, 3, 7, 4, 5, 6};
    QTest::newRow("event") << int(M::Event) << QList<int>{4, 7, 8, 2, 3, 1, 5, 6}
                           << QList<int>{1, 5, 6, 2, 3, 4, 7, 8};
    QTest::newRow("date") << int(M::Date) << QList<int>{4, 5, 6, 7, 8, 2, 3, 1}
                          << QList<int>{1, 3, 2, 4, 5, 6, 7, 8};
    QTest::newRow("result") << int(M::Result) << QList<int>{4, 5, 6, 7, 8, 3, 2, 1}
                            << QList<int>{1, 2, 3, 4, 5, 6, 7, 8};
    QTest::newRow("moves") << int(M::Moves) << QList<int>{2, 5, 6, 7, 8, 4, 1, 3}
                           << QList<int>{3, 1, 4, 2, 5, 6, 7, 8};
}

void GameListTest::sorting() {
    QFETCH(int, column);
    QFETCH(QList<int>, ascending);
    QFETCH(QList<int>, descending);
    GameIndex index(GameText::fromBytes(EightGames));
    index.start();
    QVERIFY(index.isComplete());
    GameListModel model(&index);
    const std::size_t tieBytes = GameListModel::maxTieBytes;
    const auto restore = qScopeGuard([tieBytes] { GameListModel::maxTieBytes = tieBytes; });
    // Long values that tie in their keys copied with the keys, and read again.
    for (std::size_t copied : {tieBytes, std::size_t(0)}) {
        GameListModel::maxTieBytes = copied;
        model.sort(column, Qt::AscendingOrder);
        QCOMPARE(shownGames(model), ascending);
        model.sort(column, Qt::DescendingOrder);
        QCOMPARE(shownGames(model), descending);
        model.sort(GameListModel::Number, Qt::AscendingOrder);
        QCOMPARE(shownGames(model), QList<int>({1, 2, 3, 4, 5, 6, 7, 8}));
    }
}

// The filter looks at White, Black and Event; every word must be found, in any case, in UTF-8
// and in Latin-1 alike; sorting applies to what it shows.
void GameListTest::filter_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("sortColumn"); // sorted descending, -1 for not
    QTest::addColumn<QList<int>>("shown");
    QTest::newRow("a player") << "ANN" << -1 << QList<int>{2, 5, 6};
    QTest::newRow("an event") << "club" << -1 << QList<int>{2, 3};
    QTest::newRow("two words") << " club  ann " << -1 << QList<int>{2};
    QTest::newRow("black") << "eve" << -1 << QList<int>{1};
    QTest::newRow("beyond ASCII") << QString::fromUtf8("MÜLLER") << -1 << QList<int>{7, 8};
    QTest::newRow("nothing") << "nobody" << -1 << QList<int>{};
    QTest::newRow("empty") << "  " << -1 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8};
    QTest::newRow("sorted") << "ann" << int(GameListModel::White) << QList<int>{5, 6, 2};
}

void GameListTest::filter() {
    QFETCH(QString, text);
    QFETCH(int, sortColumn);
    QFETCH(QList<int>, shown);
    GameIndex index(GameText::fromBytes(EightGames));
    index.start();
    GameListModel model(&index);
    if (sortColumn >= 0) model.sort(sortColumn, Qt::DescendingOrder);
    model.setFilter(text);
    QCOMPARE(shownGames(model), shown);
    for (int row = 0; row < shown.size(); ++row) QCOMPARE(model.rowOf(shown[row] - 1), row);
    model.setFilter(QString());
    QCOMPARE(model.rowCount(), 8);
}

// Sorting by a header click and filtering keep the game picked, wherever it goes.
void GameListTest::sortKeepsTheChosenGame() {
    GameIndex index(GameText::fromBytes(EightGames));
    index.start();
    GameListDialog dialog("eight.pgn", &index);
    GameListView* view = dialog.view();
    QVERIFY(view->isSortingEnabled());
    QCOMPARE(dialog.chosenGame(), 0);
    view->selectRow(2);
    QCOMPARE(dialog.chosenGame(), 2);
    QHeaderView* header = view->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(GameListModel::White) + 5, 5));
    QCOMPARE(shownGames(*dialog.listModel()).first(), 4);
    QCOMPARE(dialog.chosenGame(), 2);
    QCOMPARE(view->model()->index(view->currentRow(), GameListModel::White).data(),
             QVariant("?"));

    auto* filter = dialog.findChild<QLineEdit*>("filter");
    QTest::keyClicks(filter, "club");
    QTRY_COMPARE(dialog.listModel()->rowCount(), 2);
    QCOMPARE(dialog.chosenGame(), 2);
    QCOMPARE(dialog.findChild<QLabel*>("summary")->text(),
             QString("eight.pgn holds 8 games. 2 of them match the filter."));
    filter->setText("eve");
    QTRY_COMPARE(dialog.listModel()->rowCount(), 1);
    QCOMPARE(dialog.chosenGame(), 0); // the first row shown, as game 3 is not
}

// The index stops at its bound on the number of games, at once or on its thread, and says so.
void GameListTest::cutAtMostGames() {
    for (std::size_t atOnce : {std::size_t(1) << 20, std::size_t(0)}) {
        GameIndex::bounds.maxGames = 3;
        GameIndex::bounds.atOnceBytes = atOnce;
        GameIndex index(GameText::fromBytes(manyGames(10)));
        QSignalSpy finished(&index, &GameIndex::finished);
        index.start();
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(index.isCut());
        QCOMPARE(index.count(), 3);
        GameListDialog dialog("many.pgn", &index);
        QCOMPARE(dialog.findChild<QLabel*>("summary")->text(),
                 QString("many.pgn holds more games than a list can take: the first 3 are "
                         "listed."));
    }
}

// More rows than an int holds pixels: the keys move the selection and keep
// it in sight, the scroll bar counts rows, and a paint asks only for the rows in sight.
void GameListTest::viewKeys_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("row");   // from the end when negative
    QTest::addColumn<int>("pages"); // plus this many pages of rows in sight
    using K = QList<int>;
    QTest::newRow("down, up") << K{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << 1 << 0;
    QTest::newRow("up at the top") << K{Qt::Key_Up} << 0 << 0;
    QTest::newRow("page down") << K{Qt::Key_PageDown, Qt::Key_PageDown} << 0 << 2;
    QTest::newRow("page up at the top") << K{Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_PageUp}
                                        << 0 << 0;
    QTest::newRow("end") << K{Qt::Key_End} << -1 << 0;
    QTest::newRow("down at the end") << K{Qt::Key_End, Qt::Key_Down} << -1 << 0;
    QTest::newRow("end, page up") << K{Qt::Key_End, Qt::Key_PageUp} << -1 << -1;
    QTest::newRow("end, home") << K{Qt::Key_End, Qt::Key_Home} << 0 << 0;
}

void GameListTest::viewKeys() {
    QFETCH(QList<int>, keys);
    QFETCH(int, row);
    QFETCH(int, pages);
    GameListView view;
    const int rows = INT_MAX / view.rowHeight() + 1000;
    CountingModel model(rows);
    view.setModel(&model);
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.selectRow(0);
    QSignalSpy moved(&view, &GameListView::currentRowChanged);
    for (int key : keys) QTest::keyClick(&view, Qt::Key(key));

    const int inSight = view.rowsInSight();
    const int expected = (row < 0 ? rows + row : row) + pages * inSight;
    QCOMPARE(view.currentRow(), expected);
    QCOMPARE(moved.isEmpty() ? 0 : moved.last().first().toInt(), expected);
    QVERIFY(view.topRow() <= expected && expected < view.topRow() + inSight);
    QCOMPARE(view.verticalScrollBar()->maximum(), rows - inSight);
    QVERIFY(view.viewport()->rect().contains(view.visualRect(expected, 0)));

    model.forget();
    view.viewport()->repaint();
    QCOMPARE(model.asked.first, view.topRow());
    QVERIFY(model.asked.second <= view.topRow() + inSight);
}

// A click selects, a double-click or Return picks; resizing a column moves the next; rows added
// below widen the scroll bar's range and keep the selection.
void GameListTest::viewMouseAndGrowth() {
    CountingModel model(5);
    GameListView view;
    view.setModel(&model);
    view.resize(300, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.currentRow(), -1);
    QSignalSpy picked(&view, &GameListView::activated);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(3, 1).center());
    QCOMPARE(view.currentRow(), 3);
    QVERIFY(picked.isEmpty());
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(2, 1).center());
    QTest::keyClick(&view, Qt::Key_Return);
    QCOMPARE(picked.size(), 2);
    QCOMPARE(picked.at(0).first().toInt(), 2);
    QCOMPARE(picked.at(1).first().toInt(), 2);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(5, view.viewport()->height() - 2));
    QCOMPARE(view.currentRow(), 2); // below the last row

    const int x = view.visualRect(0, 1).x();
    view.setColumnWidth(0, view.horizontalHeader()->sectionSize(0) + 40);
    QCOMPARE(view.visualRect(0, 1).x(), x + 40);

    model.grow(1000);
    QCOMPARE(view.verticalScrollBar()->maximum(), 1005 - view.rowsInSight());
    QCOMPARE(view.currentRow(), 2);
    QCOMPARE(view.topRow(), 0);
}

// A text read on the index's thread: the list opens with the first batch, the bar shows how far
// the reading is, sorting waits; Cancel stops the reading and keeps the game in play.
void GameListTest::fillsWhileReadCancel() {
    IndexGate gate;
    Game game(settingsXml(QString()));
    writeFile(game.path("many.pgn"), manyGames(10));
    game.openNext("many.pgn");
    game.drag(sq("e2"), sq("e4"));
    const QStringList before = uciMoves(game);

    QString summary;
    int value = -1;
    bool sortable = true;
    game.onGameList([&](GameListDialog* dialog) {
        const auto close = qScopeGuard([dialog] {
            if (dialog->isVisible()) dialog->reject();
        });
        QTRY_COMPARE(dialog->listModel()->rowCount(), 2);
        summary = dialog->findChild<QLabel*>("summary")->text();
        auto* bar = dialog->findChild<QProgressBar*>("progress");
        value = bar->isVisible() ? bar->value() : -1;
        sortable = dialog->view()->isSortingEnabled();
        QCOMPARE(dialog->chosenGame(), 0);
        dialog->reject();
    });
    game.trigger("actionOpen_game");
    QCOMPARE(game.listsHandled, 1);
    QCOMPARE(summary, QString("Reading many.pgn: 2 games so far."));
    QVERIFY2(value > 0 && value < 1000, qPrintable(QString::number(value)));
    QVERIFY(!sortable);
    QVERIFY(game.asker.headlines.isEmpty());
    QCOMPARE(uciMoves(game), before);
}

// A game picked before the end of the reading is loaded; the rest is not read.
void GameListTest::pickWhileRead() {
    IndexGate gate;
    Game game(settingsXml(QString()));
    writeFile(game.path("many.pgn"), manyGames(10));
    game.openNext("many.pgn");
    game.onGameList([&](GameListDialog* dialog) {
        const auto close = qScopeGuard([dialog] {
            if (dialog->isVisible()) dialog->reject();
        });
        QTRY_COMPARE(dialog->listModel()->rowCount(), 2);
        dialog->view()->selectRow(1);
        dialog->accept();
    });
    game.trigger("actionOpen_game");
    QCOMPARE(game.listsHandled, 1);
    QVERIFY(game.asker.headlines.isEmpty());
    QCOMPARE(game.widget<QLabel>("labelBlack")->text(), QString("Player 2"));
    QCOMPARE(game.paneLines(), QStringList({"Game 2 loaded from many.pgn.", "1. e4 e5"}));
}

// A filter typed while the file is read applies to the games still to come; the list ends
// complete, sortable, the bar gone.
void GameListTest::filterWhileRead() {
    IndexGate gate;
    Game game(settingsXml(QString()));
    writeFile(game.path("many.pgn"), manyGames(10));
    game.openNext("many.pgn");
    QList<int> shown;
    QString summary;
    bool barShown = true;
    game.onGameList([&](GameListDialog* dialog) {
        const auto close = qScopeGuard([dialog] {
            if (dialog->isVisible()) dialog->reject();
        });
        QTRY_COMPARE(dialog->listModel()->rowCount(), 2);
        dialog->findChild<QLineEdit*>("filter")->setText("dora");
        QTRY_COMPARE(dialog->listModel()->rowCount(), 1);
        gate.letGo();
        QTRY_VERIFY(dialog->view()->isSortingEnabled());
        shown = shownGames(*dialog->listModel());
        summary = dialog->findChild<QLabel*>("summary")->text();
        barShown = dialog->findChild<QProgressBar*>("progress")->isVisible();
        dialog->view()->selectRow(shown.size() - 1);
        dialog->accept();
    });
    game.trigger("actionOpen_game");
    QCOMPARE(game.listsHandled, 1);
    QCOMPARE(shown, QList<int>({2, 4, 6, 8, 10}));
    QCOMPARE(summary, QString("many.pgn holds 10 games. 5 of them match the filter."));
    QVERIFY(!barShown);
    QCOMPARE(game.paneLines().first(), QString("Game 10 loaded from many.pgn."));
}

// Read on the index's thread, a text of one game loads it at once, as a small one does; prose
// is refused once its first "game" is seen.
void GameListTest::largeTextOfOneGameOrNone() {
    GameIndex::bounds.atOnceBytes = 0;
    Game game(settingsXml(QString()));
    writeFile(game.path("one.pgn"),
              "[White \"Ann\"]\n\n1. e4 {" + QByteArray(100000, 'x') + "} e5 *\n");
    writeFile(game.path("prose.txt"), "Dear Ann,\n" + QByteArray(100000, 'x') + "\n");
    game.openNext("one.pgn");
    game.trigger("actionOpen_game");
    QCOMPARE(game.paneLines(), QStringList({"Loaded from one.pgn.", "1. e4 e5"}));
    game.openNext("prose.txt");
    game.trigger("actionOpen_game");
    QCOMPARE(game.asker.warnings(), QStringList("Cannot open prose.txt.\nprose.txt holds neither "
                                                "a game (PGN) nor a position (FEN)."));
    QCOMPARE(game.widget<QLabel>("labelWhite")->text(), QString("Ann"));
}

// A file cut short while its list is shown: the rows drawn again, or the game picked, find the
// change and say so; nothing is loaded and nothing crashes.
void GameListTest::truncatedAfterIndex_data() {
    QTest::addColumn<bool>("drawn"); // the list is drawn again before the pick
    QTest::newRow("picked") << false;
    QTest::newRow("drawn again") << true;
}

void GameListTest::truncatedAfterIndex() {
    QFETCH(bool, drawn);
    Game game(settingsXml(QString()));
    const QString path = game.path("many.pgn");
    writeFile(path, manyGames(400));
    game.openNext(path);
    const QStringList before = uciMoves(game);
    game.onGameList([&](GameListDialog* dialog) {
        QVERIFY(QFile::resize(path, 10));
        dialog->view()->selectRow(dialog->listModel()->rowCount() - 1);
        if (drawn) {
            dialog->view()->scrollToBottom();
            dialog->view()->viewport()->repaint();
        } else
            dialog->accept();
    });
    game.trigger("actionOpen_game");
    QCOMPARE(game.asker.warnings(), QStringList("Cannot open many.pgn.\nThe file many.pgn has "
                                                "changed since it was opened. Open it again."));
    QCOMPARE(uciMoves(game), before);
}

QTEST_MAIN(GameListTest)
#include "tst_gamelist.moc"
