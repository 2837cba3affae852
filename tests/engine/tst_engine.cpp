// The engine link against our scripted fake engine: start-up, search, shut-down and their
// failures, as seen in the commands the engine read, the emitted texts and the debug output.

#include "enginetest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <memory>

using IntList = QList<int>;

namespace {

const QString LoadingFailed = QStringLiteral(
    "Loading failed!\nEngine did not respond with 'uciok'.\nCheck engine path in settings!");
const QString NoResponse = QStringLiteral("No response to command.");
const QString InitFailure = QStringLiteral(
    "Initialisation failure! Engine probably does not support 'ucinewgame' command.");
const QString Closed = QStringLiteral("Close command sent to engine.");

const QStringList StartCommands = {"uci", "setoption name Hash value 32", "ucinewgame", "isready",
                                   "position startpos"};
const QStringList QuietStart = {"Initialization successful!", "Newgame successful!", "y"};

// A banner at once ends the banner wait early, where the start-up is not what is tested.
const QString QuickStart = QStringLiteral("start\nsay Fake banner\n");

// A launch of a well-behaved engine waits for a banner and a few complaint windows; anything
// far beyond that is a hang.
constexpr int LaunchBoundMs = Engine::BannerWaitMs + 4 * Engine::ComplaintWaitMs + 2000;

} // namespace

class EngineTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void splitWords_data();
    void splitWords();
    void moveFromReply_data();
    void moveFromReply();

    void launch_data();
    void launch();
    void launchPathThatDoesNotStart_data();
    void launchPathThatDoesNotStart();
    void launchPathWithBlanks();

    void searchCommands();
    void search_data();
    void search();

    void neverLaunched();
    void shutDown_data();
    void shutDown();
    void engineInstanceClearedOnDelete();
};

void EngineTest::init() {
    QVERIFY(engineInstance == nullptr);
}

// A failed check must not leave its engine to the next test.
void EngineTest::cleanup() {
    delete engineInstance;
    engineInstance = nullptr;
}

void EngineTest::splitWords_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("words");

    QTest::newRow("words") << "bestmove e7e5 ponder g1f3"
                           << QStringList{"bestmove", "e7e5", "ponder", "g1f3"};
    QTest::newRow("two blanks keep an empty word") << "id  name" << QStringList{"id", "", "name"};
    QTest::newRow("empty line is one empty word") << "" << QStringList{""};
    QTest::newRow("leading and trailing blanks") << " uciok " << QStringList{"", "uciok", ""};
    QTest::newRow("only blanks cut") << "info\tdepth 1" << QStringList{"info\tdepth", "1"};
    QTest::newRow("case kept") << "Info Depth" << QStringList{"Info", "Depth"};
}

void EngineTest::splitWords() {
    QFETCH(QString, line);
    QFETCH(QStringList, words);
    QCOMPARE(Engine::splitWords(line), words);
}

