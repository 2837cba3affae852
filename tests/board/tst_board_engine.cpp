// The engine's turn on the board, against our scripted fake engine: the board asks, goes on
// living while the engine thinks, and plays the answer when it arrives.

#include "boardtest.h"
#include "fakeengine.h"
#include "replay.h"

#include <QRegularExpression>
#include <csignal>

using namespace boardtest;

namespace {

// The fake engine as the game's engine.
class TestEngine : public FakeEngine {
public:
    explicit TestEngine(const QString& script) : FakeEngine(script) {}

    // A game against it, the person playing White.
    bool start(Scene& scene) { return scene.playAgainst(path()); }
    QStringList searches() const { return commands().filter(QRegularExpression("^go ")); }
};

// The last "position" command the engine was given.
QString lastPosition(const FakeEngine& fake) {
    const QStringList positions = fake.commands().filter(QRegularExpression("^position "));
    return positions.isEmpty() ? QString() : positions.last();
}

// A script whose successive searches answer the given moves.
QString replies(const QStringList& moves) {
    QString script;
    for (const QString& move : moves) script += "on go\nsay bestmove " + move + '\n';
    return script;
}

// Puts the game's texts into the debug capture, so both read as one time line.
void mergeTexts(GameController& game) {
    QObject::connect(&game, &GameController::message,
                     [](const QString& text) { DebugCapture::lines() << "text: " + text; });
}

} // namespace

class BoardEngineTest : public QObject {
    Q_OBJECT

private slots:
    void answersAPerson();
    void noMoveIsTakenWhileTheEngineThinks();
    void checkGivenByTheEngineIsMarked();
    void faults_data();
    void faults();
    void personMatesTheEngine();
    void promotionReply_data();
    void promotionReply();
    void engineOpensWithWhite();
    void settingsAppliedDuringASearch();
    void takeBackAgainstTheEngine();
    void searchGivenUp_data();
    void searchGivenUp();
};

