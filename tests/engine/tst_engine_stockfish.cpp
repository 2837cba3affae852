// The engine link with the real Stockfish that Debian ships: start-up, two searches whose
// answers must be legal moves, and shut-down.

#include "enginetest.h"

#include "notation.h"
#include "position.h"

#include <QFileInfo>

namespace {

const QString StockfishPath = QStringLiteral("/usr/games/stockfish");

// The UCI text of the engine's answer when it is a legal move after the given game, else empty.
QByteArray legalMoveText(const QByteArray& moves, const QList<int>& result) {
    Position position;
    MoveList list;
    for (const QByteArray& text : moves.split(' ')) {
        if (text.isEmpty()) continue;
        position.generateMoves(list);
        int i = 0;
        while (list[i].type != None && moveText(list[i]) != text.toStdString()) ++i;
        if (list[i].type == None) return {};
        position.makeMove(list[i]);
    }
    if (result.size() < 2) return {};
    position.generateMoves(list);
    for (int i = 0; list[i].type != None; ++i) {
        const Move& move = list[i];
        if (move.from != result[0] || move.to != result[1]) continue;
        const bool promotion = move.type >= PromoteKnight && move.type <= PromoteQueen;
        if (result.size() == 3 ? move.type == result[2] : !promotion)
            return QByteArray::fromStdString(moveText(move));
    }
    return {};
}

} // namespace

class StockfishTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void game();
    void transcript();
};

void StockfishTest::initTestCase() {
    if (!QFileInfo(StockfishPath).isExecutable())
        QSKIP("Stockfish is not installed at /usr/games/stockfish");
}

void StockfishTest::cleanup() {
    delete engineInstance;
    engineInstance = nullptr;
}

void StockfishTest::game() {
    DebugCapture capture(DebugCapture::AllMessages);
    engineInstance = new Engine;
    QSignalSpy right(engineInstance, &Engine::updateRightText);
    QSignalSpy bottom(engineInstance, &Engine::updateBottomText);
    qint64 pid = 0;
    connect(engineInstance, &QProcess::started, this,
            [&pid] { pid = engineInstance->processId(); });

    QVERIFY(engineInstance->launch(StockfishPath));
    QVERIFY(engineInstance->isOpen());
    QCOMPARE(texts(right), (QStringList{"Stockfish", "Engine started"}));
    QCOMPARE(capture.take(),
             (QStringList{"Initialization successful!", "Newgame successful!", "y"}));

    engineInstance->moves = " e2e4";
    const QList<int> reply = engineInstance->search(10, 1000);
    const QByteArray replyText = legalMoveText(engineInstance->moves, reply);
    QVERIFY2(!replyText.isEmpty(), qPrintable(capture.lines().join(QLatin1Char('\n'))));
    QVERIFY(!bottom.isEmpty());
    for (const QString& info : texts(bottom))
        QVERIFY2(info.startsWith(QLatin1String("info ")), qPrintable(info));

    engineInstance->moves += ' ' + replyText + " g1f3";
    const QList<int> second = engineInstance->search(8, 500);
    QVERIFY2(!legalMoveText(engineInstance->moves, second).isEmpty(),
             qPrintable(capture.lines().join(QLatin1Char('\n'))));
    QVERIFY(right.size() == 2);

    QVERIFY(pid > 0);
    QVERIFY(!processGone(pid));
    capture.take();
    delete engineInstance;
    engineInstance = nullptr;
    QVERIFY(processGone(pid));
    QCOMPARE(capture.take(), QStringList{"Close command sent to engine."});
}

// Both sides of one exchange, recorded on the wire by a relay script around Stockfish, and what
// the engine link made of it. Printed for the record; checked only for its shape.
void StockfishTest::transcript() {
    QTemporaryDir dir;
    const QString wire = dir.filePath(QStringLiteral("wire.txt"));
    const QString relay = dir.filePath(QStringLiteral("relay"));
    QFile script(relay);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/bash\n"
                                "exec 3>>'%1'\n"
                                "while IFS= read -r line; do printf '> %s\\n' \"$line\" >&3; "
                                "printf '%s\\n' \"$line\"; done | '%2' | "
                                "while IFS= read -r line; do printf '< %s\\n' \"$line\" >&3; "
                                "printf '%s\\n' \"$line\"; done\n")
                     .arg(wire, StockfishPath)
                     .toLocal8Bit());
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);

    QStringList debug;
    QStringList rightTexts;
    QStringList bottomTexts;
    {
        DebugCapture capture(DebugCapture::AllMessages);
        engineInstance = new Engine;
        QSignalSpy right(engineInstance, &Engine::updateRightText);
        QSignalSpy bottom(engineInstance, &Engine::updateBottomText);
        QVERIFY(engineInstance->launch(relay));
        engineInstance->moves = " e2e4";
        const QList<int> first = engineInstance->search(10, 1000);
        const QByteArray firstText = legalMoveText(engineInstance->moves, first);
        QVERIFY(!firstText.isEmpty());
        engineInstance->moves += ' ' + firstText + " g1f3";
        QVERIFY(!legalMoveText(engineInstance->moves, engineInstance->search(8, 500)).isEmpty());
        delete engineInstance;
        engineInstance = nullptr;
        debug = capture.take();
        rightTexts = texts(right);
        bottomTexts = texts(bottom);
    }

    QFile record(wire);
    QVERIFY(record.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(record.readAll()).split(QLatin1Char('\n'));
    QVERIFY(lines.contains(QStringLiteral("> uci")));
    QVERIFY(lines.contains(QStringLiteral("< uciok")));
    QVERIFY(lines.contains(QStringLiteral("> position startpos moves e2e4")));
    QVERIFY(lines.contains(QStringLiteral("> go depth 10 movetime 1000")));
    QVERIFY(lines.contains(QStringLiteral("> quit")));

    qInfo().noquote() << "Wire (> to the engine, < from the engine):";
    for (const QString& line : lines)
        if (!line.isEmpty()) qInfo().noquote() << "  " + line;
    qInfo().noquote() << "updateRightText:" << rightTexts;
    qInfo().noquote() << "updateBottomText:" << bottomTexts.size() << "lines";
    qInfo().noquote() << "Debug output:";
    for (const QString& line : debug) qInfo().noquote() << "  " + line;
}

QTEST_GUILESS_MAIN(StockfishTest)
#include "tst_engine_stockfish.moc"
