/*
 * Turns the text of a time control into a list of sessions, and back into tag text or a translated
 * description. parse() walks the text once with a Reader, builds the control through the
 * factories, which check nothing, and then asks isValid() for the bounds, so a control built in
 * code can be held to the same limits. A move count of 0 means the rest of the game throughout,
 * and an hourglass is kept as a single such session. The methods that read the sessions cope with
 * an empty list, since the factories let one through.
 */
#include "timecontrol.h"

#include <QStringList>

#include <algorithm>

namespace {

// More digits than this are past every bound, whatever they say.
constexpr int MaxDigits = 12;

// Reads the descriptors of a TimeControl text one character at a time.
class Reader {
public:
    explicit Reader(QStringView text) : text_(text) {}

    bool atEnd() const { return pos_ >= text_.size(); }
    // Past the end this gives the null character, which matches none of the characters parse()
    // looks for, so take() and the comparisons there fail without an end test of their own.
    QChar peek() const { return atEnd() ? QChar() : text_[pos_]; }
    bool take(QChar ch) {
        if (peek() != ch) return false;
        ++pos_;
        return true;
    }
    // A whole number; nothing when no digit comes. A number of more than MaxDigits digits
    // reads as one of MaxDigits nines, which is past every bound.
    std::optional<qint64> number() {
        const qsizetype start = pos_;
        qint64 value = 0;
        // isDigit() also accepts the digits of other scripts, and subtracting '0' from those would
        // give a wrong value, so the code must be below 128 as well.
        while (!atEnd() && peek().isDigit() && peek().unicode() < 128) {
            // Digits past MaxDigits are passed over but not added in, which keeps the value below
            // 10^12 and far from overflow.
            if (pos_ - start < MaxDigits) value = value * 10 + (peek().unicode() - '0');
            ++pos_;
        }
        if (pos_ == start) return std::nullopt;
        return pos_ - start > MaxDigits ? qint64(999'999'999'999) : value;
    }
    // Tells "-5", which gets the message about negative values, from a stray minus sign, which
    // gets the general one.
    bool negativeAhead() const {
        return peek() == u'-' && pos_ + 1 < text_.size() && text_[pos_ + 1].isDigit();
    }

private:
    QStringView text_;
    qsizetype pos_ = 0;
};

} // namespace

TimeControl TimeControl::fischer(qint64 seconds, qint64 incrementSeconds) {
    return sessions({{0, seconds, incrementSeconds}});
}

TimeControl TimeControl::sessions(QList<TimeSession> sessions) {
    TimeControl control;
    control.kind_ = Kind::Sessions;
    control.sessions_ = std::move(sessions);
    return control;
}

TimeControl TimeControl::hourglass(qint64 seconds) {
    TimeControl control;
    control.kind_ = Kind::Hourglass;
    control.sessions_ = {{0, seconds, 0}};
    return control;
}

TimeControl TimeControl::unknown() {
    TimeControl control;
    control.kind_ = Kind::Unknown;
    return control;
}

std::optional<TimeControl> TimeControl::parse(QStringView text, QString* reason) {
    const auto refuse = [reason](const QString& why) -> std::optional<TimeControl> {
        if (reason) *reason = why;
        return std::nullopt;
    };
    // Measured before trimming, so blanks count. It also bounds how much text the message in
    // example can quote.
    if (text.size() > MaxTextLength)
        return refuse(
            tr("The time control is too long: at most %1 characters.").arg(MaxTextLength));
    text = text.trimmed();
    if (text.isEmpty()) return refuse(tr("The time control is empty."));
    if (text == u"-") return TimeControl();
    if (text == u"?") return unknown();

    const QString example =
        tr("\"%1\" is not a time control. Examples: 300+3 (5 minutes, 3 seconds per move), "
           "40/5400+30:1800+30 (40 moves in 90 minutes, then 30 minutes, 30 seconds per move), "
           "- (none).")
            .arg(text.toString());
    const QString negative = tr("Times and move counts cannot be negative.");

    Reader in(text);
    TimeControl control;
    if (in.take(u'*')) {
        if (in.negativeAhead()) return refuse(negative);
        const std::optional<qint64> seconds = in.number();
        if (!seconds) return refuse(example);
        // Nothing may follow the seconds. A colon announces another session and has its own
        // message; "*180+3" gets the general one.
        if (!in.atEnd()) {
            if (in.peek() == u':')
                return refuse(tr("An hourglass cannot be combined with other sessions."));
            return refuse(example);
        }
        control = hourglass(*seconds);
    } else {
        QList<TimeSession> sessions;
        do {
            // Tested before the next session is read, so a ninth is refused whatever it says.
            if (sessions.size() == MaxSessions)
                return refuse(tr("A time control has at most %1 sessions.").arg(MaxSessions));
            if (in.negativeAhead()) return refuse(negative);
            // Whether this is a move count or a time shows only at the character after it. In
            // "40/5400" it starts as 40, which goes to session.moves, and then takes 5400; in
            // "300+3" it is the time from the start.
            std::optional<qint64> first = in.number();
            if (!first)
                return refuse(in.peek() == u'*' ? tr("An hourglass cannot be combined "
                                                     "with other sessions.")
                                                : example);
            TimeSession session;
            if (in.take(u'/')) {
                if (in.negativeAhead()) return refuse(negative);
                const std::optional<qint64> seconds = in.number();
                if (!seconds) return refuse(example);
                // The bound must come before the cast: the number may be as large as
                // 999,999,999,999, which a 32-bit int cannot hold.
                if (*first > MaxMoves)
                    return refuse(tr("A session has at most %1 moves.").arg(MaxMoves));
                session.moves = int(*first);
                // Zero has to be refused here, because isValid() takes 0 moves as the rest of the
                // game and "0/300" would pass as "300".
                if (session.moves == 0) return refuse(tr("A session needs at least one move."));
                first = seconds;
            }
            session.seconds = *first;
            if (in.take(u'+')) {
                if (in.negativeAhead()) return refuse(negative);
                const std::optional<qint64> increment = in.number();
                if (!increment) return refuse(example);
                session.incrementSeconds = *increment;
            }
            // Looks back at the session before this one: "300:40/5400" is refused once its second
            // session is read, while "40/5400:300" passes.
            if (!sessions.isEmpty() && sessions.last().moves == 0)
                return refuse(tr("Only the last session can be for the rest of the game."));
            sessions.append(session);
        } while (in.take(u':'));
        // Text left over after the last session: "300-5" is reported as negative, "300 +3" with
        // the examples.
        if (!in.atEnd()) return refuse(in.negativeAhead() ? negative : example);
        // The class name is needed because the local list hides the factory of the same name.
        control = TimeControl::sessions(sessions);
    }
    QString why;
    // Times of zero and values past the bounds are caught here, among them the nines that number()
    // gives for an overlong time or increment.
    if (!control.isValid(&why)) return refuse(why);
    return control;
}

bool TimeControl::isValid(QString* reason) const {
    const auto refuse = [reason](const QString& why) {
        if (reason) *reason = why;
        return false;
    };
    if (!hasClock()) return true;
    if (sessions_.isEmpty()) return refuse(tr("The time control is empty."));
    if (sessions_.size() > MaxSessions)
        return refuse(tr("A time control has at most %1 sessions.").arg(MaxSessions));
    // The loop below would accept several sessions, a move count or an increment, so the hourglass
    // is held to its single plain session first.
    if (kind_ == Kind::Hourglass &&
        (sessions_.size() != 1 || sessions_[0].moves != 0 || sessions_[0].incrementSeconds != 0))
        return refuse(tr("An hourglass cannot be combined with other sessions."));
    for (qsizetype i = 0; i < sessions_.size(); ++i) {
        const TimeSession& s = sessions_[i];
        if (s.moves < 0 || s.seconds < 0 || s.incrementSeconds < 0)
            return refuse(tr("Times and move counts cannot be negative."));
        if (s.moves > MaxMoves) return refuse(tr("A session has at most %1 moves.").arg(MaxMoves));
        if (s.moves == 0 && i + 1 < sessions_.size())
            return refuse(tr("Only the last session can be for the rest of the game."));
        // Zero is allowed for moves and increment but not for the time, so "*0" and "0+5" are both
        // refused.
        if (s.seconds == 0) return refuse(tr("A session needs at least one second."));
        if (s.seconds > MaxSeconds)
            return refuse(tr("A session lasts at most %1 hours.").arg(MaxSeconds / 3600));
        if (s.incrementSeconds > MaxIncrementSeconds)
            return refuse(
                tr("The increment is at most %1 seconds per move.").arg(MaxIncrementSeconds));
    }
    return true;
}

QString TimeControl::text() const {
    switch (kind_) {
    case Kind::None:
        return QStringLiteral("-");
    case Kind::Unknown:
        return QStringLiteral("?");
    case Kind::Hourglass:
        // value(0) gives a default session when the list is empty, where an index would read past
        // its end.
        return QLatin1Char('*') + QString::number(sessions_.value(0).seconds);
    case Kind::Sessions:
        break;
    }
    QStringList parts;
    for (const TimeSession& s : sessions_) {
        QString part = QString::number(s.seconds);
        // Zero stands for "not given" and is left out. {40, 5400, 30} grows from "5400" to
        // "40/5400" to "40/5400+30", and a time read from "300+0" comes out as "300".
        if (s.moves > 0) part.prepend(QString::number(s.moves) + QLatin1Char('/'));
        if (s.incrementSeconds > 0) part += QLatin1Char('+') + QString::number(s.incrementSeconds);
        parts << part;
    }
    return parts.join(QLatin1Char(':'));
}

namespace {

// "90 min", "45 s", "1 min 30 s".
QString duration(qint64 seconds) {
    // Whole minutes are tested first, so 5400 gives "90 min", without hours, and 0 gives "0 min".
    if (seconds % 60 == 0) return TimeControl::tr("%1 min").arg(seconds / 60);
    if (seconds < 60) return TimeControl::tr("%1 s").arg(seconds);
    return TimeControl::tr("%1 min %2 s").arg(seconds / 60).arg(seconds % 60);
}

// The base of the short form: whole minutes as a number, else minutes and seconds ("1:30").
QString minutes(qint64 seconds) {
    if (seconds % 60 == 0) return QString::number(seconds / 60);
    // Seconds are padded to two digits: 65 gives "1:05" and 45 gives "0:45".
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString TimeControl::description() const {
    switch (kind_) {
    case Kind::None:
        return tr("No time control");
    case Kind::Unknown:
        return tr("Unknown time control");
    case Kind::Hourglass:
        return tr("Hourglass, %1 each").arg(duration(sessions_.value(0).seconds));
    case Kind::Sessions:
        break;
    }
    // The code below reads the first and last session, so an empty list must leave here.
    if (sessions_.isEmpty()) return tr("No time control");
    // Sudden death is known by its short form: minutes and the increment in seconds.
    if (sessions_.size() == 1 && sessions_[0].moves == 0)
        return QStringLiteral("%1+%2")
            .arg(minutes(sessions_[0].seconds))
            .arg(sessions_[0].incrementSeconds);

    // An increment shared by all sessions is named once at the end; differing ones are named with
    // their sessions. "40/5400+30:1800+10" gives "40 moves in 90 min (+30 s per move), then 30 min
    // (+10 s per move)".
    const bool oneIncrement =
        std::all_of(sessions_.begin(), sessions_.end(), [&](const TimeSession& s) {
            return s.incrementSeconds == sessions_[0].incrementSeconds;
        });
    QString text;
    for (const TimeSession& s : sessions_) {
        QString part = s.moves == 0   ? duration(s.seconds)
                       : s.moves == 1 ? tr("1 move in %1").arg(duration(s.seconds))
                                      : tr("%1 moves in %2").arg(s.moves).arg(duration(s.seconds));
        if (!oneIncrement && s.incrementSeconds > 0)
            part = tr("%1 (+%2 s per move)").arg(part).arg(s.incrementSeconds);
        text = text.isEmpty() ? part : tr("%1, then %2").arg(text, part);
    }
    // A last session with a move count starts again when its moves are made, as in nextSession(),
    // so "40/5400" reads "40 moves in 90 min, repeating".
    if (sessions_.last().moves > 0) text = tr("%1, repeating").arg(text);
    if (oneIncrement && sessions_[0].incrementSeconds > 0)
        text = tr("%1, +%2 s per move").arg(text).arg(sessions_[0].incrementSeconds);
    return text;
}

int TimeControl::nextSession(int index) const {
    // With two sessions, 0 leads to 1 and 1 stays at 1. With an empty list the index comes back
    // unchanged.
    return index + 1 < sessions_.size() ? index + 1 : index;
}

qint64 TimeControl::initialMs() const {
    return hasClock() && !sessions_.isEmpty() ? sessions_[0].seconds * 1000 : 0;
}

qint64 TimeControl::lowTimeMs() const {
    // The two limits meet at 200 seconds: a 60-second control gives 6,000 ms, a 300-second one the
    // full 20,000. Without a clock initialMs() is 0, and so is this.
    return std::min(LowTimeMs, initialMs() / 10);
}
