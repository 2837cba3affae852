/*
 * Picks the way an engine can be limited from its announced options, then writes the commands and
 * the display line for a wanted strength. Both outputs start from strengthOffer and clamp through
 * within, so the number shown is the number sent.
 */
#include "strength.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// An option with the right name but another type counts as absent, since its range or value could
// not be used as expected.
const UciOption* optionOfType(const QList<UciOption>& options, QStringView name,
                              UciOption::Type type) {
    const UciOption* option = findUciOption(options, name);
    return option && option->type == type ? option : nullptr;
}

QByteArray setOption(const QString& name, const QString& value) {
    return "setoption name " + name.toUtf8() + " value " + value.toUtf8() + '\n';
}

// An Elo of 1500 for an engine offering 1600 to 2800 becomes 1600.
qint64 within(int value, const StrengthOffer& offer) {
    return std::clamp<qint64>(value, offer.min, offer.max);
}

} // namespace

StrengthOffer strengthOffer(const QList<UciOption>& options) {
    const UciOption* limit = optionOfType(options, u"UCI_LimitStrength", UciOption::Type::Check);
    const UciOption* elo = optionOfType(options, u"UCI_Elo", UciOption::Type::Spin);
    // Both options are needed: the rating is paired with the check that switches limiting on. An
    // engine with only one of them falls through to the skill level.
    if (limit && elo) return {StrengthOffer::Elo, elo->min, elo->max};
    if (const UciOption* skill = optionOfType(options, u"Skill Level", UciOption::Type::Spin))
        return {StrengthOffer::SkillLevel, skill->min, skill->max};
    return {};
}

QList<QByteArray> strengthCommands(const EngineStrength& strength,
                                   const QList<UciOption>& options) {
    if (!strength.limited) return {};
    const StrengthOffer offer = strengthOffer(options);
    switch (offer.kind) {
    case StrengthOffer::Elo:
        // The lookups need no null check, because strengthOffer found these options in the same
        // list. Taking the name from the option sends the engine's own spelling.
        return {
            setOption(findUciOption(options, u"UCI_LimitStrength")->name, QStringLiteral("true")),
            setOption(findUciOption(options, u"UCI_Elo")->name,
                      QString::number(within(strength.elo, offer)))};
    case StrengthOffer::SkillLevel:
        return {setOption(findUciOption(options, u"Skill Level")->name,
                          QString::number(within(strength.skillLevel, offer)))};
    case StrengthOffer::None:
        break;
    }
    return {};
}

QString strengthLine(const EngineStrength& strength, const QList<UciOption>& options) {
    if (!strength.limited) return {};
    const StrengthOffer offer = strengthOffer(options);
    switch (offer.kind) {
    case StrengthOffer::Elo:
        return QCoreApplication::translate("Strength", "Strength: Elo %1")
            .arg(within(strength.elo, offer));
    case StrengthOffer::SkillLevel:
        return QCoreApplication::translate("Strength", "Strength: skill level %1")
            .arg(within(strength.skillLevel, offer));
    // Limiting was asked for but cannot be done, so the line says so instead of staying empty as
    // it does when no limit is wanted.
    case StrengthOffer::None:
        break;
    }
    return QCoreApplication::translate("Strength",
                                       "Strength: full (the engine offers no strength setting)");
}
