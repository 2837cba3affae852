/*
 * Checks the attack tables and Position's attack queries against independent answers: a slow ray
 * walk for sliders, coordinate offsets for leapers, and fixed numbers for masks, magics and
 * shifts. Those tests read the global tables directly and loop over all 64 squares. The later ones
 * build a Position from a FEN string and compare square names or yes/no answers, most of them from
 * rows supplied by a _data slot. Squares count from a1 = 0 along the rank, so h1 is 7 and a8 is
 * 56.
 */
#include "testutil.h"

#include <QTest>

#include <random>

class TestAttacks : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before the first test slot, so a Position has been constructed by the
    // time the tests below read the tables without creating one themselves.
    void initTestCase() { Position pos; }
    void slidersMatchRayWalk();
    void masks();
    void fixedMagicsAndShifts();
    void leapersMatchOffsets();
    void lookups_data();
    void lookups();
    void attackedByOpponent_data();
    void attackedByOpponent();
    void attackedIfVacated();
};

// Every subset of every mask, and the same with noise outside the mask, which must not
// change the answer.
void TestAttacks::slidersMatchRayWalk() {
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937_64 random(7);
    for (Square sq = 0; sq < 64; ++sq) {
        for (int rook = 0; rook < 2; ++rook) {
            const Bitboard mask = rook ? rookMask[sq] : bishopMask[sq];
            Bitboard occ = 0;
            do {
                // The noise can set squares off the slider's lines and the slider's own square, as
                // a real occupancy does.
                const Bitboard noisy = occ | (random() & ~mask);
                const Bitboard want = rook ? slowRookAttacks(sq, occ) : slowBishopAttacks(sq, occ);
                const Bitboard got = rook ? rookAttacksFrom(sq, occ) : bishopAttacksFrom(sq, occ);
                const Bitboard gotNoisy =
                    rook ? rookAttacksFrom(sq, noisy) : bishopAttacksFrom(sq, noisy);
                // QFAIL returns from the slot, so the first mismatch ends the test; the occupancy
                // is printed as 16 hex digits to reproduce it.
                if (got != want || gotNoisy != want)
                    QFAIL(qPrintable(QString("%1 on %2, occupancy %3")
                                         .arg(rook ? "rook" : "bishop")
                                         .arg(QString::fromStdString(squareName(sq)))
                                         .arg(occ, 16, 16, QChar('0'))));
                // Steps to the next subset of the mask: the subtraction carries through the bits
                // outside it. With mask 101 the values run 000, 001, 100, 101 and then wrap to
                // 000, which ends the loop. Since 0 is both first and last, the test has to stand
                // at the bottom.
                occ = (occ - mask) & mask;
            } while (occ);
        }
    }
}

void TestAttacks::masks() {
    // A mask leaves out the slider's square and the far end of each line, because a piece on the
    // last square cannot shorten the attack. For a1 that leaves b1 to g1 and a2 to a7, 12 bits.
    QCOMPARE(rookMask[0], Bitboard{0x000101010101017E});
    QCOMPARE(rookMask[27], Bitboard{0x0008080876080800});
    QCOMPARE(rookMask[56], Bitboard{0x7E01010101010100});
    int rookBits = 0, bishopBits = 0;
    for (Square sq = 0; sq < 64; ++sq) {
        QVERIFY(!(rookMask[sq] & bitOf(sq)));
        QVERIFY(!(bishopMask[sq] & bitOf(sq)));
        // Adds up the subsets per square. For rooks: 4 corners of 4096, 24 other edge squares of
        // 2048 and 36 inner squares of 1024 make 102400.
        rookBits += 1 << std::popcount(rookMask[sq]);
        bishopBits += 1 << std::popcount(bishopMask[sq]);
    }
    QCOMPARE(rookBits, 102400);
    QCOMPARE(bishopBits, 5248);
}

