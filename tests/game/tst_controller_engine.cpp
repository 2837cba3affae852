// Engine seats against our scripted fake engine, without a display: a person against an engine
// (the "position" command as the record writes it, each fault told for the engine's side), and
// games between two engines played to their end, stopped, or failed by one of them.

#include "controllertest.h"
#include "debugcapture.h"
#include "faketime.h"
#include "enginerun.h"
#include "fakeengine.h"
#include "process.h"

#include <QFile>
#include <QRegularExpression>

using namespace controllertest;

namespace {

const QString GameStopped =
    QStringLiteral("The game is stopped. Start a new game from the File menu.");

// A script that names the engine and answers its searches with these moves in turn.
QString script(const QString& name, const QStringList& moves) {
    QString text = "on uci\nsay id name " + name + "\\nuciok\n";
    for (const QString& move : moves) text += "on go\nsay bestmove " + move + '\n';
    return text;
}

// The "position" commands an engine read after its start-up.
QStringList searchedPositions(const QStringList& commands) {
    QStringList positions = commands.filter(QRegularExpression("^position "));
    if (!positions.isEmpty() && positions.first() == QLatin1String("position startpos"))
        positions.removeFirst();
    return positions;
}

// The record's own "position" command before each of its half-moves played by one side.
QStringList recordPositions(const GameRecord& record, std::uint32_t side) {
    QStringList positions;
    for (int ply = record.plyCount(); ply-- > 0;) {
        GameRecord before = record;
        before.takeBack(record.plyCount() - ply);
        if (before.sideToMove() == side)
            positions.prepend(QString::fromStdString(before.uciPosition()));
    }
    return positions;
}

} // namespace

class ControllerEngineTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void personAgainstEngine();
    void engineOpensFromAPosition();
    void faults_data();
    void faults();
    void promotionLetter_data();
    void promotionLetter();
    void match_data();
    void match();
    void matchFaultToldForItsSide_data();
    void matchFaultToldForItsSide();
    void stopEndsAMatch();
    void engineThatCannotStart();
    void goCommands_data();
    void goCommands();
    void engineIgnoresItsClock();
    void clockReadAsGoIsSent();

private:
    std::unique_ptr<GameController> game;
};

void ControllerEngineTest::init() {
    game = std::make_unique<GameController>();
    game->setEngineBounds(testBounds());
    game->setSearchLimits({3, 1000});
}

void ControllerEngineTest::personAgainstEngine() {
    FakeEngine fake;
    Heard heard(*game);
    QSignalSpy info(game.get(), &GameController::searchInfo);
    game->startAgainstEngine(White, {FakeEngine::path(), {}});
    QVERIFY(game->isBusy());
    QVERIFY(!game->acceptsMoves());
    QTRY_VERIFY_WITH_TIMEOUT(game->acceptsMoves(), 3 * HangMarginMs);
    QCOMPARE(heard.lines(),
             (QStringList{"Starting quorvel_fake_engine…", "FakeEngine 1.0", "Engine started"}));
    QCOMPARE(game->playerName(Black), QString("FakeEngine 1.0"));
    QCOMPARE(game->playerName(White), QString("Player 1"));

    QVERIFY(game->enterMove(sq("e2"), sq("e4")));
    QVERIFY(game->isBusy());
    QTRY_COMPARE(game->record().plyCount(), 2);
    QVERIFY(game->acceptsMoves());
    // The fake engine plays the first legal move of the position it was told.
    QCOMPARE(uciMoves(*game), (QStringList{"e2e4", "b8a6"}));
    QCOMPARE(heard.lines().mid(3), (QStringList{"White: e2e4", "Black: b8a6"}));
    QCOMPARE(searchedPositions(fake.commands()), recordPositions(game->record(), Black));
    QVERIFY(fake.commands().contains("go depth 3 movetime 1000"));
    // The engine's search information, for its side.
    QCOMPARE(info.size(), 1);
    QCOMPARE(info.first().at(0).value<std::uint32_t>(), Black);
    QCOMPARE(info.first().at(1).value<uci::SearchInfo>().depth, 1);
}

// From a position set up (a game loaded from a FEN) the engine is told its FEN and moves first
// when its side is to move.
void ControllerEngineTest::engineOpensFromAPosition() {
    FakeEngine fake;
    const char* fen = "k7/8/8/8/8/7P/8/K7 b - - 0 1";
    game->loadGame(recordOf(fen), {}, {});
    game->startAgainstEngine(White, {FakeEngine::path(), {}});
    QTRY_COMPARE_WITH_TIMEOUT(game->record().plyCount(), 1, 3 * HangMarginMs);
    QVERIFY(game->enterMove(sq("h3"), sq("h4")));
    QTRY_COMPARE(game->record().plyCount(), 3);
    const QStringList positions = searchedPositions(fake.commands());
    QCOMPARE(positions, recordPositions(game->record(), Black));
    QVERIFY(positions.first().startsWith(QString("position fen ") + fen + " moves"));
}

