#pragma once

// The text of the UCI exchange: the commands Quorvel writes and the engine lines it reads.
// Pure functions, apart from the process that carries the text.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace uci {

// "position startpos moves e2e4 e7e5\n", or with a start FEN "position fen FEN moves ...\n".
// The word "moves" is written even when there are none yet.
QByteArray positionCommand(const QString& fen, const QStringList& moves);
// "go depth D movetime T\n": one "go" with both limits.
QByteArray goCommand(int depth, int moveTimeMs);

// The clocks as the engine is told them: each side's time left in milliseconds (none for a
// side that plays without a clock), the increments, and the moves the side to move has left
// in its session (0 in a session for the rest of the game).
struct GoClock {
    std::optional<qint64> whiteMs;
    std::optional<qint64> blackMs;
    qint64 whiteIncrementMs = 0;
    qint64 blackIncrementMs = 0;
    int movesToGo = 0;
    bool operator==(const GoClock&) const = default;
};
// "go wtime W btime B winc I binc J movestogo N\n": a side's time only when it has one (a
// time run out as 0), an increment and movestogo only when above 0. Without any time it is
// "go" alone, an endless search: goCommand is the one for that.
QByteArray clockGoCommand(const GoClock& clock);

// The engine's name from its "id name" line: the first word of the name, or empty when the
// line is no "id name" line or names nothing.
QString idName(const QString& line);

// The move text of a "bestmove" line ("e7e8q", "(none)", "0000"); empty for any other line.
QString bestMoveText(const QString& line);
// True for the texts an engine gives when it has no move to play.
bool isNoMove(const QString& moveText);

// One value of an "info" line: "depth" 12, "score cp" 25, "pv" "e2e4 e7e5". A score sent as a
// bound carries it in front of the number ("≥-31" for a lower bound).
struct InfoField {
    QString name;
    QString value;
    bool operator==(const InfoField&) const = default;
};
// The fields of an "info" line in the order the engine wrote them; nothing for another line.
// Known keywords take their own number of values, so a flag such as "lowerbound" never shifts
// the values after it; "string" takes the rest of the line; an unknown keyword takes the
// numbers and moves that follow it.
QList<InfoField> parseInfo(const QString& line);

} // namespace uci
