#include "fakeengine.h"
#include "clockwidget.h"
#include "enginelistdialog.h"
#include "gametest.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>

using namespace gametest;

namespace {

// OK in the settings window, as a person presses it.
void clickOk(Settings* settings) {
    QTest::mouseClick(
        settings->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok),
        Qt::LeftButton);
}

} // namespace

class GameTest : public QObject {
    Q_OBJECT

private slots:
    void noEngineAtThePath_data();
    void noEngineAtThePath();
    void fileThatDoesNotSpeakUci();
    void engineFromTheList();
    void engineAsBlack();
    void engineAsWhite();
    void strengthFromTheSettings();
    void longEngineNameKeepsTheWindowSize();
    void secondGameEndsTheFirstEngine();
    void engineGoneAfterStartUp();
    void newGameAgainstHumanEndsTheEngine();
    void settingsOkReachesTheBoard();

    void windowLivesWhileTheEngineThinks();
    void moveNow();
    void engineFault_data();
    void engineFault();
    void newGameDuringASearch();
    void settingsOkDuringASearch();
    void exitDuringASearch_data();
    void exitDuringASearch();
    void windowDestroyedDuringASearch();
    void tableKeepsTheNewestRows();

    void engineMatchFromTheMenu();
    void stopAMatch();
    void faultInAMatch();

    void clocksInTheWindow();
};

void GameTest::noEngineAtThePath_data() {
    QTest::addColumn<QString>("enginePath");
    QTest::newRow("empty path") << QString();
    QTest::newRow("no such file") << QString("/nonexistent/engine");
}

void GameTest::noEngineAtThePath() {
    QFETCH(QString, enginePath);
    Game game(settingsXml(enginePath));
    game.trigger("actionNew_game_against_computer");
    QCOMPARE(game.asker.headlines, QStringList("No engine to play against found! Please check "
                                               "path in settings. Starting a two player game."));
    // Nothing ran that could say why (the window's own box is tested in tst_gameend).
    QCOMPARE(game.asker.details, QStringList(QString()));
    // The engine that could not start goes once the event loop runs (the asker answered at once).
    QTRY_VERIFY(game.engines().isEmpty());
    QVERIFY(game.betweenPeople());
    QCOMPARE(game.widget<QLabel>("labelWhite")->text(), QString("Player 1"));
    QCOMPARE(game.widget<QLabel>("labelBlack")->text(), QString("Player 2"));
    QVERIFY(game.widget<QPlainTextEdit>("right")->toPlainText().isEmpty());
    QVERIFY(!game.board()->isFlipped());
}

void GameTest::fileThatDoesNotSpeakUci() {
    Game game(settingsXml(QString()));
    const QString path = game.path("chatty");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\necho hello there\n");
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    game.changeSettings([&](SettingsValues& values) { values.enginePath = path; });

    game.trigger("actionNew_game_against_computer");
    // Said at once, not after the wait.
    QCOMPARE(game.widget<QLabel>("labelBlack")->text(), QString("Starting chatty…"));
    QCOMPARE(game.paneLines(), QStringList("Starting chatty…"));
    QTRY_COMPARE(game.asker.headlines, QStringList("Engine did not respond to initialization "
                                                   "command. Starting a two player game."));
    // The box says why.
    QCOMPARE(game.asker.details,
             QStringList("Loading failed!\nEngine did not respond with 'uciok'.\n"
                         "Check engine path in settings!"));
    QCOMPARE(game.widget<QLabel>("labelBlack")->text(), QString("Player 2"));
    QVERIFY(!game.engine());
    QTRY_VERIFY(game.engines().isEmpty());
    QVERIFY(game.betweenPeople());
    // The fallback clears what the failed start-up wrote.
    QVERIFY(game.widget<QPlainTextEdit>("right")->toPlainText().isEmpty());
}

