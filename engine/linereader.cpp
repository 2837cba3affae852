#include "linereader.h"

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
        // Trimmed as text: Latin-1's no-break space and next-line are blanks too.
        const QString line = QString::fromLatin1(partial).trimmed();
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
