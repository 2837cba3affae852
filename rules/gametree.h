#pragma once

// Stand-in with the agreed names of the game tree, until the real one is merged.

#include "annotations.h"
#include "gamerecord.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using NodeId = std::int32_t;
constexpr NodeId NoNode = -1;

struct GameNode {
    NodeId parent = NoNode;
    std::vector<NodeId> children;
    PlayedMove played;
    std::string before;
    MarkedComment after;
    std::vector<std::uint8_t> nags;
};

class GameTree {
public:
    static constexpr NodeId Root = 0;
    static constexpr int MaxNodes = 100000;

    GameTree();
    explicit GameTree(const GameRecord& line);
    bool restart(std::string_view fen, std::string* reason = nullptr);

    const Position& startPosition() const { return start.startPosition(); }
    FenCounters startCounters() const { return start.startCounters(); }
    std::string startFen() const { return start.startFen(); }
    bool startsFromStandardPosition() const { return start.startsFromStandardPosition(); }

    bool contains(NodeId id) const;
    const GameNode& node(NodeId id) const { return nodes[std::size_t(id)]; }
    const Position& position(NodeId id) const;
    int ply(NodeId id) const;
    int size() const { return live; }

    NodeId addMove(NodeId parent, const Move& move, std::string* reason = nullptr);
    NodeId addSan(NodeId parent, std::string_view san, std::string* reason = nullptr);

    std::vector<NodeId> path(NodeId id) const;
    NodeId lineEnd(NodeId id) const;
    std::vector<NodeId> mainLine() const { return path(lineEnd(Root)); }
    bool isMainLine(NodeId id) const;
    GameRecord record(NodeId id, GameResult recorded = GameResult::Ongoing) const;

    bool promote(NodeId id);
    bool makeMainLine(NodeId id);
    bool remove(NodeId id);

    void setBefore(NodeId id, std::string text) { nodes[std::size_t(id)].before = std::move(text); }
    void setAfter(NodeId id, MarkedComment comment) { nodes[std::size_t(id)].after = std::move(comment); }
    void setNags(NodeId id, std::vector<std::uint8_t> nags) { nodes[std::size_t(id)].nags = std::move(nags); }

private:
    NodeId append(NodeId parent, const PlayedMove& played);

    GameRecord start;
    std::vector<GameNode> nodes;
    std::vector<bool> alive;
    int live = 1;
};

std::string nagSymbol(std::uint8_t nag);
