/*
 * Turns a run-out clock into a result and the translated text for it. flagFallVerdict() asks
 * canCheckmate() about the opponent of the flagged side: if that side lacks the material the game
 * is drawn, otherwise it wins. Nothing here keeps state, and a side is read by its lowest bit
 * only.
 */
#include "flagfall.h"

#include <QCoreApplication>

#include <bit>

namespace {

// a1, c1, ... h2: the dark squares.
constexpr Bitboard DarkSquares = 0xAA55AA55AA55AA55;

} // namespace

bool canCheckmate(const Position& position, std::uint32_t side) {
    const Bitboard* b = position.bitboards;
    side &= 1;
    const std::uint32_t other = side ^ 1;
    if (b[Pawn + side] | b[Rook + side] | b[Queen + side]) return true;
    const Bitboard minors = b[Knight + side] | b[Bishop + side];
    if (!minors) return false;
    const Bitboard heavyOrPawns = b[Pawn] | b[Pawn + 1] | b[Rook] | b[Rook + 1] | b[Queen] |
                                  b[Queen + 1] | b[Knight] | b[Knight + 1];
    // Only kings and bishops are left here. Bishops on c1 and f8 both stand on dark squares, so no
    // mate is possible; with c1 and c8 both colours are present and the test goes on.
    if (!heavyOrPawns) {
        const Bitboard bishops = b[Bishop] | b[Bishop + 1];
        if (!(bishops & DarkSquares) || !(bishops & ~DarkSquares)) return false;
    }
    const Bitboard otherPieces = b[Pawn + other] | b[Knight + other] | b[Bishop + other] |
                                 b[Rook + other] | b[Queen + other];
    // Two minor pieces are enough even against a bare king; a single one needs an enemy piece to
    // take a flight square.
    return std::popcount(minors) > 1 || otherPieces != 0;
}

FlagVerdict flagFallVerdict(const Position& position, std::uint32_t flagged) {
    flagged &= 1;
    if (!canCheckmate(position, flagged ^ 1))
        return {GameResult::Draw,
                flagged == White
                    ? QCoreApplication::translate("FlagFall",
                                                  "Draw: White ran out of time, but Black cannot "
                                                  "checkmate.")
                    : QCoreApplication::translate("FlagFall",
                                                  "Draw: Black ran out of time, but White cannot "
                                                  "checkmate.")};
    if (flagged == White)
        return {GameResult::BlackWins,
                QCoreApplication::translate("FlagFall", "Black wins on time.")};
    return {GameResult::WhiteWins, QCoreApplication::translate("FlagFall", "White wins on time.")};
}

QString flagNote(std::uint32_t flagged) {
    return (flagged & 1) == White
               ? QCoreApplication::translate("FlagFall", "White's time has run out; play goes on.")
               : QCoreApplication::translate("FlagFall", "Black's time has run out; play goes on.");
}
