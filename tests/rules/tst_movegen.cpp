/*
 * Checks the legal moves a Position generates: which moves are listed, in what exact order, with
 * what type, and that an entry of type None ends the list. Tables of positions cover order, pins,
 * checks, en passant and castling, each row comparing move or square names as text. Two broader
 * tests compare the generator with referenceMoves, one at each node of shallow trees and one along
 * random games. Both go through sameAsReference, which prints the two lists when they differ and
 * leaves it to its caller to fail the test.
 */
#include "positions.h"
#include "referencegen.h"
#include "testutil.h"

#include <QTest>

#include <random>

// Qt Test runs the private slots as tests and feeds each from the _data slot of the same name
// where there is one. The helpers below are plain members, so they are not run by themselves.
class TestMoveGen : public QObject {
    Q_OBJECT

private slots:
    void startOrder();
    void promotionOrder();
    void order_data();
    void order();
    void legalTargets_data();
    void legalTargets();
    void castling_data();
    void castling();
    void noCastleWithoutKingAtHome();
    void mateAndStalemateGiveTerminator();
    void enPassantListedFlag();
    void matchesReferenceInTrees();
    void matchesReferenceInRandomGames();

private:
    // Returns a bool instead of failing the test itself, since QFAIL only leaves the function it
    // stands in and the caller has to stop as well.
    bool sameAsReference(Position& pos);
    // Counts the nodes walk visits. It is a member so that the count carries through the
    // recursion; matchesReferenceInTrees resets it before use.
    int treeNodes = 0;
    void walk(Position& pos, int depth);
};

// The order is part of what is tested: knights first, then single pawn pushes, then double ones,
// each group rising by square. Double pushes have the type Quiet too.
void TestMoveGen::startOrder() {
    Position pos;
    MoveList list;
    pos.generateMoves(list);
    const QStringList expected =
        QString("b1a3 b1c3 g1f3 g1h3 a2a3 b2b3 c2c3 d2d3 e2e3 f2f3 g2g3 h2h3 "
                "a2a4 b2b4 c2c4 d2d4 e2e4 f2f4 g2g4 h2h4")
            .split(' ');
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(QString::fromStdString(moveText(list[i])), expected[i]);
        QCOMPARE(list[i].type, Quiet);
    }
    // The entry after the twentieth move is the end mark, and its squares must be zeroed as well
    // as its type.
    QCOMPARE(list[20].type, None);
    QCOMPARE(list[20].from, 0);
    QCOMPARE(list[20].to, 0);
}

// Squares count from a1 = 0 along the ranks, so b7 is 6 * 8 + 1 = 49, b8 is 57 and a8 is 56. The
// four pushes come before the four captures, and both use the same promotion types: i = 5 is b7a8
// with types[1], a rook.
void TestMoveGen::promotionOrder() {
    Position pos = fromFen("r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    MoveList list;
    pos.generateMoves(list);
    const MoveType types[] = {PromoteQueen, PromoteRook, PromoteBishop, PromoteKnight};
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(list[i].type, types[i % 4]);
        QCOMPARE(list[i].from, 49);
        QCOMPARE(list[i].to, i < 4 ? 57 : 56);
    }
    QCOMPARE(moveTexts(pos).join(' '),
             QString("b7b8q b7b8r b7b8b b7b8n b7a8q b7a8r b7a8b b7a8n e1d1 e1f1 e1d2 e1e2 e1f2"));
}