void ControllerEngineTest::faults_data() {
    QTest::addColumn<int>("engineSide");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("reason");

    const struct {
        const char* name;
        const char* reply;
        const char* reason;
    } rows[] = {
        {"illegal move", "say bestmove e1e8\n", "The engine played an illegal move: e1e8."},
        {"no move", "say bestmove (none)\n",
         "The engine gave no move although it has legal moves."},
        {"null move", "say bestmove 0000\n",
         "The engine gave no move although it has legal moves."},
        {"promotion letter where none is possible", "say bestmove a2a3q\n",
         "The engine played an illegal move: a2a3q."},
        {"exits while thinking", "exit 3\n", "The engine quit unexpectedly."},
    };
    for (const std::uint32_t side : {White, Black})
        for (const auto& row : rows)
            QTest::addRow("%s, engine %s", row.name, side == White ? "White" : "Black")
                << int(side) << QString(row.reply) << QString(row.reason);
}

// A fault is told once, for the engine's side; the game stops where it is, the engine's process
// is ended, and its name stays the game's.
void ControllerEngineTest::faults() {
    QFETCH(int, engineSide);
    QFETCH(QString, reply);
    QFETCH(QString, reason);
    const std::uint32_t side = std::uint32_t(engineSide);

    FakeEngine fake("on go\n" + reply);
    Heard heard(*game);
    game->startAgainstEngine(side == White ? Black : White, {FakeEngine::path(), {}});
    const qint64 pid = game->engine(side)->processId();
    QVERIFY(pid > 0);
    QTRY_VERIFY_WITH_TIMEOUT(!game->isBusy() || game->canMoveNow() || !heard.failed.isEmpty(),
                             3 * HangMarginMs);
    if (side == Black) QVERIFY(game->enterMove(sq("e2"), sq("e4")));
    QTRY_COMPARE_WITH_TIMEOUT(heard.failed.size(), 1, HangMarginMs);
    QCOMPARE(heard.failed.first().at(0).value<std::uint32_t>(), side);
    QCOMPARE(heard.failed.first().at(1).toString(), reason);
    QCOMPARE(heard.lines().mid(heard.lines().size() - 2), (QStringList{reason, GameStopped}));
    QCOMPARE(game->record().plyCount(), side == Black ? 1 : 0);
    QVERIFY(game->isStopped());
    QVERIFY(!game->acceptsMoves());
    QVERIFY(!game->isBusy());
    QCOMPARE(game->takeBackCount(), 0);
    QVERIFY(!game->canResign());
    QVERIFY(!game->canStop());
    QVERIFY(
        !game->enterMove(side == Black ? sq("e7") : sq("e2"), side == Black ? sq("e5") : sq("e4")));
    QCOMPARE(game->playerName(side), QString("FakeEngine 1.0"));
    QTRY_VERIFY(processGone(pid));
    QTRY_VERIFY(!game->enginesRunning());
    QCOMPARE(heard.failed.size(), 1);
}

void ControllerEngineTest::promotionLetter_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("played"); // empty: refused as an illegal move
    QTest::newRow("queen") << "e7e8q" << "e7e8q";
    QTest::newRow("capital knight") << "e7e8N" << "e7e8n";
    QTest::newRow("king") << "e7e8k" << "";
    QTest::newRow("pawn") << "e7e8p" << "";
    QTest::newRow("letter after a quiet move") << "a1b1x" << "";
}

// Only n, b, r or q make a promotion; another letter is an illegal move, never a queen.
void ControllerEngineTest::promotionLetter() {
    QFETCH(QString, answer);
    QFETCH(QString, played);
    FakeEngine fake("on go\nsay bestmove " + answer + '\n');
    Heard heard(*game);
    game->loadGame(recordOf("7k/4P3/8/8/8/8/8/K7 w - - 0 1"), {}, {});
    game->startAgainstEngine(Black, {FakeEngine::path(), {}});
    QTRY_VERIFY_WITH_TIMEOUT(game->record().plyCount() == 1 || !heard.failed.isEmpty(),
                             3 * HangMarginMs);
    if (played.isEmpty()) {
        QCOMPARE(heard.failed.size(), 1);
        QCOMPARE(heard.failed.first().at(1).toString(),
                 "The engine played an illegal move: " + answer + '.');
        QCOMPARE(game->record().plyCount(), 0);
    } else {
        QVERIFY(heard.failed.isEmpty());
        QCOMPARE(uciMoves(*game), QStringList{played});
    }
}

