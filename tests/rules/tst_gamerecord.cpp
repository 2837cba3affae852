/*
 * Drives GameRecord through whole games: starting from the standard position or a FEN, playing
 * moves as SAN, UCI or Move values, and reading back notation, counters and results. The record
 * works out the end of the game after a restart, a move or a take-back, and a finished game
 * refuses further moves until it is reopened. Refusals return false, may fill a reason string, and
 * must leave the game as it was. Table-driven slots take their rows from the matching _data slot.
 */
#include "gamerecord.h"
#include "testutil.h"

#include <QTest>

// Lets the two enums travel as values in Qt Test data columns. The declarations have to come
// before the addColumn and QFETCH uses further down.
Q_DECLARE_METATYPE(GameResult)
Q_DECLARE_METATYPE(GameEnd)

class TestGameRecord : public QObject {
    Q_OBJECT

private slots:
    void movesAndCounters();
    void startFromFen();
    void refusedFenKeepsTheGame();
    void ends_data();
    void ends();
    void finishedAtStart_data();
    void finishedAtStart();
    void insufficientMaterial_data();
    void insufficientMaterial();
    void finishedGameTakesNoMove();
    void takeBack();
    void takeBackReopensADraw();
    void resignation();
    void promotionChoice();
    void refusedMoves();

private:
    static void playAll(GameRecord& record, const QString& sans);
};

// Plays space-separated SAN moves that the test expects to be legal. It stops the whole program on
// a refusal, because a QVERIFY here would return from this helper alone and let the caller go on
// with the wrong position.
void TestGameRecord::playAll(GameRecord& record, const QString& sans) {
    for (const QString& san : sans.split(' ', Qt::SkipEmptyParts)) {
        std::string reason;
        if (!record.playSan(san.toStdString(), &reason))
            qFatal("%s refused: %s", qPrintable(san), reason.c_str());
    }
}

