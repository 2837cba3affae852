#pragma once

// What a flag fall decides: the side whose time runs out loses, unless the other side could
// not mate by any sequence of legal moves, and then the game is drawn.

#include "gamerecord.h"
#include "position.h"

#include <QString>

#include <cstdint>

// Whether the side has the material to mate by some sequence of legal moves, the other side
// helping. It has not with its king alone; with a single knight or bishop against a bare
// king; or when the board holds nothing but kings and bishops all on squares of one colour.
// Anything else counts as enough: a lone knight or bishop can mate a king whose own pieces
// block its flight.
bool canCheckmate(const Position& position, std::uint32_t side);

struct FlagVerdict {
    GameResult result = GameResult::Ongoing;
    QString text; // translated, for the pane: "Black wins on time."
};

// The game's result when the flagged side's time has run out in the position.
FlagVerdict flagFallVerdict(const Position& position, std::uint32_t flagged);

// The pane's note when the person plays on after the flag, translated.
QString flagNote(std::uint32_t flagged);
