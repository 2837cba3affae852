/*
 * Writes go commands for an engine and reads its id, bestmove and info lines. An info line is cut
 * into tokens, and a keyword table decides which of the following words belong to a field. As a
 * field is added, its text goes into the fields list and takeValue stores the typed form where it
 * knows the name. So "info depth 12 score cp 35" gives the fields "depth" and "score cp" as well
 * as a depth of 12 and a score of 35 centipawns. Text that does not parse leaves typed values
 * unset rather than raising an error.
 */
#include "uciline.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace uci {

// The order of the tests is the precedence: infinite wins over a clock, and a clock over depth and
// time. Without either, depth 20 and 5000 ms give "go depth 20 movetime 5000".
QByteArray goCommand(const SearchLimits& limits) {
    if (limits.infinite) return "go infinite\n";
    if (limits.clock) return clockGoCommand(*limits.clock);
    return "go depth " + QByteArray::number(limits.depth) + " movetime " +
           QByteArray::number(limits.moveTimeMs) + '\n';
}

QByteArray clockGoCommand(const GoClock& clock) {
    QByteArray command = "go";
    const auto add = [&command](const char* name, qint64 value) {
        command += ' ';
        command += name;
        command += ' ' + QByteArray::number(value);
    };
    // A present clock is sent even at zero, and an overrun one is raised to zero, whereas
    // increments and movestogo are left out unless positive. White at 60000, Black at -35 and a
    // white increment of 1000 give "go wtime 60000 btime 0 winc 1000".
    if (clock.whiteMs) add("wtime", std::max<qint64>(0, *clock.whiteMs));
    if (clock.blackMs) add("btime", std::max<qint64>(0, *clock.blackMs));
    if (clock.whiteIncrementMs > 0) add("winc", clock.whiteIncrementMs);
    if (clock.blackIncrementMs > 0) add("binc", clock.blackIncrementMs);
    if (clock.movesToGo > 0) add("movestogo", clock.movesToGo);
    return command + '\n';
}

QString idName(const QString& line) {
    const QStringList words = line.split(QLatin1Char(' '));
    if (words.size() < 3 || words[0] != QLatin1String("id") || words[1] != QLatin1String("name"))
        return {};
    return words[2];
}

QString bestMoveText(const QString& line) {
    const QStringList words = line.split(QLatin1Char(' '));
    // split() returns at least one element even for an empty line, so words[0] exists; value(1)
    // gives an empty string when no move follows.
    if (words[0] != QLatin1String("bestmove")) return {};
    return words.value(1);
}

bool isNoMove(const QString& moveText) {
    return moveText.isEmpty() || moveText == QLatin1String("(none)") ||
           moveText == QLatin1String("0000");
}

QString UciMove::text() const {
    if (from == NoSquare || to == NoSquare) return {};
    QString result;
    for (Square q : {from, to}) {
        result += QLatin1Char(char('a' + fileOf(q)));
        result += QLatin1Char(char('1' + rankOf(q)));
    }
    if (promotion != Empty) result += QLatin1Char(charFromPiece(promotion + 1));
    return result;
}

namespace {

// The caller must make sure that at + 1 lies within the text; parseMove does so by checking the
// length first. File letters must be lower case.
Square squareAt(QStringView text, qsizetype at) {
    const QChar file = text[at];
    const QChar rank = text[at + 1];
    if (file < QLatin1Char('a') || file > QLatin1Char('h') || rank < QLatin1Char('1') ||
        rank > QLatin1Char('8'))
        return NoSquare;
    return makeSquare(file.unicode() - 'a', rank.unicode() - '1');
}

} // namespace

// Checks only the form of the move, not whether it is legal on a board. "0000" fails here because
// '0' is no file letter.
std::optional<UciMove> parseMove(QStringView text) {
    if (text.size() != 4 && text.size() != 5) return std::nullopt;
    UciMove move{squareAt(text, 0), squareAt(text, 2), Empty};
    if (move.from == NoSquare || move.to == NoSquare) return std::nullopt;
    if (text.size() == 5) {
        // Engines write the letter in either case; any other letter makes the text no move, so
        // that "e7e8k" is told as the illegal move it is rather than played as a queen.
        switch (text[4].toLower().unicode()) {
        case 'n':
            move.promotion = Knight;
            break;
        case 'b':
            move.promotion = Bishop;
            break;
        case 'r':
            move.promotion = Rook;
            break;
        case 'q':
            move.promotion = Queen;
            break;
        default:
            return std::nullopt;
        }
    }
    return move;
}

