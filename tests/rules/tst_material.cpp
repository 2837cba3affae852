// The material beside the players' names: what each side has taken, promotions included, and
// the difference in points, for games played and positions set up from a FEN.

#include "gamerecord.h"
#include "material.h"
#include "testutil.h"

#include <QtTest>

namespace {

// The pieces a side has taken as letters: "pn" is a black pawn and knight taken by White.
QString taken(const Material& material, std::uint32_t side) {
    // The letters keep the order of takenBy, so comparing this text checks the order of the pieces
    // as well as which pieces they are.
    QString text;
    for (PieceCode piece : material.takenBy(side)) text += QLatin1Char(charFromPiece(piece));
    return text;
}

} // namespace

// Qt Test pairs material_data with material by name and runs material once for each row; values
// has no table and runs once.
class MaterialTest : public QObject {
    Q_OBJECT

private slots:
    void material_data();
    void material();
    void values();
};

void MaterialTest::material_data() {
    QTest::addColumn<QString>("fen"); // empty: the start position
    QTest::addColumn<QString>("moves");
    QTest::addColumn<QString>("byWhite");
    QTest::addColumn<QString>("byBlack");
    QTest::addColumn<int>("difference");

    QTest::newRow("start") << ""
                           << ""
                           << ""
                           << "" << 0;
    QTest::newRow("a pawn taken") << ""
                                  << "e4 d5 exd5"
                                  << "p"
                                  << "" << 1;
    QTest::newRow("pawns traded") << ""
                                  << "e4 d5 exd5 Qxd5"
                                  << "p"
                                  << "P" << 0;
    QTest::newRow("en passant") << ""
                                << "e4 a6 e5 d5 exd6"
                                << "p"
                                << "" << 1;
    // White gains a pawn and the queen, 1 + 9 = 10, Black a knight, 3, which leaves 7. The queen
    // falls first, yet the pawn has to be listed before it.
    QTest::newRow("queen lost for a knight") << ""
                                             << "e4 e5 Nf3 Qh4 Nxh4 Nc6 Nf5 d6 Nxd6+ Bxd6"
                                             << "pq"
                                             << "N" << 7;
    // White takes a pawn, the queen and a bishop in that order, listed as pbq: 1 + 3 + 9 = 13,
    // less Black's three pawns, gives 10.
    QTest::newRow("cheapest first") << ""
                                    << "e4 d5 exd5 Qxd5 Nc3 Qxa2 Rxa2 Bf5 Nb5 Bxc2 Qxc2"
                                    << "pbq"
                                    << "PPP" << 10;
    // A promoted queen stands on the board as a queen, and its pawn is lost.
    QTest::newRow("promotion") << "4k3/P7/8/8/8/8/8/3QK3 w - - 0 1"
                               << "a8=Q"
                               << "ppppppppnnbbrrq"
                               << "PPPPPPPPNNBBRR" << 18;
    // A queen and a pawn stand against a bare king, 10 points. Once the pawn is a second queen, as
    // in the row above, the lists alone would give 39 - 30 = 9 while the board gives 18, so the
    // difference has to come from the pieces standing, not from the lists.
    QTest::newRow("before the promotion") << "4k3/P7/8/8/8/8/8/3QK3 w - - 0 1"
                                          << ""
                                          << "ppppppppnnbbrrq"
                                          << "PPPPPPPNNBBRR" << 10;
    QTest::newRow("promotion taking a rook") << "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1"
                                             << "axb8=N"
                                             << "ppppppppnnbbrrq"
                                             << "PPPPPPPPNBBRRQ" << 3;
    // Three white knights are one more than a side starts with: no N is listed as taken, and the
    // difference still counts all three, 3 * 3 = 9.
    QTest::newRow("third knight") << "4k3/P7/8/8/8/8/8/1NN1K3 w - - 0 1"
                                  << "a8=N"
                                  << "ppppppppnnbbrrq"
                                  << "PPPPPPPPBBRRQ" << 9;
    // Pieces absent from a position that was set up count as taken although no move was played. A
    // full side without its king is 8 + 6 + 6 + 10 + 9 = 39.
    QTest::newRow("set up with one side short") << "rnbqkbnr/pppppppp/8/8/8/8/8/4K3 w kq - 0 1"
                                                << ""
                                                << ""
                                                << "PPPPPPPPNNBBRRQ" << -39;
    // Neither side lacks a pawn, so no pawn letter appears, but White's ninth still counts: 9 - 8
    // = 1.
    QTest::newRow("more pawns than a side starts with")
        << "4k3/pppppppp/8/8/8/P7/PPPPPPPP/4K3 w - - 0 1"
        << ""
        << "nnbbrrq"
        << "NNBBRRQ" << 1;
    QTest::newRow("bare kings") << "4k3/8/8/8/8/8/8/4K3 w - - 0 1"
                                << ""
                                << "ppppppppnnbbrrq"
                                << "PPPPPPPPNNBBRRQ" << 0;
}

void MaterialTest::material() {
    QFETCH(QString, fen);
    QFETCH(QString, moves);
    QFETCH(QString, byWhite);
    QFETCH(QString, byBlack);
    QFETCH(int, difference);

    GameRecord record;
    std::string reason;
    // An empty FEN leaves the record at the start position. A refused FEN or move ends the row
    // with its reason, before a wrong position can be compared.
    if (!fen.isEmpty()) QVERIFY2(record.restart(fen.toStdString(), &reason), reason.c_str());
    for (const QString& san : moves.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        QVERIFY2(record.playSan(san.toStdString(), &reason),
                 qPrintable(san + ": " + reason.c_str()));

    const Material material = materialOf(record.position());
    QCOMPARE(taken(material, White), byWhite);
    QCOMPARE(taken(material, Black), byBlack);
    QCOMPARE(material.difference, difference);
    // The lead is the difference seen from one side and cut off at zero: -39 gives White 0 and
    // Black 39.
    QCOMPARE(material.lead(White), std::max(0, difference));
    QCOMPARE(material.lead(Black), std::max(0, -difference));
}

void MaterialTest::values() {
    const int expected[] = {1, 3, 3, 5, 9, 0};
    // Piece codes come in pairs, one for each side, so Pawn + 2 * i and the code after it share a
    // value: i = 3 checks Pawn + 6 and Pawn + 7 against 5.
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(materialValue(Pawn + 2 * i), expected[i]);
        QCOMPARE(materialValue(Pawn + 2 * i + 1), expected[i]);
    }
    // Codes outside those twelve must be worth nothing as well.
    QCOMPARE(materialValue(Empty), 0);
    QCOMPARE(materialValue(WhitePieces), 0);
}

QTEST_APPLESS_MAIN(MaterialTest)
#include "tst_material.moc"