void TestMoveGen::order_data() {
    QTest::addColumn<QString>("fen");
    QTest::addColumn<QString>("moves");
    QTest::addColumn<QString>("types");
    QTest::newRow("kinds in order, pieces ascending, pawn sweeps")
        << "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2"
        << "b1a3 b1c3 g1e2 g1f3 g1h3 f1e2 f1d3 f1c4 f1b5 f1a6 d1e2 d1f3 d1g4 d1h5 "
           "a2a3 b2b3 c2c3 d2d3 f2f3 g2g3 h2h3 a2a4 b2b4 c2c4 d2d4 f2f4 g2g4 h2h4 e1e2"
        << "11111111111111111111111111111";
    // The rook on a1 lists its three quiet moves, then takes on a2, which gives the digits 1112.
    // The five king steps follow as 11111.
    QTest::newRow("quiet moves before captures of one piece")
        << "4k3/8/8/8/8/8/p7/R3K3 w - - 0 1"
        << "a1b1 a1c1 a1d1 a1a2 e1d1 e1f1 e1d2 e1e2 e1f2"
        << "111211111";
    // Type 2 is a capture. The squares d1 and f1 are missing because the pawn on e2 attacks both.
    QTest::newRow("king captures before king steps") << "4k3/8/8/8/8/8/3pp3/4K3 w - - 0 1"
                                                     << "e1d2 e1e2 e1f2"
                                                     << "221";
    // After nineteen rook moves and one pawn push come both castles as type 3, then en passant as
    // type 11, written b, then the king's steps.
    QTest::newRow("castles after pawns, en passant before the king")
        << "4k3/8/8/3pP3/8/8/8/R3K2R w KQ d6 0 1"
        << "a1b1 a1c1 a1d1 a1a2 a1a3 a1a4 a1a5 a1a6 a1a7 a1a8 h1f1 h1g1 h1h2 h1h3 h1h4 h1h5 "
           "h1h6 h1h7 h1h8 e5e6 e1g1 e1c1 e5d6 e1d1 e1f1 e1d2 e1e2 e1f2"
        << "1111111111111111111133b11111";
    // Promotions to queen, rook, bishop and knight have the types 10, 8, 6 and 4, so each set
    // reads a864, with or without a capture. The targets do not rise over the whole list: b2 (9)
    // comes before g1 (6), and c2 (10) before a2 (8).
    QTest::newRow("black pawn sweeps by ascending target")
        << "4k3/8/8/8/8/1p6/P1P3p1/4K2R b - - 0 1"
        << "b3b2 g2g1q g2g1r g2g1b g2g1n g2h1q g2h1r g2h1b g2h1n b3c2 b3a2 e8d7 e8e7 e8f7 e8d8 e8f8"
        << "1a864a8642211111";
}

// Types as one character each: the digit of the type, a for 10, b for 11.
void TestMoveGen::order() {
    QFETCH(QString, fen);
    QFETCH(QString, moves);
    QFETCH(QString, types);
    Position pos = fromFen(fen.toLatin1().constData());
    QCOMPARE(moveTexts(pos).join(' '), moves);
    MoveList list;
    pos.generateMoves(list);
    QString listed;
    // The loop relies on the None entry to stop, so this also tests that generateMoves writes it.
    for (int i = 0; list[i].type != None; ++i) listed += QString::number(list[i].type, 16);
    QCOMPARE(listed, types);
}

