// The FEN reader. An accepted position must be sane (mailbox and bitboards agree, one king
// a side, no more than the reader allows, rights and en passant only where they can be
// used, `checkers` right), must read back from its own FEN as the same position, and its
// moves, one and two plies deep, must be those of a slow board that shares no code with
// the rules library; its move counters must read back from the FEN written with them. A
// refused one must leave the position as it was, with a reason.

#include "fuzzcheck.h"
#include "slowboard.h"

#include "notation.h"
#include "perft.h"
#include "position.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool samePosition(const Position& a, const Position& b) {
    return a.sideToMove == b.sideToMove && a.castlingRights == b.castlingRights &&
           a.occupied == b.occupied && a.checkers == b.checkers &&
           a.enPassantSquare == b.enPassantSquare &&
           std::equal(std::begin(a.bitboards), std::end(a.bitboards), std::begin(b.bitboards)) &&
           std::equal(std::begin(a.mailbox), std::end(a.mailbox), std::begin(b.mailbox));
}

// Mailbox and bitboards describe the same placement.
void checkPlacement(const Position& pos, const std::string& fen) {
    Bitboard seen[14] = {};
    for (Square sq = 0; sq < 64; ++sq) {
        const PieceCode code = pos.mailbox[sq];
        if (code == Empty) continue;
        FUZZ_CHECK(code >= Pawn && code <= King + 1, fen + ": bad code on " + squareName(sq));
        seen[code] |= bitOf(sq);
        seen[code & 1] |= bitOf(sq);
    }
    for (int i = 0; i < 14; ++i)
        FUZZ_CHECK(seen[i] == pos.bitboards[i], fen + ": bitboard " + std::to_string(i));
    FUZZ_CHECK(pos.occupied == (seen[0] | seen[1]), fen + ": occupied");
}

std::vector<slow::Move> listed(Position& pos, const std::string& fen) {
    MoveList list;
    const int count = pos.fillMoves(list);
    FUZZ_CHECK(count >= 0 && count < MaxMoves, fen + ": count " + std::to_string(count));
    FUZZ_CHECK(list[count].type == None, fen + ": no terminator");
    std::vector<slow::Move> moves;
    for (int i = 0; i < count; ++i) {
        const Move& m = list[i];
        char promotion = 0;
        if (m.type >= PromoteKnight && m.type <= PromoteQueen) promotion = "nbrq"[(m.type - 4) / 2];
        moves.push_back({m.from, m.to, promotion});
    }
    return moves;
}

std::string names(const std::vector<slow::Move>& moves) {
    std::string text;
    for (const slow::Move& m : moves) text += slow::moveName(m) + ' ';
    return text;
}

