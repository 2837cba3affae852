/*
 * Runs scripted operations against a GameStore and checks the store after each one. A row holds
 * its steps as text; operations splits a step into verb, arguments and expected state, applies it
 * to the one store the row shares, and compares the text that state builds. Before that,
 * checkDerived holds the record and the line against the tree, and where a step must change
 * nothing, sameStore compares the store with a copy taken beforehand. Steps build on those before
 * them, so their order within a row matters.
 */
#include "gamestore.h"
#include "notation.h"
#include "pgn.h"
#include "san.h"
#include "testutil.h"
#include "treetext.h"

#include <QTest>

#include <optional>

namespace {

// None gives an empty word, which simplified() in state then drops, so a game that goes on reads
// "e4 e5 | *". The "?" is left for a value outside the enumerators.
QString endWord(GameEnd end) {
    switch (end) {
    case GameEnd::None:
        return {};
    case GameEnd::Checkmate:
        return "mate";
    case GameEnd::Stalemate:
        return "stalemate";
    case GameEnd::ThreefoldRepetition:
        return "repetition";
    case GameEnd::FiftyMoveRule:
        return "fifty";
    case GameEnd::InsufficientMaterial:
        return "material";
    case GameEnd::Resignation:
        return "resign";
    case GameEnd::Time:
        return "time";
    case GameEnd::Recorded:
        return "file";
    }
    return "?";
}

// The line and how it ended, as the rows write it: "e4 e5 | 0-1 resign".
QString state(const GameStore& store) {
    QStringList sans;
    for (const PlayedMove& played : store.record().moves()) sans << qstr(played.san);
    // simplified() trims the ends and joins runs of spaces. With no moves and no end the raw text
    // is " | * ", which becomes "| *", the form the rows write for an empty line.
    return (sans.join(' ') + " | " + qstr(std::string(resultText(store.record().result()))) + " " +
            endWord(store.record().end()))
        .simplified();
}

// A move at the cursor from SAN, or from its squares when the position has no such move.
Move moveAtCursor(const GameStore& store, const QString& text) {
    const SanRead read = readSan(store.record().position(), text.toStdString());
    if (read) return read.move;
    // Text such as "a1a5" gives the from-square by its first two characters and the to-square by
    // the next two, so an illegal move can still be handed to the store.
    return Move{Quiet,
                squareFromText(text.left(2).toStdString()),
                squareFromText(text.mid(2, 2).toStdString()),
                NoSquare,
                0,
                Empty};
}

// Knight moves to and fro in a variation from the start until the tree holds as many moves as
// it may (the rows that fill it begin their line otherwise).
void fill(GameStore& store) {
    // Four plies bring both knights home, so the cycle can repeat for as long as needed; i % 4
    // gives White the even steps.
    const char* const shuffle[] = {"Nh3", "Nh6", "Ng1", "Ng8"};
    NodeId node = GameTree::Root;
    for (int i = 0; store.tree().size() < GameTree::MaxNodes; ++i) {
        node = store.addVariation(node, readSan(store.tree().position(node), shuffle[i % 4]).move);
        QVERIFY(node != NoNode);
    }
}

bool sameStore(const GameStore& a, const GameStore& b) {
    // Cursor and line are node ids, so equality needs the same ids as well as the same moves.
    return a.tree().sameGame(b.tree()) && a.tree().size() == b.tree().size() &&
           a.cursor() == b.cursor() && a.line() == b.line() &&
           a.record().uciPosition() == b.record().uciPosition() &&
           a.record().result() == b.record().result() && a.record().end() == b.record().end();
}

} // namespace

class TestGameStore : public QObject {
    Q_OBJECT

private slots:
    void operations_data();
    void operations();

private:
    static void checkDerived(const GameStore& store);
};

