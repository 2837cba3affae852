// The engine link with the real Stockfish that Debian ships: start-up, two searches whose
// answers must be legal moves, and shut-down.

#include "enginetest.h"

#include "notation.h"
#include "position.h"

#include <QFileInfo>

namespace {

const QString StockfishPath = QStringLiteral("/usr/games/stockfish");

// The UCI text of the engine's answer when it is a legal move after the given game, else empty.
QString legalMoveText(const QStringList& moves, const std::optional<uci::UciMove>& result) {
    // Replays the game on our own board, so the engine's answer is judged by our move generator
    // and not by the engine.
    Position position;
    MoveList list;
    for (const QString& text : moves) {
        position.generateMoves(list);
        // The list ends with an entry of type None, so the loop stops either at the move with this
        // text or at that end mark.
        int i = 0;
        while (list[i].type != None && moveText(list[i]) != text.toStdString()) ++i;
        // A game move that is not legal gives the same empty text as a bad answer, so callers see
        // one kind of failure.
        if (list[i].type == None) return {};
        position.makeMove(list[i]);
    }
    if (!result) return {};
    position.generateMoves(list);
    for (int i = 0; list[i].type != None; ++i) {
        const Move& move = list[i];
        if (move.from != result->from || move.to != result->to) continue;
        const bool promotion = move.type >= PromoteKnight && move.type <= PromoteQueen;
        // The four promotions of a pawn share their from and to squares, so the piece decides. For
        // e7e8q only the queen promotion matches, and a bare e7e8 matches none of them. A move
        // that does not promote must come without a piece.
        if (result->promotion != Empty ? move.type == result->promotion : !promotion)
            return QString::fromStdString(moveText(move));
    }
    return {};
}

// One search, waited for through the event loop: the engine's move as read.
std::optional<uci::UciMove> searchAndWait(Engine& engine, const QStringList& moves, int depth,
                                          int moveTimeMs) {
    // The spy has to exist before the search starts, or a quick answer could be missed.
    QSignalSpy best(&engine, &Engine::bestMove);
    engine.search(position(moves), {depth, moveTimeMs});
    // No answer in time gives an empty optional, which legalMoveText() turns into an empty text.
    if (!best.wait(moveTimeMs + HangMarginMs)) return {};
    return bestMoveAt(best, 0).move;
}

} // namespace

class StockfishTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void game();
    void transcript();
};

void StockfishTest::initTestCase() {
    // A skip in initTestCase() skips every test of the class.
    if (!QFileInfo(StockfishPath).isExecutable())
        QSKIP("Stockfish is not installed at /usr/games/stockfish");
}

