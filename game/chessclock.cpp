/*
 * Keeps each side's time as a stored amount plus whatever has passed since turnStartNs_. Readings
 * add the passing time without storing it; charge() stores it and moves turnStartNs_ up to now, so
 * no stretch is counted twice. A move charges the mover, adds increment and session time, passes
 * the turn and appends a snapshot to history_, from which take-back restores. checkFlag() follows
 * whatever sets a clock going, and either arms the timer or reports the fallen flag.
 */
#include "chessclock.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr qint64 NsPerMs = 1'000'000;
constexpr qint64 NsPerSecond = 1'000'000'000;
// Sessions are followed move by move from a stored game's count; no game has more.
constexpr int MaxMovesMade = 100'000;
// Increments and sessions add up to no more than this (some thirty years), whatever the number
// of moves, so the sums stay far from the end of the integer.
constexpr qint64 MaxRemainingNs = 1'000'000'000'000'000'000;

void addTime(qint64& remaining, qint64 ns) {
    // Lowers the old amount first so that the sum cannot pass the limit: at the limit, adding 2 s
    // first takes off 2 s and ends at the limit again. The added time must not be negative.
    remaining = std::min(remaining, MaxRemainingNs - ns) + ns;
}

} // namespace

qint64 SteadyTimeSource::nowNs() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

const SteadyTimeSource& SteadyTimeSource::instance() {
    static const SteadyTimeSource source;
    return source;
}

ChessClock::ChessClock(QObject* parent) : ChessClock(SteadyTimeSource::instance(), parent) {}

ChessClock::ChessClock(const TimeSource& source, QObject* parent)
    : QObject(parent), source_(&source) {
    flagTimer_.setSingleShot(true);
    // Qt's default coarse timer may be off by about 5 percent, some three seconds on a one-minute
    // wait.
    flagTimer_.setTimerType(Qt::PreciseTimer);
    connect(&flagTimer_, &QTimer::timeout, this, &ChessClock::checkFlag);
    reset({}, {}, 0);
}

void ChessClock::resetSide(std::uint32_t side, int movesMade, qint64 remainingNs) {
    Side& s = sides_[side];
    s = Side();
    s.remainingNs = remainingNs;
    s.movesMade = std::clamp(movesMade, 0, MaxMovesMade);
    const TimeControl& control = controls_[side];
    if (control.kind() != TimeControl::Kind::Sessions || control.sessionList().isEmpty()) return;
    const QList<TimeSession>& sessions = control.sessionList();
    s.movesLeft = sessions[0].moves;
    // Replays the moves to find the session. If a 40-move session is followed by one of 20, 45
    // moves use up the first and leave 15 in the second. Reaching a session with 0 moves ends the
    // loop, as it lasts for the rest of the game. No session time is added, since the caller gives
    // the time left.
    for (int i = 0; i < s.movesMade && s.movesLeft > 0; ++i) {
        if (--s.movesLeft > 0) continue;
        s.session = control.nextSession(s.session);
        s.movesLeft = sessions[s.session].moves;
    }
}

void ChessClock::reset(const TimeControl& white, const TimeControl& black, std::uint32_t sideToMove,
                       ClockStart start) {
    controls_[0] = white;
    controls_[1] = black;
    for (std::uint32_t side : {0u, 1u}) resetSide(side, 0, controls_[side].initialMs() * NsPerMs);
    toMove_ = sideToMove & 1;
    start_ = start;
    started_ = false;
    flagTimer_.stop();
    // Entry 0 is the standing before any move, which is why plies() is the size less one.
    history_.assign(1, {{sides_[0], sides_[1]}, toMove_});
    emit changed();
}

void ChessClock::setStanding(std::uint32_t side, int movesMade, qint64 remainingMs) {
    if (plies() > 0 || side > 1) return;
    const bool running = isRunning();
    // Settles the running turn first, so time already spent is not charged later against the new
    // amount.
    if (running) charge(source_->nowNs());
    const qint64 maxMs = MaxRemainingNs / NsPerMs;
    // Clamped in milliseconds, before the multiplication, which could otherwise overflow.
    resetSide(side & 1, movesMade, std::clamp(remainingMs, -maxMs, maxMs) * NsPerMs);
    // The game is under way: its next move is timed.
    start_ = ClockStart::AtOnce;
    history_[0] = {{sides_[0], sides_[1]}, toMove_};
    if (started_) checkFlag();
    emit changed();
}

bool ChessClock::isRunning() const {
    // Worked out from the history rather than stored, so taking back to the start makes the first
    // move untimed again.
    return started_ && !(start_ == ClockStart::AfterFirstMove && plies() == 0);
}

void ChessClock::charge(qint64 now) {
    if (!isRunning()) return;
    const qint64 elapsed = std::max<qint64>(0, now - turnStartNs_);
    turnStartNs_ = now;
    Side& mover = sides_[toMove_];
    // Counted before the test for a clock, so a side without one still collects its thinking time.
    mover.usedNs += elapsed;
    if (!timed(toMove_)) return;
    mover.remainingNs -= elapsed;
    // Between two hourglasses time only changes sides: 3 s of thought takes 3 s from the mover and
    // gives the other side 3 s.
    if (controls_[0].kind() == TimeControl::Kind::Hourglass &&
        controls_[1].kind() == TimeControl::Kind::Hourglass)
        addTime(sides_[toMove_ ^ 1].remainingNs, elapsed);
}

void ChessClock::start() {
    if (started_) return;
    started_ = true;
    turnStartNs_ = source_->nowNs();
    checkFlag();
    emit changed();
}