// The record is the tree's line to the cursor, move for move; the line is the cursor's path.
void TestGameStore::checkDerived(const GameStore& store) {
    const GameTree& tree = store.tree();
    const GameRecord& record = store.record();
    QVERIFY(tree.contains(store.cursor()));
    QCOMPARE(store.line(), tree.path(store.cursor()));
    QCOMPARE(qstr(record.startFen()), qstr(tree.startFen()));
    // The line leaves out the root, so its length is the ply count. This comes first because the
    // loop uses one index for both lists.
    QCOMPARE(record.plyCount(), int(store.line().size()));
    for (std::size_t i = 0; i < store.line().size(); ++i) {
        const PlayedMove& mine = record.moves()[i];
        const PlayedMove& node = tree.node(store.line()[i]).played;
        QCOMPARE(qstr(mine.san), qstr(node.san));
        QCOMPARE(qstr(mine.after.fen()), qstr(node.after.fen()));
        QVERIFY(store.onLine(store.line()[i]));
    }
    // A record built afresh from the tree must agree with the one the store keeps, which shows up
    // anything left over from an earlier line.
    const GameRecord replayed = tree.record(store.cursor());
    QCOMPARE(qstr(record.uciPosition()), qstr(replayed.uciPosition()));
    QCOMPARE(qstr(record.fen()), qstr(replayed.fen()));
    // One entry more than the line has moves, so an empty line still has one.
    QCOMPARE(store.comments().size(), store.line().size() + 1);
}

