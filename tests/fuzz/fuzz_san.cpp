// The SAN reader. The input is a FEN on its first line (the start position where it is
// refused or missing) and then words of SAN, each read in the position the words before it
// reached. A move read is one the position lists; its SAN, written, reads back as the same
// move. A word refused gives its kind and a reason and is passed over. In every position
// reached, each legal move's SAN is unique, names its check or mate rightly and reads back
// as that move.

#include "fuzzcheck.h"

#include "notation.h"
#include "position.h"
#include "san.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int MaxPlies = 48;

bool sameMove(const Move& a, const Move& b) {
    return a.type == b.type && a.from == b.from && a.to == b.to;
}

std::vector<Move> legal(Position& pos) {
    MoveList list;
    const int count = pos.fillMoves(list);
    return std::vector<Move>(list, list + count);
}

void checkAllMoves(Position& pos) {
    const std::string fen = pos.fen();
    std::set<std::string> seen;
    for (Move move : legal(pos)) {
        const std::string san = sanText(pos, move);
        const std::string line = fen + ", " + moveText(move) + " written '" + san + "'";
        FUZZ_CHECK(!san.empty() && seen.insert(san).second, line + ": empty or not unique");
        Position after = pos;
        after.makeMove(move);
        const bool check = after.checkers != 0;
        const bool mate = check && legal(after).empty();
        FUZZ_CHECK(san.back() == '#'   ? mate
                   : san.back() == '+' ? check && !mate
                                       : !check,
                   line + ": check sign wrong");
        const SanRead read = readSan(pos, san);
        FUZZ_CHECK(read && sameMove(read.move, move),
                   line + ": read back as " + (read ? moveText(read.move) : read.reason));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Position pos;
    pos.setFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    const std::size_t lineEnd = text.find('\n');
    if (lineEnd != std::string_view::npos) {
        pos.setFen(text.substr(0, lineEnd)); // a refused FEN leaves the start position
        text.remove_prefix(lineEnd + 1);
    }
    checkAllMoves(pos);

    int plies = 0;
    std::size_t at = 0;
    while (at < text.size() && plies < MaxPlies) {
        const std::size_t start = text.find_first_not_of(" \t\r\n", at);
        if (start == std::string_view::npos) break;
        const std::size_t end = std::min(text.find_first_of(" \t\r\n", start), text.size());
        const std::string_view word = text.substr(start, end - start);
        at = end;

        const SanRead read = readSan(pos, word);
        const std::string line = pos.fen() + ", '" + std::string(word) + "'";
        if (!read) {
            FUZZ_CHECK(read.error != SanError::None && !read.reason.empty(),
                       line + ": refused without a reason");
            continue;
        }
        FUZZ_CHECK(read.error == SanError::None && read.reason.empty(), line);
        bool listed = false;
        for (const Move& move : legal(pos)) listed |= sameMove(move, read.move);
        FUZZ_CHECK(listed, line + ": read as the unlisted " + moveText(read.move));
        const std::string san = sanText(pos, read.move);
        const SanRead again = readSan(pos, san);
        FUZZ_CHECK(again && sameMove(again.move, read.move),
                   line + ": written '" + san + "', read back as " +
                       (again ? moveText(again.move) : again.reason));
        Move played = read.move;
        pos.makeMove(played);
        ++plies;
        checkAllMoves(pos);
    }
    return 0;
}