void GameTest::engineAsBlack() {
    Game game(settingsXml(QUORVEL_FAKE_ENGINE));
    QVERIFY(game.startEngineGame());
    QVERIFY(game.asker.headlines.isEmpty());
    QVERIFY(game.engine()->isRunning());
    QVERIFY(game.controller()->isHuman(White));
    QVERIFY(!game.controller()->isHuman(Black));
    QCOMPARE(game.paneLines().mid(0, 2),
             QStringList({"Starting quorvel_fake_engine…", "FakeEngine 1.0"}));
    QCOMPARE(game.widget<QLabel>("labelBlack")->text(), QString("FakeEngine 1.0"));
    QCOMPARE(game.widget<QLabel>("labelWhite")->text(), QString("Player 1"));
    QVERIFY(!game.board()->isFlipped());

    game.drag(sq("e2"), sq("e4"));
    // The fake engine plays the first legal move of its position: b8a6.
    QTRY_COMPARE(game.paneLines().mid(game.paneLines().size() - 2),
                 QStringList({"White: e2e4", "Black: b8a6"}));
    QCOMPARE(uciMoves(game), QStringList({"e2e4", "b8a6"}));
    QCOMPARE(game.board()->position().sideToMove, White);
    auto* table = game.widget<QTableWidget>("bottom");
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QString("depth"));
}

// The engine is asked for White's first move once it is ready; the move reaches the board,
// the record and the pane like every other.
void GameTest::engineAsWhite() {
    Game game(settingsXml(QUORVEL_FAKE_ENGINE));
    game.personPlays(Black);
    QVERIFY(game.startEngineGame());
    Board2D* board = game.board();
    QVERIFY(board->isFlipped());
    // The fake engine plays the first legal move of its position: b1a3.
    QTRY_COMPARE(uciMoves(game), QStringList({"b1a3"}));
    QCOMPARE(board->position().mailbox[sq("a3")], Knight + int(White));
    QCOMPARE(board->position().sideToMove, Black);
    QCOMPARE(game.widget<QLabel>("labelWhite")->text(), QString("FakeEngine 1.0"));
    QCOMPARE(game.widget<QLabel>("labelBlack")->text(), QString("Player 2"));
    QCOMPARE(game.paneLines().last(), QString("White: b1a3"));
    QCOMPARE(game.paneLines().count("White: b1a3"), 1);

    game.drag(sq("e7"), sq("e5"));
    QTRY_COMPARE(uciMoves(game).size(), 3);
    QCOMPARE(uciMoves(game).mid(0, 2), QStringList({"b1a3", "e7e5"}));
    QCOMPARE(board->position().sideToMove, Black);
}

// The strength stored in the settings file reaches the engine at its start-up, and the pane
// says what was set.
void GameTest::strengthFromTheSettings() {
    QByteArray settings = settingsXml(QUORVEL_FAKE_ENGINE);
    settings.replace("</Board2D>", "    <limitStrength>1</limitStrength>\n    <elo>1500</elo>\n"
                                   "</Board2D>");
    Game game(settings);
    FakeEngine fake("on uci\nsay id name Toga II 3.0\\n"
                    "option name UCI_LimitStrength type check default false\\n"
                    "option name UCI_Elo type spin default 2000 min 1000 max 3000\\nuciok\n");
    QVERIFY(game.startEngineGame());
    QCOMPARE(game.paneLines(), QStringList({"Starting quorvel_fake_engine…", "Toga II 3.0",
                                            "Engine started", "Strength: Elo 1500"}));
    QCOMPARE(game.widget<QLabel>("labelBlack")->text(), QString("Toga II 3.0"));
    QCOMPARE(fake.commands().mid(0, 6),
             QStringList({"uci", "setoption name Hash value 32",
                          "setoption name UCI_LimitStrength value true",
                          "setoption name UCI_Elo value 1500", "ucinewgame", "isready"}));
    game.drag(sq("e2"), sq("e4"));
    QTRY_COMPARE(uciMoves(game), QStringList({"e2e4", "b8a6"}));
    QVERIFY(game.asker.headlines.isEmpty());
}

// A long name is cut short on the label, whole in its tool tip; the window and the board keep
// their sizes, to the pixel.
void GameTest::longEngineNameKeepsTheWindowSize() {
    Game game(settingsXml(QUORVEL_FAKE_ENGINE));
    const QString name = "Engine" + QString(" with a name far longer than any window").repeated(8);
    FakeEngine fake("on uci\nsay id name " + name + "\\nuciok\n");
    const QSize size = game.window->size();
    const QSize minimum = game.window->minimumSizeHint();
    const QSize boardSize = game.board()->size();
    QVERIFY(game.startEngineGame());
    QCoreApplication::sendPostedEvents(); // the layouts take the new text by posted events
    auto* label = game.widget<QLabel>("labelBlack");
    QCOMPARE(label->text(), name);
    QCOMPARE(game.paneLines().value(1), name);
    QCOMPARE(game.window->minimumSizeHint(), minimum);
    QCOMPARE(game.window->size(), size);
    game.window->layout()->activate();
    QCOMPARE(game.board()->size(), boardSize);
    QVERIFY(label->width() < label->sizeHint().width());
    label->grab();
    QCOMPARE(label->toolTip(), name);
    QVERIFY(game.asker.headlines.isEmpty());
}

