// The engine link against our scripted fake engine, driven through the event loop: start-up,
// search, shut-down and the engine's faults, as seen in the commands the engine read, the
// signals and the debug output. Every bound that runs out is a short injected one.

#include "enginetest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <csignal>

namespace {

const QString LoadingFailed = QStringLiteral(
    "Loading failed!\nEngine did not respond with 'uciok'.\nCheck engine path in settings!");
const QString NoResponse = QStringLiteral("No response to command.");
const QString InitFailure = QStringLiteral(
    "Initialisation failure! Engine probably does not support 'ucinewgame' command.");
const QString Closed = QStringLiteral("Close command sent to engine.");
const QString StoppedResponding = QStringLiteral("The engine stopped responding.");
const QString QuitUnexpectedly = QStringLiteral("The engine quit unexpectedly.");

const QStringList StartCommands = {"uci", "setoption name Hash value 32", "ucinewgame", "isready",
                                   "position startpos"};
const QStringList QuietStart = {"Initialization successful!", "Newgame successful!", "y"};

// Changes to the test bounds, by name, for one table row.
struct Tweak {
    int bannerWaitMs = -1;
    int startReplyMs = -1;
    int complaintWaitMs = -1;
    int readyTries = -1;
    int readyWaitMs = -1;
    int syncWaitMs = -1;
    int searchGraceMs = -1;
    int stopWaitMs = -1;
    int exitWaitMs = -1;
    int maxLineBytes = -1;
    int floodLines = -1;
    int maxStartUpBytes = -1;
    EngineBounds apply() const {
        EngineBounds bounds = testBounds();
        const auto set = [](int& field, int value) {
            if (value >= 0) field = value;
        };
        set(bounds.bannerWaitMs, bannerWaitMs);
        set(bounds.startReplyMs, startReplyMs);
        set(bounds.complaintWaitMs, complaintWaitMs);
        set(bounds.readyTries, readyTries);
        set(bounds.readyWaitMs, readyWaitMs);
        set(bounds.syncWaitMs, syncWaitMs);
        set(bounds.searchGraceMs, searchGraceMs);
        set(bounds.stopWaitMs, stopWaitMs);
        set(bounds.exitWaitMs, exitWaitMs);
        set(bounds.maxLineBytes, maxLineBytes);
        set(bounds.floodLines, floodLines);
        set(bounds.maxStartUpBytes, maxStartUpBytes);
        return bounds;
    }
};

// A complaint ends its wait as soon as it arrives: a long wait only costs time when there is none.
constexpr int LongWait = HangMarginMs;
// Waited out in full where a step without a complaint comes before one with a complaint: long
// enough for any engine's complaint, five times the program's own wait.
constexpr int QuietStepWait = 500;
// The exit wait of an engine that never reads "quit", and a wait that a row runs out on purpose.
constexpr int ShortWait = 100;

} // namespace

Q_DECLARE_METATYPE(Tweak)
Q_DECLARE_METATYPE(EngineStrength)

class EngineTest : public QObject {
    Q_OBJECT

private slots:
    void launch_data();
    void launch();
    void launchPathThatDoesNotStart_data();
    void launchPathThatDoesNotStart();
    void launchPathWithBlanks();
    void bannerWaitOverBeforeTheProcessRuns();
    void strengthAtStartUp_data();
    void strengthAtStartUp();

    void searchCommands();
    void search_data();
    void search();
    void staleAnswerIsDiscarded();
    void moveNow();
    void cancelSearch();
    void faults_data();
    void faults();
    void killedMidSearch();

    void neverLaunched();
    void shutDown_data();
    void shutDown();
    void deletingKillsAtOnce();
    void wholeProcessGroupEnds_data();
    void wholeProcessGroupEnds();
};

