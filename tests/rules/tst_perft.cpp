/*
 * Checks legal move generation by counting the leaves of the move tree and comparing the counts
 * with published numbers, with a running Stockfish and with the output of the command line perft
 * tool. The first two comparisons call perft in this process; the tool tests start a separate
 * program and see only its exit code and its two output streams. ourDivide splits a count by root
 * move for Stockfish, and runTool packs one run of the tool into a Run. Some tests pick FENs from
 * the shared tables by fixed index, so the order of those tables matters.
 */
#include "perft.h"
#include "positions.h"
#include "stockfish.h"
#include "testutil.h"

#include <QProcess>
#include <QTest>

#include <random>

class TestPerft : public QObject {
    Q_OBJECT

private slots:
    void publishedCounts_data();
    void publishedCounts();
    void agreesWithStockfish();
    void toolOutput();
    void toolDepthZero();
    void toolRejects_data();
    void toolRejects();
};

void TestPerft::publishedCounts_data() {
    QTest::addColumn<QString>("fen");
    QTest::addColumn<int>("depth");
    QTest::addColumn<quint64>("nodes");
    for (const PublishedCount& p : standardShallow)
        QTest::newRow(p.name) << p.fen << p.depth << quint64(p.nodes);
}

void TestPerft::publishedCounts() {
    QFETCH(QString, fen);
    QFETCH(int, depth);
    QFETCH(quint64, nodes);
    const Position pos = fromFen(fen.toLatin1().constData());
    QCOMPARE(quint64(perft(pos, depth)), nodes);
    // Depth 0 counts the position itself as one leaf. ourDivide needs this at depth 1, where each
    // root move must count 1.
    QCOMPARE(quint64(perft(pos, 0)), quint64(1));
}

namespace {

// The depth must be at least 1, since the root move uses up one ply before perft counts the rest.
// Keys are move texts, so the order of generation cannot make two maps differ.
QMap<QString, quint64> ourDivide(const Position& pos, int depth) {
    Position root = pos;
    MoveList list;
    const int count = root.fillMoves(list);
    QMap<QString, quint64> perMove;
    for (int i = 0; i < count; ++i) {
        Position child = root;
        child.makeMove(list[i]);
        perMove[QString::fromStdString(moveText(list[i]))] = perft(child, depth - 1);
    }
    return perMove;
}

} // namespace

// The hard positions, and positions met in random games, divided move by move by both
// programs: a wrong count points straight at the root move whose subtree differs.
void TestPerft::agreesWithStockfish() {
    Stockfish stockfish;
    QString reason;
    if (!stockfish.start(&reason)) QFAIL(qPrintable(reason));

    QList<QPair<QString, int>> cases;
    for (const NamedFen& p : hardPositions) cases.append({p.fen, 4});
    // A fixed seed gives the same games on every run, so a position that fails can be met again.
    std::mt19937 random(9);
    for (int game = 0; game < 12; ++game) {
        Position pos = fromFen(standardShallow[game % std::size(standardShallow)].fen);
        for (int ply = 0; ply < 60; ++ply) {
            MoveList list;
            const int count = pos.fillMoves(list);
            if (count == 0) break;
            pos.makeMove(list[random() % count]);
            // Taken when ply is 19, 39 and 59, so the twelve games add at most 36 positions, fewer
            // if one ends early.
            if (ply % 20 == 19) cases.append({QString::fromStdString(pos.fen()), 3});
        }
    }

    for (const auto& [fen, depth] : cases) {
        QMap<QString, quint64> theirs;
        quint64 theirTotal = 0;
        QVERIFY2(stockfish.divide(fen, depth, &theirs, &theirTotal),
                 qPrintable("no answer for " + fen));
        Position pos;
        QVERIFY(pos.setFen(fen.toStdString()));
        const QMap<QString, quint64> ours = ourDivide(pos, depth);
        if (ours != theirs) {
            // Goes through Stockfish's moves. The fallback of all one bits makes a move we lack
            // differ from its real count, and it is then printed as -1. Moves that only we
            // generate need the second loop.
            for (auto it = theirs.cbegin(); it != theirs.cend(); ++it)
                if (ours.value(it.key(), ~quint64{0}) != it.value())
                    qWarning("%s: %s Stockfish %llu, ours %lld", qPrintable(fen),
                             qPrintable(it.key()), it.value(),
                             ours.contains(it.key()) ? qint64(ours[it.key()]) : -1);
            for (auto it = ours.cbegin(); it != ours.cend(); ++it)
                if (!theirs.contains(it.key()))
                    qWarning("%s: %s not legal", qPrintable(fen), qPrintable(it.key()));
            QFAIL(qPrintable("divide differs for " + fen));
        }
        QCOMPARE(quint64(perft(pos, depth)), theirTotal);
    }
}

