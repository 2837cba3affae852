/*
 * Writes legal moves as SAN and reads SAN back. Both directions list the legal moves on a copy of
 * the position and work from that list, so neither needs rules of its own about pins or checks.
 * sanText() finds the move, names it, then plays it on the copy to learn the check sign. readSan()
 * strips the suffixes, splits the text into piece, promotion, target and origin, and filters the
 * list by them.
 */
#include "san.h"

#include "notation.h"

namespace {

// Longer than any SAN with all its signs and annotations ("exd8=Q#!?", "Qh4xe1+??").
constexpr std::size_t MaxSanLength = 24;

// Drops the colour bit: black knight 5 becomes 4, the same as White's.
PieceCode kindOf(PieceCode code) {
    return code & ~1;
}

bool isPromotion(MoveType type) {
    return type == PromoteKnight || type == PromoteBishop || type == PromoteRook ||
           type == PromoteQueen;
}

// pos must be the position before the move. En passant is tested by type because its target square
// is empty.
bool isCapture(const Position& pos, const Move& move) {
    return move.type == EnPassant || (move.type != Castle && pos.mailbox[move.to] != Empty);
}

char letterOf(PieceCode kind) {
    return charFromPiece(kind);
}

// The kind code of an upper-case piece letter, Empty for anything else.
PieceCode kindFromLetter(char ch) {
    switch (ch) {
    case 'N':
        return Knight;
    case 'B':
        return Bishop;
    case 'R':
        return Rook;
    case 'Q':
        return Queen;
    case 'K':
        return King;
    default:
        return Empty;
    }
}

const char* kindName(PieceCode kind) {
    switch (kind) {
    case Knight:
        return "knight";
    case Bishop:
        return "bishop";
    case Rook:
        return "rook";
    case Queen:
        return "queen";
    case King:
        return "king";
    default:
        return "pawn";
    }
}

bool sameMove(const Move& a, const Move& b) {
    return a.type == b.type && a.from == b.from && a.to == b.to;
}

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// The text without the signs and annotations that follow a move: "+", "#", "!", "?" and
// "e.p.", in any mix.
std::string_view withoutSuffixes(std::string_view text) {
    // Trimming again on each pass lets blanks stand between suffixes: "exd6 e.p.+" loses "+", then
    // "e.p.", then the blank.
    for (;;) {
        text = trimmed(text);
        if (text.ends_with("e.p.")) {
            text.remove_suffix(4);
        } else if (!text.empty() && std::string_view("+#!?").find(text.back()) != text.npos) {
            text.remove_suffix(1);
        } else {
            return text;
        }
    }
}

Square squareOf(char file, char rank) {
    if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return NoSquare;
    return makeSquare(file - 'a', rank - '1');
}

} // namespace

std::string sanText(const Position& pos, const Move& move) {
    Position board = pos;
    MoveList list;
    const int count = board.fillMoves(list);
    int index = 0;
    while (index < count && !sameMove(list[index], move)) ++index;
    if (index == count) return {};
    const Move& played = list[index];

    std::string text;
    if (played.type == Castle) {
        text = fileOf(played.to) == 6 ? "O-O" : "O-O-O";
    } else {
        const PieceCode kind = kindOf(pos.mailbox[played.from]);
        const bool capture = isCapture(pos, played);
        if (kind == Pawn) {
            // A pawn capture names its file even when no other pawn could take, so pawns skip the
            // search below.
            if (capture) text += char('a' + fileOf(played.from));
        } else {
            text += letterOf(kind);
            bool others = false, sameFile = false, sameRank = false;
            for (int i = 0; i < count; ++i) {
                // The list holds legal moves only, so a pinned twin that cannot get there forces
                // no disambiguation.
                const Move& other = list[i];
                if (other.to != played.to || other.from == played.from ||
                    kindOf(pos.mailbox[other.from]) != kind)
                    continue;
                others = true;
                sameFile |= fileOf(other.from) == fileOf(played.from);
                sameRank |= rankOf(other.from) == rankOf(played.from);
            }
            // The file is preferred, the rank serves when the file is shared, and both are needed
            // when each is shared. Knights on b1 and f3 give "Nbd2"; rooks on a1 and a5 give
            // "R1a3"; a queen on h4 with others on e4 and h1 gives "Qh4e1".
            if (others && (!sameFile || sameRank)) text += char('a' + fileOf(played.from));
            if (others && sameFile) text += char('1' + rankOf(played.from));
        }
        if (capture) text += 'x';
        text += squareName(played.to);
        if (isPromotion(played.type)) {
            text += '=';
            // Promotion types have the values of the piece codes, PromoteQueen and Queen both
            // being 10, so the type serves as a kind.
            text += letterOf(played.type);
        }
    }

    Move made = played;
    board.makeMove(made);
    if (board.checkers) {
        MoveList replies;
        // Replies are counted only under check, so stalemate gets no sign.
        text += board.fillMoves(replies) == 0 ? '#' : '+';
    }
    return text;
}

