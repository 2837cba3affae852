/*
 * Reads a position from FEN text and writes one back. setFen() fills a scratch Position field by
 * field, tests it against what the move generator can handle, and assigns it to the object at the
 * end, so a refused text leaves the position as it was. The order counts: the king tests come
 * before a king's square is looked up, and the en-passant and check work needs the finished
 * placement. Since setFen() drops castling rights and en-passant squares that cannot be used,
 * fen() may write a different text from the one read.
 */
#include "notation.h"
#include "position.h"

#include <charconv>
#include <vector>

namespace {

bool fail(std::string* reason, std::string text) {
    if (reason) *reason = std::move(text);
    return false;
}

bool isBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
}

// The fields are views into the caller's text, so that text must outlive them. Leading, trailing
// and repeated blanks give no empty field.
std::vector<std::string_view> splitFields(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !isBlank(text[i])) ++i;
        if (i > start) fields.push_back(text.substr(start, i - start));
    }
    return fields;
}

// Nine digits at most, so the largest value, 999999999, fits a 32-bit int and the conversion in
// setFen() cannot overflow. A sign is refused too.
bool isCounter(std::string_view field) {
    if (field.empty() || field.size() > 9) return false;
    for (char ch : field)
        if (ch < '0' || ch > '9') return false;
    return true;
}

// The order of the letters mirrors the piece codes, with White and Black alternating: 'n' is at
// index 3, so it gives Pawn + 3, the same as Knight + 1, a black knight.
PieceCode pieceFromChar(char ch) {
    constexpr std::string_view letters = "PpNnBbRrQqKk";
    const std::size_t at = letters.find(ch);
    return at == std::string_view::npos ? Empty : Pawn + PieceCode(at);
}

// Looks outward from the king as if it were each kind of piece in turn: an enemy knight a knight's
// move away gives check, and so on. For pawns, our own colour's attack pattern finds the squares
// from which an enemy pawn hits the king. The side to move must have its king on the board.
Bitboard checkersOf(const Position& pos) {
    const std::uint32_t us = pos.sideToMove;
    const std::uint32_t them = us ^ 1;
    const Square king = lowestSquare(pos.bitboards[King + us]);
    return (pawnAttacks[us][king] & pos.bitboards[Pawn + them]) |
           (knightAttacks[king] & pos.bitboards[Knight + them]) |
           (rookAttacksFrom(king, pos.occupied) &
            (pos.bitboards[Rook + them] | pos.bitboards[Queen + them])) |
           (bishopAttacksFrom(king, pos.occupied) &
            (pos.bitboards[Bishop + them] | pos.bitboards[Queen + them]));
}

} // namespace

