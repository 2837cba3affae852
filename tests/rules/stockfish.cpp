/*
 * Drives a Stockfish process over its text protocol. start launches it and reads until readyok,
 * which also uses up the greeting, so that divide begins with an empty reply stream. divide then
 * sends a position and collects lines up to the total. Both go through readLine, which gives up
 * when the process ends or the time is over.
 */
#include "stockfish.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStandardPaths>

Stockfish::~Stockfish() {
    if (process.state() != QProcess::NotRunning) {
        process.write("quit\n");
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
}

bool Stockfish::start(QString* reason) {
    QString path = "/usr/games/stockfish";
    if (!QFileInfo(path).isExecutable()) path = QStandardPaths::findExecutable("stockfish");
    if (path.isEmpty()) {
        *reason = "Stockfish is not installed (/usr/games/stockfish, Debian package stockfish)";
        return false;
    }
    process.start(path, {});
    if (!process.waitForStarted(10000)) {
        *reason = "Stockfish did not start: " + process.errorString();
        return false;
    }
    process.write("uci\nisready\n");
    QString line;
    while (readLine(&line))
        if (line == "readyok") return true;
    *reason = "Stockfish did not answer isready";
    return false;
}

bool Stockfish::readLine(QString* line) {
    // One deadline covers all the waits for a line, so output arriving in pieces cannot extend it.
    const QDeadlineTimer deadline(ReplyTimeoutMs);
    while (!process.canReadLine()) {
        if (process.state() == QProcess::NotRunning || deadline.hasExpired()) return false;
        process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    *line = QString::fromUtf8(process.readLine()).trimmed();
    return true;
}

bool Stockfish::divide(const QString& fen, int depth, QMap<QString, quint64>* perMove,
                       quint64* total) {
    perMove->clear();
    process.write(QString("position fen %1\ngo perft %2\n").arg(fen).arg(depth).toUtf8());
    QString line;
    while (readLine(&line)) {
        // Tested before the split at the colon, or the total would be stored as a move. 15 is the
        // length of the prefix.
        if (line.startsWith("Nodes searched:")) {
            bool ok = false;
            *total = line.mid(15).trimmed().toULongLong(&ok);
            return ok;
        }
        const int colon = line.indexOf(':');
        // "e2e4: 20" gives key e2e4 and value 20.
        if (colon > 0)
            perMove->insert(line.left(colon), line.mid(colon + 1).trimmed().toULongLong());
    }
    return false;
}