void EngineTest::launch_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<Tweak>("tweak");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("rightTexts");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("debug");
    QTest::addColumn<int>("atLeastMs");

    const QStringList complaintStart = {"uci",        "setoption name Hash value 32",
                                        "ucinewgame", "isready",
                                        "isready",    "position startpos",
                                        "quit"};
    const QStringList complaintDebug = {"Hash value can not be set.", "Newgame failed!", "n",
                                        Closed};
    const QStringList started = {"FakeEngine 1.0", "Engine started"};
    const QStringList allCommands = StartCommands + QStringList{"quit"};
    const QStringList quietDebug = QuietStart + QStringList{Closed};

    QTest::newRow("well-behaved") << QString() << Tweak{} << true << started << allCommands
                                  << quietDebug << 0;
    QTest::newRow("early banner dropped")
        << "start\nsay Early Banner Words\non uci\nsay id author Some Body\\nuciok\n"
        << Tweak{.bannerWaitMs = LongWait} << true << QStringList{"Some", "Engine started"}
        << allCommands << quietDebug << 0;
    // A banner that comes only once "uci" is sent (here the engine prints it when it reads "uci")
    // is the first line of the reply.
    QTest::newRow("late banner is the first reply")
        << "on uci\nsay Late Banner Words\nsay id author Some Body\\nuciok\n"
        << Tweak{} << true << QStringList{"Words", "Engine started"} << allCommands << quietDebug
        << 0;
    QTest::newRow("late banner, name from id name")
        << "on uci\nsay Late Banner Words\nsay id name FakeEngine 1.0\\nuciok\n"
        << Tweak{} << true << started << allCommands << quietDebug << 0;
    QTest::newRow("uci reply in one burst")
        << "on uci\nsay id name Burst Engine\\nid author A\\noption name Hash type spin default "
           "16 min 1 max 64\\nuciok\n"
        << Tweak{} << true << QStringList{"Burst Engine", "Engine started"} << allCommands
        << quietDebug << 0;
    QTest::newRow("uci reply in several bursts")
        << "on uci\nsay id name Slow Engine\nsleep 20\nsay id author A\nsleep 20\nsay uciok\n"
        << Tweak{} << true << QStringList{"Slow Engine", "Engine started"} << allCommands
        << quietDebug << 0;
    QTest::newRow("uci reply lines in pieces")
        << "on uci\nput id na\nsleep 20\nput me Pieces Eng\nsleep 20\nsay ine\\nuciok\n"
        << Tweak{} << true << QStringList{"Pieces Engine", "Engine started"} << allCommands
        << quietDebug << 0;
    // The line after "uciok" is still unread: both commands look answered, it costs one isready
    // try, and the second readyok makes "position startpos" look answered too.
    QTest::newRow("line after uciok")
        << "on uci\nsay id name Chatty\\nuciok\\ninfo string ready\n"
        << Tweak{.complaintWaitMs = LongWait} << true << QStringList{"Chatty", "Engine started"}
        << complaintStart << complaintDebug << 0;
    QTest::newRow("complaint after setoption") << "on setoption\nsay No such option: Hash\n"
                                               << Tweak{.complaintWaitMs = LongWait} << true
                                               << started << complaintStart << complaintDebug << 0;
    // The quiet setoption waits out the complaint wait, so it is kept shorter here.
    QTest::newRow("complaint after ucinewgame")
        << "on ucinewgame\nsay Unknown command: ucinewgame\n"
        << Tweak{.complaintWaitMs = QuietStepWait} << true << started << complaintStart
        << QStringList{"Initialization successful!", "Newgame failed!", "n", Closed}
        << QuietStepWait;
    QTest::newRow("first reply too short for a name")
        << "on uci\nsay hello\\nuciok\n"
        << Tweak{} << true << QStringList{"quorvel_fake_engine", "Engine started"} << allCommands
        << quietDebug << 0;
    QTest::newRow("no uciok within the start-up bound")
        << "on uci\nsay id name Mute\n"
        << Tweak{.startReplyMs = ShortWait} << false << QStringList{LoadingFailed}
        << QStringList{"uci", "quit"} << QStringList{Closed} << ShortWait;
    QTest::newRow("never answers isready")
        << "on isready\n"
        << Tweak{.readyTries = 5, .readyWaitMs = 20} << true
        << QStringList{"FakeEngine 1.0", NoResponse, InitFailure}
        << QStringList{"uci", "setoption name Hash value 32", "ucinewgame"} +
               repeated("isready", 5) + QStringList{"position startpos", "quit"}
        << quietDebug << 5 * 20;
    QTest::newRow("engine exits before uciok") << "on uci\nsay id name Quitter\nexit 0\n"
                                               << Tweak{} << false << QStringList{LoadingFailed}
                                               << QStringList{"uci"} << QStringList{Closed} << 0;
    QTest::newRow("engine exits at start") << "start\nexit 1\n"
                                           << Tweak{} << false << QStringList{LoadingFailed}
                                           << QStringList{} << QStringList{Closed} << 0;
    // An engine that spoke UCI and went is told as gone, not as one that refused a command.
    QTest::newRow("engine exits after uciok")
        << "on uci\nsay id name Brief\\nuciok\nexit 0\n"
        << Tweak{.complaintWaitMs = LongWait} << false
        << QStringList{"Brief", QuitUnexpectedly} << QStringList{"uci"} << QStringList{Closed}
        << 0;
    QTest::newRow("start-up reply over its byte bound")
        << "on uci\nsay id name Big\nflood option name " + QString(400, 'x') +
               " type button\\n\n"
        << Tweak{.exitWaitMs = ShortWait, .maxStartUpBytes = 64 * 1024} << false
        << QStringList{"The engine printed more than 64 KiB while starting."}
        << QStringList{"uci"} << QStringList{Closed} << 0;
}

