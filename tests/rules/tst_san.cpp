/*
 * Checks move notation in both directions: sanText() turns a move into SAN, readSan() turns text
 * back into a move or a refusal with an error kind and a reason. A broad sweep writes and reads
 * back the legal moves of many positions, then tables pin down exact spellings, tolerated variants
 * and refusals, and a last test feeds in random strings. The tables name moves by coordinate text
 * such as g1f3, so an expected move never depends on the SAN code under test. Every position is
 * built from a FEN or from random games, and no state passes between tests.
 */
#include "positions.h"
#include "randomgames.h"
#include "san.h"
#include "testutil.h"

#include <QTest>

#include <random>

// Qt Test runs the private slots and feeds each one from the slot of the same name with _data
// appended, so the two must be renamed together. A helper has to stay out of that section or it
// would be taken for a test.
class TestSan : public QObject {
    Q_OBJECT

private slots:
    void everyMoveRoundTrips();
    void written_data();
    void written();
    void read_data();
    void read();
    void refused_data();
    void refused();
    void anyBytesAreSafe();

private:
    // The position comes by value because moves are generated on it, which lets callers pass a
    // const one.
    static Move listed(Position pos, const QString& uci);
};

// The listed move with this coordinate text; a typo in a table is a broken test.
Move TestSan::listed(Position pos, const QString& uci) {
    MoveList list;
    pos.generateMoves(list);
    // No count is used here: the walk relies on generateMoves() leaving an entry of type None
    // after the last move.
    for (int i = 0; list[i].type != None; ++i)
        if (QString::fromStdString(moveText(list[i])) == uci) return list[i];
    // Aborts the whole run. A QVERIFY or QFAIL would only leave the function it stands in, and
    // this one has to return a move.
    qFatal("move %s not listed in %s", qPrintable(uci), pos.fen().c_str());
}

// Every legal move of every position met in seeded random games and of the hard positions is
// written and read back to the same move; that also proves no two moves share a text.
void TestSan::everyMoveRoundTrips() {
    std::vector<Position> positions = positionsOf(randomGames(60, 200, 7));
    for (const NamedFen& hard : hardPositions) positions.push_back(fromFen(hard.fen));
    for (const PublishedCount& standard : standardShallow)
        positions.push_back(fromFen(standard.fen));

    // Counted across all positions, so that the check after the loops can tell a real sweep from
    // one that had little or nothing to test.
    int moves = 0;
    for (Position& pos : positions) {
        MoveList list;
        const int count = pos.fillMoves(list);
        for (int i = 0; i < count; ++i, ++moves) {
            const std::string san = sanText(pos, list[i]);
            const SanRead read = readSan(pos, san);
            QVERIFY2(read, (pos.fen() + " " + san + ": " + read.reason).c_str());
            // Origin and target alone would not do: e7e8q and e7e8r share both, so the type is
            // compared as well.
            QVERIFY2(read.move.type == list[i].type && read.move.from == list[i].from &&
                         read.move.to == list[i].to,
                     (pos.fen() + " " + san + " read as " + moveText(read.move)).c_str());
        }
    }
    // Without this floor the test would pass on an empty set of positions, since the loops would
    // simply not run.
    QVERIFY(moves > 100000);
}

