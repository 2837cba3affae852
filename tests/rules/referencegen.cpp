/*
 * Lists the legal moves of a position by scanning all 64 squares for each kind of move and keeping
 * a move only if the mover's king is not attacked afterwards. referenceMoves sets up a Reference
 * with the two sides and the king's square, and run appends to its list. The sections of run
 * follow a fixed order: knights to queens, pawns, castling, en passant, king. That order is part
 * of the result, so moving a loop changes the output even when the set of moves stays the same.
 */
#include "referencegen.h"

namespace {

using Lookup = Bitboard (Position::*)(Square) const;

// Indexed by piece code minus 4.
const Lookup lookups[10] = {
    &Position::knightAttacks, &Position::knightAttacks, &Position::bishopAttacks,
    &Position::bishopAttacks, &Position::rookAttacks,   &Position::rookAttacks,
    &Position::queenAttacks,  &Position::queenAttacks,  &Position::kingAttacks,
    &Position::kingAttacks,
};

// Holds the position by reference, so the Position must outlive it. s is the side to move and o
// the other one; each serves both as the index of that side's full bitboard and as the offset
// added to a piece kind.
struct Reference {
    const Position& pos;
    std::uint32_t s;
    std::uint32_t o;
    Square king;
    std::vector<Move> moves;

    // Appends, so the order of calls is the order of the list. The last three fields of the move
    // stay zero.
    void add(MoveType type, Square from, Square to) { moves.push_back({type, from, to, 0, 0, 0}); }

    // kind must be the code without a colour, since o is added here. Squares in removed no longer
    // count as attackers.
    Bitboard opp(PieceCode kind, Bitboard removed) const {
        return pos.bitboards[kind + PieceCode(o)] & ~removed;
    }

    // For moves that leave the king in place. With the king on e1, its rook on e2 and an enemy
    // rook on e8, e2-d2 opens the file and fails, e2-e5 still blocks it, and e2xe8 passes because
    // the attacker is in removed.
    bool safe(Square from, Square to, bool capture) const {
        const Bitboard occ = (pos.occupied & ~bitOf(from)) | bitOf(to);
        const Bitboard removed = capture ? bitOf(to) : 0;
        if (rookAttacksFrom(king, occ) & (opp(Rook, removed) | opp(Queen, removed))) return false;
        if (bishopAttacksFrom(king, occ) & (opp(Bishop, removed) | opp(Queen, removed)))
            return false;
        if (knightAttacks[king] & opp(Knight, removed)) return false;
        // Seen from the king's square, the squares our own pawn would attack are those from which
        // an enemy pawn attacks the king.
        if (pawnAttacks[s][king] & opp(Pawn, removed)) return false;
        return true;
    }

    // One safety test by the caller covers all four, as the new piece does not change which
    // squares are occupied.
    void promotions(Square from, Square to) {
        for (MoveType type : {PromoteQueen, PromoteRook, PromoteBishop, PromoteKnight})
            add(type, from, to);
    }

