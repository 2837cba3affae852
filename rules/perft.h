#pragma once

#include "position.h"

#include <cstdint>

// The number of leaves of the legal move tree below pos at the given depth. Leaves at
// depth 1 are counted as the length of the move list; moves are played on copies.
std::uint64_t perft(const Position& pos, int depth);