// Each row gives a position, a move in coordinates and the one spelling sanText() must produce.
// The column names have to match the QFETCH names in written().
void TestSan::written_data() {
    QTest::addColumn<QString>("fen");
    QTest::addColumn<QString>("uci");
    QTest::addColumn<QString>("san");
    const QString start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    QTest::newRow("knight") << start << "g1f3"
                            << "Nf3";
    QTest::newRow("pawn push") << start << "e2e4"
                               << "e4";
    // The knights on b1 and f1 both reach d2, and their files differ, so the file letter is
    // enough. Only the b1 knight reaches a3, so that move gets no extra letter.
    const QString knightsOnRank = "4k3/8/8/8/8/8/8/1N1K1N2 w - - 0 1";
    QTest::newRow("knights on a rank, b") << knightsOnRank << "b1d2"
                                          << "Nbd2";
    QTest::newRow("knights on a rank, f") << knightsOnRank << "f1d2"
                                          << "Nfd2";
    QTest::newRow("knight alone to its square") << knightsOnRank << "b1a3"
                                                << "Na3";
    // Both knights stand on the d-file, so a file letter would not tell them apart and the rank
    // digit is used instead.
    const QString knightsOnFile = "4k3/8/8/3N4/8/8/8/3NK3 w - - 0 1";
    QTest::newRow("knights on a file, 1") << knightsOnFile << "d1c3"
                                          << "N1c3";
    QTest::newRow("knights on a file, 5") << knightsOnFile << "d5c3"
                                          << "N5c3";
    // Rooks on a1, a7 and h1: d1 is reached from a1 and h1, which the file separates, while a4 is
    // reached from a1 and a7, which need the rank.
    const QString rooks = "4k3/R7/8/8/8/8/4K3/R6R w - - 0 1";
    QTest::newRow("rooks on a rank") << rooks << "h1d1"
                                     << "Rhd1";
    QTest::newRow("rooks on a file") << rooks << "a7a4"
                                     << "R7a4";
    QTest::newRow("rook with check") << "4k3/8/8/8/8/8/4p3/R3K2R w - - 0 1"
                                     << "h1h8"
                                     << "Rh8+";
    // Queens on e4, h4 and h1 all reach e1. The one on h4 shares its rank with e4 and its file
    // with h1, so it needs the full square. The e4 queen is alone on its file, and the h1 queen
    // shares its file but not its rank, so one character does for each.
    const QString queens = "8/k7/8/8/4Q2Q/8/8/K6Q w - - 0 1";
    QTest::newRow("three queens, file and rank") << queens << "h4e1"
                                                 << "Qh4e1";
    QTest::newRow("three queens, file") << queens << "e4e1"
                                        << "Qee1";
    QTest::newRow("three queens, rank") << queens << "h1e1"
                                        << "Q1e1";
    // The g3 knight also bears on e4, but the bishop on e1 pins it to the king on h4. Only legal
    // moves count as rivals, so no file letter is written.
    QTest::newRow("a pinned knight does not count") << "4k3/8/8/8/7K/2N3N1/8/4b3 w - - 0 1"
                                                    << "c3e4"
                                                    << "Ne4";
    // Pawns on c4 and e4 can both take on d5. A pawn capture carries its origin file, here and
    // also where just one pawn can take.
    QTest::newRow("pawn capture") << "4k3/8/8/3p4/2P1P3/8/8/4K3 w - - 0 1"
                                  << "e4d5"
                                  << "exd5";
    // The target square d6 is empty, yet the move is a capture and must get its x; no e.p. is
    // written.
    QTest::newRow("en passant") << "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1"
                                << "e5d6"
                                << "exd6";
    QTest::newRow("promotion") << "8/4P2k/8/8/8/8/8/4K3 w - - 0 1"
                               << "e7e8q"
                               << "e8=Q";
    QTest::newRow("promotion with capture and check") << "5r2/4P2k/8/8/8/8/8/4K3 w - - 0 1"
                                                      << "e7f8n"
                                                      << "exf8=N+";
    // The new queen on g1 is guarded by the knight on e2 and covers g2 and h2, so the king on h1
    // has no way out.
    QTest::newRow("black promotion with mate") << "4k3/8/8/8/8/8/4np2/6RK b - - 0 1"
                                               << "f2g1q"
                                               << "fxg1=Q#";
    QTest::newRow("castling") << "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"
                              << "e1g1"
                              << "O-O";
    QTest::newRow("castling queen-side") << "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1"
                                         << "e8c8"
                                         << "O-O-O";
    // The check comes from the rook, which lands on f1 and faces the king on f8; the sign has to
    // be worked out after both pieces have moved.
    QTest::newRow("castling with check") << "5k2/8/8/8/8/8/8/4K2R w K - 0 1"
                                         << "e1g1"
                                         << "O-O+";
    // Black's own rooks and pawns take the squares beside the king, and the rook on f1 covers f7,
    // so the same castling check is mate.
    QTest::newRow("castling with mate") << "4rkr1/4p1p1/8/8/8/8/8/4K2R w K - 0 1"
                                        << "e1g1"
                                        << "O-O#";
    QTest::newRow("castling queen-side with mate") << "2rkr3/2p1p3/8/8/8/8/8/R3K3 w Q - 0 1"
                                                   << "e1c1"
                                                   << "O-O-O#";
    QTest::newRow("mate with capture")
        << "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4"
        << "h5f7"
        << "Qxf7#";
    QTest::newRow("king capture") << "4k3/8/8/8/8/8/3p4/4K3 w - - 0 1"
                                  << "e1d2"
                                  << "Kxd2";
}