BestMove parseBestMove(const QString& line) {
    // Cut at single blanks, as the engine link has always read the line: "bestmove  e2e4"
    // names an empty move.
    const QStringList words = line.split(QLatin1Char(' '));
    BestMove best;
    if (words[0] != QLatin1String("bestmove")) return best;
    // The text is kept even when it is no readable move, so a caller can tell "(none)" from a
    // garbled move: in both cases move stays empty, but isNoMove accepts only the first.
    best.text = words.value(1);
    if (!isNoMove(best.text)) best.move = parseMove(best.text);
    // In "bestmove e2e4 ponder e7e5" the ponder move is the fourth word, hence the test for more
    // than three.
    if (words.size() > 3 && words[2] == QLatin1String("ponder")) best.ponder = parseMove(words[3]);
    return best;
}

namespace {

struct Token {
    QString text;
    qsizetype end; // just past the token in the line
};

// Splits at whitespace of any kind and length, so no token is empty. The end position lets the
// parser return to the original line for free text.
QList<Token> tokens(const QString& line) {
    QList<Token> result;
    qsizetype i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i].isSpace()) ++i;
        const qsizetype start = i;
        while (i < line.size() && !line[i].isSpace()) ++i;
        if (i > start) result.append({line.mid(start, i - start), i});
    }
    return result;
}

// How the words after a keyword are read: one number, one move, a score with its unit and bound, a
// run of moves and numbers, the rest of the line, or nothing for a flag.
enum class Kind { Number, Move, Score, Moves, Rest, Flag };

// A word not in the table, such as "wdl", is no error: parseSearchInfo treats it as a field name
// and collects the numbers and moves behind it.
std::optional<Kind> kindOf(const QString& word) {
    static const struct {
        const char* word;
        Kind kind;
    } keywords[] = {
        {"depth", Kind::Number},    {"seldepth", Kind::Number}, {"time", Kind::Number},
        {"nodes", Kind::Number},    {"multipv", Kind::Number},  {"currmovenumber", Kind::Number},
        {"hashfull", Kind::Number}, {"nps", Kind::Number},      {"tbhits", Kind::Number},
        {"sbhits", Kind::Number},   {"cpuload", Kind::Number},  {"currmove", Kind::Move},
        {"score", Kind::Score},     {"pv", Kind::Moves},        {"refutation", Kind::Moves},
        {"currline", Kind::Moves},  {"string", Kind::Rest},     {"lowerbound", Kind::Flag},
        {"upperbound", Kind::Flag},
    };
    for (const auto& keyword : keywords)
        if (word == QLatin1String(keyword.word)) return keyword.kind;
    return std::nullopt;
}

bool isNumber(const QString& word) {
    static const QRegularExpression number(QStringLiteral("^-?\\d+$"));
    return number.match(word).hasMatch();
}

// "0000" passes here though parseMove refuses it, so a field's text can show a null move that the
// typed move lists leave out.
bool isMove(const QString& word) {
    static const QRegularExpression move(QStringLiteral("^([a-h][1-8][a-h][1-8][nbrq]?|0000)$"));
    return move.match(word).hasMatch();
}

} // namespace

namespace {

// Text that is empty or too large for the type gives nothing instead of a wrong number. Node
// counts, speeds, times and table hits go through this 64-bit form; smallNumber serves values
// expected to fit an int.
std::optional<qint64> number(const QString& text) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<int> smallNumber(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The moves of a line of moves, up to the first word that is none.
QList<UciMove> moveList(const QString& text) {
    QList<UciMove> moves;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Stopping at the first unreadable word keeps the list an unbroken sequence from the
        // start; skipping it would join moves that do not follow each other.
        const std::optional<UciMove> move = parseMove(word);
        if (!move) break;
        moves << *move;
    }
    return moves;
}

// The typed value of one field, as read.
void takeValue(SearchInfo& info, const InfoField& field, Score::Bound bound) {
    const QString& name = field.name;
    const QString& value = field.value;
    if (name == QLatin1String("depth")) {
        info.depth = smallNumber(value);
    } else if (name == QLatin1String("seldepth")) {
        info.seldepth = smallNumber(value);
    } else if (name == QLatin1String("multipv")) {
        info.multipv = smallNumber(value);
    } else if (name == QLatin1String("score cp") || name == QLatin1String("score mate")) {
        // The value shown carries the bound's sign in front of the number.
        const QString digits = bound == Score::Bound::Exact ? value : value.mid(1);
        if (const std::optional<int> n = smallNumber(digits)) {
            info.score.unit =
                name == QLatin1String("score cp") ? Score::Unit::Centipawns : Score::Unit::Mate;
            info.score.value = *n;
            info.score.bound = bound;
        }
    } else if (name == QLatin1String("nodes")) {
        info.nodes = number(value);
    } else if (name == QLatin1String("nps")) {
        info.nps = number(value);
    } else if (name == QLatin1String("time")) {
        info.timeMs = number(value);
    } else if (name == QLatin1String("hashfull")) {
        info.hashfull = smallNumber(value);
    } else if (name == QLatin1String("tbhits")) {
        info.tbhits = number(value);
    } else if (name == QLatin1String("wdl")) {
        const QStringList parts = value.split(QLatin1Char(' '));
        // Filled in a local array first, so info.wdl is set only when there are exactly three
        // parts and all are numbers.
        std::array<int, 3> wdl{};
        bool ok = parts.size() == 3;
        for (int i = 0; ok && i < 3; ++i) wdl[std::size_t(i)] = parts[i].toInt(&ok);
        if (ok) info.wdl = wdl;
    } else if (name == QLatin1String("pv")) {
        info.pv = moveList(value);
    } else if (name == QLatin1String("currmove")) {
        info.currmove = parseMove(value);
    } else if (name == QLatin1String("currmovenumber")) {
        info.currmoveNumber = smallNumber(value);
    } else if (name == QLatin1String("string")) {
        info.text = value;
    }
}

} // namespace

