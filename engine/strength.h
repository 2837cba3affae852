#pragma once

#include "ucioption.h"

#include <QByteArray>
#include <QList>
#include <QString>

// How strongly the engine is to play: at full strength, or limited by whichever means the
// engine offers (an Elo rating, else a skill level).
struct EngineStrength {
    bool limited = false;
    int elo = 1500;
    int skillLevel = 10;

    bool operator==(const EngineStrength&) const = default;
};

// The means of limiting an engine offers, with its own range.
struct StrengthOffer {
    enum Kind { None, Elo, SkillLevel };
    Kind kind = None;
    qint64 min = 0;
    qint64 max = 0;
};

// UCI_LimitStrength (a check) with UCI_Elo (a spin) comes first, then "Skill Level" (a spin).
StrengthOffer strengthOffer(const QList<UciOption>& options);

// The "setoption" commands that give the engine this strength, each ending in a line feed,
// in the order to send them after the Hash option. Values are kept within the engine's own
// range; at full strength, or when the engine offers no means, there are none.
QList<QByteArray> strengthCommands(const EngineStrength& strength, const QList<UciOption>& options);

// The line for the engine's text pane, such as "Strength: Elo 1500"; empty at full strength.
QString strengthLine(const EngineStrength& strength, const QList<UciOption>& options);