// The engine thinks until it is told to move now, so that the board is seen while it thinks.
void BoardEngineTest::answersAPerson() {
    Scene scene;
    TestEngine fake(QStringLiteral("on go\non stop\nbestmove\non go\nbestmove\n"));
    scene.game.setSearchLimits({10, 5000});
    RecordingBoard& board = scene.show();
    QVERIFY(fake.start(scene));
    QVERIFY(!scene.game.isBusy());

    scene.drag(sq("e2"), sq("e4"));
    QCOMPARE(scene.sent(), QStringList{QStringLiteral("White: e2e4")});
    // The person's move is on the screen while the engine thinks, under a busy cursor.
    QVERIFY(scene.game.isBusy());
    QCOMPARE(board.cursor().shape(), Qt::BusyCursor);
    QTRY_COMPARE(scene.onScreen(), scene.rendered());
    QTRY_VERIFY(scene.game.canMoveNow());
    QCOMPARE(scene.sent().size(), 1);
    scene.game.moveNow();

    QTRY_COMPARE(scene.sent().size(), 2);
    const QString reply = scene.sent().at(1);
    QVERIFY2(reply.startsWith(QStringLiteral("Black: ")), qPrintable(reply));
    const QString move = reply.mid(7);
    QString refused;
    const GameRecord replayed = replayUci({"e2e4", move}, &refused);
    QVERIFY2(refused.isEmpty(), qPrintable(refused));
    QVERIFY(samePlacement(board.position(), replayed.position()));
    QCOMPARE(board.position().sideToMove, White);
    QCOMPARE(scene.entered(), QStringList{QStringLiteral("e2e4")});
    QVERIFY(!scene.game.isBusy());
    QCOMPARE(board.cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(uciMoves(scene.game), (QStringList{"e2e4", move}));
    QVERIFY(fake.commands().contains(QStringLiteral("position startpos moves e2e4")));
    QCOMPARE(fake.searches(), QStringList{QStringLiteral("go depth 10 movetime 5000")});
    // The reply's origin is repainted too.
    QTRY_COMPARE(scene.onScreen(), scene.rendered());

    // Depth and time are read at every turn.
    scene.game.setSearchLimits({3, 1000});
    scene.drag(sq("d2"), sq("d4"));
    QTRY_COMPARE(scene.sent().size(), 4);
    QCOMPARE(fake.searches().last(), QStringLiteral("go depth 3 movetime 1000"));
}

// While the engine thinks (until it is told to move now) nothing can be picked up, of either
// colour, and nothing dropped is played later: the next thing to happen is the person's next
// move and the engine's answer to it.
void BoardEngineTest::noMoveIsTakenWhileTheEngineThinks() {
    Scene scene;
    TestEngine fake(
        QStringLiteral("on go\non stop\nsay bestmove e7e5\non go\nsay bestmove b8c6\n"));
    RecordingBoard& board = scene.show();
    QVERIFY(fake.start(scene));

    scene.drag(sq("e2"), sq("e4"));
    QVERIFY(scene.game.isBusy());
    scene.drag(sq("d7"), sq("d5"));
    scene.drag(sq("d2"), sq("d4"));
    scene.press(sq("g1"));
    QCOMPARE(board.selectedSquare(), NoSquare);
    QVERIFY(scene.highlighted().isEmpty());
    QTest::mouseRelease(&board, Qt::LeftButton, {}, centreOf(sq("f3")));
    // The board told none of them, so none can reach the game later.
    QCOMPARE(scene.entered(), QStringList{QStringLiteral("e2e4")});
    QTRY_VERIFY(scene.game.canMoveNow());
    scene.game.moveNow();

    QTRY_COMPARE(scene.sent().size(), 2);
    QCOMPARE(scene.sent().at(1), QStringLiteral("Black: e7e5"));
    QCOMPARE(uciMoves(scene.game), (QStringList{"e2e4", "e7e5"}));
    QCOMPARE(board.position().mailbox[sq("d2")], Pawn + White);

    // The person's turn again: the mouse moves pieces.
    scene.drag(sq("g1"), sq("f3"));
    QCOMPARE(scene.sent().at(2), QStringLiteral("White: g1f3"));
    QTRY_COMPARE(scene.sent().size(), 4);
    QCOMPARE(scene.sent().at(3), QStringLiteral("Black: b8c6"));
    QCOMPARE(uciMoves(scene.game), (QStringList{"e2e4", "e7e5", "g1f3", "b8c6"}));
    QCOMPARE(board.position().mailbox[sq("d2")], Pawn + White);
}

// The engine checks twice in a row: the second check is marked although a mark was shown
// and the person's move in between was legal.
void BoardEngineTest::checkGivenByTheEngineIsMarked() {
    Scene scene;
    TestEngine fake(replies({"e7e6", "d8h4", "f8c5"}));
    scene.show();
    QVERIFY(fake.start(scene));

    scene.drag(sq("f2"), sq("f3"));
    QTRY_COMPARE(scene.sent().size(), 2);
    QVERIFY(scene.checkMarked().isEmpty());
    scene.drag(sq("e1"), sq("f2"));
    QTRY_COMPARE(scene.sent().last(), QStringLiteral("Black: d8h4"));
    QCOMPARE(scene.checkMarked(), squares("f2"));
    scene.drag(sq("f2"), sq("e3"));
    QTRY_COMPARE(scene.sent().last(), QStringLiteral("Black: f8c5"));
    QCOMPARE(scene.checkMarked(), squares("e3"));
    const QImage image = scene.rendered();
    QCOMPARE(QColor(image.pixel(cornerOf(sq("e3")))).name(), QStringLiteral("#ff0000"));
    QTRY_COMPARE(scene.onScreen(), image);
}

void BoardEngineTest::faults_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("reason");

    QTest::newRow("no move although it has one")
        << replies({"(none)"}) << "The engine gave no move although it has legal moves.";
    QTest::newRow("null move") << replies({"0000"})
                               << "The engine gave no move although it has legal moves.";
    QTest::newRow("illegal move") << replies({"e2e4"})
                                  << "The engine played an illegal move: e2e4.";
    QTest::newRow("not a move") << replies({"xyz"}) << "The engine played an illegal move: xyz.";
    QTest::newRow("promotion letter where none is possible")
        << replies({"e7e5q"}) << "The engine played an illegal move: e7e5q.";
    QTest::newRow("exits while thinking") << "on go\nexit 3\n"
                                          << "The engine quit unexpectedly.";
}

