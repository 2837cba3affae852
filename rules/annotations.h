#pragma once

#include "types.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The coloured circles and arrows a person draws on the board, as PGN comments carry them in
// the widespread commands "[%csl Gd4,Re5]" (circled squares) and "[%cal Ge2e4,Rd8d4]" (arrows):
// a colour letter G, R, B or Y, then one square or two.

enum class MarkColour : char {
    Green = 'G',
    Red = 'R',
    Blue = 'B',
    Yellow = 'Y',
};

struct SquareMark {
    Square square;
    MarkColour colour;
    bool operator==(const SquareMark&) const = default;
};

struct ArrowMark {
    Square from;
    Square to; // never the same square as from
    MarkColour colour;
    bool operator==(const ArrowMark&) const = default;
};

struct BoardMarks {
    std::vector<SquareMark> circles;
    std::vector<ArrowMark> arrows;
    bool empty() const { return circles.empty() && arrows.empty(); }
    bool operator==(const BoardMarks&) const = default;
};

// A comment split into its marks and everything else, with what it takes to write it back as
// it was: the commands go back where the first of them stood, in their order, with the same
// blanks between them.
struct MarkedComment {
    BoardMarks marks;
    // The comment without the commands read: other text and other commands ("[%clk 0:05:00]")
    // exactly as written, and any %csl or %cal command with an entry that could not be read.
    std::string text;
    // Where in text the commands stood; none when the comment had none (new marks then go
    // first, a blank before the text).
    std::optional<std::size_t> at;
    // What stood between two commands read, when it was blanks only.
    std::string separator;
    // The arrows came before the circles.
    bool arrowsFirst = false;
};

// Reads the %csl and %cal commands of a comment. A command with any entry that is not a colour
// letter and a square (two different squares for an arrow) is left in the text whole, so
// nothing of a comment is lost or half read. Blanks around the entries are allowed.
MarkedComment readMarks(std::string_view comment);

// The comment with its marks: readMarks(c) written back gives c again when its commands stood
// together, each kind once, entries without blanks. Marks without a place go first. With no
// marks left, the commands go and so does one of the blanks that stood around them.
std::string writeMarks(const MarkedComment& comment);

// The commands alone, circles then arrows: "[%csl Gd4][%cal Ge2e4]"; empty for no marks.
std::string markCommands(const BoardMarks& marks, bool arrowsFirst = false,
                         std::string_view separator = {});
