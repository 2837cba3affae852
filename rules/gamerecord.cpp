/*
 * Keeps one game as a starting position and a list of played moves, each with the position after
 * it, so taking back is just shortening the list. The legal moves and repetition keys are derived
 * from that list: whatever changes it calls refresh(), and then the result is decided from them by
 * settle(). All moves enter through append(); play() decides the result afterwards, while replay()
 * leaves that to a later settle(). Resigning and running out of time change the result alone.
 */
#include "gamerecord.h"

#include "notation.h"
#include "san.h"

#include <algorithm>

namespace {

// Compared as text with what Position::fen() writes, so it must match that output exactly,
// counters included.
constexpr std::string_view StandardFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// a1 is dark.
constexpr Bitboard DarkSquares = 0xAA55AA55AA55AA55;

bool promotes(MoveType type) {
    return type == PromoteKnight || type == PromoteBishop || type == PromoteRook ||
           type == PromoteQueen;
}

bool validSquare(Square sq) {
    return sq >= 0 && sq < 64;
}

// A caller can pass a Move with any numbers in it, so the squares are checked before moveText() is
// given them.
std::string notLegal(const Move& move) {
    if (!validSquare(move.from) || !validSquare(move.to)) return "not a legal move here";
    return moveText(move) + " is not a legal move here";
}

} // namespace

std::string_view resultText(GameResult result) {
    switch (result) {
    case GameResult::WhiteWins:
        return "1-0";
    case GameResult::BlackWins:
        return "0-1";
    case GameResult::Draw:
        return "1/2-1/2";
    default:
        return "*";
    }
}

// Searches through resultText() itself, so the two directions cannot drift apart.
std::optional<GameResult> resultFromText(std::string_view text) {
    for (GameResult result :
         {GameResult::Ongoing, GameResult::WhiteWins, GameResult::BlackWins, GameResult::Draw})
        if (text == resultText(result)) return result;
    return std::nullopt;
}

bool insufficientMaterial(const Position& pos) {
    const Bitboard* b = pos.bitboards;
    if (b[Pawn] | b[Pawn + 1] | b[Rook] | b[Rook + 1] | b[Queen] | b[Queen + 1]) return false;
    const Bitboard knights = b[Knight] | b[Knight + 1];
    const Bitboard bishops = b[Bishop] | b[Bishop + 1];
    if (std::popcount(knights | bishops) <= 1) return true;
    // Two knights, or a knight and a bishop, can mate with the other side's help.
    if (knights) return false;
    // True when no bishop is on a dark square or none is on a light one. Bishops on c1 and f8 are
    // both on dark squares, so that is a draw; c1 and f1 differ, so it is not.
    return !(bishops & DarkSquares) || !(bishops & ~DarkSquares);
}

GameRecord::GameRecord() {
    restart();
}

void GameRecord::restart() {
    start_ = Position();
    startCounters_ = {};
    moves_.clear();
    keys_.clear();
    // refresh() must run before decide(), which reads the legal moves and the keys it fills.
    refresh();
    decide();
}

bool GameRecord::restart(std::string_view fen, std::string* reason) {
    // The FEN is read into locals, so a refusal leaves the running game untouched.
    Position start;
    FenCounters counters;
    if (!start.setFen(fen, reason, &counters)) return false;
    start_ = start;
    startCounters_ = counters;
    moves_.clear();
    keys_.clear();
    refresh();
    decide();
    return true;
}

bool GameRecord::startsFromStandardPosition() const {
    return startFen() == StandardFen;
}

int GameRecord::halfmoveClock() const {
    return moves_.empty() ? startCounters_.halfmoveClock : moves_.back().halfmoveClock;
}

int GameRecord::moveNumber() const {
    const int blackFirst = start_.sideToMove == Black ? 1 : 0;
    // The number goes up after Black's move. A game starting at move 12 with Black to move gives
    // 12 + (0 + 1) / 2 = 12, and after one half-move 12 + (1 + 1) / 2 = 13.
    return startCounters_.moveNumber + (plyCount() + blackFirst) / 2;
}

Square GameRecord::kingInCheck() const {
    const Position& pos = position();
    return pos.checkers ? lowestSquare(pos.bitboards[King + pos.sideToMove]) : NoSquare;
}

std::string GameRecord::fen() const {
    return position().fen({halfmoveClock(), moveNumber()});
}