// Each row runs one engine from its start to its end: the log then holds every command it read.
void EngineTest::launch() {
    QFETCH(QString, script);
    QFETCH(Tweak, tweak);
    QFETCH(bool, result);
    QFETCH(QStringList, rightTexts);
    QFETCH(QStringList, commands);
    QFETCH(QStringList, debug);
    QFETCH(int, atLeastMs);

    FakeEngine fake(script);
    DebugCapture capture(DebugCapture::AllMessages);
    Engine engine(tweak.apply());
    QSignalSpy right(&engine, &Engine::updateRightText);
    QSignalSpy bottom(&engine, &Engine::searchInfo);

    QElapsedTimer timer;
    timer.start();
    QCOMPARE(launchAndWait(engine, FakeEngine::path()), result);
    QVERIFY2(timer.elapsed() >= atLeastMs, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(texts(right), rightTexts);
    QVERIFY(bottom.isEmpty());
    const qint64 pid = engine.isRunning() ? engine.processId() : 0;

    QVERIFY(quitAndWait(engine));
    if (pid) QTRY_VERIFY(processGone(pid));
    QVERIFY(!engine.isRunning());
    QCOMPARE(fake.commands(), commands);
    QCOMPARE(capture.take(), debug);
}

// On a loaded machine the banner wait can end while the program is still being started: "uci"
// is written then and reaches it once it runs. Without a banner wait that is what usually
// happens, so a few starts in a row find a "uci" that is lost.
void EngineTest::bannerWaitOverBeforeTheProcessRuns() {
    for (int i = 0; i < 10; ++i) {
        FakeEngine fake;
        Engine engine(Tweak{.bannerWaitMs = 0}.apply());
        QVERIFY2(launchAndWait(engine, FakeEngine::path()), qPrintable(QString::number(i)));
        QVERIFY(quitAndWait(engine));
        QCOMPARE(fake.commands(), StartCommands + QStringList{"quit"});
    }
}

void EngineTest::strengthAtStartUp_data() {
    QTest::addColumn<QString>("options");
    QTest::addColumn<EngineStrength>("strength");
    QTest::addColumn<QString>("setOptions"); // "on setoption" sections: Hash first, then ours
    QTest::addColumn<int>("complaintWaitMs");
    QTest::addColumn<QStringList>("strengthCommands");
    QTest::addColumn<int>("readyTries");
    QTest::addColumn<QStringList>("rightTexts");
    QTest::addColumn<QStringList>("debug");

    const QString eloOptions = "option name UCI_LimitStrength type check default false\\n"
                               "option name UCI_Elo type spin default 1350 min 1350 max 2850\\n"
                               "option name Skill Level type spin default 20 min 0 max 20\\n";
    const QString skillOptions = "option name Skill Level type spin default 20 min 0 max 20\\n";
    const QString otherOptions = "option name Hash type spin default 16 min 1 max 1024\\n";
    const EngineStrength elo1500{.limited = true, .elo = 1500, .skillLevel = 10};
    const EngineStrength skill5{.limited = true, .elo = 1500, .skillLevel = 5};
    const EngineStrength full{.limited = false, .elo = 1500, .skillLevel = 5};
    const QStringList eloCommands = {"setoption name UCI_LimitStrength value true",
                                     "setoption name UCI_Elo value 1500"};
    const QStringList set = {"Initialization successful!", "Strength set.", "Newgame successful!",
                             "y"};
    const int shortWait = testBounds().complaintWaitMs;

    QTest::newRow("limited to an Elo")
        << eloOptions << elo1500 << QString() << shortWait << eloCommands << 1
        << QStringList{"Strength: Elo 1500"} << set;
    // Clamped to the engine's own range, and the pane shows what was sent.
    QTest::newRow("Elo below the engine's range")
        << eloOptions << EngineStrength{.limited = true, .elo = 800, .skillLevel = 10} << QString()
        << shortWait
        << QStringList{"setoption name UCI_LimitStrength value true",
                       "setoption name UCI_Elo value 1350"}
        << 1 << QStringList{"Strength: Elo 1350"} << set;
    QTest::newRow("skill level") << skillOptions << skill5 << QString() << shortWait
                                 << QStringList{"setoption name Skill Level value 5"} << 1
                                 << QStringList{"Strength: skill level 5"} << set;
    QTest::newRow("full strength") << eloOptions << full << QString() << shortWait << QStringList{}
                                   << 1 << QStringList{} << QuietStart;
    QTest::newRow("no strength options")
        << otherOptions << elo1500 << QString() << shortWait << QStringList{} << 1
        << QStringList{"Strength: full (the engine offers no strength setting)"} << QuietStart;
    // A complaint counts for the step in whose wait it arrives. Left unread, it then makes
    // "ucinewgame" look answered and costs one readiness try. The quiet step waits out
    // QuietStepWait, long enough for a complaint on any machine.
    QTest::newRow("complaint about the Hash option only")
        << eloOptions << elo1500 << "on setoption\nsay No such option: Hash\non setoption\n"
        << QuietStepWait << eloCommands << 2 << QStringList{"Strength: Elo 1500"}
        << QStringList{"Hash value can not be set.", "Strength set.", "Newgame failed!", "n"};
    QTest::newRow("complaint about the Elo")
        << eloOptions << elo1500 << "on setoption\non setoption\non setoption\nsay Bad Elo\n"
        << QuietStepWait << eloCommands << 2 << QStringList{"Strength: Elo 1500"}
        << QStringList{"Initialization successful!", "Strength can not be set.", "Newgame failed!",
                       "n"};
}

// The strength commands come right after the Hash option and before "ucinewgame", in the
// engine's own spelling of its options; the pane tells the strength after the start.
void EngineTest::strengthAtStartUp() {
    QFETCH(QString, options);
    QFETCH(EngineStrength, strength);
    QFETCH(QString, setOptions);
    QFETCH(int, complaintWaitMs);
    QFETCH(QStringList, strengthCommands);
    QFETCH(int, readyTries);
    QFETCH(QStringList, rightTexts);
    QFETCH(QStringList, debug);

    FakeEngine fake("on uci\nsay id name Strong Engine 2.1\\n" + options + "uciok\n" + setOptions);
    DebugCapture capture;
    Engine engine(Tweak{.complaintWaitMs = complaintWaitMs}.apply());
    QSignalSpy right(&engine, &Engine::updateRightText);
    QSignalSpy sent(&engine, &Engine::commandSent);
    QSignalSpy launched(&engine, &Engine::launched);
    engine.launch(FakeEngine::path(), strength);
    QVERIFY(waitLaunched(launched));
    QCOMPARE(texts(right), QStringList({"Strong Engine 2.1", "Engine started"}) + rightTexts);
    QCOMPARE(engine.displayName(), QString("Strong Engine 2.1"));
    QVERIFY(quitAndWait(engine));

    const QStringList commands = QStringList{"uci", "setoption name Hash value 32"} +
                                 strengthCommands + QStringList{"ucinewgame"} +
                                 repeated("isready", readyTries) +
                                 QStringList{"position startpos", "quit"};
    QCOMPARE(fake.commands(), commands);
    // The signal reports each command as written, line feed and all.
    QStringList written;
    for (const QList<QVariant>& arguments : sent) {
        const QByteArray command = arguments.at(0).toByteArray();
        QVERIFY(command.endsWith('\n'));
        written << QString::fromLatin1(command.chopped(1));
    }
    QCOMPARE(written, commands);
    QCOMPARE(capture.take(), debug + QStringList{Closed});
}

void EngineTest::launchPathThatDoesNotStart_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("contents");

    QTest::newRow("no such file") << "missing" << QByteArray();
    QTest::newRow("not executable") << "engine.txt" << QByteArray("id name Text\nuciok\n");
    QTest::newRow("a directory") << "folder" << QByteArray();
    QTest::newRow("exits without a word") << "silent.sh" << QByteArray("#!/bin/sh\nexit 0\n");
}