// Demands the exact text first, then reads the expected text back, so a row fails if either
// direction is wrong.
void TestSan::written() {
    QFETCH(QString, fen);
    QFETCH(QString, uci);
    QFETCH(QString, san);
    const Position pos = fromFen(fen.toLatin1().constData());
    const Move move = listed(pos, uci);
    QCOMPARE(QString::fromStdString(sanText(pos, move)), san);
    const SanRead read = readSan(pos, san.toStdString());
    QVERIFY2(read, read.reason.c_str());
    QCOMPARE(QString::fromStdString(moveText(read.move)), uci);
}

// The import format's liberties, each read to the move it means.
void TestSan::read_data() {
    QTest::addColumn<QString>("fen");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("uci");
    const QString start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    const QString castles = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
    const QString passant = "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1";
    const QString promote = "5r2/4P2k/8/8/8/8/8/4K3 w - - 0 1";
    QTest::newRow("zeros, king-side") << castles << "0-0"
                                      << "e1g1";
    QTest::newRow("zeros, queen-side") << castles << "0-0-0"
                                       << "e1c1";
    // After castling the rook on f1 does not attack the king on e8, so the sign is untrue; it is
    // ignored rather than checked against the board.
    QTest::newRow("castling with a needless check sign") << castles << "O-O+"
                                                         << "e1g1";
    QTest::newRow("e.p. attached") << passant << "exd6e.p."
                                   << "e5d6";
    QTest::newRow("e.p. after a blank") << passant << "exd6 e.p."
                                        << "e5d6";
    // The x may be left out as long as the origin file is given; refused_data() has the case where
    // both are missing.
    QTest::newRow("e.p. without x") << passant << "ed6"
                                    << "e5d6";
    QTest::newRow("file only capture") << "4k3/8/8/3p4/2P1P3/8/8/4K3 w - - 0 1"
                                       << "ed5"
                                       << "e4d5";
    QTest::newRow("!?") << start << "Nf3!?"
                        << "g1f3";
    QTest::newRow("?!") << start << "Nf3?!"
                        << "g1f3";
    QTest::newRow("!!") << start << "e4!!"
                        << "e2e4";
    QTest::newRow("??") << start << "e4??"
                        << "e2e4";
    QTest::newRow("check and annotation") << promote << "exf8=N+!"
                                          << "e7f8n";
    QTest::newRow("promotion without =") << promote << "e8Q"
                                         << "e7e8q";
    QTest::newRow("promotion, lower case after =") << promote << "e8=r"
                                                   << "e7e8r";
    QTest::newRow("capture promotion without x and =") << promote << "ef8N"
                                                       << "e7f8n";
    QTest::newRow("needless file") << start << "Ngf3"
                                   << "g1f3";
    QTest::newRow("needless square") << start << "Ng1f3"
                                     << "g1f3";
    QTest::newRow("long algebraic") << start << "Ng1-f3"
                                    << "g1f3";
    QTest::newRow("pawn letter") << start << "Pe4"
                                 << "e2e4";
    QTest::newRow("pawn origin square") << start << "e2e4"
                                        << "e2e4";
    QTest::newRow("colon capture") << "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1"
                                   << "e:d5"
                                   << "e4d5";
    QTest::newRow("surrounding blanks") << start << " Nf3 "
                                        << "g1f3";
    // Only letter case separates a bishop from the b-file. Here the pawn on b2 cannot reach c2,
    // and in the next row the bishop on b1 cannot reach c5, so folding the case would break both
    // rows.
    QTest::newRow("a bishop, not the b-file") << "4k3/8/8/8/8/8/1P6/1B2K3 w - - 0 1"
                                              << "Bc2"
                                              << "b1c2";
    QTest::newRow("the b-pawn, not a bishop") << "4k3/8/8/2p5/1P6/8/8/1B2K3 w - - 0 1"
                                              << "bxc5"
                                              << "b4c5";
}

void TestSan::read() {
    QFETCH(QString, fen);
    QFETCH(QString, text);
    QFETCH(QString, uci);
    const SanRead read = readSan(fromFen(fen.toLatin1().constData()), text.toStdString());
    QVERIFY2(read, read.reason.c_str());
    QCOMPARE(QString::fromStdString(moveText(read.move)), uci);
}

