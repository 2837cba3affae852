#pragma once

#include "position.h"

#include <cstdint>

// The Polyglot book format's random numbers (polyglotrandom.cpp): 768 for the pieces, then the
// four castling rights, the eight en passant files and the side to move.
extern const std::uint64_t PolyglotRandom[781];

// The position's key as the Polyglot book format computes it: the same key for the same
// position however it was reached, and the key a book is searched by (the start position's is
// 0x463b96181691fc9c). The castling part has the four standard rights; en passant counts only
// where a pawn of the side to move stands beside the pawn that has just made its double step,
// whether or not its capture would be legal, as the format says.
std::uint64_t polyglotKey(const Position& position);
