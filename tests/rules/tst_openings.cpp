// Position keys of the Polyglot book format against the format's published table, and the
// opening names of the data set: every line legal, names found by position whatever the move
// order.

#include "openings.h"
#include "polyglot.h"

#include <QFile>
#include <QtTest>

// Qt Test stores table columns by meta type, and the key column below holds std::uint64_t.
Q_DECLARE_METATYPE(std::uint64_t)

namespace {

// Plays a numbered move list from the start position. A word ending in a point is a move number
// and is skipped, so "1. e4" plays e4; the space is needed, as "1.e4" would be tried as a move. A
// refused move only warns, and the names then compared show the wrong position.
GameRecord played(const QString& moves) {
    GameRecord record;
    for (const QString& word : moves.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (!word.endsWith(QLatin1Char('.')) && !record.playSan(word.toStdString()))
            qWarning("move %s refused", qPrintable(word));
    return record;
}

} // namespace

// The tests go from position keys to the data set as a whole, then to single names in a game and
// in a tree, and last to input that has to be rejected.
class OpeningsTest : public QObject {
    Q_OBJECT

private slots:
    void polyglotKeys_data();
    void polyglotKeys();
    void dataSetIsLegal();
    void names_data();
    void names();
    void namesInATree();
    void brokenLinesAreTold();
};

// The format's own test positions, read as FEN and reached by the moves.
void OpeningsTest::polyglotKeys_data() {
    QTest::addColumn<QString>("fen");
    QTest::addColumn<QString>("moves");
    QTest::addColumn<std::uint64_t>("key");
    const struct {
        const char* fen;
        const char* moves;
        std::uint64_t key;
    } rows[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "", 0x463b96181691fc9cULL},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "e2e4",
         0x823c9b50fd114196ULL},
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "e2e4 d7d5",
         0x0756b94461c50fb0ULL},
        {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2", "e2e4 d7d5 e4e5",
         0x662fafb965db29d4ULL},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
         "e2e4 d7d5 e4e5 f7f5", 0x22a48b5a8e47ff78ULL},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR b kq - 0 3",
         "e2e4 d7d5 e4e5 f7f5 e1e2", 0x652a607ca3f242c1ULL},
        {"rnbq1bnr/ppp1pkpp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR w - - 0 4",
         "e2e4 d7d5 e4e5 f7f5 e1e2 e8f7", 0x00fdd303c946bdd9ULL},
        {"rnbqkbnr/p1pppppp/8/8/PpP4P/8/1P1PPPP1/RNBQKBNR b KQkq c3 0 3",
         "a2a4 b7b5 h2h4 b5b4 c2c4", 0x3c8123ea7b067637ULL},
        {"rnbqkbnr/p1pppppp/8/8/P6P/R1p5/1P1PPPP1/1NBQKBNR b Kkq - 0 4",
         "a2a4 b7b5 h2h4 b5b4 c2c4 b4c3 a1a3", 0x5c3f9b829b279560ULL},
    };
    // The moves serve as the name of the row; the first row has none and is called start.
    for (const auto& row : rows)
        QTest::newRow(row.moves[0] ? row.moves : "start")
            << QString(row.fen) << QString(row.moves) << row.key;
}

