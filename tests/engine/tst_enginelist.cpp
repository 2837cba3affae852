/*
 * Checks how the list of engines is edited and how stored option values become "setoption"
 * commands. The editing test works on the list alone. The value tests compare stored values with
 * the options parsed from fixture files, without running an engine. The last two tests start a
 * scripted fake engine and look at what is sent to it, at start-up and while it is running.
 */
#include "enginelist.h"
#include "enginerun.h"
#include "fakeengine.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using Values = QList<EngineOptionValue>;
using Commands = QList<QByteArray>;

namespace {

// A missing file ends the run at once. An empty option list would let a row that expects no
// commands pass for the wrong reason.
QList<UciOption> fixture(const QString& engine) {
    QFile file(QStringLiteral(QUORVEL_SOURCE_DIR "/tests/settings/fixtures/") + engine + ".uci");
    if (!file.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", qPrintable(engine));
    return parseUciReply(QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))).options;
}

QStringList names(const EngineList& list) {
    QStringList result;
    for (const EngineEntry& entry : list.entries) result << entry.name;
    return result;
}

} // namespace

class EngineListTest : public QObject {
    Q_OBJECT

private slots:
    void editing();
    void commands_data();
    void commands();
    void changedValuesOnly();
    void startUpSendsOptions();
    void buttonSentAtOnce();
};

// Names stay unique and the default follows its entry through every edit.
void EngineListTest::editing() {
    EngineList list = EngineList::fromPath(QStringLiteral("/usr/games/stockfish"));
    QCOMPARE(names(list), QStringList{"stockfish"});
    QCOMPARE(list.defaultEntry()->path, QStringLiteral("/usr/games/stockfish"));
    QCOMPARE(EngineList::fromPath({}).entries.size(), 0);
    QVERIFY(EngineList().defaultEntry() == nullptr);

    list.add(QStringLiteral("Toga II 3.0"), QStringLiteral("/usr/games/toga2"));
    // The name is taken, so the new entry becomes "stockfish (2)".
    list.add(QStringLiteral("stockfish"), QStringLiteral("/opt/sf"));
    QCOMPARE(names(list), (QStringList{"stockfish", "Toga II 3.0", "stockfish (2)"}));
    list.setDefault(1);
    // The copy goes right behind its source, at index 1. As "(2)" is in use it becomes "(3)", and
    // the default moves from index 1 to 2 with its entry.
    QCOMPARE(list.duplicate(0), 1);
    QCOMPARE(names(list),
             (QStringList{"stockfish", "stockfish (3)", "Toga II 3.0", "stockfish (2)"}));
    QCOMPARE(list.defaultEntry()->name, QStringLiteral("Toga II 3.0"));
    // A name used by another entry is refused, and so is a blank one.
    QVERIFY(!list.rename(1, QStringLiteral("Toga II 3.0")));
    QVERIFY(!list.rename(1, QStringLiteral("   ")));
    // Blanks at the ends are dropped and runs of blanks inside become one.
    QVERIFY(list.rename(1, QStringLiteral("  Stockfish   4 threads ")));
    QCOMPARE(list.entries[1].name, QStringLiteral("Stockfish 4 threads"));
    // An entry may be given the name it already has: it does not clash with itself.
    QVERIFY(list.rename(1, QStringLiteral("Stockfish 4 threads")));
    list.remove(0);
    QCOMPARE(list.defaultEntry()->name, QStringLiteral("Toga II 3.0"));
    list.remove(1); // the default's place goes to the next entry
    QCOMPARE(list.defaultEntry()->name, QStringLiteral("stockfish (2)"));
    list.remove(1);
    list.remove(0);
    QVERIFY(list.defaultEntry() == nullptr);
    // Removing from an empty list must do nothing.
    list.remove(0);
}

void EngineListTest::commands_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<Values>("values");
    QTest::addColumn<Commands>("expected");

    // "threads" goes out as "Threads". MultiPV 1 and Move Overhead 10 equal the defaults and are
    // left out.
    QTest::newRow("stockfish: spins in its spelling, defaults left out")
        << "stockfish"
        << Values{{"threads", "2"}, {"Hash", "64"}, {"MultiPV", "1"}, {"Move Overhead", "10"}}
        << Commands{"setoption name Threads value 2\n", "setoption name Hash value 64\n"};
    // 100000 is cut to the maximum of 1024, while "lots" is dropped rather than replaced by some
    // number. Clear Hash is a button, and a stored value does not press it.
    QTest::newRow("stockfish: out of range clamped, no number dropped, unknown dropped")
        << "stockfish"
        << Values{{"Threads", "100000"}, {"Hash", "lots"}, {"Contempt", "20"}, {"Clear Hash", "x"}}
        << Commands{"setoption name Threads value 1024\n"};
    // "TRUE" is sent in lower case, and the blank in the path goes out without quotes.
    QTest::newRow("stockfish: check and string")
        << "stockfish"
        << Values{{"Ponder", "TRUE"}, {"UCI_Chess960", "false"}, {"SyzygyPath", "/tb/a b"}}
        << Commands{"setoption name Ponder value true\n",
                    "setoption name SyzygyPath value /tb/a b\n"};
    QTest::newRow("toga2: combo in its spelling, names with blanks")
        << "toga2"
        << Values{{"NullMove Pruning", "fail high"},
                  {"Verification Search", "Sometimes"},
                  {"Number of Threads", "2"},
                  {"BookFile", ""}}
        << Commands{"setoption name NullMove Pruning value Fail High\n",
                    "setoption name Number of Threads value 2\n",
                    "setoption name BookFile value <empty>\n"};
    // UCI reads one command per line, so the text after the break would reach the engine as a
    // "quit" of its own.
    QTest::newRow("glaurung: a string with a line break is never sent")
        << "glaurung" << Values{{"Search Log Filename", "a\nquit"}} << Commands{};
    QTest::newRow("ethereal") << "ethereal-chess" << Values{{"Threads", "3"}, {"Hash", "16"}}
                              << Commands{"setoption name Threads value 3\n"};
    QTest::newRow("fairy-stockfish: combo")
        << "fairy-stockfish" << Values{{"UCI_Variant", "crazyhouse"}, {"Protocol", "uci"}}
        << Commands{"setoption name UCI_Variant value crazyhouse\n"};
}