// Malformed rows are wrong as text in any position, Illegal rows fit no legal move here, and
// Ambiguous rows fit more than one. The kind travels as an int so that the enum needs no handling
// of its own as a test column.
void TestSan::refused_data() {
    QTest::addColumn<QString>("fen");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    const QString start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    const QString knights = "4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1";
    const QString promote = "5r2/4P2k/8/8/8/8/8/4K3 w - - 0 1";
    const int malformed = int(SanError::Malformed);
    const int illegal = int(SanError::Illegal);
    const int ambiguous = int(SanError::Ambiguous);
    QTest::newRow("two knights") << knights << "Nd2" << ambiguous << "knights on b1 and f3";
    QTest::newRow("two knights, wrong rank") << knights << "N2d2" << illegal << "no knight";
    QTest::newRow("blocked pawn") << start << "e5" << illegal << "no pawn can move to e5";
    // The pawn on e4 could take on d5, but without its file the text means a plain advance, and no
    // pawn can advance there.
    QTest::newRow("pawn capture without file") << "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1"
                                               << "d5" << illegal << "no pawn";
    QTest::newRow("no promotion piece") << promote << "e8" << illegal << "must name its piece";
    QTest::newRow("promotion on a quiet move") << start << "e4=Q" << illegal << "promote";
    QTest::newRow("king as new piece") << promote << "e8=K" << malformed << "cannot become";
    QTest::newRow("piece promotes") << start << "Nf3=Q" << malformed << "only a pawn";
    // A missing x is forgiven, a false one is not: Nf3 is legal here, but f3 is empty.
    QTest::newRow("capture of nothing") << start << "Nxf3" << illegal << "nothing to take on f3";
    QTest::newRow("castling through pieces") << start << "O-O" << illegal << "castling";
    // Castling to g1 is legal in this position and has the king going from e1 to g1, so the reader
    // must not let a king move match it.
    QTest::newRow("castling as a king move") << "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"
                                             << "Kg1" << illegal << "no king";
    QTest::newRow("black's move for white") << start << "Nf6" << illegal << "no knight";
    QTest::newRow("word") << start << "hello" << malformed << "";
    QTest::newRow("empty") << start << "" << malformed << "";
    QTest::newRow("only signs") << start << "+!?" << malformed << "";
    QTest::newRow("off the board") << start << "e9" << malformed << "target";
    QTest::newRow("null move") << start << "--" << malformed << "";
    // Annotation signs are accepted after a move, so it is the length alone that gets this text
    // refused.
    QTest::newRow("too long") << start << "Nf3!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!" << malformed
                              << "too long";
    QTest::newRow("lower-case piece") << start << "nf3" << malformed << "";
}

void TestSan::refused() {
    QFETCH(QString, fen);
    QFETCH(QString, text);
    QFETCH(int, error);
    QFETCH(QString, reason);
    const SanRead read = readSan(fromFen(fen.toLatin1().constData()), text.toStdString());
    QVERIFY(!read);
    QCOMPARE(int(read.error), error);
    // Looks for a fragment, so the wording around it may change without touching the table.
    QVERIFY2(QString::fromStdString(read.reason).contains(reason), read.reason.c_str());
}

// Short strings drawn from the characters of SAN and from all bytes are refused or read,
// never crash (the sanitizer builds see out-of-range reads).
void TestSan::anyBytesAreSafe() {
    // Offers castling on both sides, en passant on d6, and a b7 pawn that can promote straight
    // ahead or by taking on a8, so random text can reach those branches.
    const Position pos = fromFen("r3k2r/1P6/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1");
    const std::string alphabet = "abcdefgh12345678NBRQKPxO0-=+#!?.e:p \xff";
    // The fixed seed makes a failing string come up again on the next run.
    std::mt19937 random(3);
    for (int i = 0; i < 20000; ++i) {
        // Lengths run from 0 to 11, so the empty string is among them.
        std::string text(random() % 12, ' ');
        // Odd rounds take raw bytes, including zero and values that are negative where char is
        // signed; even rounds draw from the alphabet, which gets deeper into the parser.
        for (char& ch : text) ch = i % 2 ? char(random()) : alphabet[random() % alphabet.size()];
        const SanRead read = readSan(pos, text);
        QVERIFY(read || !read.reason.empty());
    }
}

// Nothing here needs a GUI application, so the test also runs without a display.
QTEST_GUILESS_MAIN(TestSan)
#include "tst_san.moc"
