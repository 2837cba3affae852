/*
 * Keeps a tree of moves with variations in step with a GameRecord of the line being shown. cursor_
 * is the current node, line_ the nodes from the first move to it without the root, and record_
 * holds the same moves as line_. Playing, taking back and moving the cursor update all of them
 * together, while adding a variation touches the tree alone and resigning or losing on time the
 * record alone.
 */
#include "gamestore.h"

#include <algorithm>

namespace {

bool sameMove(const Move& a, const Move& b) {
    return a.type == b.type && a.from == b.from && a.to == b.to;
}

} // namespace

void GameStore::load(const PgnGame& game) {
    const GameRecord& stored = game.record;
    const GameTree& read = game.tree;
    const std::vector<NodeId> main = read.mainLine();
    // The tree that was read is used only when its start and main line agree with the record move
    // for move. Otherwise a new tree is built from the record, and the comments are copied into it
    // below.
    bool fromTree = read.startFen() == stored.startFen() && main.size() == stored.moves().size();
    for (std::size_t i = 0; fromTree && i < main.size(); ++i)
        fromTree = sameMove(read.node(main[i]).played.move, stored.moves()[i].move);
    tree_ = fromTree ? read : GameTree(stored);
    cursor_ = tree_.lineEnd(GameTree::Root);
    line_ = tree_.path(cursor_);
    if (!fromTree)
        for (std::size_t ply = 0; ply < game.comments.size() && ply <= line_.size(); ++ply)
            tree_.setAfter(ply == 0 ? GameTree::Root : line_[ply - 1], game.comments[ply]);
    // The record's moves are the line's; only its end is decided again, as the tree would.
    if (line_.size() == stored.moves().size()) {
        record_ = stored;
        record_.settle(stored.result());
    } else {
        record_ = tree_.record(cursor_, stored.result());
    }
}

bool GameStore::onLine(NodeId id) const {
    if (id == GameTree::Root) return true;
    const int ply = tree_.ply(id);
    return tree_.contains(id) && ply >= 1 && std::size_t(ply) <= line_.size() &&
           line_[std::size_t(ply) - 1] == id;
}

std::vector<MarkedComment> GameStore::comments() const {
    std::vector<MarkedComment> notes{tree_.node(GameTree::Root).after};
    notes.reserve(line_.size() + 1);
    for (const NodeId id : line_) notes.push_back(tree_.node(id).after);
    return notes;
}

GameStore::Outcome GameStore::play(const Move& move, std::string* reason) {
    if (record_.isFinished()) {
        if (reason) *reason = "the game is over";
        return Outcome::Refused;
    }
    // addMove() can return a node that was already there, so the size tells whether a failure
    // below has a new node to remove.
    const int before = tree_.size();
    const NodeId node = tree_.addMove(cursor_, move, reason);
    if (node == NoNode) {
        // The tree looks at the rules first: a move they allow was refused for room.
        const std::span<const Move> legal = record_.legalMoves();
        const bool allowed = std::any_of(
            legal.begin(), legal.end(), [&](const Move& listed) { return sameMove(listed, move); });
        return allowed ? Outcome::Full : Outcome::Refused;
    }
    // The tree and the record hold the same position here, so the record takes the move; were
    // they ever to disagree, the tree gives the new node back.
    if (!record_.play(tree_.node(node).played.move, reason)) {
        if (tree_.size() != before) tree_.remove(node);
        return Outcome::Refused;
    }
    cursor_ = node;
    line_.push_back(node);
    return Outcome::Played;
}

int GameStore::takeBack(int n) {
    n = std::clamp(n, 0, int(line_.size()));
    if (n == 0) return 0;
    const NodeId first = line_[line_.size() - std::size_t(n)];
    // The parent is read before remove(), while the node still exists. With 5 moves and n = 2,
    // first is the fourth move and the cursor goes to the third.
    cursor_ = tree_.node(first).parent;
    tree_.remove(first);
    line_.resize(line_.size() - std::size_t(n));
    record_.takeBack(n);
    return n;
}

int GameStore::moveTo(NodeId id) {
    if (!tree_.contains(id)) return -1;
    // Staying on the same node leaves a result such as a resignation in place.
    if (id == cursor_) return int(line_.size());
    std::vector<NodeId> target = tree_.path(id);
    std::size_t common = 0;
    while (common < target.size() && common < line_.size() && target[common] == line_[common])
        ++common;
    // Going from A B C D to A B E, common is 2: two moves are rewound, E is replayed and 2 is
    // returned. rewind() also reopens a finished game, without which replay() would refuse.
    record_.rewind(int(line_.size() - common));
    std::size_t reached = common;
    while (reached < target.size() && record_.replay(tree_.node(target[reached]).played.move))
        ++reached;
    record_.settle(GameResult::Ongoing);
    // Only a tree at odds with the rules stops the replay early; the line ends where it did.
    target.resize(reached);
    line_ = std::move(target);
    cursor_ = line_.empty() ? GameTree::Root : line_.back();
    return int(common);
}

bool GameStore::resign(std::uint32_t side) {
    return record_.resign(side);
}

bool GameStore::timeOut(GameResult result) {
    return record_.timeOut(result);
}

// The cursor stays where it is, even when the move is added below the current node.
NodeId GameStore::addVariation(NodeId parent, const Move& move, std::string* reason) {
    return tree_.addMove(parent, move, reason);
}

bool GameStore::remove(NodeId id) {
    if (id == GameTree::Root || !tree_.contains(id)) return false;
    // A node on the line takes the moves after it along: at ply 4 of 6, 6 - 4 + 1 = 3 are taken
    // back.
    if (onLine(id)) return takeBack(int(line_.size()) - tree_.ply(id) + 1) > 0;
    return tree_.remove(id);
}
