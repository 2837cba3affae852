#include "engineprobe.h"
#include "fakeengine.h"
#include "process.h"
#include "strength.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Bounds short enough that a stalled engine costs the test a moment, not the real 10 s.
constexpr int ShortReplyMs = 400;
constexpr int ShortExitMs = 300;
// Generous margin for "did not hang" checks on a busy machine; never a timing assert.
constexpr int HangMarginMs = 10000;

// The rows whose engine never finishes its answer.
bool detailWaits(const char* tag) {
    return QByteArray(tag) == "silent" || QByteArray(tag) == "never reads, never quits";
}

QString lines(const QString& line, int count) {
    QString text;
    for (int i = 0; i < count; ++i) text += line + "\\n";
    return text;
}

} // namespace

class EngineProbeTest : public QObject {
    Q_OBJECT

private slots:
    void outcomes_data();
    void outcomes();
    void restartEndsTheFirstEngine();
    void whatTheEngineStartedEnds_data();
    void whatTheEngineStartedEnds();
    void stockfish();
};

// Each engine's behaviour after "uci", what the probe makes of it, and that no process is left.
void EngineProbeTest::outcomes_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("path"); // empty: the fake engine
    QTest::addColumn<bool>("done");
    QTest::addColumn<QString>("detail"); // the name read, or the reason of the failure

    QTest::newRow("options in two bursts")
        << "on uci\nsay id name Fake Elo 1.0\\noption name UCI_LimitStrength type check default "
           "false\nsleep 50\nsay option name UCI_Elo type spin default 1500 min 1000 max "
           "2000\\nuciok"
        << "" << true << "Fake Elo 1.0";
    QTest::newRow("banner first, nothing but uciok") << "start\nsay Fake banner\non uci\nsay uciok"
                                                     << "" << true << "";
    QTest::newRow("silent") << "on uci"
                            << "" << false << "it did not finish its answer within 1 s";
    QTest::newRow("never reads, never quits")
        << "start\ndeaf"
        << "" << false << "it did not finish its answer within 1 s";
    QTest::newRow("floods with lines") << "on uci\nsay " + lines("info string chatter", 2100) << ""
                                       << false << "it printed more than 2000 lines";
    QTest::newRow("one endless line")
        << "on uci\nput " + QString(UciOption::MaxLineLength + 10, 'x') << "" << false
        << QString("it printed a line longer than %1 characters").arg(UciOption::MaxLineLength);
    QTest::newRow("dies before uciok") << "on uci\nsay id name Quitter\nexit 1"
                                       << "" << false << "it ended before it had answered";
    QTest::newRow("no such program") << ""
                                     << "/nonexistent/engine" << false << "it could not be started";
}

void EngineProbeTest::outcomes() {
    QFETCH(QString, script);
    QFETCH(QString, path);
    FakeEngine fake(script);
    EngineProbe probe;
    // Only an engine that never answers waits out the reply bound; the others end on their own,
    // and a loaded machine may take longer than the short bound to start them.
    probe.replyWaitMs = detailWaits(QTest::currentDataTag())
                            ? ShortReplyMs
                            : HangMarginMs;
    probe.exitWaitMs = ShortExitMs;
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
    // to quit.
    const QStringList commands = fake.commands();
    if (!script.contains("deaf")) QCOMPARE(commands.value(0), QString("uci"));
    if (done) QCOMPARE(commands, QStringList({"uci", "quit"}));
}

void EngineProbeTest::restartEndsTheFirstEngine() {
    FakeEngine fake("on uci");
    EngineProbe probe;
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
}

void EngineProbeTest::whatTheEngineStartedEnds_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("deleted"); // the probe deleted while the engine still runs
    // It answers once the wrapper's processes have had time to note themselves.
    QTest::newRow("answered and quit") << "on uci\nsleep 500\nsay uciok" << false;
    QTest::newRow("never reads") << "start\ndeaf" << false;
    QTest::newRow("probe deleted") << "start\ndeaf" << true;
}

// An engine behind a wrapper that does not exec it, with a background child and a grandchild:
// all of them end with the probe's engine.
void EngineProbeTest::whatTheEngineStartedEnds() {
    QFETCH(QString, script);
    QFETCH(bool, deleted);
    FakeEngine fake(script);
    const QString marker = fake.dir.filePath("pids");
    const QString wrapper = fake.wrapper(
        "engine",
        "sleep 1000 & echo $! >> \"$MARKER\"\n"
        "sh -c 'sleep 1000 & echo $! >> \"$0\"; wait' \"$MARKER\" & echo $! >> \"$MARKER\"\n"
        "echo $$ >> \"$MARKER\"\n\"$FAKE\"",
        marker);
    auto probe = std::make_unique<EngineProbe>();
    probe->replyWaitMs = ShortReplyMs;
    probe->exitWaitMs = ShortExitMs;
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
        QVERIFY(finished.wait(HangMarginMs));
    QTRY_VERIFY_WITH_TIMEOUT(runningFrom(marker).isEmpty(), 2 * HangMarginMs);
}

void EngineProbeTest::stockfish() {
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

QTEST_MAIN(EngineProbeTest)
#include "tst_engineprobe.moc"
