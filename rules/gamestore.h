#pragma once

#include "gametree.h"
#include "pgn.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The game in play, stored once: every move with its variations (the tree), the cursor (the
// node the game has reached, the end of the line played) and how the game ended. The record of
// the line from the start to the cursor is derived from them: only the operations below change
// the game, and each keeps the tree, the cursor, the line and the record in step, so they never
// disagree. A move costs the same however long the game is; only moving the cursor off its
// line replays moves. A plain value type: copying it copies the game.
class GameStore {
public:
    // What became of a move played at the cursor.
    enum class Outcome {
        Played,
        Refused, // the rules refuse it: not a legal move here, or the game is over
        Full,    // the tree is full (GameTree::MaxNodes) and the move would be new there
    };

    // The standard start, no moves.
    GameStore() = default;
    void restart() { *this = GameStore(); }
    // A game read from a file or pasted: its tree when the tree's main line is its record (else
    // the record's line alone, with the comments by ply on it), the cursor at the end of the
    // main line, and the game ended as the record's result says (GameRecord::settle).
    void load(const PgnGame& game);

    const GameTree& tree() const { return tree_; }
    NodeId cursor() const { return cursor_; }
    // The nodes from the start to the cursor, first move first (the root left out).
    const std::vector<NodeId>& line() const { return line_; }
    // The line to the cursor as a game: its moves, positions and how it ended.
    const GameRecord& record() const { return record_; }
    // Whether the node is the root or a move of the line.
    bool onLine(NodeId id) const;
    // The comment after each position of the line, by ply: 0 before the first move.
    std::vector<MarkedComment> comments() const;

    // Plays a move at the cursor, which moves on to it: the tree's node for it when there is
    // one, else a new one. Refused, changing nothing, as the outcome says, with a reason.
    Outcome play(const Move& move, std::string* reason = nullptr);
    // Takes back up to n half-moves of the line; they leave the tree with every move after
    // them. The rules decide again on the position reached, so a game ended by resignation or
    // on time is open again. Returns how many were taken back.
    int takeBack(int n);
    // The cursor goes to another node, where a move is to be played: the record becomes the
    // line to it, its moves replayed as a stored game's are (past draws the rules would have
    // ended) and the game then settled by the rules alone. Returns how many half-moves the old
    // and new lines share, the line's length for the cursor itself (nothing changes), and -1
    // for an unknown node (nothing changes).
    int moveTo(NodeId id);
    // The game ends: the side resigns, or a flag fell with the result given. False, changing
    // nothing, once the game is over (or for no result).
    bool resign(std::uint32_t side);
    bool timeOut(GameResult result);
    // A result the game was given (by a file, a resignation, a flag) is set aside: only the
    // rules end it, for playing on from the cursor.
    void reopen() { record_.settle(GameResult::Ongoing); }

    // Edits of the tree, which leave the line as it is, except that removing one of its moves
    // takes the line back to before it. Each false (or NoNode), changing nothing, for an
    // unknown node or when there is nothing to change.
    // A move from `parent` as GameTree::addMove adds it; the cursor stays.
    NodeId addVariation(NodeId parent, const Move& move, std::string* reason = nullptr);
    bool promote(NodeId id) { return tree_.promote(id); }
    bool makeMainLine(NodeId id) { return tree_.makeMainLine(id); }
    bool remove(NodeId id);
    void setComment(NodeId id, MarkedComment comment) { tree_.setAfter(id, std::move(comment)); }
    void setNags(NodeId id, std::vector<std::uint8_t> nags) { tree_.setNags(id, std::move(nags)); }

private:
    GameTree tree_;
    NodeId cursor_ = GameTree::Root;
    std::vector<NodeId> line_;
    // The tree's line to the cursor, and how the game ended. Kept as the operations go, so that
    // a move does not replay the line before it.
    GameRecord record_;
};