void ControllerEngineTest::match_data() {
    QTest::addColumn<QString>("white");
    QTest::addColumn<QString>("black");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("plies");
    QTest::addColumn<QString>("last");
    QTest::addColumn<GameEnd>("end");

    QTest::newRow("mate") << script("Alpha 1", {"f2f3", "g2g4"})
                          << script("Beta 2", {"e7e5", "d8h4"}) << 1000 << 4 << "Mate. Black wins!"
                          << GameEnd::Checkmate;
    QTest::newRow("threefold repetition")
        << script("Alpha 1", {"g1f3", "f3g1", "g1f3", "f3g1", "g1f3"})
        << script("Beta 2", {"g8f6", "f6g8", "g8f6", "f6g8", "g8f6"}) << 1000 << 8
        << "Draw by threefold repetition." << GameEnd::ThreefoldRepetition;
    // Engines that play their first legal move for ever.
    QTest::newRow("moves in a row")
        << script("Alpha 1", {}) << script("Beta 2", {}) << 6 << 6
        << "Stopped after 6 engine moves in a row. The game goes on between two people."
        << GameEnd::None;
}

// Two engines (two processes) play the game move by move to its end; each is told every
// position by the record's own command; both are gone afterwards and the game is left between
// people, with the engines' names for Save.
void ControllerEngineTest::match() {
    QFETCH(QString, white);
    QFETCH(QString, black);
    QFETCH(int, limit);
    QFETCH(int, plies);
    QFETCH(QString, last);
    QFETCH(GameEnd, end);

    FakeEngine fake;
    const QString whitePath = fake.program("white", white);
    const QString blackPath = fake.program("black", black);
    game->setMaxEngineMovesInARow(limit);
    Heard heard(*game);
    QSignalSpy info(game.get(), &GameController::searchInfo);
    game->startEngineMatch({whitePath, {}}, {blackPath, {}});
    QVERIFY(!game->acceptsMoves());
    QVERIFY(!game->canResign());
    QCOMPARE(game->takeBackCount(), 0);
    const qint64 pids[2] = {game->engine(White)->processId(), game->engine(Black)->processId()};
    QVERIFY(pids[0] > 0 && pids[1] > 0 && pids[0] != pids[1]);

    QTRY_COMPARE_WITH_TIMEOUT(heard.lines().value(heard.lines().size() - 1), last,
                              3 * HangMarginMs);
    QCOMPARE(game->record().plyCount(), plies);
    QCOMPARE(game->record().end(), end);
    QCOMPARE(heard.moves.size(), plies);
    QCOMPARE(heard.lines().count(last), 1);
    QCOMPARE(game->playerName(White), QString("Alpha 1"));
    QCOMPARE(game->playerName(Black), QString("Beta 2"));
    QCOMPARE(game->tags().white, QString("Alpha 1"));
    QCOMPARE(game->tags().black, QString("Beta 2"));
    QCOMPARE(searchedPositions(fake.commandsOf("white")), recordPositions(game->record(), White));
    QCOMPARE(searchedPositions(fake.commandsOf("black")), recordPositions(game->record(), Black));
    // The information followed the side that thought.
    for (qsizetype i = 0; i < info.size(); ++i)
        QCOMPARE(info.at(i).at(0).value<std::uint32_t>(), std::uint32_t(i % 2));

    QVERIFY(game->isHuman(White) && game->isHuman(Black));
    QTRY_VERIFY(processGone(pids[0]) && processGone(pids[1]));
    QTRY_VERIFY(!game->enginesRunning());
    QCOMPARE(game->takeBackCount(), 1);
}

void ControllerEngineTest::matchFaultToldForItsSide_data() {
    QTest::addColumn<int>("failing");
    QTest::addColumn<QString>("line");
    QTest::newRow("White") << int(White) << "White (Alpha 1): The engine quit unexpectedly.";
    QTest::newRow("Black") << int(Black) << "Black (Beta 2): The engine quit unexpectedly.";
}