void checkAccepted(Position& pos) {
    const std::string fen = pos.fen();
    checkPlacement(pos, fen);

    const std::uint32_t us = pos.sideToMove;
    FUZZ_CHECK(us == White || us == Black, fen);
    for (std::uint32_t side : {White, Black}) {
        FUZZ_CHECK(std::popcount(pos.bitboards[King + side]) == 1, fen + ": kings");
        FUZZ_CHECK(std::popcount(pos.bitboards[side]) <= 16, fen + ": more than 16 pieces");
    }
    FUZZ_CHECK(!((pos.bitboards[Pawn] | pos.bitboards[Pawn + 1]) & (Rank1 | Rank8)),
               fen + ": pawn on a back rank");

    const auto board = slow::Board::fromFen(fen);
    FUZZ_CHECK(board.has_value(), fen + ": the written FEN does not read");
    FUZZ_CHECK(!board->attackedBy(board->kingSquare(us != White), us == White),
               fen + ": the side not to move is in check");

    // A right only with its king and rook at home.
    const struct {
        std::uint32_t bit;
        Square king, rook;
        PieceCode side;
    } homes[] = {{WhiteKingSide, 4, 7, 0},
                 {WhiteQueenSide, 4, 0, 0},
                 {BlackKingSide, 60, 63, 1},
                 {BlackQueenSide, 60, 56, 1}};
    FUZZ_CHECK(pos.castlingRights <= 15, fen + ": rights");
    for (const auto& home : homes)
        if (pos.castlingRights & home.bit)
            FUZZ_CHECK(pos.mailbox[home.king] == King + home.side &&
                           pos.mailbox[home.rook] == Rook + home.side,
                       fen + ": a right without its king and rook");

    // En passant only behind a pawn that has just made a double step, with a pawn to take it.
    if (pos.enPassantSquare != NoSquare) {
        const Square ep = pos.enPassantSquare;
        const int up = us == White ? 8 : -8;
        FUZZ_CHECK(ep >= 0 && ep < 64 && rankOf(ep) == (us == White ? 5 : 2), fen + ": ep rank");
        FUZZ_CHECK(pos.mailbox[ep] == Empty && pos.mailbox[ep + up] == Empty &&
                       pos.mailbox[ep - up] == Pawn + PieceCode(us ^ 1),
                   fen + ": ep without a double step");
        FUZZ_CHECK(pawnAttacks[us ^ 1][ep] & pos.bitboards[Pawn + us],
                   fen + ": ep without a taker");
    }

    // `checkers`: the opponent's pieces that attack the king of the side to move.
    const Square king = lowestSquare(pos.bitboards[King + us]);
    Bitboard checkers = 0;
    for (Square sq = 0; sq < 64; ++sq)
        if ((pos.bitboards[us ^ 1] & bitOf(sq)) && board->attacks(sq, king)) checkers |= bitOf(sq);
    FUZZ_CHECK(pos.checkers == checkers, fen + ": checkers");

    // The same position from its own FEN.
    Position again;
    std::string reason;
    FUZZ_CHECK(again.setFen(fen, &reason), fen + ": its own FEN is refused: " + reason);
    FUZZ_CHECK(samePosition(pos, again), fen + ": read back differs");
    FUZZ_CHECK(again.fen() == fen, fen + ": written again as " + again.fen());

    // One ply: the same moves as the slow board; two plies: the same counts, move by move.
    std::vector<slow::Move> ours = listed(pos, fen);
    std::vector<slow::Move> theirs = board->legalMoves();
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    FUZZ_CHECK(ours == theirs, fen + "\n  listed: " + names(ours) + "\n  slow:   " + names(theirs));
    FUZZ_CHECK(perft(pos, 1) == ours.size(), fen + ": perft 1");

    MoveList list;
    const int count = pos.fillMoves(list);
    std::uint64_t leaves = 0;
    for (int i = 0; i < count; ++i) {
        Position child = pos;
        child.makeMove(list[i]);
        const std::string line = fen + " after " + moveText(list[i]);
        checkPlacement(child, line);
        const slow::Board slowChild =
            board->after({list[i].from, list[i].to,
                          list[i].type >= PromoteKnight && list[i].type <= PromoteQueen
                              ? "nbrq"[(list[i].type - 4) / 2]
                              : char(0)});
        const std::size_t expected = slowChild.legalMoves().size();
        MoveList childList;
        const int childCount = child.fillMoves(childList);
        FUZZ_CHECK(std::size_t(childCount) == expected, line + ": " + std::to_string(childCount) +
                                                            " moves, slow board " +
                                                            std::to_string(expected));
        leaves += expected;
    }
    FUZZ_CHECK(perft(pos, 2) == leaves, fen + ": perft 2");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Position pos;
    const Position before = pos;
    std::string reason;
    if (!pos.setFen(text, &reason)) {
        FUZZ_CHECK(!reason.empty(), "refused without a reason");
        FUZZ_CHECK(samePosition(pos, before), "a refused FEN changed the position: " + reason);
        return 0;
    }
    FUZZ_CHECK(reason.empty(), "accepted with a reason: " + reason);
    checkAccepted(pos);

    // The counters come back from the FEN written with them, the move number from 1.
    Position again;
    FenCounters counters, countersAgain;
    FUZZ_CHECK(again.setFen(text, nullptr, &counters), "accepted only without counters");
    FUZZ_CHECK(counters.halfmoveClock >= 0 && counters.moveNumber >= 1,
               pos.fen(counters) + ": counters out of range");
    const std::string withCounters = pos.fen(counters);
    FUZZ_CHECK(again.setFen(withCounters, nullptr, &countersAgain) &&
                   countersAgain.halfmoveClock == counters.halfmoveClock &&
                   countersAgain.moveNumber == counters.moveNumber,
               withCounters + ": counters read back as " + again.fen(countersAgain));
    return 0;
}