// Each expected list starts with the asked square itself, followed by the squares its piece can
// legally reach. The square alone therefore means no legal move, also for an empty square or an
// enemy piece.
void TestMoveGen::legalTargets_data() {
    QTest::addColumn<QString>("fen");
    QTest::addColumn<QString>("square");
    QTest::addColumn<QString>("targets");
    const QString start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    QTest::newRow("empty square") << start << "d4"
                                  << "d4";
    QTest::newRow("enemy piece") << start << "e7"
                                 << "e7";
    QTest::newRow("knight in the start position") << start << "g1"
                                                  << "g1 f3 h3";
    // The rook on e7 pins the knight to the e-file, where a knight can never stay. The bishop on
    // d2 is pinned from b4 and may move along that diagonal, up to taking the pinner.
    const QString pins = "4k3/4r3/8/8/1b6/8/3BN3/4K3 w - - 0 1";
    QTest::newRow("pinned knight") << pins << "e2"
                                   << "e2";
    QTest::newRow("pinned bishop keeps its line") << pins << "d2"
                                                  << "d2 c3 b4";
    // Three pinned pawns: e2 from e7 along its own file, d2 from a5 and f2 from g3 on diagonals.
    // Only f2 can reach its pinner, by capturing.
    const QString pawns = "7k/4r3/8/b7/8/6b1/3PPP2/4K3 w - - 0 1";
    QTest::newRow("pawn pinned on its file pushes") << pawns << "e2"
                                                    << "e2 e3 e4";
    QTest::newRow("pawn pinned on a diagonal stays") << pawns << "d2"
                                                     << "d2";
    QTest::newRow("pawn pinned takes its pinner") << pawns << "f2"
                                                  << "f2 g3";
    // The rook on a1 and the knight on f3 both give check. Taking the rook would leave the
    // knight's check, so only the king may move.
    const QString doubleCheck = "4k3/8/8/8/8/5n2/R7/r3K3 w - - 0 1";
    QTest::newRow("double check: no capture of a checker") << doubleCheck << "a2"
                                                           << "a2";
    QTest::newRow("double check: king steps away") << doubleCheck << "e1"
                                                   << "e1 e2 f2";
    // A knight's check cannot be blocked, so a piece other than the king can answer only by taking
    // on d3.
    const QString knightCheck = "4k3/8/8/5B2/8/R2n4/4P3/3QK3 w - - 0 1";
    QTest::newRow("checking knight taken by a rook") << knightCheck << "a3"
                                                     << "a3 d3";
    QTest::newRow("checking knight taken by a bishop") << knightCheck << "f5"
                                                       << "f5 d3";
    QTest::newRow("checking knight taken by a pawn") << knightCheck << "e2"
                                                     << "e2 d3";
    QTest::newRow("checking knight taken by the queen") << knightCheck << "d1"
                                                        << "d1 d3";
    // The queen could reach d3, but leaving the e-file would open the king to the rook on e8, and
    // staying on it leaves the knight's check.
    QTest::newRow("pinned queen may not take the checker") << "k3r3/8/8/8/8/3n4/4Q3/4K3 w - - 0 1"
                                                           << "e2"
                                                           << "e2";
    QTest::newRow("pinned rook takes along its line") << "4k3/8/8/8/4r3/8/4R3/4K3 w - - 0 1"
                                                      << "e2"
                                                      << "e2 e3 e4";
    // Taking en passant removes both b5 and c5 from the fifth rank, and the rook on h5 then
    // reaches the king on a5. Neither pawn is pinned alone, so an ordinary pin test does not find
    // this.
    QTest::newRow("en passant would open the rank") << "8/8/8/KPp4r/8/8/8/4k3 w - c6 0 1"
                                                    << "b5"
                                                    << "b5 b6";
    QTest::newRow("en passant would open the rank, black") << "8/8/8/8/k3pP1R/8/8/4K3 b - f3 0 1"
                                                           << "e4"
                                                           << "e4 e3";
    // Here the captured pawn alone is the shield: with e5 gone, the bishop on g7 attacks the king
    // on c3.
    QTest::newRow("en passant would open a diagonal") << "4k3/6b1/8/3Pp3/8/2K5/8/8 w - e6 0 1"
                                                      << "d5"
                                                      << "d5 d6";
    // The capturing pawn lands on d3 while the checking pawn disappears from d4. A check test that
    // looks only at the target square would wrongly reject the move.
    QTest::newRow("en passant takes the checking pawn") << "8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1"
                                                        << "e4"
                                                        << "e4 d3";
    QTest::newRow("kings keep apart") << "8/8/8/3k4/8/3K4/8/8 w - - 0 1"
                                      << "d3"
                                      << "d3 c2 d2 e2 c3 e3";
    // The square f1 looks shielded by the king itself, but once the king steps there the rook on
    // a1 still reaches it. Attacks have to be seen through the king's old square.
    QTest::newRow("king does not step along the checking line") << "4k3/8/8/8/8/8/8/r3K3 w - - 0 1"
                                                                << "e1"
                                                                << "e1 d2 e2 f2";
    // There is one entry for each move, not for each square, so the four promotions repeat their
    // target.
    QTest::newRow("promotion listed four times") << "r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1"
                                                 << "b7"
                                                 << "b7 b8 b8 b8 b8 a8 a8 a8 a8";
}

