/*
 * Keeps a hand-made list of engines under unique names with one default, and turns the option
 * values stored for an engine into commands. Edits refer to entries by index, so those that shift
 * entries also adjust defaultIndex. Stored option values are matched against the options the
 * engine announced, normalised by validOptionValue and dropped when they equal the default.
 * optionCommands and changedOptionValues share that path, one to write commands and the other to
 * decide what is worth keeping.
 */
#include "enginelist.h"

#include <QFileInfo>

#include <algorithm>

// The empty check must come first, as std::clamp needs an upper bound no lower than 0. The clamp
// covers a defaultIndex set from outside: 7 with three entries gives entry 2. The pointer leads
// into entries and is good only until the list changes.
const EngineEntry* EngineList::defaultEntry() const {
    if (entries.isEmpty()) return nullptr;
    return &entries[std::clamp<qsizetype>(defaultIndex, 0, entries.size() - 1)];
}

int EngineList::indexOf(const QString& name) const {
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (entries[i].name == name) return int(i);
    return -1;
}

const EngineEntry* EngineList::find(const QString& name) const {
    const int index = indexOf(name);
    return index < 0 ? nullptr : &entries[index];
}

// Blanks are trimmed and runs of them collapsed before the comparison, and a name with nothing
// left becomes "Engine".
QString EngineList::uniqueName(const QString& wanted) const {
    QString base = wanted.simplified();
    if (base.isEmpty()) base = QStringLiteral("Engine");
    if (indexOf(base) < 0) return base;
    // Counting starts at 2 because the plain name stands for the first: with "Fish" and "Fish (2)"
    // taken, the result is "Fish (3)".
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)").arg(base).arg(n);
        if (indexOf(candidate) < 0) return candidate;
    }
}

int EngineList::add(const QString& name, const QString& path) {
    entries.append({uniqueName(name), path, {}});
    // The first entry becomes the default whatever index an earlier, emptied list left behind.
    if (entries.size() == 1) defaultIndex = 0;
    return int(entries.size() - 1);
}

void EngineList::remove(int index) {
    if (index < 0 || index >= entries.size()) return;
    entries.removeAt(index);
    // With A, B, C and default 2, removing A gives 1, still C. Removing C itself gives 1, now B.
    // With default 1, removing B leaves 1, so C, which moved into its place, becomes the default.
    // Removing the only entry leaves 0.
    if (defaultIndex > index || defaultIndex >= entries.size())
        defaultIndex = std::max(0, defaultIndex - 1);
}

bool EngineList::rename(int index, const QString& name) {
    const QString wanted = name.simplified();
    if (index < 0 || index >= entries.size() || wanted.isEmpty()) return false;
    const int other = indexOf(wanted);
    // A match at the same index is the entry itself, so giving it the name it already has
    // succeeds.
    if (other >= 0 && other != index) return false;
    entries[index].name = wanted;
    return true;
}

int EngineList::duplicate(int index) {
    if (index < 0 || index >= entries.size()) return -1;
    EngineEntry copy = entries[index];
    copy.name = uniqueName(copy.name);
    entries.insert(index + 1, copy);
    // The copy goes in right after its original and pushes later entries up by one: duplicating 1
    // moves a default of 2 to 3, while a default of 1 stays with the original.
    if (defaultIndex > index) ++defaultIndex;
    return index + 1;
}

void EngineList::setDefault(int index) {
    if (index >= 0 && index < entries.size()) defaultIndex = index;
}

EngineList EngineList::fromPath(const QString& path) {
    EngineList list;
    if (!path.isEmpty()) list.add(QFileInfo(path).fileName(), path);
    return list;
}

// Returns a normalised spelling rather than the text given, so that isDefault can compare it with
// the engine's default. Strings come back untouched, outer blanks included.
std::optional<QString> validOptionValue(const UciOption& option, const QString& value) {
    switch (option.type) {
    case UciOption::Type::Check: {
        const QString lower = value.trimmed().toLower();
        if (lower == u"true" || lower == u"false") return lower;
        return std::nullopt;
    }
    case UciOption::Type::Spin: {
        bool ok = false;
        const qint64 number = value.trimmed().toLongLong(&ok);
        if (!ok) return std::nullopt;
        // Out-of-range numbers are moved to the nearest end instead of refused: with a range of 1
        // to 1024, "5000" becomes "1024". Writing the number anew also turns "007" into "7".
        return QString::number(std::clamp(number, option.min, option.max));
    }
    case UciOption::Type::Combo:
        for (const QString& var : option.vars)
            if (var.compare(value.trimmed(), Qt::CaseInsensitive) == 0) return var;
        return std::nullopt;
    case UciOption::Type::String:
        // A line break would end the command early and send the rest as one of its own.
        if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
            return std::nullopt;
        return value;
    // A button carries no value, so there is nothing to return.
    case UciOption::Type::Button:
        break;
    }
    return std::nullopt;
}

namespace {

bool isDefault(const UciOption& option, const QString& valid) {
    if (option.type == UciOption::Type::Combo)
        return valid.compare(option.defaultValue, Qt::CaseInsensitive) == 0;
    return valid == option.defaultValue;
}

} // namespace

QList<QByteArray> optionCommands(const QList<EngineOptionValue>& values,
                                 const QList<UciOption>& announced) {
    QList<QByteArray> commands;
    for (const EngineOptionValue& value : values) {
        const UciOption* option = findUciOption(announced, value.name);
        if (!option || option->type == UciOption::Type::Button) continue;
        const std::optional<QString> valid = validOptionValue(*option, value.value);
        // The comparison uses the normalised value: a spin given 5000 with a maximum and default
        // of 1024 becomes 1024 and is not sent.
        if (!valid || isDefault(*option, *valid)) continue;
        QByteArray command = "setoption name " + option->name.toUtf8() + " value ";
        // UCI has no way to write an empty value; engines read this one as empty.
        command += valid->isEmpty() ? QByteArray("<empty>") : valid->toUtf8();
        commands << command + '\n';
    }
    return commands;
}

QList<EngineOptionValue> changedOptionValues(const QList<EngineOptionValue>& values,
                                             const QList<UciOption>& announced) {
    QList<EngineOptionValue> kept;
    for (const EngineOptionValue& value : values) {
        const UciOption* option = findUciOption(announced, value.name);
        // Without the announced option there is no type or default to judge by, so the value stays
        // exactly as stored.
        if (!option) {
            kept << value;
            continue;
        }
        if (option->type == UciOption::Type::Button) continue;
        const std::optional<QString> valid = validOptionValue(*option, value.value);
        if (!valid || isDefault(*option, *valid)) continue;
        kept << EngineOptionValue{option->name, *valid};
    }
    return kept;
}
