#pragma once

#include "types.h"

#include <string>

// The names of the squares, "a1" .. "h8".
std::string squareName(Square sq);

// Reads a square name from the first two characters; NoSquare when they are not one.
Square squareFromText(const std::string& text);

// The coordinate text of a move as UCI writes it: e2e4, e1g1, e7e8q.
std::string moveText(const Move& move);
