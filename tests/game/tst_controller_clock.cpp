// The game controller's clocks on an injected time, without a process or a display: the clock
// the seats are asked under, charged by the moves, restored by take-back, standing after the
// end or Stop; the flag as a loss, a draw, a move too late, or a note when the person plays on.

#include "controllertest.h"
#include "faketime.h"

using namespace controllertest;

namespace {

TimeControl control(const char* text) {
    return TimeControl::parse(QString::fromLatin1(text)).value_or(TimeControl());
}

uci::GoClock goClock(qint64 white, qint64 black, qint64 winc = 0, qint64 binc = 0, int togo = 0) {
    uci::GoClock clock;
    clock.whiteMs = white;
    clock.blackMs = black;
    clock.whiteIncrementMs = winc;
    clock.blackIncrementMs = binc;
    clock.movesToGo = togo;
    return clock;
}

QString times(const GameController& game) {
    return QString("%1 %2").arg(game.clock().remainingMs(White)).arg(game.clock().remainingMs(Black));
}

} // namespace

class ControllerClockTest : public QObject {
    Q_OBJECT

private slots:
    void clockFollowsTheGame();
    void noClockKeepsTheLimits();
    void flagFall_data();
    void flagFall();
    void moveAfterTheTimeRanOut();
    void oddsStopAndTags();
    void matchEndsOnTime();
    void variationsBetweenPeople();
};

// A person (White) at 300+3 against a script: the first move untimed, the script asked under
// the real clocks, each move charged with its time plus the increment, take-back restoring both
// clocks, "Move now" charged like any move, and a resignation that stops them.
void ControllerClockTest::clockFollowsTheGame() {
    FakeTime time;
    GameController game(time);
    game.setTimeControls(control("300+3"));
    auto* engine = new ScriptedPlayer({"e7e5", "g8f6"});
    engine->held = true;
    game.startGame(new HumanPlayer(White), engine);
    QVERIFY(game.hasClock());
    QVERIFY(!game.clock().isRunning());

    time.advanceMs(7000); // before the first move: nothing counts
    QVERIFY(game.enterMove(sq("e2"), sq("e4")));
    QCOMPARE(engine->asked.size(), 1);
    QCOMPARE(engine->asked[0].clock, goClock(300000, 300000, 3000, 3000));
    QVERIFY(game.clock().isRunning());
    time.advanceMs(2500);
    engine->answer();
    QTRY_COMPARE(uciMoves(game).size(), 2);
    QCOMPARE(times(game), QString("300000 300500"));
    time.advanceMs(10000);
    QCOMPARE(times(game), QString("290000 300500"));
    QVERIFY(game.enterMove(sq("g1"), sq("f3")));
    QCOMPARE(engine->asked[1].clock, goClock(293000, 300500, 3000, 3000));
    QCOMPARE(game.moveClocks(),
             (std::vector<std::optional<qint64>>{300000, 300500, 293000}));

    // Taken back while the script thinks: its turn and the person's move go, both clocks are
    // as they stood after 1...e5, and the person's clock runs again.
    time.advanceMs(4000);
    QVERIFY(game.takeBack());
    QTRY_VERIFY(game.acceptsMoves());
    QCOMPARE(uciMoves(game), (QStringList{"e2e4", "e7e5"}));
    QCOMPARE(times(game), QString("300000 300500"));
    QCOMPARE(game.moveClocks().size(), std::size_t(2));
    QVERIFY(game.clock().isRunning());
    time.advanceMs(1000);
    QCOMPARE(times(game), QString("299000 300500"));

    // "Move now": the script's move comes at once, charged with the time it took.
    QVERIFY(game.enterMove(sq("g1"), sq("f3")));
    time.advanceMs(1500);
    QVERIFY(game.canMoveNow());
    game.moveNow();
    QTRY_COMPARE(uciMoves(game).size(), 4);
    QCOMPARE(times(game), QString("302000 302000"));

    QVERIFY(game.resign());
    QVERIFY(!game.clock().isStarted());
    time.advanceMs(60000);
    QCOMPARE(times(game), QString("302000 302000"));
    const std::vector<PgnTag> tags = game.tags().clockTags;
    QCOMPARE(tags.size(), std::size_t(1));
    QCOMPARE(tags[0].value, std::string("300+3"));
}

