#pragma once

#include "annotations.h"
#include "gamerecord.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A game with its variations: a tree of moves from a starting position. The root is the start;
// every other node is the position after one move from its parent. A node's first child
// continues its line; the others are variations, in order. Ids stay valid until their node
// is removed (a removed id is never reused while the tree lives).
using NodeId = std::int32_t;
constexpr NodeId NoNode = -1;

struct GameNode {
    NodeId parent = NoNode;
    std::vector<NodeId> children; // [0] the continuation, then the variations
    PlayedMove played;   // the move that led here and the position after it (not for the root)
    std::string before;  // a comment before the move (a variation's first move: "( {c} 12. Nf3 )")
    MarkedComment after; // the comment after the move; at the root, before the first move
    std::vector<std::uint8_t> nags; // $1..$255 in the order written ("!" is $1, "?" $2, "!!" $3,
                                    // "??" $4, "!?" $5, "?!" $6)
};

// How a NAG is shown: "!" for $1 ... "?!" for $6, the usual signs for the evaluations, "$n"
// for the others.
std::string nagSymbol(std::uint8_t nag);

class GameTree {
public:
    static constexpr NodeId Root = 0;
    static constexpr int MaxNodes = 100000; // bound for files; addMove refuses beyond it

    GameTree();                                // the standard start, no moves
    explicit GameTree(const GameRecord& line); // one line: the record's start and moves
    // A new tree from a FEN; a refused FEN leaves the tree as it was and gives the reason.
    bool restart(std::string_view fen, std::string* reason = nullptr);

    const Position& startPosition() const { return start_.startPosition(); }
    FenCounters startCounters() const { return start_.startCounters(); }
    std::string startFen() const { return start_.startFen(); }
    bool startsFromStandardPosition() const { return start_.startsFromStandardPosition(); }

    bool contains(NodeId id) const;
    // A removed or unknown id gives an empty node (no parent, no children).
    const GameNode& node(NodeId id) const;
    const Position& position(NodeId id) const; // the start for Root
    int ply(NodeId id) const;                  // 0 for Root
    int size() const { return live_; }         // live nodes, Root included

    // The child of `parent` that plays `move` (matched like GameRecord::play) when there is
    // one; else a new child, the continuation when `parent` had none, else the last variation.
    // NoNode with a reason for an illegal move or a full tree.
    NodeId addMove(NodeId parent, const Move& move, std::string* reason = nullptr);
    NodeId addSan(NodeId parent, std::string_view san, std::string* reason = nullptr);

    std::vector<NodeId> path(NodeId id) const; // Root excluded, first move first, `id` last
    NodeId lineEnd(NodeId id) const;           // following first children from `id`
    std::vector<NodeId> mainLine() const { return path(lineEnd(Root)); }
    bool isMainLine(NodeId id) const;
    // The record of the line from the start to `id`, replayed (GameRecord::replay + settle),
    // for playing on and for the engine's "position" command.
    GameRecord record(NodeId id, GameResult recorded = GameResult::Ongoing) const;

    // Each false, changing nothing, for an unknown id or when there is nothing to change.
    bool promote(NodeId id);      // one place towards the front among its siblings
    bool makeMainLine(NodeId id); // `id` and every ancestor become their parent's first child
    bool remove(NodeId id);       // the node and everything after it; not the Root

    // The Root takes no comment before and no NAGs (nothing is written there); unknown ids
    // are ignored.
    void setBefore(NodeId id, std::string text);
    void setAfter(NodeId id, MarkedComment comment);
    void setNags(NodeId id, std::vector<std::uint8_t> nags);

    // The same game: the same start, and at every place the same moves in the same order with
    // the same comments (compared as written, writeMarks) and NAGs. Ids may differ.
    bool sameGame(const GameTree& other) const;

private:
    GameRecord start_; // the start position and counters, no moves
    std::vector<GameNode> nodes_;
    std::vector<bool> alive_;
    int live_ = 1;
};
