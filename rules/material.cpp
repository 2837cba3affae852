/*
 * Counts a position's material from its bitboards alone. materialOf fills both sides' points and
 * losses in one pass, and takenBy and lead then read only that stored result. A piece code is its
 * kind plus the side, so the lowest bit is the colour.
 */
#include "material.h"

#include <algorithm>
#include <bit>

namespace {

// Runs parallel to Material::Kinds: reordering one without the other miscounts the taken pieces.
constexpr std::array<int, 5> StartCount = {8, 2, 2, 2, 1};

} // namespace

int materialValue(PieceCode piece) {
    switch (piece & ~1) {
    case Pawn:
        return 1;
    case Knight:
    case Bishop:
        return 3;
    case Rook:
        return 5;
    case Queen:
        return 9;
    default:
        return 0;
    }
}

std::vector<PieceCode> Material::takenBy(std::uint32_t side) const {
    std::vector<PieceCode> pieces;
    const auto other = PieceCode(side ^ 1);
    for (std::size_t i = 0; i < Kinds.size(); ++i)
        pieces.insert(pieces.end(), std::size_t(taken[side & 1][i]), Kinds[i] + other);
    return pieces;
}

int Material::lead(std::uint32_t side) const {
    // With difference -3, White gets 0 and Black gets 3.
    return std::max(0, side == White ? difference : -difference);
}

Material materialOf(const Position& position) {
    Material material;
    int points[2] = {0, 0};
    for (std::uint32_t side : {White, Black}) {
        for (std::size_t i = 0; i < Material::Kinds.size(); ++i) {
            const PieceCode piece = Material::Kinds[i] + PieceCode(side);
            // Three knights make 2 - 3 = -1, which the clamp below turns into 0 taken.
            const int count = std::popcount(position.bitboards[piece]);
            points[side] += count * materialValue(piece);
            // What this side lacks of its starting pieces, the other side has taken.
            material.taken[side ^ 1][i] = std::max(0, StartCount[i] - count);
        }
    }
    material.difference = points[White] - points[Black];
    return material;
}