// A fault is told once, the game stops where it is, and the mouse moves nothing any more.
void BoardEngineTest::faults() {
    QFETCH(QString, script);
    QFETCH(QString, reason);

    Scene scene;
    TestEngine fake(script);
    RecordingBoard& board = scene.show();
    QSignalSpy faults(&scene.game, &GameController::playerFailed);
    QVERIFY(fake.start(scene));

    scene.drag(sq("e2"), sq("e4"));
    QVERIFY(faults.wait(HangMarginMs));
    QCOMPARE(faults.size(), 1);
    QCOMPARE(faults.first().at(1).toString(), reason);
    QVERIFY(scene.game.isStopped());
    QVERIFY(!scene.game.isBusy());
    QCOMPARE(board.cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(scene.sent(),
             (QStringList{"White: e2e4", reason,
                          "The game is stopped. Start a new game from the File menu."}));
    QCOMPARE(board.position().sideToMove, Black);
    QCOMPARE(uciMoves(scene.game), QStringList{"e2e4"});

    // The engine's pieces are not handed to the person.
    scene.drag(sq("e7"), sq("e5"));
    QCOMPARE(scene.sent().size(), 3);
    QCOMPARE(board.position().mailbox[sq("e7")], Pawn + Black);
    QCOMPARE(faults.size(), 1);
}

// The mate ends the game: the engine is not asked for a move it cannot have.
void BoardEngineTest::personMatesTheEngine() {
    Scene scene;
    TestEngine fake(replies({"e7e5", "b8c6", "g8f6"}));
    scene.show();
    QVERIFY(fake.start(scene));
    mergeTexts(scene.game);

    scene.drag(sq("e2"), sq("e4"));
    QTRY_COMPARE(scene.sent().size(), 2);
    scene.drag(sq("d1"), sq("h5"));
    QTRY_COMPARE(scene.sent().size(), 4);
    scene.drag(sq("f1"), sq("c4"));
    QTRY_COMPARE(scene.sent().size(), 6);
    DebugCapture debug;
    scene.drag(sq("h5"), sq("f7"));

    QCOMPARE(DebugCapture::lines(), (QStringList{"text: White: h5f7", "text: Mate. White wins!"}));
    QVERIFY(!scene.game.isBusy());
    QCOMPARE(fake.searches().size(), 3);
    QCOMPARE(scene.checkMarked(), squares("e8"));
}

void BoardEngineTest::promotionReply_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<PieceCode>("piece");
    QTest::addColumn<QString>("recorded");

    QTest::newRow("knight") << QStringLiteral("e2e1n") << PieceCode(Knight + Black) << "e2e1n";
    QTest::newRow("bishop") << QStringLiteral("e2e1b") << PieceCode(Bishop + Black) << "e2e1b";
    QTest::newRow("rook") << QStringLiteral("e2e1r") << PieceCode(Rook + Black) << "e2e1r";
    QTest::newRow("queen") << QStringLiteral("e2e1q") << PieceCode(Queen + Black) << "e2e1q";
    QTest::newRow("no letter gives a queen")
        << QStringLiteral("e2e1") << PieceCode(Queen + Black) << "e2e1q";
}

