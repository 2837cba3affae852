/*
 * Splits a comment into board marks and remaining text, and puts the two together again.
 * readMarks() scans from left to right for "[%...]" commands, gives %csl and %cal to readEntries()
 * and copies everything it does not take into the text. On the way it notes where the first
 * command stood, which kind it was and what separated it from the next. writeMarks() uses these
 * notes to insert what markCommands() builds, so the place is an offset into the text without the
 * commands, not into the original comment.
 */
#include "annotations.h"

#include <algorithm>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// True for empty text too, which lets commands that touch each other count as one block.
bool allBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), isBlank);
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<MarkColour> colourOf(char c) {
    switch (c) {
    case 'G':
    case 'R':
    case 'B':
    case 'Y':
        // The enumerators have the letters as their values, so the cast is the whole conversion,
        // and markCommands() casts back. Lower-case letters are refused.
        return MarkColour(c);
    default:
        return std::nullopt;
    }
}

Square squareOf(std::string_view text) {
    if (text.size() != 2 || text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8')
        return NoSquare;
    return makeSquare(text[0] - 'a', text[1] - '1');
}

void appendSquare(std::string& out, Square q) {
    out += char('a' + fileOf(q));
    out += char('1' + rankOf(q));
}

// The entries of one command, comma-separated; false, adding nothing, when any cannot be read.
bool readEntries(std::string_view args, bool arrows, BoardMarks& marks) {
    // Marks collect here and reach the caller only when the whole command has been read. The
    // caller keeps a refused command in the text, so marks taken from half of it would appear
    // twice when written back.
    BoardMarks read;
    args = trimmed(args);
    if (args.empty()) return false;
    while (true) {
        const std::size_t comma = args.find(',');
        const std::string_view entry = trimmed(args.substr(0, comma));
        // A colour and one square, "Gd4", or two, "Ge2e4". This comes before the entry is indexed,
        // and it also refuses the empty entry that a trailing comma leaves.
        if (entry.size() != (arrows ? 5u : 3u)) return false;
        const std::optional<MarkColour> colour = colourOf(entry[0]);
        const Square first = squareOf(entry.substr(1, 2));
        if (!colour || first == NoSquare) return false;
        if (arrows) {
            const Square second = squareOf(entry.substr(3, 2));
            if (second == NoSquare || second == first) return false;
            read.arrows.push_back({first, second, *colour});
        } else {
            read.circles.push_back({first, *colour});
        }
        if (comma == std::string_view::npos) break;
        args.remove_prefix(comma + 1);
    }
    // Added to what is there, so several commands of one kind in a comment gather in one list,
    // duplicates included.
    marks.circles.insert(marks.circles.end(), read.circles.begin(), read.circles.end());
    marks.arrows.insert(marks.arrows.end(), read.arrows.begin(), read.arrows.end());
    return true;
}

} // namespace