void EngineTest::launchPathThatDoesNotStart() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, contents);

    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    if (fileName == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(fileName));
    } else if (!contents.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        if (fileName.endsWith(QLatin1String(".sh")))
            file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }

    DebugCapture capture(DebugCapture::AllMessages);
    Engine engine(testBounds());
    QSignalSpy right(&engine, &Engine::updateRightText);
    QSignalSpy ended(&engine, &Engine::ended);
    QVERIFY(!launchAndWait(engine, path));
    QVERIFY(ended.wait(HangMarginMs) || !ended.isEmpty());
    QVERIFY(!engine.isRunning());
    QCOMPARE(texts(right), QStringList{LoadingFailed});
    QCOMPARE(capture.take(), QStringList{Closed});
}

// The path is one program, blanks and all; its base name stands in for a missing name.
void EngineTest::launchPathWithBlanks() {
    FakeEngine fake(QStringLiteral("on uci\nsay hello\\nuciok\n"));
    QVERIFY(QDir(fake.dir.path()).mkdir(QStringLiteral("engine dir")));
    const QString path = fake.dir.filePath(QStringLiteral("engine dir/fake engine"));
    const QString arguments = fake.dir.filePath(QStringLiteral("arguments.txt"));
    QFile wrapper(path);
    QVERIFY(wrapper.open(QIODevice::WriteOnly));
    wrapper.write(QStringLiteral("#!/bin/sh\necho \"$#\" > '%1'\nexec '%2' \"$@\"\n")
                      .arg(arguments, FakeEngine::path())
                      .toLocal8Bit());
    wrapper.close();
    wrapper.setPermissions(wrapper.permissions() | QFileDevice::ExeOwner);

    DebugCapture capture(DebugCapture::AllMessages);
    Engine engine(testBounds());
    QSignalSpy right(&engine, &Engine::updateRightText);
    QVERIFY(launchAndWait(engine, path));
    QCOMPARE(texts(right), (QStringList{"fake engine", "Engine started"}));

    QFile count(arguments);
    QVERIFY(count.open(QIODevice::ReadOnly));
    QCOMPARE(count.readAll().trimmed(), QByteArray("0"));
}

// Every search: the position, "isready", and "go" only after "readyok". The well-behaved fake
// answers with the first legal move of the position it was given, which it also names in its
// info line.
void EngineTest::searchCommands() {
    FakeEngine fake;
    DebugCapture capture(DebugCapture::AllMessages);
    // The short move times below are only written; a stop after them would be a wait on how
    // fast the child answers, so the grace stays long.
    EngineBounds bounds = testBounds();
    bounds.searchGraceMs = HangMarginMs;
    Engine engine(bounds);
    QSignalSpy bottom(&engine, &Engine::searchInfo);
    QSignalSpy best(&engine, &Engine::bestMove);
    QSignalSpy searching(&engine, &Engine::searchingChanged);
    QVERIFY(launchAndWait(engine, FakeEngine::path()));
    QVERIFY(engine.isReady());
    capture.take();

    engine.search(position({}), {10, 5000});
    QVERIFY(!engine.isReady());
    QVERIFY(best.wait(HangMarginMs));
    QVERIFY(engine.isReady());
    const QStringList debug = capture.take();
    QCOMPARE(bottom.size(), 1);
    const uci::SearchInfo read = bottom.at(0).at(0).value<uci::SearchInfo>();
    const QString info = infoText(read);
    QVERIFY2(info.startsWith(QLatin1String("info depth 1 ")), qPrintable(info));
    const QString pv = Engine::splitWords(info).last();
    QCOMPARE(read.depth, 1);
    QCOMPARE(read.pv.size(), 1);
    QCOMPARE(read.pv.first().text(), pv);
    QCOMPARE(debug, (QStringList{info, R"x(Move string: QList("bestmove", ")x" + pv + "\")"}));
    QCOMPARE(bestMoveAt(best, 0).text, pv);
    QCOMPARE(bestMoveAt(best, 0).move, read.pv.first());
    QCOMPARE(texts(searching), (QStringList{"true", "false"}));

    engine.search(position({"e2e4", "e7e5"}), {3, 250});
    QVERIFY(best.wait(HangMarginMs));
    engine.search(position({"a1a2"}, "k7/8/8/8/8/8/4p3/K7 w - - 0 1"), {2, 100});
    QVERIFY(best.wait(HangMarginMs));
    QCOMPARE(bestMoveAt(best, 2).text, QStringLiteral("e2e1q"));      // the fake's first legal move
    QCOMPARE(bestMoveAt(best, 2).move, (uci::UciMove{12, 4, Queen})); // e2, e1

    QCOMPARE(fake.commands().mid(StartCommands.size()),
             (QStringList{"position startpos moves", "isready", "go depth 10 movetime 5000",
                          "position startpos moves e2e4 e7e5", "isready", "go depth 3 movetime 250",
                          "position fen k7/8/8/8/8/8/4p3/K7 w - - 0 1 moves a1a2", "isready",
                          "go depth 2 movetime 100"}));
}