void ControllerEngineTest::matchFaultToldForItsSide() {
    QFETCH(int, failing);
    QFETCH(QString, line);
    FakeEngine fake;
    const QString good = "on go\nbestmove\n";
    const QString bad = "on go\nexit 0\n";
    const QString whitePath = fake.program("white", "on uci\nsay id name Alpha 1\\nuciok\n" +
                                                        (failing == White ? bad : good));
    const QString blackPath = fake.program("black", "on uci\nsay id name Beta 2\\nuciok\n" +
                                                        (failing == Black ? bad : good));
    Heard heard(*game);
    game->startEngineMatch({whitePath, {}}, {blackPath, {}});
    const qint64 pids[2] = {game->engine(White)->processId(), game->engine(Black)->processId()};
    QTRY_COMPARE_WITH_TIMEOUT(heard.failed.size(), 1, 3 * HangMarginMs);
    QCOMPARE(heard.failed.first().at(0).value<std::uint32_t>(), std::uint32_t(failing));
    QCOMPARE(heard.lines().mid(heard.lines().size() - 2), (QStringList{line, GameStopped}));
    QCOMPARE(game->record().plyCount(), failing == White ? 0 : 1);
    QVERIFY(game->isStopped());
    // The engine that did not fail leaves the game too.
    QTRY_VERIFY(processGone(pids[0]) && processGone(pids[1]));
}

// "Stop" during a search: both engines go, the game stays as it stands between two people.
void ControllerEngineTest::stopEndsAMatch() {
    FakeEngine fake("on go\nsay info depth 1 score cp 5 pv e2e4\n");
    game->setSearchLimits({30, 60000});
    Heard heard(*game);
    game->startEngineMatch({FakeEngine::path(), {}}, {FakeEngine::path(), {}});
    QTRY_VERIFY_WITH_TIMEOUT(game->canMoveNow(), 3 * HangMarginMs);
    const qint64 pids[2] = {game->engine(White)->processId(), game->engine(Black)->processId()};
    QVERIFY(game->canStop());
    game->stop();
    QCOMPARE(heard.lines().last(), QString("Stopped. The game goes on between two people."));
    QVERIFY(game->isHuman(White) && game->isHuman(Black));
    QVERIFY(!game->canStop());
    QVERIFY(!game->isBusy());
    QCOMPARE(game->record().plyCount(), 0);
    QVERIFY(game->enterMove(sq("e2"), sq("e4")));
    QTRY_VERIFY(processGone(pids[0]) && processGone(pids[1]));
    QVERIFY(fake.commands().contains("stop"));
    QCOMPARE(game->playerName(White), QString("FakeEngine 1.0"));
}

// One of two engines does not start: the box's text, and a game between people with the other
// engine gone.
void ControllerEngineTest::engineThatCannotStart() {
    FakeEngine fake;
    const QString chatty = fake.dir.filePath("chatty");
    QFile file(chatty);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\necho hello there\n");
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    Heard heard(*game);

    game->startEngineMatch({FakeEngine::path(), {}}, {QStringLiteral("/nonexistent/engine"), {}});
    QCOMPARE(heard.boxes.size(), 1);
    QCOMPARE(heard.boxes.first().at(0).toString(),
             QString("No engine to play against found! Please check path in settings. Starting a "
                     "two player game."));
    QVERIFY(game->isHuman(White) && game->isHuman(Black));
    QVERIFY(!game->enginesRunning());

    game->startEngineMatch({FakeEngine::path(), {}}, {chatty, {}});
    const qint64 pid = game->engine(White)->processId();
    QTRY_COMPARE_WITH_TIMEOUT(heard.boxes.size(), 2, 3 * HangMarginMs);
    QCOMPARE(heard.boxes.last().at(0).toString(),
             QString("Engine did not respond to initialization command. Starting a two player "
                     "game."));
    QVERIFY(game->isHuman(White) && game->isHuman(Black));
    QVERIFY(game->acceptsMoves());
    QTRY_VERIFY(processGone(pid));
}

void ControllerEngineTest::goCommands_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("personControl"); // empty: the same
    QTest::addColumn<QStringList>("commands");
    const auto row = [](const char* name, const char* control, const char* person,
                        const QStringList& commands) {
        QTest::newRow(name) << QString(control) << QString(person) << commands;
    };
    row("none: depth and time per move", "-", "", {"go depth 3 movetime 1000",
                                                    "go depth 3 movetime 1000"});
    row("sudden death", "5", "", {"go wtime 5000 btime 5000", "go wtime 5000 btime 5000"});
    row("with an increment", "300+3", "",
        {"go wtime 300000 btime 300000 winc 3000 binc 3000",
         "go wtime 303000 btime 303000 winc 3000 binc 3000"});
    row("moves in a time, repeating", "40/300", "",
        {"go wtime 300000 btime 300000 movestogo 40", "go wtime 300000 btime 300000 movestogo 39"});
    row("two sessions with increments", "40/5400+30:1800+30", "",
        {"go wtime 5400000 btime 5400000 winc 30000 binc 30000 movestogo 40",
         "go wtime 5430000 btime 5430000 winc 30000 binc 30000 movestogo 39"});
    row("hourglass", "*60", "", {"go wtime 60000 btime 60000", "go wtime 60000 btime 60000"});
    row("time odds", "60+1", "600",
        {"go wtime 600000 btime 60000 binc 1000", "go wtime 600000 btime 61000 binc 1000"});
    row("odds, the engine without a clock", "-", "300",
        {"go depth 3 movetime 1000", "go depth 3 movetime 1000"});
}

