// The PGN index and reader. The index must cut the text into ordered games that the reader
// agrees with: each piece holds a game (read or refused, never "no game"), as many pieces as
// games, the first piece read as the whole text reads, and for a game read the index's move
// count and roster are the reader's. A game read must write and read back to the same record
// and tags (as the export format keeps them) and write again the same bytes.

#include "fuzzcheck.h"

#include "pgn.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Games read and written per input; the index and the reader still meet every game.
constexpr std::size_t MaxGamesWritten = 4;

constexpr std::string_view roster[] = {"Event", "Site", "Date", "Round", "White", "Black"};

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
                   index[0].white == again.game.tag("White") &&
                   index[0].result == again.game.tag("Result"),
               where + ": the written game indexed otherwise\n" + written);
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
        FUZZ_CHECK(info.offset >= previousEnd && info.length <= text.size() - info.offset &&
                       info.length > 0 && info.plies >= 0,
                   where + ": at " + std::to_string(info.offset) + " length " +
                       std::to_string(info.length));
        previousEnd = info.offset + info.length;

        const PgnRead read = readPgnGame(text.substr(info.offset, info.length), int(i + 1));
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
        FUZZ_CHECK(info.event == read.game.tag("Event") && info.site == read.game.tag("Site") &&
                       info.date == read.game.tag("Date") && info.round == read.game.tag("Round") &&
                       info.white == read.game.tag("White") &&
                       info.black == read.game.tag("Black") &&
                       info.result == read.game.tag("Result"),
                   where + ": the index's roster differs from the reader's tags");
        if (i < MaxGamesWritten) checkRoundTrip(read.game, where);
    }
    return 0;
}