// legal_ stays filled when the game is over, and the empty span hides it. The span points into
// legal_, so it must not be kept across a call that changes the game.
std::span<const Move> GameRecord::legalMoves() const {
    if (isFinished()) return {};
    return legal_;
}

std::optional<Move> GameRecord::findMove(Square from, Square to, PieceCode promotion) const {
    for (const Move& move : legalMoves()) {
        if (move.from != from || move.to != to) continue;
        // The cast relies on the promotion move types having the same values as the piece codes
        // Knight to Queen without colour.
        if (!promotes(move.type) || move.type == MoveType(promotion)) return move;
    }
    return std::nullopt;
}

bool GameRecord::isPromotion(Square from, Square to) const {
    const std::span<const Move> moves = legalMoves();
    return std::any_of(moves.begin(), moves.end(), [&](const Move& move) {
        return move.from == from && move.to == to && promotes(move.type);
    });
}

bool GameRecord::play(const Move& move, std::string* reason) {
    if (!append(move, reason)) return false;
    decide();
    return true;
}

bool GameRecord::replay(const Move& move, std::string* reason) {
    return append(move, reason);
}

bool GameRecord::playUci(std::string_view text, std::string* reason) {
    const auto refuse = [&] {
        if (reason) {
            reason->assign(1, '"').append(text.substr(0, 16));
            reason->append("\" is not a legal move here");
        }
        return false;
    };
    if (isFinished()) {
        if (reason) *reason = "the game is over";
        return false;
    }
    if (text.size() != 4 && text.size() != 5) return refuse();
    const Square from = squareFromText(std::string(text.substr(0, 2)));
    const Square to = squareFromText(std::string(text.substr(2, 2)));
    PieceCode promotion = Queen;
    if (text.size() == 5) {
        const std::size_t at = std::string_view("nbrq").find(text[4]);
        if (at == std::string_view::npos) return refuse();
        // Piece codes of one colour are two apart: 'r' is at index 2, giving Knight + 4, which is
        // Rook.
        promotion = Knight + 2 * PieceCode(at);
    }
    const std::optional<Move> move = findMove(from, to, promotion);
    // findMove() ignores the piece for an ordinary move, so "e2e4q" would pass without this test.
    if (!move || (text.size() == 5 && !promotes(move->type))) return refuse();
    return play(*move, reason);
}

bool GameRecord::playSan(std::string_view text, std::string* reason) {
    if (isFinished()) {
        if (reason) *reason = "the game is over";
        return false;
    }
    const SanRead read = readSan(position(), text);
    if (!read) {
        if (reason) *reason = read.reason;
        return false;
    }
    return play(read.move, reason);
}

int GameRecord::takeBack(int n) {
    n = std::clamp(n, 0, plyCount());
    // Nothing taken back means nothing decided again: a resignation stands after takeBack(0).
    if (n == 0) return 0;
    moves_.resize(moves_.size() - std::size_t(n));
    refresh();
    decide();
    return n;
}

// Unlike takeBack(), this reopens the game even when n is 0, because append() refuses moves while
// a result stands.
int GameRecord::rewind(int n) {
    n = std::clamp(n, 0, plyCount());
    moves_.resize(moves_.size() - std::size_t(n));
    refresh();
    result_ = GameResult::Ongoing;
    end_ = GameEnd::None;
    return n;
}

bool GameRecord::resign(std::uint32_t side) {
    if (isFinished() || (side != White && side != Black)) return false;
    result_ = side == White ? GameResult::BlackWins : GameResult::WhiteWins;
    end_ = GameEnd::Resignation;
    return true;
}

bool GameRecord::timeOut(GameResult result) {
    if (isFinished() || result == GameResult::Ongoing) return false;
    result_ = result;
    end_ = GameEnd::Time;
    return true;
}

int GameRecord::repetitions() const {
    // Only positions since the last capture or pawn move can be the same as this one, and
    // only every second one has the same side to move.
    const int now = int(keys_.size()) - 1;
    // A game begun from a FEN may have a clock larger than its number of moves, so the start is
    // the lower limit.
    const int oldest = std::max(0, now - halfmoveClock());
    int count = 1;
    // With both knights out and back twice from the start, now is 8 and indexes 6, 4, 2 and 0 are
    // compared; 4 and 0 match, which makes 3.
    for (int i = now - 2; i >= oldest; i -= 2)
        if (keys_[std::size_t(i)] == keys_.back()) ++count;
    return count;
}

