/*
 * Checks how a chess position is set up, cleared, read from FEN text and written back, along with
 * the text forms of squares and moves. Most tests build a Position, directly or from a FEN string,
 * and compare its redundant views of the board with each other or with fixed values. Text handling
 * is table-driven: a slot ending in _data fills rows, and Qt Test runs the slot of the same name
 * once for each row. The FEN tests split into texts that must be refused without changing the
 * position and texts that must be accepted and normalised.
 */
#include "testutil.h"

#include <QTest>

#include <algorithm>

// Qt Test finds the private slots through the meta-object, so a test that is not declared there
// does not run. Slots named squareFromText, moveText and charFromPiece hide free functions of the
// same name inside the class, which is why calls to the free ones carry a leading ::.
class TestPosition : public QObject {
    Q_OBJECT

private slots:
    void defaultPosition();
    void startBitboards();
    void charFromPiece();
    void clearLeavesEnPassantListed();
    void tablesBuiltOnce();

    void squareNames();
    void squareFromText_data();
    void squareFromText();
    void moveText_data();
    void moveText();

    void fenRejected_data();
    void fenRejected();
    void fenRoundTrip_data();
    void fenRoundTrip();
    void fenKeepsOnlyUsableRights_data();
    void fenKeepsOnlyUsableRights();
    void fenComputesCheckers();
};

// Ties the default constructor to the normal starting position and, through literal numbers, to
// the piece codes: even codes are white and the next odd code is the same piece in black.
void TestPosition::defaultPosition() {
    Position pos;
    QCOMPARE(std::popcount(pos.occupied), 32);
    QCOMPARE(pos.sideToMove, White);
    QCOMPARE(pos.castlingRights, 15u);
    QCOMPARE(pos.enPassantSquare, NoSquare);
    QCOMPARE(pos.checkers, Bitboard{0});
    QCOMPARE(pos.enPassantListed, std::uint8_t{0});
    // Squares count from a1 = 0 along the ranks, so 4 is e1 and 60 is e8. The king codes 12 and 13
    // therefore differ by one, as do the queens 10 and 11 on d1 and d8.
    QCOMPARE(pos.mailbox[4], 12);
    QCOMPARE(pos.mailbox[60], 13);
    QCOMPARE(pos.mailbox[3], 10);
    QCOMPARE(pos.mailbox[59], 11);
    for (Square sq = 16; sq < 48; ++sq) QCOMPARE(pos.mailbox[sq], Empty);
    const PieceCode backRank[8] = {8, 4, 6, 10, 12, 6, 4, 8};
    for (int file = 0; file < 8; ++file) {
        QCOMPARE(pos.mailbox[file], backRank[file]);
        // Adding 1 turns a white code into its black counterpart: the rook on a1 is 8, so a8 at
        // index 56 must hold 9.
        QCOMPARE(pos.mailbox[56 + file], backRank[file] + 1);
        QCOMPARE(pos.mailbox[8 + file], 2);
        QCOMPARE(pos.mailbox[48 + file], 3);
    }
    QVERIFY(consistent(pos));
}

// Bit n stands for square n, so rank 1 is the lowest byte. Indexes 0 and 1 hold all white and all
// black pieces; from 2 on, each index is the code of one coloured piece, for example 2 for the
// white pawns on bits 8 to 15.
void TestPosition::startBitboards() {
    Position pos;
    QCOMPARE(pos.occupied, Bitboard{0xFFFF00000000FFFF});
    QCOMPARE(pos.bitboards[0], Bitboard{0x000000000000FFFF});
    QCOMPARE(pos.bitboards[1], Bitboard{0xFFFF000000000000});
    QCOMPARE(pos.bitboards[2], Bitboard{0x000000000000FF00});
    QCOMPARE(pos.bitboards[3], Bitboard{0x00FF000000000000});
    QCOMPARE(pos.bitboards[12], bitOf(4));
    QCOMPARE(pos.bitboards[13], bitOf(60));
}

void TestPosition::charFromPiece() {
    // The index is the piece code. Codes 0 and 1 are the two whole-colour sets and 14 is an empty
    // square. The letter b appears at both 1 and 7, so a letter cannot be mapped back to a code
    // without ambiguity.
    const char* table = "WbPpNnBbRrQqKkx";
    for (PieceCode code = 0; code <= 14; ++code)
        QCOMPARE(Position::charFromPiece(code), table[code]);
    QCOMPARE(Position::charFromPiece(1), 'b');
    QCOMPARE(Position::charFromPiece(7), 'b');
    QCOMPARE(Position::charFromPiece(14), 'x');
}

