// The game review: the labels from the drop in the winning chance (a table, mates included),
// the eval comments, and a review against our scripted fake engine written into the game, or
// cancelled without a trace.

#include "enginerun.h"
#include "fakeengine.h"
#include "gamecontroller.h"
#include "pgn.h"
#include "review.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

namespace {

Evaluation cp(int value) {
    return {Evaluation::Kind::Centipawns, value};
}
// Moves to mate; below 0 Black mates.
Evaluation mate(int moves) {
    // The distance is kept without its sign and the winner in whiteMates: mate(-3) becomes 3 with
    // whiteMates false. mate(0) has whiteMates true and stands for a mate already on the board.
    Evaluation evaluation{Evaluation::Kind::Mate, std::abs(moves)};
    evaluation.whiteMates = moves >= 0;
    return evaluation;
}

GameRecord recordOf(std::initializer_list<const char*> moves) {
    GameRecord record;
    for (const char* move : moves) record.playUci(move);
    return record;
}

// 1. e4 e5 2. Qh5? Nc6 3. Bc4 Nf6?? 4. Qxf7#, and the fake engine's word on each position
// before the mate (from the side to move's view, as engines give it).
const std::initializer_list<const char*> scholarsMate = {"e2e4", "e7e5", "d1h5", "b8c6",
                                                         "f1c4", "g8f6", "h5f7"};
// Each "on go" block answers one search, in the order of the positions. The doubled backslash
// leaves a backslash and an n inside the say line, while a plain \n ends a line of the script.
// Scores change sign with the side to move: 120 after 2. Qh5 is Black's view and becomes -1.20 in
// the game, while -100 one move later is already White's view.
const QString scholarsScript = "on go\nsay info depth 9 score cp 30 pv e2e4 e7e5\\nbestmove e2e4\n"
                               "on go\nsay info depth 9 score cp -30 pv e7e5\\nbestmove e7e5\n"
                               "on go\nsay info depth 9 score cp 30 pv g1f3 b8c6\\nbestmove g1f3\n"
                               "on go\nsay info depth 9 score cp 120 pv b8c6\\nbestmove b8c6\n"
                               "on go\nsay info depth 9 score cp -100 pv f1c4\\nbestmove f1c4\n"
                               "on go\nsay info depth 9 score cp 100 pv g7g6 h5f3 g8f6 b1c3 f8g7"
                               "\\nbestmove g7g6\n"
                               "on go\nsay info depth 9 score mate 1 pv h5f7\\nbestmove h5f7\n";

} // namespace

// Tests the review from its arithmetic up to a whole run. labels() and evalComments() call the
// plain functions that judge a move and write its evaluation. The other slots load a short game,
// connect it to an AnalysisSession through a GameReview, and wait for the review's signals while
// an engine process answers. Two of them use a scripted engine, so that exact numbers can be
// expected; the last one uses Stockfish and checks only what any sound search has to find.
class ReviewTest : public QObject {
    Q_OBJECT

private slots:
    void labels_data();
    void labels();
    void evalComments();
    void reviewWritesIntoTheGame();
    void cancelLeavesTheGame();
    void stockfishFindsThePlantedBlunder();
};

