#pragma once

#include "attacks.h"
#include "types.h"

#include <QList>

#include <cstdint>
#include <string>
#include <string_view>

// The two move counters of a FEN, which a Position does not keep: the game record does.
struct FenCounters {
    int halfmoveClock = 0; // half-moves since the last capture or pawn move
    int moveNumber = 1;    // the number of the move about to be played
};

// One chess position, kept both as bitboards and as a mailbox. A plain value: copying it
// copies the whole game state, which is how positions are searched (there is no unmake).
class Position {
public:
    std::uint32_t sideToMove;
    std::uint32_t castlingRights;
    std::uint8_t enPassantListed;
    Bitboard bitboards[14];
    Bitboard occupied;
    Bitboard checkers;
    Square enPassantSquare;
    PieceCode mailbox[64];

    Position();
    // The same placement, side to move, castling rights and en passant square.
    bool operator==(const Position&) const = default;

    void putPiece(PieceCode code, Square sq);
    void clear();
    void setStartPosition();
    static char charFromPiece(PieceCode code) { return ::charFromPiece(code); }

    Bitboard knightAttacks(Square sq) const { return ::knightAttacks[sq]; }
    Bitboard kingAttacks(Square sq) const { return ::kingAttacks[sq]; }
    Bitboard bishopAttacks(Square sq) const { return bishopAttacksFrom(sq, occupied); }
    Bitboard rookAttacks(Square sq) const { return rookAttacksFrom(sq, occupied); }
    Bitboard queenAttacks(Square sq) const { return bishopAttacks(sq) | rookAttacks(sq); }

    // Kings are never counted as attackers here; callers deal with them.
    bool attackedByOpponent(Square sq, std::uint32_t side) const;
    bool attackedIfVacated(Square vacated, Square sq) const;

    // Lists every legal move in the fixed order the board relies on (the first match is
    // played), then a terminating record of type None.
    void generateMoves(MoveList& list) { fillMoves(list); }
    // The same, returning the number of moves written before the terminator.
    int fillMoves(MoveList& list);
    QList<Square> legalTargets(Square sq);

    void makeMove(Move& move);
    Square kingInCheckSquare(const QList<Square>& targets) const;

    // Sets the position from a FEN string. On failure returns false, leaves the position
    // unchanged and, when reason is given, says what is wrong. When counters is given it
    // receives the FEN's counters (0 and 1 where the FEN leaves them out; a move number of
    // 0, which some programs write, reads as 1).
    bool setFen(std::string_view text, std::string* reason = nullptr,
                FenCounters* counters = nullptr);
    // The FEN of the position; the move counters are not kept, so they read "0 1".
    std::string fen() const { return fen(FenCounters{}); }
    // The FEN with the given counters.
    std::string fen(const FenCounters& counters) const;

private:
    bool attackedWith(Square sq, std::uint32_t side, Bitboard occ) const;
};
