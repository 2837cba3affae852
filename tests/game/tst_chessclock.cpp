// The chess clock driven by an injected time: scripted games under each kind of control, the
// increment, sessions, take-back, time odds and the flag, without waiting for real time.

#include "chessclock.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

constexpr qint64 Ms = 1'000'000;

// Time that moves only when the test says so.
class FakeTime : public TimeSource {
public:
    qint64 nowNs() const override { return now; }
    void advanceMs(qint64 ms) { now += ms * Ms; }
    qint64 now = 5'000 * Ms;
};

TimeControl control(const char* text) {
    const std::optional<TimeControl> parsed = TimeControl::parse(QString::fromLatin1(text));
    return parsed.value_or(TimeControl());
}

// "White Black" remaining milliseconds, with the moves to go where a session counts them.
QString standing(const ChessClock& clock) {
    QString text =
        QString::number(clock.remainingMs(White)) + ' ' + QString::number(clock.remainingMs(Black));
    if (clock.movesToGo(White) || clock.movesToGo(Black))
        text += QString(" (%1 %2)").arg(clock.movesToGo(White)).arg(clock.movesToGo(Black));
    return text;
}

} // namespace

class ChessClockTest : public QObject {
    Q_OBJECT

private slots:
    void scriptedGames_data();
    void scriptedGames();
    void runningTimeIsRead();
    void lateTicksCountNothing();
    void stopAndStart();
    void takeBack();
    void timeOdds();
    void goCommands_data();
    void goCommands();
    void flagTimerArmedForTheMoment();
    void moveAfterTimeRanOut();
    void playOnAfterFlag();
    void flagTakenBack();
    void standingOfAStoredGame();
    void realTimeFlag();
};

// Each row plays a game, each half-move taking the given milliseconds, and lists the clocks
// after each half-move.
void ChessClockTest::scriptedGames_data() {
    QTest::addColumn<QString>("white");
    QTest::addColumn<QString>("black");
    QTest::addColumn<bool>("atOnce");
    QTest::addColumn<QList<int>>("spent");
    QTest::addColumn<QStringList>("after");

    QTest::newRow("Fischer, first move untimed")
        << "60+2"
        << "60+2" << false << QList<int>{5000, 3000, 10000, 1000}
        << QStringList{"60000 60000", "60000 59000", "52000 59000", "52000 60000"};
    QTest::newRow("Fischer, clock at once")
        << "60+2"
        << "60+2" << true << QList<int>{5000, 3000, 10000, 1000}
        << QStringList{"57000 60000", "57000 59000", "49000 59000", "49000 60000"};
    QTest::newRow("sudden death") << "60"
                                  << "60" << true << QList<int>{1500, 2500, 0, 59000}
                                  << QStringList{"58500 60000", "58500 57500", "58500 57500",
                                                 "58500 0"};
    // Two moves in a minute, then half a minute for the rest: the second session's time
    // comes with the session's last move.
    QTest::newRow("second session")
        << "2/60:30"
        << "2/60:30" << true << QList<int>{10000, 1000, 10000, 1000, 10000}
        << QStringList{"50000 60000 (1 2)", "50000 59000 (1 1)", "70000 59000 (0 1)", "70000 88000",
                       "60000 88000"};
    QTest::newRow("repeating session")
        << "2/60"
        << "2/60" << true << QList<int>{10000, 0, 10000, 0, 10000}
        << QStringList{"50000 60000 (1 2)", "50000 60000 (1 1)", "100000 60000 (2 1)",
                       "100000 120000 (2 2)", "90000 120000 (1 2)"};
    // Each session's own increment, added before the next session's time.
    QTest::newRow("increment by session")
        << "1/60+5:30+1"
        << "1/60+5:30+1" << true << QList<int>{10000, 0, 10000}
        << QStringList{"85000 60000 (0 1)", "85000 95000", "76000 95000"};
    QTest::newRow("hourglass") << "*60"
                               << "*60" << true << QList<int>{10000, 20000, 5000}
                               << QStringList{"50000 70000", "70000 50000", "65000 55000"};
}

void ChessClockTest::scriptedGames() {
    QFETCH(QString, white);
    QFETCH(QString, black);
    QFETCH(bool, atOnce);
    QFETCH(QList<int>, spent);
    QFETCH(QStringList, after);
    FakeTime time;
    ChessClock clock(time);
    clock.reset(control(qPrintable(white)), control(qPrintable(black)), White,
                atOnce ? ClockStart::AtOnce : ClockStart::AfterFirstMove);
    clock.start();
    QCOMPARE(clock.isRunning(), atOnce);
    QStringList seen;
    for (int ms : spent) {
        time.advanceMs(ms);
        clock.moveMade();
        seen << standing(clock);
    }
    QCOMPARE(seen, after);
    QCOMPARE(clock.plies(), spent.size());
    QCOMPARE(clock.sideToMove(), std::uint32_t(spent.size() % 2));
    QVERIFY(clock.isRunning());
}

