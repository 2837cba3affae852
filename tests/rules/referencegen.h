#pragma once

#include "position.h"

#include <vector>

// A deliberately plain generator: every candidate gets the full king-safety test on the
// changed occupancy, and pieces are looked up through a table of member operations. The
// fast generator must list exactly what this one lists, in the same order.
std::vector<Move> referenceMoves(const Position& pos);