void TestMoveGen::legalTargets() {
    QFETCH(QString, fen);
    QFETCH(QString, square);
    QFETCH(QString, targets);
    Position pos = fromFen(fen.toLatin1().constData());
    QCOMPARE(squareNames(pos.legalTargets(squareFromText(square.toStdString()))).join(' '),
             targets);
}

// The king may not castle out of check, across an attacked square or onto one. The squares b1 and
// b8 must be empty but may be attacked, since only the rook crosses them.
void TestMoveGen::castling_data() {
    QTest::addColumn<QString>("fen");
    QTest::addColumn<QString>("kingSide");
    QTest::addColumn<QString>("queenSide");
    QTest::addColumn<bool>("kingSideListed");
    QTest::addColumn<bool>("queenSideListed");
    QTest::newRow("both") << "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"
                          << "e1g1"
                          << "e1c1" << true << true;
    QTest::newRow("both, black") << "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1"
                                 << "e8g8"
                                 << "e8c8" << true << true;
    QTest::newRow("in check") << "r3k2r/8/8/8/4r3/8/8/R3K2R w KQkq - 0 1"
                              << "e1g1"
                              << "e1c1" << false << false;
    // The bishop on g2 attacks f1, which the king would cross; d1 and c1 stay free for the other
    // side.
    QTest::newRow("across an attacked square") << "r3k2r/8/8/8/8/8/6b1/R3K2R w KQkq - 0 1"
                                               << "e1g1"
                                               << "e1c1" << false << true;
    QTest::newRow("onto an attacked square") << "r3k2r/8/8/8/8/8/1q6/R3K2R w KQkq - 0 1"
                                             << "e1g1"
                                             << "e1c1" << true << false;
    QTest::newRow("beside the enemy king") << "8/8/8/8/8/8/6k1/4K2R w K - 0 1"
                                           << "e1g1"
                                           << "e1c1" << false << false;
    // The king on c2 attacks both d1 and c1. The king side is refused as well, because the FEN
    // grants only Q.
    QTest::newRow("enemy king beside the crossed square") << "8/8/8/8/8/8/2k5/R3K3 w Q - 0 1"
                                                          << "e1g1"
                                                          << "e1c1" << false << false;
    QTest::newRow("b1 occupied") << "r3k2r/8/8/8/8/8/8/RN2K2R w KQkq - 0 1"
                                 << "e1g1"
                                 << "e1c1" << true << false;
    // The bishop on e4 attacks b1 and also the rook on h1; an attacked rook does not prevent
    // castling.
    QTest::newRow("only b1 attacked") << "r3k2r/8/8/8/4b3/8/8/R3K2R w KQkq - 0 1"
                                      << "e1g1"
                                      << "e1c1" << true << true;
    QTest::newRow("b8 occupied") << "rn2k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1"
                                 << "e8g8"
                                 << "e8c8" << true << false;
    QTest::newRow("only b8 attacked") << "r3k2r/8/8/4B3/8/8/8/R3K2R b KQkq - 0 1"
                                      << "e8g8"
                                      << "e8c8" << true << true;
    QTest::newRow("no rights") << "r3k2r/8/8/8/8/8/8/R3K2R w kq - 0 1"
                               << "e1g1"
                               << "e1c1" << false << false;
}