void ReviewTest::labels_data() {
    QTest::addColumn<Evaluation>("before");
    QTest::addColumn<Evaluation>("after");
    QTest::addColumn<bool>("whiteMoved");
    QTest::addColumn<MoveLabel>("label");
    QTest::addColumn<int>("loss");
    // Drops in White's chance from an even game: 0.092, 0.182, 0.269, 0.352.
    QTest::newRow("-0.50 none") << cp(0) << cp(-50) << true << MoveLabel::None << 50;
    // Read with the drops above, the rows fix where each label begins: an inaccuracy between 0.092
    // and 0.182, a mistake above that and up to 0.269, a blunder above that and up to 0.352.
    QTest::newRow("-1.00 inaccuracy") << cp(0) << cp(-100) << true << MoveLabel::Inaccuracy << 100;
    QTest::newRow("-1.50 mistake") << cp(0) << cp(-150) << true << MoveLabel::Mistake << 150;
    QTest::newRow("-2.00 blunder") << cp(0) << cp(-200) << true << MoveLabel::Blunder << 200;
    // A move that improves the mover's score has a loss of 0, not a negative one.
    QTest::newRow("gain") << cp(-200) << cp(0) << true << MoveLabel::None << 0;
    // Black loses what White gains.
    QTest::newRow("black +2.00") << cp(0) << cp(200) << false << MoveLabel::Blunder << 200;
    // Scores are from White's view, so a rise from -3.00 to -1.00 costs Black 200.
    QTest::newRow("black -3.00 to -1.00") << cp(-300) << cp(-100) << false << MoveLabel::Blunder
                                          << 200;
    QTest::newRow("black gain") << cp(100) << cp(-50) << false << MoveLabel::None << 0;
    // Beyond ±10 nothing changes; a mate counts as ±10.
    QTest::newRow("+20 to +12") << cp(2000) << cp(1200) << true << MoveLabel::None << 0;
    // The mate counts as 1000, so the loss is 1000 - 500 = 500. It is still only a mistake, while
    // 200 from an even game is a blunder: the label follows the winning chance, not the
    // centipawns.
    QTest::newRow("#3 to +5.00") << mate(3) << cp(500) << true << MoveLabel::Mistake << 500;
    // The mate against White counts as -1000, so the loss is 0 - (-1000) = 1000.
    QTest::newRow("0 to #-2") << cp(0) << mate(-2) << true << MoveLabel::Blunder << 1000;
    // Both mates count as -1000, so a quicker mate against the mover costs nothing.
    QTest::newRow("#-5 to #-1") << mate(-5) << mate(-1) << true << MoveLabel::None << 0;
    QTest::newRow("black: 0 to #1") << cp(0) << mate(1) << false << MoveLabel::Blunder << 1000;
    // White has just given mate, so the move loses nothing, although mate(0) has no distance left.
    QTest::newRow("+3.00 to mated") << cp(300) << mate(0) << true << MoveLabel::None << 0;
    // Without a score before the move there is nothing to compare with, so there is neither a
    // label nor a loss, however bad the score after it is.
    QTest::newRow("no score") << Evaluation() << cp(-900) << true << MoveLabel::None << 0;
}

void ReviewTest::labels() {
    QFETCH(Evaluation, before);
    QFETCH(Evaluation, after);
    QFETCH(bool, whiteMoved);
    QFETCH(MoveLabel, label);
    QFETCH(int, loss);
    const std::uint32_t mover = whiteMoved ? White : Black;
    QCOMPARE(moveLabel(before, after, mover), label);
    QCOMPARE(centipawnLoss(before, after, mover), loss);
}

void ReviewTest::evalComments() {
    QCOMPARE(evalCommand(cp(35)), "[%eval 0.35]");
    QCOMPARE(evalCommand(cp(-120)), "[%eval -1.20]");
    QCOMPARE(evalCommand(cp(0)), "[%eval 0.00]");
    QCOMPARE(evalCommand(mate(4)), "[%eval #4]");
    QCOMPARE(evalCommand(mate(-3)), "[%eval #-3]");
    // An empty string means that there is no command to write, for an ended game as well as for a
    // missing score.
    QCOMPARE(evalCommand(mate(0)), QString()); // the game has ended there
    QCOMPARE(evalCommand(Evaluation()), QString());
    // A second review replaces the first's command and keeps the rest.
    QCOMPARE(withEvalCommand("[%eval 0.10] a fine move [%clk 0:04:59]", "[%eval -0.20]"),
             "[%eval -0.20] a fine move [%clk 0:04:59]");
    QCOMPARE(withEvalCommand("", "[%eval #2]"), "[%eval #2]");
}

