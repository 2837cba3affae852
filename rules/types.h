#pragma once

#include <bit>
#include <cstdint>

// Squares: a1 = 0, h1 = 7, a8 = 56, h8 = 63; NoSquare stands for "no square" everywhere.
using Square = std::int32_t;
using Bitboard = std::uint64_t;
using PieceCode = std::int32_t;

constexpr Square NoSquare = 64;

constexpr std::uint32_t White = 0;
constexpr std::uint32_t Black = 1;

// Piece codes index "WbPpNnBbRrQqKkx": 0 and 1 are the colour sets, even codes White, odd Black.
constexpr PieceCode WhitePieces = 0;
constexpr PieceCode BlackPieces = 1;
constexpr PieceCode Pawn = 2;
constexpr PieceCode Knight = 4;
constexpr PieceCode Bishop = 6;
constexpr PieceCode Rook = 8;
constexpr PieceCode Queen = 10;
constexpr PieceCode King = 12;
constexpr PieceCode Empty = 14;

enum MoveType : std::int32_t {
    None = 0,
    Quiet = 1,
    Capture = 2,
    Castle = 3,
    PromoteKnight = 4,
    PromoteBishop = 6,
    PromoteRook = 8,
    PromoteQueen = 10,
    EnPassant = 11,
};

struct Move {
    MoveType type;
    Square from;
    Square to;
    Square prevEnPassant;
    std::int32_t prevCastling;
    PieceCode captured;
};

// A move list holds every move a side can have, and its terminating record. The FEN reader
// allows at most 16 pieces a side and no move adds one, so a side never has more than its
// king's 8 steps and 2 castles and 15 pieces of at most 27 moves each: a queen in the
// centre of an empty board has 27, a pawn on its seventh rank 3 targets of 4 promotions.
// Real games stay far below (218 at most); placements no game reaches come near 250.
constexpr int MaxPieceMoves = 27;
constexpr int MaxMoves = 8 + 2 + 15 * MaxPieceMoves + 1;
using MoveList = Move[MaxMoves];

// Castling-rights bits.
constexpr std::uint32_t WhiteKingSide = 1;
constexpr std::uint32_t WhiteQueenSide = 2;
constexpr std::uint32_t BlackKingSide = 4;
constexpr std::uint32_t BlackQueenSide = 8;

constexpr int fileOf(Square sq) {
    return sq & 7;
}
constexpr int rankOf(Square sq) {
    return sq >> 3;
}
constexpr Square makeSquare(int file, int rank) {
    return rank * 8 + file;
}
constexpr Bitboard bitOf(Square sq) {
    return Bitboard{1} << sq;
}

// The lowest square of a non-empty set; loops over a set visit squares in this order.
constexpr Square lowestSquare(Bitboard b) {
    return std::countr_zero(b);
}

constexpr Bitboard FileA = 0x0101010101010101;
constexpr Bitboard FileH = FileA << 7;
constexpr Bitboard NotFileA = ~FileA;
constexpr Bitboard NotFileH = ~FileH;
constexpr Bitboard Rank1 = 0xFF;
constexpr Bitboard Rank2 = Rank1 << 8;
constexpr Bitboard Rank3 = Rank1 << 16;
constexpr Bitboard Rank4 = Rank1 << 24;
constexpr Bitboard Rank5 = Rank1 << 32;
constexpr Bitboard Rank6 = Rank1 << 40;
constexpr Bitboard Rank7 = Rank1 << 48;
constexpr Bitboard Rank8 = Rank1 << 56;

constexpr char charFromPiece(PieceCode code) {
    return "WbPpNnBbRrQqKkx"[code];
}