void EngineTest::moveFromReply_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<IntList>("result");
    QTest::addColumn<QStringList>("debug");

    const auto moveString = [](const QString& words) {
        return QStringLiteral("Move string: QList(%1)").arg(words);
    };

    QTest::newRow("ponder ignored")
        << QStringList{"bestmove e7e5 ponder g1f3"} << IntList{52, 36}
        << QStringList{moveString(R"x("bestmove", "e7e5", "ponder", "g1f3")x")};
    QTest::newRow("last line decides")
        << QStringList{"info depth 1 pv d7d5", "readyok", "bestmove a2a1"} << IntList{8, 0}
        << QStringList{moveString(R"x("bestmove", "a2a1")x")};
    QTest::newRow("knight promotion") << QStringList{"bestmove e7e8n"} << IntList{52, 60, 4}
                                      << QStringList{moveString(R"x("bestmove", "e7e8n")x")};
    QTest::newRow("bishop promotion") << QStringList{"bestmove b2a1b"} << IntList{9, 0, 6}
                                      << QStringList{moveString(R"x("bestmove", "b2a1b")x")};
    QTest::newRow("rook promotion") << QStringList{"bestmove h7h8r"} << IntList{55, 63, 8}
                                    << QStringList{moveString(R"x("bestmove", "h7h8r")x")};
    QTest::newRow("queen promotion") << QStringList{"bestmove e7e8q"} << IntList{52, 60, 10}
                                     << QStringList{moveString(R"x("bestmove", "e7e8q")x")};
    QTest::newRow("unknown fifth letter ignored")
        << QStringList{"bestmove e7e8x"} << IntList{52, 60}
        << QStringList{moveString(R"x("bestmove", "e7e8x")x")};
    QTest::newRow("capital promotion letter ignored")
        << QStringList{"bestmove e7e8Q"} << IntList{52, 60}
        << QStringList{moveString(R"x("bestmove", "e7e8Q")x")};
    QTest::newRow("no legal move")
        << QStringList{"info depth 0 score mate 0", "bestmove (none)"} << IntList{64}
        << QStringList{
               moveString(R"x("bestmove", "(none)")x"), "2",
               R"x(Error: current datas QList("info depth 0 score mate 0", "bestmove (none)"))x"};
    QTest::newRow("move text too short")
        << QStringList{"bestmove e7e"} << IntList{64}
        << QStringList{moveString(R"x("bestmove", "e7e")x"), "2",
                       R"x(Error: current datas QList("bestmove e7e"))x"};
    QTest::newRow("null move") << QStringList{"bestmove 0000"} << IntList{64}
                               << QStringList{moveString(R"x("bestmove", "0000")x")};
    QTest::newRow("capital squares") << QStringList{"bestmove E2E4"} << IntList{64}
                                     << QStringList{moveString(R"x("bestmove", "E2E4")x")};
    QTest::newRow("square off the board") << QStringList{"bestmove e9e4"} << IntList{64}
                                          << QStringList{moveString(R"x("bestmove", "e9e4")x")};
    QTest::newRow("bestmove without move")
        << QStringList{"bestmove"} << IntList{64} << QStringList{moveString(R"x("bestmove")x")};
    QTest::newRow("two blanks leave an empty move text")
        << QStringList{"bestmove  e2e4"} << IntList{64}
        << QStringList{moveString(R"x("bestmove", "", "e2e4")x"), "3",
                       R"x(Error: current datas QList("bestmove  e2e4"))x"};
    QTest::newRow("not bestmove, four letters")
        << QStringList{"info depth 9 pv e2e4"} << IntList{64}
        << QStringList{moveString(R"x("info", "depth", "9", "pv", "e2e4")x"),
                       "Error! Move string not recognised!:\n depth"};
    QTest::newRow("not bestmove, wrong length")
        << QStringList{"info string hello"} << IntList{64}
        << QStringList{moveString(R"x("info", "string", "hello")x"),
                       "Error! Move string not recognised!:\n string", "3",
                       R"x(Error: current datas QList("info string hello"))x"};
    QTest::newRow("one word, not bestmove")
        << QStringList{"readyok"} << IntList{64}
        << QStringList{moveString(R"x("readyok")x"), "Error! Move string not recognised!:\n "};
    QTest::newRow("no lines") << QStringList{} << IntList{64} << QStringList{};
}

void EngineTest::moveFromReply() {
    QFETCH(QStringList, lines);
    QFETCH(IntList, result);
    QFETCH(QStringList, debug);
    DebugCapture capture(DebugCapture::AllMessages);
    QCOMPARE(Engine::moveFromReply(lines), result);
    QCOMPARE(capture.take(), debug);
}