void ReviewTest::reviewWritesIntoTheGame() {
    // The fake engine is created before the session and so outlives it. The review is declared
    // after the game and the session it works on, and is destroyed before them.
    FakeEngine fake(scholarsScript);
    GameController game;
    game.setEngineBounds(testBounds());
    game.loadGame(recordOf(scholarsMate), "White", "Black");
    AnalysisSession session;
    session.setEngineBounds(testBounds());
    session.setEngine({FakeEngine::path()});
    GameReview review(game, session);
    review.setMoveTimeMs(50);
    // The spies are connected before start(), so that no signal of the run is missed.
    QSignalSpy finished(&review, &GameReview::finished);
    QSignalSpy progress(&review, &GameReview::progress);
    QVERIFY(review.start());
    QVERIFY(review.isRunning());
    // The review runs through the event loop. This macro keeps the loop turning until the signal
    // comes or the time limit is reached.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, HangMarginMs);
    QVERIFY(!review.isRunning());
    // Seven searches; the mate on the board needs none.
    QCOMPARE(fake.commands().count("go depth 64 movetime 50"), 7);
    // Seven moves make eight positions. The final mate counts as progress although it is not
    // searched.
    QCOMPARE(progress.last(), (QVariantList{8, 8}));

    const GameTree& tree = game.tree();
    const std::vector<NodeId>& line = game.currentLine();
    QCOMPARE(line.size(), std::size_t(7));
    QStringList nags;
    QStringList comments;
    // Entry i of both lists belongs to move i of the line, so index 2 is 2. Qh5 and index 5 is
    // 3... Nf6. The comment after a move holds the score of the position that move led to.
    for (NodeId id : line) {
        QString signs;
        for (std::uint8_t nag : tree.node(id).nags) signs += QString::fromStdString(nagSymbol(nag));
        nags << signs;
        comments << QString::fromStdString(tree.node(id).after.text);
    }
    QCOMPARE(nags, (QStringList{"", "", "?", "", "", "??", ""}));
    QCOMPARE(comments, (QStringList{"[%eval 0.30]", "[%eval 0.30]", "[%eval -1.20]",
                                    "[%eval -1.00]", "[%eval -1.00]", "[%eval #1]", ""}));
    // The better lines as variations, four moves at most; the game's line stays.
    const auto variation = [&tree](NodeId id) {
        QStringList moves;
        // The path runs from the start of the game to the end of the variation. Comparing plies
        // drops the moves played before the variation branches off.
        for (NodeId at : tree.path(tree.lineEnd(id)))
            if (tree.ply(at) >= tree.ply(id)) moves << QString::fromStdString(tree.node(at).played.uci);
        return moves;
    };
    const GameNode& beforeQh5 = tree.node(line[1]);
    // The node of 1... e5 holds the position before 2. Qh5. Its second child is the better move,
    // added beside the one played.
    QCOMPARE(beforeQh5.children.size(), std::size_t(2));
    QCOMPARE(variation(beforeQh5.children[1]), (QStringList{"g1f3", "b8c6"}));
    const GameNode& beforeNf6 = tree.node(line[4]);
    QCOMPARE(beforeNf6.children.size(), std::size_t(2));
    // The engine gave five moves here; the fifth, f8g7, is cut off.
    QCOMPARE(variation(beforeNf6.children[1]), (QStringList{"g7g6", "h5f3", "g8f6", "b1c3"}));
    QCOMPARE(game.currentLine(), line);
    QCOMPARE(game.record().plyCount(), 7);
    QVERIFY(game.hasUnsavedChanges());

    const ReviewSummary white = review.summary(White);
    // White's losses are 0, 150, 0 and 0: Qh5 takes the score from 30 to -120. 150 / 4 = 37.5,
    // which is rounded to 38.
    QCOMPARE((QList<int>{white.inaccuracies, white.mistakes, white.blunders, white.averageLoss}),
             (QList<int>{0, 1, 0, 38}));
    const ReviewSummary black = review.summary(Black);
    // Black's losses are 0, 20 and 1100. Nc6 lets White go from -120 to -100, and Nf6 from -100 to
    // a mate that counts as 1000. 1120 / 3 gives 373.
    QCOMPARE((QList<int>{black.inaccuracies, black.mistakes, black.blunders, black.averageLoss}),
             (QList<int>{0, 0, 1, 373}));
    QCOMPARE(review.moves()[5].betterSan, "g6");

    // The keys' walk from mistake to mistake.
    QCOMPARE(nextMarkedMove(tree, line, GameTree::Root, true), line[2]);
    QCOMPARE(nextMarkedMove(tree, line, line[2], true), line[5]);
    QCOMPARE(nextMarkedMove(tree, line, line[5], true), NoNode);
    QCOMPARE(nextMarkedMove(tree, line, line[6], false), line[5]);
    QCOMPARE(nextMarkedMove(tree, line, line[2], false), NoNode);

    // A second review (the engine's script from its start again) marks the same, once.
    session.quit();
    QTRY_VERIFY_WITH_TIMEOUT(!session.engineRunning(), HangMarginMs);
    QVERIFY(review.start());
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, HangMarginMs);
    QCOMPARE(tree.node(line[5]).nags, std::vector<std::uint8_t>{4});
    QCOMPARE(tree.node(line[4]).children.size(), std::size_t(2));
    QCOMPARE(QString::fromStdString(tree.node(line[2]).after.text), "[%eval -1.20]");
    session.quit();
    QTRY_VERIFY_WITH_TIMEOUT(!session.engineRunning(), HangMarginMs);
}