void TestMoveGen::castling() {
    QFETCH(QString, fen);
    QFETCH(QString, kingSide);
    QFETCH(QString, queenSide);
    QFETCH(bool, kingSideListed);
    QFETCH(bool, queenSideListed);
    Position pos = fromFen(fen.toLatin1().constData());
    const QStringList moves = moveTexts(pos);
    QCOMPARE(moves.contains(kingSide), kingSideListed);
    QCOMPARE(moves.contains(queenSide), queenSideListed);
    MoveList list;
    pos.generateMoves(list);
    for (int i = 0; list[i].type != None; ++i) {
        const QString text = QString::fromStdString(moveText(list[i]));
        // A king move of two squares must carry the type Castle, not Quiet.
        if (text == kingSide || text == queenSide) QCOMPARE(list[i].type, Castle);
    }
}

// Rights are kept only with king and rook at home; a stale right set by hand must still not
// move a king from a square it does not stand on.
void TestMoveGen::noCastleWithoutKingAtHome() {
    // Both rooks stand in their corners, and on the king side the squares between e and h are
    // empty and unattacked. Only the king's absence from e1 or e8 rules castling out there.
    for (const char* fen :
         {"r3k2r/8/8/8/8/8/8/R2K3R w kq - 0 1", "r2k3r/8/8/8/8/8/8/R3K2R b KQ - 0 1"}) {
        Position pos = fromFen(fen);
        pos.castlingRights = WhiteKingSide | WhiteQueenSide | BlackKingSide | BlackQueenSide;
        MoveList list;
        const int count = pos.fillMoves(list);
        for (int i = 0; i < count; ++i) QVERIFY2(list[i].type != Castle, fen);
    }
}