// Each row: operations on a new store, each "VERB ARGS => LINE | RESULT END" with the line and
// its end expected after it, then the tree's shape (null: not looked at). A verb ending in "!"
// expects the operation refused, and the store unchanged.
//   play SAN...       moves at the cursor        refused MOVE / full MOVE   refused moves
//   back N            take-back                  to PATH                    the cursor moved
//   resign w|b        resignation                time RESULT                a flag fell
//   reopen            the end set aside          load PGN                   a game read
//   record SAN...     a bare record loaded       var PATH SAN...            a variation added
//   remove / promote / main PATH                 fill                       the tree filled
void TestGameStore::operations_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("shape");

    // Neither a1a5 nor e2e4 can be read as a move here: the a-pawn blocks the rook, and e2 is
    // empty once e4 is played. Both reach play through their squares.
    QTest::newRow("moves at the cursor")
        << QStringList{"play e4 e5 => e4 e5 | *", "refused a1a5 => e4 e5 | *",
                       "refused e2e4 => e4 e5 | *", "play Nf3 => e4 e5 Nf3 | *"}
        << "e4 e5 Nf3";
    QTest::newRow("mate ends the game, a take-back reopens it")
        << QStringList{"play f3 e5 g4 Qh4# => f3 e5 g4 Qh4# | 0-1 mate",
                       "refused a2a3 => f3 e5 g4 Qh4# | 0-1 mate",
                       "resign! w => f3 e5 g4 Qh4# | 0-1 mate", "back 1 => f3 e5 g4 | *"}
        << "f3 e5 g4";
    // The take-back drops the resignation and also deletes e5 from the tree, so c5 becomes the
    // sole reply and not a variation.
    QTest::newRow("take-back after resignation reopens")
        << QStringList{"play e4 e5 => e4 e5 | *",
                       "resign w => e4 e5 | 0-1 resign",
                       "refused Nf3 => e4 e5 | 0-1 resign",
                       "time! 1-0 => e4 e5 | 0-1 resign",
                       "back 1 => e4 | *",
                       "play c5 => e4 c5 | *"}
        << "e4 c5";
    // "*" is no result for a fallen flag, so that step is refused. back 5 with one move on the
    // line takes back one. The shape "" is empty but not null, so the empty tree is still
    // compared.
    QTest::newRow("take-back after a loss on time reopens")
        << QStringList{"play d4 d5 c4 => d4 d5 c4 | *",   "time! * => d4 d5 c4 | *",
                       "time 0-1 => d4 d5 c4 | 0-1 time", "back 2 => d4 | *",
                       "resign b => d4 | 1-0 resign",     "back 5 => | *"}
        << "";
    QTest::newRow("a draw on time, reopened")
        << QStringList{"play e4 => e4 | *", "time 1/2-1/2 => e4 | 1/2-1/2 time", "reopen => e4 | *",
                       "play e5 => e4 e5 | *"}
        << "e4 e5";
    // Going to an earlier node keeps the moves after it, unlike a take-back, so Bc4 joins Nf3 as
    // its variation. The resignation at Nc6 is gone once the cursor leaves for Bc4.
    QTest::newRow("branching off the line")
        << QStringList{"play e4 e5 Nf3 Nc6 => e4 e5 Nf3 Nc6 | *",
                       "to e4/e5 => e4 e5 | *",
                       "play Bc4 => e4 e5 Bc4 | *",
                       "to e4/e5/Nf3/Nc6 => e4 e5 Nf3 Nc6 | *",
                       "resign b => e4 e5 Nf3 Nc6 | 1-0 resign",
                       "to e4/e5/Bc4 => e4 e5 Bc4 | *",
                       "to / => | *"}
        << "e4 e5 Nf3 (Bc4) Nc6";
    QTest::newRow("a variation stays off the line until the cursor goes there")
        << QStringList{"play e4 e5 => e4 e5 | *", "var e4 c5 Nf3 d6 => e4 e5 | *",
                       "to e4/c5/Nf3 => e4 c5 Nf3 | *", "play d6 => e4 c5 Nf3 d6 | *",
                       "play d4 => e4 c5 Nf3 d6 d4 | *"}
        << "e4 e5 (c5 Nf3 d6 d4)";
    // Removing c5 leaves the line alone. Removing e5 takes Nf3 along, puts the cursor on e4 and
    // clears the resignation.
    QTest::newRow("removing a move of the line takes it back")
        << QStringList{"play e4 e5 Nf3 => e4 e5 Nf3 | *", "var e4 c5 => e4 e5 Nf3 | *",
                       "remove e4/c5 => e4 e5 Nf3 | *", "resign w => e4 e5 Nf3 | 0-1 resign",
                       "remove e4/e5 => e4 | *"}
        << "e4";
    // The second call of each pair finds the move in first place already and returns false. The
    // line stays d4 d5 even while e4 leads the tree.
    QTest::newRow("reordering the tree leaves the line")
        << QStringList{"play d4 d5 => d4 d5 | *", "var / e4 e5 => d4 d5 | *",
                       "main e4/e5 => d4 d5 | *", "main! e4/e5 => d4 d5 | *",
                       "promote d4 => d4 d5 | *", "promote! d4 => d4 d5 | *"}
        << "d4 (e4 e5) d5";
    QTest::newRow("loading a tree with variations")
        << QStringList{"load 1. e4 e5 (1... c5 2. Nf3 d6) 2. Nf3 Nc6 1-0 "
                       "=> e4 e5 Nf3 Nc6 | 1-0 file",
                       "refused Bb5 => e4 e5 Nf3 Nc6 | 1-0 file", "reopen => e4 e5 Nf3 Nc6 | *",
                       "to e4/c5/Nf3/d6 => e4 c5 Nf3 d6 | *", "play d4 => e4 c5 Nf3 d6 d4 | *"}
        << "e4 e5 (c5 Nf3 d6 d4) Nf3 Nc6";
    // The start position stands on the board at plies 0, 4 and 8, so a line stopping at ply 8 ends
    // by its third occurrence. With e4 after it, the same moves no longer end the game.
    QTest::newRow("a file's line replayed past a repetition")
        << QStringList{"load 1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 5. e4 * "
                       "=> Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1 Ng8 e4 | *",
                       "to Nf3/Nf6/Ng1/Ng8/Nf3/Nf6/Ng1/Ng8 "
                       "=> Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1 Ng8 | 1/2-1/2 repetition",
                       "to Nf3/Nf6/Ng1/Ng8/Nf3/Nf6/Ng1/Ng8/e4 "
                       "=> Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1 Ng8 e4 | *"}
        << "Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1 Ng8 e4";
    // Two bare kings are a draw before a move is made, so play refuses; var still adds moves, and
    // the cursor can go to them.
    QTest::newRow("a start the rules end at once")
        << QStringList{"load [FEN \"4k3/8/8/8/8/8/8/4K3 w - - 0 1\"] * => | 1/2-1/2 material",
                       "refused Kd2 => | 1/2-1/2 material", "var / Kd2 Kd7 => | 1/2-1/2 material",
                       "to Kd2/Kd7 => Kd2 Kd7 | 1/2-1/2 material"}
        << "Kd2 Kd7";
    QTest::newRow("loading a bare record, then a game anew")
        << QStringList{"play d4 => d4 | *", "record e4 e5 Nf3 => e4 e5 Nf3 | *",
                       "back 1 => e4 e5 | *"}
        << "e4 e5";
    // An illegal move in the full tree is Refused, not Full. Playing e5 again needs no room, as
    // its node exists; back 1 frees one place, c5 takes it, and Nf3 finds the tree full once more.
    // The null shape skips the final comparison.
    QTest::newRow("a full tree refuses the move and changes nothing")
        << QStringList{"play e4 e5 => e4 e5 | *",   "fill => e4 e5 | *",    "full Nf3 => e4 e5 | *",
                       "refused g1g4 => e4 e5 | *", "to e4 => e4 | *",      "play e5 => e4 e5 | *",
                       "back 1 => e4 | *",          "play c5 => e4 c5 | *", "full Nf3 => e4 c5 | *"}
        << QString();
}

