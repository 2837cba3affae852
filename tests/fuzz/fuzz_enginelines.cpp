// The engine link's line reader (UciLineReader), fed an engine's output in pieces. The first
// byte of the input sets the line bound (16 to 1036 bytes); the second, when set, marks the
// GUI's commands: every byte equal to it in the output starts a new exchange there (as
// "position" + "isready" does), which forgets the unfinished line. The rest is the output.
// However the output is cut into pieces, at every byte boundary or at one, the lines read
// (with the exchange each belongs to) are the same as when it arrives in one piece per
// exchange, every line is trimmed, holds no line feed and is within the bound, and a line
// over the bound is found in every cutting or in none, after the same lines.

#include "fuzzcheck.h"

#include "linereader.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Outcome {
    std::vector<std::pair<int, QString>> lines; // exchange, line
    bool tooLong = false;
    bool operator==(const Outcome&) const = default;
};

std::string show(const Outcome& outcome) {
    std::string text = std::to_string(outcome.lines.size()) + " lines";
    if (outcome.tooLong) text += ", then a line too long";
    for (const auto& [exchange, line] : outcome.lines)
        text += "\n    " + std::to_string(exchange) + ": " + line.left(80).toStdString();
    return text;
}

// Feeds the output cut before every position where `cutAt` says so, and anew at each command.
template <typename CutAt>
Outcome read(QByteArrayView output, qsizetype maxLine, int command, CutAt cutAt) {
    UciLineReader reader(maxLine);
    Outcome outcome;
    int exchange = 0;
    const auto take = [&](const QString& line) {
        outcome.lines.emplace_back(exchange, line);
        return true;
    };
    qsizetype start = 0;
    for (qsizetype at = 0; at <= output.size(); ++at) {
        const bool isCommand = at < output.size() && int(std::uint8_t(output[at])) == command;
        if (at < output.size() && !isCommand && !cutAt(at)) continue;
        if (at > start &&
            reader.feed(output.sliced(start, at - start), take) ==
                UciLineReader::Result::LineTooLong) {
            outcome.tooLong = true;
            return outcome;
        }
        start = at;
        if (isCommand) {
            ++exchange;
            reader.clear();
            start = at + 1;
        }
    }
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const qsizetype maxLine = 16 + qsizetype(data[0]) * 4;
    const int command = data[1] == 0 ? -1 : int(data[1]);
    const QByteArrayView output(reinterpret_cast<const char*>(data) + 2, qsizetype(size - 2));

    const Outcome whole = read(output, maxLine, command, [](qsizetype) { return false; });
    for (const auto& [exchange, line] : whole.lines) {
        FUZZ_CHECK(line.size() <= maxLine && !line.contains(QLatin1Char('\n')) &&
                       line == line.trimmed(),
                   "line read: '" + line.left(80).toStdString() + "'");
    }
    const Outcome bytes = read(output, maxLine, command, [](qsizetype) { return true; });
    FUZZ_CHECK(bytes == whole, "in one piece: " + show(whole) + "\n  a byte at a time: " +
                                   show(bytes));
    // Cut once at each place: quadratic, so only for shorter outputs.
    if (output.size() <= 2048) {
        for (qsizetype cut = 1; cut < output.size(); ++cut) {
            const Outcome two = read(output, maxLine, command, [cut](qsizetype at) { return at == cut; });
            FUZZ_CHECK(two == whole, "in one piece: " + show(whole) + "\n  cut at " +
                                         std::to_string(cut) + ": " + show(two));
        }
    }
    return 0;
}
