#include "polyglot.h"

#include "attacks.h"

#include <bit>

namespace {

constexpr int CastleOffset = 768;
constexpr int EnPassantOffset = 772;
constexpr int TurnOffset = 780;

// The format's numbering of the pieces: black pawn 0, white pawn 1, black knight 2, ... white
// king 11; ours puts White on the even codes from the pawn (2) on.
constexpr int kindOf(PieceCode piece) {
    return 2 * ((piece - Pawn) / 2) + (piece % 2 == 0 ? 1 : 0);
}

} // namespace

std::uint64_t polyglotKey(const Position& position) {
    std::uint64_t key = 0;
    for (PieceCode piece = Pawn; piece <= PieceCode(King + Black); ++piece) {
        for (Bitboard left = position.bitboards[piece]; left; left &= left - 1) {
            const int square = std::countr_zero(left);
            key ^= PolyglotRandom[64 * kindOf(piece) + square];
        }
    }
    const std::uint32_t rights = position.castlingRights;
    if (rights & WhiteKingSide) key ^= PolyglotRandom[CastleOffset + 0];
    if (rights & WhiteQueenSide) key ^= PolyglotRandom[CastleOffset + 1];
    if (rights & BlackKingSide) key ^= PolyglotRandom[CastleOffset + 2];
    if (rights & BlackQueenSide) key ^= PolyglotRandom[CastleOffset + 3];
    if (const Square passed = position.enPassantSquare; passed != NoSquare) {
        // The squares from which a pawn of the side to move attacks the passed square.
        const std::uint32_t us = position.sideToMove;
        const std::uint32_t them = us ^ 1;
        if (pawnAttacks[them][passed] & position.bitboards[Pawn + us])
            key ^= PolyglotRandom[EnPassantOffset + fileOf(passed)];
    }
    if (position.sideToMove == White) key ^= PolyglotRandom[TurnOffset];
    return key;
}
