#pragma once

// The move generator, shared by Position::fillMoves and the perft counter, which has it
// inlined into its innermost loop. Internal to the rules library.

#include "position.h"

#include <cassert>

// The generator is strictly legal: no move that leaves the own king attacked is ever
// written. Instead of testing every candidate on a changed occupancy, it finds the checks
// and pins once per call and narrows each piece's targets by them; only en passant, the
// castles and the king's own steps are tested square by square. The order of the list is
// part of the interface (the board plays the first move that matches), so every loop below
// visits squares in ascending order and the steps come in a fixed sequence.

namespace movegen {

inline Move* put(Move* out, MoveType type, Square from, Square to) {
    out->type = type;
    out->from = from;
    out->to = to;
    return out + 1;
}

template <std::uint32_t Us> constexpr Bitboard forward(Bitboard b, int ranks) {
    return Us == White ? b << (8 * ranks) : b >> (8 * ranks);
}

struct Context {
    Bitboard own;
    Bitboard empty;
    Bitboard opp;
    Bitboard targets; // not own, and inside the check evasion mask
    Bitboard pinned;
    Square king;
};

// Quiet moves first, then captures, each by ascending target.
inline Move* putPieceMoves(Move* out, Square from, Bitboard targets, const Context& c) {
    for (Bitboard b = targets & c.empty; b; b &= b - 1)
        out = put(out, Quiet, from, lowestSquare(b));
    for (Bitboard b = targets & c.opp; b; b &= b - 1)
        out = put(out, Capture, from, lowestSquare(b));
    return out;
}

template <PieceCode Kind> inline Bitboard pieceAttacks(Square sq, Bitboard occ) {
    if constexpr (Kind == Knight)
        return knightAttacks[sq];
    else if constexpr (Kind == Bishop)
        return bishopAttacksFrom(sq, occ);
    else if constexpr (Kind == Rook)
        return rookAttacksFrom(sq, occ);
    else
        return bishopAttacksFrom(sq, occ) | rookAttacksFrom(sq, occ);
}

// Pins: whether any piece of ours is pinned; mostly none is, and the test is left out.
template <PieceCode Kind, bool Pins>
inline Move* putKindMoves(Move* out, Bitboard pieces, Bitboard occ, const Context& c) {
    for (; pieces; pieces &= pieces - 1) {
        const Square from = lowestSquare(pieces);
        Bitboard targets = pieceAttacks<Kind>(from, occ) & c.targets;
        // A pinned piece keeps only the squares of its pin line (a pinned knight none).
        if (Pins && (c.pinned & bitOf(from))) targets &= lineThrough[c.king][from];
        out = putPieceMoves(out, from, targets, c);
    }
    return out;
}

inline Move* putPromotions(Move* out, Square from, Square to) {
    out = put(out, PromoteQueen, from, to);
    out = put(out, PromoteRook, from, to);
    out = put(out, PromoteBishop, from, to);
    return put(out, PromoteKnight, from, to);
}

template <std::uint32_t Us> inline Move* putPawnCaptures(Move* out, Bitboard targets, int delta) {
    constexpr Bitboard LastRank = Us == White ? Rank8 : Rank1;
    for (; targets; targets &= targets - 1) {
        const Square to = lowestSquare(targets);
        if (bitOf(to) & LastRank)
            out = putPromotions(out, to - delta, to);
        else
            out = put(out, Capture, to - delta, to);
    }
    return out;
}

template <std::uint32_t Us>
[[gnu::always_inline]] inline Move* putPawnMoves(Move* out, const Position& pos, const Context& c,
                                                 Bitboard evasion) {
    constexpr int Up = Us == White ? 8 : -8;
    constexpr int East = Us == White ? 9 : -7; // toward the h-file
    constexpr int West = Us == White ? 7 : -9; // toward the a-file
    constexpr Bitboard LastRank = Us == White ? Rank8 : Rank1;
    constexpr Bitboard ThirdRank = Us == White ? Rank3 : Rank6;

    const Bitboard pawns = pos.bitboards[Pawn + Us];
    const Bitboard free = pawns & ~c.pinned;
    const auto east = [](Bitboard b) { return (Us == White ? b << 9 : b >> 7) & NotFileA; };
    const auto west = [](Bitboard b) { return (Us == White ? b << 7 : b >> 9) & NotFileH; };

    // Targets of one sweep are distinct squares, so pinned pawns can be merged in by target.
    Bitboard push = forward<Us>(free, 1) & c.empty;
    Bitboard eastTargets = east(free) & c.opp;
    Bitboard westTargets = west(free) & c.opp;
    for (Bitboard b = pawns & c.pinned; b; b &= b - 1) {
        const Square sq = lowestSquare(b);
        const Bitboard line = lineThrough[c.king][sq];
        push |= forward<Us>(bitOf(sq), 1) & c.empty & line;
        eastTargets |= east(bitOf(sq)) & c.opp & line;
        westTargets |= west(bitOf(sq)) & c.opp & line;
    }
    // A double step needs the passed square empty whether or not that square stops a check.
    const Bitboard doubles = forward<Us>(push & ThirdRank, 1) & c.empty & evasion;
    push &= evasion;

    for (Bitboard b = push & ~LastRank; b; b &= b - 1) {
        const Square to = lowestSquare(b);
        out = put(out, Quiet, to - Up, to);
    }
    for (Bitboard b = doubles; b; b &= b - 1) {
        const Square to = lowestSquare(b);
        out = put(out, Quiet, to - 2 * Up, to);
    }
    for (Bitboard b = push & LastRank; b; b &= b - 1) {
        const Square to = lowestSquare(b);
        out = putPromotions(out, to - Up, to);
    }
    out = putPawnCaptures<Us>(out, eastTargets & evasion, East);
    return putPawnCaptures<Us>(out, westTargets & evasion, West);
}

// Lists the moves of side Us (the side to move) and returns their number. CheckersKept
// says whether pos.checkers is up to date: positions played by makeMove keep it, the
// perft counter's copies do not, and the generator then uses the checks it finds itself
// (the same set for every position makeMove can reach).
template <std::uint32_t Us, bool CheckersKept>
[[gnu::always_inline]] inline int generate(Position& pos, Move* const list) {
    constexpr std::uint32_t Them = Us ^ 1;
    const Bitboard occ = pos.occupied;
    const Bitboard oppRooks = pos.bitboards[Rook + Them] | pos.bitboards[Queen + Them];
    const Bitboard oppBishops = pos.bitboards[Bishop + Them] | pos.bitboards[Queen + Them];
    const Bitboard oppKnights = pos.bitboards[Knight + Them];
    const Bitboard oppPawns = pos.bitboards[Pawn + Them];

    Context c;
    c.own = pos.bitboards[Us];
    c.opp = pos.bitboards[Them];
    c.empty = ~occ;
    c.king = lowestSquare(pos.bitboards[King + Us]);

    // Checks are found here rather than read from `checkers`, so that a position set up
    // piece by piece gets the same list. A slider on one of the king's lines checks when
    // nothing stands between, and pins the one piece of ours that does.
    Bitboard checks = (knightAttacks[c.king] & oppKnights) | (pawnAttacks[Us][c.king] & oppPawns);
    c.pinned = 0;
    const Bitboard snipers = (rookRays[c.king] & oppRooks) | (bishopRays[c.king] & oppBishops);
    for (Bitboard b = snipers; b; b &= b - 1) {
        const Square sniper = lowestSquare(b);
        const Bitboard between = betweenSquares[c.king][sniper] & occ;
        if (!between)
            checks |= bitOf(sniper);
        else if (!(between & (between - 1)))
            c.pinned |= between & c.own;
    }

    Move* out = list;

    // In double check only the king can move.
    if (!(checks & (checks - 1))) {
        const Bitboard evasion =
            checks ? betweenSquares[c.king][lowestSquare(checks)] | checks : ~Bitboard{0};
        c.targets = ~c.own & evasion;
        out = putKindMoves<Knight, false>(out, pos.bitboards[Knight + Us] & ~c.pinned, occ, c);
        if (c.pinned) {
            out = putKindMoves<Bishop, true>(out, pos.bitboards[Bishop + Us], occ, c);
            out = putKindMoves<Rook, true>(out, pos.bitboards[Rook + Us], occ, c);
            out = putKindMoves<Queen, true>(out, pos.bitboards[Queen + Us], occ, c);
        } else {
            out = putKindMoves<Bishop, false>(out, pos.bitboards[Bishop + Us], occ, c);
            out = putKindMoves<Rook, false>(out, pos.bitboards[Rook + Us], occ, c);
            out = putKindMoves<Queen, false>(out, pos.bitboards[Queen + Us], occ, c);
        }
        out = putPawnMoves<Us>(out, pos, c, evasion);
    }

    // The king never steps next to the other king.
    const Bitboard kingTargets =
        kingAttacks[c.king] & ~kingAttacks[lowestSquare(pos.bitboards[King + Them])] & ~c.own;

    // Castling trusts the rights bits for the presence of the rook, and `checkers` (or the
    // checks found above) for whether the king stands in check; the king must stand on its
    // square. Both squares of its path are judged with that square vacated, like the
    // king's own steps: a rank attacker that only the vacated square lets through to the
    // first square reaches the second one as well, so the answer is the same.
    constexpr Square Base = Us == White ? 0 : 56;
    constexpr Square Beside = Us == White ? 8 : 48; // the rank in front of the king's
    constexpr Bitboard NearKingSide = bitOf(Beside + 5) | bitOf(Beside + 6) | bitOf(Beside + 7);
    constexpr Bitboard NearQueenSide = bitOf(Beside + 1) | bitOf(Beside + 2) | bitOf(Beside + 3);
    constexpr Bitboard KingSidePath = bitOf(Base + 5) | bitOf(Base + 6);
    constexpr Bitboard QueenSidePath = bitOf(Base + 2) | bitOf(Base + 3);
    constexpr Bitboard QueenSideEmpty = QueenSidePath | bitOf(Base + 1);
    bool kingSide = false;
    bool queenSide = false;
    Bitboard watched = kingTargets;
    if ((CheckersKept ? pos.checkers : checks) == 0 && c.king == Base + 4 &&
        (pos.castlingRights & (Us == White ? 3u : 12u))) {
        const Bitboard oppKing = pos.bitboards[King + Them];
        kingSide = (pos.castlingRights & (Us == White ? WhiteKingSide : BlackKingSide)) &&
                   !(occ & KingSidePath) && !(oppKing & NearKingSide);
        queenSide = (pos.castlingRights & (Us == White ? WhiteQueenSide : BlackQueenSide)) &&
                    !(occ & QueenSideEmpty) && !(oppKing & NearQueenSide);
        watched |= (kingSide ? KingSidePath : 0) | (queenSide ? QueenSidePath : 0);
    }

    // The squares the opponent attacks once our king has left its square, so that a
    // checking slider is seen through it. Only the squares in question are watched: a
    // slider whose lines miss them all costs no lookup.
    Bitboard danger = 0;
    if (watched) {
        const Bitboard occWithoutKing = occ ^ bitOf(c.king);
        danger = Us == White ? ((oppPawns >> 7) & NotFileA) | ((oppPawns >> 9) & NotFileH)
                             : ((oppPawns << 9) & NotFileA) | ((oppPawns << 7) & NotFileH);
        for (Bitboard b = oppKnights; b; b &= b - 1) danger |= knightAttacks[lowestSquare(b)];
        for (Bitboard b = oppRooks; b; b &= b - 1) {
            const Square sq = lowestSquare(b);
            if (rookRays[sq] & watched) danger |= rookAttacksFrom(sq, occWithoutKing);
        }
        for (Bitboard b = oppBishops; b; b &= b - 1) {
            const Square sq = lowestSquare(b);
            if (bishopRays[sq] & watched) danger |= bishopAttacksFrom(sq, occWithoutKing);
        }
    }
    kingSide = kingSide && !(danger & KingSidePath);
    queenSide = queenSide && !(danger & QueenSidePath);
    if (kingSide) out = put(out, Castle, Base + 4, Base + 6);
    if (queenSide) out = put(out, Castle, Base + 4, Base + 2);

    // En passant is tested in full on the changed board: taking the pawn can uncover a rank
    // check that no pin mask sees, as two pawns leave the rank at once.
    if (pos.enPassantSquare != NoSquare) {
        const Square ep = pos.enPassantSquare;
        const Square victim = Us == White ? ep - 8 : ep + 8;
        for (Bitboard b = pawnAttacks[Them][ep] & pos.bitboards[Pawn + Us]; b; b &= b - 1) {
            const Square from = lowestSquare(b);
            const Bitboard after = (occ ^ bitOf(from) ^ bitOf(victim)) | bitOf(ep);
            if ((rookAttacksFrom(c.king, after) & oppRooks) ||
                (bishopAttacksFrom(c.king, after) & oppBishops) ||
                (pawnAttacks[Us][c.king] & oppPawns & ~bitOf(victim)) ||
                (knightAttacks[c.king] & oppKnights))
                continue;
            out = put(out, EnPassant, from, ep);
            pos.enPassantListed = 1;
        }
    }

    // The king: captures first, then quiet steps.
    const Bitboard safe = kingTargets & ~danger;
    for (Bitboard b = safe & c.opp; b; b &= b - 1) out = put(out, Capture, c.king, lowestSquare(b));
    for (Bitboard b = safe & c.empty; b; b &= b - 1) out = put(out, Quiet, c.king, lowestSquare(b));

    const int count = static_cast<int>(out - list);
    assert(count < MaxMoves && "more moves than a side of 16 pieces can have");
    out->type = None;
    out->from = 0;
    out->to = 0;
    return count;
}

} // namespace movegen