// The engine (Black) is told the clocks exactly: the time stands still, so every figure is the
// control's own, with the increments earned by the timed moves.
void ControllerEngineTest::goCommands() {
    QFETCH(QString, control);
    QFETCH(QString, personControl);
    QFETCH(QStringList, commands);
    FakeEngine fake;
    FakeTime time;
    GameController clocked(time);
    clocked.setEngineBounds(testBounds());
    clocked.setSearchLimits({3, 1000});
    std::optional<TimeControl> person;
    if (!personControl.isEmpty()) person = TimeControl::parse(personControl);
    clocked.setTimeControls(TimeControl::parse(control).value(), person);
    clocked.startAgainstEngine(White, {FakeEngine::path(), {}});
    QTRY_VERIFY_WITH_TIMEOUT(clocked.acceptsMoves(), 3 * HangMarginMs);
    QVERIFY(clocked.enterMove(sq("e2"), sq("e4")));
    QTRY_VERIFY(clocked.acceptsMoves());
    QVERIFY(clocked.enterMove(sq("d2"), sq("d4")));
    QTRY_COMPARE(clocked.record().plyCount(), 4);
    QCOMPARE(fake.commands().filter(QRegularExpression("^go")), commands);
}

// An engine that thinks until it is told to stop loses on time when its second has gone: it is
// stopped, its answer is not played, and no fault is told. The time is the test's own.
void ControllerEngineTest::engineIgnoresItsClock() {
    FakeEngine fake("on go\non stop\nbestmove\n");
    FakeTime time;
    GameController clocked(time);
    clocked.setEngineBounds(testBounds());
    clocked.setSearchLimits({3, 1000});
    Heard heard(clocked);
    clocked.setTimeControls(*TimeControl::parse(u"1"));
    clocked.startAgainstEngine(White, {FakeEngine::path(), {}});
    QTRY_VERIFY_WITH_TIMEOUT(clocked.acceptsMoves(), 3 * HangMarginMs);
    QVERIFY(clocked.enterMove(sq("e2"), sq("e4")));
    QTRY_VERIFY(clocked.canMoveNow());
    time.advanceMs(999);
    clocked.checkClock();
    QCOMPARE(clocked.record().result(), GameResult::Ongoing);
    time.advanceMs(1);
    clocked.checkClock();
    QCOMPARE(clocked.record().result(), GameResult::WhiteWins);
    QCOMPARE(clocked.record().end(), GameEnd::Time);
    QCOMPARE(heard.lines().last(), QString("White wins on time."));
    QTRY_VERIFY(!clocked.isBusy());
    QTRY_VERIFY(fake.commands().contains("stop"));
    QCOMPARE(uciMoves(clocked), QStringList{"e2e4"});
    QVERIFY(heard.failed.isEmpty());
    QCOMPARE(clocked.clock().remainingMs(Black), 0);
}

// The engine is told its time as it stands when "go" is sent: the wait for its "readyok" after
// the position (here 300 ms of the test's time, passing as "isready" is written) is already on
// its clock.
void ControllerEngineTest::clockReadAsGoIsSent() {
    FakeEngine fake;
    FakeTime time;
    GameController clocked(time);
    clocked.setEngineBounds(testBounds());
    clocked.setTimeControls(*TimeControl::parse(u"60"));
    clocked.startAgainstEngine(White, {FakeEngine::path(), {}});
    QTRY_VERIFY_WITH_TIMEOUT(clocked.acceptsMoves(), 3 * HangMarginMs);
    connect(clocked.engine(Black), &Engine::commandSent, this, [&](const QByteArray& command) {
        if (command == "isready\n") time.advanceMs(300);
    });
    QVERIFY(clocked.enterMove(sq("e2"), sq("e4")));
    QTRY_COMPARE_WITH_TIMEOUT(clocked.record().plyCount(), 2, HangMarginMs);
    QCOMPARE(fake.commands().filter(QRegularExpression("^go")),
             QStringList{"go wtime 60000 btime 59700"});
}

QTEST_GUILESS_MAIN(ControllerEngineTest)
#include "tst_controller_engine.moc"
