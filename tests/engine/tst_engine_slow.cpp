// The engine link's long waits, each run once: an engine that never says "uciok", one that
// never answers "isready" or "go", and a search that never ends.

#include "enginetest.h"

#include <QElapsedTimer>

namespace {

// The debug line expected once when an engine is shut down, whether by a failed launch or by
// deletion.
const QString Closed = QStringLiteral("Close command sent to engine.");

} // namespace

class EngineSlowTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void noUciok();
    void silentAfterIsreadyAndGo();
    void searchThatNeverEnds();
};

// Qt Test runs this after each test, also when a check has returned early. Deleting null does
// nothing, so a test that deletes the engine itself must set the pointer to null as well.
void EngineSlowTest::cleanup() {
    delete engineInstance;
    engineInstance = nullptr;
}

void EngineSlowTest::noUciok() {
    FakeEngine fake(QStringLiteral("on uci\nsay id name Mute\n"));
    DebugCapture capture(DebugCapture::AllMessages);
    engineInstance = new Engine;
    QSignalSpy right(engineInstance, &Engine::updateRightText);

    QElapsedTimer timer;
    timer.start();
    QVERIFY(!engineInstance->launch(FakeEngine::path()));
    // The lower bound shows that launch did not give up early. The upper one allows for the banner
    // wait on top of the reply wait.
    QVERIFY(timer.elapsed() >= Engine::ReplyWaitMs);
    QVERIFY(timer.elapsed() < Engine::BannerWaitMs + Engine::ReplyWaitMs + HangMarginMs);
    QVERIFY(!engineInstance->isOpen());
    QCOMPARE(texts(right),
             QStringList{QStringLiteral("Loading failed!\nEngine did not respond with 'uciok'.\n"
                                        "Check engine path in settings!")});
    // The engine object still exists here, so the close message comes from the failed launch
    // itself and not from the destructor.
    QCOMPARE(capture.take(), QStringList{Closed});
    QCOMPARE(fake.commands(), (QStringList{"uci", "quit"}));
}

void EngineSlowTest::silentAfterIsreadyAndGo() {
    // Both commands get an empty block in the script, so the fake engine reads them and prints
    // nothing.
    FakeEngine fake(QStringLiteral("on isready\non go\n"));
    DebugCapture capture(DebugCapture::AllMessages);
    engineInstance = new Engine;
    QSignalSpy right(engineInstance, &Engine::updateRightText);
    QSignalSpy bottom(engineInstance, &Engine::updateBottomText);

    QElapsedTimer timer;
    timer.start();
    // Launch succeeds although no "readyok" ever comes. The failure shows only in the right-hand
    // text, while the debug output still reports success.
    QVERIFY(engineInstance->launch(FakeEngine::path()));
    QVERIFY(timer.elapsed() >= Engine::ReadyTries * Engine::ReadyWaitMs);
    QVERIFY(timer.elapsed() <
            Engine::BannerWaitMs + Engine::ReadyTries * Engine::ReadyWaitMs + HangMarginMs);
    QCOMPARE(texts(right), (QStringList{"FakeEngine", "No response to command.",
                                        "Initialisation failure! Engine probably does not support "
                                        "'ucinewgame' command."}));
    QCOMPARE(capture.take(),
             (QStringList{"Initialization successful!", "Newgame successful!", "y"}));

    // The leading blank matters: the command list below expects "position startpos moves e2e4".
    engineInstance->moves = " e2e4";
    timer.restart();
    // A lone 64 is the result when no move was read. The wait is bounded by ReplyWaitMs, not by
    // the 5000 ms move time, because the engine prints nothing at all.
    QCOMPARE(engineInstance->search(10, 5000), QList<int>{64});
    QVERIFY(timer.elapsed() >= Engine::ReplyWaitMs);
    QVERIFY(timer.elapsed() < Engine::ReplyWaitMs + HangMarginMs);
    QVERIFY(bottom.isEmpty());
    QCOMPARE(capture.take(), QStringList{});

    // Deleted here rather than in cleanup(), so that the close message and the final "quit" can be
    // checked.
    delete engineInstance;
    engineInstance = nullptr;
    QCOMPARE(capture.take(), QStringList{Closed});
    QCOMPARE(fake.commands(), QStringList({"uci", "setoption name Hash value 32", "ucinewgame"}) +
                                  repeated(QStringLiteral("isready"), Engine::ReadyTries) +
                                  QStringList({"position startpos", "position startpos moves e2e4",
                                               "go depth 10 movetime 5000", "quit"}));
}

// An engine that ignores its limits and reports forever: the search stops reading after its
// move time and a grace period, and deleting the busy engine kills it.
void EngineSlowTest::searchThatNeverEnds() {
    // 600 reports at 100 ms each last about a minute, which must be longer than the move time plus
    // SearchOverrunMs. No "bestmove" is ever printed.
    QString script = QStringLiteral("on go\n");
    for (int depth = 1; depth <= 600; ++depth)
        script += QStringLiteral("say info depth %1 score cp 0\nsleep 100\n").arg(depth);
    FakeEngine fake(script);
    DebugCapture capture(DebugCapture::AllMessages);
    engineInstance = new Engine;
    QSignalSpy bottom(engineInstance, &Engine::updateBottomText);
    qint64 pid = 0;
    // The process id is noted while the engine runs, because it is needed after the object has
    // been deleted.
    connect(engineInstance, &QProcess::started, this,
            [&pid] { pid = engineInstance->processId(); });
    QVERIFY(engineInstance->launch(FakeEngine::path()));
    capture.take();

    QElapsedTimer timer;
    timer.start();
    QCOMPARE(engineInstance->search(1, 100), QList<int>{64});
    QVERIFY(timer.elapsed() >= 100 + Engine::SearchOverrunMs);
    QVERIFY(timer.elapsed() < 100 + Engine::SearchOverrunMs + HangMarginMs);
    // More than 100 reports, 100 ms apart, take at least 10 s, so the search kept reading well
    // past its 100 ms.
    QVERIFY(bottom.size() > 100);
    const QStringList debug = capture.take();
    const QString last = bottom.last().at(0).toString();
    // The last line read is treated as the answer. In "info depth 105 score cp 0" word 2 is the
    // depth, 105, and word 1, "depth", stands where a "bestmove" line has its move, so the error
    // names it.
    QCOMPARE(
        debug.mid(debug.size() - 3),
        (QStringList{"Engine did not end its search in time.",
                     QStringLiteral("Move string: QList(\"info\", \"depth\", \"%1\", \"score\", "
                                    "\"cp\", \"0\")")
                         .arg(Engine::splitWords(last).at(2)),
                     "Error! Move string not recognised!:\n depth"}));

    timer.restart();
    delete engineInstance;
    engineInstance = nullptr;
    QVERIFY(timer.elapsed() < Engine::ExitWaitMs + Engine::KillWaitMs + HangMarginMs);
    QVERIFY(processGone(pid));
    // The log ends with "go": the busy engine never got as far as reading "quit".
    QCOMPARE(fake.commands().last(), QStringLiteral("go depth 1 movetime 100"));
}

QTEST_GUILESS_MAIN(EngineSlowTest)
#include "tst_engine_slow.moc"
