/*
 * Plays one move on a Position, keeping its views of the board in step: the bitboards by side and
 * by piece, the occupied set and the mailbox. Each move type updates them in its own case, along
 * with the castling rights and the en passant square. Then the turn passes and the checkers of the
 * side now to move are found on the finished board. The move itself is written to as well, with
 * the captured piece and state from before it.
 */
#include "position.h"
#include "rights.h"

using rights::ofSide;
using rights::onCapture;
using rights::onLeaving;

// Legality is not tested: the squares and the type must fit the board, as the XOR updates would
// otherwise set bits they are meant to clear.
void Position::makeMove(Move& move) {
    const std::uint32_t us = sideToMove;
    const std::uint32_t them = us ^ 1;
    const Square from = move.from;
    const Square to = move.to;

    move.prevEnPassant = enPassantSquare;
    move.prevCastling = static_cast<std::int32_t>(castlingRights);
    move.captured = Empty;
    // An en passant chance lasts one move, so it is dropped for every type; only a double pawn
    // step below sets it again.
    enPassantSquare = NoSquare;

    switch (move.type) {
    case Quiet: {
        const Bitboard fromTo = bitOf(from) | bitOf(to);
        const PieceCode piece = mailbox[from];
        bitboards[us] ^= fromTo;
        bitboards[piece] ^= fromTo;
        occupied ^= fromTo;
        mailbox[from] = Empty;
        mailbox[to] = piece;
        // The passed square is offered only when an enemy pawn stands ready to take it;
        // whether that capture is legal is the generator's question.
        if (piece == Pawn + PieceCode(us) && (to - from == 16 || from - to == 16)) {
            const Square passed = (from + to) / 2;
            // Squares a pawn of ours would attack from the passed square are those an enemy pawn
            // takes it from. For e2-e4, 12 to 28, passed is 20 (e3) and the squares are d4 and f4.
            if (pawnAttacks[us][passed] & bitboards[Pawn + them]) enPassantSquare = passed;
        }
        castlingRights &= ~(onLeaving[from] & ofSide[us]);
        break;
    }
    case Capture: {
        const Bitboard fromTo = bitOf(from) | bitOf(to);
        const PieceCode piece = mailbox[from];
        const PieceCode taken = mailbox[to];
        move.captured = taken;
        bitboards[us] ^= fromTo;
        bitboards[piece] ^= fromTo;
        bitboards[them] &= ~bitOf(to);
        bitboards[taken] &= ~bitOf(to);
        // Only the from bit flips, since the target was occupied and stays so.
        occupied ^= bitOf(from);
        mailbox[from] = Empty;
        mailbox[to] = piece;
        // One capture can cost both sides rights: the mover through the square it leaves, the
        // opponent through the square taken on.
        castlingRights &= ~((onLeaving[from] & ofSide[us]) |
                            (onCapture[to] & ofSide[them]));
        break;
    }
    case Castle: {
        Square rookFrom, rookTo;
        std::uint32_t castle;
        // The king's target alone tells the four castles apart: 62 means the rook goes from 63 to
        // 61.
        switch (to) {
        case 6:
            rookFrom = 7, rookTo = 5, castle = WhiteKingSide;
            break;
        case 2:
            rookFrom = 0, rookTo = 3, castle = WhiteQueenSide;
            break;
        case 62:
            rookFrom = 63, rookTo = 61, castle = BlackKingSide;
            break;
        default:
            rookFrom = 56, rookTo = 59, castle = BlackQueenSide;
            break;
        }
        const Bitboard kingMove = bitOf(from) | bitOf(to);
        const Bitboard rookMove = bitOf(rookFrom) | bitOf(rookTo);
        bitboards[us] ^= kingMove | rookMove;
        occupied ^= kingMove | rookMove;
        bitboards[King + us] ^= kingMove;
        bitboards[Rook + us] ^= rookMove;
        mailbox[from] = Empty;
        mailbox[rookFrom] = Empty;
        mailbox[to] = King + us;
        mailbox[rookTo] = Rook + us;
        castlingRights &= ~ofSide[us];
        move.prevCastling = static_cast<std::int32_t>(castle);
        break;
    }
    case PromoteKnight:
    case PromoteBishop:
    case PromoteRook:
    case PromoteQueen: {
        const Bitboard fromTo = bitOf(from) | bitOf(to);
        const PieceCode taken = mailbox[to];
        // The promotion types double as piece codes, so adding the side gives the new piece.
        const PieceCode promoted = move.type + PieceCode(us);
        move.captured = taken;
        bitboards[us] ^= fromTo;
        occupied ^= fromTo;
        bitboards[Pawn + us] &= ~bitOf(from);
        bitboards[promoted] |= bitOf(to);
        mailbox[from] = Empty;
        mailbox[to] = promoted;
        // On a capture the XOR above cleared the target in occupied, so the bit is set again here.
        if (taken != Empty) {
            castlingRights &= ~(onCapture[to] & ofSide[them]);
            bitboards[them] &= ~bitOf(to);
            bitboards[taken] &= ~bitOf(to);
            occupied |= bitOf(to);
        }
        break;
    }
    case EnPassant: {
        // The pawn taken stands behind the target square: White capturing onto 43 (d6) removes the
        // pawn on 35 (d5). The target's mailbox is empty, so captured is set by hand.
        const Square victim = us == White ? to - 8 : to + 8;
        const Bitboard fromTo = bitOf(from) | bitOf(to);
        move.captured = Pawn + PieceCode(them);
        bitboards[us] ^= fromTo;
        bitboards[Pawn + us] ^= fromTo;
        bitboards[them] &= ~bitOf(victim);
        bitboards[Pawn + them] &= ~bitOf(victim);
        occupied = (occupied ^ fromTo) & ~bitOf(victim);
        mailbox[from] = Empty;
        mailbox[victim] = Empty;
        mailbox[to] = Pawn + us;
        break;
    }
    default:
        // None, and the values that are no move type, only pass the turn.
        break;
    }

    sideToMove = them;
    // Looks outward from the enemy king after the board is updated, so checks uncovered by the
    // move are found too. Queens count in both slider sets.
    const Square king = lowestSquare(bitboards[King + them]);
    const Bitboard rooks = bitboards[Rook + us] | bitboards[Queen + us];
    const Bitboard bishops = bitboards[Bishop + us] | bitboards[Queen + us];
    checkers = (pawnAttacks[them][king] & bitboards[Pawn + us]) |
               (::knightAttacks[king] & bitboards[Knight + us]);
    // The empty-board rays spare the slider lookups when no slider is on a line at all.
    if (rookRays[king] & rooks) checkers |= rookAttacksFrom(king, occupied) & rooks;
    if (bishopRays[king] & bishops) checkers |= bishopAttacksFrom(king, occupied) & bishops;
}