// clear() empties the board and the en passant square but must leave enPassantListed alone, so a
// caller that wants it reset has to do so itself.
void TestPosition::clearLeavesEnPassantListed() {
    Position pos;
    pos.enPassantListed = 1;
    pos.clear();
    QCOMPARE(pos.enPassantListed, std::uint8_t{1});
    QCOMPARE(pos.occupied, Bitboard{0});
    QCOMPARE(pos.enPassantSquare, NoSquare);
    for (Square sq = 0; sq < 64; ++sq) QCOMPARE(pos.mailbox[sq], Empty);
    // One putPiece call has to update four views: the mailbox, the bitboard of the piece, the
    // bitboard of its colour and the occupied set. Rook + Black is 8 + 1 = 9.
    pos.putPiece(Rook + Black, 27);
    QCOMPARE(pos.mailbox[27], Rook + Black);
    QCOMPARE(pos.bitboards[Rook + Black], bitOf(27));
    QCOMPARE(pos.bitboards[Black], bitOf(27));
    QCOMPARE(pos.occupied, bitOf(27));
}

// The attack tables are shared by the whole process. Creating a Position builds them if needed,
// and later positions or a direct initAttackTables() call must not build them again. The count is
// still 1 when earlier tests have already created positions.
void TestPosition::tablesBuiltOnce() {
    Position first;
    QVERIFY(attackTablesBuilt.load());
    QCOMPARE(attackTableBuilds.load(), 1);
    Position second;
    initAttackTables();
    QCOMPARE(attackTableBuilds.load(), 1);
    QCOMPARE(second.fen(), first.fen());
}

void TestPosition::squareNames() {
    QCOMPARE(squareName(0), std::string("a1"));
    QCOMPARE(squareName(7), std::string("h1"));
    QCOMPARE(squareName(8), std::string("a2"));
    QCOMPARE(squareName(56), std::string("a8"));
    QCOMPARE(squareName(63), std::string("h8"));
    for (Square sq = 0; sq < 64; ++sq) {
        QCOMPARE(squareName(sq).size(), std::size_t{2});
        // The round trip over all 64 squares proves that the two conversions are inverses.
        QCOMPARE(::squareFromText(squareName(sq)), sq);
    }
}

void TestPosition::squareFromText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("square");
    QTest::newRow("a1") << "a1" << 0;
    QTest::newRow("h8") << "h8" << 63;
    // Only the first two characters are read, so a move text yields its starting square: e2 is
    // file 4 plus 8 times rank index 1, which is 12.
    QTest::newRow("rest ignored") << "e2e4" << 12;
    // 64 is the result for text that names no square, one past the last valid index. Callers must
    // check for it before using the result as an index.
    QTest::newRow("empty") << "" << 64;
    QTest::newRow("one character") << "e" << 64;
    QTest::newRow("file beyond h") << "i1" << 64;
    QTest::newRow("rank 0") << "a0" << 64;
    QTest::newRow("rank 9") << "a9" << 64;
    QTest::newRow("upper case") << "E2" << 64;
    QTest::newRow("bestmove none") << "(none)" << 64;
    QTest::newRow("swapped") << "2e" << 64;
}

void TestPosition::squareFromText() {
    QFETCH(QString, text);
    QFETCH(int, square);
    QCOMPARE(::squareFromText(text.toStdString()), square);
}

void TestPosition::moveText_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("text");
    // The promotion piece comes from the move type, and its letter is lower case for both colours.
    QTest::newRow("knight promotion") << int(PromoteKnight) << 52 << 60 << "e7e8n";
    QTest::newRow("bishop promotion") << int(PromoteBishop) << 52 << 60 << "e7e8b";
    QTest::newRow("rook promotion") << int(PromoteRook) << 52 << 60 << "e7e8r";
    QTest::newRow("queen promotion") << int(PromoteQueen) << 52 << 60 << "e7e8q";
    QTest::newRow("black promotion with capture") << int(PromoteQueen) << 9 << 0 << "b2a1q";
    // Castling is written as the king's own move, from e8 (60) to c8 (58), with no special
    // notation.
    QTest::newRow("castle") << int(Castle) << 60 << 58 << "e8c8";
    QTest::newRow("white castle") << int(Castle) << 4 << 6 << "e1g1";
    QTest::newRow("en passant") << int(EnPassant) << 36 << 43 << "e5d6";
    QTest::newRow("quiet") << int(Quiet) << 12 << 28 << "e2e4";
    QTest::newRow("capture") << int(Capture) << 28 << 35 << "e4d5";
}

