#pragma once

#include "gamerecord.h"
#include "gametree.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A named opening: its ECO code ("B50") and its name ("Sicilian Defense: Modern Variations").
struct OpeningName {
    std::string eco;
    std::string name;
};

// The named positions of the opening data set (rules/openings/), found by position: a line's
// last position carries its name, so a game reaching it by another move order is named the
// same. A position is named by its game's line: the last position of the line, walking back
// from the end, that the data set names.
class OpeningNames {
public:
    // The data set compiled into the program, read once (thread-safe).
    static const OpeningNames& builtIn();

    // Reads the data set's text: a header line, then lines "eco<TAB>name<TAB>moves" with the
    // moves in SAN from the standard start ("1. e4 c5 2. Nf3"). A line that is not of that
    // form, or whose moves are not legal, is left out and told in `errors` (its number and why).
    // Where two lines reach one position the first names it.
    static OpeningNames fromTsv(std::string_view text, std::vector<std::string>* errors = nullptr);

    // The name of exactly this position (by its Polyglot key); null when it has none.
    const OpeningName* find(std::uint64_t key) const;
    // The deepest named position of the record's line up to `plies` half-moves (all of them
    // when negative); null when no position of it is named.
    const OpeningName* nameOf(const GameRecord& record, int plies = -1) const;
    // The same for the tree's line from its start to `node`.
    const OpeningName* nameOf(const GameTree& tree, NodeId node) const;
    // The same for a line of position keys, the start's first.
    const OpeningName* nameOf(const std::vector<std::uint64_t>& keys) const;

    // How many names, and how many named positions.
    std::size_t size() const { return names.size(); }
    std::size_t positions() const { return byKey.size(); }
    const std::vector<OpeningName>& all() const { return names; }
    // The index of a name in all(), for tables that keep it small.
    int indexOf(const OpeningName* name) const;

private:
    std::vector<OpeningName> names;
    std::unordered_map<std::uint64_t, int> byKey;
};
