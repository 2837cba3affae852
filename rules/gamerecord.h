#pragma once

#include "position.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class GameResult {
    Ongoing,   // "*"
    WhiteWins, // "1-0"
    BlackWins, // "0-1"
    Draw,      // "1/2-1/2"
};

// "*", "1-0", "0-1", "1/2-1/2".
std::string_view resultText(GameResult result);
// The result of one of those four texts; nothing for any other.
std::optional<GameResult> resultFromText(std::string_view text);

// Why a game ended. The winner, where there is one, is in the GameResult beside it.
enum class GameEnd {
    None,                 // the game goes on
    Checkmate,            // the side to move is mated
    Stalemate,            // the side to move has no move and is not in check
    ThreefoldRepetition,  // the position stands for the third time
    FiftyMoveRule,        // 100 half-moves without a capture or a pawn move
    InsufficientMaterial, // no sequence of legal moves can mate
    Resignation,          // the side the result names as loser resigned
    Time,                 // a flag fell: a loss on time, or a draw when the other side cannot mate
    Recorded,             // a stored game (PGN) gives the result, the rules cannot tell why
};

// True when no sequence of legal moves can mate: bare kings, a king and one knight or
// bishop against a bare king, or kings and any bishops all standing on squares of one colour.
bool insufficientMaterial(const Position& pos);

// One move of the game, and the game as it stood after it.
struct PlayedMove {
    Move move;          // as the generator listed it, with what makeMove recorded in it
    std::string uci;    // moveText: "e2e4", "e1g1", "e7e8n"; what the engine is told
    std::string san;    // "e4", "O-O", "e8=N+"
    Position after;     // the position after the move
    int halfmoveClock;  // after the move: half-moves since the last capture or pawn move
    int moveNumber;     // the number the move carries: 12 for "12. Nf3" and for "12... Nf6"
    std::uint32_t side; // White or Black: who played it
};

// The history of one game: its starting position, every move played, and its result. The one
// owner of the game: the board shows position() and legalMoves(), the engine is told
// uciPosition(), and both follow take-back. After every move the rules decide whether the
// game has ended; a finished game takes no move until take-back or a new start. A plain value
// type: copying it copies the game.
class GameRecord {
public:
    // A new game from the standard starting position.
    GameRecord();

    // A new game from the standard starting position; the moves and the result are dropped.
    void restart();
    // A new game from a FEN, with its half-move clock and move number. A FEN that
    // Position::setFen refuses returns false with its reason and leaves the record as it was.
    // A starting position that is already over (mate, stalemate, a draw by the rules) makes a
    // game that is finished at once.
    bool restart(std::string_view fen, std::string* reason = nullptr);

    const Position& startPosition() const { return start_; }
    FenCounters startCounters() const { return startCounters_; }
    std::string startFen() const { return start_.fen(startCounters_); }
    // Whether the game starts from the standard position with the counters "0 1" (the engine
    // is then told "position startpos", and PGN needs no FEN tag).
    bool startsFromStandardPosition() const;

    const std::vector<PlayedMove>& moves() const { return moves_; }
    int plyCount() const { return int(moves_.size()); }
    const PlayedMove* lastMove() const { return moves_.empty() ? nullptr : &moves_.back(); }

    // The current position and its counters.
    const Position& position() const { return moves_.empty() ? start_ : moves_.back().after; }
    int halfmoveClock() const;
    int moveNumber() const;
    std::uint32_t sideToMove() const { return position().sideToMove; }
    // The square of the king of the side to move when it is in check, else NoSquare.
    Square kingInCheck() const;
    // The FEN of the current position with its real counters.
    std::string fen() const;

    // The moves that may be played now, in the generator's order; none once the game is over.
    std::span<const Move> legalMoves() const;
    // The legal move from one square to another: for a pawn reaching the last rank the one
    // that makes the given piece (Knight, Bishop, Rook or Queen), otherwise the piece is not
    // looked at. Nothing when no such move may be played now.
    std::optional<Move> findMove(Square from, Square to, PieceCode promotion = Queen) const;
    // Whether a move from one square to another may be played now and makes a new piece, so
    // the person is asked which one.
    bool isPromotion(Square from, Square to) const;

    // Plays a move that may be played now, matched by type, from and to against legalMoves()
    // (the other fields are ignored), then decides whether the game has ended. Returns false
    // with a reason, changing nothing, for a move that may not be played or a finished game.
    bool play(const Move& move, std::string* reason = nullptr);
    // The same for UCI text: "e2e4", "e7e8q". Four characters onto the last rank make a queen,
    // as the board has always played it.
    bool playUci(std::string_view text, std::string* reason = nullptr);
    // The same for SAN in the import format (readSan).
    bool playSan(std::string_view text, std::string* reason = nullptr);

    // Takes back up to n half-moves (fewer when the game has fewer) and returns how many were
    // taken back. Any result goes with them: the rules decide again on the position reached,
    // so a finished game is open again unless that position is itself over.
    int takeBack(int n = 1);

    // The side resigns: the other side wins. False, changing nothing, once the game is over.
    bool resign(std::uint32_t side);
    // A flag fell: the game ends on time with the result the clock's owner decided. False,
    // changing nothing, once the game is over or for no result.
    bool timeOut(GameResult result);

    GameResult result() const { return result_; }
    GameEnd end() const { return end_; }
    bool isFinished() const { return result_ != GameResult::Ongoing; }
    // How often the current position has stood in this game (1 the first time), counting
    // only the moves since the last capture or pawn move.
    int repetitions() const;

    // The moves in UCI text, separated by blanks: "e2e4 e7e5".
    std::string uciMoves() const;
    // The engine's "position" command without its line feed: "position startpos moves e2e4
    // e7e5" ("position startpos moves" before the first move, as the engine link has always
    // written it), or "position fen <start FEN> moves ..." for a game from another position.
    std::string uciPosition() const;

    // For reading stored games: plays a move like play(), but without ending the game by the
    // draws the rules end automatically, since players may have played on past them. Call
    // settle() after the last one.
    bool replay(const Move& move, std::string* reason = nullptr);
    // For replaying another line: takes back up to n half-moves (fewer when the game has fewer)
    // and leaves the game open without asking the rules, as before a first replay(), so that a
    // line may be replayed past a position the rules would end. Call settle() after the last
    // replay().
    int rewind(int n);
    // Ends a replayed game: mate or stalemate as the rules see them; otherwise a decisive
    // recorded result as given (GameEnd::Recorded); otherwise a draw by the rules at the last
    // position; otherwise a recorded draw as given, or the game goes on. settle(Ongoing)
    // leaves only what the rules decide, so it reopens a game that a file or a resignation
    // ended, for playing on from its last position.
    void settle(GameResult recorded);

private:
    // What makes two positions the same for repetition: the placement, the side to move, the
    // castling rights, and the en-passant square only when a capture there is legal.
    struct Key {
        Bitboard pieces[12];
        std::uint32_t side;
        std::uint32_t castling;
        Square enPassant;
        bool operator==(const Key&) const = default;
    };

    bool append(const Move& move, std::string* reason);
    void refresh();
    void decide() { settle(GameResult::Ongoing); }

    Position start_;
    FenCounters startCounters_;
    std::vector<PlayedMove> moves_;
    std::vector<Move> legal_; // of the current position, whether or not the game is over
    std::vector<Key> keys_;   // of the start and of the position after each move
    GameResult result_ = GameResult::Ongoing;
    GameEnd end_ = GameEnd::None;
};
