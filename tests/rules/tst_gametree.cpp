/*
 * Checks the game tree through its edits, its ids and the records read out of it. The edits rows
 * are scripts: an edit names a node by its path of moves, the test applies it, and the shape text
 * and the main line are compared at the end. The other tests call the tree directly and cover
 * removed ids, the record of a node, trees built from records, refused moves and the bound on
 * size. Adding a move takes the parent's id and gives back the node's id, which the next move
 * hangs from.
 */
#include "gametree.h"
#include "randomgames.h"
#include "testutil.h"
#include "treetext.h"

#include <QTest>

class TestGameTree : public QObject {
    Q_OBJECT

private slots:
    void edits_data();
    void edits();
    void idsSurviveRemoval();
    void recordOfANode();
    void fromRecord();
    void refusedMoves();
    void maxNodes();
    void nagSymbols();
};

// Each row: edits applied in order to an empty tree, then the tree's shape and the main line.
// An edit is "add PATH SAN...", "promote PATH", "main PATH" or "remove PATH", with the
// expected result of the call ("promote! PATH" expects false).
void TestGameTree::edits_data() {
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("shape");

    QTest::newRow("one line") << QStringList{"add / e4 e5 Nf3"} << "e4 e5 Nf3";
    QTest::newRow("same move twice is the same node")
        << QStringList{"add / e4 e5", "add / e4 e5 Nf3"} << "e4 e5 Nf3";
    // Variations stand in brackets straight after the move they replace and before its
    // continuation: d4 d5 follows e4, then e5 goes on, then its rivals c5 and e6 in the order
    // added.
    QTest::newRow("variations in the order added")
        << QStringList{"add / e4 e5", "add e4 c5 Nf3", "add e4 e6", "add / d4 d5"}
        << "e4 (d4 d5) e5 (c5 Nf3) (e6)";
    QTest::newRow("a variation's own continuation")
        << QStringList{"add / e4 e5", "add e4 c5", "add e4/c5 Nf3 d6", "add e4/c5 Nc3"}
        << "e4 e5 (c5 Nf3 (Nc3) d6)";
    // The root's moves go from e4, d4, c4 to e4, c4, d4: one place, not to the front. e4 is first
    // already, so promoting it returns false.
    QTest::newRow("promote one place")
        << QStringList{"add / e4", "add / d4", "add / c4", "promote /c4", "promote! /e4"}
        << "e4 (c4) (d4)";
    QTest::newRow("promote to the front")
        << QStringList{"add / e4 e5", "add / d4 d5", "promote /d4"} << "d4 (e4 e5) d5";
    // The nodes on the path come to the front among their siblings: c5 passes e5, then Nc3 passes
    // Nf3. d4 stays behind e4, which was first already.
    QTest::newRow("make a deep variation the main line")
        << QStringList{"add / e4 e5 Nf3", "add / d4",       "add e4 c5 Nf3 d6",
                       "add e4/c5 Nc3",   "main e4/c5/Nc3", "main! e4/c5/Nc3"}
        << "e4 (d4) c5 (e5 Nf3) Nc3 (Nf3 d6)";
    QTest::newRow("remove a variation")
        << QStringList{"add / e4 e5", "add e4 c5 Nf3", "add e4 e6", "remove e4/c5"} << "e4 e5 (e6)";
    // Nf3 goes with e5, and c5 moves up to first child.
    QTest::newRow("remove the continuation: the first variation continues")
        << QStringList{"add / e4 e5 Nf3", "add e4 c5", "remove e4/e5"} << "e4 c5";
    QTest::newRow("remove everything") << QStringList{"add / e4 e5", "remove e4"} << "";
}

void TestGameTree::edits() {
    QFETCH(QStringList, edits);
    QFETCH(QString, shape);
    GameTree tree;
    for (const QString& edit : edits) {
        QStringList words = edit.split(' ');
        QString verb = words.takeFirst();
        const bool expected = !verb.endsWith('!');
        verb.remove('!');
        const NodeId id = at(tree, words.takeFirst());
        if (verb == "add") {
            NodeId parent = id;
            for (const QString& san : words) {
                std::string reason;
                parent = tree.addSan(parent, san.toStdString(), &reason);
                QVERIFY2(parent != NoNode, reason.c_str());
            }
        } else if (verb == "promote") {
            QCOMPARE(tree.promote(id), expected);
        } else if (verb == "main") {
            QCOMPARE(tree.makeMainLine(id), expected);
            QVERIFY(tree.isMainLine(id));
        } else if (verb == "remove") {
            QCOMPARE(tree.remove(id), expected);
        } else {
            QFAIL(qPrintable("unknown edit " + edit));
        }
    }
    QCOMPARE(::shape(tree), shape);
    // The main line is the first children, and its nodes alone are on it.
    QStringList main;
    for (NodeId id : tree.mainLine()) {
        main << qstr(tree.node(id).played.san);
        QVERIFY(tree.isMainLine(id));
    }
    // Rebuilds the main line from the shape by keeping the text at depth 0. A "(" raises the depth
    // before the test and so is dropped; a ")" has brought it back to 0 by then and needs its own
    // condition. "e4 (d4 d5) e5" leaves two spaces between the moves, which simplified() joins.
    QString outside;
    int depth = 0;
    for (QChar ch : shape) {
        depth += ch == '(' ? 1 : ch == ')' ? -1 : 0;
        if (depth == 0 && ch != ')') outside += ch;
    }
    QCOMPARE(main.join(' '), outside.simplified());
    // Starts at 1 for the root, which the loop does not count. The limit of 100 is far above the
    // number of nodes a row adds.
    int live = 1;
    for (NodeId id = 0; id < 100; ++id) live += tree.contains(id) && id != GameTree::Root;
    QCOMPARE(tree.size(), live);
}

