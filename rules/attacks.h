#pragma once

#include "magics.h"
#include "rays.h"
#include "types.h"

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>

// Process-wide attack tables, shared by every position. They stay zero until
// initAttackTables() fills them; after that they never change.
extern Bitboard pawnAttacks[2][64];
extern Bitboard knightAttacks[64];
extern Bitboard kingAttacks[64];

// Squares strictly between two squares on one line (empty when they share none), and the
// whole board line through both. They turn pins and checks into masks for the generator.
extern Bitboard betweenSquares[64][64];
extern Bitboard lineThrough[64][64];

// Slider attacks on an empty board: a cheap first test before a magic lookup.
extern Bitboard rookRays[64];
extern Bitboard bishopRays[64];

// Each square's slider table is reserved at 2^(mask bits) entries, even where its shift
// needs fewer, so the offsets follow from the masks alone.
template <const std::array<Bitboard, 64>& Masks>
constexpr std::array<std::uint32_t, 65> tableOffsets() {
    std::array<std::uint32_t, 65> offsets{};
    for (int sq = 0; sq < 64; ++sq)
        offsets[sq + 1] = offsets[sq] + (std::uint32_t{1} << std::popcount(Masks[sq]));
    return offsets;
}
inline constexpr std::array<std::uint32_t, 65> rookOffset = tableOffsets<rookMask>();
inline constexpr std::array<std::uint32_t, 65> bishopOffset = tableOffsets<bishopMask>();
static_assert(rookOffset[64] == 102400);
static_assert(bishopOffset[64] == 5248);

extern Bitboard rookTable[102400];
extern Bitboard bishopTable[5248];

extern std::atomic<bool> attackTablesBuilt;
extern std::atomic<int> attackTableBuilds; // how often the tables were built: once at most

// Builds every table once per process; later calls return at once.
void initAttackTables();

inline std::uint32_t rookIndex(Square sq, Bitboard occ) {
    return static_cast<std::uint32_t>(((occ & rookMask[sq]) * rookMagic[sq]) >> rookShift[sq]);
}
inline std::uint32_t bishopIndex(Square sq, Bitboard occ) {
    return static_cast<std::uint32_t>(((occ & bishopMask[sq]) * bishopMagic[sq]) >>
                                      bishopShift[sq]);
}

// The constants of one square's lookup side by side, so that a lookup reads one cache line
// besides its table entry.
struct SliderLookup {
    Bitboard mask;
    Bitboard magic;
    const Bitboard* table;
    std::uint32_t shift;
};
extern SliderLookup rookLookup[64];
extern SliderLookup bishopLookup[64];

inline Bitboard sliderAttacks(const SliderLookup& l, Bitboard occ) {
    return l.table[((occ & l.mask) * l.magic) >> l.shift];
}
inline Bitboard rookAttacksFrom(Square sq, Bitboard occ) {
    return sliderAttacks(rookLookup[sq], occ);
}
inline Bitboard bishopAttacksFrom(Square sq, Bitboard occ) {
    return sliderAttacks(bishopLookup[sq], occ);
}
