#include "fakeengine.h"
#include "gametest.h"

#include <QLabel>
#include <QTableWidget>

using namespace gametest;

class GameTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void noEngineAtThePath_data();
    void noEngineAtThePath();
    void fileThatDoesNotSpeakUci();
    void engineAsBlack();
    void engineAsWhite();
    void secondGameEndsTheFirstEngine();
    void engineGoneAfterStartUp();
    void newGameAgainstHumanEndsTheEngine();
    void settingsOkReachesTheBoard();
};

void GameTest::cleanup() {
    QVERIFY(engineInstance == nullptr);
}

void GameTest::noEngineAtThePath_data() {
    QTest::addColumn<QString>("enginePath");
    QTest::newRow("empty path") << QString();
    QTest::newRow("no such file") << QString("/nonexistent/engine");
}

void GameTest::noEngineAtThePath() {
    QFETCH(QString, enginePath);
    Game game(settingsXml(enginePath));
    MessageBoxCloser boxes;
    game.trigger("actionNew_game_against_computer");
    QCOMPARE(boxes.texts, QStringList("No engine to play against found! Please check path in "
                                      "settings. Starting a two player game."));
    QCOMPARE(boxes.titles, QStringList(QString()));
    QCOMPARE(boxes.parents, QList<QWidget*>({nullptr}));
    QVERIFY(engineInstance == nullptr);
    QVERIFY(game.settings()->whiteIsHuman);
    QVERIFY(game.settings()->blackIsHuman);
    QCOMPARE(game.widget<QLabel>("labelWhite")->text(), QString("Player 1"));
    QCOMPARE(game.widget<QLabel>("labelBlack")->text(), QString("Player 2"));
    QVERIFY(game.widget<QPlainTextEdit>("right")->toPlainText().isEmpty());
    QVERIFY(!game.board()->flipped);
}

void GameTest::fileThatDoesNotSpeakUci() {
    Game game(settingsXml(QString()));
    const QString path = game.path("chatty");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\necho hello there\n");
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    game.settings()->enginePath = path;

    MessageBoxCloser boxes;
    game.trigger("actionNew_game_against_computer");
    QCOMPARE(boxes.texts, QStringList("Engine did not respond to initialization command. "
                                      "Starting a two player game."));
    QVERIFY(engineInstance == nullptr);
    QVERIFY(game.settings()->whiteIsHuman);
    QVERIFY(game.settings()->blackIsHuman);
    // The fallback clears what the failed start-up wrote.
    QVERIFY(game.widget<QPlainTextEdit>("right")->toPlainText().isEmpty());
}

void GameTest::engineAsBlack() {
    Game game(settingsXml(QUORVEL_FAKE_ENGINE));
    MessageBoxCloser boxes;
    game.trigger("actionNew_game_against_computer");
    QVERIFY(boxes.texts.isEmpty());
    QVERIFY(engineInstance);
    QCOMPARE(engineInstance->state(), QProcess::Running);
    QVERIFY(game.settings()->whiteIsHuman);
    QVERIFY(!game.settings()->blackIsHuman);
    QCOMPARE(game.paneLines().first(), QString("FakeEngine"));
    QCOMPARE(game.widget<QLabel>("labelBlack")->text(), QString("FakeEngine"));
    QCOMPARE(game.widget<QLabel>("labelWhite")->text(), QString("Player 1"));
    QVERIFY(!game.board()->flipped);

    game.drag(sq("e2"), sq("e4"));
    // The fake engine plays the first legal move of its position: b8a6.
    const QStringList lines = game.paneLines();
    QCOMPARE(lines.mid(lines.size() - 2), QStringList({"White: e2e4", "Black: b8a6"}));
    QCOMPARE(engineInstance->moves, QByteArray(" e2e4 b8a6"));
    QCOMPARE(game.board()->sideToMove, White);
    auto* table = game.widget<QTableWidget>("bottom");
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QString("depth"));
}

void GameTest::engineAsWhite() {
    Game game(settingsXml(QUORVEL_FAKE_ENGINE));
    game.settings()->whiteIsHuman = false;
    game.settings()->blackIsHuman = true;
    MessageBoxCloser boxes;
    game.trigger("actionNew_game_against_computer");
    QVERIFY(engineInstance);
    Board2D* board = game.board();
    QVERIFY(board->flipped);
    QCOMPARE(board->mailbox[sq("e4")], Pawn + int(White));
    QCOMPARE(board->mailbox[sq("e2")], Empty);
    QCOMPARE(board->sideToMove, Black);
    QCOMPARE(engineInstance->moves, QByteArray(" e2e4"));
    QCOMPARE(game.widget<QLabel>("labelWhite")->text(), QString("FakeEngine"));
    QCOMPARE(game.widget<QLabel>("labelBlack")->text(), QString("Player 2"));
    // The opening move was sent before the pane was connected.
    QVERIFY(!game.paneLines().contains("White: e2e4"));

    game.drag(sq("e7"), sq("e5"));
    QCOMPARE(engineInstance->moves.left(11), QByteArray(" e2e4 e7e5 "));
    QCOMPARE(board->sideToMove, Black);
}

