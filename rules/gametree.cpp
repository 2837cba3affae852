/*
 * Keeps a chess game with its variations as nodes in one vector, a node's id being its index, and
 * grows, trims, reorders and compares that tree. New moves come in through addMove, which matches
 * them against the legal moves of the parent's position and stores the resulting position in the
 * child, so position only has to look it up. nodes_, alive_ and live_ change together: a removed
 * node keeps its slot but is marked dead. Parent links from a live node lead up to Root, because
 * remove takes whole subtrees.
 */
#include "gametree.h"

#include "notation.h"
#include "san.h"

#include <algorithm>
#include <utility>

namespace {

// Leaves out captured, prevEnPassant and prevCastling, which makeMove writes into a move as it
// plays it. The type counts: a capture handed in as Quiet does not match.
bool sameMove(const Move& a, const Move& b) {
    return a.type == b.type && a.from == b.from && a.to == b.to;
}

bool sameComment(const MarkedComment& a, const MarkedComment& b) {
    return writeMarks(a) == writeMarks(b);
}

} // namespace

std::string nagSymbol(std::uint8_t nag) {
    switch (nag) {
    case 1:
        return "!";
    case 2:
        return "?";
    case 3:
        return "!!";
    case 4:
        return "??";
    case 5:
        return "!?";
    case 6:
        return "?!";
    case 10:
        return "=";
    case 13:
        return "\u221E";
    case 14:
        return "\u2A72";
    case 15:
        return "\u2A71";
    case 16:
        return "\u00B1";
    case 17:
        return "\u2213";
    case 18:
        return "+\u2212";
    case 19:
        return "\u2212+";
    case 22:
    case 23:
        return "\u2A00";
    default: {
        std::string text(1, '$');
        // to_string takes the nag as an int, so 146 gives "$146"; appending the uint8_t itself
        // would add a single character.
        text += std::to_string(nag);
        return text;
    }
    }
}

GameTree::GameTree() : nodes_(1), alive_(1, true) {}

GameTree::GameTree(const GameRecord& line) : GameTree() {
    if (!line.startsFromStandardPosition()) restart(line.startFen());
    NodeId at = Root;
    // If a move is refused, at becomes NoNode and the later calls fail on that parent, so the tree
    // keeps the line up to the refused move.
    for (const PlayedMove& played : line.moves()) at = addMove(at, played.move);
}

bool GameTree::restart(std::string_view fen, std::string* reason) {
    // Parsed into a local record so that a refused FEN returns before the tree changes. The reset
    // below replaces start_ too, so the new start goes in last.
    GameRecord start;
    if (!start.restart(fen, reason)) return false;
    *this = GameTree();
    start_ = std::move(start);
    return true;
}

bool GameTree::contains(NodeId id) const {
    return id >= 0 && std::size_t(id) < nodes_.size() && alive_[std::size_t(id)];
}

// A reference into nodes_ lasts only until addMove grows the vector.
const GameNode& GameTree::node(NodeId id) const {
    static const GameNode none{};
    return contains(id) ? nodes_[std::size_t(id)] : none;
}

const Position& GameTree::position(NodeId id) const {
    // Nothing fills the root's own played.after, so its position comes from start_. An unknown id
    // gets the same answer; contains tells the two apart.
    if (id == Root || !contains(id)) return startPosition();
    return nodes_[std::size_t(id)].played.after;
}

int GameTree::ply(NodeId id) const {
    if (id == Root || !contains(id)) return 0;
    const PlayedMove& played = nodes_[std::size_t(id)].played;
    const int blackFirst = startPosition().sideToMove == Black ? 1 : 0;
    // Counts from the side that moved first. With Black to start at move 10, Black's move gives 0
    // + 1 - 1 + 1 = 1 and White's reply, numbered 11, gives 2 + 0 - 1 + 1 = 2.
    return 2 * (played.moveNumber - startCounters().moveNumber) + int(played.side) - blackFirst + 1;
}

