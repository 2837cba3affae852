// The engine link's probe mode (EngineProbe): an engine started only to read its name and
// options, against our scripted fake engine and Stockfish. Every bound a row waits out is a
// short injected one.

#include "engineprobe.h"
#include "enginerun.h"
#include "fakeengine.h"
#include "process.h"
#include "strength.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

QString lines(const QString& line, int count) {
    QString text;
    for (int i = 0; i < count; ++i) text += line + "\\n";
    return text;
}

// Test bounds with the changes of one row.
struct Tweak {
    int startReplyMs = -1;
    int maxLineBytes = -1;
    int maxStartUpBytes = -1;
    int floodLines = -1;
    int exitWaitMs = -1;
    EngineBounds apply() const {
        EngineBounds bounds = testBounds();
        const auto set = [](int& field, int value) {
            if (value >= 0) field = value;
        };
        set(bounds.startReplyMs, startReplyMs);
        set(bounds.maxLineBytes, maxLineBytes);
        set(bounds.maxStartUpBytes, maxStartUpBytes);
        set(bounds.floodLines, floodLines);
        set(bounds.exitWaitMs, exitWaitMs);
        return bounds;
    }
};

// The wait for "uciok" where a row's engine never finishes its answer, and for the exit where
// it never reads "quit".
constexpr int ShortReplyMs = 100;
constexpr int ShortExitMs = 100;

} // namespace

Q_DECLARE_METATYPE(Tweak)
Q_DECLARE_METATYPE(UciFault)

class EngineProbeTest : public QObject {
    Q_OBJECT

private slots:
    void outcomes_data();
    void outcomes();
    void faultsAsWorded_data();
    void faultsAsWorded();
    void restartEndsTheFirstEngine();
    void whatTheEngineStartedEnds_data();
    void whatTheEngineStartedEnds();
    void stockfish();
};

// Each engine's behaviour after "uci", what the probe makes of it, and that no process is left.
void EngineProbeTest::outcomes_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("path"); // empty: the fake engine
    QTest::addColumn<Tweak>("tweak");
    QTest::addColumn<bool>("done");
    QTest::addColumn<QString>("detail"); // the name read, or the reason of the failure

    QTest::newRow("options in two bursts")
        << "on uci\nsay id name Fake Elo 1.0\\noption name UCI_LimitStrength type check default "
           "false\nsleep 20\nsay option name UCI_Elo type spin default 1500 min 1000 max "
           "2000\\nuciok"
        << "" << Tweak{} << true << "Fake Elo 1.0";
    QTest::newRow("banner first, nothing but uciok") << "start\nsay Fake banner\non uci\nsay uciok"
                                                     << "" << Tweak{} << true << "";
    QTest::newRow("a name in UTF-8") << "on uci\nsay id name Schachmäuschen 2\\nuciok"
                                     << "" << Tweak{} << true << "Schachmäuschen 2";
    QTest::newRow("silent") << "on uci"
                            << "" << Tweak{.startReplyMs = ShortReplyMs} << false
                            << "it did not finish its answer within 1 s";
    QTest::newRow("never reads, never quits")
        << "start\ndeaf"
        << "" << Tweak{.startReplyMs = ShortReplyMs, .exitWaitMs = ShortExitMs} << false
        << "it did not finish its answer within 1 s";
    QTest::newRow("floods with lines")
        << "on uci\nsay " + lines("info string chatter", 600) << "" << Tweak{.floodLines = 500}
        << false << "it printed more than 500 lines";
    QTest::newRow("one endless line")
        << "on uci\nput " + QString(3000, 'x') << "" << Tweak{.maxLineBytes = 2048} << false
        << "it printed a line longer than 2 KiB";
    QTest::newRow("a reply over the start-up's bytes")
        << "on uci\nsay id name Big\nflood option name " + QString(400, 'x') + " type button\\n"
        << "" << Tweak{.maxStartUpBytes = 64 * 1024, .exitWaitMs = ShortExitMs} << false
        << "it printed more than 64 KiB";
    QTest::newRow("dies before uciok")
        << "on uci\nsay id name Quitter\nexit 1"
        << "" << Tweak{} << false << "it ended before it had answered";
    QTest::newRow("no such program")
        << ""
        << "/nonexistent/engine" << Tweak{} << false << "it could not be started";
}

void EngineProbeTest::outcomes() {
    QFETCH(QString, script);
    QFETCH(QString, path);
    QFETCH(Tweak, tweak);
    FakeEngine fake(script);
    EngineProbe probe(tweak.apply());
    QSignalSpy finished(&probe, &EngineProbe::finished);
    probe.start(path.isEmpty() ? FakeEngine::path() : path);
    const qint64 pid = probe.processId();
    QCOMPARE(probe.state(), EngineProbe::State::Running);

    QVERIFY(finished.wait(HangMarginMs));
    QFETCH(bool, done);
    QFETCH(QString, detail);
    QCOMPARE(probe.state(), done ? EngineProbe::State::Done : EngineProbe::State::Failed);
    QCOMPARE(done ? probe.reply().name : probe.failure(), detail);
    if (pid > 0) QTRY_VERIFY_WITH_TIMEOUT(processGone(pid), HangMarginMs);
    QCOMPARE(finished.size(), 1);
    if (!path.isEmpty()) return;
    // Whatever happened, the engine was asked for its options and, if it still listened, told
    // to quit; nothing else.
    const QStringList commands = fake.commands();
    if (!script.contains("deaf")) QCOMPARE(commands.value(0), QString("uci"));
    if (done) QCOMPARE(commands, QStringList({"uci", "quit"}));
    if (QByteArray(QTest::currentDataTag()) == "options in two bursts") {
        // The options of both bursts, read as the game's start-up reads them.
        const StrengthOffer offer = strengthOffer(probe.reply().options);
        QCOMPARE(offer.kind, StrengthOffer::Elo);
        QCOMPARE(offer.min, qint64(1000));
        QCOMPARE(offer.max, qint64(2000));
    }
}