void EngineTest::launch_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("rightTexts");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("debug");

    const QStringList complaintStart = {"uci",        "setoption name Hash value 32",
                                        "ucinewgame", "isready",
                                        "isready",    "position startpos",
                                        "quit"};
    const QStringList complaintDebug = {"Hash value can not be set.", "Newgame failed!", "n",
                                        Closed};

    QTest::newRow("well-behaved") << QString() << true
                                  << QStringList{"FakeEngine", "Engine started"}
                                  << StartCommands + QStringList{"quit"}
                                  << QuietStart + QStringList{Closed};
    QTest::newRow("early banner dropped")
        << "start\nsay Early Banner Words\non uci\nsay id author Some Body\\nuciok\n"
        << true << QStringList{"Some", "Engine started"} << StartCommands + QStringList{"quit"}
        << QuietStart + QStringList{Closed};
    QTest::newRow("late banner is the first reply")
        << "start\nsleep 1400\nsay Late Banner Words\non uci\nsay id author Some Body\\nuciok\n"
        << true << QStringList{"Words", "Engine started"} << StartCommands + QStringList{"quit"}
        << QuietStart + QStringList{Closed};
    QTest::newRow("late banner, name from id name")
        << "start\nsleep 1400\nsay Late Banner Words\n"
        << true << QStringList{"FakeEngine", "Engine started"}
        << StartCommands + QStringList{"quit"} << QuietStart + QStringList{Closed};
    QTest::newRow("uci reply in one burst")
        << "on uci\nsay id name Burst Engine\\nid author A\\noption name Hash type spin default "
           "16 min 1 max 64\\nuciok\n"
        << true << QStringList{"Burst", "Engine started"} << StartCommands + QStringList{"quit"}
        << QuietStart + QStringList{Closed};
    QTest::newRow("uci reply in several bursts")
        << "on uci\nsay id name Slow Engine\nsleep 300\nsay id author A\nsleep 1500\nsay uciok\n"
        << true << QStringList{"Slow", "Engine started"} << StartCommands + QStringList{"quit"}
        << QuietStart + QStringList{Closed};
    QTest::newRow("uci reply lines in pieces")
        << "on uci\nput id na\nsleep 300\nput me Pieces Eng\nsleep 300\nsay ine\\nuciok\n"
        << true << QStringList{"Pieces", "Engine started"} << StartCommands + QStringList{"quit"}
        << QuietStart + QStringList{Closed};
    // The line after "uciok" stays waiting: both commands look answered, it costs one isready
    // try, and the surplus readyok makes "position startpos" look answered too.
    QTest::newRow("line after uciok")
        << "on uci\nsay id name Chatty\\nuciok\\ninfo string ready\n"
        << true << QStringList{"Chatty", "Engine started"} << complaintStart << complaintDebug;
    QTest::newRow("complaint after setoption")
        << "on setoption\nsay No such option: Hash\n"
        << true << QStringList{"FakeEngine", "Engine started"} << complaintStart << complaintDebug;
    QTest::newRow("complaint after ucinewgame")
        << "on ucinewgame\nsay Unknown command: ucinewgame\n"
        << true << QStringList{"FakeEngine", "Engine started"} << complaintStart
        << QStringList{"Initialization successful!", "Newgame failed!", "n", Closed};
    QTest::newRow("first reply too short for a name")
        << "on uci\nsay hello\\nuciok\n"
        << true << QStringList{"quorvel_fake_engine", "Engine started"}
        << StartCommands + QStringList{"quit"} << QuietStart + QStringList{Closed};
    QTest::newRow("engine exits before uciok")
        << "on uci\nsay id name Quitter\nexit 0\n"
        << false << QStringList{LoadingFailed} << QStringList{"uci"} << QStringList{Closed};
    QTest::newRow("engine exits at start")
        << "start\nexit 1\n"
        << false << QStringList{LoadingFailed} << QStringList{} << QStringList{Closed};
    QTest::newRow("engine exits after uciok")
        << "on uci\nsay id name Brief\\nuciok\nexit 0\n"
        << true << QStringList{"Brief", NoResponse, InitFailure} << QStringList{"uci"}
        << QuietStart + QStringList{Closed};
}

// Each row runs one engine from start to deletion: the log then holds every command it read.
void EngineTest::launch() {
    QFETCH(QString, script);
    QFETCH(bool, result);
    QFETCH(QStringList, rightTexts);
    QFETCH(QStringList, commands);
    QFETCH(QStringList, debug);

    FakeEngine fake(script);
    DebugCapture capture(DebugCapture::AllMessages);
    auto* engine = new Engine;
    QSignalSpy right(engine, &Engine::updateRightText);
    QSignalSpy bottom(engine, &Engine::updateBottomText);
    qint64 pid = 0;
    connect(engine, &QProcess::started, this, [&pid, engine] { pid = engine->processId(); });

    QElapsedTimer timer;
    timer.start();
    QCOMPARE(engine->launch(FakeEngine::path()), result);
    QCOMPARE(engine->isOpen(), result);
    QCOMPARE(texts(right), rightTexts);
    QVERIFY(bottom.isEmpty());

    delete engine;
    QVERIFY2(timer.elapsed() < LaunchBoundMs + Engine::ExitWaitMs + HangMarginMs,
             qPrintable(QString::number(timer.elapsed())));
    QVERIFY(pid > 0);
    QVERIFY(processGone(pid));
    QCOMPARE(fake.commands(), commands);
    QCOMPARE(capture.take(), debug);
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
    Engine engine;
    QSignalSpy right(&engine, &Engine::updateRightText);
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!engine.launch(path));
    QVERIFY(timer.elapsed() < LaunchBoundMs + HangMarginMs);
    QVERIFY(!engine.isOpen());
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
    Engine engine;
    QSignalSpy right(&engine, &Engine::updateRightText);
    QVERIFY(engine.launch(path));
    QCOMPARE(texts(right), (QStringList{"fake engine", "Engine started"}));

    QFile count(arguments);
    QVERIFY(count.open(QIODevice::ReadOnly));
    QCOMPARE(count.readAll().trimmed(), QByteArray("0"));
}