    void run() {
        const Bitboard empty = ~pos.occupied;
        const Bitboard enemy = pos.bitboards[o];

        // Within a piece, quiet moves come before captures, each by rising target square.
        for (PieceCode kind : {Knight, Bishop, Rook, Queen}) {
            const PieceCode code = kind + PieceCode(s);
            for (Square sq = 0; sq < 64; ++sq) {
                if (!(pos.bitboards[code] & bitOf(sq))) continue;
                const Bitboard attacks = (pos.*lookups[code - 4])(sq);
                for (Square to = 0; to < 64; ++to)
                    if ((attacks & empty & bitOf(to)) && safe(sq, to, false)) add(Quiet, sq, to);
                for (Square to = 0; to < 64; ++to)
                    if ((attacks & enemy & bitOf(to)) && safe(sq, to, true)) add(Capture, sq, to);
            }
        }

        const Bitboard pawns = pos.bitboards[Pawn + s];
        const bool white = s == White;
        const Bitboard last = white ? Rank8 : Rank1;
        const Bitboard single = (white ? pawns << 8 : pawns >> 8) & empty;
        // Built from single, so both squares are known to be empty: e2 (12) needs e3 (20) free,
        // then e4 (28).
        const Bitboard doubles =
            white ? ((single & Rank3) << 8) & empty : ((single & Rank6) >> 8) & empty;
        const int up = white ? 8 : -8;
        for (Square to = 0; to < 64; ++to)
            if ((single & ~last & bitOf(to)) && safe(to - up, to, false)) add(Quiet, to - up, to);
        for (Square to = 0; to < 64; ++to)
            if ((doubles & bitOf(to)) && safe(to - 2 * up, to, false)) add(Quiet, to - 2 * up, to);
        for (Square to = 0; to < 64; ++to)
            if ((single & last & bitOf(to)) && safe(to - up, to, false)) promotions(to - up, to);
        for (int delta : {white ? 9 : -7, white ? 7 : -9}) {
            // A shift can run over the board's edge: h4 (31) plus 9 gives 40, which is a6, so
            // steps towards the h-file must not land on the a-file, and the reverse.
            const Bitboard noWrap = (delta == 9 || delta == -7) ? NotFileA : NotFileH;
            const Bitboard targets =
                (delta > 0 ? pawns << delta : pawns >> -delta) & noWrap & enemy;
            for (Square to = 0; to < 64; ++to) {
                if (!(targets & bitOf(to)) || !safe(to - delta, to, true)) continue;
                if (last & bitOf(to))
                    promotions(to - delta, to);
                else
                    add(Capture, to - delta, to);
            }
        }

        if (pos.checkers == 0) {
            const Square e = white ? 4 : 60;
            const PieceCode theirKing = King + PieceCode(o);
            const int ahead = white ? 8 : -8;
            const auto kingOn = [&](std::initializer_list<Square> squares) {
                for (Square sq : squares)
                    if (pos.mailbox[sq] == theirKing) return true;
                return false;
            };
            const auto isEmpty = [&](std::initializer_list<Square> squares) {
                for (Square sq : squares)
                    if (pos.mailbox[sq] != Empty) return false;
                return true;
            };
            // The right alone stands for king and rook being at home; neither is looked up. An
            // enemy king on f2, g2 or h2 (for White) would cover f1 or g1.
            if ((pos.castlingRights & (white ? 1u : 4u)) && isEmpty({e + 1, e + 2}) &&
                !pos.attackedByOpponent(e + 1, s) &&
                !kingOn({e + 1 + ahead, e + 2 + ahead, e + 3 + ahead}) &&
                !pos.attackedIfVacated(e, e + 2))
                add(Castle, e, e + 2);
            // b1 or b8 must be empty but may be attacked, since only the rook crosses it.
            if ((pos.castlingRights & (white ? 2u : 8u)) && isEmpty({e - 3, e - 2, e - 1}) &&
                !pos.attackedByOpponent(e - 1, s) &&
                !kingOn({e - 3 + ahead, e - 2 + ahead, e - 1 + ahead}) &&
                !pos.attackedIfVacated(e, e - 2))
                add(Castle, e, e - 2);
        }

        if (pos.enPassantSquare != NoSquare) {
            const Square ep = pos.enPassantSquare;
            const Square victim = white ? ep - 8 : ep + 8;
            for (Square from = 0; from < 64; ++from) {
                if (!(pawnAttacks[o][ep] & pawns & bitOf(from))) continue;
                // Two pawns leave the rank at once. With the king on a5, pawns on b5 and c5 and a
                // rook on h5, b5xc6 clears both and opens the rank, which safe would miss because
                // the victim is not on the target square.
                const Bitboard occ = (pos.occupied & ~bitOf(from) & ~bitOf(victim)) | bitOf(ep);
                const Bitboard removed = bitOf(victim);
                if (rookAttacksFrom(king, occ) & (opp(Rook, removed) | opp(Queen, removed)))
                    continue;
                if (bishopAttacksFrom(king, occ) & (opp(Bishop, removed) | opp(Queen, removed)))
                    continue;
                if (pawnAttacks[s][king] & opp(Pawn, removed)) continue;
                if (knightAttacks[king] & opp(Knight, removed)) continue;
                add(EnPassant, from, ep);
            }
        }

        const Square theirKing = lowestSquare(pos.bitboards[King + o]);
        const Bitboard targets = (pos.*lookups[King + PieceCode(s) - 4])(king) &
                                 ~kingAttacks[theirKing] & ~pos.bitboards[s];
        // The king is lifted off so that it cannot shield the square behind it: checked on e4 by a
        // rook on e8, it may not step back to e3.
        const Bitboard occ = pos.occupied & ~bitOf(king);
        const auto kingSafe = [&](Square to) {
            return !(rookAttacksFrom(to, occ) & (opp(Rook, 0) | opp(Queen, 0))) &&
                   !(bishopAttacksFrom(to, occ) & (opp(Bishop, 0) | opp(Queen, 0))) &&
                   !(knightAttacks[to] & opp(Knight, 0)) && !(pawnAttacks[s][to] & opp(Pawn, 0));
        };
        // Captures first here, unlike the other pieces. A captured piece needs no removal, as an
        // attack set from a square does not contain that square.
        for (Square to = 0; to < 64; ++to)
            if ((targets & enemy & bitOf(to)) && kingSafe(to)) add(Capture, king, to);
        for (Square to = 0; to < 64; ++to)
            if ((targets & empty & bitOf(to)) && kingSafe(to)) add(Quiet, king, to);
    }
};

} // namespace

// Both sides need a king on the board, because their squares are read from the king bitboards.
std::vector<Move> referenceMoves(const Position& pos) {
    Reference ref{pos,
                  pos.sideToMove,
                  pos.sideToMove ^ 1,
                  lowestSquare(pos.bitboards[King + pos.sideToMove]),
                  {}};
    ref.run();
    return ref.moves;
}