void ChessClock::moveMade() {
    // This one reading ends the mover's turn and begins the opponent's, so no time is lost or
    // counted twice between them.
    const qint64 now = source_->nowNs();
    // Asked before the move enters the history, because isRunning() depends on the number of
    // plies.
    const bool timedMove = isRunning();
    charge(now);
    Side& mover = sides_[toMove_];
    // Tested before increment and session time are added, so neither can rescue a side whose time
    // was gone, exactly zero included. A flag already reported is not reported again.
    const bool ranOut = timedMove && timed(toMove_) && mover.remainingNs <= 0 && !mover.flagged;
    if (ranOut) mover.flagged = true;
    mover.movesMade = std::min(mover.movesMade + 1, MaxMovesMade);
    const TimeControl& control = controls_[toMove_];
    if (control.kind() == TimeControl::Kind::Sessions && !control.sessionList().isEmpty()) {
        const QList<TimeSession>& sessions = control.sessionList();
        if (timedMove)
            addTime(mover.remainingNs, sessions[mover.session].incrementSeconds * NsPerSecond);
        // The new session's time is added to what was left: 90 s and a session of 1800 s make 1890
        // s. A count of 0 is skipped, so the last session does not end.
        if (mover.movesLeft > 0 && --mover.movesLeft == 0) {
            mover.session = control.nextSession(mover.session);
            addTime(mover.remainingNs, sessions[mover.session].seconds * NsPerSecond);
            mover.movesLeft = sessions[mover.session].moves;
        }
    }
    const std::uint32_t moved = toMove_;
    toMove_ ^= 1;
    // Stored after the additions and the change of turn, so each entry describes the position
    // after its move.
    history_.push_back({{sides_[0], sides_[1]}, toMove_});
    turnStartNs_ = now;
    checkFlag();
    emit changed();
    // A move that came after the time ran out but before the flag timer said so.
    if (ranOut) emit flagFell(moved);
}

void ChessClock::stop() {
    if (!started_) return;
    charge(source_->nowNs());
    started_ = false;
    flagTimer_.stop();
    emit changed();
}

int ChessClock::takeBack(int n) {
    // Limited to the moves made, so entry 0 stays and back() below is valid.
    n = std::clamp(n, 0, plies());
    if (n == 0) return 0;
    history_.resize(history_.size() - std::size_t(n));
    // The snapshot brings back the flag and the time used as well; time spent on the unfinished
    // turn is dropped, not charged.
    sides_[0] = history_.back().sides[0];
    sides_[1] = history_.back().sides[1];
    toMove_ = history_.back().toMove;
    started_ = false;
    flagTimer_.stop();
    emit changed();
    return n;
}

qint64 ChessClock::remainingNs(std::uint32_t side) const {
    side &= 1;
    qint64 remaining = sides_[side].remainingNs;
    if (!isRunning() || !timed(toMove_)) return remaining;
    // Mirrors charge() without storing anything, so reading the clock, however often, leaves it
    // unchanged.
    const qint64 elapsed = std::max<qint64>(0, source_->nowNs() - turnStartNs_);
    if (side == toMove_)
        remaining -= elapsed;
    else if (controls_[0].kind() == TimeControl::Kind::Hourglass &&
             controls_[1].kind() == TimeControl::Kind::Hourglass)
        remaining += elapsed;
    return remaining;
}

qint64 ChessClock::remainingMs(std::uint32_t side) const {
    return std::max<qint64>(0, remainingNs(side)) / NsPerMs;
}

qint64 ChessClock::usedNs(std::uint32_t side) const {
    side &= 1;
    qint64 used = sides_[side].usedNs;
    if (isRunning() && side == toMove_)
        used += std::max<qint64>(0, source_->nowNs() - turnStartNs_);
    return used;
}

int ChessClock::movesToGo(std::uint32_t side) const {
    return sides_[side & 1].movesLeft;
}

qint64 ChessClock::incrementMs(std::uint32_t side) const {
    side &= 1;
    const TimeControl& control = controls_[side];
    if (control.kind() != TimeControl::Kind::Sessions || control.sessionList().isEmpty()) return 0;
    return control.sessionList()[sides_[side].session].incrementSeconds * 1000;
}

uci::GoClock ChessClock::goClock() const {
    uci::GoClock clock;
    // A side without a clock leaves its field as GoClock sets it, since its remaining time means
    // nothing.
    if (timed(0)) clock.whiteMs = remainingMs(0);
    if (timed(1)) clock.blackMs = remainingMs(1);
    clock.whiteIncrementMs = incrementMs(0);
    clock.blackIncrementMs = incrementMs(1);
    clock.movesToGo = movesToGo(toMove_);
    return clock;
}

int ChessClock::flagTimerMs() const {
    return flagTimer_.isActive() ? flagTimer_.interval() : -1;
}

void ChessClock::checkFlag() {
    Side& mover = sides_[toMove_];
    if (!isRunning() || !timed(toMove_) || mover.flagged) {
        flagTimer_.stop();
        return;
    }
    const qint64 remaining = remainingNs(toMove_);
    if (remaining > 0) {
        // Rounded up, so the timer is never early by the rounding.
        const qint64 ms = (remaining + NsPerMs - 1) / NsPerMs;
        // A four-hour wait is cut to one hour; the timeout calls checkFlag() again, which reads
        // the time afresh and arms the next piece.
        flagTimer_.start(int(std::min<qint64>(ms, MaxTimerMs)));
        return;
    }
    flagTimer_.stop();
    // Set before the signals, so a handler that calls back into the clock does not raise the same
    // flag twice.
    mover.flagged = true;
    emit changed();
    emit flagFell(toMove_);
}
