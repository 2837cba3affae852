#pragma once

#include "enginelist.h"
#include "linereader.h"
#include "strength.h"
#include "uciline.h"
#include "ucioption.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <string_view>

// Every wait on the engine and every limit on what it may print. The defaults are the program's
// own; tests pass short waits so that a bound runs out in moments.
struct EngineBounds {
    // Time an engine gets to print a start-up banner before "uci" is sent.
    int bannerWaitMs = 1000;
    // Time for the whole reply to "uci", up to "uciok".
    int startReplyMs = 30000;
    // A line within this time after a start-up command counts as a complaint about it.
    int complaintWaitMs = 100;
    // The readiness probe of the start-up: this many "isready" tries, each waiting this long.
    int readyTries = 30;
    int readyWaitMs = 1000;
    // Before each "go" the engine confirms the new position with "readyok" within this time.
    int syncWaitMs = 30000;
    // A search this long past its move time is told to "stop".
    int searchGraceMs = 3000;
    // After "stop" the engine has this long to give its "bestmove".
    int stopWaitMs = 5000;
    // After "quit" the engine has this long to exit before it is killed, and after the kill this
    // long to be gone.
    int exitWaitMs = 2000;
    int killWaitMs = 1000;
    // A longer line is dropped unread and counts as an engine fault.
    int maxLineBytes = 64 * 1024;
    // All the engine may print during the start-up, its reply to "uci" included: a long list of
    // options is some tens of KiB, so more is a flood, however slowly it comes.
    int maxStartUpBytes = 4 * 1024 * 1024;
    // More lines or bytes than these within one flood window are more than a search produces.
    int floodLines = 20000;
    int floodBytes = 8 * 1024 * 1024;
    int floodWindowMs = 1000;
    // The information table keeps this many of the newest rows.
    int infoRows = 2000;
};

// The three waits a session runs at most at once; each is one restartable single shot.
enum class UciWait {
    Phase,  // the current start-up or synchronisation step
    Search, // move time and grace, then the wait for "bestmove" after "stop"
    Exit    // the wait for the process to exit, then for the kill to take
};

// What went wrong with the engine, for an owner that words it itself (the engine probe). The
// session's own texts say the same for the pane and the game's box.
enum class UciFault {
    None,
    NotStarted,   // the program could not be started
    Ended,        // the process ended before it had done what was asked
    NoAnswer,     // a wait for the engine ran out
    LineTooLong,  // a line longer than maxLineBytes
    TooManyLines, // more lines than the flood bound allows
    TooManyBytes  // more output than the start-up's or the flood window's byte bound
};

// What the session asks of its owner, or tells it (the kinds from Text on are reports). Only
// the fields of the kind are set.
struct UciAction {
    enum class Kind {
        StartProcess,     // text: the program's path (no arguments, no shell)
        Write,            // bytes: a command for the engine's input, line feed included
        StartWait,        // wait, ms: (re)start the wait; waitExpired() when it runs out
        StopWait,         // wait
        DropUnreadOutput, // what the engine printed and was not handed over yet is stale
        Kill,             // kill the process and its group now
        EndGroup,         // the process has gone: end what is left of its group within ms
        Text,             // text: a line for the text pane
        Launched,         // flag: the start-up's result; fault and limit when it failed
        Probed,           // flag: the probe's result (uciReply()); fault and limit when it failed
        SearchInfo,       // info: one "info" line of the running search
        BestMove,         // best: the answer to search()
        SearchCancelled,
        SearchingChanged, // flag: searching or not
        Failed,           // text, fault, limit: the reason, once; the process is being ended
        Ended             // the process has gone: tell it once control is back in the loop
    };
    UciAction(Kind k = Kind::Text) : kind(k) {}
    Kind kind;
    QByteArray bytes;
    QString text;
    UciWait wait = UciWait::Phase;
    int ms = 0;
    bool flag = false;
    UciFault fault = UciFault::None;
    qint64 limit = 0; // the bound the fault passed: milliseconds, lines or bytes
    uci::SearchInfo info;
    uci::BestMove best;
};

// One action in a line of text, for tests and fuzz findings: "write uci", "wait phase 1000".
QString describe(const UciAction& action);

// The UCI start-up and search as a state machine without a process or a timer: the owner hands
// it events (a command of the GUI, output of the engine, a wait that ran out, the process that
// ended or never started) and carries out the actions it gives, in order, as they come. They
// go to the sink at once, not when the event is done, so that an owner reacting to a report
// (a new search() on bestMove, quit() on an "info") is seen before the next line is read, and
// what follows in the output is judged by the state it made.
//
// Life: launch() → Launched; then any number of search() → SearchInfo… BestMove, each of which
// may be hurried by stop() or abandoned by cancelSearch() → SearchCancelled; and at the end
// quit() → Ended. A fault (the engine exits, stalls, floods, prints an endless line) gives
// Failed once and ends the process. Or probe() → Probed: only "uci" and its reply, under the
// same bounds as the start-up, and then the session quits by itself → Ended.
class UciSession {
public:
    using Sink = std::function<void(const UciAction&)>;
    using ClockReader = std::function<uci::GoClock()>;