void TestPosition::moveText() {
    QFETCH(int, type);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, text);
    // Only type, from and to are set to meaningful values; the text must not depend on the
    // remaining fields, which are zero here.
    const Move move{MoveType(type), from, to, 0, 0, 0};
    QCOMPARE(QString::fromStdString(::moveText(move)), text);
}

void TestPosition::fenRejected_data() {
    QTest::addColumn<QString>("fen");
    QTest::addColumn<QString>("reason");
    // Each row pairs a bad FEN with a fragment that must occur in the reported reason, so changing
    // the wording of a message can break a row.
    QTest::newRow("empty") << ""
                           << "fields";
    QTest::newRow("three fields") << "4k3/8/8/8/8/8/8/4K3 w -"
                                  << "fields";
    QTest::newRow("seven fields") << "4k3/8/8/8/8/8/8/4K3 w - - 0 1 x"
                                  << "fields";
    QTest::newRow("seven ranks") << "4k3/8/8/8/8/8/4K3 w - - 0 1"
                                 << "fewer than 8 ranks";
    QTest::newRow("nine ranks") << "4k3/8/8/8/8/8/8/8/4K3 w - - 0 1"
                                << "more than 8 ranks";
    QTest::newRow("short rank") << "4k3/8/8/8/7/8/8/4K3 w - - 0 1"
                                << "does not have 8 squares";
    // The digits 5 and 4 each fit on a rank, but together they claim 9 squares, so the running
    // total has to be checked and not just each digit.
    QTest::newRow("long rank by digits") << "4k3/8/8/8/54/8/8/4K3 w - - 0 1"
                                         << "more than 8 squares";
    QTest::newRow("long rank by pieces") << "4k3/8/8/8/PPPPPPPPP/8/8/4K3 w - - 0 1"
                                         << "more than 8 squares";
    // Ranks are listed from 8 down to 1, so the last one has no slash after it and needs its own
    // length check; 4K2 covers 7 squares.
    QTest::newRow("short last rank") << "4k3/8/8/8/8/8/8/4K2 w - - 0 1"
                                     << "rank 1";
    QTest::newRow("digit 9") << "4k3/8/8/8/9/8/8/4K3 w - - 0 1"
                             << "unknown piece letter";
    QTest::newRow("digit 0") << "4k3/8/8/8/08/8/8/4K3 w - - 0 1"
                             << "unknown piece letter";
    QTest::newRow("unknown piece") << "4k3/8/8/8/3X4/8/8/4K3 w - - 0 1"
                                   << "unknown piece letter 'X'";
    QTest::newRow("side") << "4k3/8/8/8/8/8/8/4K3 x - - 0 1"
                          << "side to move";
    QTest::newRow("side upper case") << "4k3/8/8/8/8/8/8/4K3 W - - 0 1"
                                     << "side to move";
    QTest::newRow("castling letter") << "4k3/8/8/8/8/8/8/4K3 w KX - 0 1"
                                     << "castling letter 'X'";
    QTest::newRow("castling twice") << "r3k3/8/8/8/8/8/8/4K2R w KK - 0 1"
                                    << "twice";
    QTest::newRow("en passant text") << "4k3/8/8/8/8/8/8/4K3 w - z9 0 1"
                                     << "not a square";
    QTest::newRow("en passant long") << "4k3/8/8/8/8/8/8/4K3 w - e3x 0 1"
                                     << "not a square";
    // The target must lie behind a pawn the opponent has just moved two squares: rank 6 with White
    // to move, rank 3 with Black to move.
    QTest::newRow("en passant wrong rank") << "4k3/8/8/8/8/8/8/4K3 w - e3 0 1"
                                           << "double step";
    QTest::newRow("en passant black wrong rank") << "4k3/8/8/8/8/8/8/4K3 b - e6 0 1"
                                                 << "double step";
    QTest::newRow("counter text") << "4k3/8/8/8/8/8/8/4K3 w - - x 1"
                                  << "whole numbers";
    QTest::newRow("negative counter") << "4k3/8/8/8/8/8/8/4K3 w - - 0 -1"
                                      << "whole numbers";
    QTest::newRow("no white king") << "4k3/8/8/8/8/8/8/8 w - - 0 1"
                                   << "White must have exactly one king";
    QTest::newRow("two black kings") << "4k2k/8/8/8/8/8/8/4K3 w - - 0 1"
                                     << "Black must have exactly one king";
    QTest::newRow("empty board") << "8/8/8/8/8/8/8/8 w - - 0 1"
                                 << "exactly one king";
    QTest::newRow("white pawn on rank 8") << "P3k3/8/8/8/8/8/8/4K3 w - - 0 1"
                                          << "pawn";
    QTest::newRow("black pawn on rank 1") << "4k3/8/8/8/8/8/8/p3K3 w - - 0 1"
                                          << "pawn";
    // The side that has just moved may not be left in check. Here White is to move while the rook
    // on e1 already attacks the king on e8.
    QTest::newRow("black in check, white to move") << "4k3/8/8/8/8/8/8/4R1K1 w - - 0 1"
                                                   << "in check";
    QTest::newRow("white in check, black to move") << "4k3/8/8/8/8/8/8/r3K3 b - - 0 1"
                                                   << "in check";
    QTest::newRow("kings side by side") << "8/8/8/3kK3/8/8/8/8 w - - 0 1"
                                        << "in check";
    // Sixteen queens and a king make 17 white pieces. The queen on e3 also attacks e8 with White
    // to move, yet the reported reason must be the piece count.
    QTest::newRow("seventeen pieces") << "4k3/8/8/8/8/QQQQQQQQ/QQQQQQQQ/4K3 w - - 0 1"
                                      << "more than 16";
}

