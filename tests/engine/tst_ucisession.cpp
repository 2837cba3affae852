// The engine link's state machine without a process: scripted exchanges, in every phase, of
// what a real engine does at an awkward moment (dies, stays silent, answers across a command).

#include "debugcapture.h"
#include "ucisession.h"

#include <QtTest>

#include <functional>

namespace {

// The search every script asks for.
const uci::SearchLimits Limits{1, 100, std::nullopt};

// Runs a script on a session and keeps its actions (the stopped waits and dropped output left
// out, to keep the expectations short) from the step "|" on. Steps: "<line" is a line of
// output, "<<text" output without a line feed, "~phase"/"~search"/"~exit" a wait that ran out,
// "!end" the process ended, "!never" it never started, and ">search", ">stop", ">cancel",
// ">quit" the GUI's commands. A probe's script starts with probe() instead of launch().
struct Script {
    DebugCapture quiet;
    QStringList log;
    bool recording = false;
    std::function<void(const UciAction&)> owner;
    UciSession session{EngineBounds{}, [this](const UciAction& action) {
                           if (action.kind == UciAction::Kind::StopWait ||
                               action.kind == UciAction::Kind::DropUnreadOutput)
                               return;
                           if (recording) log << describe(action);
                           if (owner) owner(action);
                       }};

    explicit Script(bool probe = false, bool recordFromStart = false) {
        recording = recordFromStart;
        if (probe)
            session.probe(QStringLiteral("/opt/fake"));
        else
            session.launch(QStringLiteral("/opt/fake"), {}, {});
    }

    QStringList run(const QStringList& steps) {
        for (const QString& step : steps) {
            if (step == QLatin1String("|"))
                recording = true;
            else if (step.startsWith(QLatin1String("<<")))
                session.output(step.mid(2).toLatin1(), 0);
            else if (step.startsWith(QLatin1Char('<')))
                session.output(step.mid(1).toLatin1() + '\n', 0);
            else if (step == QLatin1String("~phase"))
                session.waitExpired(UciWait::Phase);
            else if (step == QLatin1String("~search"))
                session.waitExpired(UciWait::Search);
            else if (step == QLatin1String("~exit"))
                session.waitExpired(UciWait::Exit);
            else if (step == QLatin1String("!end"))
                session.processEnded();
            else if (step == QLatin1String("!never"))
                session.startFailed();
            else if (step == QLatin1String(">search"))
                session.search("position startpos", Limits);
            else if (step == QLatin1String(">infinite"))
                session.search("position startpos", {0, 0, std::nullopt, true});
            else if (step == QLatin1String(">stop"))
                session.stop();
            else if (step == QLatin1String(">cancel"))
                session.cancelSearch();
            else if (step == QLatin1String(">quit"))
                session.quit();
            else
                qFatal("unknown step %s", qPrintable(step));
        }
        return log;
    }
};

// Up to the start-up's end: banner wait, reply, Hash and "ucinewgame" complaint waits, probe.
const QStringList StartUp = {"~phase", "<uciok", "~phase", "~phase", "<readyok", "~phase"};
const QStringList Searching = StartUp + QStringList{">search", "<readyok"};

} // namespace

class UciSessionTest : public QObject {
    Q_OBJECT

private slots:
    void exchanges_data();
    void exchanges();
    void endInEveryPhase_data();
    void endInEveryPhase();
    void ownerReactingWithinAReport();
    void probe_data();
    void probe();
    void linesReadAsUtf8ElseLatin1();
};