// From a set-up position the engine is told its FEN and the moves since.
void BoardEngineTest::promotionReply() {
    QFETCH(QString, reply);
    QFETCH(PieceCode, piece);
    QFETCH(QString, recorded);

    Scene scene;
    TestEngine fake(replies({reply}));
    RecordingBoard& board = scene.show();
    // White's pawn keeps a knight or bishop from ending the game by insufficient material.
    scene.setPosition("k7/8/8/8/8/7P/4p3/K7 w - - 0 1");
    QVERIFY(fake.start(scene));

    scene.drag(sq("a1"), sq("a2"));
    QTRY_COMPARE(scene.sent().size(), 2);
    // The pane names the piece the engine chose.
    QCOMPARE(scene.sent().last(), "Black: " + recorded);
    QCOMPARE(board.position().mailbox[sq("e1")], piece);
    QCOMPARE(uciMoves(scene.game), (QStringList{"a1a2", recorded}));
    QVERIFY(fake.commands().contains("position fen k7/8/8/8/8/7P/4p3/K7 w - - 0 1 moves a1a2"));
    QTRY_COMPARE(QColor(scene.onScreen().pixel(centreOf(sq("e1")))).name(),
                 pieceColour(piece).name());
}

// When the engine has White it is asked for the first move as soon as it is set, and that move
// reaches the record and the pane like any other.
void BoardEngineTest::engineOpensWithWhite() {
    Scene scene;
    TestEngine fake(replies({"d2d4", "c2c4"}));
    RecordingBoard& board = scene.show(true);
    scene.game.startAgainstEngine(Black, {fake.path(), {}});
    QCOMPARE(scene.game.record().plyCount(), 0);
    QVERIFY(scene.game.isBusy());
    QCOMPARE(board.cursor().shape(), Qt::BusyCursor);

    QTRY_COMPARE(scene.sent().mid(3), QStringList{QStringLiteral("White: d2d4")});
    QCOMPARE(uciMoves(scene.game), QStringList{"d2d4"});
    QCOMPARE(board.position().mailbox[sq("d4")], Pawn + White);
    QCOMPARE(board.position().sideToMove, Black);
    QVERIFY(fake.commands().contains(QStringLiteral("position startpos moves")));
    QTRY_VERIFY(!scene.game.isBusy());

    scene.drag(sq("e7"), sq("e5"));
    QTRY_COMPARE(scene.sent().size(), 6);
    QCOMPARE(scene.sent().at(4), QStringLiteral("Black: e7e5"));
    QCOMPARE(scene.sent().at(5), QStringLiteral("White: c2c4"));
    QVERIFY(fake.commands().contains(QStringLiteral("position startpos moves d2d4 e7e5")));
    QCOMPARE(fake.searches().size(), 2);
}

// New search limits during a search (OK in the settings window): the search is given up, its
// answer discarded, and the engine asked again with the new values.
void BoardEngineTest::settingsAppliedDuringASearch() {
    Scene scene;
    TestEngine fake(QStringLiteral("on go\nsay info depth 1 score cp 0 pv e7e5\non stop\n"
                                   "say bestmove e7e5\non go\nsay bestmove d7d5\n"));
    scene.game.setSearchLimits({10, 60000});
    scene.show();
    QVERIFY(fake.start(scene));

    scene.drag(sq("e2"), sq("e4"));
    QTRY_VERIFY(scene.game.canMoveNow());
    scene.game.setSearchLimits({3, 1000});
    QVERIFY(scene.game.isBusy());

    QTRY_COMPARE(scene.sent().size(), 2);
    QCOMPARE(scene.sent().at(1), QStringLiteral("Black: d7d5"));
    QCOMPARE(fake.searches(),
             (QStringList{"go depth 10 movetime 60000", "go depth 3 movetime 1000"}));
    QVERIFY(fake.commands().contains(QStringLiteral("stop")));
}