// Without a time control the script is asked under the search limits alone, and nothing runs.
void ControllerClockTest::noClockKeepsTheLimits() {
    FakeTime time;
    GameController game(time);
    game.setSearchLimits({12, 3000});
    auto* engine = new ScriptedPlayer({"e7e5"});
    game.startGame(new HumanPlayer(White), engine);
    QVERIFY(!game.hasClock());
    QVERIFY(game.enterMove(sq("e2"), sq("e4")));
    QCOMPARE(engine->asked.value(0), (uci::SearchLimits{12, 3000}));
    QTRY_COMPARE(uciMoves(game).size(), 2);
    QVERIFY(!game.clock().isRunning());
    QVERIFY(game.tags().clockTags.empty());
    QCOMPARE(game.moveClocks(), (std::vector<std::optional<qint64>>{std::nullopt, std::nullopt}));
}

void ControllerClockTest::flagFall_data() {
    QTest::addColumn<QString>("fen");
    QTest::addColumn<bool>("engineFlags"); // else the person (White) does
    QTest::addColumn<bool>("playOn");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("line");
    const QString full = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
    const QString bareKing = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
    const QString knight = "4k3/8/8/2n5/8/8/4P3/4K3 w - - 0 1";
    const QString pawn = "4k3/4p3/8/8/8/8/4P3/4K3 w - - 0 1";
    QTest::newRow("engine loses") << full << true << false << int(GameResult::BlackWins)
                                  << "Black wins on time.";
    QTest::newRow("engine loses, playing on is the person's")
        << full << true << true << int(GameResult::BlackWins) << "Black wins on time.";
    QTest::newRow("person loses") << full << false << false << int(GameResult::BlackWins)
                                  << "Black wins on time.";
    QTest::newRow("bare king cannot mate")
        << bareKing << false << false << int(GameResult::Draw)
        << "Draw: White ran out of time, but Black cannot checkmate.";
    QTest::newRow("a lone knight mates a king with a pawn")
        << knight << true << false << int(GameResult::BlackWins) << "Black wins on time.";
    QTest::newRow("a pawn can") << pawn << true << false << int(GameResult::BlackWins)
                                << "Black wins on time.";
    QTest::newRow("person plays on") << full << false << true << int(GameResult::Ongoing)
                                     << "White's time has run out; play goes on.";
}

// White's time (60 s, the game played on from a position) runs out on White's turn.
void ControllerClockTest::flagFall() {
    QFETCH(QString, fen);
    QFETCH(bool, engineFlags);
    QFETCH(bool, playOn);
    QFETCH(int, result);
    QFETCH(QString, line);
    FakeTime time;
    GameController game(time);
    Heard heard(game);
    game.setTimeControls(control("60"));
    game.setPlayOnAfterFlag(playOn);
    game.loadGame(recordOf(fen.toLatin1().constData()), {}, {});
    auto* engine = new ScriptedPlayer({"e2e3"});
    engine->held = true;
    if (engineFlags)
        game.startGame(engine, new HumanPlayer(Black));
    else
        game.startGame(new HumanPlayer(White), engine);
    QVERIFY(game.clock().isRunning());
    time.advanceMs(59999);
    game.checkClock();
    QCOMPARE(heard.ended.size(), 0);
    time.advanceMs(1);
    game.checkClock();
    QCOMPARE(int(game.record().result()), result);
    QCOMPARE(heard.lines().last(), line);
    if (result == int(GameResult::Ongoing)) {
        // Playing on: the clock runs into negative time, the engine is told 0, no second note.
        time.advanceMs(5000);
        game.checkClock();
        QCOMPARE(heard.lines().filter(line).size(), 1);
        QVERIFY(game.enterMove(sq("d2"), sq("d3")));
        QCOMPARE(engine->asked.last().clock, goClock(0, 60000));
        return;
    }
    QCOMPARE(game.record().end(), GameEnd::Time);
    QCOMPARE(heard.ended.size(), 1);
    QVERIFY(!game.clock().isStarted());
    QCOMPARE(engine->cancelled, engineFlags ? 1 : 0);
    QTRY_VERIFY(!game.isBusy());
    QVERIFY(heard.failed.isEmpty());
    QCOMPARE(uciMoves(game), QStringList());
    QCOMPARE(GameController::endText(game.record()), line);
}

// A move that arrives after the time ran out, before the flag timer said so, is not played.
void ControllerClockTest::moveAfterTheTimeRanOut() {
    FakeTime time;
    GameController game(time);
    Heard heard(game);
    game.setTimeControls(control("1+0"));
    game.startPeople();
    QVERIFY(game.enterMove(sq("e2"), sq("e4")));
    QVERIFY(game.enterMove(sq("e7"), sq("e5")));
    time.advanceMs(1001);
    QVERIFY(!game.enterMove(sq("g1"), sq("f3")) || game.record().plyCount() == 2);
    QCOMPARE(game.record().plyCount(), 2);
    QCOMPARE(game.record().result(), GameResult::BlackWins);
    QCOMPARE(heard.lines().last(), QString("Black wins on time."));
    QCOMPARE(game.clock().remainingMs(White), 0);

    // Take-back opens the game again with the clocks as they stood.
    QVERIFY(game.takeBack());
    QVERIFY(!game.record().isFinished());
    QCOMPARE(times(game), QString("1000 1000"));
}

