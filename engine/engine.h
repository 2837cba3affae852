#pragma once

#include "enginelist.h"
#include "strength.h"
#include "uciline.h"
#include "ucioption.h"
#include "ucisession.h"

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

// A UCI engine running as our child process. It is driven by the process's signals and by
// single-shot timers and never waits on the process itself, so the window stays alive while
// the engine starts, thinks and ends. Results come back by signals. Every decision is the
// session's (ucisession.h); this class carries out its actions with a process and timers.
//
// Life: launch() → launched(ok); then any number of search() → searchInfo()… bestMove(), each
// of which may be hurried by stop() ("Move now") or abandoned by cancelSearch() →
// searchCancelled(); and at the end quit() → ended(). Anything the engine does wrong during a
// game (it exits, stalls, floods, prints an endless line) gives failed(reason) once and ends
// the process. What the engine reports comes as values read once from its lines (uciline.h).
// Or, only to learn its name and options: probe() → probed(ok), and ended() once it has quit.
class Engine : public QObject {
    Q_OBJECT

public:
    explicit Engine(const EngineBounds& bounds = {}, QObject* parent = nullptr);
    // Kills a process that is still running; quit() is the polite way to end it.
    ~Engine() override;

    const EngineBounds& bounds() const { return session.bounds(); }

    // Starts the program at the path (no arguments, no shell) and runs the UCI start-up, which
    // gives the engine this strength by the options it announces (nothing at full strength).
    void launch(const QString& path, const EngineStrength& strength = {});
    // The same with the person's option values, sent after "uci" and before "ucinewgame" as the
    // engine spells them, only those it announced and whose value differs from its default; a
    // value for Hash takes the place of our own.
    void launch(const QString& path, const EngineStrength& strength,
                const QList<EngineOptionValue>& options);
    // Starts the program as launch() does, but only to write "uci" at once and, once the reply
    // is in (or the start-up's bounds have ended it), to tell the engine to quit: probed(ok)
    // with uciReply() or fault(), then ended() once the process has gone.
    void probe(const QString& path);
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

    bool isStarting() const { return session.isStarting(); }
    bool isReady() const { return session.isReady(); }
    bool isSearching() const { return session.isSearching(); }
    bool isRunning() const { return process->state() != QProcess::NotRunning; }
    // True once quit() (or a fault) has ended the process, or found it gone.
    bool hasEnded() const { return session.hasEnded(); }
    qint64 processId() const { return process->processId(); }
    // Started by probe(): no game's engine.
    bool isProbe() const { return session.isProbe(); }
    // True when the start-up failed because the program exited after its reply to "uci".
    bool quitDuringStartUp() const { return session.quitDuringStartUp(); }
    // What went wrong, once the start-up, the probe or the game has failed.
    UciFault fault() const { return session.fault(); }
    // The bound the fault passed: milliseconds, lines or bytes.
    qint64 faultLimit() const { return session.faultLimit(); }

    // What the engine announced in its reply to "uci": its whole "id name" and its options.
    const UciReply& uciReply() const { return session.uciReply(); }
    // The engine's name as shown: the whole "id name", else the third word of its first reply,
    // else the program's file name. It is the first text of the start-up and never empty once
    // the reply to "uci" has come.
    const QString& displayName() const { return session.displayName(); }

    // Cuts a line at every single blank, keeping empty words.
    static QStringList splitWords(const QString& line) { return UciSession::splitWords(line); }
    // Reads the engine's answer from the last of the lines of one search and writes what it
    // found to the debug output; no move when the last line is no "bestmove" or names none.
    static uci::BestMove readBestMove(const QStringList& lines) {
        return UciSession::readBestMove(lines);
    }

signals:
    // A line for the text pane: the engine's name, "Engine started", the strength, a failed
    // start-up.
    void updateRightText(const QString& tmp);
    // One "info" line of the running search.
    void searchInfo(const uci::SearchInfo& info);
    // Every command as written to the engine, line feed included.
    void commandSent(const QByteArray& command);
    void launched(bool ok);
    // The end of probe(): the reply was read (ok) or the engine failed.
    void probed(bool ok);
    // The engine's answer to search(), read; whether its move may be played is the caller's
    // to check.
    void bestMove(const uci::BestMove& best);
    void searchCancelled();
    void searchingChanged(bool searching);
    void failed(const QString& reason);
    void ended();

private:
    void act(const UciAction& action);
    QTimer& timer(UciWait wait);
    void readOutput();
    void processEnded();

    QProcess* process;
    QTimer phaseTimer;
    QTimer searchTimer;
    QTimer exitTimer;
    QElapsedTimer floodClock;
    qint64 groupLeader = 0; // the engine's process group, while it may have members
    UciSession session;
};
