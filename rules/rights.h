#pragma once

// The castling-rights tables of makeMove, shared with the perft counter's own make.
// Internal to the rules library.

#include "types.h"

#include <array>
#include <cstdint>

namespace rights {

// Rights a side loses when its own piece leaves a square (king or rook going away), and
// rights the opponent loses when a capture lands on its rook's square.
inline constexpr std::array<std::uint32_t, 64> onLeaving = [] {
    std::array<std::uint32_t, 64> table{};
    table[4] = WhiteKingSide | WhiteQueenSide;
    table[7] = WhiteKingSide;
    table[0] = WhiteQueenSide;
    table[60] = BlackKingSide | BlackQueenSide;
    table[63] = BlackKingSide;
    table[56] = BlackQueenSide;
    return table;
}();

inline constexpr std::array<std::uint32_t, 64> onCapture = [] {
    std::array<std::uint32_t, 64> table{};
    table[7] = WhiteKingSide;
    table[0] = WhiteQueenSide;
    table[63] = BlackKingSide;
    table[56] = BlackQueenSide;
    return table;
}();

inline constexpr std::uint32_t ofSide[2] = {WhiteKingSide | WhiteQueenSide,
                                            BlackKingSide | BlackQueenSide};

} // namespace rights