void GameTest::secondGameEndsTheFirstEngine() {
    Game game(settingsXml(QUORVEL_FAKE_ENGINE));
    QVERIFY(game.startEngineGame());
    game.drag(sq("d2"), sq("d4"));
    auto* table = game.widget<QTableWidget>("bottom");
    QTRY_COMPARE(table->rowCount(), 1);
    const qint64 firstPid = game.engine()->processId();

    // The engine takes White this time: the new game starts afresh with the engine's opening.
    game.personPlays(Black);
    QVERIFY(game.startEngineGame());
    QTRY_VERIFY(processGone(firstPid));
    QCOMPARE(game.engines().size(), 1);
    QVERIFY(game.engine()->processId() != firstPid);
    QTRY_COMPARE(uciMoves(game), QStringList({"b1a3"}));
    // The opening search's information starts the new table.
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QString("depth"));
    game.drag(sq("c7"), sq("c5"));
    QTRY_COMPARE(table->rowCount(), 2);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QString("depth"));
    QVERIFY(game.asker.headlines.isEmpty());
}

void GameTest::engineGoneAfterStartUp() {
    Game game(settingsXml(QUORVEL_FAKE_ENGINE));
    FakeEngine fake("on uci\nsay id name Brief 1\\nuciok\nexit\n");
    DebugCapture debug;
    game.startEngineGame();
    QTRY_COMPARE(game.asker.headlines,
                 QStringList("The engine quit unexpectedly. Starting a two player game."));
    QVERIFY(!game.engine());
    QTRY_VERIFY(game.engines().isEmpty());
    QVERIFY(game.betweenPeople());
    Board2D* board = game.board();
    // Both colours are now moved by people on the board of the started game.
    game.drag(sq("e2"), sq("e4"));
    game.drag(sq("e7"), sq("e5"));
    QCOMPARE(board->position().sideToMove, White);
    QCOMPARE(game.board(), board);
}

void GameTest::newGameAgainstHumanEndsTheEngine() {
    Game game(settingsXml(QUORVEL_FAKE_ENGINE));
    QVERIFY(game.startEngineGame());
    game.drag(sq("e2"), sq("e4"));
    QTRY_COMPARE(uciMoves(game).size(), 2);
    const qint64 pid = game.engine()->processId();
    Board2D* board = game.board();

    DebugCapture debug;
    game.trigger("actionNew_game");
    // The board is a view: it stays, and shows the new game.
    QCOMPARE(game.board(), board);
    QCOMPARE(game.record().plyCount(), 0);
    QVERIFY(!game.engine());
    QTRY_VERIFY(processGone(pid));
    QTRY_VERIFY(game.engines().isEmpty());
    QVERIFY(debug.lines().contains("Close command sent to engine."));
    QVERIFY(game.widget<QPlainTextEdit>("right")->toPlainText().isEmpty());
    QCOMPARE(game.widget<QTableWidget>("bottom")->rowCount(), 0);
    QCOMPARE(game.widget<QTableWidget>("bottom")->columnCount(), 0);
    // The side labels keep the names of the last game.
    QCOMPARE(game.widget<QLabel>("labelBlack")->text(), QString("FakeEngine 1.0"));
    QVERIFY(!game.board()->isFlipped());
    game.drag(sq("e2"), sq("e4"));
    game.drag(sq("e7"), sq("e5"));
    QCOMPARE(game.board()->position().sideToMove, White);
}

