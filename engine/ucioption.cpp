/*
 * Turns the lines an engine prints in answer to "uci" into a name and a list of typed options.
 * parseUciReply walks the lines and offers each to parseUciIdName until a name is found, otherwise
 * to parseUciOption; both refuse an unusable line before cutting it into words. A line that does
 * not read is skipped, so one bad option does not cost the others. UciSession passes its collected
 * reply here once "uciok" has come, then looks options up with findUciOption. Nothing here keeps
 * state between calls.
 */
#include "ucioption.h"

#include <algorithm>

namespace {

// A control character in a name would end the line of a later "setoption", or garble it, so a
// line holding one (C0, DEL or C1, which UTF-8 carries as two bytes) is not trusted at all.
bool hasControlCharacter(QStringView line) {
    // A tab passes because words() treats it as a blank, so it never reaches a name.
    return std::any_of(line.begin(), line.end(), [](QChar c) {
        return c.category() == QChar::Other_Control && c != QLatin1Char('\t');
    });
}

// The words are views into the line, not copies, so they may be used only while the line's text
// lives.
QList<QStringView> words(QStringView line) {
    QList<QStringView> result;
    qsizetype i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i].isSpace()) ++i;
        const qsizetype start = i;
        while (i < line.size() && !line[i].isSpace()) ++i;
        // Blanks at the end of the line leave one last pass with nothing between start and i; no
        // empty word is added for it.
        if (i > start) result << line.mid(start, i - start);
    }
    return result;
}

// Takes the words from "from" up to but not including "to"; an empty range gives an empty text.
QString joined(const QList<QStringView>& list, qsizetype from, qsizetype to) {
    QString text;
    for (qsizetype i = from; i < to; ++i) {
        if (i > from) text += QLatin1Char(' ');
        text += list[i];
    }
    return text;
}

std::optional<UciOption::Type> typeNamed(QStringView word) {
    using Type = UciOption::Type;
    static const std::pair<const char*, Type> types[] = {{"check", Type::Check},
                                                         {"spin", Type::Spin},
                                                         {"combo", Type::Combo},
                                                         {"button", Type::Button},
                                                         {"string", Type::String}};
    for (const auto& [text, type] : types)
        if (word.compare(QLatin1String(text), Qt::CaseInsensitive) == 0) return type;
    return std::nullopt;
}

bool isKeyword(QStringView word) {
    return word == u"default" || word == u"min" || word == u"max" || word == u"var";
}

bool usable(QStringView line) {
    return line.size() <= UciOption::MaxLineLength && !hasControlCharacter(line);
}

} // namespace

std::optional<UciOption> parseUciOption(QStringView line) {
    if (!usable(line)) return std::nullopt;
    const QList<QStringView> w = words(line);
    // Four words make w[0] and w[1] safe to read; the check below still refuses "option name X
    // type", which names no type.
    if (w.size() < 4 || w[0] != u"option" || w[1] != u"name") return std::nullopt;
    // The name runs to the first "type", so it may hold blanks ("Skill Level").
    qsizetype typeAt = 2;
    while (typeAt < w.size() && w[typeAt] != u"type") ++typeAt;
    if (typeAt == 2 || typeAt + 1 >= w.size()) return std::nullopt;
    const auto type = typeNamed(w[typeAt + 1]);
    if (!type) return std::nullopt;

    UciOption option;
    option.name = joined(w, 2, typeAt);
    option.type = *type;
    qsizetype i = typeAt + 2;

    if (option.type == UciOption::Type::Button) return option;
    if (option.type == UciOption::Type::String) {
        // A string's default is the rest of the line: a path may hold any word.
        if (i < w.size() && w[i] == u"default") option.defaultValue = joined(w, i + 1, w.size());
        if (option.defaultValue == u"<empty>") option.defaultValue.clear();
        return option;
    }

    // The other types: keywords, each followed by a value of one or more words.
    std::optional<QString> defaultValue, minText, maxText;
    // With "default 16 min 1 max 64", i stands on "default", end stops at "min" and the value is
    // "16"; the next pass starts at "min".
    while (i < w.size()) {
        const QStringView keyword = w[i];
        if (!isKeyword(keyword)) return std::nullopt;
        qsizetype end = i + 1;
        while (end < w.size() && !isKeyword(w[end])) ++end;
        // A keyword with no value, as in "default min 1", refuses the whole line.
        if (end == i + 1) return std::nullopt;
        const QString value = joined(w, i + 1, end);
        // A repeated default, min or max keeps its last value, while each var adds a choice in the
        // order sent.
        if (keyword == u"default")
            defaultValue = value;
        else if (keyword == u"min")
            minText = value;
        else if (keyword == u"max")
            maxText = value;
        else
            option.vars << value;
        i = end;
    }

    switch (option.type) {
    case UciOption::Type::Check: {
        const QString value = defaultValue.value_or(QStringLiteral("false")).toLower();
        if (value != u"true" && value != u"false") return std::nullopt;
        option.defaultValue = value;
        return option;
    }
    case UciOption::Type::Spin: {
        if (!minText || !maxText) return std::nullopt;
        bool minOk = false, maxOk = false;
        option.min = minText->toLongLong(&minOk);
        option.max = maxText->toLongLong(&maxOk);
        // std::clamp below requires min not to exceed max, so this check must come first.
        if (!minOk || !maxOk || option.min > option.max) return std::nullopt;
        qint64 value = option.min;
        if (defaultValue) {
            bool ok = false;
            value = defaultValue->toLongLong(&ok);
            if (!ok) return std::nullopt;
        }
        // With bounds 1 and 64, a default of 100 is stored as "64"; without a default the minimum
        // is stored.
        option.defaultValue = QString::number(std::clamp(value, option.min, option.max));
        return option;
    }
    case UciOption::Type::Combo:
        if (option.vars.isEmpty()) return std::nullopt;
        option.defaultValue = defaultValue.value_or(option.vars.first());
        return option;
    default:
        return std::nullopt;
    }
}

std::optional<QString> parseUciIdName(QStringView line) {
    if (!usable(line)) return std::nullopt;
    const QList<QStringView> w = words(line);
    if (w.size() < 3 || w[0] != u"id" || w[1] != u"name") return std::nullopt;
    return joined(w, 2, w.size());
}

UciReply parseUciReply(const QStringList& lines) {
    UciReply reply;
    bool named = false;
    for (const QString& line : lines) {
        // Trimming also removes a carriage return left at the line's end, which would hide "uciok"
        // and count as a control character.
        const QStringView text = QStringView(line).trimmed();
        if (text == u"uciok") break;
        if (!named) {
            if (const auto name = parseUciIdName(text)) {
                reply.name = *name;
                named = true;
                continue;
            }
        }
        const auto option = parseUciOption(text);
        if (!option) continue;
        // A later announcement replaces the earlier one in its place, so the order of first
        // appearance stays. "Hash" and "hash" count as one option, as in findUciOption.
        auto known =
            std::find_if(reply.options.begin(), reply.options.end(), [&](const UciOption& o) {
                return o.name.compare(option->name, Qt::CaseInsensitive) == 0;
            });
        if (known != reply.options.end())
            *known = *option;
        else
            reply.options << *option;
    }
    return reply;
}

// The pointer leads into the caller's list and holds only until that list is changed or destroyed.
const UciOption* findUciOption(const QList<UciOption>& options, QStringView name) {
    for (const UciOption& option : options)
        if (name.compare(option.name, Qt::CaseInsensitive) == 0) return &option;
    return nullptr;
}