void UciSessionTest::exchanges_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("actions");

    QTest::newRow("normal start-up")
        << QStringList{"|",        "~phase", "<id name Fake Engine", "<uciok", "~phase", "~phase",
                       "<readyok", "~phase"}
        << QStringList{"write uci",
                       "wait phase 30000",
                       "text Fake Engine",
                       "write setoption name Hash value 32",
                       "wait phase 100",
                       "write ucinewgame",
                       "wait phase 100",
                       "write isready",
                       "wait phase 1000",
                       "text Engine started",
                       "write position startpos",
                       "wait phase 100",
                       "launched"};
    // The first line is the banner, however its bytes come: cut, it once counted as the first
    // line of the reply, whose third word names an engine without "id name".
    QTest::newRow("banner cut into pieces")
        << QStringList{"<<Fake", "<< engine", "<< 1.0", "<", "|", "<uciok", "~phase"}
        << QStringList{"text fake", "write setoption name Hash value 32", "wait phase 100",
                       "write ucinewgame", "wait phase 100"};
    QTest::newRow("uciok never comes")
        << QStringList{"~phase", "<id name Fake", "<<\xff\xfe garbage\r", "<", "|", "~phase",
                       "~exit",  "!end"}
        << QStringList{"text Loading failed!\nEngine did not respond with 'uciok'.\n"
                       "Check engine path in settings!",
                       "write quit",
                       "wait exit 2000",
                       "launch failed",
                       "kill",
                       "wait exit 1000",
                       "end group 2000",
                       "ended"};
    // Each try of the readiness probe takes one line, whatever it is.
    QTest::newRow("garbage in the ready probe")
        << QStringList{"~phase", "<uciok", "~phase", "~phase", "|", "<garbage", "<readyok"}
        << QStringList{"write isready", "wait phase 1000", "text Engine started",
                       "write position startpos", "wait phase 100"};
    QTest::newRow("bestmove before the position is confirmed is stale")
        << StartUp + QStringList{"<readyok", "|", ">search", "<bestmove e2e4", "<readyok"}
        << QStringList{"write position startpos",       "write isready", "wait phase 30000",
                       "write go depth 1 movetime 100", "searching",     "wait search 3100"};
    QTest::newRow("bestmove while stop is on its way")
        << Searching +
               QStringList{"|",    "<info depth 3", ">stop", "<bestmove e2e4", "<bestmove d2d4",
                           ">stop"}
        << QStringList{"info depth", "write stop", "wait search 5000", "not searching",
                       "bestmove e2e4"};
    // Analysis: no wait on the search itself, only on the "bestmove" after "stop".
    QTest::newRow("an endless search")
        << StartUp + QStringList{"<readyok", "|", ">infinite", "<readyok", "<info depth 30",
                                 ">cancel", "<bestmove e2e4"}
        << QStringList{"write position startpos", "write isready", "wait phase 30000",
                       "write go infinite", "searching", "info depth", "write stop",
                       "wait search 5000", "not searching", "cancelled"};
    QTest::newRow("stop after the bestmove was read")
        << Searching + QStringList{"|", "<bestmove e2e4", ">stop"}
        << QStringList{"not searching", "bestmove e2e4"};
    QTest::newRow("cancel crossing a bestmove")
        << Searching + QStringList{"|", ">cancel", "<info depth 3", "<bestmove e2e4"}
        << QStringList{"write stop", "wait search 5000", "not searching", "cancelled"};
    QTest::newRow("cancel before the engine confirmed the position")
        << StartUp + QStringList{">search", "|", ">cancel", "<readyok", "<bestmove e2e4"}
        << QStringList{"cancelled"};
    QTest::newRow("search that never ends")
        << Searching + QStringList{"|", "~search", "~search"}
        << QStringList{"write stop",     "wait search 5000",
                       "write quit",     "not searching",
                       "wait exit 2000", "failed The engine stopped responding."};
}

void UciSessionTest::exchanges() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, actions);
    Script script;
    QCOMPARE(script.run(steps), actions);
}

// Quit, or the process ending, in each phase: what is written (only "quit", after a "stop"
// only while a "go" runs), what the owner is told, and that the session always ends.
void UciSessionTest::endInEveryPhase_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<bool>("quitWhileStarting");

    const QStringList quitted = {"write quit", "wait exit 2000", "end group 2000", "ended"};
    const QStringList loadingFailed = {"text Loading failed!\nEngine did not respond with "
                                       "'uciok'.\nCheck engine path in settings!",
                                       "end group 2000", "ended", "launch failed"};
    const QStringList diedStarting = {"end group 2000", "ended",
                                      "text The engine quit unexpectedly.", "launch failed"};
    const QStringList died = {"end group 2000", "ended", "failed The engine quit unexpectedly."};
    struct Phase {
        const char* name;
        QStringList prefix;
        QStringList quit;
        QStringList death;
    };
    const QList<Phase> phases = {
        {"banner", {}, quitted, QStringList{"wait phase 0"} + loadingFailed},
        {"uci reply", {"~phase"}, quitted, loadingFailed},
        {"hash complaint", {"~phase", "<uciok"}, quitted, diedStarting},
        {"new game complaint", {"~phase", "<uciok", "~phase"}, quitted, diedStarting},
        {"ready probe", {"~phase", "<uciok", "~phase", "~phase"}, quitted, diedStarting},
        {"position complaint", StartUp.mid(0, 5), quitted, diedStarting},
        {"ready", StartUp, quitted, died},
        {"syncing", StartUp + QStringList{">search"}, quitted, died},
        {"searching", Searching,
         QStringList{"write stop", "write quit", "not searching"} + quitted.mid(1),
         QStringList{"not searching"} + died},
        {"cancelling", Searching + QStringList{">cancel"}, quitted, died},
        {"quitting", StartUp + QStringList{">quit"}, quitted.mid(2), quitted.mid(2)},
    };
    for (const Phase& phase : phases) {
        QTest::addRow("quit in %s", phase.name)
            << phase.prefix + QStringList{"|", ">quit", "!end", ">quit", "<bestmove e2e4"}
            << phase.quit + QStringList{"ended"} << false;
        // The wait left running after a death (the banner's, restarted at 0) runs out.
        QTest::addRow("dies in %s", phase.name)
            << phase.prefix + QStringList{"|", "!end", "~phase"} << phase.death
            << phase.death.contains("text The engine quit unexpectedly.");
    }
}

