/*
 * Checks Position::makeMove by playing moves from FEN positions and looking at what changed:
 * board, castling rights, en-passant square and the pieces giving check. The helper play takes a
 * move from the generated list, plays it and returns it; makeMove writes the former en-passant
 * square, castling bits and the captured piece into the move, where several tests read them.
 * Squares run from a1 = 0 to h8 = 63, and 64 stands for no square. Rights are bits: 1 and 2 for
 * White's king and queen side, 4 and 8 for Black's.
 */
#include "testutil.h"

#include <QTest>

#include <algorithm>

class TestMakeMove : public QObject {
    Q_OBJECT

private slots:
    void enPassantSquare_data();
    void enPassantSquare();
    void enPassantSquareLastsOneMove();
    void castleKingSide();
    void castles_data();
    void castles();
    void noCastleAfterCastling();
    void rightsCleared_data();
    void rightsCleared();
    void promotionWithCapture();
    void enPassantCapture();
    void checkers_data();
    void checkers();
    void kingInCheckSquare();
    void passingTurn_data();
    void passingTurn();

private:
    static Move play(Position& pos, const QString& text);
};

// Plays the first listed move with this text, as the board does.
Move TestMakeMove::play(Position& pos, const QString& text) {
    MoveList list;
    pos.generateMoves(list);
    // The list ends at an entry of type None. Matching is by prefix, so a promotion without its
    // letter would fit several entries; the rows therefore name the piece, as in "b7a8q".
    for (int i = 0; list[i].type != None; ++i) {
        if (QString::fromStdString(moveText(list[i])).startsWith(text)) {
            // A copy of the entry is played. makeMove fills in its fields about the former state,
            // so the move is returned after the call and not before.
            Move move = list[i];
            pos.makeMove(move);
            return move;
        }
    }
    qFatal("move %s not listed in %s", qPrintable(text), pos.fen().c_str());
}

void TestMakeMove::enPassantSquare_data() {
    QTest::addColumn<QString>("fen");
    QTest::addColumn<QString>("move");
    QTest::addColumn<int>("square");
    const QString start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    QTest::newRow("no capturer") << start << "e2e4" << 64;
    // The square passed over is e3: 2 * 8 + 4 = 20. It is set here because an enemy pawn stands
    // beside the pawn that made the double step.
    QTest::newRow("capturer on d4") << "4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1"
                                    << "e2e4" << 20;
    QTest::newRow("capturer on f4") << "4k3/8/8/8/5p2/8/4P3/4K3 w - - 0 1"
                                    << "e2e4" << 20;
    // Taking on e3 would clear both d4 and e4 and open the rook's line from h4 to the king on a4,
    // so the capture is illegal. The square is set all the same: the pawn's place counts, not
    // whether it may capture.
    QTest::newRow("pinned capturer still counts") << "8/8/8/8/k2p3R/8/4P3/4K3 w - - 0 1"
                                                  << "e2e4" << 20;
    QTest::newRow("own pawn beside is no capturer") << "4k3/8/8/8/3P4/8/4P3/4K3 w - - 0 1"
                                                    << "e2e4" << 64;
    QTest::newRow("pawn two files away") << "4k3/8/8/8/2p5/8/4P3/4K3 w - - 0 1"
                                         << "e2e4" << 64;
    // a4 is 24 and the passed-over h3 is 23: neighbours by number, but at opposite edges of the
    // board.
    QTest::newRow("no wrap from the h-file") << "4k3/8/8/8/p7/8/7P/4K3 w - - 0 1"
                                             << "h2h4" << 64;
    QTest::newRow("single step") << "4k3/8/8/8/8/3p4/4P3/4K3 w - - 0 1"
                                 << "e2e3" << 64;
    QTest::newRow("black double step") << "4k3/4p3/8/3P4/8/8/8/4K3 b - - 0 1"
                                       << "e7e5" << 44;
    QTest::newRow("a rook moving two ranks") << "k7/8/8/8/3p4/8/4R3/4K3 w - - 0 1"
                                             << "e2e4" << 64;
}

void TestMakeMove::enPassantSquare() {
    QFETCH(QString, fen);
    QFETCH(QString, move);
    QFETCH(int, square);
    Position pos = fromFen(fen.toLatin1().constData());
    play(pos, move);
    QCOMPARE(pos.enPassantSquare, square);
}