void TestAttacks::fixedMagicsAndShifts() {
    // The ray-walk test would accept any magics that give right attacks, so these literals are
    // what pins the particular values.
    QCOMPARE(rookMagic[0], Bitboard{0x0080001020400080});
    QCOMPARE(rookMagic[7], Bitboard{0x0080002040800100});
    QCOMPARE(rookMagic[27], Bitboard{0x0000080080100080});
    QCOMPARE(rookMagic[56], Bitboard{0x00FFFCDDFCED714A});
    QCOMPARE(rookMagic[57], Bitboard{0x007FFCDDFCED714A});
    QCOMPARE(rookMagic[58], Bitboard{0x003FFFCDFFD88096});
    QCOMPARE(rookMagic[63], Bitboard{0x0001FFFAABFAD1A2});
    QCOMPARE(bishopMagic[0], Bitboard{0x0002020202020200});
    QCOMPARE(bishopMagic[27], Bitboard{0x0000404004010200});
    QCOMPARE(bishopMagic[63], Bitboard{0x0002020202020200});
    for (Square sq = 0; sq < 64; ++sq) {
        const bool edgeFile = fileOf(sq) == 0 || fileOf(sq) == 7;
        const bool edgeRank = rankOf(sq) == 0 || rankOf(sq) == 7;
        // A shift of 52 leaves 12 bits of a 64-bit product, as many as a corner's rook mask has;
        // 53 leaves 11 and 54 leaves 10.
        int rook = edgeFile && edgeRank ? 52 : edgeFile || edgeRank ? 53 : 54;
        // These four squares use one index bit fewer than their mask has: a8 has 12 mask bits but
        // a shift of 53, which leaves 11.
        if (sq == 56 || sq == 63 || sq == 57 || sq == 58) ++rook;
        QCOMPARE(rookShift[sq], rook);
        // Doubling keeps the distance from the board's centre whole: 1 for the four centre
        // squares, then 3, 5 and 7 at the edge. For c3 it is |2*2 - 7| = 3, so the bishop shift is
        // 57. Ring 5 and the edge outside the corners keep 59.
        const int ring = std::max(std::abs(2 * fileOf(sq) - 7), std::abs(2 * rankOf(sq) - 7));
        int bishop = 59;
        if (edgeFile && edgeRank)
            bishop = 58;
        else if (ring == 1)
            bishop = 55;
        else if (ring == 3)
            bishop = 57;
        QCOMPARE(bishopShift[sq], bishop);
    }
}

void TestAttacks::leapersMatchOffsets() {
    // Works on file and rank separately so that a step over the side is dropped. Plain square
    // arithmetic would turn h1 plus one file into a2.
    const auto fromOffsets = [](Square sq, std::initializer_list<std::pair<int, int>> offsets) {
        Bitboard set = 0;
        for (auto [df, dr] : offsets) {
            const int f = fileOf(sq) + df, r = rankOf(sq) + dr;
            if (f >= 0 && f < 8 && r >= 0 && r < 8) set |= bitOf(makeSquare(f, r));
        }
        return set;
    };
    for (Square sq = 0; sq < 64; ++sq) {
        QCOMPARE(pawnAttacks[White][sq], fromOffsets(sq, {{-1, 1}, {1, 1}}));
        QCOMPARE(pawnAttacks[Black][sq], fromOffsets(sq, {{-1, -1}, {1, -1}}));
        QCOMPARE(knightAttacks[sq],
                 fromOffsets(
                     sq, {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}}));
        QCOMPARE(kingAttacks[sq],
                 fromOffsets(
                     sq, {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}}));
    }
}

// Expected squares are listed in ascending square number, a1 to h1 first, because the joined names
// are compared as one string.
void TestAttacks::lookups_data() {
    QTest::addColumn<QString>("fen");
    QTest::addColumn<QString>("piece");
    QTest::addColumn<QString>("square");
    QTest::addColumn<QString>("expected");
    const QString start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    const QString bare = "4k3/8/8/8/8/8/8/4K3 w - - 0 1";
    // The first piece on a line belongs to the attack set even when it is the slider's own side's.
    QTest::newRow("rook a1, start") << start << "rook"
                                    << "a1"
                                    << "b1 a2";
    QTest::newRow("rook a1, open lines") << "7k/8/8/8/8/8/7K/8 w - - 0 1"
                                         << "rook"
                                         << "a1"
                                         << "b1 c1 d1 e1 f1 g1 h1 a2 a3 a4 a5 a6 a7 a8";
    // The piece asked about need not stand on the board: d4 is empty here, and only the other
    // pieces matter as blockers.
    QTest::newRow("bishop d4, kings only") << bare << "bishop"
                                           << "d4"
                                           << "a1 g1 b2 f2 c3 e3 c5 e5 b6 f6 a7 g7 h8";
    QTest::newRow("bishop d4, f6 blocks") << "4k3/8/5p2/8/8/8/8/4K3 w - - 0 1"
                                          << "bishop"
                                          << "d4"
                                          << "a1 g1 b2 f2 c3 e3 c5 e5 b6 f6 a7";
    QTest::newRow("queen d1, start") << start << "queen"
                                     << "d1"
                                     << "c1 e1 c2 d2 e2";
    QTest::newRow("knight a1") << bare << "knight"
                               << "a1"
                               << "c2 b3";
    QTest::newRow("king h8") << bare << "king"
                             << "h8"
                             << "g7 h7 g8";
    QTest::newRow("white pawn a2") << bare << "white pawn"
                                   << "a2"
                                   << "b3";
    QTest::newRow("black pawn h7") << bare << "black pawn"
                                   << "h7"
                                   << "g6";
    QTest::newRow("white pawn h8") << bare << "white pawn"
                                   << "h8"
                                   << "";
}