namespace {

struct Run {
    int exitCode;
    QStringList out;
    QString err;
};

// Blocks for at most 60 seconds. A crash or a timeout gives exit code -1, which no test here
// expects.
Run runTool(const QStringList& args) {
    QProcess tool;
    tool.start(QUORVEL_PERFT_TOOL, args);
    if (!tool.waitForFinished(60000)) {
        tool.kill();
        tool.waitForFinished();
        return {-1, {}, "timed out"};
    }
    QString out = QString::fromUtf8(tool.readAllStandardOutput());
    // Only the last newline goes, so blank lines inside the output remain entries. Empty output
    // still splits into one empty entry, which is what toolRejects compares with.
    if (out.endsWith('\n')) out.chop(1);
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1, out.split('\n'),
            QString::fromUtf8(tool.readAllStandardError())};
}

} // namespace

void TestPerft::toolOutput() {
    const Run start = runTool({"1"});
    QCOMPARE(start.exitCode, 0);
    QVERIFY(start.err.isEmpty());
    Position pos;
    const QStringList moves = moveTexts(pos);
    // The 20 opening moves, a blank line and the total make 22 lines: moves at 0 to 19, the blank
    // at 20, the total at 21.
    QCOMPARE(start.out.size(), moves.size() + 2);
    for (int i = 0; i < moves.size(); ++i) QCOMPARE(start.out[i], moves[i] + ": 1");
    QCOMPARE(start.out[20], QString());
    QCOMPARE(start.out[21], QString("Nodes searched: 20"));

    const PublishedCount& kiwipete = standardShallow[1];
    const Run deeper = runTool({QString::number(kiwipete.depth), kiwipete.fen});
    QCOMPARE(deeper.exitCode, 0);
    QCOMPARE(deeper.out.last(), QString("Nodes searched: %1").arg(kiwipete.nodes));
    QCOMPARE(deeper.out[deeper.out.size() - 2], QString());
    Position kiwi = fromFen(kiwipete.fen);
    const QStringList kiwiMoves = moveTexts(kiwi);
    quint64 sum = 0;
    for (int i = 0; i < kiwiMoves.size(); ++i) {
        const QStringList parts = deeper.out[i].split(": ");
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[0], kiwiMoves[i]);
        sum += parts[1].toULongLong();
    }
    QCOMPARE(sum, quint64(kiwipete.nodes));

    // The FEN's fields come as separate arguments here, as a shell passes them without quotes.
    const Run fields = runTool(QStringList{"2"} + QString(standardShallow[2].fen).split(' '));
    QCOMPARE(fields.exitCode, 0);
    QCOMPARE(fields.out.last(), QString("Nodes searched: 191"));

    // Black is already mated, so no move lines come before the blank line and the total is 0 even
    // at depth 3.
    const Run mate = runTool({"3", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1"});
    QCOMPARE(mate.exitCode, 0);
    QCOMPARE(mate.out, QStringList({"", "Nodes searched: 0"}));
}

void TestPerft::toolDepthZero() {
    for (const QStringList& args : {QStringList{"0"}, QStringList{"0", standardShallow[3].fen}}) {
        const Run run = runTool(args);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QStringList{"Nodes searched: 1"});
    }
}

void TestPerft::toolRejects_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("reason");
    const QString depth = "the depth must be a whole number from 0 to 30, not '%1'";
    QTest::newRow("no depth") << QStringList{} << "no depth given";
    QTest::newRow("empty depth") << QStringList{""} << depth.arg("");
    QTest::newRow("negative depth") << QStringList{"-1"} << depth.arg("-1");
    QTest::newRow("minus zero") << QStringList{"-0"} << depth.arg("-0");
    QTest::newRow("plus sign") << QStringList{"+3"} << depth.arg("+3");
    QTest::newRow("blank before") << QStringList{" 3"} << depth.arg(" 3");
    QTest::newRow("depth with text") << QStringList{"3x"} << depth.arg("3x");
    QTest::newRow("depth too deep") << QStringList{"31"} << depth.arg("31");
    // This is 2 to the power 32, plus 1. Cut to 32 bits it would become 1, an allowed depth, so
    // the row catches narrowing before the range check.
    QTest::newRow("beyond int") << QStringList{"4294967297"} << depth.arg("4294967297");
    QTest::newRow("huge depth") << QStringList{"99999999999999999999"}
                                << depth.arg("99999999999999999999");
    QTest::newRow("malformed FEN") << QStringList{"2", "rnbqkbnr/pppppppp/8/8/8/8 w KQkq - 0 1"}
                                   << "bad FEN: the placement has fewer than 8 ranks";
    QTest::newRow("FEN without kings") << QStringList{"2", "8/8/8/8/8/8/8/8 w - - 0 1"}
                                       << "bad FEN: White must have exactly one king";
    // An argument that is present but empty counts as a FEN and is refused; it does not fall back
    // to the starting position.
    QTest::newRow("empty FEN") << QStringList{"2", ""}
                               << "bad FEN: a FEN has four to six fields, this one has 0";
}

void TestPerft::toolRejects() {
    QFETCH(QStringList, args);
    QFETCH(QString, reason);
    const Run run = runTool(args);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QStringList{""});
    QCOMPARE(run.err, "quorvel-perft: " + reason + " (usage: quorvel-perft DEPTH [FEN])\n");
}

QTEST_APPLESS_MAIN(TestPerft)
#include "tst_perft.moc"