// A refused FEN must leave the position exactly as it was. The starting position has all castling
// rights and an en passant square, so a partial overwrite would show up.
void TestPosition::fenRejected() {
    QFETCH(QString, fen);
    QFETCH(QString, reason);
    Position pos = fromFen("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1");
    // Set to a non-default value because FEN text does not carry this field, so comparing fen()
    // alone would miss a change to it.
    pos.enPassantListed = 1;
    const Position before = pos;
    // Preset so that a failure which forgets to write a reason is caught by the check below.
    std::string why = "stale";
    QVERIFY(!pos.setFen(fen.toStdString(), &why));
    QVERIFY2(QString::fromStdString(why).contains(reason), why.c_str());
    // The reason argument is optional, and refusal has to work without it.
    QVERIFY(!pos.setFen(fen.toStdString()));
    QCOMPARE(pos.fen(), before.fen());
    QCOMPARE(pos.enPassantListed, before.enPassantListed);
    QCOMPARE(pos.checkers, before.checkers);
    QVERIFY(std::equal(std::begin(pos.bitboards), std::end(pos.bitboards),
                       std::begin(before.bitboards)));
    QVERIFY(consistent(pos));
}

void TestPosition::fenRoundTrip_data() {
    QTest::addColumn<QString>("fen");
    QTest::addColumn<QString>("expected");
    const char* same[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbqkb1r/ppp1pppp/5n2/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 1",
        "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1",
        "4k2r/8/8/8/8/8/8/R3K3 b Qk - 0 1",
    };
    for (const char* fen : same) QTest::newRow(fen) << fen << fen;
    // The move counters are accepted but dropped, and fen() writes 0 1 in their place: 1 8 comes
    // back as 0 1.
    QTest::newRow("counters are not kept")
        << "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8"
        << "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 0 1";
    // The counters may be left out, while the first three fields alone are refused in
    // fenRejected_data.
    QTest::newRow("four fields") << "4k3/8/8/8/8/8/8/4K3 b - -"
                                 << "4k3/8/8/8/8/8/8/4K3 b - - 0 1";
    QTest::newRow("extra blanks") << "  4k3/8/8/8/8/8/8/4K3   w  -  -  3\t9 "
                                  << "4k3/8/8/8/8/8/8/4K3 w - - 0 1";
    QTest::newRow("line ending") << "4k3/8/8/8/8/8/8/4K3 w - - 0 1\r\n"
                                 << "4k3/8/8/8/8/8/8/4K3 w - - 0 1";
    QTest::newRow("castling letters in any order") << "r3k2r/8/8/8/8/8/8/R3K2R w qkQK - 0 1"
                                                   << "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
    QTest::newRow("en passant without a capturer")
        << "rnbqkbnr/pppp1ppp/8/8/4p3/8/PPPPPPPP/RNBQKBNR w KQkq e6 0 1"
        << "rnbqkbnr/pppp1ppp/8/8/4p3/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    QTest::newRow("en passant without the pawn that stepped") << "4k3/8/8/4P3/8/8/8/4K3 w - d6 0 1"
                                                              << "4k3/8/8/4P3/8/8/8/4K3 w - - 0 1";
    // An en passant square survives only if the double step was possible. The pawn must stand in
    // front of it, and both the target and the pawn's origin must be empty; a knight on d6 here,
    // or on d7 in the next row, removes it.
    QTest::newRow("en passant with its square taken") << "4k3/8/3n4/3pP3/8/8/8/4K3 w - d6 0 1"
                                                      << "4k3/8/3n4/3pP3/8/8/8/4K3 w - - 0 1";
    QTest::newRow("en passant with the origin taken") << "4k3/3n4/8/3pP3/8/8/8/4K3 w - d6 0 1"
                                                      << "4k3/3n4/8/3pP3/8/8/8/4K3 w - - 0 1";
    // Taking on d6 would clear both pawns from rank 5 and expose the king on h5 to the rook on a5.
    // The square is still kept, so usability here does not include whether the capture is legal.
    QTest::newRow("en passant kept for a pinned capturer") << "4k3/8/8/r2pP2K/8/8/8/8 w - d6 0 1"
                                                           << "4k3/8/8/r2pP2K/8/8/8/8 w - d6 0 1";
}