void EngineTest::search_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("move"); // the move read, written back; empty for none
    QTest::addColumn<QStringList>("bottomTexts");
    QTest::addColumn<QStringList>("debug");

    const QString info1 = QStringLiteral("info depth 1 score cp 20 pv e7e5");
    const QString info2 = QStringLiteral("info depth 2 score cp 15 pv e7e5 g1f3");
    const QString info3 = QStringLiteral("info depth 3 score cp 18 pv e7e5 g1f3 b8c6");

    QTest::newRow("bestmove with ponder")
        << "say bestmove e7e5 ponder g1f3\n"
        << "e7e5"
        << "e7e5" << QStringList{}
        << QStringList{R"x(Move string: QList("bestmove", "e7e5", "ponder", "g1f3"))x"};
    QTest::newRow("info lines before bestmove")
        << QStringLiteral("say %1\\n%2\nsleep 20\nsay Info depth 3\\n%3\\nbestmove e7e5\n")
               .arg(info1, info2, info3)
        << "e7e5"
        << "e7e5" << QStringList{info1, info2, info3}
        << QStringList{info1, info2, info3, R"x(Move string: QList("bestmove", "e7e5"))x"};
    QTest::newRow("no legal move")
        << "say bestmove (none)\n"
        << "(none)"
        << "" << QStringList{}
        << QStringList{R"x(Move string: QList("bestmove", "(none)"))x", "2",
                       R"x(Error: current datas QList("bestmove (none)"))x"};
    QTest::newRow("knight promotion")
        << "say bestmove e7e8n\n"
        << "e7e8n"
        << "e7e8n" << QStringList{} << QStringList{R"x(Move string: QList("bestmove", "e7e8n"))x"};
    QTest::newRow("move text of the wrong length")
        << "say bestmove e7e5e7\n"
        << "e7e5e7"
        << "" << QStringList{}
        << QStringList{R"x(Move string: QList("bestmove", "e7e5e7"))x", "2",
                       R"x(Error: current datas QList("bestmove e7e5e7"))x"};
    QTest::newRow("bestmove in pieces")
        << "put bestmove e7\nsleep 20\nsay e5\n"
        << "e7e5"
        << "e7e5" << QStringList{} << QStringList{R"x(Move string: QList("bestmove", "e7e5"))x"};
    QTest::newRow("first of two bestmoves decides")
        << "say bestmove e7e5\\nbestmove d7d5\n"
        << "e7e5"
        << "e7e5" << QStringList{} << QStringList{R"x(Move string: QList("bestmove", "e7e5"))x"};
}

void EngineTest::search() {
    QFETCH(QString, reply);
    QFETCH(QString, text);
    QFETCH(QString, move);
    QFETCH(QStringList, bottomTexts);
    QFETCH(QStringList, debug);

    FakeEngine fake(QStringLiteral("on go\n") + reply);
    DebugCapture capture(DebugCapture::AllMessages);
    Engine engine(testBounds());
    QSignalSpy right(&engine, &Engine::updateRightText);
    QSignalSpy bottom(&engine, &Engine::searchInfo);
    QSignalSpy best(&engine, &Engine::bestMove);
    QSignalSpy failed(&engine, &Engine::failed);
    QVERIFY(launchAndWait(engine, FakeEngine::path()));
    capture.take();
    right.clear();

    engine.search(position({"e2e4"}), {10, 5000});
    QVERIFY(best.wait(HangMarginMs));
    QCOMPARE(best.size(), 1);
    QCOMPARE(bestMoveAt(best, 0).text, text);
    QCOMPARE(bestMoveAt(best, 0).move ? bestMoveAt(best, 0).move->text() : QString(), move);
    QCOMPARE(infoTexts(bottom), bottomTexts);
    QVERIFY(right.isEmpty());
    QVERIFY(failed.isEmpty());
    QCOMPARE(capture.take(), debug);
    QCOMPARE(fake.commands().mid(StartCommands.size()),
             (QStringList{"position startpos moves e2e4", "isready", "go depth 10 movetime 5000"}));
}