void TestMakeMove::enPassantSquareLastsOneMove() {
    Position pos = fromFen("4k3/p7/8/1P6/3p4/8/4P3/4K3 w - - 0 1");
    play(pos, "e2e4");
    QCOMPARE(pos.enPassantSquare, 20);
    // The reply stores e3 (20) before its own square a6 (40) is set, which counts because of the
    // pawn on b5. The king move then clears it.
    const Move reply = play(pos, "a7a5");
    QCOMPARE(reply.prevEnPassant, 20);
    QCOMPARE(pos.enPassantSquare, 40);
    play(pos, "e1d1");
    QCOMPARE(pos.enPassantSquare, 64);
}

void TestMakeMove::castleKingSide() {
    Position pos = fromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQK2R w KQkq - 0 1");
    const Move move = play(pos, "e1g1");
    QCOMPARE(move.type, Castle);
    // In the mailbox 12 is the white king, 8 a white rook and 14 an empty square. King and rook
    // have both landed, and e1 and h1 are empty.
    QCOMPARE(pos.mailbox[6], 12);
    QCOMPARE(pos.mailbox[5], 8);
    QCOMPARE(pos.mailbox[4], 14);
    QCOMPARE(pos.mailbox[7], 14);
    QCOMPARE(pos.castlingRights, 12u);
    // For a castle this field holds the bit of the castle made, 1 here, and not the former rights
    // of 15; for the moves in rightsCleared it holds the former rights.
    QCOMPARE(move.prevCastling, 1);
    QCOMPARE(move.captured, 14);
    QCOMPARE(pos.sideToMove, Black);
    QVERIFY(consistent(pos));
}

void TestMakeMove::castles_data() {
    QTest::addColumn<QString>("fen");
    QTest::addColumn<QString>("move");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("castleBit");
    // The expected texts end in "0 1" even after Black's move, so move counters play no part in
    // this comparison.
    QTest::newRow("white queen side") << "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"
                                      << "e1c1"
                                      << "r3k2r/8/8/8/8/8/8/2KR3R b kq - 0 1" << 2;
    QTest::newRow("black king side") << "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1"
                                     << "e8g8"
                                     << "r4rk1/8/8/8/8/8/8/R3K2R w KQ - 0 1" << 4;
    QTest::newRow("black queen side") << "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1"
                                      << "e8c8"
                                      << "2kr3r/8/8/8/8/8/8/R3K2R w KQ - 0 1" << 8;
}

void TestMakeMove::castles() {
    QFETCH(QString, fen);
    QFETCH(QString, move);
    QFETCH(QString, after);
    QFETCH(int, castleBit);
    Position pos = fromFen(fen.toLatin1().constData());
    const Move played = play(pos, move);
    QCOMPARE(played.prevCastling, castleBit);
    QCOMPARE(QString::fromStdString(pos.fen()), after);
    QVERIFY(consistent(pos));
}