void TestAttacks::lookups() {
    QFETCH(QString, fen);
    QFETCH(QString, piece);
    QFETCH(QString, square);
    QFETCH(QString, expected);
    const Position pos = fromFen(fen.toLatin1().constData());
    const Square sq = squareFromText(square.toStdString());
    Bitboard set = 0;
    // A new row must use one of these names exactly, since any other text falls through to the
    // black pawn table.
    if (piece == "rook")
        set = pos.rookAttacks(sq);
    else if (piece == "bishop")
        set = pos.bishopAttacks(sq);
    else if (piece == "queen")
        set = pos.queenAttacks(sq);
    else if (piece == "knight")
        set = pos.knightAttacks(sq);
    else if (piece == "king")
        set = pos.kingAttacks(sq);
    else if (piece == "white pawn")
        set = pawnAttacks[White][sq];
    else
        set = pawnAttacks[Black][sq];
    QCOMPARE(squareNames(set).join(' '), expected);
}

// The side column names the defender: White asks whether Black attacks the square.
void TestAttacks::attackedByOpponent_data() {
    QTest::addColumn<QString>("fen");
    QTest::addColumn<QString>("square");
    QTest::addColumn<uint>("side");
    QTest::addColumn<bool>("attacked");
    const QString kingsAndRook = "8/8/8/3k4/8/8/8/R3K3 w - - 0 1";
    // The black king on d5 stands next to d4, yet the answer is false. A caller that moves a king
    // therefore has to keep the kings apart by other means.
    QTest::newRow("kings never attack") << kingsAndRook << "d4" << uint(White) << false;
    QTest::newRow("kings never attack, e6") << kingsAndRook << "e6" << uint(White) << false;
    QTest::newRow("rook along the rank") << kingsAndRook << "d1" << uint(Black) << true;
    QTest::newRow("rook stopped by the king") << kingsAndRook << "f1" << uint(Black) << false;
    QTest::newRow("rook up the file") << kingsAndRook << "a8" << uint(Black) << true;
    QTest::newRow("own rook is no attacker") << kingsAndRook << "a8" << uint(White) << false;
    const QString pawns = "4k3/8/8/3p4/8/8/4P3/4K3 w - - 0 1";
    QTest::newRow("black pawn down the board") << pawns << "e4" << uint(White) << true;
    QTest::newRow("black pawn not behind") << pawns << "e6" << uint(White) << false;
    QTest::newRow("white pawn up the board") << pawns << "f3" << uint(Black) << true;
    QTest::newRow("pawn does not attack ahead") << pawns << "e3" << uint(Black) << false;
    QTest::newRow("knight") << "4k3/8/8/8/8/8/8/1n2K3 w - - 0 1"
                            << "d2" << uint(White) << true;
    QTest::newRow("queen on a diagonal") << "4k3/8/8/8/8/8/8/q3K3 w - - 0 1"
                                         << "e5" << uint(White) << true;
    QTest::newRow("bishop blocked") << "4k3/8/8/8/8/8/1P6/b3K3 w - - 0 1"
                                    << "c3" << uint(White) << false;
}

void TestAttacks::attackedByOpponent() {
    QFETCH(QString, fen);
    QFETCH(QString, square);
    QFETCH(uint, side);
    QFETCH(bool, attacked);
    const Position pos = fromFen(fen.toLatin1().constData());
    QCOMPARE(pos.attackedByOpponent(squareFromText(square.toStdString()), side), attacked);
}

// A slider on the king's rank is seen through the square the king leaves.
void TestAttacks::attackedIfVacated() {
    const Position white = fromFen("4k3/8/8/8/8/8/8/r3K3 w - - 0 1");
    // The king on e1 (4) hides f1 (5) from the rook on a1 while it stands there.
    QVERIFY(!white.attackedByOpponent(5, White));
    QVERIFY(white.attackedIfVacated(4, 5));
    QVERIFY(white.attackedIfVacated(4, 6));
    // Vacating the empty e2 (12) leaves the king on e1, which still shields g1.
    QVERIFY(!white.attackedIfVacated(12, 6));
    // Black's own rook on a8 would see g8 once e8 is empty, but it is not an opponent.
    const Position black = fromFen("r3k3/8/8/8/8/8/8/4K2R b - - 0 1");
    QVERIFY(!black.attackedIfVacated(60, 62));
    const Position blackSeen = fromFen("4k2R/8/8/8/8/8/8/4K3 b - - 0 1");
    // The white rook on h8 reaches d8 (59) through the vacated e8 (60).
    QVERIFY(blackSeen.attackedIfVacated(60, 59));
    QVERIFY(!blackSeen.attackedByOpponent(59, Black));
}

// Runs the slots without creating an application object.
QTEST_APPLESS_MAIN(TestAttacks)
#include "tst_attacks.moc"
