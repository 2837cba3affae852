#pragma once

#include "timecontrol.h"
#include "types.h"
#include "uciline.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <vector>

// A monotonic time in nanoseconds: only differences between two readings mean anything.
class TimeSource {
public:
    virtual ~TimeSource() = default;
    virtual qint64 nowNs() const = 0;
};

// The system's monotonic clock (std::chrono::steady_clock, on Linux CLOCK_MONOTONIC). It is
// not set by the user or by time synchronisation, and it stands still while the machine
// sleeps, so neither costs a player time; a hidden or busy window loses none either, as time
// is read, not counted by ticks.
class SteadyTimeSource final : public TimeSource {
public:
    qint64 nowNs() const override;
    static const SteadyTimeSource& instance();
};

// When a game's clocks first run.
enum class ClockStart {
    AtOnce,         // the side to move's clock runs from the start of the game
    AfterFirstMove, // the game's first move is not timed (and earns no increment)
};

// Both sides' clocks of one game, each under its own control (time odds), as a chess clock
// with its two buttons: moveMade() is the button the side to move presses. The clock keeps
// each side's time at every half-move, so take-back restores both. It decides nothing about
// the game: when the running side's time reaches zero it says so by flagFell and keeps
// running (into negative time), and its owner stops it or plays on.
//
// Times are read from a TimeSource at each start, move and stop, never added up from timer
// ticks: a late tick, a window that was hidden or busy, cost nothing beyond the time that
// passed. The flag timer is armed for the moment the running side's time runs out.
class ChessClock : public QObject {
    Q_OBJECT

public:
    // The flag timer waits at most this long before it looks again (a QTimer's interval is
    // an int of milliseconds; a long wait is cut into pieces).
    static constexpr int MaxTimerMs = 3'600'000;

    explicit ChessClock(QObject* parent = nullptr);
    // Reads the time from `source`, which must outlive the clock.
    explicit ChessClock(const TimeSource& source, QObject* parent = nullptr);

    // A new game: each side's time from its control, nothing running.
    void reset(const TimeControl& white, const TimeControl& black, std::uint32_t sideToMove,
               ClockStart start = ClockStart::AfterFirstMove);
    // For a game played on from a stored one, before the first move: the side has made
    // `movesMade` moves under its control (its session follows from them) and has
    // `remainingMs` left. Take-back goes back no further than this.
    void setStanding(std::uint32_t side, int movesMade, qint64 remainingMs);

    // The side to move's turn begins, or goes on after stop(): its clock runs, unless the
    // game's first move is untimed. Running already, nothing changes.
    void start();
    // The side to move has made its move: its time is charged, its increment added and, when
    // its session's moves are made, the next session's time; the other side's clock runs
    // from the same instant if the clock was started.
    void moveMade();
    // Both clocks stand (game end, resignation, a pause): the running side is charged up to
    // now.
    void stop();
    // Takes back up to n half-moves, as many as have been made since reset(): both sides'
    // times and sessions are as they were at that position, and the clock stands until
    // start(). Returns how many were taken back.
    int takeBack(int n = 1);

    const TimeControl& control(std::uint32_t side) const { return controls_[side]; }
    std::uint32_t sideToMove() const { return toMove_; }
    // Half-moves made since reset().
    int plies() const { return int(history_.size()) - 1; }
    // Started and not stopped; the untimed first move counts.
    bool isStarted() const { return started_; }
    // The side to move's time is being spent now.
    bool isRunning() const;

    // The time the side has left now, in nanoseconds: negative once its flag has fallen and
    // it plays on. Meaningless for a side without a clock.
    qint64 remainingNs(std::uint32_t side) const;
    // The same in whole milliseconds, rounded down and never below 0: what the engine is told
    // and the PGN records.
    qint64 remainingMs(std::uint32_t side) const;
    // The thinking time the side has spent in this game so far, with or without a clock.
    qint64 usedNs(std::uint32_t side) const;
    // The moves the side has left in its session; 0 in a session for the rest of the game.
    int movesToGo(std::uint32_t side) const;
    // The increment of the side's current session, in milliseconds.
    qint64 incrementMs(std::uint32_t side) const;
    // Whether the side's time has run out in the position on the board.
    bool hasFlagged(std::uint32_t side) const { return sides_[side].flagged; }
    // The clocks as the engine is told them for the side to move's search.
    uci::GoClock goClock() const;

    // How long the flag timer waits from now, in milliseconds; -1 when it is not armed.
    int flagTimerMs() const;

public slots:
    // Looks at the running side's time: when it has run out, flagFell (once per flag);
    // otherwise the flag timer is armed for the moment it will. The timer calls this, and
    // calling it at any other time changes no time.
    void checkFlag();

signals:
    // The side's time has run out while its clock ran.
    void flagFell(std::uint32_t side);
    // The clock started, stopped, was pressed, reset or taken back, or a flag fell: what a
    // view shows beyond the running time has changed.
    void changed();

private:
    struct Side {
        qint64 remainingNs = 0;
        qint64 usedNs = 0;
        int session = 0;   // index into the control's sessions
        int movesLeft = 0; // in the session; 0 in a session for the rest of the game
        int movesMade = 0;
        bool flagged = false;
    };
    struct Standing {
        Side sides[2];
        std::uint32_t toMove;
    };

    void resetSide(std::uint32_t side, int movesMade, qint64 remainingNs);
    // Charges the running side with the time since its turn began, up to `now`.
    void charge(qint64 now);
    bool timed(std::uint32_t side) const { return controls_[side].hasClock(); }
    void armFlagTimer();

    const TimeSource* source_;
    TimeControl controls_[2];
    Side sides_[2];
    std::uint32_t toMove_ = 0;
    ClockStart start_ = ClockStart::AfterFirstMove;
    bool started_ = false;
    qint64 turnStartNs_ = 0; // when the running side's turn began
    // The standing after each half-move; [0] is the standing at reset().
    std::vector<Standing> history_;
    QTimer flagTimer_;
};
