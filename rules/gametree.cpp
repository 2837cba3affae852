#include "gametree.h"

#include <algorithm>

GameTree::GameTree() : nodes(1), alive(1, true) {}

GameTree::GameTree(const GameRecord& line) : GameTree() {
    start = line;
    start.takeBack(line.plyCount());
    NodeId at = Root;
    for (const PlayedMove& played : line.moves()) at = append(at, played);
}

bool GameTree::restart(std::string_view fen, std::string* reason) {
    GameRecord fresh;
    if (!fresh.restart(fen, reason)) return false;
    *this = GameTree(fresh);
    return true;
}

bool GameTree::contains(NodeId id) const {
    return id >= 0 && std::size_t(id) < nodes.size() && alive[std::size_t(id)];
}

const Position& GameTree::position(NodeId id) const {
    return id == Root ? start.startPosition() : node(id).played.after;
}

int GameTree::ply(NodeId id) const {
    int n = 0;
    for (; id != Root; id = node(id).parent) ++n;
    return n;
}

NodeId GameTree::append(NodeId parent, const PlayedMove& played) {
    const auto id = NodeId(nodes.size());
    GameNode fresh;
    fresh.parent = parent;
    fresh.played = played;
    nodes.push_back(std::move(fresh));
    alive.push_back(true);
    nodes[std::size_t(parent)].children.push_back(id);
    ++live;
    return id;
}

NodeId GameTree::addMove(NodeId parent, const Move& move, std::string* reason) {
    for (NodeId child : node(parent).children) {
        const Move& m = node(child).played.move;
        if (m.type == move.type && m.from == move.from && m.to == move.to) return child;
    }
    if (live >= MaxNodes) {
        if (reason) *reason = "the game has too many moves";
        return NoNode;
    }
    GameRecord line = record(parent);
    if (!line.replay(move, reason)) return NoNode;
    return append(parent, *line.lastMove());
}

NodeId GameTree::addSan(NodeId parent, std::string_view san, std::string* reason) {
    GameRecord line = record(parent);
    if (!line.playSan(san, reason)) return NoNode;
    return addMove(parent, line.lastMove()->move, reason);
}

std::vector<NodeId> GameTree::path(NodeId id) const {
    std::vector<NodeId> ids;
    for (; id != Root; id = node(id).parent) ids.push_back(id);
    std::reverse(ids.begin(), ids.end());
    return ids;
}

NodeId GameTree::lineEnd(NodeId id) const {
    while (!node(id).children.empty()) id = node(id).children.front();
    return id;
}

bool GameTree::isMainLine(NodeId id) const {
    for (; id != Root; id = node(id).parent)
        if (node(node(id).parent).children.front() != id) return false;
    return true;
}

GameRecord GameTree::record(NodeId id, GameResult recorded) const {
    GameRecord line = start;
    for (NodeId step : path(id)) line.replay(node(step).played.move);
    line.settle(recorded);
    return line;
}

bool GameTree::promote(NodeId id) {
    if (!contains(id) || id == Root) return false;
    auto& siblings = nodes[std::size_t(node(id).parent)].children;
    const auto at = std::find(siblings.begin(), siblings.end(), id);
    if (at == siblings.begin()) return false;
    std::iter_swap(at, at - 1);
    return true;
}

bool GameTree::makeMainLine(NodeId id) {
    bool moved = false;
    for (; id != Root; id = node(id).parent) {
        auto& siblings = nodes[std::size_t(node(id).parent)].children;
        const auto at = std::find(siblings.begin(), siblings.end(), id);
        if (at == siblings.begin()) continue;
        std::rotate(siblings.begin(), at, at + 1);
        moved = true;
    }
    return moved;
}

bool GameTree::remove(NodeId id) {
    if (!contains(id) || id == Root) return false;
    auto& siblings = nodes[std::size_t(node(id).parent)].children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), id));
    std::vector<NodeId> stack{id};
    while (!stack.empty()) {
        const NodeId gone = stack.back();
        stack.pop_back();
        alive[std::size_t(gone)] = false;
        --live;
        for (NodeId child : node(gone).children) stack.push_back(child);
        nodes[std::size_t(gone)].children.clear();
    }
    return true;
}

std::string nagSymbol(std::uint8_t nag) {
    switch (nag) {
    case 1: return "!";
    case 2: return "?";
    case 3: return "!!";
    case 4: return "??";
    case 5: return "!?";
    case 6: return "?!";
    case 10: return "=";
    case 13: return "\u221E";
    case 14: return "\u2A72";
    case 15: return "\u2A71";
    case 16: return "\u00B1";
    case 17: return "\u2213";
    case 18: return "+\u2212";
    case 19: return "\u2212+";
    case 22:
    case 23: return "\u2A00";
    default: break;
    }
    std::string text(1, '$');
    text.append(std::to_string(nag));
    return text;
}