MarkedComment readMarks(std::string_view comment) {
    MarkedComment result;
    int commandsRead = 0;
    // Whether only commands read, and blanks, have come since the first command read.
    bool inFirstBlock = false;
    std::size_t pos = 0;
    while (pos < comment.size()) {
        const std::size_t open = comment.find("[%", pos);
        const std::size_t close = open == std::string_view::npos ? open : comment.find(']', open);
        // Without a further "[%", or without a "]" to close it, the rest is plain text.
        if (close == std::string_view::npos) {
            result.text += comment.substr(pos);
            break;
        }
        const std::string_view between = comment.substr(pos, open - pos);
        const std::string_view body = comment.substr(open + 2, close - open - 2);
        // When no blank follows the name, the name is the whole body and the arguments are empty,
        // so readEntries() refuses "[%csl]".
        const auto nameEnd =
            std::size_t(std::find_if(body.begin(), body.end(), isBlank) - body.begin());
        const std::string_view name = body.substr(0, nameEnd);
        const bool known = name == "csl" || name == "cal";
        // A command between "[" and "%" stays: taking it out would make the text around it a
        // command of its own, read as marks the comment never had.
        const auto splicesAfter = [&](bool joining) {
            const char previous = !joining && !between.empty() ? between.back()
                                  : result.text.empty()        ? '\0'
                                                               : result.text.back();
            return previous == '[' && close + 1 < comment.size() && comment[close + 1] == '%';
        };
        // Blanks between the commands of the first block leave the text with them, unless that
        // would splice; the command then stands apart, its blanks kept.
        const bool joinsBlock =
            commandsRead > 0 && inFirstBlock && allBlank(between) && !splicesAfter(true);
        const bool splices = splicesAfter(joinsBlock);
        // readEntries() must stay last in this condition: it adds to the marks, which must not
        // happen for a command that stays in the text.
        if (known && !splices && readEntries(body.substr(nameEnd), name == "cal", result.marks)) {
            if (commandsRead == 0) {
                result.text += between;
                // Taken after the text before the command is added: "Good [%csl Gd4] move" gives
                // place 5 and the text "Good  move", both blanks kept.
                result.at = result.text.size();
                result.arrowsFirst = name == "cal";
                inFirstBlock = true;
            } else if (joinsBlock) {
                // At most two commands are written back, so there is one gap to remember, the one
                // after the first command.
                if (commandsRead == 1) result.separator = std::string(between);
            } else {
                // A command further on still gives its marks, but the text before it stays, and
                // writing puts its marks at the first place.
                result.text += between;
                inFirstBlock = false;
            }
            ++commandsRead;
        } else {
            result.text += comment.substr(pos, close + 1 - pos);
            inFirstBlock = false;
        }
        pos = close + 1;
    }
    return result;
}

std::string markCommands(const BoardMarks& marks, bool arrowsFirst, std::string_view separator) {
    std::string circles;
    if (!marks.circles.empty()) {
        circles = "[%csl ";
        for (std::size_t i = 0; i < marks.circles.size(); ++i) {
            if (i > 0) circles += ',';
            circles += char(marks.circles[i].colour);
            appendSquare(circles, marks.circles[i].square);
        }
        circles += ']';
    }
    std::string arrows;
    if (!marks.arrows.empty()) {
        arrows = "[%cal ";
        for (std::size_t i = 0; i < marks.arrows.size(); ++i) {
            if (i > 0) arrows += ',';
            arrows += char(marks.arrows[i].colour);
            appendSquare(arrows, marks.arrows[i].from);
            appendSquare(arrows, marks.arrows[i].to);
        }
        arrows += ']';
    }
    const std::string& first = arrowsFirst ? arrows : circles;
    const std::string& second = arrowsFirst ? circles : arrows;
    // The separator is used only between two commands; with one kind missing, this is the other
    // alone.
    if (first.empty() || second.empty()) return first + second;
    return first + std::string(separator) + second;
}

std::string writeMarks(const MarkedComment& comment) {
    const std::string commands =
        markCommands(comment.marks, comment.arrowsFirst, comment.separator);
    const std::string& text = comment.text;
    if (!comment.at) {
        if (commands.empty() || text.empty()) return commands + text;
        // Marks without a place go in front, with a blank added only if the text does not start
        // with one.
        return commands + (isBlank(text.front()) ? "" : " ") + text;
    }
    // The text may have been shortened since it was read, and substr() throws for a start past the
    // end.
    const std::size_t at = std::min(*comment.at, text.size());
    std::string before = text.substr(0, at);
    std::string after = text.substr(at);
    if (commands.empty()) {
        // The commands had blanks on one side or both; one of them goes with the commands.
        const bool blankBefore = !before.empty() && isBlank(before.back());
        const bool blankAfter = !after.empty() && isBlank(after.front());
        // Takes one blank where it would be doubled or left at an end: "Good " and " move" give
        // "Good move". A single blank between two words stays, or "Good " and "move" would run
        // together.
        if (blankBefore && (blankAfter || after.empty()))
            before.pop_back();
        else if (blankAfter && before.empty())
            after.erase(0, 1);
        return before + after;
    }
    return before + commands + after;
}