void UciSessionTest::endInEveryPhase() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, actions);
    QFETCH(bool, quitWhileStarting);
    Script script;
    QCOMPARE(script.run(steps), actions);
    QVERIFY(script.session.hasEnded());
    QCOMPARE(script.session.quitDuringStartUp(), quitWhileStarting);
}

// An owner that searches again on the best move, within the report: what follows in the same
// piece of output was printed before the new position and answers nothing of it.
void UciSessionTest::ownerReactingWithinAReport() {
    Script script;
    script.owner = [&](const UciAction& action) {
        if (action.kind == UciAction::Kind::BestMove)
            script.session.search("position startpos", Limits);
    };
    const QStringList actions =
        script.run(Searching + QStringList{"|", "<<bestmove e2e4\nreadyok\n", "<readyok"});
    QCOMPARE(actions,
             (QStringList{"not searching", "bestmove e2e4", "write position startpos",
                          "write isready", "wait phase 30000", "write go depth 1 movetime 100",
                          "searching", "wait search 3100"}));
}

// The probe mode: the start-up up to "uciok" only, then "quit" of its own accord; its result, or
// the fault, told once as Probed, and no text for a pane.
void UciSessionTest::probe_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("name");

    QTest::newRow("reply read, then quit")
        << QStringList{"<Banner of Fake",
                       "<id name Fake 2",
                       "<option name Ponder type check",
                       "|",
                       "<uciok",
                       "<readyok",
                       "!end"}
        << QStringList{"write quit", "wait exit 2000", "probed", "end group 2000", "ended"}
        << "Fake 2";
    QTest::newRow("engine that does not quit")
        << QStringList{"|", "<uciok", "~exit", "~exit"}
        << QStringList{"write quit",     "wait exit 2000", "probed", "kill",
                       "wait exit 1000", "end group 2000", "ended"}
        << "";
    QTest::newRow("no uciok in time")
        << QStringList{"<id name Slow", "|", "~phase", "!end"}
        << QStringList{"write quit", "wait exit 2000", "probe failed: no answer 30000",
                       "end group 2000", "ended"}
        << "";
    QTest::newRow("ended before uciok")
        << QStringList{"<id name Gone", "|", "!end"}
        << QStringList{"end group 2000", "ended", "probe failed: ended 0"} << "";
    QTest::newRow("never started")
        << QStringList{"|", "!never"}
        << QStringList{"end group 2000", "ended", "probe failed: not started 0"} << "";
    QTest::newRow("a line over the bound")
        << QStringList{"|", "<<" + QString(70 * 1024, 'x')}
        << QStringList{"write quit", "wait exit 2000", "probe failed: line too long 65536"} << "";
    QTest::newRow("quit asked before the reply")
        << QStringList{"|", ">quit", "<uciok", "!end"}
        << QStringList{"write quit", "wait exit 2000", "end group 2000", "ended"} << "";
}

void UciSessionTest::probe() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, actions);
    QFETCH(QString, name);
    Script script(true);
    QCOMPARE(script.run(steps), actions);
    QCOMPARE(script.session.uciReply().name, name);
    // "uci" goes out at once: a banner is one more line of the reply.
    QCOMPARE(Script(true, true).log,
             (QStringList{"wait phase 30000", "start /opt/fake", "write uci"}));
    // Nothing is ever ready to search or take an option.
    QVERIFY(!script.session.isReady());
    QVERIFY(!script.session.setOption(QStringLiteral("Ponder"), QStringLiteral("true")));
}

// Engines print UTF-8 today and Latin-1 in the past: a line that is valid UTF-8 reads as such,
// any other as Latin-1, so that every byte reads as some text.
void UciSessionTest::linesReadAsUtf8ElseLatin1() {
    const struct {
        QByteArray bytes;
        QString name;
    } rows[] = {
        {"id name M\xc3\xbcller 1.0", QString::fromUtf8("M\u00fcller 1.0")},
        {"id name M\xfcller 1.0", QString::fromUtf8("M\u00fcller 1.0")},
        {"id name \xe6\xa3\x8b 3", QString::fromUtf8("\u68cb 3")},
        // A no-break space at the end is a blank, in either reading.
        {"id name Plain\xc2\xa0", QStringLiteral("Plain")},
        {"id name Plain\xa0", QStringLiteral("Plain")},
    };
    for (const auto& row : rows) {
        Script script(true);
        script.session.output(row.bytes + "\nuciok\n", 0);
        QCOMPARE(script.session.uciReply().name, row.name);
    }
}

QTEST_GUILESS_MAIN(UciSessionTest)
#include "tst_ucisession.moc"
