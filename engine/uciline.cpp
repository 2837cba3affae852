#include "uciline.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace uci {

QByteArray positionCommand(const QString& fen, const QStringList& moves) {
    QByteArray command = fen.isEmpty() ? QByteArray("position startpos moves")
                                       : "position fen " + fen.toLatin1() + " moves";
    for (const QString& move : moves) command += ' ' + move.toLatin1();
    return command + '\n';
}

QByteArray goCommand(int depth, int moveTimeMs) {
    return "go depth " + QByteArray::number(depth) + " movetime " + QByteArray::number(moveTimeMs) +
           '\n';
}

QByteArray clockGoCommand(const GoClock& clock) {
    QByteArray command = "go";
    const auto add = [&command](const char* name, qint64 value) {
        command += ' ';
        command += name;
        command += ' ' + QByteArray::number(value);
    };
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
    if (words[0] != QLatin1String("bestmove")) return {};
    return words.value(1);
}

bool isNoMove(const QString& moveText) {
    return moveText.isEmpty() || moveText == QLatin1String("(none)") ||
           moveText == QLatin1String("0000");
}

namespace {

struct Token {
    QString text;
    qsizetype end; // just past the token in the line
};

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

enum class Kind { Number, Move, Score, Moves, Rest, Flag };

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

bool isMove(const QString& word) {
    static const QRegularExpression move(QStringLiteral("^([a-h][1-8][a-h][1-8][nbrq]?|0000)$"));
    return move.match(word).hasMatch();
}

} // namespace

QList<InfoField> parseInfo(const QString& line) {
    const QList<Token> words = tokens(line);
    if (words.isEmpty() || words[0].text != QLatin1String("info")) return {};

    QList<InfoField> fields;
    qsizetype i = 1;
    // The words after a keyword up to the next keyword that pass the test, joined by blanks.
    const auto takeWhile = [&](bool (*accepts)(const QString&)) {
        QStringList taken;
        while (i < words.size() && !kindOf(words[i].text) && accepts(words[i].text))
            taken << words[i++].text;
        return taken.join(QLatin1Char(' '));
    };
    const auto takeOne = [&](bool (*accepts)(const QString&)) {
        if (i < words.size() && !kindOf(words[i].text) && accepts(words[i].text))
            return words[i++].text;
        return QString();
    };
    const auto valueOrMove = [](const QString& word) { return isNumber(word) || isMove(word); };

    while (i < words.size()) {
        const QString word = words[i++].text;
        const std::optional<Kind> kind = kindOf(word);
        if (!kind) {
            // Unknown to us: a name when it is a word, with the numbers and moves after it.
            if (!valueOrMove(word)) fields.append({word, takeWhile(valueOrMove)});
            continue;
        }
        switch (*kind) {
        case Kind::Number:
            fields.append({word, takeOne(isNumber)});
            break;
        case Kind::Move:
            fields.append({word, takeOne(isMove)});
            break;
        case Kind::Moves:
            fields.append({word, takeWhile(valueOrMove)});
            break;
        case Kind::Score: {
            QString name = word;
            if (i < words.size() &&
                (words[i].text == QLatin1String("cp") || words[i].text == QLatin1String("mate")))
                name += QLatin1Char(' ') + words[i++].text;
            QString value = takeOne(isNumber);
            if (i < words.size() && words[i].text == QLatin1String("lowerbound")) {
                value.prepend(QChar(0x2265)); // ≥
                ++i;
            } else if (i < words.size() && words[i].text == QLatin1String("upperbound")) {
                value.prepend(QChar(0x2264)); // ≤
                ++i;
            }
            fields.append({name, value});
            break;
        }
        case Kind::Rest:
            fields.append({word, line.mid(words[i - 1].end).trimmed()});
            i = words.size();
            break;
        case Kind::Flag:
            break;
        }
    }
    return fields;
}

} // namespace uci
