/*
 * Defines the attack tables shared by the process and fills them once, through initAttackTables().
 * Pawn, knight and king attacks come from shifted bits; the slider and line tables come from the
 * slow ray functions, whose results the slider lookups then find by mask, multiplication and
 * shift. Until the build has run, the lookup entries hold null table pointers, so
 * rookAttacksFrom() and bishopAttacksFrom() must not be called before it.
 */
#include "attacks.h"

#include <mutex>

Bitboard pawnAttacks[2][64];
Bitboard knightAttacks[64];
Bitboard kingAttacks[64];
Bitboard betweenSquares[64][64];
Bitboard lineThrough[64][64];
Bitboard rookRays[64];
Bitboard bishopRays[64];
Bitboard rookTable[102400];
Bitboard bishopTable[5248];
SliderLookup rookLookup[64];
SliderLookup bishopLookup[64];

std::atomic<bool> attackTablesBuilt{false};
std::atomic<int> attackTableBuilds{0};

namespace {

void buildLeaperTables() {
    for (Square sq = 0; sq < 64; ++sq) {
        const Bitboard b = bitOf(sq);
        // A shift past the side of the board lands on the opposite file, which the mask clears: 9
        // up from h4 would give a6.
        pawnAttacks[White][sq] = ((b << 9) & NotFileA) | ((b << 7) & NotFileH);
        pawnAttacks[Black][sq] = ((b >> 7) & NotFileA) | ((b >> 9) & NotFileH);
    }
    // Knight steps of two files can wrap onto either of two files, so the shifts by 10 and 6 need
    // these wider masks.
    constexpr Bitboard NotFileAB = NotFileA & (NotFileA << 1);
    constexpr Bitboard NotFileGH = NotFileH & (NotFileH >> 1);
    for (Square sq = 0; sq < 64; ++sq) {
        const Bitboard b = bitOf(sq);
        knightAttacks[sq] = ((b << 17) & NotFileA) | ((b << 15) & NotFileH) |
                            ((b << 10) & NotFileAB) | ((b << 6) & NotFileGH) |
                            ((b >> 17) & NotFileH) | ((b >> 15) & NotFileA) |
                            ((b >> 10) & NotFileGH) | ((b >> 6) & NotFileAB);
    }
    for (Square sq = 0; sq < 64; ++sq) {
        const Bitboard b = bitOf(sq);
        kingAttacks[sq] = ((b << 1) & NotFileA) | ((b << 7) & NotFileH) | (b << 8) |
                          ((b << 9) & NotFileA) | ((b >> 1) & NotFileH) | ((b >> 7) & NotFileA) |
                          (b >> 8) | ((b >> 9) & NotFileH);
    }
}

// Every subset of each mask is written; where a shift gives fewer index bits than the mask
// has, the occupancies that share an index share their attack set too.
void fillSliderTable(Bitboard* table, const std::array<std::uint32_t, 65>& offsets,
                     const std::array<Bitboard, 64>& masks,
                     std::uint32_t (*index)(Square, Bitboard), Bitboard (*slow)(Square, Bitboard)) {
    for (Square sq = 0; sq < 64; ++sq) {
        // Room for the largest mask, a corner rook's: six squares on the file and six on the rank,
        // edges left out.
        Bitboard squares[12];
        int n = 0;
        for (Bitboard m = masks[sq]; m; m &= m - 1) squares[n++] = bitOf(lowestSquare(m));
        // Each bit of k says whether one mask square is occupied, so counting to 2^n runs through
        // every subset; k = 5 occupies squares 0 and 2.
        for (std::uint32_t k = 0; k < (std::uint32_t{1} << n); ++k) {
            Bitboard occ = 0;
            for (int j = 0; j < n; ++j)
                if (k & (std::uint32_t{1} << j)) occ |= squares[j];
            table[offsets[sq] + index(sq, occ)] = slow(sq, occ);
        }
    }
}

void buildLineTables() {
    for (Square sq = 0; sq < 64; ++sq) {
        rookRays[sq] = slowRookAttacks(sq, 0);
        bishopRays[sq] = slowBishopAttacks(sq, 0);
    }
    for (Square a = 0; a < 64; ++a) {
        for (Square b = 0; b < 64; ++b) {
            betweenSquares[a][b] = 0;
            lineThrough[a][b] = 0;
            if (a == b) continue;
            const Bitboard bb = bitOf(b);
            if (slowRookAttacks(a, 0) & bb) {
                // Each square blocks the other's ray, so only the squares between are common to
                // both: a1 and a4 give a2 and a3.
                betweenSquares[a][b] = slowRookAttacks(a, bb) & slowRookAttacks(b, bitOf(a));
                // Neither square attacks itself, so both are added to complete the line.
                lineThrough[a][b] = (slowRookAttacks(a, 0) & slowRookAttacks(b, 0)) | bitOf(a) | bb;
            } else if (slowBishopAttacks(a, 0) & bb) {
                betweenSquares[a][b] = slowBishopAttacks(a, bb) & slowBishopAttacks(b, bitOf(a));
                lineThrough[a][b] =
                    (slowBishopAttacks(a, 0) & slowBishopAttacks(b, 0)) | bitOf(a) | bb;
            }
        }
    }
}

void build() {
    for (Square sq = 0; sq < 64; ++sq) {
        rookLookup[sq] = {rookMask[sq], rookMagic[sq], rookTable + rookOffset[sq],
                          static_cast<std::uint32_t>(rookShift[sq])};
        bishopLookup[sq] = {bishopMask[sq], bishopMagic[sq], bishopTable + bishopOffset[sq],
                            static_cast<std::uint32_t>(bishopShift[sq])};
    }
    buildLeaperTables();
    fillSliderTable(bishopTable, bishopOffset, bishopMask, bishopIndex, slowBishopAttacks);
    fillSliderTable(rookTable, rookOffset, rookMask, rookIndex, slowRookAttacks);
    buildLineTables();
    attackTableBuilds.fetch_add(1);
    // Stored last and with release order: a thread that reads true with acquire order also sees
    // the filled tables.
    attackTablesBuilt.store(true, std::memory_order_release);
}

} // namespace

void initAttackTables() {
    static std::once_flag once;
    // Threads that call during the build wait here until it is done.
    std::call_once(once, build);
}