void GameTest::settingsOkReachesTheBoard() {
    Game game(QByteArray("<Board2D><sWSqColor>1</sWSqColor><wSqColor>#ffffff</wSqColor>"
                         "<sBSqColor>1</sBSqColor><bSqColor>#000000</bSqColor></Board2D>"));
    Board2D* board = game.board();
    const auto a8 = [board] {
        const QRect cell = board->cellRect(sq("a8"));
        return board->grab().toImage().pixelColor(cell.topLeft() + QPoint(2, 2));
    };
    QCOMPARE(a8(), QColor("#ffffff"));
    Settings* settings = game.settings();
    game.trigger("actionSettings");
    QVERIFY(settings->isVisible());
    const SettingsDialogs realDialogs = Settings::dialogs;
    const auto restore = qScopeGuard([&] { Settings::dialogs = realDialogs; });
    Settings::dialogs.color = [](const QColor&, QWidget*) { return QColor("#00ff00"); };
    QTest::mouseClick(settings->findChild<QPushButton*>("wSqCButton"), Qt::LeftButton);
    clickOk(settings);
    QVERIFY(settings->isHidden());
    QCOMPARE(a8(), QColor("#00ff00"));
    // A game between two people stays one: OK hands no side to an engine that was never started.
    QVERIFY(game.betweenPeople());
    DebugCapture debug;
    game.drag(sq("e2"), sq("e4"));
    QVERIFY(!debug.lines().contains("Error: No move"));
    QVERIFY(game.engines().isEmpty());
}

// While the engine thinks the window repaints, resizes and opens its menus, and the table fills
// line by line.
void GameTest::windowLivesWhileTheEngineThinks() {
    Game game(settingsXml(QUORVEL_FAKE_ENGINE, 10, 60));
    FakeEngine fake("on go\nsay info depth 1 score cp 10 pv e7e5\nsleep 300\n"
                    "say info depth 2 score cp 12 pv e7e5 g1f3\non stop\nbestmove\n");
    QVERIFY(game.startEngineGame());
    auto* table = game.widget<QTableWidget>("bottom");

    game.drag(sq("e2"), sq("e4"));
    QVERIFY(game.controller()->isBusy());
    QTRY_COMPARE(table->rowCount(), 1);
    QTRY_COMPARE(table->rowCount(), 2);
    QVERIFY(game.controller()->isBusy());

    game.window->resize(1000, 700);
    QTRY_COMPARE(game.window->size(), QSize(1000, 700));
    QTRY_VERIFY(game.board()->width() > 0);
    auto* menu = game.window->findChild<QMenu*>("menuGame");
    menu->popup(game.window->mapToGlobal(QPoint(20, 20)));
    QTRY_VERIFY(menu->isVisible());
    menu->hide();
    QVERIFY(!game.window->grab().isNull());
    QVERIFY(game.controller()->isBusy());
}

// "Move now" is there only while the engine searches, and brings its move at once.
void GameTest::moveNow() {
    Game game(settingsXml(QUORVEL_FAKE_ENGINE, 10, 60));
    FakeEngine fake("on go\nsay info depth 1 score cp 10 pv e7e5\non stop\nsay bestmove e7e5\n");
    auto* action = game.window->findChild<QAction*>("actionMove_now");
    QVERIFY(!action->isEnabled());
    QVERIFY(game.startEngineGame());
    QVERIFY(!action->isEnabled());

    game.drag(sq("e2"), sq("e4"));
    QTRY_VERIFY(action->isEnabled());
    action->trigger();
    QTRY_COMPARE(game.paneLines().last(), QString("Black: e7e5"));
    QVERIFY(!action->isEnabled());
    QCOMPARE(fake.commands().filter("stop").size(), 1);
}

void GameTest::engineFault_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("reason");
    QTest::newRow("illegal move") << "on go\nsay bestmove e2e4\n"
                                  << "The engine played an illegal move: e2e4.";
    QTest::newRow("no move") << "on go\nsay bestmove (none)\n"
                             << "The engine gave no move although it has legal moves.";
    QTest::newRow("stops responding") << "on go\nsay info depth 1 score cp 0\n"
                                      << "The engine stopped responding.";
    QTest::newRow("exits") << "on go\nexit 0\n"
                           << "The engine quit unexpectedly.";
    QTest::newRow("overlong line") << "on go\nflood xxxxxxxx\n"
                                   << "The engine printed a line longer than 64 KiB.";
}

