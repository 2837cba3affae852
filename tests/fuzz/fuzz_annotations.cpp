// Circles and arrows in a PGN comment (readMarks, writeMarks). Every mark read is a colour of the
// four and a square on the board, an arrow between two squares. The text kept is the comment
// without the commands read, so never longer than it. Written back, the comment reads as the same
// marks and text, and writing that again gives the same bytes; with the marks cleared it is no
// longer than the text and reads no marks.

#include "fuzzcheck.h"

#include "annotations.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

bool validColour(MarkColour colour) {
    return colour == MarkColour::Green || colour == MarkColour::Red || colour == MarkColour::Blue ||
           colour == MarkColour::Yellow;
}

bool onBoard(Square q) {
    return q >= 0 && q < 64;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view comment(reinterpret_cast<const char*>(data), size);
    const MarkedComment read = readMarks(comment);

    for (const SquareMark& circle : read.marks.circles)
        FUZZ_CHECK(validColour(circle.colour) && onBoard(circle.square), "bad circle");
    for (const ArrowMark& arrow : read.marks.arrows)
        FUZZ_CHECK(validColour(arrow.colour) && onBoard(arrow.from) && onBoard(arrow.to) &&
                       arrow.from != arrow.to,
                   "bad arrow");
    FUZZ_CHECK(read.text.size() <= comment.size(), "text longer than the comment");
    FUZZ_CHECK(read.marks.empty() == !read.at, "marks without a place, or a place without marks");
    FUZZ_CHECK(!read.at || *read.at <= read.text.size(), "place beyond the text");

    const std::string written = writeMarks(read);
    const MarkedComment again = readMarks(written);
    FUZZ_CHECK(again.marks == read.marks, "written '" + written + "' reads other marks");
    FUZZ_CHECK(again.text == read.text, "written '" + written + "' reads the text '" + again.text +
                                            "', not '" + read.text + "'");
    FUZZ_CHECK(writeMarks(again) == written, "written twice differs: '" + written + "'");

    MarkedComment cleared = read;
    cleared.marks = {};
    const std::string clearedText = writeMarks(cleared);
    FUZZ_CHECK(clearedText.size() <= read.text.size(), "cleared is longer than the text");
    FUZZ_CHECK(readMarks(clearedText).marks.empty(),
               "cleared '" + clearedText + "' still reads marks");
    return 0;
}
