/*
 * Sets up positions and tells which squares are attacked and where a piece may go. putPiece()
 * enters a piece in the bitboards and the mailbox together, so the two views agree, and clear()
 * empties both beforehand. The attack queries end in attackedWith(), which takes the occupancy as
 * an argument so that a vacated square can be tried without changing the position.
 */
#include "position.h"

// clear() leaves enPassantListed alone, so it gets its value here.
Position::Position() : enPassantListed(0) {
    if (!attackTablesBuilt.load(std::memory_order_acquire)) initAttackTables();
    setStartPosition();
}

// The square must be empty: bits are only added, so an earlier piece would keep its own.
void Position::putPiece(PieceCode code, Square sq) {
    const Bitboard b = bitOf(sq);
    bitboards[code & 1] |= b;
    bitboards[code] |= b;
    occupied |= b;
    mailbox[sq] = code;
}

void Position::clear() {
    sideToMove = White;
    castlingRights = 0;
    for (Bitboard& b : bitboards) b = 0;
    occupied = 0;
    checkers = 0;
    enPassantSquare = NoSquare;
    for (PieceCode& code : mailbox) code = Empty;
}

void Position::setStartPosition() {
    clear();
    for (Square sq = 8; sq < 16; ++sq) putPiece(Pawn + White, sq);
    for (Square sq = 48; sq < 56; ++sq) putPiece(Pawn + Black, sq);
    constexpr PieceCode backRank[8] = {Rook, Knight, Bishop, Queen, King, Bishop, Knight, Rook};
    for (Square file = 0; file < 8; ++file) putPiece(backRank[file] + White, file);
    for (Square file = 0; file < 8; ++file) putPiece(backRank[file] + Black, 56 + file);
    sideToMove = White;
    castlingRights = WhiteKingSide | WhiteQueenSide | BlackKingSide | BlackQueenSide;
}

// Looks outward from sq: a white pawn on e4 hits d5 and f5, just where black pawns attacking e4
// stand.
bool Position::attackedWith(Square sq, std::uint32_t side, Bitboard occ) const {
    const std::uint32_t them = side ^ 1;
    return (rookAttacksFrom(sq, occ) & (bitboards[Rook + them] | bitboards[Queen + them])) ||
           (bishopAttacksFrom(sq, occ) & (bitboards[Bishop + them] | bitboards[Queen + them])) ||
           (::knightAttacks[sq] & bitboards[Knight + them]) ||
           (pawnAttacks[side][sq] & bitboards[Pawn + them]);
}

bool Position::attackedByOpponent(Square sq, std::uint32_t side) const {
    return attackedWith(sq, side, occupied);
}

// vacated must be occupied, as the XOR would otherwise add a blocker.
bool Position::attackedIfVacated(Square vacated, Square sq) const {
    return attackedWith(sq, sideToMove, occupied ^ bitOf(vacated));
}

QList<Square> Position::legalTargets(Square sq) {
    MoveList list;
    const int count = fillMoves(list);
    // sq itself comes first, so the list is never empty.
    QList<Square> targets{sq};
    for (int i = 0; i < count; ++i)
        if (list[i].from == sq) targets.append(list[i].to);
    return targets;
}

Square Position::kingInCheckSquare(const QList<Square>& targets) const {
    if (targets.isEmpty()) return NoSquare;
    const Square king = lowestSquare(bitboards[King + sideToMove]);
    return attackedByOpponent(king, sideToMove) ? king : NoSquare;
}