void EngineProbeTest::faultsAsWorded_data() {
    QTest::addColumn<UciFault>("fault");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QString>("text");
    QTest::newRow("not started") << UciFault::NotStarted << qint64(0) << "it could not be started";
    QTest::newRow("ended") << UciFault::Ended << qint64(0) << "it ended before it had answered";
    // Rounded up: an engine given 1.2 s was not given 1 s.
    QTest::newRow("no answer") << UciFault::NoAnswer << qint64(30001)
                               << "it did not finish its answer within 31 s";
    QTest::newRow("line") << UciFault::LineTooLong << qint64(65536)
                          << "it printed a line longer than 64 KiB";
    QTest::newRow("lines") << UciFault::TooManyLines << qint64(20000)
                           << "it printed more than 20000 lines";
    QTest::newRow("bytes") << UciFault::TooManyBytes << qint64(4 << 20)
                           << "it printed more than 4096 KiB";
}

// The link's faults in the words the settings window puts after "could not be read: ".
void EngineProbeTest::faultsAsWorded() {
    QFETCH(UciFault, fault);
    QFETCH(qint64, limit);
    QFETCH(QString, text);
    QCOMPARE(EngineProbe::describeFault(fault, limit), text);
}

void EngineProbeTest::restartEndsTheFirstEngine() {
    FakeEngine fake("on uci");
    EngineProbe probe(testBounds());
    probe.start(FakeEngine::path());
    const qint64 first = probe.processId();
    QVERIFY(first > 0);
    QSignalSpy finished(&probe, &EngineProbe::finished);
    probe.start(FakeEngine::path());
    QVERIFY(probe.processId() != first);
    QTRY_VERIFY_WITH_TIMEOUT(processGone(first), HangMarginMs);
    QCOMPARE(finished.size(), 0); // a cancelled probe reports nothing
    const qint64 second = probe.processId();
    probe.cancel();
    QCOMPARE(probe.state(), EngineProbe::State::Idle);
    QTRY_VERIFY_WITH_TIMEOUT(processGone(second), HangMarginMs);
    QCOMPARE(finished.size(), 0);
}

void EngineProbeTest::whatTheEngineStartedEnds_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("deleted"); // the probe deleted while the engine still runs
    QTest::newRow("answered and quit") << "on uci\nsay uciok" << false;
    QTest::newRow("never reads") << "start\ndeaf" << false;
    QTest::newRow("probe deleted") << "start\ndeaf" << true;
}

// An engine behind a wrapper that does not exec it, with a background child and a grandchild:
// all of them end with the probe's engine. The wrapper runs the engine only once all four have
// noted their pids, so that none is still to come when the engine ends.
void EngineProbeTest::whatTheEngineStartedEnds() {
    QFETCH(QString, script);
    QFETCH(bool, deleted);
    FakeEngine fake(script);
    const QString marker = fake.dir.filePath("pids");
    const QString wrapper = fake.wrapper(
        "engine",
        "sleep 1000 & echo $! >> \"$MARKER\"\n"
        "sh -c 'sleep 1000 & echo $! >> \"$0\"; wait' \"$MARKER\" & echo $! >> \"$MARKER\"\n"
        "echo $$ >> \"$MARKER\"\n"
        "until [ \"$(wc -l < \"$MARKER\")\" -ge 4 ]; do sleep 0.01; done\n\"$FAKE\"",
        marker);
    auto probe = std::make_unique<EngineProbe>(
        Tweak{.startReplyMs = ShortReplyMs, .exitWaitMs = ShortExitMs}.apply());
    QSignalSpy finished(probe.get(), &EngineProbe::finished);
    probe->start(wrapper);
    const auto noted = [&] {
        QFile file(marker);
        return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
    };
    QTRY_COMPARE_WITH_TIMEOUT(noted(), 4, HangMarginMs);
    if (deleted)
        probe.reset();
    else
        QVERIFY(!finished.isEmpty() || finished.wait(HangMarginMs));
    QTRY_VERIFY_WITH_TIMEOUT(runningFrom(marker).isEmpty(), 2 * HangMarginMs);
}

void EngineProbeTest::stockfish() {
    if (!QFileInfo(QStringLiteral("/usr/games/stockfish")).isExecutable())
        QSKIP("Stockfish is not installed at /usr/games/stockfish");
    EngineProbe probe;
    QSignalSpy finished(&probe, &EngineProbe::finished);
    probe.start("/usr/games/stockfish");
    const qint64 pid = probe.processId();
    QVERIFY(finished.wait(HangMarginMs));
    QCOMPARE(probe.state(), EngineProbe::State::Done);
    QVERIFY(probe.reply().name.startsWith("Stockfish "));
    const StrengthOffer offer = strengthOffer(probe.reply().options);
    QCOMPARE(offer.kind, StrengthOffer::Elo);
    QVERIFY(offer.min > 0 && offer.min < offer.max);
    QTRY_VERIFY_WITH_TIMEOUT(processGone(pid), HangMarginMs);
}

QTEST_GUILESS_MAIN(EngineProbeTest)
#include "tst_engineprobe.moc"
