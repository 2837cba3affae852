#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// One option an engine announces in its reply to "uci":
//   option name <id> type <t> [default <x>] [min <x>] [max <x>] [var <x>]...
struct UciOption {
    enum class Type { Check, Spin, Combo, Button, String };

    // Longer lines are refused unread. The longest a Debian engine prints is about 1 KB
    // (Fairy-Stockfish's list of variants).
    static constexpr qsizetype MaxLineLength = 16384;

    // Words joined by single blanks, as the engine spells them; "setoption" sends it back so.
    QString name;
    Type type = Type::Button;
    // "true" or "false" for a check, a number for a spin, "" for a string shown as "<empty>".
    QString defaultValue;
    // The bounds of a spin; the default lies within them.
    qint64 min = 0;
    qint64 max = 0;
    // The choices of a combo.
    QStringList vars;

    bool operator==(const UciOption&) const = default;
};

// What an engine's start-up reply tells about it.
struct UciReply {
    // The whole text after "id name", e.g. "Toga II 3.0"; empty when the engine gave none.
    QString name;
    QList<UciOption> options;
};

// Reads one "option" line; nothing for any other line, a garbled or an overlong one.
std::optional<UciOption> parseUciOption(QStringView line);

// Reads one "id name" line.
std::optional<QString> parseUciIdName(QStringView line);

// Reads the lines an engine printed after "uci", up to "uciok". The first "id name" counts; an
// option announced twice keeps its later form.
UciReply parseUciReply(const QStringList& lines);

// Option names are not case-sensitive in UCI. Null when the engine has no such option.
const UciOption* findUciOption(const QList<UciOption>& options, QStringView name);
