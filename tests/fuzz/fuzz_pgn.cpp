// The PGN index and reader. The index must cut the text into ordered games that the reader
// agrees with: each piece holds a game (read or refused, never "no game"), as many pieces as
// games, the first piece read as the whole text reads, and for a game read the index's move
// count and listed tags are the reader's. A game read must write and read back to the same
// record and tags (as the export format keeps them), to the same tree (moves, variations,
// comments and NAGs) whose main line is the record, and write again the same bytes.
//
// A long input is also repeated into a text of a megabyte, whose index must stay in proportion
// to its size: no more processor time than the index of a megabyte of ordinary games times a
// generous factor, and than twice four times that of its first quarter; and (on that quarter)
// at most 128 bytes of index a byte. The corpus replay checks every long input so; libFuzzer,
// to which the check is slow, one in sixteen of them (chosen by their bytes, so that a finding
// reproduces) on a quarter of the length.

#include "fuzzcheck.h"

#include "pgn.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEL_FUZZ_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QUORVEL_FUZZ_ASAN 1
#endif
#ifdef QUORVEL_FUZZ_ASAN
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

namespace {

// Games read and written per input: every game's place is checked, the first 256 and the last
// are read (thousands of one-byte games would make each input slow to fuzz), the first 4
// written.
constexpr std::size_t MaxGamesRead = 256;
constexpr std::size_t MaxGamesWritten = 4;

constexpr std::string_view roster[] = {"Event", "Site", "Date", "Round", "White", "Black"};

constexpr std::pair<PgnListTag, std::string_view> listedTags[] = {
    {PgnListTag::Event, "Event"}, {PgnListTag::Date, "Date"},     {PgnListTag::White, "White"},
    {PgnListTag::Black, "Black"}, {PgnListTag::Result, "Result"},
};

// Inputs from this size on are checked for time and memory on a long text made of them: of a
// megabyte in the corpus replay, of a quarter of it for one in sixteen of libFuzzer's inputs.
constexpr std::size_t LongInput = 2048;
constexpr std::size_t LongText = 1024 * 1024;
constexpr std::size_t FuzzedLongText = LongText / 4;
constexpr std::size_t LongSample = 16;
// The index of a long text may take this many times as long as that of as many bytes of
// ordinary games (one-byte games take about nine times as long), and this many times as long as
// that of its first quarter, plus an allowance for a busy machine. All are timed in the same
// build, sanitizers or not.
constexpr double TimeFactor = 25;
constexpr double GrowthFactor = 8;
constexpr double TimeAllowanceMs = 10;
constexpr int TimingRuns = 3;
constexpr std::size_t MaxIndexBytesPerByte = 128;

bool validTagName(std::string_view name) {
    if (name.empty() || (name.front() >= '0' && name.front() <= '9') || name.front() == '_')
        return false;
    for (char ch : name)
        if (!((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
              ch == '_'))
            return false;
    return true;
}

// A tag value as the export format writes it: on one line, without tabs.
std::string exported(std::string value) {
    for (char& ch : value)
        if (ch == '\n' || ch == '\r' || ch == '\t') ch = ' ';
    return value;
}

bool sameRecord(const GameRecord& a, const GameRecord& b) {
    return a.startFen() == b.startFen() && a.uciMoves() == b.uciMoves() &&
           a.result() == b.result() && a.end() == b.end() && a.fen() == b.fen();
}

std::string show(const GameRecord& r) {
    return "start " + r.startFen() + ", moves '" + r.uciMoves() + "', result " +
           std::string(resultText(r.result())) + ", end " + std::to_string(int(r.end()));
}

void checkRoundTrip(const PgnGame& game, const std::string& where) {
    const std::string written = writePgn(game);
    const PgnRead again = readPgnGame(written);
    FUZZ_CHECK(again, where + ": written game refused: " + again.error.message() + "\n" + written);
    const GameRecord& record = game.record;
    FUZZ_CHECK(sameRecord(again.game.record, record), where + ": read " + show(record) +
                                                          "\n  read back " +
                                                          show(again.game.record) + "\n" + written);
    const GameTree& tree = game.tree;
    const GameRecord mainLine = tree.record(tree.lineEnd(GameTree::Root));
    FUZZ_CHECK(mainLine.startFen() == record.startFen() && mainLine.uciMoves() == record.uciMoves(),
               where + ": the tree's main line " + show(mainLine) + " is not the record " +
                   show(record));
    FUZZ_CHECK(again.game.tree.sameGame(tree),
               where + ": the tree read back differs (" + std::to_string(tree.size()) + " and " +
                   std::to_string(again.game.tree.size()) + " nodes)\n" + written);

    // Every tag the export format keeps, with the roster and the setup it adds.
    std::vector<PgnTag> expected;
    for (std::string_view name : roster) {
        std::string value = exported(game.tag(name));
        if (value.empty()) value = name == "Date" ? "????.??.??" : "?";
        expected.push_back({std::string(name), value});
    }
    expected.push_back({"Result", std::string(resultText(record.result()))});
    if (!record.startsFromStandardPosition()) {
        expected.push_back({"SetUp", "1"});
        expected.push_back({"FEN", record.startFen()});
    }
    for (const PgnTag& tag : game.tags) {
        bool kept = validTagName(tag.name) && tag.name != "SetUp" && tag.name != "FEN" &&
                    tag.name != "Result";
        for (std::string_view name : roster) kept &= tag.name != name;
        if (kept) expected.push_back({tag.name, exported(tag.value)});
    }
    FUZZ_CHECK(again.game.tags.size() == expected.size(),
               where + ": " + std::to_string(again.game.tags.size()) + " tags read back, " +
                   std::to_string(expected.size()) + " written\n" + written);
    for (const PgnTag& tag : expected)
        FUZZ_CHECK(again.game.tag(tag.name) == tag.value,
                   where + ": tag " + tag.name + " '" + tag.value + "' read back as '" +
                       again.game.tag(tag.name) + "'\n" + written);

    FUZZ_CHECK(writePgn(again.game) == written,
               where + ": written again differently\n" + written + "\n" + writePgn(again.game));
    const std::vector<PgnGameInfo> index = indexPgn(written);
    FUZZ_CHECK(index.size() == 1 && index[0].plies == record.plyCount() &&
                   index[0].tag(written, PgnListTag::White) == again.game.tag("White") &&
                   index[0].tag(written, PgnListTag::Result) == again.game.tag("Result"),
               where + ": the written game indexed otherwise\n" + written);
}

std::size_t heapBytes() {
#ifdef QUORVEL_FUZZ_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

double cpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The processor time of an index pass over a text, games counted, not kept: fresh memory
// costs page faults, whose time says nothing of the index (its memory is checked apart).
double indexMs(std::string_view text, std::size_t& games) {
    const double start = cpuMs();
    PgnIndexer indexer(text);
    games = 0;
    for (PgnGameInfo game; indexer.next(game);) ++games;
    return cpuMs() - start;
}

// The index of a megabyte of ordinary games, the best of three.
double ordinaryMs() {
    static const double best = [] {
        const std::string game = "[Event \"Club\"]\n[White \"Ann\"]\n[Black \"Bob\"]\n"
                                 "[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 {a comment} Nc6 3. Bb5 a6 "
                                 "4. Ba4 Nf6 5. O-O Be7 1-0\n\n";
        std::string text;
        while (text.size() < LongText) text += game;
        double fastest = 1e300;
        std::size_t games = 0;
        for (int i = 0; i < 3; ++i) fastest = std::min(fastest, indexMs(text, games));
        return fastest;
    }();
    return best;
}

// The input repeated into a long text: one-byte games, a line of tags, a comment or a line of
// junk made long.
void checkLongText(std::string_view input, std::size_t length) {
    std::string text;
    text.reserve(length + input.size());
    while (text.size() < length) text += input;

    // Timings on a shared machine stray: a bound missed once is timed again, the best of
    // three runs of each text deciding.
    std::size_t games = 0;
    double ms = indexMs(text, games);
    const std::string_view part = std::string_view(text).substr(0, length / 4);
    std::size_t partGames = 0;
    double partMs = indexMs(part, partGames);
    const double ordinary = ordinaryMs() * double(text.size()) / double(LongText);
    const auto withinBounds = [&] {
        return ms <= TimeFactor * ordinary + TimeAllowanceMs &&
               ms <= GrowthFactor * partMs + TimeAllowanceMs;
    };
    for (int run = 1; run < TimingRuns && !withinBounds(); ++run) {
        ms = std::min(ms, indexMs(text, games));
        partMs = std::min(partMs, indexMs(part, partGames));
    }
    FUZZ_CHECK(ms <= TimeFactor * ordinary + TimeAllowanceMs,
               "the index of " + std::to_string(text.size()) + " bytes takes " +
                   std::to_string(ms) + " ms of processor time, as many bytes of ordinary games " +
                   std::to_string(ordinary) + " ms");
    // A game takes at least a byte.
    FUZZ_CHECK(games <= text.size(),
               std::to_string(games) + " games in " + std::to_string(text.size()) + " bytes");

    // Four times the text, four times the time: twice that is allowed, where the square of the
    // length would take sixteen.
    FUZZ_CHECK(ms <= GrowthFactor * partMs + TimeAllowanceMs,
               "the index of " + std::to_string(text.size()) + " bytes takes " +
                   std::to_string(ms) + " ms of processor time, of its first " +
                   std::to_string(part.size()) + " bytes " + std::to_string(partMs) + " ms");

    const std::size_t before = heapBytes();
    const std::vector<PgnGameInfo> index = indexPgn(part);
    const std::size_t used = heapBytes() - before;
    FUZZ_CHECK(used <= MaxIndexBytesPerByte * part.size(),
               "the index of " + std::to_string(part.size()) + " bytes (" +
                   std::to_string(index.size()) + " games) takes " + std::to_string(used) +
                   " bytes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<PgnGameInfo> index = indexPgn(text);
    const PgnRead whole = readPgnGame(text);
    FUZZ_CHECK(index.empty() == (whole.error.kind == PgnError::Kind::NoGame),
               std::to_string(index.size()) +
                   " games indexed, the reader: " + whole.error.message());

    std::size_t previousEnd = 0;
    for (std::size_t i = 0; i < index.size(); ++i) {
        const PgnGameInfo& info = index[i];
        const std::string where = "game " + std::to_string(i + 1);
        FUZZ_CHECK(info.offset() >= previousEnd && info.length() <= text.size() - info.offset() &&
                       info.length() > 0 && info.plies >= 0,
                   where + ": at " + std::to_string(info.offset()) + " length " +
                       std::to_string(info.length()));
        previousEnd = info.offset() + info.length();
        if (i >= MaxGamesRead && i + 1 < index.size()) continue;

        const PgnRead read = readPgnGame(text.substr(info.offset(), info.length()), int(i + 1));
        FUZZ_CHECK(read.error.kind != PgnError::Kind::NoGame, where + ": indexed, but no game");
        FUZZ_CHECK(read.error.game == int(i + 1),
                   where + ": numbered " + std::to_string(read.error.game));
        if (i == 0) {
            FUZZ_CHECK(read.error.kind == whole.error.kind &&
                           read.error.message() == whole.error.message() &&
                           (!read || sameRecord(read.game.record, whole.game.record)),
                       "the first game read alone: " + read.error.message() +
                           "; in the whole text: " + whole.error.message());
        }
        if (!read) {
            FUZZ_CHECK(!read.error.message().empty(), where + ": refused without a message");
            continue;
        }
        FUZZ_CHECK(info.plies == read.game.record.plyCount(),
                   where + ": the index counts " + std::to_string(info.plies) +
                       " half-moves, the reader " + std::to_string(read.game.record.plyCount()));
        for (const auto& [tag, name] : listedTags)
            FUZZ_CHECK(info.tag(text, tag) == read.game.tag(name),
                       where + ": the index's " + std::string(name) + " '" + info.tag(text, tag) +
                           "' differs from the reader's '" + read.game.tag(name) + "'");
        if (i < MaxGamesWritten) checkRoundTrip(read.game, where);
    }
    if (size >= LongInput && !fuzzInputName.empty())
        checkLongText(text, LongText);
    else if (size >= LongInput && std::hash<std::string_view>()(text) % LongSample == 0)
        checkLongText(text, FuzzedLongText);
    return 0;
}
