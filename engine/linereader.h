#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

// Cuts an engine's output into lines as it arrives, in pieces of any size: every byte is
// looked at once, a whole line goes on as soon as its line feed has come, an unfinished last
// line is kept until its end arrives, and no line longer than the bound is kept at all. No
// process here, so that the cutting is tested and fuzzed on its own.
class UciLineReader {
public:
    enum class Result {
        Done,       // every line completed was taken; an unfinished one is kept
        Stopped,    // the taker asked to stop: the rest of the piece is dropped
        LineTooLong // a line (finished or not) passed the bound; nothing is kept
    };

    explicit UciLineReader(qsizetype maxLineBytes) : maxBytes(maxLineBytes) {}

    // Takes the next piece of output. Each line completed goes to `take` (trimmed, read as
    // UTF-8, or as Latin-1 when it is no valid UTF-8), which returns false to stop: what follows
    // in the piece then belongs to an exchange that has ended.
    Result feed(QByteArrayView data, const std::function<bool(const QString&)>& take);
    // Forgets the unfinished line.
    void clear() { partial.clear(); }
    // The unfinished line so far.
    qsizetype pending() const { return partial.size(); }

private:
    qsizetype maxBytes;
    QByteArray partial;
};
