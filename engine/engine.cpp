#include "engine.h"

#include "notation.h"

#include <QDebug>
#include <QFileInfo>

Engine* engineInstance = nullptr;

Engine::Engine() : QProcess(nullptr) {
    // Nobody reads the engine's error channel; do not let it pile up in memory.
    setStandardErrorFile(QProcess::nullDevice());
}

Engine::~Engine() {
    if (isOpen()) shutDown();
    // Callers clear the pointer when they delete; this keeps it from dangling if one forgets.
    if (engineInstance == this) engineInstance = nullptr;
}

bool Engine::launch(const QString& path) {
    // By path with no arguments and no shell, so a path with blanks is one program.
    start(path, {}, QIODevice::ReadWrite);

    waitForReadyRead(BannerWaitMs);
    if (canReadLine()) readLineText();

    writeCommand("uci\n");
    waitForBytesWritten(DeliveryWaitMs);

    // Engines print their reply to "uci" at their own pace, some line by line, so keep reading
    // until "uciok" itself arrives rather than judging whatever came in the first burst.
    const QDeadlineTimer deadline(ReplyWaitMs);
    QStringList firstReply;
    bool anyReply = false;
    QString idName;
    bool uciok = false;
    while (!uciok && waitForLine(deadline)) {
        const QStringList words = splitWords(readLineText());
        if (!anyReply) {
            firstReply = words;
            anyReply = true;
        }
        if (idName.isEmpty() && words.size() >= 3 && words[0] == QLatin1String("id") &&
            words[1] == QLatin1String("name"))
            idName = words[2];
        uciok = words.first().trimmed() == QLatin1String("uciok");
        if (deadline.hasExpired())
            break; // an engine that floods us with lines must not keep us here
    }

    if (!uciok) {
        emit updateRightText(tr("Loading failed!\nEngine did not respond with 'uciok'.\n"
                                "Check engine path in settings!"));
        shutDown();
        return false;
    }

    // The caller shows the first text as the engine's name, so it must never be empty.
    QString name = idName;
    if (name.isEmpty()) name = firstReply.value(2);
    if (name.isEmpty()) name = QFileInfo(path).baseName();
    emit updateRightText(name);

    sendCommand("setoption name Hash value 32\n", QStringLiteral("Initialization successful!"),
                QStringLiteral("Hash value can not be set."));
    sendCommand("ucinewgame\n", QStringLiteral("Newgame successful!"),
                QStringLiteral("Newgame failed!"));
    if (waitReady())
        emit updateRightText(tr("Engine started"));
    else
        emit updateRightText(
            tr("Initialisation failure! Engine probably does not support 'ucinewgame' command."));
    sendCommand("position startpos\n", QStringLiteral("y"), QStringLiteral("n"));
    return true;
}

// Each try reads exactly one line, so a line left over from an earlier command costs one try.
bool Engine::waitReady() {
    for (int attempt = 0; attempt < ReadyTries; ++attempt) {
        writeCommand("isready\n");
        waitForReadyRead(ReadyWaitMs);
        if (readLineText() == QLatin1String("readyok")) return true;
    }
    emit updateRightText(tr("No response to command."));
    return false;
}

// An engine that accepts a command keeps quiet; a line soon after it is taken as a complaint.
// The line is left for whoever reads next.
void Engine::sendCommand(const QByteArray& command, const QString& quietText,
                         const QString& answeredText) {
    writeCommand(command);
    waitForBytesWritten(DeliveryWaitMs);
    waitForReadyRead(ComplaintWaitMs);
    qDebug().noquote() << (canReadLine() ? answeredText : quietText);
}

QStringList Engine::splitWords(const QString& line) {
    return line.split(QLatin1Char(' '), Qt::KeepEmptyParts, Qt::CaseSensitive);
}

QList<int> Engine::search(int depth, int moveTimeMs) {
    if (!isOpen()) return {NoSquare};

    writeCommand("position startpos moves" + moves + '\n');
    waitForBytesWritten(DeliveryWaitMs);
    // One "go" with both limits: two "go" commands make engines answer twice, and the late
    // second answer would be taken as the move of the next position.
    writeCommand("go depth " + QByteArray::number(depth) + " movetime " +
                 QByteArray::number(moveTimeMs) + '\n');
    waitForBytesWritten(DeliveryWaitMs);

    const QDeadlineTimer overrun(qint64(qMax(moveTimeMs, 0)) + SearchOverrunMs);
    QStringList lines;
    while (waitForLine(QDeadlineTimer(ReplyWaitMs))) {
        const QString line = readLineText();
        const QString first = splitWords(line).first();
        if (first == QLatin1String("info")) {
            qDebug().noquote() << line;
            emit updateBottomText(line);
        }
        lines << line;
        if (first == QLatin1String("bestmove")) break;
        if (overrun.hasExpired()) {
            qDebug() << "Engine did not end its search in time.";
            break;
        }
    }
    if (lines.isEmpty()) return {NoSquare};
    return moveFromReply(lines);
}

QList<int> Engine::moveFromReply(const QStringList& lines) {
    if (lines.isEmpty()) return {NoSquare};
    const QStringList words = splitWords(lines.last());
    qDebug().nospace() << "Move string: " << words;

    bool error = false;
    if (words.first() != QLatin1String("bestmove")) {
        qDebug().nospace().noquote() << "Error! Move string not recognised!:\n " << words.value(1);
        error = true;
    }
    if (words.size() < 2) return {NoSquare};

    const QString text = words[1];
    if (text.size() != 4 && text.size() != 5) {
        qDebug() << words.size();
        qDebug().nospace() << "Error: current datas " << lines;
        return {NoSquare};
    }
    if (error) return {NoSquare};

    const Square from = squareFromText(text.left(2).toLatin1().toStdString());
    const Square to = squareFromText(text.mid(2, 2).toLatin1().toStdString());
    if (from == NoSquare || to == NoSquare) return {NoSquare};

    if (text.size() == 5) {
        switch (text[4].unicode()) {
        case 'n':
            return {from, to, PromoteKnight};
        case 'b':
            return {from, to, PromoteBishop};
        case 'r':
            return {from, to, PromoteRook};
        case 'q':
            return {from, to, PromoteQueen};
        default:
            break;
        }
    }
    return {from, to};
}

void Engine::writeCommand(const QByteArray& command) {
    // A process that was never started takes no commands; writing would only print warnings.
    if (isOpen()) write(command);
}

QString Engine::readLineText() {
    if (!isOpen()) return {};
    return QString::fromLatin1(readLine().trimmed());
}

// Waits until a whole line is waiting: a line may reach us in pieces.
bool Engine::waitForLine(const QDeadlineTimer& deadline) {
    while (!canReadLine()) {
        if (state() == NotRunning || deadline.hasExpired()) return false;
        // False before the deadline means the engine ended or closed its output.
        if (!waitForReadyRead(int(qMax<qint64>(deadline.remainingTime(), 0)))) return canReadLine();
    }
    return true;
}

// Never close() a running engine: it waits without bound for the engine to read its input.
void Engine::shutDown() {
    writeCommand("quit\n");
    waitForBytesWritten(DeliveryWaitMs);
    qDebug() << "Close command sent to engine.";
    if (state() != NotRunning && !waitForFinished(ExitWaitMs)) {
        kill();
        waitForFinished(KillWaitMs);
    }
    if (state() == NotRunning)
        close();
    else
        QIODevice::close(); // the base destructor makes a last bounded attempt
}
