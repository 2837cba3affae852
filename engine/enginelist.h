#pragma once

#include "ucioption.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One value a person gave an engine option, under the option's name as the engine spells it.
struct EngineOptionValue {
    QString name;
    QString value;
    bool operator==(const EngineOptionValue&) const = default;
};

// One engine the person keeps: a name of their choosing, the program, and the options set for it
// (only those that differ from the engine's own defaults). The same program may be kept twice
// with other options.
struct EngineEntry {
    QString name;
    QString path;
    QList<EngineOptionValue> options;
    bool operator==(const EngineEntry&) const = default;
};

// The engines the person keeps and the one a new game takes unless told otherwise.
struct EngineList {
    // Longer lists, names and values in a settings file are cut there: the list is made by hand.
    static constexpr int MaxEntries = 100;
    static constexpr int MaxOptions = 200;
    static constexpr int MaxTextLength = 4096;

    QList<EngineEntry> entries;
    int defaultIndex = 0;

    bool operator==(const EngineList&) const = default;

    // Null when the list is empty.
    const EngineEntry* defaultEntry() const;
    // The entry of this name (names are unique); null when there is none.
    const EngineEntry* find(const QString& name) const;
    int indexOf(const QString& name) const;

    // Each edit keeps the names unique and the default pointing at the same entry where it still
    // exists. Returns the new entry's index.
    int add(const QString& name, const QString& path);
    void remove(int index);
    // False when the name is empty or taken by another entry.
    bool rename(int index, const QString& name);
    int duplicate(int index);
    void setDefault(int index);

    // The name itself when free, else "name (2)", "name (3)" …
    QString uniqueName(const QString& wanted) const;
    // A list of one entry named after the program's file, or an empty one for an empty path.
    static EngineList fromPath(const QString& path);
};

// The "setoption" commands, each ending in a line feed, for the values the engine can take:
// options it announced, under its own spelling, whose value differs from its default. A spin is
// kept within its range, a combo must name one of its choices (in the engine's spelling), a check
// is true or false; buttons are never sent here.
QList<QByteArray> optionCommands(const QList<EngineOptionValue>& values,
                                 const QList<UciOption>& announced);

// The value as the engine would take it, or nothing when it cannot (no such choice, no number, a
// line break in a string).
std::optional<QString> validOptionValue(const UciOption& option, const QString& value);

// Only the values that differ from the engine's defaults, under the engine's spelling; values of
// options the engine does not announce are kept as they were (the engine may be away now).
QList<EngineOptionValue> changedOptionValues(const QList<EngineOptionValue>& values,
                                             const QList<UciOption>& announced);