// The well-behaved engine answers with a real legal move, which it also names in its info line.
void EngineTest::searchCommands() {
    FakeEngine fake(QuickStart);
    DebugCapture capture(DebugCapture::AllMessages);
    Engine engine;
    QSignalSpy bottom(&engine, &Engine::updateBottomText);
    QVERIFY(engine.launch(FakeEngine::path()));
    capture.take();

    const IntList first = engine.search(10, 5000);
    const QStringList debug = capture.take();
    QCOMPARE(bottom.size(), 1);
    const QString info = bottom.at(0).at(0).toString();
    QVERIFY2(info.startsWith(QLatin1String("info depth 1 ")), qPrintable(info));
    const QString pv = Engine::splitWords(info).last();
    QCOMPARE(first, Engine::moveFromReply({QStringLiteral("bestmove ") + pv}));
    QCOMPARE(first.size(), 2);
    QCOMPARE(debug.size(), 2);
    QCOMPARE(debug.at(0), info);

    engine.moves = " e2e4 e7e5";
    const IntList second = engine.search(3, 250);
    QCOMPARE(second.size(), 2);

    QCOMPARE(fake.commands().mid(StartCommands.size()),
             (QStringList{"position startpos moves", "go depth 10 movetime 5000",
                          "position startpos moves e2e4 e7e5", "go depth 3 movetime 250"}));
}

void EngineTest::search_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<IntList>("result");
    QTest::addColumn<QStringList>("bottomTexts");
    QTest::addColumn<QStringList>("debug");

    const QString info1 = QStringLiteral("info depth 1 score cp 20 pv e7e5");
    const QString info2 = QStringLiteral("info depth 2 score cp 15 pv e7e5 g1f3");
    const QString info3 = QStringLiteral("info depth 3 score cp 18 pv e7e5 g1f3 b8c6");

    QTest::newRow("bestmove with ponder")
        << "say bestmove e7e5 ponder g1f3\n"
        << IntList{52, 36} << QStringList{}
        << QStringList{R"x(Move string: QList("bestmove", "e7e5", "ponder", "g1f3"))x"};
    QTest::newRow("info lines before bestmove")
        << QStringLiteral("say %1\\n%2\nsleep 200\nsay Info depth 3\\n%3\\nbestmove e7e5\n")
               .arg(info1, info2, info3)
        << IntList{52, 36} << QStringList{info1, info2, info3}
        << QStringList{info1, info2, info3, R"x(Move string: QList("bestmove", "e7e5"))x"};
    QTest::newRow("no legal move")
        << "say bestmove (none)\n"
        << IntList{64} << QStringList{}
        << QStringList{R"x(Move string: QList("bestmove", "(none)"))x", "2",
                       R"x(Error: current datas QList("bestmove (none)"))x"};
    QTest::newRow("knight promotion")
        << "say bestmove e7e8n\n"
        << IntList{52, 60, 4} << QStringList{}
        << QStringList{R"x(Move string: QList("bestmove", "e7e8n"))x"};
    QTest::newRow("move text of the wrong length")
        << "say bestmove e7e5e7\n"
        << IntList{64} << QStringList{}
        << QStringList{R"x(Move string: QList("bestmove", "e7e5e7"))x", "2",
                       R"x(Error: current datas QList("bestmove e7e5e7"))x"};
    QTest::newRow("engine exits mid-search")
        << QStringLiteral("say %1\nexit 0\n").arg(info1) << IntList{64} << QStringList{info1}
        << QStringList{
               info1,
               R"x(Move string: QList("info", "depth", "1", "score", "cp", "20", "pv", "e7e5"))x",
               "Error! Move string not recognised!:\n depth"};
    QTest::newRow("bestmove in pieces")
        << "put bestmove e7\nsleep 300\nsay e5\n"
        << IntList{52, 36} << QStringList{}
        << QStringList{R"x(Move string: QList("bestmove", "e7e5"))x"};
    QTest::newRow("first of two bestmoves decides")
        << "say bestmove e7e5\\nbestmove d7d5\n"
        << IntList{52, 36} << QStringList{}
        << QStringList{R"x(Move string: QList("bestmove", "e7e5"))x"};
}

void EngineTest::search() {
    QFETCH(QString, reply);
    QFETCH(IntList, result);
    QFETCH(QStringList, bottomTexts);
    QFETCH(QStringList, debug);

    FakeEngine fake(QuickStart + QStringLiteral("on go\n") + reply);
    DebugCapture capture(DebugCapture::AllMessages);
    Engine engine;
    QSignalSpy right(&engine, &Engine::updateRightText);
    QSignalSpy bottom(&engine, &Engine::updateBottomText);
    QVERIFY(engine.launch(FakeEngine::path()));
    capture.take();
    right.clear();

    engine.moves = " e2e4";
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(engine.search(10, 5000), result);
    QVERIFY(timer.elapsed() < HangMarginMs);
    QCOMPARE(texts(bottom), bottomTexts);
    QVERIFY(right.isEmpty());
    QCOMPARE(capture.take(), debug);
    QCOMPARE(fake.commands().mid(StartCommands.size()),
             (QStringList{"position startpos moves e2e4", "go depth 10 movetime 5000"}));
}