void EngineListTest::commands() {
    QFETCH(QString, engine);
    QFETCH(Values, values);
    QFETCH(Commands, expected);
    QCOMPARE(optionCommands(values, fixture(engine)), expected);
}

// What the dialog stores: only changed values, in the engine's spelling; values for an option
// the engine no longer announces kept as they are.
void EngineListTest::changedValuesOnly() {
    const QList<UciOption> options = fixture(QStringLiteral("stockfish"));
    // Hash 16 and Ponder false equal the defaults and are not stored. "Gone Option" stays in the
    // result although optionCommands() would send nothing for it, so the setting is not lost if
    // the option comes back.
    QCOMPARE(changedOptionValues({{"threads", "2"},
                                  {"hash", "16"},
                                  {"Clear Hash", ""},
                                  {"Gone Option", "7"},
                                  {"Ponder", "false"}},
                                 options),
             (Values{{"Threads", "2"}, {"Gone Option", "7"}}));
}

// The person's values go out after "uci" and before "ucinewgame"; a Hash of theirs takes the
// place of our own 32.
void EngineListTest::startUpSendsOptions() {
    FakeEngine fake(QStringLiteral(
        "on uci\nsay id name Fake Options\\noption name Hash type spin default 16 min 1 max 512"
        "\\noption name Threads type spin default 1 min 1 max 8\\noption name Style type combo "
        "default Normal var Solid var Normal var Risky\\nuciok\n"));
    // The first pass has a Hash of the person's own, the second relies on ours.
    for (const bool ownHash : {true, false}) {
        Engine engine(testBounds());
        QSignalSpy launched(&engine, &Engine::launched);
        Values values{{"threads", "2"}, {"style", "risky"}, {"Unknown", "1"}};
        if (ownHash) values << EngineOptionValue{"HASH", "64"};
        engine.launch(FakeEngine::path(), {}, values);
        QVERIFY(waitLaunched(launched));
        QVERIFY(quitAndWait(engine));
        QStringList commands = fake.commands();
        const qsizetype uci = commands.indexOf("uci");
        const qsizetype newGame = commands.indexOf("ucinewgame");
        QVERIFY(uci >= 0 && newGame > uci);
        // Takes what lies strictly between the two commands: with "uci" at 0 and "ucinewgame" at
        // 4, the three entries from index 1.
        const QStringList between = commands.mid(uci + 1, newGame - uci - 1);
        QStringList expected{"setoption name Threads value 2", "setoption name Style value Risky"};
        // Commands follow the order of the stored values, not of the engine's announcement: the
        // person's Hash comes last although the engine names Hash first. Our own 32 goes before
        // them all.
        if (ownHash)
            expected << "setoption name Hash value 64";
        else
            expected.prepend("setoption name Hash value 32");
        QCOMPARE(between, expected);
        // Without this the second pass would find the "uci" of the first engine in the log.
        QFile::remove(fake.logPath);
    }
}

void EngineListTest::buttonSentAtOnce() {
    FakeEngine fake(QStringLiteral(
        "on uci\nsay id name Fake\\noption name Clear Hash type button\\noption name Threads "
        "type spin default 1 min 1 max 8\\nuciok\n"));
    Engine engine(testBounds());
    // Before the launch no options are known, so nothing can be set.
    QVERIFY(!engine.setOption(QStringLiteral("Clear Hash")));
    QVERIFY(launchAndWait(engine, FakeEngine::path()));
    // Created after the launch, so that start-up commands are not counted.
    QSignalSpy sent(&engine, &Engine::commandSent);
    QVERIFY(engine.setOption(QStringLiteral("clear hash")));
    // Here a value equal to the default is sent, unlike at start-up: a running engine may hold
    // another value that has to be set back.
    QVERIFY(engine.setOption(QStringLiteral("Threads"), QStringLiteral("1")));
    QVERIFY(!engine.setOption(QStringLiteral("No Such")));
    QCOMPARE(sent.size(), 2);
    // A button is sent without a "value" part, in the engine's own spelling.
    QCOMPARE(sent[0][0].toByteArray(), QByteArray("setoption name Clear Hash\n"));
    QCOMPARE(sent[1][0].toByteArray(), QByteArray("setoption name Threads value 1\n"));
    QVERIFY(quitAndWait(engine));
}

QTEST_GUILESS_MAIN(EngineListTest)
#include "tst_enginelist.moc"
