#pragma once

#include "linereader.h"
#include "enginelist.h"
#include "strength.h"
#include "uciline.h"
#include "ucioption.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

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

// A UCI engine running as our child process. It is driven by the process's signals and by
// single-shot timers and never waits on the process itself, so the window stays alive while
// the engine starts, thinks and ends. Results come back by signals.
//
// Life: launch() → launched(ok); then any number of search() → searchInfo()… bestMove(), each
// of which may be hurried by stop() ("Move now") or abandoned by cancelSearch() →
// searchCancelled(); and at the end quit() → ended(). Anything the engine does wrong during a
// game (it exits, stalls, floods, prints an endless line) gives failed(reason) once and ends
// the process. What the engine reports comes as values read once from its lines (uciline.h).
class Engine : public QObject {
    Q_OBJECT

public:
    explicit Engine(const EngineBounds& bounds = {}, QObject* parent = nullptr);
    // Kills a process that is still running; quit() is the polite way to end it.
    ~Engine() override;

    const EngineBounds& bounds() const { return limits; }

    // Starts the program at the path (no arguments, no shell) and runs the UCI start-up, which
    // gives the engine this strength by the options it announces (nothing at full strength).
    void launch(const QString& path, const EngineStrength& strength = {});
    // The same with the person's option values, sent after "uci" and before "ucinewgame" as the
    // engine spells them, only those it announced and whose value differs from its default; a
    // value for Hash takes the place of our own.
    void launch(const QString& path, const EngineStrength& strength,
                const QList<EngineOptionValue>& options);
    // Sends one option now (a button: no value), while the engine waits for a command. False
    // when it is not ready or does not announce the option.
    bool setOption(const QString& name, const QString& value = {});
    // Asks for a move in the position of a "position" command (without its line feed), as the
    // game record writes it (GameRecord::uciPosition), within the limits. Only when isReady().
    // With a clock in the limits, `clockNow` (when given) is read again as "go" is written, so
    // that the engine is told the times as they are then, not as they were when it was asked.
    using ClockReader = std::function<uci::GoClock()>;
    void search(std::string_view position, const uci::SearchLimits& limits,
                const ClockReader& clockNow = {});
    // Tells the engine to play the best move it has now.
    void stop();
    // Ends the running search without a move; searchCancelled() follows once the engine is
    // ready again. False when no search is running.
    bool cancelSearch();
    // "quit", the exit wait, then a kill; ended() follows once the process is gone.
    void quit();

    bool isStarting() const;
    bool isReady() const { return phase == Phase::Ready; }
    bool isSearching() const { return phase == Phase::Searching; }
    bool isRunning() const { return process->state() != QProcess::NotRunning; }
    // True once quit() (or a fault) has ended the process, or found it gone.
    bool hasEnded() const { return phase == Phase::Gone; }
    qint64 processId() const { return process->processId(); }
    // True when the start-up failed because the program exited after its reply to "uci".
    bool quitDuringStartUp() const { return quitWhileStarting; }

    // What the engine announced in its reply to "uci": its whole "id name" and its options.
    const UciReply& uciReply() const { return announced; }
    // The engine's name as shown: the whole "id name", else the third word of its first reply,
    // else the program's file name. It is the first text of the start-up and never empty once
    // the reply to "uci" has come.
    const QString& displayName() const { return shownName; }

    // Cuts a line at every single blank, keeping empty words.
    static QStringList splitWords(const QString& line);
    // Reads the engine's answer from the last of the lines of one search and writes what it
    // found to the debug output; no move when the last line is no "bestmove" or names none.
    static uci::BestMove readBestMove(const QStringList& lines);

signals:
    // A line for the text pane: the engine's name, "Engine started", the strength, a failed
    // start-up.
    void updateRightText(const QString& tmp);
    // One "info" line of the running search.
    void searchInfo(const uci::SearchInfo& info);
    // Every command as written to the engine, line feed included.
    void commandSent(const QByteArray& command);
    void launched(bool ok);
    // The engine's answer to search(), read; whether its move may be played is the caller's
    // to check.
    void bestMove(const uci::BestMove& best);
    void searchCancelled();
    void searchingChanged(bool searching);
    void failed(const QString& reason);
    void ended();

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

    void write(const QByteArray& command);
    void readOutput();
    void takeLine(const QString& line);
    void step();
    void startWait(Phase next, int ms);
    void sendNewGame();
    void waitExpired();
    void processEnded();
    void startUpFailed();
    void startUpDone();
    void searchLine(const QString& line);
    void fail(const QString& reason);
    void beginQuit();
    void finish();
    void setPhase(Phase next);

    EngineBounds limits;
    QProcess* process;
    Phase phase = Phase::Idle;
    QTimer phaseTimer;  // the current start-up or synchronisation wait
    QTimer searchTimer; // move time and grace, then the wait for "bestmove" after "stop"
    QTimer exitTimer;   // the wait for the process to exit, then for the kill to take
    bool waitOver = false;
    bool anyOutput = false;
    QString path;

    UciLineReader lines;  // the output cut into lines
    QStringList waiting;  // lines read during the start-up and not yet taken
    quint64 exchange = 0; // changes when a new exchange makes earlier output stale
    QElapsedTimer floodClock;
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
    qint64 groupLeader = 0; // the engine's process group, while it may have members
    QStringList searchLines; // the newest lines of this search, for the debug output
};