SearchInfo parseSearchInfo(const QString& line) {
    SearchInfo info;
    const QList<Token> words = tokens(line);
    if (words.isEmpty() || words[0].text != QLatin1String("info")) return info;

    QList<InfoField>& fields = info.fields;
    // The index of the next unread token, shared by the lambdas below and the main loop. Token 0
    // is "info" itself.
    qsizetype i = 1;
    // The words after a keyword up to the next keyword that pass the test, joined by blanks.
    const auto takeWhile = [&](bool (*accepts)(const QString&)) {
        QStringList taken;
        while (i < words.size() && !kindOf(words[i].text) && accepts(words[i].text))
            taken << words[i++].text;
        return taken.join(QLatin1Char(' '));
    };
    // A word that does not fit is left unread and an empty value returned, so in "depth score cp
    // 20" the score is still read as a field of its own.
    const auto takeOne = [&](bool (*accepts)(const QString&)) {
        if (i < words.size() && !kindOf(words[i].text) && accepts(words[i].text))
            return words[i++].text;
        return QString();
    };
    const auto valueOrMove = [](const QString& word) { return isNumber(word) || isMove(word); };
    const auto add = [&](const QString& name, const QString& value,
                         Score::Bound bound = Score::Bound::Exact) {
        fields.append({name, value});
        // The bound travels separately because the field holds only the text to show.
        takeValue(info, fields.last(), bound);
    };

    while (i < words.size()) {
        const QString word = words[i++].text;
        const std::optional<Kind> kind = kindOf(word);
        // A number or move met here belongs to no field and is skipped.
        if (!kind) {
            // Unknown to us: a name when it is a word, with the numbers and moves after it.
            if (!valueOrMove(word)) add(word, takeWhile(valueOrMove));
            continue;
        }
        switch (*kind) {
        case Kind::Number:
            add(word, takeOne(isNumber));
            break;
        case Kind::Move:
            add(word, takeOne(isMove));
            break;
        case Kind::Moves:
            add(word, takeWhile(valueOrMove));
            break;
        // Traced on "score cp 35 lowerbound": "cp" joins the name to make "score cp", 35 is the
        // value, and the flag turns it into "≥35" with a lower bound. Without "cp" or "mate" the
        // field is named just "score", which takeValue does not turn into a typed score.
        case Kind::Score: {
            QString name = word;
            if (i < words.size() &&
                (words[i].text == QLatin1String("cp") || words[i].text == QLatin1String("mate")))
                name += QLatin1Char(' ') + words[i++].text;
            QString value = takeOne(isNumber);
            Score::Bound bound = Score::Bound::Exact;
            if (i < words.size() && words[i].text == QLatin1String("lowerbound")) {
                value.prepend(QChar(0x2265)); // ≥
                bound = Score::Bound::Lower;
                ++i;
            } else if (i < words.size() && words[i].text == QLatin1String("upperbound")) {
                value.prepend(QChar(0x2264)); // ≤
                bound = Score::Bound::Upper;
                ++i;
            }
            add(name, value, bound);
            break;
        }
        case Kind::Rest:
            // i already points past "string", so i - 1 is that keyword. Cutting the original line
            // after it keeps the inner spacing of the text.
            add(word, line.mid(words[i - 1].end).trimmed());
            // Ends the loop, so that words such as "depth" inside the free text are not taken for
            // fields.
            i = words.size();
            break;
        // Reached only when a bound does not directly follow a score's value; it adds no field.
        case Kind::Flag:
            break;
        }
    }
    return info;
}

QList<InfoField> parseInfo(const QString& line) {
    return parseSearchInfo(line).fields;
}

} // namespace uci
