// The engine's lines. Each line of the input is read as the engine link reads it (its line
// reader: UTF-8, or Latin-1 where that is no valid UTF-8) and, where that differs, as Latin-1
// too, and every result must be in range:
// - "bestmove": a move that reads names its squares in the first four characters and a
//   promotion only for a fifth letter n, b, r or q; a no-move text never reads as a move;
// - "info": names without blanks, numbers and moves where the keyword takes them, and no
//   more text than the line held;
// - "id name" and "option": names without control characters or stray blanks, a spin's
//   default within [min, max], and the option written back as a line reads the same;
// - the strength commands built from the options are one "setoption" line each, with a
//   value within the option's range;
// - the "position" and "go" commands for moves played from the input are one line each
//   and give back what they were made from.

#include "fuzzcheck.h"

#include "engine.h"
#include "gamerecord.h"
#include "linereader.h"
#include "notation.h"
#include "position.h"
#include "strength.h"
#include "uciline.h"
#include "ucioption.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace {

std::string text(const QString& s) {
    return s.toStdString();
}

bool hasControl(const QString& s) {
    return std::any_of(s.begin(), s.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

// Words joined by single blanks: no blank at either end, none doubled, no other space.
bool tidyWords(const QString& s) {
    if (s.isEmpty()) return true;
    if (s.front().isSpace() || s.back().isSpace() || s.contains(QLatin1String("  "))) return false;
    return std::none_of(s.begin(), s.end(),
                        [](QChar c) { return c.isSpace() && c != QLatin1Char(' '); });
}

// Compiled once: the checks run for every line of every input.
const QRegularExpression& pattern(const char* text) {
    static QHash<const char*, QRegularExpression> compiled;
    auto found = compiled.find(text);
    if (found == compiled.end())
        found = compiled.insert(
            text, QRegularExpression(QRegularExpression::anchoredPattern(QString::fromUtf8(text))));
    return *found;
}

bool matches(const char* text, const QString& s) {
    return pattern(text).match(s).hasMatch();
}

void checkBestMove(const QString& line) {
    const QString moveText = uci::bestMoveText(line);
    const QStringList words = Engine::splitWords(line);
    if (words.first() != QLatin1String("bestmove"))
        FUZZ_CHECK(moveText.isEmpty(), text(line) + ": a move from another line");
    FUZZ_CHECK(!moveText.contains(QLatin1Char(' ')) && moveText.size() <= line.size(),
               text(line) + ": move text '" + text(moveText) + "'");

    // Any other line reads as no move at once, after writing all its words to the debug
    // output: not worth doing for every long line of every input.
    if (words.first() != QLatin1String("bestmove") && line.size() > 64) return;
    const uci::BestMove best = Engine::readBestMove({line});
    FUZZ_CHECK(best.text == moveText, text(line) + ": move text read twice differently");
    if (!best.move) return;
    FUZZ_CHECK(!uci::isNoMove(moveText), text(line) + ": a no-move text read as a move");
    FUZZ_CHECK(moveText.size() == 4 || moveText.size() == 5,
               text(line) + ": read from a text of " + std::to_string(moveText.size()));
    const Square from = best.move->from;
    const Square to = best.move->to;
    FUZZ_CHECK(from >= 0 && from < 64 && to >= 0 && to < 64, text(line));
    FUZZ_CHECK(QString::fromStdString(squareName(from) + squareName(to)) == moveText.left(4),
               text(line) + ": read as " + squareName(from) + squareName(to));
    const int letter =
        moveText.size() == 5 ? QString("nbrq").indexOf(moveText[4], 0, Qt::CaseInsensitive) : -1;
    FUZZ_CHECK(moveText.size() == 4 || letter >= 0,
               text(line) + ": read with a fifth letter that names no piece");
    if (letter < 0)
        FUZZ_CHECK(best.move->promotion == Empty, text(line) + ": a promotion without its letter");
    else
        FUZZ_CHECK(best.move->promotion == Knight + 2 * letter,
                   text(line) + ": promotion read wrong");
}

void checkInfo(const QString& line) {
    const uci::SearchInfo info = uci::parseSearchInfo(line);
    const QList<uci::InfoField>& fields = info.fields;
    // A pv read holds only moves, and no more of them than its field has words; of several pv
    // fields the last one counts.
    for (auto field = fields.crbegin(); field != fields.crend(); ++field)
        if (field->name == QLatin1String("pv")) {
            FUZZ_CHECK(info.pv.size() <= field->value.count(QLatin1Char(' ')) + 1,
                       text(line) + ": pv longer than its field");
            break;
        }
    for (const uci::UciMove& move : info.pv)
        FUZZ_CHECK(move.from >= 0 && move.from < 64 && move.to >= 0 && move.to < 64,
                   text(line) + ": a pv move off the board");
    if (!line.startsWith(QLatin1String("info")))
        FUZZ_CHECK(fields.isEmpty(), text(line) + ": fields from another line");
    qsizetype total = 0;
    for (const uci::InfoField& field : fields) {
        const std::string shown =
            text(line) + ": field '" + text(field.name) + "' = '" + text(field.value) + "'";
        total += field.name.size() + field.value.size();
        FUZZ_CHECK(!field.name.isEmpty(), shown);
        if (field.name == QLatin1String("score") ||
            field.name.startsWith(QLatin1String("score "))) {
            FUZZ_CHECK(field.name == QLatin1String("score") ||
                           field.name == QLatin1String("score cp") ||
                           field.name == QLatin1String("score mate"),
                       shown);
            FUZZ_CHECK(matches("[≥≤]?(-?[0-9]+)?", field.value), shown);
            continue;
        }
        FUZZ_CHECK(
            std::none_of(field.name.begin(), field.name.end(), [](QChar c) { return c.isSpace(); }),
            shown);
        static const QStringList numbers = {"depth",          "seldepth", "time",   "nodes",
                                            "multipv",        "hashfull", "nps",    "tbhits",
                                            "currmovenumber", "sbhits",   "cpuload"};
        static const QStringList lines = {"pv", "refutation", "currline"};
        const char* move = "[a-h][1-8][a-h][1-8][nbrq]?|0000";
        if (numbers.contains(field.name))
            FUZZ_CHECK(matches("(-?[0-9]+)?", field.value), shown);
        else if (field.name == QLatin1String("currmove"))
            FUZZ_CHECK(field.value.isEmpty() || matches(move, field.value), shown);
        else if (lines.contains(field.name))
            for (const QString& word : field.value.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                FUZZ_CHECK(matches(move, word) || matches("-?[0-9]+", word), shown);
        if (field.name != QLatin1String("string")) FUZZ_CHECK(tidyWords(field.value), shown);
    }
    // No value is read twice or grows: together they hold no more than the line.
    FUZZ_CHECK(total <= line.size(), text(line) + ": fields longer than the line");
}

// The line an engine would print for the option.
QString optionLine(const UciOption& option) {
    using Type = UciOption::Type;
    static const char* const names[] = {"check", "spin", "combo", "button", "string"};
    QString line = QStringLiteral("option name %1 type %2")
                       .arg(option.name, QLatin1String(names[int(option.type)]));
    if (option.type == Type::String)
        line += QStringLiteral(" default ") +
                (option.defaultValue.isEmpty() ? QStringLiteral("<empty>") : option.defaultValue);
    else if (option.type != Type::Button)
        line += QStringLiteral(" default ") + option.defaultValue;
    if (option.type == Type::Spin)
        line += QStringLiteral(" min %1 max %2").arg(option.min).arg(option.max);
    for (const QString& var : option.vars) line += QStringLiteral(" var ") + var;
    return line;
}

std::string show(const UciOption& o) {
    return "name '" + text(o.name) + "' type " + std::to_string(int(o.type)) + " default '" +
           text(o.defaultValue) + "' min " + std::to_string(o.min) + " max " +
           std::to_string(o.max) + " vars '" + text(o.vars.join(QLatin1Char('|'))) + "'";
}

void checkOption(const UciOption& option, const QString& line) {
    using Type = UciOption::Type;
    const std::string shown = text(line) + "\n  read as " + show(option);
    FUZZ_CHECK(!option.name.isEmpty() && !hasControl(option.name) && tidyWords(option.name), shown);
    FUZZ_CHECK(!option.name.split(QLatin1Char(' ')).contains(QLatin1String("type")), shown);
    FUZZ_CHECK(!hasControl(option.defaultValue), shown);
    switch (option.type) {
    case Type::Spin: {
        bool ok = false;
        const qint64 value = option.defaultValue.toLongLong(&ok);
        FUZZ_CHECK(ok && QString::number(value) == option.defaultValue && option.min <= value &&
                       value <= option.max,
                   shown);
        break;
    }
    case Type::Check:
        FUZZ_CHECK(option.defaultValue == QLatin1String("true") ||
                       option.defaultValue == QLatin1String("false"),
                   shown);
        break;
    case Type::Combo:
        FUZZ_CHECK(!option.vars.isEmpty() && !option.defaultValue.isEmpty(), shown);
        for (const QString& var : option.vars)
            FUZZ_CHECK(!var.isEmpty() && !hasControl(var) && tidyWords(var), shown);
        break;
    case Type::Button:
        FUZZ_CHECK(option.defaultValue.isEmpty() && option.vars.isEmpty(), shown);
        break;
    case Type::String:
        FUZZ_CHECK(option.vars.isEmpty(), shown);
        break;
    }
    const QString written = optionLine(option);
    const std::optional<UciOption> again = parseUciOption(written);
    FUZZ_CHECK(again && *again == option, shown + "\n  written as " + text(written) +
                                              "\n  read back as " +
                                              (again ? show(*again) : std::string("nothing")));
}

void checkReply(const QStringList& lines) {
    const UciReply reply = parseUciReply(lines);
    FUZZ_CHECK(!hasControl(reply.name) && tidyWords(reply.name), "name '" + text(reply.name) + "'");
    for (qsizetype i = 0; i < reply.options.size(); ++i) {
        checkOption(reply.options[i], QStringLiteral("(from the reply)"));
        for (qsizetype j = 0; j < i; ++j)
            FUZZ_CHECK(reply.options[i].name.compare(reply.options[j].name, Qt::CaseInsensitive),
                       "option listed twice: " + show(reply.options[i]));
    }

    // The strength commands: whole "setoption" lines, values within the engine's range.
    for (const EngineStrength strength :
         {EngineStrength{true, INT_MIN, INT_MIN}, EngineStrength{true, INT_MAX, INT_MAX},
          EngineStrength{true, 1500, 10}}) {
        const StrengthOffer offer = strengthOffer(reply.options);
        const QList<QByteArray> commands = strengthCommands(strength, reply.options);
        FUZZ_CHECK(commands.isEmpty() == (offer.kind == StrengthOffer::None), "strength offer");
        for (const QByteArray& command : commands) {
            FUZZ_CHECK(command.startsWith("setoption name ") && command.endsWith('\n') &&
                           command.count('\n') == 1 && command.count('\r') == 0,
                       "strength command '" + command.toStdString() + "'");
            const QByteArray value = command.mid(command.lastIndexOf(" value ") + 7).chopped(1);
            if (value == "true") continue;
            bool ok = false;
            const qint64 number = value.toLongLong(&ok);
            FUZZ_CHECK(ok && number >= offer.min && number <= offer.max,
                       "strength command '" + command.toStdString() + "' outside " +
                           std::to_string(offer.min) + ".." + std::to_string(offer.max));
        }
    }
}

// Moves chosen by the input's bytes from the start position, told as the commands do: the
// "position" command is the game record's own.
void checkCommands(const QByteArray& bytes) {
    GameRecord record;
    QStringList moves;
    for (qsizetype i = 0; i < std::min<qsizetype>(bytes.size(), 60); ++i) {
        const std::span<const Move> list = record.legalMoves();
        if (list.empty()) break;
        const Move move = list[std::uint8_t(bytes[i]) % list.size()];
        moves << QString::fromStdString(moveText(move));
        record.play(move);
    }
    // The same position as a game of its own, told by its FEN unless it is the start position.
    GameRecord fromFen;
    fromFen.restart(record.fen());
    for (const GameRecord* game : {&record, &fromFen}) {
        const QString command = QString::fromStdString(game->uciPosition());
        FUZZ_CHECK(!command.contains(QLatin1Char('\n')), command.toStdString());
        const QStringList start =
            game->startsFromStandardPosition()
                ? QStringList{"startpos"}
                : QStringList{"fen"} + QString::fromStdString(game->startFen()).split(' ');
        const QStringList expected = QStringList{"position"} + start + QStringList{"moves"} +
                                     (game == &record ? moves : QStringList());
        FUZZ_CHECK(command.split(' ') == expected, command.toStdString());
    }
    const int depth = bytes.isEmpty() ? 0 : std::int8_t(bytes[0]) * 1000003;
    const int time = bytes.size() < 2 ? 0 : std::int8_t(bytes[1]) * 16777213;
    FUZZ_CHECK(uci::goCommand({depth, time}) ==
                   QStringLiteral("go depth %1 movetime %2\n").arg(depth).arg(time).toLatin1(),
               "go command");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The engine link writes every move it reads to the debug output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList replyLines;
    UciLineReader reader(bytes.size() + 1);
    for (const QByteArray& raw : bytes.split('\n')) {
        QString read;
        reader.feed(raw + '\n', [&](const QString& line) {
            read = line;
            return true;
        });
        replyLines << read;
        QStringList readings{read};
        if (const QString latin1 = QString::fromLatin1(raw).trimmed(); latin1 != read)
            readings << latin1;
        for (const QString& line : readings) {
            checkBestMove(line);
            checkInfo(line);
            const QString name = uci::idName(line);
            if (!name.isEmpty())
                FUZZ_CHECK(line.startsWith(QLatin1String("id name ")) && !name.contains(' '),
                           text(line) + ": name '" + text(name) + "'");
            if (const std::optional<QString> idName = parseUciIdName(line))
                FUZZ_CHECK(!idName->isEmpty() && !hasControl(*idName) && tidyWords(*idName),
                           text(line) + ": name '" + text(*idName) + "'");
            if (const std::optional<UciOption> option = parseUciOption(line))
                checkOption(*option, line);
        }
    }
    checkReply(replyLines);
    checkCommands(bytes);
    return 0;
}
