#pragma once

#include "types.h"

#include <array>

// The slow ray walk that the slider tables are built from and checked against: each ray
// stops after the first occupied square or at the board edge, and never wraps across files.
constexpr Bitboard slideAttacks(Square sq, Bitboard occ, const int (&steps)[4][2]) {
    Bitboard attacks = 0;
    for (const auto& step : steps) {
        int file = fileOf(sq) + step[0];
        int rank = rankOf(sq) + step[1];
        while (file >= 0 && file < 8 && rank >= 0 && rank < 8) {
            const Bitboard b = bitOf(makeSquare(file, rank));
            attacks |= b;
            if (occ & b) break;
            file += step[0];
            rank += step[1];
        }
    }
    return attacks;
}

inline constexpr int rookSteps[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
inline constexpr int bishopSteps[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};

constexpr Bitboard slowRookAttacks(Square sq, Bitboard occ) {
    return slideAttacks(sq, occ, rookSteps);
}
constexpr Bitboard slowBishopAttacks(Square sq, Bitboard occ) {
    return slideAttacks(sq, occ, bishopSteps);
}

// Relevant occupancy: the rays on an empty board without their last square, since a piece
// on the edge square cannot change what the slider reaches.
inline constexpr std::array<Bitboard, 64> rookMask = [] {
    std::array<Bitboard, 64> masks{};
    for (Square sq = 0; sq < 64; ++sq) {
        Bitboard m = 0;
        for (const auto& step : rookSteps) {
            int file = fileOf(sq) + step[0];
            int rank = rankOf(sq) + step[1];
            while (file + step[0] >= 0 && file + step[0] < 8 && rank + step[1] >= 0 &&
                   rank + step[1] < 8) {
                m |= bitOf(makeSquare(file, rank));
                file += step[0];
                rank += step[1];
            }
        }
        masks[sq] = m;
    }
    return masks;
}();

inline constexpr std::array<Bitboard, 64> bishopMask = [] {
    std::array<Bitboard, 64> masks{};
    for (Square sq = 0; sq < 64; ++sq)
        masks[sq] = slowBishopAttacks(sq, 0) & ~(FileA | FileH | Rank1 | Rank8);
    return masks;
}();

static_assert(rookMask[0] == 0x000101010101017E);
static_assert(rookMask[27] == 0x0008080876080800);
static_assert(rookMask[56] == 0x7E01010101010100);