SanRead readSan(const Position& pos, std::string_view text) {
    SanRead out;
    const auto refuse = [&out](SanError error, std::string reason) {
        out.error = error;
        out.reason = std::move(reason);
        return out;
    };
    if (text.size() > MaxSanLength) return refuse(SanError::Malformed, "too long for a move");
    std::string_view body = withoutSuffixes(text);
    if (body.empty()) return refuse(SanError::Malformed, "no move");

    Position board = pos;
    MoveList list;
    const int count = board.fillMoves(list);

    const bool kingSide = body == "O-O" || body == "0-0";
    if (kingSide || body == "O-O-O" || body == "0-0-0") {
        for (int i = 0; i < count; ++i) {
            if (list[i].type == Castle && (fileOf(list[i].to) == 6) == kingSide) {
                out.move = list[i];
                return out;
            }
        }
        return refuse(SanError::Illegal, kingSide ? "castling king-side is not legal here"
                                                  : "castling queen-side is not legal here");
    }

    PieceCode kind = kindFromLetter(body.front());
    // A lower-case letter stays in the text, so "bxc3" is a pawn from the b-file, not a bishop.
    if (kind != Empty || body.front() == 'P') body.remove_prefix(1);
    if (kind == Empty) kind = Pawn;

    MoveType promotion = None;
    if (!body.empty() && kindFromLetter(body.back()) != Empty && body.back() != 'K') {
        // The upper-case letter is enough with or without "=": "e8Q" and "e8=Q" both leave "e8". A
        // bare final 'K' is not taken here and fails as a target square.
        promotion = MoveType(kindFromLetter(body.back()));
        body.remove_suffix(1);
        if (!body.empty() && body.back() == '=') body.remove_suffix(1);
    } else if (body.size() >= 2 && body[body.size() - 2] == '=') {
        // Lower-case piece letters are accepted only after "=": elsewhere 'b' is a file.
        const char ch = body.back();
        const PieceCode letter = kindFromLetter(ch >= 'a' && ch <= 'z' ? char(ch - 'a' + 'A') : ch);
        if (letter == Empty || letter == King)
            return refuse(SanError::Malformed, "a pawn cannot become that");
        promotion = MoveType(letter);
        body.remove_suffix(2);
    }

    if (body.size() < 2) return refuse(SanError::Malformed, "no target square");
    const Square to = squareOf(body[body.size() - 2], body.back());
    if (to == NoSquare) return refuse(SanError::Malformed, "no target square");
    body.remove_suffix(2);

    bool captureSign = false;
    if (!body.empty() && (body.back() == 'x' || body.back() == ':' || body.back() == '-')) {
        // '-' only separates, so "e2-e4" makes no claim to capture.
        captureSign = body.back() != '-';
        body.remove_suffix(1);
    }
    int fromFile = -1, fromRank = -1;
    // What is left is the origin, file before rank: "Ng1f3" leaves "g1", giving file 6 and rank 0.
    // A repeated or reversed part is refused.
    for (char ch : body) {
        if (ch >= 'a' && ch <= 'h' && fromFile < 0 && fromRank < 0)
            fromFile = ch - 'a';
        else if (ch >= '1' && ch <= '8' && fromRank < 0)
            fromRank = ch - '1';
        else
            return refuse(SanError::Malformed, "not algebraic notation");
    }
    if (promotion != None && kind != Pawn)
        return refuse(SanError::Malformed, "only a pawn can promote");
    // A pawn that names no file moves straight ahead; its captures always name the file.
    if (kind == Pawn && fromFile < 0) fromFile = fileOf(to);

    int matches = 0;
    bool promotionMissing = false;
    std::string origins;
    for (int i = 0; i < count; ++i) {
        const Move& move = list[i];
        // Castling is skipped, so "Kg1" never castles; it has to be written with O or 0.
        if (move.to != to || move.type == Castle || kindOf(pos.mailbox[move.from]) != kind)
            continue;
        if ((fromFile >= 0 && fileOf(move.from) != fromFile) ||
            (fromRank >= 0 && rankOf(move.from) != fromRank))
            continue;
        if (isPromotion(move.type) && promotion == None) {
            // Remembered rather than refused at once, so that the final message can give the
            // missing piece letter as the cause.
            promotionMissing = true;
            continue;
        }
        // With a promotion named, the type must equal it: "e8=N" keeps only type 4 of the four
        // promotions.
        if (move.type != promotion && (promotion != None || isPromotion(move.type))) continue;
        // The first match is kept; later ones only add to the count and to origins, such as "b1
        // and f3" for the message.
        if (matches++ == 0) out.move = move;
        origins += origins.empty() ? "" : " and ";
        origins += squareName(move.from);
    }

    const std::string target = squareName(to);
    if (matches > 1)
        return refuse(SanError::Ambiguous, std::string("the ") + kindName(kind) + "s on " +
                                               origins + " can each move to " + target);
    if (matches == 0) {
        if (promotionMissing)
            return refuse(SanError::Illegal,
                          "the pawn reaching " + target + " must name its piece");
        return refuse(SanError::Illegal,
                      std::string("no ") + kindName(kind) +
                          (promotion != None ? " can promote on " : " can move to ") + target);
    }
    // Checked last because it needs the one move found. The reverse, a capture written without its
    // sign, passes.
    if (captureSign && !isCapture(pos, out.move))
        return refuse(SanError::Illegal, "there is nothing to take on " + target);
    return out;
}
