/*
 * Board is a plain value: fromFen fills one, legalMoves lists what the side to move can do, and
 * after returns a changed copy and leaves its own board alone. legalMoves first gathers moves by
 * how the pieces go, then plays each with after and drops those that leave the mover's king
 * attacked, which attackedBy decides. squareName and moveName turn the results into text for
 * comparing. Squares are numbered rank * 8 + file throughout.
 */
#pragma once

// A slow, plain chess board for checking the rules library from outside: an 8x8 array of
// FEN letters, moves found by walking the board square by square and kept when the mover's
// king is not attacked after making them. It shares no code with the library (no bitboards,
// no attack tables), so where the two agree neither has the other's mistake.

#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace slow {

// Castling is written as the king's move of two squares. The promotion letter is lower case for
// both colours. The default comparison goes by from, to and promotion, so lists of moves can be
// sorted and compared.
struct Move {
    int from; // 0..63, a1 = 0, as in the library
    int to;
    char promotion; // 'q', 'r', 'b', 'n' or 0

    bool operator==(const Move&) const = default;
    auto operator<=>(const Move&) const = default;
};

struct Board {
    std::array<char, 64> squares; // FEN letters, '.' for empty
    bool whiteToMove = true;
    std::array<bool, 4> rights{}; // K, Q, k, q
    // The square a pawn has just passed over, not the one it stands on; -1 when there is none.
    int enPassant = -1;

    // Does no range check, so callers test inside first.
    char at(int file, int rank) const { return squares[rank * 8 + file]; }
    static bool inside(int file, int rank) {
        return file >= 0 && file < 8 && rank >= 0 && rank < 8;
    }
    static bool isWhite(char piece) { return piece >= 'A' && piece <= 'Z'; }
    bool own(char piece) const { return piece != '.' && isWhite(piece) == whiteToMove; }
    bool enemy(char piece) const { return piece != '.' && isWhite(piece) != whiteToMove; }

    // Reads the first four fields of a FEN; nothing in them is checked beyond their shape.
    static std::optional<Board> fromFen(std::string_view fen) {
        Board board;
        board.squares.fill('.');
        std::vector<std::string_view> fields;
        for (std::size_t i = 0; i < fen.size();) {
            while (i < fen.size() && fen[i] == ' ') ++i;
            const std::size_t start = i;
            while (i < fen.size() && fen[i] != ' ') ++i;
            if (i > start) fields.push_back(fen.substr(start, i - start));
        }
        if (fields.size() < 4) return std::nullopt;
        // A FEN starts at a8, so the rank counts down. In "4k3" the digit moves file to 4, the
        // king lands there, and the 3 brings file to 8.
        int file = 0, rank = 7;
        for (char ch : fields[0]) {
            if (ch == '/') {
                --rank;
                file = 0;
            } else if (ch >= '1' && ch <= '8') {
                file += ch - '0';
            } else {
                // Stops a letter beyond the h-file or below the first rank from being written
                // outside the array.
                if (!inside(file, rank)) return std::nullopt;
                board.squares[rank * 8 + file] = ch;
                ++file;
            }
        }
        board.whiteToMove = fields[1] == "w";
        for (char ch : fields[2]) {
            const std::size_t at = std::string_view("KQkq").find(ch);
            if (at != std::string_view::npos) board.rights[at] = true;
        }
        // "e3" gives (3 - 1) * 8 + 4 = 20; a "-" is one character long and leaves -1.
        if (fields[3].size() == 2)
            board.enPassant = (fields[3][1] - '1') * 8 + (fields[3][0] - 'a');
        return board;
    }

    // Gives -1 without such a king, so the check tests expect a board with both kings.
    int kingSquare(bool white) const {
        for (int sq = 0; sq < 64; ++sq)
            if (squares[sq] == (white ? 'K' : 'k')) return sq;
        return -1;
    }