// The engine mates; the take-back removes its move and the person's before it, and with them
// the end, the check mark and the tint; the next search is told the shortened game.
void BoardEngineTest::takeBackAgainstTheEngine() {
    Scene scene;
    TestEngine fake(replies({"e7e5", "d8h4", "b8c6"}));
    RecordingBoard& board = scene.show();
    QVERIFY(fake.start(scene));

    QCOMPARE(scene.game.takeBackCount(), 0);
    scene.drag(sq("f2"), sq("f3"));
    QTRY_COMPARE(scene.sent().size(), 2);
    QCOMPARE(scene.game.takeBackCount(), 2);
    scene.drag(sq("g2"), sq("g4"));
    QTRY_COMPARE(scene.sent().last(), QStringLiteral("Mate. Black wins!"));
    QCOMPARE(scene.checkMarked(), squares("e1"));
    QCOMPARE(lastPosition(fake), QStringLiteral("position startpos moves f2f3 e7e5 g2g4"));

    QCOMPARE(scene.game.takeBackCount(), 2);
    QVERIFY(scene.game.takeBack());
    QVERIFY(!scene.game.record().isFinished());
    QCOMPARE(uciMoves(scene.game), (QStringList{"f2f3", "e7e5"}));
    QCOMPARE(board.position().sideToMove, White);
    QCOMPARE(board.position().mailbox[sq("g2")], Pawn + White);
    QCOMPARE(board.position().mailbox[sq("d8")], Queen + Black);
    QCOMPARE(board.position().mailbox[sq("h4")], Empty);
    QVERIFY(scene.checkMarked().isEmpty());
    QVERIFY(!scene.game.isBusy());
    const QImage image = scene.rendered();
    const auto squareColour = [](Square q) {
        return ((q & 7) + (q >> 3)) % 2 == 1 ? lightImageColour : darkImageColour;
    };
    QCOMPARE(QColor(image.pixel(cornerOf(sq("e1")))).name(), squareColour(sq("e1")).name());
    QCOMPARE(QColor(image.pixel(cornerOf(sq("h4")))).name(), squareColour(sq("h4")).name());
    QCOMPARE(QColor(image.pixel(cornerOf(sq("e5")))).name(), tinted(squareColour(sq("e5"))));
    QCOMPARE(QColor(image.pixel(cornerOf(sq("e7")))).name(), tinted(squareColour(sq("e7"))));
    QTRY_COMPARE(scene.onScreen(), scene.rendered());

    scene.drag(sq("g1"), sq("h3"));
    QTRY_COMPARE(scene.sent().last(), QStringLiteral("Black: b8c6"));
    QCOMPARE(lastPosition(fake), QStringLiteral("position startpos moves f2f3 e7e5 g1h3"));
    QCOMPARE(fake.searches().size(), 3);
}

void BoardEngineTest::searchGivenUp_data() {
    QTest::addColumn<bool>("resign");
    QTest::newRow("take-back") << false;
    QTest::newRow("resignation") << true;
}

// A take-back or a resignation while the engine thinks: the search is given up first, and its
// answer never played.
void BoardEngineTest::searchGivenUp() {
    QFETCH(bool, resign);
    Scene scene;
    TestEngine fake(QStringLiteral("on go\nsay info depth 1 score cp 0 pv e7e5\non stop\n"
                                   "say bestmove e7e5\non go\nsay bestmove d7d5\n"));
    scene.game.setSearchLimits({20, 60000});
    scene.show();
    QVERIFY(fake.start(scene));

    scene.drag(sq("e2"), sq("e4"));
    QTRY_VERIFY(scene.game.canMoveNow());
    QCOMPARE(scene.game.takeBackCount(), 1);
    if (resign) {
        QCOMPARE(scene.game.resigningSide(), White);
        QVERIFY(scene.game.resign());
    } else {
        QVERIFY(scene.game.takeBack());
    }
    QTRY_VERIFY(!scene.game.isBusy());
    QVERIFY(fake.commands().contains(QStringLiteral("stop")));
    const QStringList said = resign ? QStringList{"White: e2e4", "White resigns. Black wins."}
                                    : QStringList{"White: e2e4"};
    QCOMPARE(scene.sent(), said);
    QCOMPARE(uciMoves(scene.game), resign ? QStringList{"e2e4"} : QStringList());
    QCOMPARE(fake.searches().size(), 1);
    if (resign) return;

    // The person's turn again, and the engine answers the game as it now stands.
    scene.drag(sq("d2"), sq("d4"));
    QTRY_COMPARE(scene.sent().last(), QStringLiteral("Black: d7d5"));
    QCOMPARE(lastPosition(fake), QStringLiteral("position startpos moves d2d4"));
}

QTEST_MAIN(BoardEngineTest)
#include "tst_board_engine.moc"
