#pragma once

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

constexpr int MaxMoves = 256;
using MoveList = Move[MaxMoves];

constexpr int fileOf(Square sq) { return sq & 7; }
constexpr int rankOf(Square sq) { return sq >> 3; }
constexpr Bitboard bitOf(Square sq) { return Bitboard{1} << sq; }

constexpr char charFromPiece(PieceCode code) { return "WbPpNnBbRrQqKkx"[code]; }