void TestGameTree::idsSurviveRemoval() {
    GameTree tree;
    const NodeId e4 = tree.addSan(GameTree::Root, "e4");
    const NodeId e5 = tree.addSan(e4, "e5");
    const NodeId c5 = tree.addSan(e4, "c5");
    const NodeId nf3 = tree.addSan(c5, "Nf3");
    const NodeId c6 = tree.addSan(e4, "c6");
    tree.setAfter(c6, readMarks("Caro-Kann"));
    QCOMPARE(tree.size(), 6);
    // Takes Nf3 away along with c5, so 6 nodes become 4. Neither id is live afterwards, and a
    // second removal returns false.
    QVERIFY(tree.remove(c5));
    QVERIFY(!tree.contains(c5));
    QVERIFY(!tree.contains(nf3));
    QVERIFY(!tree.remove(c5));
    QVERIFY(!tree.remove(GameTree::Root));
    QCOMPARE(tree.size(), 4);
    QCOMPARE(tree.node(e4).children, std::vector<NodeId>({e5, c6}));
    QCOMPARE(qstr(tree.node(c6).after.text), "Caro-Kann");
    QCOMPARE(tree.node(nf3).parent, NoNode); // a removed id reads as an empty node
    // The same move again is a new node with a new id.
    const NodeId again = tree.addSan(e4, "c5");
    // The new id lies above the earlier ones, so an id kept from before the removal does not come
    // to name this move.
    QVERIFY(again != c5 && again != nf3 && again > c6);
    QCOMPARE(tree.node(again).parent, e4);
    // e5 would be legal after Nf3, so the refusal comes from the removed parent.
    QCOMPARE(tree.addSan(nf3, "e5"), NoNode);
}

// The record of any node is the game played to it; plies and counters agree with it.
void TestGameTree::recordOfANode() {
    GameTree tree;
    QVERIFY(tree.restart("4k3/8/8/8/8/8/4P3/R3K3 b Q - 7 30"));
    NodeId main = GameTree::Root;
    for (const char* san : {"Kd7", "O-O-O+", "Kc7", "e4"}) main = tree.addSan(main, san);
    // The parent of the main line's first node is the root, so Kf7 becomes a variation beside Kd7.
    NodeId side = tree.addSan(tree.node(tree.mainLine()[0]).parent, "Kf7");
    for (const char* san : {"Ra7+", "Kg6", "Ra6+"}) side = tree.addSan(side, san);

    for (const NodeId id : {GameTree::Root, main, side, tree.mainLine()[1]}) {
        GameRecord played;
        QVERIFY(played.restart("4k3/8/8/8/8/8/4P3/R3K3 b Q - 7 30"));
        for (NodeId step : tree.path(id)) QVERIFY(played.replay(tree.node(step).played.move));
        played.settle(GameResult::Ongoing);
        const GameRecord record = tree.record(id);
        QCOMPARE(qstr(record.uciPosition()), qstr(played.uciPosition()));
        QCOMPARE(qstr(record.fen()), qstr(played.fen()));
        QCOMPARE(tree.ply(id), played.plyCount());
        if (id != GameTree::Root) {
            const PlayedMove& mine = tree.node(id).played;
            const PlayedMove& theirs = *played.lastMove();
            QCOMPARE(qstr(mine.san), qstr(theirs.san));
            QCOMPARE(mine.moveNumber, theirs.moveNumber);
            QCOMPARE(mine.halfmoveClock, theirs.halfmoveClock);
            QCOMPARE(mine.side, theirs.side);
            QCOMPARE(qstr(tree.position(id).fen()), qstr(theirs.after.fen()));
        }
    }
    // From clock 7 and move 30 with Black to move: Kd7 gives 8 and 31, castling 9, Kc7 10 and 32,
    // and the pawn move e4 sets the clock to 0, hence "0 32".
    QCOMPARE(qstr(tree.record(main).fen()), "8/2k5/8/8/4P3/8/8/2KR4 b - - 0 32");
    QCOMPARE(tree.record(side, GameResult::WhiteWins).result(), GameResult::WhiteWins);
}