    // Whether a piece of the given colour attacks the square, kings included.
    bool attackedBy(int sq, bool white) const {
        const int file = sq % 8, rank = sq / 8;
        // Takes the piece as a capital and lowers it for Black; off the board it answers false, so
        // the steps below need no range tests.
        const auto is = [&](int f, int r, char piece) {
            return inside(f, r) && at(f, r) == (white ? piece : char(std::tolower(piece)));
        };
        // Looks outwards from the square, so a pawn's direction is reversed: d5 is attacked by a
        // white pawn on c4 or e4, one rank lower.
        const int behind = white ? -1 : 1; // a pawn attacks from the rank behind the square
        if (is(file - 1, rank + behind, 'P') || is(file + 1, rank + behind, 'P')) return true;
        for (auto [df, dr] : knightSteps)
            if (is(file + df, rank + dr, 'N')) return true;
        for (auto [df, dr] : kingSteps)
            if (is(file + df, rank + dr, 'K')) return true;
        // The king's eight steps double as the directions of the sliding pieces. The first piece
        // met on a line decides: it attacks, or it blocks everything behind it.
        for (auto [df, dr] : kingSteps) {
            const bool straight = df == 0 || dr == 0;
            for (int f = file + df, r = rank + dr; inside(f, r); f += df, r += dr) {
                if (at(f, r) == '.') continue;
                if (is(f, r, 'Q') || is(f, r, straight ? 'R' : 'B')) return true;
                break;
            }
        }
        return false;
    }

    // Whether the piece on `from` attacks `target` (the squares between it empty).
    bool attacks(int from, int target) const {
        const char piece = squares[from];
        const int df = target % 8 - from % 8, dr = target / 8 - from / 8;
        const int adf = df < 0 ? -df : df, adr = dr < 0 ? -dr : dr;
        switch (std::tolower(piece)) {
        case 'p':
            return adf == 1 && dr == (isWhite(piece) ? 1 : -1);
        case 'n':
            return (adf == 1 && adr == 2) || (adf == 2 && adr == 1);
        case 'k':
            return adf <= 1 && adr <= 1 && (adf || adr);
        case '.':
            return false;
        }
        const bool straight = (df == 0) != (dr == 0);
        const bool diagonal = adf == adr && adf != 0;
        const char kind = char(std::tolower(piece));
        // A queen passes on either kind of line, a rook on straight ones, a bishop on diagonals. A
        // target equal to the start is neither and gives false.
        if (!(straight && kind != 'b') && !(diagonal && kind != 'r')) return false;
        const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
        // Stops before the target, whose own content does not matter. From a1 to d4 it looks at b2
        // and c3 and ends at 3 * 8 + 3 = 27. The line test above guarantees that the target is
        // reached.
        for (int f = from % 8 + sf, r = from / 8 + sr; r * 8 + f != target; f += sf, r += sr)
            if (at(f, r) != '.') return false;
        return true;
    }

    bool inCheck() const { return attackedBy(kingSquare(whiteToMove), !whiteToMove); }

    // Plays the move without testing whether it is legal; legalMoves relies on that to try its
    // candidates.
    Board after(const Move& move) const {
        Board next = *this;
        const char piece = squares[move.from];
        const bool pawn = std::tolower(piece) == 'p';
        next.squares[move.from] = '.';
        // The pawn taken en passant stands beside the mover, not on the target: White going to e6
        // (44) clears e5 (36).
        if (pawn && move.to == enPassant) next.squares[move.to + (whiteToMove ? -8 : 8)] = '.';
        next.squares[move.to] =
            move.promotion ? char(whiteToMove ? std::toupper(move.promotion) : move.promotion)
                           : piece;
        // No other king move changes the number by 2; ordinary steps change it by 1, 7, 8 or 9.
        if (std::tolower(piece) == 'k' && (move.to - move.from == 2 || move.from - move.to == 2)) {
            const bool kingSide = move.to > move.from;
            // From e1 (4) to g1 the rook goes from 7 to 5, and to c1 it goes from 0 to 3.
            const int rookFrom = kingSide ? move.from + 3 : move.from - 4;
            const int rookTo = kingSide ? move.from + 1 : move.from - 1;
            next.squares[rookTo] = next.squares[rookFrom];
            next.squares[rookFrom] = '.';
        }
        // Counts arrivals as well as departures, so a rook captured on its corner takes the
        // castling right with it.
        const auto touched = [&](int sq) { return move.from == sq || move.to == sq; };
        if (touched(4)) next.rights[0] = next.rights[1] = false;
        if (touched(60)) next.rights[2] = next.rights[3] = false;
        if (touched(7)) next.rights[0] = false;
        if (touched(0)) next.rights[1] = false;
        if (touched(63)) next.rights[2] = false;
        if (touched(56)) next.rights[3] = false;
        // The midpoint of a double step: e2 (12) to e4 (28) gives e3 (20). It is set whether or
        // not an enemy pawn could capture there.
        next.enPassant = pawn && (move.to - move.from == 16 || move.from - move.to == 16)
                             ? (move.from + move.to) / 2
                             : -1;
        next.whiteToMove = !whiteToMove;
        return next;
    }