// An engine that answers one search twice, the second time late: the late answer reaches the
// engine link during the next exchange (the engine prints it when it reads the next position)
// and is never taken for the next position's move.
void EngineTest::staleAnswerIsDiscarded() {
    FakeEngine fake(QStringLiteral("on go\nsay bestmove e7e5\non position\non position\n"
                                   "on position\nsay bestmove d7d5\non go\nsay bestmove g1f3\n"));
    DebugCapture capture;
    Engine engine(testBounds());
    QSignalSpy best(&engine, &Engine::bestMove);
    QVERIFY(launchAndWait(engine, FakeEngine::path()));

    engine.search(position({"e2e4"}), {5, 1000});
    QVERIFY(best.wait(HangMarginMs));
    QCOMPARE(bestMoveAt(best, 0).text, QStringLiteral("e7e5"));
    engine.search(position({"e2e4", "e7e5"}), {5, 1000});
    QVERIFY(best.wait(HangMarginMs));
    QCOMPARE(best.size(), 2);
    QCOMPARE(bestMoveAt(best, 1).text, QStringLiteral("g1f3"));
}

// "Move now": the engine is told to stop and its answer is played long before the move time.
void EngineTest::moveNow() {
    FakeEngine fake(
        QStringLiteral("on go\nsay info depth 1 score cp 5 pv e7e5\non stop\nbestmove\n"));
    Engine engine(testBounds());
    QSignalSpy bottom(&engine, &Engine::searchInfo);
    QSignalSpy best(&engine, &Engine::bestMove);
    QSignalSpy searching(&engine, &Engine::searchingChanged);
    QVERIFY(launchAndWait(engine, FakeEngine::path()));

    QElapsedTimer timer;
    timer.start();
    engine.search(position({"e2e4"}), {30, 60000});
    QVERIFY(bottom.wait(HangMarginMs));
    QVERIFY(engine.isSearching());
    engine.stop();
    QVERIFY(best.wait(HangMarginMs));
    QVERIFY(timer.elapsed() < 60000);
    QVERIFY(bestMoveAt(best, 0).move);
    QCOMPARE(texts(searching), (QStringList{"true", "false"}));
    QCOMPARE(fake.commands().mid(StartCommands.size()),
             (QStringList{"position startpos moves e2e4", "isready", "go depth 30 movetime 60000",
                          "stop"}));
}

// A search given up: its answer is discarded and the engine is ready for the next one.
void EngineTest::cancelSearch() {
    FakeEngine fake(QStringLiteral("on go\nsay info depth 1 score cp 5 pv e7e5\non stop\n"
                                   "say bestmove e7e5\non go\nsay bestmove d7d5\n"));
    Engine engine(testBounds());
    QSignalSpy bottom(&engine, &Engine::searchInfo);
    QSignalSpy best(&engine, &Engine::bestMove);
    QSignalSpy cancelled(&engine, &Engine::searchCancelled);
    QVERIFY(launchAndWait(engine, FakeEngine::path()));
    QVERIFY(!engine.cancelSearch());

    engine.search(position({"e2e4"}), {30, 60000});
    QVERIFY(bottom.wait(HangMarginMs));
    QVERIFY(engine.cancelSearch());
    QVERIFY(cancelled.wait(HangMarginMs));
    QVERIFY(best.isEmpty());
    QVERIFY(engine.isReady());

    engine.search(position({"e2e4"}), {5, 1000});
    QVERIFY(best.wait(HangMarginMs));
    QCOMPARE(bestMoveAt(best, 0).text, QStringLiteral("d7d5"));
}

void EngineTest::faults_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<Tweak>("tweak");
    QTest::addColumn<int>("moveTimeMs");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("atLeastMs");
    QTest::addColumn<QStringList>("lastCommands");
    QTest::addColumn<bool>("graceRanOut");

    // A search that overruns: told to stop after its move time and a grace, and given up after
    // the stop wait.
    const Tweak overrun{.searchGraceMs = 50, .stopWaitMs = ShortWait};
    const Tweak overrunDeaf{.searchGraceMs = 50, .stopWaitMs = ShortWait, .exitWaitMs = ShortWait};
    const int overrunMs = 100 + 50 + ShortWait;
    QString endless = QStringLiteral("on go\n");
    for (int depth = 1; depth <= 600; ++depth)
        endless += QStringLiteral("say info depth %1 score cp 0\nsleep 100\n").arg(depth);

    QTest::newRow("exits mid-search")
        << "on go\nsay info depth 1 score cp 20 pv e7e5\nexit 0\n"
        << Tweak{} << 5000 << QuitUnexpectedly << 0
        << QStringList{"isready", "go depth 10 movetime 5000"} << false;
    // Told to stop after its move time and a grace, and silent still after the stop wait.
    QTest::newRow("no bestmove") << "on go\nsay info depth 1 score cp 0\n"
                                 << overrun << 100 << StoppedResponding << overrunMs
                                 << QStringList{"go depth 10 movetime 100", "stop", "quit"} << true;
    QTest::newRow("prints without end and reads nothing")
        << endless << overrunDeaf << 100 << StoppedResponding << overrunMs
        << QStringList{"isready", "go depth 10 movetime 100"} << true;
    QTest::newRow("no readyok before go")
        << "on isready\nsay readyok\non isready\n"
        << Tweak{.syncWaitMs = ShortWait} << 5000 << StoppedResponding << ShortWait
        << QStringList{"position startpos moves e2e4", "isready", "quit"} << false;
    QTest::newRow("line beyond the bound")
        << "on go\nsay info string " + QString(3000, QLatin1Char('x')) + "\nbestmove\n"
        << Tweak{.maxLineBytes = 2048} << 5000
        << QStringLiteral("The engine printed a line longer than 2 KiB.") << 0
        << QStringList{"go depth 10 movetime 5000", "stop", "quit"} << false;
    QTest::newRow("endless line, never reading")
        << "on go\nflood xxxxxxxxxxxxxxxx\n"
        << Tweak{.exitWaitMs = ShortWait} << 5000
        << QStringLiteral("The engine printed a line longer than 64 KiB.") << 0
        << QStringList{"isready", "go depth 10 movetime 5000"} << false;
    QTest::newRow("flood of lines")
        << "on go\nflood info depth 1 score cp 0\\n\n"
        << Tweak{.exitWaitMs = ShortWait, .floodLines = 500} << 5000
        << QStringLiteral("The engine printed more output than a search can produce.") << 0
        << QStringList{"isready", "go depth 10 movetime 5000"} << false;
}