NodeId GameTree::addMove(NodeId parent, const Move& move, std::string* reason) {
    if (!contains(parent)) {
        if (reason) *reason = "no such place in the game";
        return NoNode;
    }
    // Looked up before the legality and size checks, so a move already in the tree can be played
    // again even when the tree is full.
    for (NodeId child : nodes_[std::size_t(parent)].children)
        if (sameMove(nodes_[std::size_t(child)].played.move, move)) {
            if (reason) reason->clear();
            return child;
        }

    Position before = position(parent);
    MoveList list;
    const int count = before.fillMoves(list);
    const auto listed =
        std::find_if(list, list + count, [&](const Move& m) { return sameMove(m, move); });
    if (listed == list + count) {
        if (reason) {
            // Squares outside 0 to 63 are kept away from moveText and get the plain message.
            const bool onBoard = move.from >= 0 && move.from < 64 && move.to >= 0 && move.to < 64;
            *reason =
                onBoard ? moveText(move) + " is not a legal move here" : "not a legal move here";
        }
        return NoNode;
    }
    if (live_ >= MaxNodes) {
        if (reason)
            *reason =
                "a game has at most " + std::to_string(MaxNodes) + " moves with its variations";
        return NoNode;
    }

    GameNode child;
    child.parent = parent;
    PlayedMove& played = child.played;
    played.move = *listed;
    played.uci = moveText(played.move);
    played.san = sanText(before, played.move);
    played.side = before.sideToMove;
    int clock = startCounters().halfmoveClock;
    played.moveNumber = startCounters().moveNumber;
    if (parent != Root) {
        const PlayedMove& last = nodes_[std::size_t(parent)].played;
        clock = last.halfmoveClock;
        // The number rises only after a Black move: White's 12 is answered by Black's 12, then
        // comes White's 13.
        played.moveNumber = last.moveNumber + (last.side == Black ? 1 : 0);
    }
    // The lowest bit of a piece code is the side, so masking it finds a pawn of either colour. The
    // board before the move is read, so a promotion counts as a pawn move.
    const bool pawnMove = (before.mailbox[played.move.from] & ~1) == Pawn;
    played.after = before;
    played.after.makeMove(played.move);
    // Has to follow makeMove, which fills in captured, en passant included.
    played.halfmoveClock = pawnMove || played.move.captured != Empty ? 0 : clock + 1;

    const auto id = NodeId(nodes_.size());
    nodes_.push_back(std::move(child));
    alive_.push_back(true);
    ++live_;
    // Indexed afresh, because the push_back on nodes_ may have moved the nodes and left earlier
    // references dangling.
    nodes_[std::size_t(parent)].children.push_back(id);
    if (reason) reason->clear();
    return id;
}

NodeId GameTree::addSan(NodeId parent, std::string_view san, std::string* reason) {
    // Tested here and not left to addMove, because position would answer an unknown id with the
    // start and the SAN would be read on the wrong board.
    if (!contains(parent)) {
        if (reason) *reason = "no such place in the game";
        return NoNode;
    }
    const SanRead read = readSan(position(parent), san);
    if (!read) {
        if (reason) *reason = read.reason;
        return NoNode;
    }
    return addMove(parent, read.move, reason);
}

// Climbs the parent links and then reverses. Root gives an empty path, just as an unknown id does.
std::vector<NodeId> GameTree::path(NodeId id) const {
    std::vector<NodeId> line;
    if (!contains(id)) return line;
    for (; id != Root; id = nodes_[std::size_t(id)].parent) line.push_back(id);
    std::reverse(line.begin(), line.end());
    return line;
}

NodeId GameTree::lineEnd(NodeId id) const {
    if (!contains(id)) return NoNode;
    while (!nodes_[std::size_t(id)].children.empty()) id = nodes_[std::size_t(id)].children.front();
    return id;
}

bool GameTree::isMainLine(NodeId id) const {
    if (!contains(id)) return false;
    for (; id != Root; id = nodes_[std::size_t(id)].parent) {
        const NodeId parent = nodes_[std::size_t(id)].parent;
        if (nodes_[std::size_t(parent)].children.front() != id) return false;
    }
    return true;
}

