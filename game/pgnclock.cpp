/*
 * Writes and reads the clock data of a PGN game: the remaining time as a command inside move
 * comments, and the time controls as tags. Reading and replacing share one strict parser, so a
 * command that clkFromComment would not accept is left as plain text by withClk too. Replacing
 * works on the comment with its marks taken out, and keeps the marks' offset in step with what is
 * erased until they are written back.
 */
#include "pgnclock.h"

#include "annotations.h"

#include <algorithm>
#include <cstdio>

std::string clkCommand(qint64 remainingMs) {
    const qint64 ms = std::max<qint64>(0, remainingMs);
    const qint64 seconds = ms / 1000;
    char text[64];
    // Whole division rounds both forms down: 9999 ms gives 0:00:09.9 and 10000 ms gives 0:00:10.
    if (seconds < 10)
        std::snprintf(text, sizeof text, "[%%clk 0:00:%02lld.%lld]",
                      static_cast<long long>(seconds), static_cast<long long>(ms % 1000 / 100));
    else
        std::snprintf(
            text, sizeof text, "[%%clk %lld:%02lld:%02lld]", static_cast<long long>(seconds / 3600),
            static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

namespace {

bool isDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// Reads one clock value at text[pos...], just after "[%clk".
std::optional<qint64> readClk(std::string_view text, std::size_t pos) {
    const auto skipBlanks = [&] {
        while (pos < text.size() &&
               (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r'))
            ++pos;
    };
    // Up to maxDigits digits, at least one.
    const auto number = [&](int maxDigits) -> std::optional<qint64> {
        qint64 value = 0;
        int digits = 0;
        while (pos < text.size() && isDigit(text[pos])) {
            // A digit too many fails the whole value instead of ending it, so 0:005:00 is refused.
            if (++digits > maxDigits) return std::nullopt;
            value = value * 10 + (text[pos++] - '0');
        }
        if (digits == 0) return std::nullopt;
        return value;
    };
    const std::size_t start = pos;
    skipBlanks();
    if (pos == start) return std::nullopt; // "[%clk" runs into its value
    const std::optional<qint64> hours = number(4);
    // The bound is tested before pos is used, so text that ends here is refused without a read
    // past its end.
    if (!hours || *hours > MaxClkHours || pos >= text.size() || text[pos++] != ':')
        return std::nullopt;
    const std::optional<qint64> minutes = number(2);
    if (!minutes || *minutes > 59 || pos >= text.size() || text[pos++] != ':') return std::nullopt;
    const std::optional<qint64> seconds = number(2);
    if (!seconds || *seconds > 59) return std::nullopt;
    qint64 ms = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        int digits = 0;
        // Each digit weighs a tenth of the one before: .25 gives 2 * 100 + 5 * 10 = 250 ms. From
        // the fourth digit on scale is 0, so digits up to the ninth are accepted but add nothing.
        qint64 scale = 100;
        while (pos < text.size() && isDigit(text[pos])) {
            if (++digits > 9) return std::nullopt;
            ms += (text[pos++] - '0') * scale;
            scale /= 10;
        }
        if (digits == 0) return std::nullopt;
    }
    skipBlanks();
    if (pos >= text.size() || text[pos] != ']') return std::nullopt;
    return ((*hours * 60 + *minutes) * 60 + *seconds) * 1000 + ms;
}

} // namespace

std::optional<qint64> clkFromComment(std::string_view comment) {
    constexpr std::string_view key = "[%clk";
    // A malformed command does not end the search; a later well-formed one still counts.
    for (std::size_t at = comment.find(key); at != std::string_view::npos;
         at = comment.find(key, at + 1))
        if (const std::optional<qint64> ms = readClk(comment, at + key.size())) return ms;
    return std::nullopt;
}

std::string withClk(std::string_view comment, qint64 remainingMs) {
    MarkedComment marked = readMarks(comment);
    std::string& text = marked.text;
    const auto blank = [&text](std::size_t i) {
        return i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n');
    };
    const auto eraseBlank = [&](std::size_t i) {
        text.erase(i, 1);
        if (marked.at && *marked.at > i) --*marked.at;
    };
    // The old clock commands go; where one stood between blanks, or at an end, one blank goes
    // with it, unless the marks take its place.
    constexpr std::string_view key = "[%clk";
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
        const std::size_t close = text.find(']', at);
        // Not a readable clock: step over the key, or find would return the same place for ever.
        if (close == std::string::npos || !readClk(text, at + key.size())) {
            at += key.size();
            continue;
        }
        const std::size_t size = close + 1 - at;
        text.erase(at, size);
        // Marks behind the command move back by its length; marks inside it land where it began.
        // With the command at 5, 16 long, an offset of 30 becomes 14 and one of 10 becomes 5.
        if (marked.at && *marked.at > at) *marked.at -= std::min(size, *marked.at - at);
        if (marked.at == at) continue;
        // In "a [%clk 0:01:00] b" the erasure leaves two blanks and the second goes, giving "a b".
        if (blank(at) && (at == 0 || blank(at - 1)))
            eraseBlank(at);
        else if (at > 0 && blank(at - 1) && at == text.size())
            eraseBlank(--at);
    }
    const std::string command = clkCommand(remainingMs);
    if (marked.at) {
        // The marks are written at the same place, so they come first.
        const std::size_t at = std::min(*marked.at, text.size());
        text.insert(at, command + (at < text.size() && !blank(at) ? " " : ""));
    } else {
        text = command + (text.empty() || blank(0) ? "" : " ") + text;
    }
    return writeMarks(marked);
}

std::vector<PgnTag> timeControlTags(const TimeControl& white, const TimeControl& black) {
    if (white == black) return {{"TimeControl", white.text().toStdString()}};
    return {{"WhiteTimeControl", white.text().toStdString()},
            {"BlackTimeControl", black.text().toStdString()}};
}

SideControls timeControlsFromTags(const PgnGame& game) {
    const auto read = [&game](std::string_view name) -> std::optional<TimeControl> {
        const std::string value = game.tag(name);
        if (value.empty()) return std::nullopt;
        return TimeControl::parse(QString::fromUtf8(value.data(), qsizetype(value.size())));
    };
    SideControls controls;
    if (const std::optional<TimeControl> both = read("TimeControl"))
        controls.white = controls.black = *both;
    // Read after the shared tag so that a side's own tag wins: TimeControl with BlackTimeControl
    // leaves White under the shared control and Black under its own.
    if (const std::optional<TimeControl> white = read("WhiteTimeControl")) controls.white = *white;
    if (const std::optional<TimeControl> black = read("BlackTimeControl")) controls.black = *black;
    return controls;
}