// Each fault is told once; no move comes; the process is ended within the exit bound.
void EngineTest::faults() {
    QFETCH(QString, script);
    QFETCH(Tweak, tweak);
    QFETCH(int, moveTimeMs);
    QFETCH(QString, reason);
    QFETCH(int, atLeastMs);
    QFETCH(QStringList, lastCommands);
    QFETCH(bool, graceRanOut);

    FakeEngine fake(script);
    DebugCapture capture;
    const EngineBounds bounds = tweak.apply();
    Engine engine(bounds);
    QSignalSpy bottom(&engine, &Engine::searchInfo);
    QSignalSpy best(&engine, &Engine::bestMove);
    QSignalSpy failed(&engine, &Engine::failed);
    QSignalSpy ended(&engine, &Engine::ended);
    QVERIFY(launchAndWait(engine, FakeEngine::path()));
    const qint64 pid = engine.processId();

    QElapsedTimer timer;
    timer.start();
    engine.search(position({"e2e4"}), {10, moveTimeMs});
    QVERIFY(failed.wait(atLeastMs + HangMarginMs));
    const qint64 elapsed = timer.elapsed();
    QVERIFY2(elapsed >= atLeastMs, qPrintable(QString::number(elapsed)));
    QCOMPARE(texts(failed), QStringList{reason});
    QVERIFY(ended.wait(bounds.exitWaitMs + HangMarginMs) || !ended.isEmpty());
    QVERIFY(processGone(pid));
    QVERIFY(engine.hasEnded());
    QVERIFY(best.isEmpty());
    QCOMPARE(failed.size(), 1);
    // What the engine was still told, as far as it read it.
    const QStringList commands = fake.commands();
    QCOMPARE(commands.mid(commands.size() - lastCommands.size()), lastCommands);
    // The table is fed no more than the flood bound allows.
    QVERIFY(bottom.size() <= bounds.floodLines);
    QCOMPARE(capture.lines().contains("Engine did not end its search in time."), graceRanOut);
}

// The engine killed from outside while it thinks.
void EngineTest::killedMidSearch() {
    FakeEngine fake(QStringLiteral("on go\nsay info depth 1 score cp 0\n"));
    Engine engine(testBounds());
    QSignalSpy bottom(&engine, &Engine::searchInfo);
    QSignalSpy failed(&engine, &Engine::failed);
    QSignalSpy ended(&engine, &Engine::ended);
    QVERIFY(launchAndWait(engine, FakeEngine::path()));
    engine.search(position({"e2e4"}), {10, 60000});
    QVERIFY(bottom.wait(HangMarginMs));
    ::kill(pid_t(engine.processId()), SIGKILL);
    QVERIFY(failed.wait(HangMarginMs));
    QCOMPARE(texts(failed), QStringList{QuitUnexpectedly});
    QVERIFY(ended.wait(HangMarginMs) || !ended.isEmpty());
}

// An engine that was built but never started: nothing is sent, nothing is said.
void EngineTest::neverLaunched() {
    DebugCapture capture(DebugCapture::AllMessages);
    {
        Engine engine;
        QSignalSpy right(&engine, &Engine::updateRightText);
        QSignalSpy best(&engine, &Engine::bestMove);
        QVERIFY(!engine.isReady());
        QVERIFY(!engine.isRunning());
        engine.search(position({"e2e4"}), {10, 5000});
        QVERIFY(!engine.isSearching());
        QVERIFY(quitAndWait(engine));
        QVERIFY(right.isEmpty());
        QVERIFY(best.isEmpty());
    }
    const QStringList said = capture.take();
    QVERIFY2(said.isEmpty(), qPrintable(said.join('|')));
}

void EngineTest::shutDown_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("debug");
    QTest::addColumn<bool>("waitsOutExit");
    QTest::addColumn<bool>("exitsFirst"); // by itself after its start-up, before quit()

    const QStringList allCommands = StartCommands + QStringList{"quit"};
    QTest::newRow("quits when told")
        << QString() << allCommands << QuietStart + QStringList{Closed} << false << false;
    QTest::newRow("ignores quit") << "on quit\n"
                                  << allCommands << QuietStart + QStringList{Closed} << true
                                  << false;
    // It prints its whole start-up unasked after a banner and never reads a command: the
    // readyok it left waiting makes the first two commands look answered and passes the
    // readiness probe.
    QTest::newRow("never reads its input")
        << "start\nsay Deaf banner\nsay id name Deaf\\nuciok\\nreadyok\ndeaf\n"
        << QStringList{}
        << QStringList{"Hash value can not be set.", "Newgame failed!", "y", Closed} << true
        << false;
    // It exits when it is given an option after its start-up (the start-up's Hash option is
    // the first).
    QTest::newRow("exited before the end")
        << "on uci\nsay id name Brief\\noption name Ponder type check default false\\nuciok\n"
           "on setoption\non setoption\nexit 0\n"
        << StartCommands + QStringList{"setoption name Ponder value true"}
        << QuietStart + QStringList{Closed} << false << true;
}