// The running side's time is read from the time source whenever it is asked; the other side's
// stands. Thinking time is kept for both.
void ChessClockTest::runningTimeIsRead() {
    FakeTime time;
    ChessClock clock(time);
    clock.reset(control("300+3"), control("300+3"), White, ClockStart::AtOnce);
    QCOMPARE(clock.remainingMs(White), 300'000);
    QVERIFY(!clock.isRunning());
    time.advanceMs(1000); // nothing runs before start()
    clock.start();
    time.advanceMs(1234);
    QCOMPARE(clock.remainingNs(White), 298'766 * Ms);
    QCOMPARE(clock.remainingMs(Black), 300'000);
    QCOMPARE(clock.usedNs(White), 1234 * Ms);
    clock.moveMade();
    time.advanceMs(766);
    QCOMPARE(clock.remainingMs(White), 301'766);
    QCOMPARE(clock.remainingMs(Black), 299'234);
    QCOMPARE(clock.usedNs(White), 1234 * Ms);
    QCOMPARE(clock.usedNs(Black), 766 * Ms);
    // A fraction of a millisecond is not given away to the engine or the PGN.
    time.now += Ms / 2;
    QCOMPARE(clock.remainingMs(Black), 299'233);
}

// A window that was busy or hidden: the timer comes late, or several times, and the time is
// what passed, counted once.
void ChessClockTest::lateTicksCountNothing() {
    FakeTime time;
    ChessClock clock(time);
    QSignalSpy changed(&clock, &ChessClock::changed);
    clock.reset(control("300"), control("300"), White, ClockStart::AtOnce);
    clock.start();
    time.advanceMs(3000);
    for (int i = 0; i < 3; ++i) clock.checkFlag();
    QCOMPARE(clock.remainingMs(White), 297'000);
    time.advanceMs(2000);
    clock.checkFlag();
    clock.moveMade();
    QCOMPARE(clock.remainingMs(White), 295'000);
    QCOMPARE(clock.usedNs(White), 5000 * Ms);
    QCOMPARE(changed.count(), 3); // reset, start, move: the checks change nothing
}

void ChessClockTest::stopAndStart() {
    FakeTime time;
    ChessClock clock(time);
    clock.reset(control("60"), control("60"), White, ClockStart::AtOnce);
    clock.start();
    time.advanceMs(1000);
    clock.stop();
    QVERIFY(!clock.isStarted());
    QCOMPARE(clock.flagTimerMs(), -1);
    time.advanceMs(30'000); // a finished game, a resignation: no one's time goes
    QCOMPARE(clock.remainingMs(White), 59'000);
    clock.start();
    clock.start(); // a second start changes nothing
    time.advanceMs(1000);
    QCOMPARE(clock.remainingMs(White), 58'000);
    // A move made while the clock stands is recorded, and charges nothing.
    clock.stop();
    time.advanceMs(5000);
    clock.moveMade();
    QCOMPARE(clock.remainingMs(White), 58'000);
    QCOMPARE(clock.sideToMove(), Black);
    QVERIFY(!clock.isRunning());
}

// Take-back restores both clocks, the sessions and whose turn it is at the position reached;
// the clock stands until the turn starts again.
void ChessClockTest::takeBack() {
    FakeTime time;
    ChessClock clock(time);
    clock.reset(control("2/60+1:30"), control("2/60+1:30"), White);
    clock.start();
    QStringList seen{standing(clock)};
    for (int ms : {4000, 3000, 2000, 1000, 8000}) {
        time.advanceMs(ms);
        clock.moveMade();
        seen << standing(clock);
    }
    QCOMPARE(seen.last(), "81000 88000");
    QCOMPARE(clock.takeBack(2), 2);
    QCOMPARE(standing(clock), seen[3]);
    QCOMPARE(clock.sideToMove(), Black);
    QVERIFY(!clock.isStarted());
    time.advanceMs(10'000);
    QCOMPARE(standing(clock), seen[3]);
    clock.start();
    time.advanceMs(500);
    clock.moveMade();
    QCOMPARE(standing(clock), "89000 88500");
    QCOMPARE(clock.takeBack(1), 1);
    QCOMPARE(clock.takeBack(0), 0);
    // Back at the start: the first move is untimed again.
    QCOMPARE(clock.takeBack(100), 3);
    QCOMPARE(standing(clock), seen[0]);
    QCOMPARE(clock.sideToMove(), White);
    clock.start();
    QVERIFY(!clock.isRunning());
    QCOMPARE(clock.flagTimerMs(), -1);
    time.advanceMs(7000);
    clock.moveMade();
    QCOMPARE(standing(clock), seen[1]);
}

// Each side under its own control: a clock against a side without one, which counts its
// thinking time only.
void ChessClockTest::timeOdds() {
    FakeTime time;
    ChessClock clock(time);
    clock.reset(control("60+1"), control("-"), White, ClockStart::AtOnce);
    QCOMPARE(clock.control(White).text(), QString("60+1"));
    QCOMPARE(clock.control(Black).text(), QString("-"));
    clock.start();
    time.advanceMs(2000);
    clock.moveMade();
    QCOMPARE(clock.flagTimerMs(), -1); // Black cannot run out
    time.advanceMs(90'000);
    QCOMPARE(clock.usedNs(Black), 90'000 * Ms);
    clock.moveMade();
    QCOMPARE(clock.remainingMs(White), 59'000);
    QCOMPARE(clock.flagTimerMs(), 59'000);
    QCOMPARE(clock.goClock(), (uci::GoClock{59'000, {}, 1000, 0, 0}));

    clock.reset(control("300+5"), control("60"), Black, ClockStart::AtOnce);
    QCOMPARE(standing(clock), "300000 60000");
    QCOMPARE(clock.sideToMove(), Black);
}

// The "go" command for the side to move's search under each control.
void ChessClockTest::goCommands_data() {
    QTest::addColumn<QString>("white");
    QTest::addColumn<QString>("black");
    QTest::addColumn<int>("plies"); // each of 1000 ms
    QTest::addColumn<QByteArray>("command");
    QTest::newRow("start, Fischer")
        << "300+3"
        << "300+3" << 0 << QByteArray("go wtime 300000 btime 300000 winc 3000 binc 3000\n");
    QTest::newRow("after two moves, Fischer")
        << "180+2"
        << "180+2" << 2 << QByteArray("go wtime 181000 btime 181000 winc 2000 binc 2000\n");
    QTest::newRow("sudden death") << "60"
                                  << "60" << 1 << QByteArray("go wtime 59000 btime 60000\n");
    QTest::newRow("moves per session")
        << "40/5400+30:1800+30"
        << "40/5400+30:1800+30" << 3
        << QByteArray("go wtime 5458000 btime 5429000 winc 30000 binc 30000 movestogo 39\n");
    QTest::newRow("second session: no moves to go")
        << "1/60:30"
        << "1/60:30" << 2 << QByteArray("go wtime 89000 btime 89000\n");
    QTest::newRow("odds: Black's sessions, White to move in sudden death")
        << "300"
        << "40/5400" << 2 << QByteArray("go wtime 299000 btime 5399000\n");
    QTest::newRow("odds: White without a clock")
        << "-"
        << "300+3" << 1 << QByteArray("go btime 300000 binc 3000\n");
}

void ChessClockTest::goCommands() {
    QFETCH(QString, white);
    QFETCH(QString, black);
    QFETCH(int, plies);
    FakeTime time;
    ChessClock clock(time);
    clock.reset(control(qPrintable(white)), control(qPrintable(black)), White, ClockStart::AtOnce);
    clock.start();
    for (int i = 0; i < plies; ++i) {
        time.advanceMs(1000);
        clock.moveMade();
    }
    QTEST(uci::clockGoCommand(clock.goClock()), "command");
}

// The flag timer is armed for the moment the time runs out; a tick that comes early looks
// again for the rest; flagFell comes once.
void ChessClockTest::flagTimerArmedForTheMoment() {
    FakeTime time;
    ChessClock clock(time);
    QSignalSpy flags(&clock, &ChessClock::flagFell);
    clock.reset(control("10"), control("10"), White, ClockStart::AtOnce);
    clock.start();
    QCOMPARE(clock.flagTimerMs(), 10'000);
    time.advanceMs(4000);
    time.now += Ms / 3;
    clock.checkFlag();
    QCOMPARE(clock.flagTimerMs(), 6000); // 5999.67 ms, rounded up: never early
    QCOMPARE(flags.count(), 0);
    time.advanceMs(5999);
    clock.checkFlag();
    QCOMPARE(flags.count(), 0);
    QCOMPARE(clock.flagTimerMs(), 1);
    time.advanceMs(1);
    clock.checkFlag();
    QCOMPARE(flags.count(), 1);
    QCOMPARE(flags[0][0].value<std::uint32_t>(), White);
    QVERIFY(clock.hasFlagged(White));
    QCOMPARE(clock.flagTimerMs(), -1);
    clock.checkFlag();
    QCOMPARE(flags.count(), 1);
    // The opponent's clock is armed after a move; the flagged side's is not.
    clock.moveMade();
    QCOMPARE(clock.flagTimerMs(), 10'000);
    QVERIFY(!clock.hasFlagged(Black));
    // A wait longer than a timer holds is cut into pieces.
    clock.reset(control("86400"), control("86400"), White, ClockStart::AtOnce);
    clock.start();
    QCOMPARE(clock.flagTimerMs(), ChessClock::MaxTimerMs);
}

// A move that arrives after the time ran out, before the timer said so, is a flag all the same.
void ChessClockTest::moveAfterTimeRanOut() {
    FakeTime time;
    ChessClock clock(time);
    QSignalSpy flags(&clock, &ChessClock::flagFell);
    clock.reset(control("5+2"), control("5+2"), White, ClockStart::AtOnce);
    clock.start();
    time.advanceMs(5001);
    clock.moveMade();
    QCOMPARE(flags.count(), 1);
    QCOMPARE(flags[0][0].value<std::uint32_t>(), White);
    QVERIFY(clock.hasFlagged(White));
    QCOMPARE(clock.remainingNs(White), 1999 * Ms); // the increment comes after the move
    // With time left, however little, the move is in time.
    time.advanceMs(4999);
    clock.moveMade();
    QCOMPARE(flags.count(), 1);
    QVERIFY(!clock.hasFlagged(Black));
}

// Played on after the flag, the clock runs into negative time; what is told and stored stays 0.
void ChessClockTest::playOnAfterFlag() {
    FakeTime time;
    ChessClock clock(time);
    QSignalSpy flags(&clock, &ChessClock::flagFell);
    clock.reset(control("3"), control("3"), White, ClockStart::AtOnce);
    clock.start();
    time.advanceMs(3000);
    clock.checkFlag();
    QCOMPARE(flags.count(), 1);
    time.advanceMs(2000);
    QCOMPARE(clock.remainingNs(White), -2000 * Ms);
    QCOMPARE(clock.remainingMs(White), 0);
    clock.moveMade();
    QCOMPARE(clock.goClock().whiteMs, std::optional<qint64>(0));
    QCOMPARE(uci::clockGoCommand(clock.goClock()), QByteArray("go wtime 0 btime 3000\n"));
    time.advanceMs(1000);
    clock.moveMade();
    QCOMPARE(clock.flagTimerMs(), -1);
    QCOMPARE(flags.count(), 1);
}

// Taking back the move before the flag gives the time back, and the flag can fall again.
void ChessClockTest::flagTakenBack() {
    FakeTime time;
    ChessClock clock(time);
    QSignalSpy flags(&clock, &ChessClock::flagFell);
    clock.reset(control("3"), control("3"), White, ClockStart::AtOnce);
    clock.start();
    time.advanceMs(1000);
    clock.moveMade();
    time.advanceMs(1000);
    clock.moveMade();
    time.advanceMs(2500);
    clock.checkFlag();
    QCOMPARE(flags.count(), 1);
    clock.stop();
    QCOMPARE(clock.takeBack(2), 2);
    QVERIFY(!clock.hasFlagged(White));
    QCOMPARE(clock.remainingMs(White), 3000);
    clock.start();
    time.advanceMs(3000);
    clock.checkFlag();
    QCOMPARE(flags.count(), 2);
}

// A game played on from a stored one: the times and session reached, the next move timed.
void ChessClockTest::standingOfAStoredGame() {
    FakeTime time;
    ChessClock clock(time);
    clock.reset(control("40/5400+30:1800+30"), control("40/5400+30:1800+30"), White);
    clock.setStanding(White, 39, 120'000);
    clock.setStanding(Black, 39, 65'500);
    QCOMPARE(standing(clock), "120000 65500 (1 1)");
    clock.start();
    QVERIFY(clock.isRunning());
    time.advanceMs(10'000);
    clock.moveMade();
    QCOMPARE(standing(clock), "1940000 65500 (0 1)");
    QCOMPARE(clock.takeBack(5), 1);
    QCOMPARE(standing(clock), "120000 65500 (1 1)");
    // Only before the first move.
    clock.moveMade();
    clock.setStanding(White, 0, 1);
    QCOMPARE(standing(clock), "1920000 65500 (0 1)");
}

// The real monotonic clock and the real timer: a time about to run out is flagged by the
// timer, through the event loop.
void ChessClockTest::realTimeFlag() {
    ChessClock clock;
    QSignalSpy flags(&clock, &ChessClock::flagFell);
    clock.reset(control("60"), control("60"), White);
    clock.setStanding(White, 0, 20);
    clock.start();
    QVERIFY(clock.flagTimerMs() >= 0 && clock.flagTimerMs() <= 20);
    QTRY_COMPARE(flags.count(), 1);
    QCOMPARE(clock.remainingMs(White), 0);
    QVERIFY(clock.remainingNs(White) <= 0);
}

QTEST_GUILESS_MAIN(ChessClockTest)
#include "tst_chessclock.moc"