void TestGameTree::fromRecord() {
    for (const GameRecord& game : randomGames(5, 120, 7)) {
        const GameTree tree(game);
        QCOMPARE(tree.size(), game.plyCount() + 1);
        const GameRecord back = tree.record(tree.lineEnd(GameTree::Root), game.result());
        QCOMPARE(qstr(back.uciPosition()), qstr(game.uciPosition()));
        QCOMPARE(back.result(), game.result());
        QVERIFY(tree.sameGame(GameTree(back)));
    }
    GameRecord fromFen;
    QVERIFY(fromFen.restart("4k3/8/8/8/8/8/4P3/R3K3 b Q - 7 30"));
    QVERIFY(fromFen.playSan("Kd7"));
    const GameTree tree(fromFen);
    QCOMPARE(qstr(tree.startFen()), "4k3/8/8/8/8/8/4P3/R3K3 b Q - 7 30");
    QVERIFY(!tree.sameGame(GameTree()));
}

void TestGameTree::refusedMoves() {
    GameTree tree;
    std::string reason;
    QCOMPARE(tree.addSan(GameTree::Root, "e5", &reason), NoNode);
    QVERIFY(!reason.empty());
    // Squares count from a1 = 0 along the ranks, so 12 is e2 and 36 is e5, as the message spells
    // out.
    QCOMPARE(tree.addMove(GameTree::Root, Move{Quiet, 12, 36, NoSquare, 0, Empty}, &reason),
             NoNode);
    QCOMPARE(qstr(reason), "e2e5 is not a legal move here");
    // Squares off the board must be turned down too. The case after it has the legal e2e4 (12 to
    // 28) but a parent id the tree does not hold.
    QCOMPARE(tree.addMove(GameTree::Root, Move{Quiet, -3, 99, NoSquare, 0, Empty}, &reason),
             NoNode);
    QCOMPARE(tree.addMove(42, Move{Quiet, 12, 28, NoSquare, 0, Empty}, &reason), NoNode);
    QCOMPARE(tree.size(), 1);
    // A board without kings is refused, and the failed restart leaves the tree at its standard
    // start.
    QVERIFY(!tree.restart("8/8/8/8/8/8/8/8 w - - 0 1", &reason));
    QVERIFY(tree.startsFromStandardPosition());
}

// Knights to and fro fill the tree to its bound: the next new move is refused, the same
// move is still found, and a removal makes room again.
void TestGameTree::maxNodes() {
    GameTree tree;
    NodeId last = GameTree::Root;
    const char* const shuffle[] = {"Nf3", "Nf6", "Ng1", "Ng8"};
    for (int i = 0; tree.size() < GameTree::MaxNodes; ++i) {
        last = tree.addSan(last, shuffle[i % 4]);
        QVERIFY(last != NoNode);
    }
    std::string reason;
    // With the bound of 100000 that the message names, 99999 moves were added, and the last has
    // index 99998; 99998 % 4 = 2 is White's Ng1. So e6 is legal for Black, and the refusal is due
    // to the bound.
    QCOMPARE(tree.addSan(last, "e6", &reason), NoNode);
    QVERIFY2(reason.find("100000") != std::string::npos, reason.c_str());
    // Read before the removal, since a removed id no longer gives its parent.
    const NodeId parent = tree.node(last).parent;
    QCOMPARE(tree.addMove(parent, tree.node(last).played.move), last);
    QVERIFY(tree.remove(last));
    QVERIFY(tree.addSan(parent, tree.node(last).played.side == White ? "e3" : "e6") != NoNode);
    QCOMPARE(tree.size(), GameTree::MaxNodes);
}

void TestGameTree::nagSymbols() {
    // 22 and 23 share one symbol. Codes without a symbol, here 0, 7 and 255, come back as "$" and
    // the number.
    const std::pair<int, const char*> cases[] = {
        {1, "!"},  {2, "?"},  {3, "!!"}, {4, "??"}, {5, "!?"},    {6, "?!"},  {10, "="},
        {13, "∞"}, {14, "⩲"}, {15, "⩱"}, {16, "±"}, {17, "∓"},    {18, "+−"}, {19, "−+"},
        {22, "⨀"}, {23, "⨀"}, {0, "$0"}, {7, "$7"}, {255, "$255"}};
    for (const auto& [nag, symbol] : cases)
        QCOMPARE(qstr(nagSymbol(std::uint8_t(nag))), QString::fromUtf8(symbol));
}

QTEST_APPLESS_MAIN(TestGameTree)
#include "tst_gametree.moc"
