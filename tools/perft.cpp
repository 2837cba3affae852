// quorvel-perft DEPTH [FEN]: counts the leaves of the legal move tree, per root move in
// generation order, then in total. Without a FEN it starts from the initial position.

#include "perft.h"
#include "notation.h"
#include "position.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

constexpr unsigned MaxDepth = 30;

int usage(const std::string& why) {
    std::fprintf(stderr, "quorvel-perft: %s (usage: quorvel-perft DEPTH [FEN])\n", why.c_str());
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) return usage("no depth given");

    // A checked parse: no sign, no blanks, nothing after the digits, no overflow.
    const std::string_view depthText = argv[1];
    unsigned parsed = 0;
    const char* const end = depthText.data() + depthText.size();
    const auto [stop, error] = std::from_chars(depthText.data(), end, parsed);
    if (depthText.empty() || error != std::errc() || stop != end || parsed > MaxDepth)
        return usage("the depth must be a whole number from 0 to " + std::to_string(MaxDepth) +
                     ", not '" + std::string(depthText) + "'");
    const int depth = static_cast<int>(parsed);

    Position pos;
    if (argc > 2) {
        // The FEN may come as one argument or as its fields.
        std::string fen = argv[2];
        for (int i = 3; i < argc; ++i) fen += std::string(" ") + argv[i];
        std::string reason;
        if (!pos.setFen(fen, &reason)) return usage("bad FEN: " + reason);
    }

    if (depth == 0) {
        std::printf("Nodes searched: 1\n");
        return 0;
    }

    MoveList list;
    const int count = pos.fillMoves(list);
    std::uint64_t total = 0;
    for (int i = 0; i < count; ++i) {
        Position child = pos;
        child.makeMove(list[i]);
        const std::uint64_t nodes = perft(child, depth - 1);
        total += nodes;
        std::printf("%s: %llu\n", moveText(list[i]).c_str(),
                    static_cast<unsigned long long>(nodes));
    }
    std::printf("\nNodes searched: %llu\n", static_cast<unsigned long long>(total));
    return 0;
}