    UciSession(const EngineBounds& bounds, Sink sink);

    const EngineBounds& bounds() const { return limits; }

    // The GUI's commands; the same contracts as Engine's.
    void launch(const QString& path, const EngineStrength& strength,
                const QList<EngineOptionValue>& options);
    // Asks the engine only who it is: "uci" at once, the reply up to "uciok" within
    // startReplyMs, then "quit". Probed tells the reply or the fault once.
    void probe(const QString& path);
    bool setOption(const QString& name, const QString& value = {});
    void search(std::string_view position, const uci::SearchLimits& limits,
                const ClockReader& clockNow = {});
    void stop();
    bool cancelSearch();
    void quit();

    // What the engine printed, in pieces of any size; `nowMs` is a steady clock's time since the
    // launch, for the flood window.
    void output(QByteArrayView data, qint64 nowMs);
    // A wait started by StartWait ran out (and was not stopped or restarted since).
    void waitExpired(UciWait wait);
    // The process exited, crashed or never started; `unread` is what it printed last.
    void processEnded(QByteArrayView unread = {}, qint64 nowMs = 0);
    // The program could not be started at all (no such file, not executable).
    void startFailed();

    bool isStarting() const;
    bool isReady() const { return phase == Phase::Ready; }
    bool isSearching() const { return phase == Phase::Searching; }
    bool hasEnded() const { return phase == Phase::Gone; }
    // Quitting or gone: nothing but the quit sequence is written any more.
    bool isQuitting() const { return phase == Phase::Quitting || phase == Phase::Gone; }
    bool quitDuringStartUp() const { return quitWhileStarting; }
    bool isProbe() const { return probing; }
    // Why the start-up, the probe or the game failed; None while nothing has.
    UciFault fault() const { return lastFault; }
    qint64 faultLimit() const { return lastFaultLimit; }
    // launch() was called and "quit" not yet written: a destructor owes the engine its "quit".
    bool owesQuit() const { return launchCalled && !closeAnnounced; }
    const UciReply& uciReply() const { return announced; }
    const QString& displayName() const { return shownName; }

    static QStringList splitWords(const QString& line);
    static uci::BestMove readBestMove(const QStringList& lines);

private:
    enum class Phase {
        Idle,
        Banner,
        UciReply,
        HashComplaint,
        StrengthComplaint,
        NewGameComplaint,
        ReadyProbe,
        PositionComplaint,
        Ready,
        Syncing,
        Searching,
        Cancelling,
        Quitting,
        Gone
    };

    void emitAction(UciAction action) const { out(action); }
    void write(const QByteArray& command);
    void startTimer(UciWait wait, int ms);
    void stopTimer(UciWait wait);
    void report(UciAction::Kind kind);
    void text(const QString& line);
    void takeLine(const QString& line);
    void step();
    void startWait(Phase next, int ms);
    void sendNewGame();
    void searchWaitExpired();
    void exitWaitExpired();
    void startUpFailed();
    void startUpDone();
    void probeDone();
    void tellLaunch(UciAction::Kind kind, bool ok);
    void searchLine(const QString& line);
    void fail(UciFault fault, qint64 limit, const QString& reason);
    void beginQuit();
    void finish();
    void setPhase(Phase next);

    EngineBounds limits;
    Sink out;
    Phase phase = Phase::Idle;
    bool running = false; // the process was started and has not ended
    bool waitOver = false;
    bool anyOutput = false;
    // A line was begun before "uci" was sent: it is the banner, whenever its end arrives.
    bool bannerPending = false;
    QString path;

    UciLineReader lines;  // the output cut into lines
    QStringList waiting;  // lines read during the start-up and not yet taken
    quint64 exchange = 0; // changes when a new exchange makes earlier output stale
    qint64 floodWindowStart = 0;
    qint64 floodLinesSeen = 0;
    qint64 floodBytesSeen = 0;
    qint64 startUpBytes = 0;

    EngineStrength strength;
    QList<EngineOptionValue> optionValues;
    QStringList firstReply;
    bool anyReply = false;
    QStringList replyLines; // the reply to "uci" up to "uciok"
    UciReply announced;
    QString shownName;
    qsizetype linesBeforeStrength = 0;
    int readyTry = 0;

    QByteArray goCommand; // sent once the engine has confirmed the position
    ClockReader goClock;  // when set, gives the "go" command's clocks as it is sent
    int moveTime = 0;
    bool endless = false; // "go infinite": no bound but the one on "stop"
    bool stopSent = false;
    bool cancelRequested = false;
    bool launchCalled = false;
    bool closeAnnounced = false;
    bool killed = false;
    bool quitWhileStarting = false;
    bool probing = false;
    bool neverStarted = false;
    UciFault lastFault = UciFault::None;
    qint64 lastFaultLimit = 0;
    QStringList searchLines; // the newest lines of this search, for the debug output
};
