#pragma once

// Time controls in the syntax of the PGN standard's TimeControl tag, which the settings file,
// the PGN tag and the tests share: "-" (none), "?" (unknown), "300" (sudden death), "300+3"
// (with an increment), "40/5400" (moves in a time, repeating), "40/5400+30:1800+30" (sessions
// one after the other) and "*180" (hourglass).

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// One session of a time control: a number of moves to be made in a time, with an increment
// added after each move made in it. Without a move count it lasts the rest of the game.
struct TimeSession {
    int moves = 0; // 0: the rest of the game
    qint64 seconds = 0;
    qint64 incrementSeconds = 0;

    bool operator==(const TimeSession&) const = default;
};

class TimeControl {
    Q_DECLARE_TR_FUNCTIONS(TimeControl)

public:
    enum class Kind {
        None,      // "-": no clock
        Unknown,   // "?": a stored game that does not say; played as none
        Sessions,  // one or more sessions
        Hourglass, // "*180": the time one side spends is added to the other's
    };

    // Bounds far beyond any game played with a clock; text past them is refused as nonsense.
    static constexpr int MaxSessions = 8;
    static constexpr int MaxMoves = 1000;               // in one session
    static constexpr qint64 MaxSeconds = 24 * 3600;     // a session's time
    static constexpr qint64 MaxIncrementSeconds = 3600; // added after one move
    static constexpr qsizetype MaxTextLength = 200;     // the whole text, blanks around it included
    // A clock is shown in the low-time colour under this much time, or under a tenth of the
    // first session's time when that is less.
    static constexpr qint64 LowTimeMs = 20'000;

    TimeControl() = default; // none

    // Sudden death with an increment ("300+3"); neither is checked.
    static TimeControl fischer(qint64 seconds, qint64 incrementSeconds = 0);
    // Sessions one after the other; a last session with a move count repeats. Not checked.
    static TimeControl sessions(QList<TimeSession> sessions);
    static TimeControl hourglass(qint64 seconds);
    static TimeControl unknown();

    // The control a text describes. Blanks around it are ignored; "+0" and leading zeros are
    // read but not written back. Nothing for text that is no time control or a nonsensical
    // one (no moves or no time in a session, negative numbers, sizes past the bounds), with
    // the reason, translated, when one is asked for.
    static std::optional<TimeControl> parse(QStringView text, QString* reason = nullptr);
    // Whether the values are within the bounds parse() keeps (for controls built in code).
    bool isValid(QString* reason = nullptr) const;

    // The text of the TimeControl tag: "-", "?", "300+3", "40/5400+30:1800+30", "*180".
    QString text() const;
    // For people, translated: "5+3", "40 moves in 90 min, then 30 min, +30 s per move".
    QString description() const;

    Kind kind() const { return kind_; }
    // Whether a side under this control plays with a clock that can run out.
    bool hasClock() const { return kind_ == Kind::Sessions || kind_ == Kind::Hourglass; }
    // The sessions in order; an hourglass has one, without moves or increment.
    const QList<TimeSession>& sessionList() const { return sessions_; }
    // The session that follows session `index` when its moves are made: the next one, or
    // the same again when it is the last one.
    int nextSession(int index) const;
    // The time a side starts with, in milliseconds; 0 without a clock.
    qint64 initialMs() const;
    // Below this much time left a clock shows that time is short; 0 without a clock.
    qint64 lowTimeMs() const;

    bool operator==(const TimeControl&) const = default;

private:
    Kind kind_ = Kind::None;
    QList<TimeSession> sessions_;
};
