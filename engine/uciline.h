#pragma once

// The text of the UCI exchange: the commands Quorvel writes and the engine lines it reads,
// read once into typed values. Pure functions, apart from the process that carries the text.

#include "types.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>

#include <optional>

namespace uci {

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

// What one search is asked to respect: a depth and a time per move, both sent; or, in a game
// with a clock for the searching side, the clocks alone; or no bound at all (analysis), the
// search then running until it is stopped.
struct SearchLimits {
    int depth = 0;
    int moveTimeMs = 0;
    std::optional<GoClock> clock = std::nullopt;
    bool infinite = false;
    bool operator==(const SearchLimits&) const = default;
};

// "go depth D movetime T\n", with a clock clockGoCommand's, or "go infinite\n".
QByteArray goCommand(const SearchLimits& limits);

// The engine's name from its "id name" line: the first word of the name, or empty when the
// line is no "id name" line or names nothing.
QString idName(const QString& line);

// The move text of a "bestmove" line ("e7e8q", "(none)", "0000"); empty for any other line.
QString bestMoveText(const QString& line);
// True for the texts an engine gives when it has no move to play.
bool isNoMove(const QString& moveText);

// A move in UCI's coordinate text, read: its two squares and, for a promotion, the piece made
// (Knight, Bishop, Rook or Queen; Empty when the text names none). Whether it may be played is
// for the game to say.
struct UciMove {
    Square from = NoSquare;
    Square to = NoSquare;
    PieceCode promotion = Empty;
    bool operator==(const UciMove&) const = default;
    // "e2e4", "e7e8q".
    QString text() const;
};
// Four or five characters: two square names, then n, b, r or q (either case) for a promotion.
// Nothing for any other text: another fifth letter, "0000" included.
std::optional<UciMove> parseMove(QStringView text);

// A score as the engine gives it, from the side to move's point of view.
struct Score {
    enum class Unit { None, Centipawns, Mate };
    enum class Bound { Exact, Lower, Upper };
    Unit unit = Unit::None;
    int value = 0; // centipawns, or moves to mate (negative: the side to move is mated)
    Bound bound = Bound::Exact;
    bool operator==(const Score&) const = default;
};

// One value of an "info" line as the information table shows it: "depth" 12, "score cp" 25,
// "pv" "e2e4 e7e5". A score sent as a bound carries it in front of the number ("≥-31" for a
// lower bound).
struct InfoField {
    QString name;
    QString value;
    bool operator==(const InfoField&) const = default;
};

// An "info" line, read once: the values the program works with, typed, and the fields in the
// order the engine wrote them, which is what the table shows. A value the line does not give,
// or gives in a form that does not read, is left out.
struct SearchInfo {
    std::optional<int> depth;
    std::optional<int> seldepth;
    std::optional<int> multipv;
    Score score;
    std::optional<qint64> nodes;
    std::optional<qint64> nps;
    std::optional<qint64> timeMs;
    std::optional<int> hashfull;
    std::optional<qint64> tbhits;
    // Wins, draws and losses per mille, when the engine sends them.
    std::optional<std::array<int, 3>> wdl;
    // The principal variation up to its first word that is no move.
    QList<UciMove> pv;
    std::optional<UciMove> currmove;
    std::optional<int> currmoveNumber;
    // The text of "info string", kept apart from the search's values; empty when there is none.
    QString text;
    QList<InfoField> fields;
};

// Reads an "info" line; an empty value for any other line. Known keywords take their own
// number of values, so a flag such as "lowerbound" never shifts the values after it; "string"
// takes the rest of the line; an unknown keyword takes the numbers and moves that follow it.
SearchInfo parseSearchInfo(const QString& line);
// Only the fields, in order.
QList<InfoField> parseInfo(const QString& line);

// A "bestmove" line, read: its move text as written, the move it reads as, and the move the
// engine would ponder on.
struct BestMove {
    // "e7e8q", "(none)", "0000"; empty when the line names nothing.
    QString text;
    std::optional<UciMove> move;
    std::optional<UciMove> ponder;
    // The engine says it has no move to play.
    bool isNoMove() const { return uci::isNoMove(text); }
};
// Reads a "bestmove" line; an empty value (no text, no move) for any other line.
BestMove parseBestMove(const QString& line);

} // namespace uci

Q_DECLARE_METATYPE(uci::SearchInfo)
Q_DECLARE_METATYPE(uci::BestMove)