// The person reads what went wrong; the game stops; the engine is ended; a new game can start.
void GameTest::engineFault() {
    QFETCH(QString, script);
    QFETCH(QString, reason);
    Game game(settingsXml(QUORVEL_FAKE_ENGINE, 10, 0));
    FakeEngine fake(script);
    QVERIFY(game.startEngineGame());
    const qint64 pid = game.engine()->processId();

    game.drag(sq("e2"), sq("e4"));
    QTRY_COMPARE_WITH_TIMEOUT(game.paneLines().mid(game.paneLines().size() - 3),
                              QStringList({"White: e2e4", reason,
                                           "The game is stopped. Start a new game from the File "
                                           "menu."}),
                              HangMarginMs);
    QCOMPARE(game.widget<QLabel>("labelBlack")->text(), QString("FakeEngine 1.0 (failed)"));
    QVERIFY(game.controller()->isStopped());
    // A stopped game offers no take-back and no resignation.
    QVERIFY(!game.window->findChild<QAction*>("actionTake_back")->isEnabled());
    QVERIFY(!game.window->findChild<QAction*>("actionResign")->isEnabled());
    QVERIFY(!game.engine());
    QTRY_VERIFY(processGone(pid));
    QTRY_VERIFY(game.engines().isEmpty());
    QVERIFY(game.asker.headlines.isEmpty());
    game.drag(sq("e7"), sq("e5"));
    QCOMPARE(uciMoves(game), QStringList({"e2e4"}));

    // A new game at once, with an engine that behaves.
    FakeEngine good;
    QVERIFY(game.startEngineGame());
    QCOMPARE(game.widget<QLabel>("labelBlack")->text(), QString("FakeEngine 1.0"));
    game.drag(sq("e2"), sq("e4"));
    QTRY_COMPARE(uciMoves(game).size(), 2);
}

// The old game's search is stopped and its answer never played; the new game starts at once.
void GameTest::newGameDuringASearch() {
    Game game(settingsXml(QUORVEL_FAKE_ENGINE, 10, 60));
    FakeEngine fake("on go\nsay info depth 1 score cp 0 pv e7e5\non stop\nsay bestmove e7e5\n");
    QVERIFY(game.startEngineGame());
    game.drag(sq("e2"), sq("e4"));
    QTRY_VERIFY(game.engine()->isSearching());
    const qint64 pid = game.engine()->processId();
    const QString log = fake.logPath;

    FakeEngine next;
    QVERIFY(game.startEngineGame());
    QTRY_VERIFY(processGone(pid));
    QTRY_COMPARE(game.engines().size(), 1);
    QCOMPARE(uciMoves(game), QStringList());
    QVERIFY(!game.paneLines().contains("Black: e7e5"));
    QFile first(log);
    QVERIFY(first.open(QIODevice::ReadOnly));
    QVERIFY(first.readAll().endsWith("go depth 10 movetime 60000\nstop\nquit\n"));
    game.drag(sq("d2"), sq("d4"));
    QTRY_COMPARE(uciMoves(game).size(), 2);
}

// OK in the settings window during a search: the engine is asked again with the new values.
void GameTest::settingsOkDuringASearch() {
    Game game(settingsXml(QUORVEL_FAKE_ENGINE, 10, 60));
    FakeEngine fake("on go\nsay info depth 1 score cp 0 pv e7e5\non stop\nsay bestmove e7e5\n"
                    "on go\nsay bestmove d7d5\n");
    QVERIFY(game.startEngineGame());
    game.drag(sq("e2"), sq("e4"));
    QTRY_VERIFY(game.engine()->isSearching());

    Settings* settings = game.settings();
    game.trigger("actionSettings");
    settings->findChild<QSpinBox*>("spinBoxDepth")->setValue(4);
    settings->findChild<QSpinBox*>("spinBoxTime")->setValue(2);
    clickOk(settings);
    QTRY_COMPARE(game.paneLines().last(), QString("Black: d7d5"));
    QCOMPARE(fake.commands().filter("go "),
             QStringList({"go depth 10 movetime 60000", "go depth 4 movetime 2000"}));
}

void GameTest::exitDuringASearch_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("obeysQuit");
    QTest::newRow("stops and quits") << "on go\nsay info depth 1 score cp 0\n" << true;
    QTest::newRow("never reads its input") << "on go\ndeaf\n" << false;
}

// An engine behind a wrapper that does not exec it, with a background child and a grandchild,
// all noted in $MARKER: every one of them must end with the engine.
const QString LeavesProcesses =
    QStringLiteral("sleep 1000 & echo $! >> \"$MARKER\"\n"
                   "sh -c 'sleep 1000 & echo $! >> \"$0\"; wait' \"$MARKER\" & "
                   "echo $! >> \"$MARKER\"\n"
                   "echo $$ >> \"$MARKER\"\n"
                   "\"$FAKE\"");