std::string GameRecord::uciMoves() const {
    std::string text;
    for (const PlayedMove& played : moves_) {
        if (!text.empty()) text += ' ';
        text += played.uci;
    }
    return text;
}

std::string GameRecord::uciPosition() const {
    // The text ends in "moves" without a blank, and each move brings its own in front, so there is
    // no trailing blank.
    std::string text = startsFromStandardPosition() ? "position startpos moves"
                                                    : "position fen " + startFen() + " moves";
    for (const PlayedMove& played : moves_) text += ' ' + played.uci;
    return text;
}

void GameRecord::settle(GameResult recorded) {
    const Position& pos = position();
    result_ = GameResult::Ongoing;
    end_ = GameEnd::None;
    // Mate and stalemate come first, so a mate on the hundredth quiet half-move still wins, and a
    // recorded result cannot override them.
    if (legal_.empty()) {
        end_ = pos.checkers ? GameEnd::Checkmate : GameEnd::Stalemate;
        result_ = !pos.checkers             ? GameResult::Draw
                  : pos.sideToMove == White ? GameResult::BlackWins
                                            : GameResult::WhiteWins;
        return;
    }
    // A decisive recorded result goes before the draws by rule, since players may have played on
    // past one. A recorded draw comes last, so that a rule which explains it is named instead.
    if (recorded == GameResult::WhiteWins || recorded == GameResult::BlackWins) {
        result_ = recorded;
        end_ = GameEnd::Recorded;
        return;
    }
    if (insufficientMaterial(pos))
        end_ = GameEnd::InsufficientMaterial;
    else if (repetitions() >= 3)
        end_ = GameEnd::ThreefoldRepetition;
    else if (halfmoveClock() >= 100)
        end_ = GameEnd::FiftyMoveRule;
    else if (recorded == GameResult::Draw)
        end_ = GameEnd::Recorded;
    if (end_ != GameEnd::None) result_ = GameResult::Draw;
}

bool GameRecord::append(const Move& wanted, std::string* reason) {
    if (isFinished()) {
        if (reason) *reason = "the game is over";
        return false;
    }
    const auto listed = std::find_if(legal_.begin(), legal_.end(), [&](const Move& move) {
        return move.type == wanted.type && move.from == wanted.from && move.to == wanted.to;
    });
    if (listed == legal_.end()) {
        if (reason) *reason = notLegal(wanted);
        return false;
    }

    // A reference into start_ or the last entry of moves_. push_back() may move that entry, so
    // before must not be used after it.
    const Position& before = position();
    PlayedMove played;
    played.move = *listed;
    played.uci = moveText(played.move);
    played.san = sanText(before, played.move);
    played.side = before.sideToMove;
    // This and halfmoveClock() below still describe the game before the move, because played is
    // not yet in moves_.
    played.moveNumber = moveNumber();
    // Clearing the lowest bit removes the colour. The piece is read from the old position, so a
    // promotion also counts as a pawn move.
    const bool pawnMove = (before.mailbox[played.move.from] & ~1) == Pawn;
    played.after = before;
    played.after.makeMove(played.move);
    played.halfmoveClock = pawnMove || played.move.captured != Empty ? 0 : halfmoveClock() + 1;
    // wanted may itself lie in legal_, which refresh() refills, so it must not be read after that
    // call.
    moves_.push_back(std::move(played));
    refresh();
    if (reason) reason->clear();
    return true;
}

// Lists the legal moves of the current position and keeps its repetition key.
void GameRecord::refresh() {
    Position pos = position();
    MoveList list;
    const int count = pos.fillMoves(list);
    legal_.assign(list, list + count);

    Key key;
    for (int i = 0; i < 12; ++i) key.pieces[i] = pos.bitboards[Pawn + i];
    key.side = pos.sideToMove;
    key.castling = pos.castlingRights;
    key.enPassant = NoSquare;
    // Going by the legal moves, a pinned pawn that cannot capture en passant does not make the
    // position a different one.
    for (const Move& move : legal_)
        if (move.type == EnPassant) key.enPassant = move.to;
    // Keeps the keys of the start and the earlier positions, then adds the current one, so there
    // is one key more than moves. Taking 3 back from 10 moves cuts 11 keys to 7 and ends with 8.
    keys_.resize(moves_.size());
    keys_.push_back(key);
}