// The first position is stalemate, the second mate on the back rank. Both give an empty list, so a
// caller has to tell them apart by testing for check.
void TestMoveGen::mateAndStalemateGiveTerminator() {
    for (const char* fen :
         {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1"}) {
        Position pos = fromFen(fen);
        MoveList list;
        // A leftover entry with nonzero fields shows that fillMoves writes the end mark itself,
        // even when there are no moves.
        list[0] = {Quiet, 9, 9, 9, 9, 9};
        QCOMPARE(pos.fillMoves(list), 0);
        QCOMPARE(list[0].type, None);
        QCOMPARE(list[0].from, 0);
        QCOMPARE(list[0].to, 0);
    }
}

// The flag tells whether a legal en passant capture was found, which is more than the en passant
// square being set.
void TestMoveGen::enPassantListedFlag() {
    Position pos = fromFen("4k3/8/8/3PpP2/8/8/8/4K3 w - e6 0 1");
    MoveList list;
    QCOMPARE(pos.enPassantListed, std::uint8_t{0});
    pos.generateMoves(list);
    QCOMPARE(pos.enPassantListed, std::uint8_t{1});
    Position pinned = fromFen("8/8/8/KPp4r/8/8/8/4k3 w - c6 0 1");
    // The FEN's square is kept as c6, 5 * 8 + 2 = 42, although the only capture there would expose
    // the king.
    QCOMPARE(pinned.enPassantSquare, 42);
    pinned.generateMoves(list);
    QCOMPARE(pinned.enPassantListed, std::uint8_t{0});
    pinned.enPassantListed = 1;
    // Without an en passant square generateMoves leaves the flag as it was, so a 1 set by hand
    // stays. Its value says something only while such a square is set.
    Position quiet;
    quiet.enPassantListed = 1;
    quiet.generateMoves(list);
    QCOMPARE(quiet.enPassantListed, std::uint8_t{1});
    pos.enPassantListed = 0;
    // Square 35 is d5, whose pawn can take on e6; asking for one piece's targets sets the flag
    // too.
    pos.legalTargets(35);
    QCOMPARE(pos.enPassantListed, std::uint8_t{1});
}

bool TestMoveGen::sameAsReference(Position& pos) {
    MoveList list;
    const int count = pos.fillMoves(list);
    const std::vector<Move> expected = referenceMoves(pos);
    // The sizes are compared first, and the loop runs only while same holds, so expected[i] stays
    // in range. Order counts: two equal sets of moves in different orders are a difference.
    bool same = count == int(expected.size()) && list[count].type == None;
    for (int i = 0; same && i < count; ++i)
        same = list[i].type == expected[i].type && list[i].from == expected[i].from &&
               list[i].to == expected[i].to;
    if (!same) {
        QStringList want, got;
        for (const Move& m : expected) want << QString::fromStdString(moveText(m));
        for (int i = 0; i < count; ++i) got << QString::fromStdString(moveText(list[i]));
        qWarning("%s\n  reference: %s\n  generator: %s", pos.fen().c_str(),
                 qPrintable(want.join(' ')), qPrintable(got.join(' ')));
    }
    return same;
}

// Compares this node, then a copy of the position after each move, so no move has to be taken
// back. Depth 0 is still compared: depth 2 from the start position visits 1 + 20 + 400 = 421
// nodes.
void TestMoveGen::walk(Position& pos, int depth) {
    ++treeNodes;
    if (!sameAsReference(pos)) QFAIL("the list differs from the reference");
    if (depth == 0) return;
    MoveList list;
    const int count = pos.fillMoves(list);
    for (int i = 0; i < count; ++i) {
        Position child = pos;
        child.makeMove(list[i]);
        walk(child, depth - 1);
        // QFAIL ends only the innermost call. Without this test the callers would go on and report
        // more failures.
        if (QTest::currentTestFailed()) return;
    }
}

// Every node of shallow trees below the standard and the hard positions.
void TestMoveGen::matchesReferenceInTrees() {
    treeNodes = 0;
    for (const PublishedCount& p : standardShallow) {
        Position pos = fromFen(p.fen);
        walk(pos, 2);
        if (QTest::currentTestFailed()) return;
    }
    for (const NamedFen& p : hardPositions) {
        Position pos = fromFen(p.fen);
        walk(pos, 3);
        if (QTest::currentTestFailed()) return;
    }
    // A lower bound, so that the test cannot pass after comparing only a few positions.
    QVERIFY(treeNodes > 50000);
}

// Long random games reach what shallow trees do not: promotions of every kind, late
// castling rights, kings in the open. After every move the mover's king must be safe.
void TestMoveGen::matchesReferenceInRandomGames() {
    // A fixed seed gives the same games on every run, so a reported game and ply can be reached
    // again.
    std::mt19937 random(20240611);
    int positions = 0;
    for (int game = 0; game < 120; ++game) {
        // The games take the starting positions in turn and begin again from the first when the
        // list is used up.
        const PublishedCount& start = standardShallow[game % std::size(standardShallow)];
        Position pos = fromFen(start.fen);
        for (int ply = 0; ply < 400; ++ply) {
            ++positions;
            if (!sameAsReference(pos))
                QFAIL(qPrintable(QString("game %1, ply %2").arg(game).arg(ply)));
            MoveList list;
            const int count = pos.fillMoves(list);
            // Mate or stalemate ends the game; this also keeps the remainder below from dividing
            // by zero.
            if (count == 0) break;
            Move& move = list[random() % count];
            // The mover is read before makeMove, which passes the turn to the other side.
            const std::uint32_t mover = pos.sideToMove;
            pos.makeMove(move);
            const Square king = lowestSquare(pos.bitboards[King + mover]);
            const Square other = lowestSquare(pos.bitboards[King + (mover ^ 1)]);
            QVERIFY(consistent(pos));
            QVERIFY2(!pos.attackedByOpponent(king, mover), pos.fen().c_str());
            // The kings' distance is tested by itself, from the squares next to the mover's king.
            QVERIFY2(!(kingAttacks[king] & bitOf(other)), pos.fen().c_str());
        }
    }
    // With 120 games this asks for an average of more than 166 positions a game, out of at most
    // 400.
    QVERIFY(positions > 20000);
}

QTEST_APPLESS_MAIN(TestMoveGen)
#include "tst_movegen.moc"