// Exit during a search: the window goes from the screen at once, the engine and whatever it
// started are ended within the exit bound, and then the window closes.
void GameTest::exitDuringASearch() {
    QFETCH(QString, script);
    QFETCH(bool, obeysQuit);
    Game game(settingsXml(QUORVEL_FAKE_ENGINE, 10, 60));
    FakeEngine fake(script);
    const QString marker = fake.dir.filePath("pids");
    game.changeSettings([&](SettingsValues& values) {
        values.enginePath = fake.wrapper("engine", LeavesProcesses, marker);
    });
    QVERIFY(game.startEngineGame());
    game.drag(sq("e2"), sq("e4"));
    QTRY_VERIFY(game.engine()->isSearching());
    const qint64 pid = game.engine()->processId();
    QSignalSpy closed(game.window.get(), &Quorvel::closed);

    QElapsedTimer timer;
    timer.start();
    game.window->findChild<QAction*>("actionExit")->trigger();
    QVERIFY(!game.window->isVisible());
    QVERIFY(closed.isEmpty());
    QVERIFY(closed.wait(testBounds().exitWaitMs + HangMarginMs));
    if (!obeysQuit) QVERIFY(timer.elapsed() >= testBounds().exitWaitMs);
    QVERIFY(processGone(pid));
    QTRY_VERIFY_WITH_TIMEOUT(runningFrom(marker).isEmpty(), HangMarginMs);
    if (obeysQuit)
        QCOMPARE(fake.commands().mid(fake.commands().size() - 2), QStringList({"stop", "quit"}));
    game.window.reset();
}

// The window destroyed without Exit (the event loop ended some other way): the engine, which
// never reads its input, is killed at once instead of being waited for.
void GameTest::windowDestroyedDuringASearch() {
    Game game(settingsXml(QUORVEL_FAKE_ENGINE, 10, 60));
    FakeEngine fake("on go\ndeaf\n");
    const QString marker = fake.dir.filePath("pids");
    game.changeSettings([&](SettingsValues& values) {
        values.enginePath = fake.wrapper("engine", LeavesProcesses, marker);
    });
    EngineBounds bounds = testBounds();
    bounds.exitWaitMs = 10 * HangMarginMs;
    game.window->setEngineBounds(bounds);
    QVERIFY(game.startEngineGame());
    game.drag(sq("e2"), sq("e4"));
    QTRY_VERIFY(game.engine()->isSearching());
    const qint64 pid = game.engine()->processId();

    QElapsedTimer timer;
    timer.start();
    game.window.reset();
    QVERIFY(timer.elapsed() < HangMarginMs);
    QVERIFY(processGone(pid));
    QTRY_VERIFY_WITH_TIMEOUT(runningFrom(marker).isEmpty(), HangMarginMs);
}

// Each search adds its rows; the table keeps only the newest ones.
void GameTest::tableKeepsTheNewestRows() {
    Game game(settingsXml(QUORVEL_FAKE_ENGINE));
    QString script = "on go\n";
    for (int depth = 1; depth <= 30; ++depth)
        script += QString("say info depth %1 score cp 0 pv e7e5\n").arg(depth);
    script += "say bestmove e7e5\n";
    FakeEngine fake(script);
    EngineBounds bounds = testBounds();
    bounds.infoRows = 10;
    game.window->setEngineBounds(bounds);
    QVERIFY(game.startEngineGame());
    game.drag(sq("e2"), sq("e4"));
    QTRY_COMPARE(game.paneLines().last(), QString("Black: e7e5"));
    auto* table = game.widget<QTableWidget>("bottom");
    QCOMPARE(table->rowCount(), 10);
    QCOMPARE(table->item(0, 0)->text(), QString("21"));
    QCOMPARE(table->item(9, 0)->text(), QString("30"));
}

namespace {

QString labelText(Game& game, const char* name) {
    return game.widget<QLabel>(name)->text();
}

bool enabled(Game& game, const char* action) {
    return game.window->findChild<QAction*>(action)->isEnabled();
}

} // namespace