    std::vector<Move> legalMoves() const {
        std::vector<Move> candidates;
        // A pawn reaching the last rank becomes four moves, one for each piece; this covers steps
        // and captures alike.
        const auto add = [&](int from, int to) {
            const bool pawn = std::tolower(squares[from]) == 'p';
            if (pawn && (to / 8 == 0 || to / 8 == 7)) {
                for (char promotion : {'q', 'r', 'b', 'n'})
                    candidates.push_back({from, to, promotion});
            } else {
                candidates.push_back({from, to, 0});
            }
        };
        for (int from = 0; from < 64; ++from) {
            const char piece = squares[from];
            if (!own(piece)) continue;
            const int file = from % 8, rank = from / 8;
            const auto target = [&](int f, int r) {
                if (inside(f, r) && !own(at(f, r))) add(from, r * 8 + f);
            };
            switch (std::tolower(piece)) {
            case 'p': {
                const int up = whiteToMove ? 1 : -1;
                if (inside(file, rank + up) && at(file, rank + up) == '.') {
                    add(from, from + 8 * up);
                    const int startRank = whiteToMove ? 1 : 6;
                    // Nested in the test of the first square, so a pawn cannot jump over a piece.
                    if (rank == startRank && at(file, rank + 2 * up) == '.')
                        add(from, from + 16 * up);
                }
                for (int df : {-1, 1}) {
                    const int f = file + df, r = rank + up;
                    // The en passant square is empty, so it has to be allowed beside the squares
                    // holding an enemy.
                    if (inside(f, r) && (enemy(at(f, r)) || r * 8 + f == enPassant))
                        add(from, r * 8 + f);
                }
                break;
            }
            case 'n':
                for (auto [df, dr] : knightSteps) target(file + df, rank + dr);
                break;
            case 'k':
                for (auto [df, dr] : kingSteps) target(file + df, rank + dr);
                break;
            default:
                for (auto [df, dr] : kingSteps) {
                    const bool straight = df == 0 || dr == 0;
                    const char kind = char(std::tolower(piece));
                    // Skips diagonals for a rook and straight lines for a bishop; a queen takes
                    // all eight.
                    if (kind != 'q' && (kind == 'r') != straight) continue;
                    for (int f = file + df, r = rank + dr; inside(f, r); f += df, r += dr) {
                        if (own(at(f, r))) break;
                        add(from, r * 8 + f);
                        // The square of an enemy piece is still added, as a capture, and ends the
                        // line.
                        if (at(f, r) != '.') break;
                    }
                }
            }
        }
        // Castling: king and rook at home, the squares between empty, and the king neither
        // in check nor passing or landing on an attacked square.
        const int home = whiteToMove ? 4 : 60;
        const char king = whiteToMove ? 'K' : 'k', rook = whiteToMove ? 'R' : 'r';
        const bool kingSide = rights[whiteToMove ? 0 : 2], queenSide = rights[whiteToMove ? 1 : 3];
        const auto safe = [&](int sq) { return !attackedBy(sq, !whiteToMove); };
        if (squares[home] == king && safe(home)) {
            if (kingSide && squares[home + 3] == rook && squares[home + 1] == '.' &&
                squares[home + 2] == '.' && safe(home + 1) && safe(home + 2))
                candidates.push_back({home, home + 2, 0});
            // The b-file square must be empty for the rook to pass but may be attacked, since the
            // king does not cross it.
            if (queenSide && squares[home - 4] == rook && squares[home - 1] == '.' &&
                squares[home - 2] == '.' && squares[home - 3] == '.' && safe(home - 1) &&
                safe(home - 2))
                candidates.push_back({home, home - 2, 0});
        }
        std::vector<Move> legal;
        for (const Move& move : candidates) {
            Board next = after(move);
            // Asks for the mover's king by this board's whiteToMove, because next has already
            // passed the turn. Playing the move out also finds pins and lines opened by an en
            // passant capture.
            if (!next.attackedBy(next.kingSquare(whiteToMove), !whiteToMove)) legal.push_back(move);
        }
        return legal;
    }

    static constexpr std::array<std::pair<int, int>, 8> knightSteps{
        {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}}};
    static constexpr std::array<std::pair<int, int>, 8> kingSteps{
        {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}}};
};

// 28 gives 'a' + 4 and '1' + 3, so "e4".
inline std::string squareName(int sq) {
    return {char('a' + sq % 8), char('1' + sq / 8)};
}

inline std::string moveName(const Move& move) {
    std::string text = squareName(move.from) + squareName(move.to);
    if (move.promotion) text += move.promotion;
    return text;
}

} // namespace slow