void StockfishTest::game() {
    DebugCapture capture(DebugCapture::AllMessages);
    Engine engine(testBounds());
    QSignalSpy right(&engine, &Engine::updateRightText);
    QSignalSpy bottom(&engine, &Engine::searchInfo);

    QVERIFY(launchAndWait(engine, StockfishPath));
    QVERIFY(engine.isRunning());
    // The name includes the release, so another Stockfish version fails here.
    QCOMPARE(texts(right), (QStringList{"Stockfish 15.1", "Engine started"}));
    // Taking the messages also empties the capture, so a failed search below prints only its own
    // debug lines.
    QCOMPARE(capture.take(),
             (QStringList{"Initialization successful!", "Newgame successful!", "y"}));

    QStringList moves = {"e2e4"};
    const QString reply = legalMoveText(moves, searchAndWait(engine, moves, 10, 1000));
    QVERIFY2(!reply.isEmpty(), qPrintable(capture.lines().join(QLatin1Char('\n'))));
    QVERIFY(!bottom.isEmpty());
    for (const QString& info : infoTexts(bottom))
        QVERIFY2(info.startsWith(QLatin1String("info ")), qPrintable(info));

    // g1f3 is legal whatever Black replied: after one move Black can neither give check nor have a
    // piece on f3.
    moves << reply << "g1f3";
    QVERIFY2(!legalMoveText(moves, searchAndWait(engine, moves, 8, 500)).isEmpty(),
             qPrintable(capture.lines().join(QLatin1Char('\n'))));
    // Still the two start-up texts: the searches added none.
    QVERIFY(right.size() == 2);

    // Read before quitting, since a QProcess that has ended reports 0.
    const qint64 pid = engine.processId();
    QVERIFY(pid > 0);
    capture.take();
    QVERIFY(quitAndWait(engine));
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
    // In the relay, the first loop logs each command with "> " and passes it to Stockfish, and the
    // last one logs each reply with "< " and passes it back. Both append through descriptor 3, so
    // the file keeps the two directions together. Only %1 and %2 are filled in by arg(); the %s
    // are left for printf.
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The relay ends with "quit", so that it exits with the engine rather than at the kill.
    script.write(QStringLiteral("#!/bin/bash\n"
                                "exec 3>>'%1'\n"
                                "while IFS= read -r line; do printf '> %s\\n' \"$line\" >&3; "
                                "printf '%s\\n' \"$line\"; [ \"$line\" = quit ] && break; "
                                "done | '%2' | "
                                "while IFS= read -r line; do printf '< %s\\n' \"$line\" >&3; "
                                "printf '%s\\n' \"$line\"; done\n")
                     .arg(wire, StockfishPath)
                     .toLocal8Bit());
    // Closing writes out the buffered text. Linux also refuses to run a file that is still open
    // for writing.
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);

    // Declared outside the block so that the results outlive the engine and its spies.
    QStringList debug;
    QStringList rightTexts;
    QStringList bottomTexts;
    {
        DebugCapture capture(DebugCapture::AllMessages);
        Engine engine(testBounds());
        QSignalSpy right(&engine, &Engine::updateRightText);
        QSignalSpy bottom(&engine, &Engine::searchInfo);
        QVERIFY(launchAndWait(engine, relay));
        QStringList moves = {"e2e4"};
        const QString firstText = legalMoveText(moves, searchAndWait(engine, moves, 10, 1000));
        QVERIFY(!firstText.isEmpty());
        moves << firstText << "g1f3";
        QVERIFY(!legalMoveText(moves, searchAndWait(engine, moves, 8, 500)).isEmpty());
        QVERIFY(quitAndWait(engine));
        debug = capture.take();
        rightTexts = texts(right);
        bottomTexts = infoTexts(bottom);
    }

    QFile record(wire);
    QVERIFY(record.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(record.readAll()).split(QLatin1Char('\n'));
    QVERIFY(lines.contains(QStringLiteral("> uci")));
    QVERIFY(lines.contains(QStringLiteral("< uciok")));
    // "go" only after the engine has confirmed the position.
    const qsizetype position = lines.indexOf(QStringLiteral("> position startpos moves e2e4"));
    // The search begins at the position command, because start-up may have left an earlier
    // "readyok". A missing line gives -1, which the check below rejects.
    const qsizetype ready = lines.indexOf(QStringLiteral("< readyok"), position);
    const qsizetype go = lines.indexOf(QStringLiteral("> go depth 10 movetime 1000"));
    QVERIFY(position >= 0 && ready > position && go > ready);
    QVERIFY(lines.contains(QStringLiteral("> quit")));

    qInfo().noquote() << "Wire (> to the engine, < from the engine):";
    // The text ends with a line break, so the split leaves an empty last item, which is not
    // printed.
    for (const QString& line : lines)
        if (!line.isEmpty()) qInfo().noquote() << "  " + line;
    qInfo().noquote() << "updateRightText:" << rightTexts;
    qInfo().noquote() << "searchInfo:" << bottomTexts.size() << "lines";
    qInfo().noquote() << "Debug output:";
    for (const QString& line : debug) qInfo().noquote() << "  " + line;
}

QTEST_GUILESS_MAIN(StockfishTest)
#include "tst_engine_stockfish.moc"
