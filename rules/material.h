#pragma once

#include "position.h"
#include "types.h"

#include <array>
#include <cstdint>
#include <vector>

// The points of a piece as players count material: pawn 1, knight and bishop 3, rook 5,
// queen 9; a king, an empty square or a colour set 0.
int materialValue(PieceCode piece);

// The material of a position as shown beside the players' names.
struct Material {
    // The kinds that can be taken, in the order they are shown: the cheapest first.
    static constexpr std::array<PieceCode, 5> Kinds = {Pawn, Knight, Bishop, Rook, Queen};

    // taken[side][i]: how many of the other side's pieces of Kinds[i] this side has taken,
    // counted from the starting material: 8 pawns, 2 knights, 2 bishops, 2 rooks, 1 queen.
    // A promoted pawn is a lost pawn, and its new piece stands on the board like any other, so
    // a side with two queens has lost no queen.
    std::array<std::array<int, 5>, 2> taken{};
    // White's material on the board minus Black's, in points.
    int difference = 0;

    // The pieces (of the other side's colour) one side has taken, as listed in taken.
    std::vector<PieceCode> takenBy(std::uint32_t side) const;
    // How many points one side is ahead: the difference seen from its side, 0 when behind.
    int lead(std::uint32_t side) const;

    bool operator==(const Material&) const = default;
};

// The material of a position. Only the position is looked at, not how it was reached, so a
// position set up from a FEN shows what it lacks against the starting material as taken.
Material materialOf(const Position& position);