// For an unknown id the path is empty, so the result is the bare start, settled with the given
// result.
GameRecord GameTree::record(NodeId id, GameResult recorded) const {
    GameRecord line = start_;
    // A start the rules end at once (bare kings) may still have moves in the tree.
    line.rewind(0);
    for (NodeId step : path(id)) line.replay(nodes_[std::size_t(step)].played.move);
    line.settle(recorded);
    return line;
}

bool GameTree::promote(NodeId id) {
    if (!contains(id) || id == Root) return false;
    std::vector<NodeId>& siblings = nodes_[std::size_t(nodes_[std::size_t(id)].parent)].children;
    const auto at = std::find(siblings.begin(), siblings.end(), id);
    if (at == siblings.begin()) return false;
    // Swaps with the neighbour in front: promoting c in a, b, c gives a, c, b, and a second call
    // gives c, a, b.
    std::iter_swap(at, at - 1);
    return true;
}

bool GameTree::makeMainLine(NodeId id) {
    if (!contains(id)) return false;
    bool changed = false;
    for (; id != Root; id = nodes_[std::size_t(id)].parent) {
        std::vector<NodeId>& siblings =
            nodes_[std::size_t(nodes_[std::size_t(id)].parent)].children;
        const auto at = std::find(siblings.begin(), siblings.end(), id);
        if (at == siblings.begin()) continue;
        // Brings the node to the front and keeps the order of the others: c in a, b, c gives c, a,
        // b, where a plain swap would give c, b, a.
        std::rotate(siblings.begin(), at, at + 1);
        changed = true;
    }
    return changed;
}

bool GameTree::remove(NodeId id) {
    if (!contains(id) || id == Root) return false;
    std::vector<NodeId>& siblings = nodes_[std::size_t(nodes_[std::size_t(id)].parent)].children;
    // When the first child goes, the next variation moves up and becomes the continuation.
    siblings.erase(std::find(siblings.begin(), siblings.end(), id));
    // An explicit stack instead of recursion, as a line can be very deep. The children are copied
    // to pending before the reset destroys their list. As live_ falls, addMove has room under
    // MaxNodes again.
    for (std::vector<NodeId> pending{id}; !pending.empty();) {
        const NodeId gone = pending.back();
        pending.pop_back();
        GameNode& node = nodes_[std::size_t(gone)];
        pending.insert(pending.end(), node.children.begin(), node.children.end());
        node = GameNode(); // its memory goes, its id stays taken
        alive_[std::size_t(gone)] = false;
        --live_;
    }
    return true;
}

void GameTree::setBefore(NodeId id, std::string text) {
    if (contains(id) && id != Root) nodes_[std::size_t(id)].before = std::move(text);
}

void GameTree::setAfter(NodeId id, MarkedComment comment) {
    if (contains(id)) nodes_[std::size_t(id)].after = std::move(comment);
}

void GameTree::setNags(NodeId id, std::vector<std::uint8_t> nags) {
    if (contains(id) && id != Root) nodes_[std::size_t(id)].nags = std::move(nags);
}

bool GameTree::sameGame(const GameTree& other) const {
    if (startFen() != other.startFen()) return false;
    // Without recursion: a tree may nest variations as deep as it has nodes.
    for (std::vector<std::pair<NodeId, NodeId>> pending{{Root, Root}}; !pending.empty();) {
        const auto [mine, theirs] = pending.back();
        pending.pop_back();
        const GameNode& a = nodes_[std::size_t(mine)];
        const GameNode& b = other.nodes_[std::size_t(theirs)];
        // The equal child counts checked here make it valid to index both child lists with the
        // same i below.
        if (a.children.size() != b.children.size() || a.before != b.before ||
            !sameComment(a.after, b.after) || a.nags != b.nags)
            return false;
        if (mine != Root && !sameMove(a.played.move, b.played.move)) return false;
        for (std::size_t i = 0; i < a.children.size(); ++i)
            pending.emplace_back(a.children[i], b.children[i]);
    }
    return true;
}