// Each key is computed twice, once from the FEN and once after playing the moves. A state that
// setFen and playUci keep differently, such as rights or the en passant square, would show as a
// mismatch.
void OpeningsTest::polyglotKeys() {
    QFETCH(QString, fen);
    QFETCH(QString, moves);
    QFETCH(std::uint64_t, key);
    Position read;
    QVERIFY(read.setFen(fen.toStdString()));
    QCOMPARE(polyglotKey(read), key);
    GameRecord record;
    for (const QString& move : moves.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        QVERIFY(record.playUci(move.toStdString()));
    QCOMPARE(polyglotKey(record.position()), key);
}

// Every line of the data set compiled in plays from the start, and names its last position.
void OpeningsTest::dataSetIsLegal() {
    std::string text;
    int lines = 0;
    for (const char* part : {"a", "b", "c", "d", "e"}) {
        QFile file(QStringLiteral(":/openings/%1.tsv").arg(QLatin1String(part)));
        QVERIFY2(file.open(QIODevice::ReadOnly), part);
        const QByteArray bytes = file.readAll();
        // Each part starts with a heading line, which is not counted: four newlines mean three
        // openings. The headings stay in the joined text, so fromTsv has to pass over them in the
        // middle too.
        lines += int(bytes.count('\n')) - 1;
        text += bytes.toStdString();
    }
    std::vector<std::string> errors;
    const OpeningNames names = OpeningNames::fromTsv(text, &errors);
    // The message tests for an empty list first, because front() on an empty vector is undefined.
    QVERIFY2(errors.empty(), errors.empty() ? "" : errors.front().c_str());
    QCOMPARE(int(names.size()), lines);
    // The fixed total shows when a part is cut short or the data set has changed; it has to be
    // updated together with the data.
    QCOMPARE(lines, 3807);
    // A few lines reach one position by transposition; each position is named.
    QVERIFY(names.positions() > 3700 && names.positions() <= names.size());
    // The built-in table must hold as many lines as the one read here.
    QCOMPARE(OpeningNames::builtIn().size(), names.size());
    for (const OpeningName& name : names.all()) QVERIFY(!name.eco.empty() && !name.name.empty());
}

// The deepest named position of the line, by position: a transposition has the name of the
// line it reaches; moves beyond the named ones keep the last name.
void OpeningsTest::names_data() {
    QTest::addColumn<QString>("moves");
    QTest::addColumn<QString>("expected");
    // An empty expected text stands for no name at all.
    QTest::newRow("start") << "" << "";
    QTest::newRow("one move") << "1. e4" << "B00 King's Pawn Game";
    QTest::newRow("Sicilian") << "1. e4 c5 2. Nf3 d6" << "B50 Sicilian Defense: Modern Variations";
    QTest::newRow("Sicilian by transposition")
        << "1. Nf3 c5 2. e4 d6" << "B50 Sicilian Defense: Modern Variations";
    QTest::newRow("Nimzo-Indian") << "1. d4 Nf6 2. c4 e6 3. Nc3 Bb4" << "E20 Nimzo-Indian Defense";
    QTest::newRow("Nimzo-Indian from the English")
        << "1. c4 e6 2. Nc3 Nf6 3. d4 Bb4" << "E20 Nimzo-Indian Defense";
    QTest::newRow("moves past the name")
        << "1. e4 c5 2. Nf3 d6 3. a3 a6 4. h3 h6" << "B50 Sicilian Defense: Modern Variations";
}

void OpeningsTest::names() {
    QFETCH(QString, moves);
    QFETCH(QString, expected);
    // The record passed in is gone after this statement, so the name must belong to the built-in
    // table and not to the record.
    const OpeningName* name = OpeningNames::builtIn().nameOf(played(moves));
    QCOMPARE(name ? QString::fromStdString(name->eco + ' ' + name->name) : QString(), expected);
}

// A variation is named by its own line, the start by nothing.
void OpeningsTest::namesInATree() {
    GameTree tree;
    const NodeId e4 = tree.addSan(GameTree::Root, "e4");
    const NodeId d6 = tree.addSan(tree.addSan(tree.addSan(e4, "c5"), "Nf3"), "d6");
    const NodeId e5 = tree.addSan(e4, "e5");
    const NodeId a3 = tree.addSan(d6, "a3");
    const OpeningNames& names = OpeningNames::builtIn();
    QVERIFY(!names.nameOf(tree, GameTree::Root));
    QCOMPARE(names.nameOf(tree, d6)->eco, std::string("B50"));
    QCOMPARE(names.nameOf(tree, a3)->eco, std::string("B50"));
    QCOMPARE(names.nameOf(tree, e5)->eco, std::string("C20"));
    QCOMPARE(names.nameOf(tree, e4)->name, std::string("King's Pawn Game"));
}

void OpeningsTest::brokenLinesAreTold() {
    std::vector<std::string> errors;
    const OpeningNames names = OpeningNames::fromTsv(
        "eco\tname\tpgn\nA00\tGood\t1. a3\nA00\tIllegal\t1. e5\nA00 no tabs 1. e4\n"
        "A00\t\t1. e4\n",
        &errors);
    QCOMPARE(int(names.size()), 1);
    QCOMPARE(int(errors.size()), 3);
    // Searching backwards from position 0 finds the text only at the very start, so this checks
    // how the message begins. It has to name both the line and the refused move.
    QVERIFY2(errors[0].rfind("line 3: \"e5\"", 0) == 0, errors[0].c_str());
    QVERIFY2(errors[1].rfind("line 4:", 0) == 0, errors[1].c_str());
}

QTEST_GUILESS_MAIN(OpeningsTest)
#include "tst_openings.moc"