// The rights bits stand for king and rook at home; once gone they never come back, even
// when the king and rook return and the squares between empty.
void TestMakeMove::noCastleAfterCastling() {
    Position pos = fromFen("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
    // King and h-rook walk round and come home with f1e1 and h2h1, while the a-rook never moves.
    // At the end the squares between are empty, so the cleared bits alone rule out castling.
    for (const char* move : {"e1g1", "e8d8", "f1f2", "d8e8", "g1f1", "e8d8", "f1e1", "d8e8", "f2h2",
                             "e8d8", "h2h1", "d8e8"}) {
        play(pos, move);
        QVERIFY(!moveTexts(pos).contains("e1g1"));
        QVERIFY(!moveTexts(pos).contains("e1c1"));
    }
    QCOMPARE(pos.mailbox[4], King + White);
    QCOMPARE(pos.mailbox[7], Rook + White);
    QCOMPARE(pos.castlingRights, 0u);
}

void TestMakeMove::rightsCleared_data() {
    QTest::addColumn<QString>("fen");
    QTest::addColumn<QString>("move");
    QTest::addColumn<uint>("rights");
    const QString all = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
    QTest::newRow("white king steps") << all << "e1e2" << 12u;
    QTest::newRow("h1 rook moves") << all << "h1g1" << 14u;
    QTest::newRow("a1 rook moves") << all << "a1b1" << 13u;
    // One rook takes the other from home to home, so both sides lose a bit: 15 - 2 - 8 = 5.
    QTest::newRow("a1 rook takes a8") << all << "a1a8" << 5u;
    QTest::newRow("h1 rook takes h8") << all << "h1h8" << 10u;
    QTest::newRow("black king steps") << "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1"
                                      << "e8d8" << 3u;
    QTest::newRow("black rook takes a1") << "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1"
                                         << "a8a1" << 5u;
    // Starts with 1 + 4 + 8 = 13; the capture on a8 takes away Black's 8. The capturing rook had
    // no right of its own to lose.
    QTest::newRow("rook from elsewhere takes a8") << "r3k2r/8/8/8/8/8/R7/4K2R w Kkq - 0 1"
                                                  << "a2a8" << 5u;
    QTest::newRow("bishop takes h8") << "r3k2r/6B1/8/8/8/8/8/R3K2R w KQkq - 0 1"
                                     << "g7h8" << 11u;
    // The a1 rook leaves home up the file, so White's queen-side bit goes, as with a1b1: 15 - 2 =
    // 13.
    QTest::newRow("unrelated move") << all << "a1a2" << 13u;
    QTest::newRow("knight promotes on h8") << "r3k2r/6P1/8/8/8/8/8/R3K2R w KQkq - 0 1"
                                           << "g7h8n" << 11u;
}

void TestMakeMove::rightsCleared() {
    QFETCH(QString, fen);
    QFETCH(QString, move);
    QFETCH(uint, rights);
    Position pos = fromFen(fen.toLatin1().constData());
    const std::uint32_t before = pos.castlingRights;
    const Move played = play(pos, move);
    QCOMPARE(pos.castlingRights, rights);
    QCOMPARE(std::uint32_t(played.prevCastling), before);
    QVERIFY(consistent(pos));
}

void TestMakeMove::promotionWithCapture() {
    Position pos = fromFen("r3k3/1P6/8/8/8/8/8/4K3 w q - 0 1");
    const Move move = play(pos, "b7a8q");
    QCOMPARE(move.type, PromoteQueen);
    // a8 is 56 and b7 is 49. The pawn must vanish from the pawn bitboard, the black rook (9) is
    // recorded as captured, and its loss takes Black's last castling bit.
    QCOMPARE(pos.mailbox[56], 10);
    QCOMPARE(pos.mailbox[49], 14);
    QCOMPARE(move.captured, 9);
    QCOMPARE(pos.castlingRights, 0u);
    QCOMPARE(pos.bitboards[Pawn + White], Bitboard{0});
    QCOMPARE(pos.bitboards[Rook + Black], Bitboard{0});
    QCOMPARE(pos.bitboards[Queen + White], bitOf(56));
    QVERIFY(consistent(pos));

    Position quiet = fromFen("4k3/8/8/8/8/8/6p1/K7 b - - 0 1");
    const Move under = play(quiet, "g2g1n");
    // A promotion without a capture records 14, the empty square.
    QCOMPARE(under.captured, 14);
    QCOMPARE(quiet.mailbox[6], Knight + Black);
    QVERIFY(consistent(quiet));
}

void TestMakeMove::enPassantCapture() {
    Position pos = fromFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    const Move move = play(pos, "e5d6");
    QCOMPARE(move.type, EnPassant);
    QCOMPARE(move.captured, 3);
    QCOMPARE(move.prevEnPassant, 43);
    // The pawn taken stands on d5 (35), beside the capturer and not on the target d6 (43), so
    // three squares change. The captured code is 3, a black pawn.
    QCOMPARE(pos.mailbox[35], 14);
    QCOMPARE(pos.mailbox[36], 14);
    QCOMPARE(pos.mailbox[43], 2);
    QVERIFY(!(pos.occupied & bitOf(35)));
    QCOMPARE(pos.bitboards[Pawn + Black], Bitboard{0});
    QCOMPARE(pos.enPassantSquare, 64);
    QVERIFY(consistent(pos));

    Position black = fromFen("4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1");
    play(black, "e4d3");
    QCOMPARE(black.mailbox[19], 3);
    QCOMPARE(black.bitboards[Pawn + White], Bitboard{0});
    QVERIFY(consistent(black));
}

void TestMakeMove::checkers_data() {
    QTest::addColumn<QString>("fen");
    QTest::addColumn<QString>("move");
    QTest::addColumn<QString>("checkers");
    QTest::newRow("no check") << "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
                              << "e2e4"
                              << "";
    QTest::newRow("double check") << "4k3/8/8/8/4B3/8/8/4R1K1 w - - 0 1"
                                  << "e4c6"
                                  << "e1 c6";
    QTest::newRow("double check with a knight from the file") << "4k3/8/8/8/4N3/8/8/4R1K1 w - - 0 1"
                                                              << "e4f6"
                                                              << "e1 f6";
    QTest::newRow("discovered check marks the uncovered piece")
        << "4k3/8/8/8/4N3/8/8/4R1K1 w - - 0 1"
        << "e4c3"
        << "e1";
    QTest::newRow("discovered check by a pawn step") << "7k/8/8/8/8/8/1P6/B3K3 w - - 0 1"
                                                     << "b2b3"
                                                     << "a1";
    QTest::newRow("promotion gives check") << "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1"
                                           << "b7b8q"
                                           << "b8";
    // Checks are taken against the side now to move. After c4d3 that is White, and the pawn on d3
    // attacks c2 and e2, not the king on e1, so nothing is marked.
    QTest::newRow("en passant uncovers a bishop") << "8/8/8/1k6/2pP4/8/8/4K2B b - d3 0 1"
                                                  << "c4d3"
                                                  << "";
    QTest::newRow("castle gives check") << "5k2/8/8/8/8/8/8/4K2R w K - 0 1"
                                        << "e1g1"
                                        << "f1";
    QTest::newRow("pawn gives check") << "8/8/3k4/8/4P3/8/8/4K3 w - - 0 1"
                                      << "e4e5"
                                      << "e5";
}

void TestMakeMove::checkers() {
    QFETCH(QString, fen);
    QFETCH(QString, move);
    QFETCH(QString, checkers);
    Position pos = fromFen(fen.toLatin1().constData());
    play(pos, move);
    QCOMPARE(squareNames(pos.checkers).join(' '), checkers);
}

void TestMakeMove::kingInCheckSquare() {
    Position pos = fromFen("7k/8/8/8/8/8/1P6/B3K3 w - - 0 1");
    // The targets are fetched before the move, while the pawn still stands on b2 (9).
    const QList<Square> picked = pos.legalTargets(9);
    play(pos, "b2b3");
    // The check leads to h8 (63) when the picked piece had targets; with an empty list the answer
    // is 64, although the king is in check.
    QCOMPARE(pos.kingInCheckSquare(picked), 63);
    QCOMPARE(pos.kingInCheckSquare({}), 64);
    Position quiet;
    const QList<Square> pawn = quiet.legalTargets(12);
    play(quiet, "e2e4");
    QCOMPARE(quiet.kingInCheckSquare(pawn), 64);
    // From c3 the knight gives no check, so 64; from d6 it attacks e8, which is 60.
    for (const auto& [move, marked] : {std::pair{"e4c3", 64}, std::pair{"e4d6", 60}}) {
        Position knight = fromFen("4k3/8/8/8/4N3/8/8/4K3 w - - 0 1");
        const QList<Square> knightTargets = knight.legalTargets(28);
        play(knight, move);
        QCOMPARE(knight.kingInCheckSquare(knightTargets), marked);
    }
}

void TestMakeMove::passingTurn_data() {
    QTest::addColumn<int>("type");
    for (int type : {0, 5, 7, 9, 12, 99, -1})
        QTest::newRow(qPrintable(QString::number(type))) << type;
}

// None and the values that are no move type change nothing on the board; the turn passes,
// the en-passant chance ends and the checks are those against the new side to move.
void TestMakeMove::passingTurn() {
    QFETCH(int, type);
    Position pos = fromFen("4k3/8/8/3pP3/8/8/8/R3K3 w Q d6 0 1");
    const Position before = pos;
    // The 7s are filler that makeMove must overwrite: with the former en-passant square d6 (43),
    // the former rights (2, White's queen side) and 14 for no capture.
    Move move{MoveType(type), 12, 28, 7, 7, 7};
    pos.makeMove(move);
    QCOMPARE(pos.sideToMove, Black);
    QCOMPARE(pos.enPassantSquare, 64);
    QCOMPARE(move.prevEnPassant, 43);
    QCOMPARE(move.prevCastling, 2);
    QCOMPARE(move.captured, 14);
    QCOMPARE(pos.castlingRights, before.castlingRights);
    QCOMPARE(pos.occupied, before.occupied);
    QVERIFY(std::equal(std::begin(pos.mailbox), std::end(pos.mailbox), std::begin(before.mailbox)));
    QCOMPARE(pos.checkers, Bitboard{0});

    Position check = fromFen("4k3/8/8/8/8/8/8/R3K3 b - - 0 1");
    Move pass{MoveType(type), 0, 0, 0, 0, 0};
    check.makeMove(pass);
    QCOMPARE(check.checkers, Bitboard{0});
    // White stands in check from a1 at the start. The first pass gives Black the turn, the second
    // gives it back, and the rook's check must be found again.
    Position giving = fromFen("4k3/8/8/8/8/8/8/r3K3 w - - 0 1");
    giving.makeMove(pass);
    QCOMPARE(giving.sideToMove, Black);
    giving.makeMove(pass);
    QCOMPARE(giving.checkers, bitOf(0));
}

QTEST_APPLESS_MAIN(TestMakeMove)
#include "tst_makemove.moc"