// Cancel while the engine searches: the search is stopped and the game has nothing of the
// review; an engine fault ends the review the same way and is told.
void ReviewTest::cancelLeavesTheGame() {
    // The answer to go has no bestmove, so the search stays open until stop arrives. That gives
    // the test a moment in which to cancel.
    FakeEngine fake("on go\nsay info depth 1 score cp 10 pv e7e5\non stop\nbestmove\n");
    GameController game;
    game.loadGame(recordOf({"e2e4", "e7e5"}), "White", "Black");
    // A copy taken before the review, to compare the game with after the cancel and after the
    // fault.
    const GameTree before = game.tree();
    AnalysisSession session;
    session.setEngineBounds(testBounds());
    session.setEngine({FakeEngine::path()});
    GameReview review(game, session);
    QSignalSpy finished(&review, &GameReview::finished);
    QSignalSpy cancelled(&review, &GameReview::cancelled);
    QVERIFY(review.start());
    // Waiting for the go command makes sure that a search is really under way. No move time was
    // set here, so 1000 is the review's default.
    QTRY_VERIFY_WITH_TIMEOUT(fake.commands().contains("go depth 64 movetime 1000"), HangMarginMs);
    review.cancel();
    // No event loop runs between the two lines: cancel() emits its signal before it returns. The
    // engine's part, stop and the end of the session, follows later and is waited for.
    QCOMPARE(cancelled.size(), 1);
    QVERIFY(!review.isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(fake.commands().contains("stop"), HangMarginMs);
    QTRY_VERIFY_WITH_TIMEOUT(!session.isActive(), HangMarginMs);
    QVERIFY(game.tree().sameGame(before));
    QVERIFY(!game.hasUnsavedChanges());
    QCOMPARE(finished.size(), 0);

    session.quit();
    QTRY_VERIFY_WITH_TIMEOUT(!session.engineRunning(), HangMarginMs);
    // This engine exits as soon as it is asked to search. The old process was ended first, so the
    // next review starts one that follows this script.
    FakeEngine broken("on go\nexit 1\n");
    QSignalSpy failed(&review, &GameReview::failed);
    QVERIFY(review.start());
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, HangMarginMs);
    QVERIFY(!review.isRunning());
    QVERIFY(game.tree().sameGame(before));
}

// The real engine marks 3... Nf6, which allows mate in one, as a blunder and suggests a move
// that holds; the game saved as PGN reads back with the review's NAGs and evaluations.
void ReviewTest::stockfishFindsThePlantedBlunder() {
    const QString stockfish = "/usr/games/stockfish";
    // The test needs a real engine and is skipped, not failed, on machines without one.
    if (!QFile::exists(stockfish)) QSKIP("Stockfish is not installed");
    GameController game;
    game.loadGame(recordOf(scholarsMate), "White", "Black");
    AnalysisSession session;
    session.setEngineBounds(testBounds());
    session.setEngine({stockfish});
    GameReview review(game, session);
    review.setMoveTimeMs(100);
    QSignalSpy finished(&review, &GameReview::finished);
    QVERIFY(review.start());
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, HangMarginMs);
    const ReviewedMove& nf6 = review.moves()[5];
    QCOMPARE(nf6.label, MoveLabel::Blunder);
    QCOMPARE(nf6.after, mate(1));
    // The engine's choice within 100 ms is not fixed, so each of these three answers to the threat
    // on f7 is accepted.
    QVERIFY2(QStringList({"g6", "Qe7", "Qf6"}).contains(nf6.betterSan), qPrintable(nf6.betterSan));
    QCOMPARE(review.summary(Black).blunders, 1);

    PgnGame saved;
    saved.tree = game.tree();
    saved.record = game.record();
    // The game goes through PGN text and back, so the checks below look at what a saved file would
    // keep, not at the tree in memory.
    const PgnRead read = readPgnGame(writePgn(saved));
    QVERIFY(read);
    QVERIFY(read.game.tree.sameGame(game.tree()));
    const std::vector<NodeId> line = read.game.tree.mainLine();
    QCOMPARE(read.game.tree.node(line[5]).nags, std::vector<std::uint8_t>{4});
    QCOMPARE(read.game.tree.node(line[5]).after.text, "[%eval #1]");
    // The score of the first move depends on the engine, so only the start of the command is
    // compared.
    QVERIFY(QString::fromStdString(read.game.tree.node(line[0]).after.text).startsWith("[%eval "));
    // The second child of the position before Nf6 has to be the first move of the better line the
    // review reported.
    QCOMPARE(read.game.tree.node(read.game.tree.node(line[4]).children[1]).played.uci,
             review.moves()[5].betterLine.first().text().toStdString());
    session.quit();
    QTRY_VERIFY_WITH_TIMEOUT(!session.engineRunning(), HangMarginMs);
}

QTEST_MAIN(ReviewTest)
#include "tst_review.moc"