bool Position::setFen(std::string_view text, std::string* reason, FenCounters* counters) {
    // The check tests further down read the attack tables, so they must be built before the first
    // position is read.
    if (!attackTablesBuilt.load(std::memory_order_acquire)) initAttackTables();

    const std::vector<std::string_view> fields = splitFields(text);
    if (fields.size() < 4 || fields.size() > 6)
        return fail(reason,
                    "a FEN has four to six fields, this one has " + std::to_string(fields.size()));

    Position next = *this;
    next.clear();

    // Placement, from rank 8 down to rank 1.
    int rank = 7;
    // file counts the squares of the current rank filled so far, so it must be exactly 8 at each
    // '/' and at the end. For "4P3" it goes 4, 5, 8.
    int file = 0;
    for (char ch : fields[0]) {
        if (ch == '/') {
            if (file != 8)
                return fail(reason,
                            "rank " + std::to_string(rank + 1) + " does not have 8 squares");
            if (rank == 0) return fail(reason, "the placement has more than 8 ranks");
            --rank;
            file = 0;
        } else if (ch >= '1' && ch <= '8') {
            file += ch - '0';
            if (file > 8)
                return fail(reason,
                            "rank " + std::to_string(rank + 1) + " has more than 8 squares");
        } else {
            const PieceCode code = pieceFromChar(ch);
            if (code == Empty)
                return fail(reason, std::string("unknown piece letter '") + ch + "'");
            // Tested before the piece is put down, since file 8 is not a square of this rank.
            if (file >= 8)
                return fail(reason,
                            "rank " + std::to_string(rank + 1) + " has more than 8 squares");
            next.putPiece(code, makeSquare(file, rank));
            ++file;
        }
    }
    // No '/' follows the last rank, so its length and the number of ranks are checked after the
    // loop.
    if (rank != 0) return fail(reason, "the placement has fewer than 8 ranks");
    if (file != 8) return fail(reason, "rank 1 does not have 8 squares");

    if (fields[1] == "w")
        next.sideToMove = White;
    else if (fields[1] == "b")
        next.sideToMove = Black;
    else
        return fail(reason, "the side to move must be 'w' or 'b'");

    std::uint32_t rights = 0;
    if (fields[2] != "-") {
        for (char ch : fields[2]) {
            const std::size_t at = std::string_view("KQkq").find(ch);
            if (at == std::string_view::npos)
                return fail(reason, std::string("unknown castling letter '") + ch + "'");
            // The bit is the letter's place in "KQkq", the order fen() writes them in: "Kq" gives
            // 1 + 8 = 9.
            const std::uint32_t bit = 1u << at;
            if (rights & bit)
                return fail(reason, std::string("castling letter '") + ch + "' appears twice");
            rights |= bit;
        }
    }

    Square ep = NoSquare;
    if (fields[3] != "-") {
        ep = fields[3].size() == 2 ? squareFromText(std::string(fields[3])) : NoSquare;
        if (ep == NoSquare) return fail(reason, "the en-passant field is not a square");
        // With White to move, Black has just moved, so the square passed over is on the sixth rank
        // (index 5), such as e6; with Black to move it is on the third (index 2).
        if (rankOf(ep) != (next.sideToMove == White ? 5 : 2))
            return fail(reason, "the en-passant square " + std::string(fields[3]) +
                                    " cannot follow a double step of the side that just moved");
    }
    FenCounters read;
    // Both counters are optional. A missing one keeps the default that FenCounters gives it.
    for (std::size_t i = 4; i < fields.size(); ++i) {
        if (!isCounter(fields[i])) return fail(reason, "the move counters must be whole numbers");
        int value = 0;
        std::from_chars(fields[i].data(), fields[i].data() + fields[i].size(), value);
        (i == 4 ? read.halfmoveClock : read.moveNumber) = value;
    }
    if (read.moveNumber == 0) read.moveNumber = 1;

    // The generator's domain: one king each, no pawn on a back rank, the side that has just
    // moved not left in check, and at most 16 pieces a side, which bounds the moves of every
    // position that follows (types.h).
    const std::uint32_t us = next.sideToMove;
    const std::uint32_t them = us ^ 1;
    for (std::uint32_t side : {White, Black}) {
        const char* name = side == White ? "White" : "Black";
        // This must pass before the lookups below, which need a king of each colour to find.
        if (std::popcount(next.bitboards[King + side]) != 1)
            return fail(reason, std::string(name) + " must have exactly one king");
        if (std::popcount(next.bitboards[side]) > 16)
            return fail(reason, std::string(name) + " has more than 16 pieces");
    }
    if ((next.bitboards[Pawn + White] | next.bitboards[Pawn + Black]) & (Rank1 | Rank8))
        return fail(reason, "a pawn stands on the first or last rank");
    const Square ourKing = lowestSquare(next.bitboards[King + us]);
    const Square theirKing = lowestSquare(next.bitboards[King + them]);
    // Kings standing next to each other are refused here as well.
    if ((::kingAttacks[ourKing] & bitOf(theirKing)) || next.attackedByOpponent(theirKing, them))
        return fail(reason, "the side not to move is in check");

    // A right needs its king and rook at home; the other rights could never be honoured.
    const auto at = [&](Square sq, PieceCode code) { return next.mailbox[sq] == code; };
    // Squares 4, 7 and 0 are e1, h1 and a1; 60, 63 and 56 are e8, h8 and a8. An unusable right is
    // dropped, not refused: "KQkq" without a white rook on h1 becomes "Qkq".
    if (!at(4, King + White)) rights &= ~(WhiteKingSide | WhiteQueenSide);
    if (!at(7, Rook + White)) rights &= ~WhiteKingSide;
    if (!at(0, Rook + White)) rights &= ~WhiteQueenSide;
    if (!at(60, King + Black)) rights &= ~(BlackKingSide | BlackQueenSide);
    if (!at(63, Rook + Black)) rights &= ~BlackKingSide;
    if (!at(56, Rook + Black)) rights &= ~BlackQueenSide;
    next.castlingRights = rights;

    // The en-passant square is kept only behind a pawn that has just made a double step
    // and only when a pawn stands ready to take it, as after a move.
    if (ep != NoSquare) {
        // For e6 (44) with White to move, the victim stands on e5 (36) and came from e7 (52).
        const Square victim = us == White ? ep - 8 : ep + 8;
        const Square origin = us == White ? ep + 8 : ep - 8;
        const bool doubleStep =
            at(victim, Pawn + PieceCode(them)) && at(ep, Empty) && at(origin, Empty);
        // The squares a pawn of the other side would attack from ep are those where our capturing
        // pawns stand: d5 and f5 for e6. A pinned pawn still counts here.
        if (doubleStep && (pawnAttacks[them][ep] & next.bitboards[Pawn + us]))
            next.enPassantSquare = ep;
    }
    next.checkers = checkersOf(next);

    // The assignment would bring in next's enPassantListed, so this object's own value is put
    // aside and restored.
    const std::uint8_t listed = enPassantListed;
    *this = next;
    enPassantListed = listed;
    if (counters) *counters = read;
    if (reason) reason->clear();
    return true;
}

std::string Position::fen(const FenCounters& counters) const {
    std::string text;
    for (int rank = 7; rank >= 0; --rank) {
        // gap counts the empty squares since the last piece and is written before the next piece
        // or at the end of the rank, so neighbouring empty squares share one digit.
        int gap = 0;
        for (int file = 0; file < 8; ++file) {
            const PieceCode code = mailbox[makeSquare(file, rank)];
            if (code == Empty) {
                ++gap;
                continue;
            }
            if (gap) text += char('0' + gap);
            gap = 0;
            text += charFromPiece(code);
        }
        if (gap) text += char('0' + gap);
        if (rank) text += '/';
    }
    text += sideToMove == White ? " w " : " b ";
    if (castlingRights == 0) text += '-';
    for (int bit = 0; bit < 4; ++bit)
        if (castlingRights & (1u << bit)) text += "KQkq"[bit];
    text += ' ';
    text += enPassantSquare == NoSquare ? std::string("-") : squareName(enPassantSquare);
    text +=
        ' ' + std::to_string(counters.halfmoveClock) + ' ' + std::to_string(counters.moveNumber);
    return text;
}