void TestGameStore::operations() {
    QFETCH(QStringList, steps);
    QFETCH(QString, shape);
    GameStore store;
    for (const QString& step : steps) {
        const qsizetype arrow = step.indexOf(" => ");
        QVERIFY2(arrow > 0, qPrintable(step));
        const QString expected = step.mid(arrow + 4);
        QString args = step.left(arrow);
        QString verb = args.section(' ', 0, 0);
        // Keeps the rest of the text whole, so load can pass on PGN with its spaces, while words
        // holds the same text split for other verbs.
        args = args.section(' ', 1);
        const QStringList words = args.split(' ', Qt::SkipEmptyParts);
        const bool refused = verb.endsWith('!');
        verb.remove('!');
        const bool unchanged = refused || verb == "refused" || verb == "full";
        // A copy only where it is compared: a full tree is large.
        const std::optional<GameStore> before =
            unchanged ? std::optional<GameStore>(store) : std::nullopt;
        // Counted before the step, since takeBack must return the number of moves really taken:
        // for "back 5" on a one-move line, min(5, 1) = 1.
        const int plies = int(store.line().size());
        bool done = true;
        if (verb == "play") {
            for (const QString& san : words) {
                std::string reason;
                QCOMPARE(store.play(moveAtCursor(store, san), &reason), GameStore::Outcome::Played);
            }
        } else if (verb == "refused" || verb == "full") {
            std::string reason;
            const GameStore::Outcome outcome =
                store.play(moveAtCursor(store, words.value(0)), &reason);
            QCOMPARE(outcome,
                     verb == "full" ? GameStore::Outcome::Full : GameStore::Outcome::Refused);
            QVERIFY(!reason.empty());
        } else if (verb == "back") {
            const int n = words.value(0).toInt();
            QCOMPARE(store.takeBack(n), std::min(n, plies));
        } else if (verb == "to") {
            store.moveTo(at(store.tree(), words.value(0)));
        } else if (verb == "resign") {
            done = store.resign(words.value(0) == "w" ? White : Black);
        } else if (verb == "time") {
            done = store.timeOut(resultFromText(words.value(0).toStdString()).value());
        } else if (verb == "reopen") {
            store.reopen();
        } else if (verb == "load") {
            const PgnRead read = readPgnGame(args.toStdString());
            QVERIFY2(read, read.error.message().c_str());
            store.load(read.game);
        } else if (verb == "record") {
            PgnGame game;
            // Fills the record alone and leaves the rest of the PgnGame as constructed, so load
            // has to build the tree from the record's moves.
            for (const QString& san : words) QVERIFY(game.record.playSan(san.toStdString()));
            store.load(game);
        } else if (verb == "var") {
            NodeId parent = at(store.tree(), words.value(0));
            for (const QString& san : words.mid(1)) {
                parent = store.addVariation(
                    parent, readSan(store.tree().position(parent), san.toStdString()).move);
                QVERIFY(parent != NoNode);
            }
        } else if (verb == "remove") {
            done = store.remove(at(store.tree(), words.value(0)));
        } else if (verb == "promote") {
            done = store.promote(at(store.tree(), words.value(0)));
        } else if (verb == "main") {
            done = store.makeMainLine(at(store.tree(), words.value(0)));
        } else if (verb == "fill") {
            fill(store);
            // A failed check inside fill returns from fill alone, so the row has to stop itself
            // here. The same holds for checkDerived below.
            if (QTest::currentTestFailed()) return;
            QCOMPARE(store.tree().size(), GameTree::MaxNodes);
        } else {
            QFAIL(qPrintable("unknown step " + step));
        }
        // A plain step needs done true and a "!" step needs it false. Verbs whose call gives no
        // success flag leave done at true and pass.
        QVERIFY2(done != refused, qPrintable(step));
        if (unchanged) QVERIFY2(sameStore(store, *before), qPrintable(step));
        checkDerived(store);
        if (QTest::currentTestFailed()) return;
        QVERIFY2(state(store) == expected, qPrintable(step + " gave " + state(store)));
    }
    if (!shape.isNull()) QCOMPARE(::shape(store.tree()), shape);
}

QTEST_APPLESS_MAIN(TestGameStore)
#include "tst_gamestore.moc"