// Time odds: the person's own control against the engine's, swapped with the sides before the
// first move; Stop leaves the clocks standing; Save's tags name each side's control.
void ControllerClockTest::oddsStopAndTags() {
    FakeTime time;
    GameController game(time);
    game.setTimeControls(control("60+1"), control("300"));
    auto* engine = new ScriptedPlayer({"e2e4", "g1f3"});
    engine->held = true;
    game.startGame(engine, new HumanPlayer(Black));
    QCOMPARE(game.clock().control(White), control("60+1"));
    QCOMPARE(game.clock().control(Black), control("300"));
    QCOMPARE(engine->asked.value(0).clock, goClock(60000, 300000, 1000, 0));
    game.setPersonSide(White);
    QCOMPARE(game.clock().control(White), control("300"));
    QCOMPARE(game.clock().control(Black), control("60+1"));
    QTRY_VERIFY(game.acceptsMoves());
    QVERIFY(game.enterMove(sq("e2"), sq("e4")));
    time.advanceMs(3000);
    QCOMPARE(times(game), QString("300000 57000"));
    game.stop();
    QVERIFY(!game.clock().isStarted());
    time.advanceMs(3000);
    QCOMPARE(times(game), QString("300000 57000"));
    QVERIFY(game.enterMove(sq("e7"), sq("e5")));
    QCOMPARE(times(game), QString("300000 57000"));
    const std::vector<PgnTag> tags = game.tags().clockTags;
    QCOMPARE(tags.size(), std::size_t(2));
    QCOMPARE(tags[0].name + ' ' + tags[0].value, std::string("WhiteTimeControl 300"));
    QCOMPARE(tags[1].name + ' ' + tags[1].value, std::string("BlackTimeControl 60+1"));
}

// Between two scripts the one whose flag falls loses, and the seats leave the game to people.
void ControllerClockTest::matchEndsOnTime() {
    FakeTime time;
    GameController game(time);
    Heard heard(game);
    game.setTimeControls(control("10"));
    auto* white = new ScriptedPlayer({"e2e4", "g1f3"});
    auto* black = new ScriptedPlayer({"e7e5"});
    black->held = true;
    game.startGame(white, black);
    QTRY_COMPARE(black->asked.size(), 1);
    time.advanceMs(10000);
    game.checkClock();
    QCOMPARE(game.record().result(), GameResult::WhiteWins);
    QCOMPARE(heard.lines().last(), QString("White wins on time."));
    QVERIFY(game.isHuman(White) && game.isHuman(Black));
    QVERIFY(!game.clock().isStarted());
}

QTEST_GUILESS_MAIN(ControllerClockTest)
#include "tst_controller_clock.moc"

// Between people at 300+0: a move on an earlier position of the game's line starts a variation
// with the clocks as they stood there, running on; one from a position off the game's line
// replays that line, and the clocks stand.
void ControllerClockTest::variationsBetweenPeople() {
    FakeTime time;
    GameController game(time);
    game.setTimeControls(control("300"));
    game.startPeople();
    const qint64 spent[] = {0, 5000, 3000, 2000};
    const char* moves[] = {"e2e4", "e7e5", "g1f3", "b8c6"};
    for (int i = 0; i < 4; ++i) {
        time.advanceMs(spent[i]);
        QVERIFY(game.enterMove(sq(moves[i]), sq(moves[i] + 2)));
    }
    QCOMPARE(times(game), QString("297000 293000"));
    const std::vector<NodeId> line = game.currentLine();

    game.goTo(line[1]);
    QVERIFY(game.enterMove(sq("d2"), sq("d4")));
    QCOMPARE(uciMoves(game), (QStringList{"e2e4", "e7e5", "d2d4"}));
    QCOMPARE(game.tree().node(line[1]).children.size(), std::size_t(2));
    QCOMPARE(times(game), QString("300000 295000"));
    QVERIFY(game.clock().isRunning());

    game.goTo(line[3]);
    QVERIFY(game.enterMove(sq("f1"), sq("b5")));
    QCOMPARE(uciMoves(game), (QStringList{"e2e4", "e7e5", "g1f3", "b8c6", "f1b5"}));
    QVERIFY(!game.clock().isRunning());
    const QString standing = times(game);
    time.advanceMs(10000);
    QCOMPARE(times(game), standing);
}