void GameTest::secondGameEndsTheFirstEngine() {
    Game game(settingsXml(QUORVEL_FAKE_ENGINE));
    MessageBoxCloser boxes;
    game.trigger("actionNew_game_against_computer");
    game.drag(sq("d2"), sq("d4"));
    const qint64 firstPid = engineInstance->processId();
    Engine* first = engineInstance;
    auto* table = game.widget<QTableWidget>("bottom");
    QCOMPARE(table->rowCount(), 1);

    // The engine takes White this time: the new board creates the new instance itself, so the
    // old one must be gone by then or the new game would carry the old moves.
    game.settings()->whiteIsHuman = false;
    game.settings()->blackIsHuman = true;
    game.trigger("actionNew_game_against_computer");
    QVERIFY(processGone(firstPid));
    QVERIFY(engineInstance);
    QVERIFY(engineInstance->processId() != firstPid);
    Q_UNUSED(first);
    QCOMPARE(engineInstance->moves, QByteArray(" e2e4"));
    QCOMPARE(table->rowCount(), 0);
    QCOMPARE(table->columnCount(), 0);
    game.drag(sq("c7"), sq("c5"));
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QString("depth"));
    QVERIFY(boxes.texts.isEmpty());
}

void GameTest::engineGoneAfterStartUp() {
    Game game(settingsXml(QUORVEL_FAKE_ENGINE));
    FakeEngine fake("on uci\nsay id name Brief 1\\nuciok\nexit\n");
    MessageBoxCloser boxes;
    DebugCapture debug;
    game.trigger("actionNew_game_against_computer");
    Board2D* board = game.board();
    QVERIFY(debug.lines().contains("Engine not running."));
    QVERIFY(boxes.texts.isEmpty());
    QVERIFY(engineInstance == nullptr);
    QVERIFY(game.settings()->whiteIsHuman);
    QVERIFY(game.settings()->blackIsHuman);
    QCOMPARE(game.board(), board);
    // Both colours are now moved by people.
    game.drag(sq("e2"), sq("e4"));
    game.drag(sq("e7"), sq("e5"));
    QCOMPARE(board->sideToMove, White);
}

void GameTest::newGameAgainstHumanEndsTheEngine() {
    Game game(settingsXml(QUORVEL_FAKE_ENGINE));
    MessageBoxCloser boxes;
    game.trigger("actionNew_game_against_computer");
    game.drag(sq("e2"), sq("e4"));
    const qint64 pid = engineInstance->processId();
    Board2D* oldBoard = game.board();
    QPointer<Board2D> watch(oldBoard);

    DebugCapture debug;
    game.trigger("actionNew_game");
    QVERIFY(watch.isNull());
    QVERIFY(engineInstance == nullptr);
    QVERIFY(processGone(pid));
    const QStringList& lines = debug.lines();
    QVERIFY(lines.indexOf("Deleting widget") >= 0);
    QVERIFY(lines.indexOf("Deleting widget") < lines.indexOf("Close command sent to engine."));
    QVERIFY(game.widget<QPlainTextEdit>("right")->toPlainText().isEmpty());
    QCOMPARE(game.widget<QTableWidget>("bottom")->rowCount(), 0);
    QCOMPARE(game.widget<QTableWidget>("bottom")->columnCount(), 0);
    // The side labels keep the names of the last game.
    QCOMPARE(game.widget<QLabel>("labelBlack")->text(), QString("FakeEngine"));
    QVERIFY(!game.board()->flipped);
    game.drag(sq("e2"), sq("e4"));
    game.drag(sq("e7"), sq("e5"));
    QCOMPARE(game.board()->sideToMove, White);
    QVERIFY(engineInstance == nullptr);
}

void GameTest::settingsOkReachesTheBoard() {
    Game game(QByteArray("<Board2D><sWSqColor>1</sWSqColor><wSqColor>#ffffff</wSqColor>"
                         "<sBSqColor>1</sBSqColor><bSqColor>#000000</bSqColor></Board2D>"));
    Board2D* board = game.board();
    QCOMPARE(board->wSqColor, QColor("#ffffff"));
    Settings* settings = game.settings();
    game.trigger("actionSettings");
    QVERIFY(settings->isVisible());
    settings->pendingWSqColor = QColor("#00ff00");
    QMetaObject::invokeMethod(settings, "on_buttonBox_accepted");
    QVERIFY(settings->isHidden());
    QCOMPARE(board->wSqColor, QColor("#00ff00"));
    const QRect a8 = board->cellRect(sq("a8"));
    QCOMPARE(board->grab().toImage().pixelColor(a8.topLeft() + QPoint(2, 2)), QColor("#00ff00"));
    // A game between two people stays one: OK hands no side to an engine that was never started.
    QVERIFY(settings->whiteIsHuman);
    QVERIFY(settings->blackIsHuman);
    DebugCapture debug;
    game.drag(sq("e2"), sq("e4"));
    QVERIFY(!debug.lines().contains("Error: No move"));
    QVERIFY(engineInstance == nullptr);
}

QTEST_MAIN(GameTest)
#include "tst_game.moc"