// "quit", then the exit wait, then a kill: the process is gone within the exit bound.
void EngineTest::shutDown() {
    QFETCH(QString, script);
    QFETCH(QStringList, commands);
    QFETCH(QStringList, debug);
    QFETCH(bool, waitsOutExit);
    QFETCH(bool, exitsFirst);

    FakeEngine fake(script);
    DebugCapture capture(DebugCapture::AllMessages);
    // An engine that obeys "quit" gets the time to read it.
    Engine engine(waitsOutExit ? Tweak{.exitWaitMs = ShortWait}.apply() : testBounds());
    QVERIFY(launchAndWait(engine, FakeEngine::path()));
    const qint64 pid = engine.processId();
    if (exitsFirst) {
        QVERIFY(engine.setOption(QStringLiteral("Ponder"), QStringLiteral("true")));
        QTRY_VERIFY_WITH_TIMEOUT(engine.hasEnded(), HangMarginMs);
    }

    QElapsedTimer timer;
    timer.start();
    QVERIFY(quitAndWait(engine));
    const qint64 elapsed = timer.elapsed();
    QVERIFY(!engine.isRunning());
    if (pid) QVERIFY(processGone(pid));
    if (waitsOutExit) QVERIFY(elapsed >= engine.bounds().exitWaitMs);
    QCOMPARE(fake.commands(), commands);
    QCOMPARE(capture.take(), debug);
}

// The destructor does not wait for the engine to obey "quit": it kills a running process.
void EngineTest::deletingKillsAtOnce() {
    FakeEngine fake(QStringLiteral("on go\ndeaf\n"));
    EngineBounds bounds = testBounds();
    bounds.exitWaitMs = 10 * HangMarginMs;
    auto* engine = new Engine(bounds);
    QVERIFY(launchAndWait(*engine, FakeEngine::path()));
    const qint64 pid = engine->processId();
    engine->search(position({"e2e4"}), {10, 60000});
    QTRY_VERIFY(engine->isSearching());

    QElapsedTimer timer;
    timer.start();
    delete engine;
    QVERIFY(timer.elapsed() < HangMarginMs);
    QVERIFY(processGone(pid));
}

// Shell text for engines that leave processes behind, each noting its pids in $MARKER.
const char* const LeftBehind[][2] = {
    {"wrapper without exec",
     "echo $$ >> \"$MARKER\"\nsh -c 'echo $$ >> \"$0\"; exec \"$1\"' \"$MARKER\" \"$FAKE\""},
    {"background child", "sleep 1000 & echo $! >> \"$MARKER\"\nexec \"$FAKE\""},
    {"detached child", "(sleep 1000 & echo $! >> \"$MARKER\")\nexec \"$FAKE\""},
    {"grandchild",
     "sh -c 'sleep 1000 & echo $! >> \"$0\"; wait' \"$MARKER\" & echo $! >> \"$MARKER\"\n"
     "exec \"$FAKE\""},
    {"child that ignores SIGTERM",
     "sh -c 'trap \"\" TERM; echo $$ >> \"$0\"; while :; do sleep 1; done' \"$MARKER\" &\n"
     "exec \"$FAKE\""},
};

void EngineTest::wholeProcessGroupEnds_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("end"); // 0 quit, 1 a fault, 2 deleted
    for (const auto& row : LeftBehind)
        for (int end : {0, 1, 2})
            QTest::addRow("%s, %s", row[0], end == 0 ? "quit" : end == 1 ? "fault" : "deleted")
                << QString(row[1]) << end;
}

// Whatever the engine started ends with it: by SIGTERM to its process group once it has gone,
// by SIGKILL to those left after the exit wait, or at once when the engine is deleted.
void EngineTest::wholeProcessGroupEnds() {
    QFETCH(QString, body);
    QFETCH(int, end);
    FakeEngine fake("on go\nsay " + QString(200, 'x') + '\n');
    const QString marker = fake.dir.filePath("pids");
    // The exit wait is also the time the group gets between SIGTERM and SIGKILL.
    auto* engine = new Engine(Tweak{.exitWaitMs = ShortWait, .maxLineBytes = 100}.apply());
    QVERIFY(launchAndWait(*engine, fake.wrapper("engine", body, marker)));
    QTRY_VERIFY(!runningFrom(marker).isEmpty());
    const qint64 pid = engine->processId();
    if (end == 0) {
        QVERIFY(quitAndWait(*engine));
    } else if (end == 1) {
        QSignalSpy failed(engine, &Engine::failed);
        QSignalSpy ended(engine, &Engine::ended);
        engine->search(position({}), {1, 1000});
        QVERIFY(failed.wait(HangMarginMs));
        QVERIFY(ended.wait(3 * HangMarginMs) || !ended.isEmpty());
    }
    delete engine;
    QVERIFY(processGone(pid) || processEnded(pid));
    QTRY_VERIFY_WITH_TIMEOUT(runningFrom(marker).isEmpty(), 3 * HangMarginMs);
}

QTEST_GUILESS_MAIN(EngineTest)
#include "tst_engine.moc"