// Two fake engines, each playing the first legal move of its position, draw by threefold
// repetition after 23 half-moves: shown move by move, both processes gone afterwards, and the
// game, left between people, saved with both engines' names.
void GameTest::engineMatchFromTheMenu() {
    Game game(settingsXml(QUORVEL_FAKE_ENGINE));
    FakeEngine fake;
    QSignalSpy moves(game.controller(), &GameController::moveMade);
    game.trigger("actionNew_game_engines");
    QVERIFY(game.controller()->engine(White) && game.controller()->engine(Black));
    const qint64 pids[2] = {game.controller()->engine(White)->processId(),
                            game.controller()->engine(Black)->processId()};
    QVERIFY(pids[0] != pids[1]);
    QVERIFY(!game.board()->isFlipped());
    QVERIFY(!enabled(game, "actionResign"));
    QVERIFY(!enabled(game, "actionTake_back"));
    QVERIFY(enabled(game, "actionStop"));

    QTRY_COMPARE_WITH_TIMEOUT(game.paneLines().last(), QString("Draw by threefold repetition."),
                              3 * HangMarginMs);
    QCOMPARE(moves.size(), 23);
    QCOMPARE(game.record().plyCount(), 23);
    QCOMPARE(game.paneLines().filter(QRegularExpression("^(White|Black): ")).size(), 23);
    QCOMPARE(game.paneLines().count("FakeEngine 1.0"), 2);
    QCOMPARE(labelText(game, "labelWhite"), QString("FakeEngine 1.0"));
    QCOMPARE(labelText(game, "labelBlack"), QString("FakeEngine 1.0"));
    // The table shows the search of the side that thought last: one line.
    QCOMPARE(game.widget<QTableWidget>("bottom")->rowCount(), 1);
    QTRY_VERIFY(processGone(pids[0]) && processGone(pids[1]));
    QTRY_VERIFY(game.engines().isEmpty());
    QVERIFY(game.betweenPeople());
    QVERIFY(!enabled(game, "actionStop"));
    QVERIFY(enabled(game, "actionTake_back"));

    game.trigger("actionCopy_game");
    const QString pgn = QGuiApplication::clipboard()->text();
    QVERIFY(pgn.contains("[White \"FakeEngine 1.0\"]\n[Black \"FakeEngine 1.0\"]"));
    QVERIFY(pgn.contains("[Result \"1/2-1/2\"]"));
    QVERIFY(game.asker.headlines.isEmpty());
}

// "Stop" while an engine thinks: both engines go, the game stays on the board, and people play
// it on.
void GameTest::stopAMatch() {
    Game game(settingsXml(QUORVEL_FAKE_ENGINE, 10, 60));
    FakeEngine fake("on go\nsay info depth 1 score cp 0 pv e2e4\n");
    game.trigger("actionNew_game_engines");
    QTRY_VERIFY_WITH_TIMEOUT(enabled(game, "actionMove_now"), 3 * HangMarginMs);
    QVERIFY(game.controller()->isBusy());
    QCOMPARE(game.board()->cursor().shape(), Qt::BusyCursor);
    const QList<Engine*> engines = game.engines();
    QCOMPARE(engines.size(), 2);
    const qint64 pids[2] = {engines[0]->processId(), engines[1]->processId()};

    game.trigger("actionStop");
    QCOMPARE(game.paneLines().last(), QString("Stopped. The game goes on between two people."));
    QVERIFY(!enabled(game, "actionStop"));
    QVERIFY(!enabled(game, "actionMove_now"));
    QVERIFY(enabled(game, "actionResign"));
    QCOMPARE(game.board()->cursor().shape(), Qt::ArrowCursor);
    QTRY_VERIFY(processGone(pids[0]) && processGone(pids[1]));
    game.drag(sq("e2"), sq("e4"));
    game.drag(sq("e7"), sq("e5"));
    QCOMPARE(uciMoves(game), QStringList({"e2e4", "e7e5"}));
    QCOMPARE(labelText(game, "labelWhite"), QString("FakeEngine 1.0"));
    QVERIFY(game.asker.headlines.isEmpty());
}

// The engine that fails is named with its side; its label says so; the other engine goes too.
void GameTest::faultInAMatch() {
    Game game(settingsXml(QUORVEL_FAKE_ENGINE));
    FakeEngine fake("on go\nexit 0\n");
    game.trigger("actionNew_game_engines");
    QTRY_COMPARE_WITH_TIMEOUT(game.paneLines().last(),
                              QString("The game is stopped. Start a new game from the File menu."),
                              3 * HangMarginMs);
    QVERIFY(game.paneLines().contains("White (FakeEngine 1.0): The engine quit unexpectedly."));
    QCOMPARE(labelText(game, "labelWhite"), QString("FakeEngine 1.0 (failed)"));
    QCOMPARE(labelText(game, "labelBlack"), QString("FakeEngine 1.0"));
    QTRY_VERIFY(game.engines().isEmpty());
    QVERIFY(!enabled(game, "actionStop"));
    QVERIFY(!enabled(game, "actionTake_back"));
    QVERIFY(game.asker.headlines.isEmpty());
}