void TestPosition::fenRoundTrip() {
    QFETCH(QString, fen);
    QFETCH(QString, expected);
    Position pos;
    std::string reason = "stale";
    QVERIFY2(pos.setFen(fen.toStdString(), &reason), reason.c_str());
    // Success must clear the caller's reason, which is why it starts out as stale text.
    QVERIFY(reason.empty());
    QCOMPARE(QString::fromStdString(pos.fen()), expected);
    QVERIFY(consistent(pos));
    // Reading the written text again must give the same text, so normalising is stable after one
    // pass.
    Position again;
    QVERIFY(again.setFen(pos.fen()));
    QCOMPARE(QString::fromStdString(again.fen()), expected);
}

// Rights are a bit mask: K is 1, Q is 2, k is 4 and q is 8. A right is dropped without an error
// when its king or rook is not at home; without the rook on h1, 15 - 1 leaves 14.
void TestPosition::fenKeepsOnlyUsableRights_data() {
    QTest::addColumn<QString>("fen");
    QTest::addColumn<uint>("rights");
    QTest::newRow("all at home") << "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1" << 15u;
    QTest::newRow("no h1 rook") << "r3k2r/8/8/8/8/8/8/R3K3 w KQkq - 0 1" << 14u;
    QTest::newRow("no a1 rook") << "r3k2r/8/8/8/8/8/8/4K2R w KQkq - 0 1" << 13u;
    QTest::newRow("white king away") << "r3k2r/8/8/8/8/8/8/R2K3R w KQkq - 0 1" << 12u;
    QTest::newRow("no h8 rook") << "r3k3/8/8/8/8/8/8/R3K2R w KQkq - 0 1" << 11u;
    QTest::newRow("no a8 rook") << "4k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1" << 7u;
    QTest::newRow("black king away") << "r2k3r/8/8/8/8/8/8/R3K2R w KQkq - 0 1" << 3u;
    // The a-file rooks have swapped colours, so Q and q both go: 15 - 2 - 8 = 5. The knight on c1
    // shields the white king from the rook on a1; without it White would be in check with Black to
    // move and the FEN would be refused.
    QTest::newRow("rook of the wrong colour") << "R3k2r/8/8/8/8/8/8/r1N1K2R b KQkq - 0 1" << 5u;
}

void TestPosition::fenKeepsOnlyUsableRights() {
    QFETCH(QString, fen);
    QFETCH(uint, rights);
    Position pos;
    QVERIFY(pos.setFen(fen.toStdString()));
    QCOMPARE(pos.castlingRights, rights);
}

// checkers holds the pieces attacking the king of the side to move, computed while the FEN is
// read.
void TestPosition::fenComputesCheckers() {
    QCOMPARE(fromFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1").checkers, Bitboard{0});
    // A double check: the rook on a1 is bit 0 and the knight on f3 is 5 + 8 * 2 = 21.
    QCOMPARE(fromFen("4k3/8/8/8/8/5n2/8/r3K3 w - - 0 1").checkers, bitOf(0) | bitOf(21));
    QCOMPARE(fromFen("4k3/8/8/8/8/3p4/8/4K3 b - - 0 1").checkers, Bitboard{0});
    // A black pawn attacks diagonally down the board, so from d2 (11) it checks the king on e1.
    QCOMPARE(fromFen("8/8/8/8/8/8/3p4/4K2k w - - 0 1").checkers, bitOf(11));
    QCOMPARE(fromFen("4k3/8/3N4/8/B7/8/8/4K3 b - - 0 1").checkers, bitOf(24) | bitOf(43));
}

// These tests need no application object, so the main function is generated without one. The moc
// file has to be included below because the Q_OBJECT class is declared in a source file and not in
// a header.
QTEST_APPLESS_MAIN(TestPosition)
#include "tst_position.moc"
