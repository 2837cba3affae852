#include "linereader.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

// UTF-8, as engines print today; a line that is no valid UTF-8 is an older engine's Latin-1.
// Either way every line reads as something, and an ASCII line, nearly every line, costs no
// decoder at all.
QString decodeLine(QByteArrayView bytes) {
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

} // namespace

UciLineReader::Result UciLineReader::feed(QByteArrayView data,
                                          const std::function<bool(const QString&)>& take) {
    qsizetype start = 0;
    for (qsizetype end = data.indexOf('\n'); end >= 0; end = data.indexOf('\n', start)) {
        if (partial.size() + (end - start) > maxBytes) {
            partial.clear();
            return Result::LineTooLong;
        }
        partial += data.sliced(start, end - start);
        start = end + 1;
        // Trimmed as text: a no-break space and a next-line are blanks too.
        const QString line = decodeLine(partial).trimmed();
        partial.clear();
        if (!take(line)) return Result::Stopped;
    }
    if (partial.size() + (data.size() - start) > maxBytes) {
        partial.clear();
        return Result::LineTooLong;
    }
    partial += data.sliced(start);
    return Result::Done;
}