// The clocks beside the names follow the controller's: hidden without a time control; under
// one the running clock marked, the first move untimed, take-back restoring both; the engine
// told its clock.
void GameTest::clocksInTheWindow() {
    FakeEngine fake;
    Game game(settingsXml(FakeEngine::path()));
    auto* white = game.widget<ClockWidget>("clockWhite");
    auto* black = game.widget<ClockWidget>("clockBlack");
    QVERIFY(white && black);
    QVERIFY(!white->isVisible() && !black->isVisible());

    game.changeSettings(
        [](SettingsValues& values) { values.timeControl = *TimeControl::parse(u"180+2"); });
    game.trigger("actionNew_game");
    QVERIFY(white->isVisible() && black->isVisible());
    QCOMPARE(white->text(), QString("3:00"));
    QCOMPARE(black->text(), QString("3:00"));
    QVERIFY(!white->isRunning() && !black->isRunning());
    game.drag(sq("e2"), sq("e4"));
    QCOMPARE(game.record().plyCount(), 1);
    QCOMPARE(white->text(), QString("3:00"));
    QVERIFY(!white->isRunning() && black->isRunning());
    game.drag(sq("e7"), sq("e5"));
    QVERIFY(white->isRunning() && !black->isRunning());
    game.trigger("actionTake_back");
    QCOMPARE(game.record().plyCount(), 1);
    QVERIFY(!white->isRunning() && black->isRunning());
    QCOMPARE(black->text(), QString("3:00"));

    QVERIFY(game.startEngineGame());
    QTRY_VERIFY(game.controller()->acceptsMoves());
    game.drag(sq("e2"), sq("e4"));
    QTRY_COMPARE(game.record().plyCount(), 2);
    // Black's clock ran from White's first move on.
    const QStringList go = fake.commands().filter(QRegularExpression("^go"));
    QCOMPARE(go.size(), 1);
    QVERIFY2(QRegularExpression("^go wtime 180000 btime 1[0-8]\\d{4} winc 2000 binc 2000$")
                 .match(go.first())
                 .hasMatch(),
             qPrintable(go.first()));
    QVERIFY(white->isRunning() && !black->isRunning());

    game.changeSettings([](SettingsValues& values) { values.timeControl = TimeControl(); });
    game.trigger("actionNew_game");
    QVERIFY(!white->isVisible() && !black->isVisible());
}

// Options → Engines…: the entry made default there plays, with its options in its start-up.
void GameTest::engineFromTheList() {
    FakeEngine fake(QStringLiteral(
        "on uci\nsay id name Listed 2.0\\noption name Threads type spin default 1 min 1 max 8"
        "\\nuciok\n"));
    Game game(settingsXml(QStringLiteral("/nonexistent/engine")));
    const SettingsDialogs real = Settings::dialogs;
    Settings::dialogs.openFile = [](QWidget*, const QString&, const QString&) {
        return FakeEngine::path();
    };
    game.trigger("actionEngines");
    auto* dialog = shownDialog<EngineListDialog>(game.window.get());
    QVERIFY(dialog);
    dialog->addButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(dialog->addButton->isEnabled(), 20000);
    QVERIFY2(dialog->list().entries.size() == 2, qPrintable(dialog->status->text()));
    dialog->defaultButton->click();
    dialog->accept();
    Settings::dialogs = real;
    const EngineList& list = game.settings()->store().values().engines;
    QCOMPARE(list.defaultEntry()->name, QStringLiteral("Listed 2.0"));
    QCOMPARE(game.settings()->store().values().enginePath, FakeEngine::path());
    QVERIFY(ScratchDir::settingsText().contains("<name>Listed 2.0</name>"));

    game.changeSettings([](SettingsValues& values) {
        values.engines.entries[values.engines.defaultIndex].options = {{"threads", "2"}};
    });
    QVERIFY(game.startEngineGame());
    const QStringList commands = fake.commands();
    QVERIFY(commands.indexOf("setoption name Threads value 2") > commands.indexOf("uci"));
    QVERIFY(commands.indexOf("setoption name Threads value 2") < commands.indexOf("ucinewgame"));
    QCOMPARE(game.widget<QLabel>("labelBlack")->text(), QStringLiteral("Listed 2.0"));
}

QTEST_MAIN(GameTest)
#include "tst_game.moc"