void TestGameRecord::movesAndCounters() {
    GameRecord record;
    QVERIFY(record.startsFromStandardPosition());
    // With no moves played the text still ends in the word "moves".
    QCOMPARE(qstr(record.uciPosition()), "position startpos moves");
    QCOMPARE(record.legalMoves().size(), std::size_t(20));
    playAll(record, "e4 e5 Nf3 Nc6 Bb5 Nf6 O-O");

    QStringList sans, ucis;
    QList<int> clocks, numbers, sides;
    for (const PlayedMove& played : record.moves()) {
        sans << QString::fromStdString(played.san);
        ucis << QString::fromStdString(played.uci);
        clocks << played.halfmoveClock;
        numbers << played.moveNumber;
        sides << int(played.side);
    }
    QCOMPARE(sans, QStringList({"e4", "e5", "Nf3", "Nc6", "Bb5", "Nf6", "O-O"}));
    QCOMPARE(ucis, QStringList({"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "g8f6", "e1g1"}));
    // The clock is the value after the move: pawn moves set it to 0, while castling counts on like
    // any quiet move.
    QCOMPARE(clocks, QList<int>({0, 0, 1, 2, 3, 4, 5}));
    // The number belongs to the move itself, so White's and Black's replies share it. It rises
    // after Black's move.
    QCOMPARE(numbers, QList<int>({1, 1, 2, 2, 3, 3, 4}));
    QCOMPARE(sides, QList<int>({0, 1, 0, 1, 0, 1, 0}));
    QCOMPARE(qstr(record.fen()),
             "r1bqkb1r/pppp1ppp/2n2n2/1B2p3/4P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 5 4");
    // The stored position carries no counters of its own and writes "0 1", although the record has
    // clock 1 and move 2 here. Full FEN text has to come from the record.
    QCOMPARE(qstr(record.moves()[2].after.fen()),
             "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 0 1");
    QCOMPARE(qstr(record.uciMoves()), "e2e4 e7e5 g1f3 b8c6 f1b5 g8f6 e1g1");
    QCOMPARE(qstr(record.uciPosition()),
             "position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 g8f6 e1g1");
    QCOMPARE(qstr(record.lastMove()->uci), "e1g1");
    QVERIFY(!record.isFinished());
}

void TestGameRecord::startFromFen() {
    const std::string fen = "4k3/8/8/8/8/8/4P3/R3K3 b Q - 7 30";
    GameRecord record;
    // A successful restart must clear text left over from an earlier refusal.
    std::string reason = "stale";
    QVERIFY(record.restart(fen, &reason));
    QVERIFY(reason.empty());
    QVERIFY(!record.startsFromStandardPosition());
    QCOMPARE(qstr(record.startFen()), qstr(fen));
    QCOMPARE(qstr(record.fen()), qstr(fen));
    QCOMPARE(record.moveNumber(), 30);
    // Black starts at clock 7, move 30. The king moves and castling bring the clock to 8, 9 and
    // 10, then e4 resets it. White's castling is move 31 and e4 is move 32. The FEN shows no
    // en-passant square after e4, as Black has no pawn to use it.
    playAll(record, "Kd7 O-O-O+ Kc7 e4");
    QCOMPARE(record.moves()[0].moveNumber, 30);
    QCOMPARE(record.moves()[1].moveNumber, 31);
    QCOMPARE(qstr(record.moves()[1].san), "O-O-O+");
    QCOMPARE(record.moves()[2].halfmoveClock, 10);
    QCOMPARE(qstr(record.fen()), "8/2k5/8/8/4P3/8/8/2KR4 b - - 0 32");
    QCOMPARE(qstr(record.uciPosition()),
             "position fen 4k3/8/8/8/8/8/4P3/R3K3 b Q - 7 30 moves e8d7 e1c1 d7c7 e2e4");

    // The standard position from a FEN is the standard start; other counters are not.
    QVERIFY(record.restart("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
    QVERIFY(record.startsFromStandardPosition());
    QCOMPARE(record.plyCount(), 0);
    QVERIFY(record.restart("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 5"));
    QVERIFY(!record.startsFromStandardPosition());
    // Absent counters become 0 and 1; the next case gives the clock alone and gets move number 1.
    QVERIFY(record.restart("4k3/8/8/8/8/8/8/4K2R w K -"));
    QCOMPARE(qstr(record.fen()), "4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    QVERIFY(record.restart("4k3/8/8/8/8/8/8/4K2R w K - 12"));
    QCOMPARE(qstr(record.fen()), "4k3/8/8/8/8/8/8/4K2R w K - 12 1");
    QVERIFY(record.restart("4k3/8/8/8/8/8/8/4K2R w K - 3 0")); // as some programs write it
    QCOMPARE(qstr(record.fen()), "4k3/8/8/8/8/8/8/4K2R w K - 3 1");
    record.restart();
    QVERIFY(record.startsFromStandardPosition());
}

void TestGameRecord::refusedFenKeepsTheGame() {
    GameRecord record;
    // Moves are played first so that a restart which cleared the game before checking the FEN
    // would be noticed.
    playAll(record, "e4 e5");
    const std::string before = record.fen();
    std::string reason;
    // White has no king.
    QVERIFY(!record.restart("4k3/8/8/8/8/8/8/8 w - - 0 1", &reason));
    QVERIFY2(QString::fromStdString(reason).contains("king"), reason.c_str());
    QCOMPARE(qstr(record.fen()), qstr(before));
    QCOMPARE(record.plyCount(), 2);
}

// Each game ends exactly with its last move, not earlier (or never, for Ongoing).
void TestGameRecord::ends_data() {
    QTest::addColumn<QString>("fen");
    QTest::addColumn<QString>("moves");
    QTest::addColumn<GameResult>("result");
    QTest::addColumn<GameEnd>("end");
    const QString start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    QTest::newRow("mate") << start << "f3 e5 g4 Qh4#" << GameResult::BlackWins
                          << GameEnd::Checkmate;
    QTest::newRow("stalemate") << "7k/4Q3/6K1/8/8/8/8/8 w - - 0 1"
                               << "Qf7" << GameResult::Draw << GameEnd::Stalemate;
    // The starting position counts as the first occurrence; it returns after the fourth and eighth
    // half-moves.
    QTest::newRow("threefold") << start << "Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1 Ng8" << GameResult::Draw
                               << GameEnd::ThreefoldRepetition;
    // The start stands again after Ke1 Ke8, but without its castling rights: the positions
    // after Ke7 are the first to stand three times.
    QTest::newRow("threefold across lost castling rights")
        << "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"
        << "Ke2 Ke7 Ke1 Ke8 Ke2 Ke7 Ke1 Ke8 Ke2 Ke7" << GameResult::Draw
        << GameEnd::ThreefoldRepetition;
    // After e4 the en-passant square is set, but the rook on h4 pins the d4 pawn along the
    // rank: the position is the same as when it comes back without the square.
    QTest::newRow("threefold across an unusable en-passant square")
        << "1n6/8/8/8/k2p3R/8/4P3/4K1N1 w - - 0 1"
        << "e4 Nc6 Nf3 Nb8 Ng1 Nc6 Nf3 Nb8 Ng1" << GameResult::Draw << GameEnd::ThreefoldRepetition;
    // Black can take on e3 right after e4, so that position differs from its two later
    // look-alikes. The position after Nc6 carries no such right and stands for the third time on
    // the tenth half-move.
    QTest::newRow("no threefold while en passant is possible")
        << "1n6/8/8/8/k2p4/8/4P3/4K1N1 w - - 0 1"
        << "e4 Nc6 Nf3 Nb8 Ng1 Nc6 Nf3 Nb8 Ng1 Nc6" << GameResult::Draw
        << GameEnd::ThreefoldRepetition;
    // The clock counts half-moves: 98 plus these two makes 100, and the draw takes effect without
    // a claim.
    QTest::newRow("fifty moves") << "4k3/8/8/8/8/8/8/R3K3 w - - 98 60"
                                 << "Ra2 Kd8" << GameResult::Draw << GameEnd::FiftyMoveRule;
    // The clock reaches 100 here too, but checkmate takes precedence over the draw.
    QTest::newRow("mate on the hundredth half-move")
        << "6k1/5ppp/8/8/8/8/8/R5K1 w - - 99 80"
        << "Ra8#" << GameResult::WhiteWins << GameEnd::Checkmate;
    QTest::newRow("the hundredth half-move without mate")
        << "6k1/5ppp/8/8/8/8/8/R5K1 w - - 99 80"
        << "Ra7" << GameResult::Draw << GameEnd::FiftyMoveRule;
    // The capture sets the clock back to 0 instead of letting it reach 100.
    QTest::newRow("a capture on the hundredth half-move")
        << "6k1/5ppp/8/8/8/8/p7/R5K1 w - - 99 80"
        << "Rxa2" << GameResult::Ongoing << GameEnd::None;
    QTest::newRow("a pawn move on the hundredth half-move")
        << "6k1/5ppp/8/8/8/8/P7/R5K1 b - - 99 80"
        << "h6" << GameResult::Ongoing << GameEnd::None;
    QTest::newRow("capture down to bare kings")
        << "4k3/8/8/8/8/8/4r3/4K3 w - - 0 1"
        << "Kxe2" << GameResult::Draw << GameEnd::InsufficientMaterial;
}

void TestGameRecord::ends() {
    QFETCH(QString, fen);
    QFETCH(QString, moves);
    QFETCH(GameResult, result);
    QFETCH(GameEnd, end);
    GameRecord record;
    QVERIFY(record.restart(fen.toStdString()));
    const QStringList sans = moves.split(' ');
    for (const QString& san : sans) {
        // Asked before each move, so a game that ends too early fails here and names the move.
        QVERIFY2(!record.isFinished(), qPrintable("finished before " + san));
        std::string reason;
        QVERIFY2(record.playSan(san.toStdString(), &reason), reason.c_str());
    }
    QCOMPARE(record.result(), result);
    QCOMPARE(record.end(), end);
    QCOMPARE(record.isFinished(), result != GameResult::Ongoing);
    // kingInCheck gives a square or NoSquare. The comparison holds because no row ends in a check
    // that is not mate; a row that did would need its own expectation.
    QCOMPARE(record.kingInCheck() != NoSquare, end == GameEnd::Checkmate);
    if (end == GameEnd::ThreefoldRepetition) QCOMPARE(record.repetitions(), 3);
}

void TestGameRecord::finishedAtStart_data() {
    QTest::addColumn<QString>("fen");
    QTest::addColumn<GameResult>("result");
    QTest::addColumn<GameEnd>("end");
    QTest::newRow("mated") << "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1" << GameResult::WhiteWins
                           << GameEnd::Checkmate;
    QTest::newRow("stalemated") << "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1" << GameResult::Draw
                                << GameEnd::Stalemate;
    QTest::newRow("clock at 100") << "4k3/8/8/8/8/8/8/R3K3 w - - 100 60" << GameResult::Draw
                                  << GameEnd::FiftyMoveRule;
    QTest::newRow("bare kings") << "4k3/8/8/8/8/8/8/4K3 w - - 0 1" << GameResult::Draw
                                << GameEnd::InsufficientMaterial;
}

// A position that is already over is still accepted by restart, and the result is known before any
// move.
void TestGameRecord::finishedAtStart() {
    QFETCH(QString, fen);
    QFETCH(GameResult, result);
    QFETCH(GameEnd, end);
    GameRecord record;
    QVERIFY(record.restart(fen.toStdString()));
    QCOMPARE(record.result(), result);
    QCOMPARE(record.end(), end);
    // With the clock at 100 the white pieces could still move on the board; the list is empty
    // because the game is over.
    QVERIFY(record.legalMoves().empty());
}

void TestGameRecord::insufficientMaterial_data() {
    QTest::addColumn<QString>("fen");
    QTest::addColumn<bool>("insufficient");
    QTest::newRow("bare kings") << "4k3/8/8/8/8/8/8/4K3 w - - 0 1" << true;
    QTest::newRow("knight") << "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1" << true;
    QTest::newRow("black bishop") << "4k3/8/2b5/8/8/8/8/4K3 w - - 0 1" << true;
    // Both c6 and d1 are light squares. Bishops on one square colour cannot mate, however many
    // there are and whoever owns them.
    QTest::newRow("bishops on one colour") << "4k3/8/2b5/8/8/8/8/3BK3 w - - 0 1" << true;
    QTest::newRow("three bishops on one colour") << "4k3/8/8/8/8/4B3/8/B1B1K3 w - - 0 1" << true;
    QTest::newRow("bishops on both colours") << "4k3/8/2b5/8/8/8/8/2B1K3 w - - 0 1" << false;
    QTest::newRow("two bishops of one side, both colours")
        << "4k3/8/8/8/8/8/8/2BBK3 w - - 0 1" << false;
    // Two knights cannot force mate, but a mating position exists, so the material counts as
    // sufficient.
    QTest::newRow("two knights") << "4k3/8/8/8/8/8/8/1N2K1N1 w - - 0 1" << false;
    QTest::newRow("knight against knight") << "4k3/8/5n2/8/8/8/8/1N2K3 w - - 0 1" << false;
    QTest::newRow("bishop against knight") << "4k3/8/5n2/8/8/8/8/2B1K3 w - - 0 1" << false;
    QTest::newRow("pawn") << "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1" << false;
    QTest::newRow("rook") << "4k3/8/8/8/8/8/8/R3K3 w - - 0 1" << false;
    QTest::newRow("queen") << "4k3/8/8/8/8/8/8/3QK3 w - - 0 1" << false;
}

void TestGameRecord::insufficientMaterial() {
    QFETCH(QString, fen);
    QFETCH(bool, insufficient);
    // The leading :: is needed because this slot has the same name and would hide the free
    // function.
    QCOMPARE(::insufficientMaterial(fromFen(fen.toLatin1().constData())), insufficient);
}

void TestGameRecord::finishedGameTakesNoMove() {
    GameRecord record;
    playAll(record, "f3 e5 g4 Qh4#");
    // A copy from before the attempts, to compare the position with afterwards.
    const GameRecord mated = record;
    std::string reason;
    QVERIFY(!record.playSan("Kf2", &reason));
    // The finished game is reported before the move itself is judged.
    QCOMPARE(qstr(reason), "the game is over");
    QVERIFY(!record.playUci("e1f2"));
    Move move{Quiet, 12, 20, 0, 0, 0}; // e2e3, legal were it White's turn in a live game
    QVERIFY(!record.play(move));
    QVERIFY(!record.resign(White));
    QVERIFY(record.legalMoves().empty());
    QVERIFY(!record.findMove(12, 20));
    QCOMPARE(qstr(record.fen()), qstr(mated.fen()));
    QCOMPARE(record.result(), GameResult::BlackWins);
}

void TestGameRecord::takeBack() {
    GameRecord record;
    playAll(record, "f3 e5 g4 Qh4#");
    // The return value is how many half-moves were really removed. Undoing the mating move also
    // clears the result.
    QCOMPARE(record.takeBack(1), 1);
    QVERIFY(!record.isFinished());
    QCOMPARE(record.end(), GameEnd::None);
    QCOMPARE(qstr(record.fen()), "rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2");
    QCOMPARE(qstr(record.uciPosition()), "position startpos moves f2f3 e7e5 g2g4");
    QCOMPARE(qstr(record.lastMove()->san), "g4");
    QCOMPARE(record.legalMoves().size(), std::size_t(30));
    playAll(record, "Qg5");
    // Asking for more than was played takes back what there is, here f3, e5, g4 and Qg5. Zero or
    // negative requests further down remove nothing.
    QCOMPARE(record.takeBack(10), 4);
    QCOMPARE(record.plyCount(), 0);
    QVERIFY(!record.lastMove());
    QCOMPARE(record.takeBack(1), 0);
    QCOMPARE(record.takeBack(-3), 0);
    QVERIFY(record.startsFromStandardPosition());
    QCOMPARE(qstr(record.fen()), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
}

void TestGameRecord::takeBackReopensADraw() {
    GameRecord record;
    playAll(record, "Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1 Ng8");
    QCOMPARE(record.end(), GameEnd::ThreefoldRepetition);
    QCOMPARE(record.takeBack(1), 1);
    QVERIFY(!record.isFinished());
    // The count includes the current position: it stood after the third half-move and stands again
    // after the seventh.
    QCOMPARE(record.repetitions(), 2);
    playAll(record, "Nh5");
    QVERIFY(!record.isFinished());
}

void TestGameRecord::resignation() {
    GameRecord record;
    playAll(record, "e4");
    // A number that is neither side is refused and leaves the game open.
    QVERIFY(!record.resign(7));
    QVERIFY(record.resign(Black));
    QCOMPARE(record.result(), GameResult::WhiteWins);
    QCOMPARE(record.end(), GameEnd::Resignation);
    QVERIFY(!record.playSan("e5"));
    QVERIFY(!record.resign(White));
    // Removes e4 together with the resignation, so it is White's turn again with nothing played.
    QCOMPARE(record.takeBack(1), 1);
    QVERIFY(!record.isFinished());
    QVERIFY(record.resign(White));
    QCOMPARE(record.result(), GameResult::BlackWins);
    // Settling as Ongoing lifts the resignation without taking back a move.
    record.settle(GameResult::Ongoing);
    QVERIFY(!record.isFinished());
}

void TestGameRecord::promotionChoice() {
    GameRecord record;
    QVERIFY(record.restart("3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1"));
    // The pawn on e7 (52) can step to e8 (60) or capture the rook on d8 (59); both count as
    // promotions.
    QVERIFY(record.isPromotion(52, 60));
    QVERIFY(record.isPromotion(52, 59));
    QVERIFY(!record.isPromotion(4, 12));
    QCOMPARE(record.findMove(52, 59, Knight)->type, PromoteKnight);
    // Without a piece named, a promotion becomes a queen.
    QCOMPARE(record.findMove(52, 60)->type, PromoteQueen);
    // The promotion piece is ignored for a move that does not promote.
    QCOMPARE(record.findMove(4, 12, Rook)->type, Quiet);
    QVERIFY(!record.findMove(52, 60, King));
    QVERIFY(!record.findMove(52, 44));

    // UCI text is stricter than findMove: a promotion letter on an ordinary king move is refused.
    QVERIFY(!record.playUci("e1e2q"));
    QVERIFY(!record.playUci("e7e8k"));
    QVERIFY(record.playUci("e7d8n"));
    QCOMPARE(qstr(record.lastMove()->san), "exd8=N");
    QCOMPARE(qstr(record.lastMove()->uci), "e7d8n");
    QCOMPARE(record.takeBack(), 1);
    QVERIFY(record.playUci("e7e8"));
    QCOMPARE(qstr(record.lastMove()->san), "e8=Q+");
    // The new queen on e8 checks along the rank, so the square is h8, where the black king stands.
    QCOMPARE(record.kingInCheck(), 63);
}

void TestGameRecord::refusedMoves() {
    GameRecord record;
    playAll(record, "e4");
    const std::string before = record.fen();
    std::string reason;
    // It is Black's turn and e2 is empty. The reason quotes the text as it was given.
    QVERIFY(!record.playUci("e2e4", &reason));
    QCOMPARE(qstr(reason), "\"e2e4\" is not a legal move here");
    QVERIFY(!record.playUci("", &reason));
    QVERIFY(!record.playUci("z9z9", &reason));
    QVERIFY(!record.playSan("Nf3", &reason));
    QCOMPARE(qstr(reason), "no knight can move to f3");
    // e7 to e6 is legal as a quiet move, but the type says Capture. The whole Move has to match,
    // not just its squares.
    QVERIFY(!record.play(Move{Capture, 52, 44, 0, 0, 0}, &reason));
    QCOMPARE(qstr(reason), "e7e6 is not a legal move here");
    // Squares 64 and -1 lie outside 0 to 63 and have no names, so the message leaves them out.
    QVERIFY(!record.play(Move{Quiet, 64, -1, 0, 0, 0}, &reason));
    QCOMPARE(qstr(reason), "not a legal move here");
    // None of the refusals above may have changed the position or added a move.
    QCOMPARE(qstr(record.fen()), qstr(before));
    QCOMPARE(record.plyCount(), 1);
}

// Runs with a core application object and no GUI.
QTEST_GUILESS_MAIN(TestGameRecord)
#include "tst_gamerecord.moc"