// An engine that was built but never started: every call ends at once, silently.
void EngineTest::neverLaunched() {
    DebugCapture capture(DebugCapture::AllMessages);
    auto* engine = new Engine;
    QCOMPARE(engine->metaObject()->className(), "Engine");
    QVERIFY(engine->moves.isEmpty());
    QSignalSpy right(engine, &Engine::updateRightText);
    QSignalSpy bottom(engine, &Engine::updateBottomText);

    engine->moves = " e2e4";
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(engine->search(10, 5000), IntList{64});
    delete engine;
    QVERIFY(timer.elapsed() < HangMarginMs);
    QVERIFY(right.isEmpty());
    QVERIFY(bottom.isEmpty());
    QCOMPARE(capture.take(), QStringList{});
}

void EngineTest::shutDown_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("rightTexts");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("debug");

    QTest::newRow("quits when told")
        << QuickStart << QStringList{"FakeEngine", "Engine started"}
        << StartCommands + QStringList{"quit"} << QuietStart + QStringList{Closed};
    QTest::newRow("ignores quit") << QuickStart + "on quit\n"
                                  << QStringList{"FakeEngine", "Engine started"}
                                  << StartCommands + QStringList{"quit"}
                                  << QuietStart + QStringList{Closed};
    // It prints its whole start-up unasked and never reads a command: the readyok it left
    // waiting makes the first two commands look answered and passes the readiness probe.
    QTest::newRow("never reads its input")
        << "start\nsleep 1300\nsay id name Deaf\\nuciok\\nreadyok\ndeaf\n"
        << QStringList{"Deaf", "Engine started"} << QStringList{}
        << QStringList{"Hash value can not be set.", "Newgame failed!", "y", Closed};
    QTest::newRow("exited before deletion") << QuickStart + "on position\nexit 0\n"
                                            << QStringList{"FakeEngine", "Engine started"}
                                            << StartCommands << QuietStart + QStringList{Closed};
}

void EngineTest::shutDown() {
    QFETCH(QString, script);
    QFETCH(QStringList, rightTexts);
    QFETCH(QStringList, commands);
    QFETCH(QStringList, debug);

    FakeEngine fake(script);
    DebugCapture capture(DebugCapture::AllMessages);
    engineInstance = new Engine;
    QSignalSpy right(engineInstance, &Engine::updateRightText);
    qint64 pid = 0;
    connect(engineInstance, &QProcess::started, this,
            [&pid] { pid = engineInstance->processId(); });
    QVERIFY(engineInstance->launch(FakeEngine::path()));
    QCOMPARE(texts(right), rightTexts);
    QVERIFY(pid > 0);

    QElapsedTimer timer;
    timer.start();
    delete engineInstance;
    engineInstance = nullptr;
    QVERIFY2(timer.elapsed() < Engine::ExitWaitMs + Engine::KillWaitMs + HangMarginMs,
             qPrintable(QString::number(timer.elapsed())));
    QVERIFY(processGone(pid));
    QCOMPARE(fake.commands(), commands);
    QCOMPARE(capture.take(), debug);
}

// Deleting the instance through any pointer leaves engineInstance null, whatever state the
// engine was in; deleting some other engine leaves it alone.
void EngineTest::engineInstanceClearedOnDelete() {
    FakeEngine fake;
    DebugCapture capture(DebugCapture::AllMessages);
    const auto deleteThroughCopy = [] {
        Engine* copy = engineInstance;
        delete copy;
    };

    engineInstance = new Engine;
    deleteThroughCopy();
    QVERIFY(engineInstance == nullptr);

    engineInstance = new Engine;
    QVERIFY(engineInstance->launch(FakeEngine::path()));
    deleteThroughCopy();
    QVERIFY(engineInstance == nullptr);

    engineInstance = new Engine;
    QVERIFY(!engineInstance->launch(fake.dir.filePath(QStringLiteral("missing"))));
    deleteThroughCopy();
    QVERIFY(engineInstance == nullptr);

    engineInstance = new Engine;
    delete new Engine;
    QVERIFY(engineInstance != nullptr);
    deleteThroughCopy();
    QVERIFY(engineInstance == nullptr);
}

QTEST_GUILESS_MAIN(EngineTest)
#include "tst_engine.moc"
