// The engine's turn on the board, against our scripted fake engine: the board asks, goes on
// living while the engine thinks, and plays the answer when it arrives.

#include "boardtest.h"
#include "fakeengine.h"
#include "notation.h"

#include <QRegularExpression>
#include <csignal>

using namespace boardtest;

namespace {

// The fake engine as the board's engine.
class TestEngine : public FakeEngine {
public:
    explicit TestEngine(const QString& script) : FakeEngine(script) {}

    bool start(Scene& scene, const EngineBounds& bounds = testBounds()) {
        return scene.startEngine(path(), bounds);
    }
    QStringList searches() const { return commands().filter(QRegularExpression("^go ")); }
};

// A script whose successive searches answer the given moves.
QString replies(const QStringList& moves) {
    QString script;
    for (const QString& move : moves) script += "on go\nsay bestmove " + move + '\n';
    return script;
}

// Puts the board's texts into the debug capture, so both read as one time line.
void mergeTexts(Board2D& board) {
    QObject::connect(&board, &Board2D::sendTextUI,
                     [](const QString& text) { DebugCapture::lines() << "text: " + text; });
}

} // namespace

class BoardEngineTest : public QObject {
    Q_OBJECT

private slots:
    void answersAPerson();
    void noMoveIsTakenWhileTheEngineThinks();
    void checkGivenByTheEngineIsMarked();
    void noEngine();
    void faults_data();
    void faults();
    void personMatesTheEngine();
    void promotionReply_data();
    void promotionReply();
    void engineOpensWithWhite();
    void engineAgainstEngineEnds();
    void engineAgainstEngineIsBounded();
    void settingsAppliedDuringASearch();
};

void BoardEngineTest::answersAPerson() {
    Scene scene;
    TestEngine fake(QStringLiteral("on go\nsleep 200\nbestmove\n"));
    QVERIFY(fake.start(scene));
    scene.settings->blackIsHuman = false;
    scene.settings->depth = 10;
    scene.settings->time = 5;
    RecordingBoard& board = scene.show();
    board.setEngine(scene.engine.get());
    QVERIFY(!board.engineBusy());

    scene.drag(sq("e2"), sq("e4"));
    QCOMPARE(scene.sent(), QStringList{QStringLiteral("White: e2e4")});
    // The person's move is on the screen while the engine thinks, under a busy cursor.
    QVERIFY(board.engineBusy());
    QCOMPARE(board.cursor().shape(), Qt::BusyCursor);
    QTRY_COMPARE(scene.onScreen(), scene.rendered());

    QTRY_COMPARE(scene.sent().size(), 2);
    const QString reply = scene.sent().at(1);
    QVERIFY2(reply.startsWith(QStringLiteral("Black: ")), qPrintable(reply));
    const std::string move = reply.mid(7).toStdString();
    const Square from = squareFromText(move), to = squareFromText(move.substr(2));
    QCOMPARE(board.mailbox[from], Empty);
    QCOMPARE(board.mailbox[to] & 1, PieceCode(Black));
    QCOMPARE(board.sideToMove, White);
    QVERIFY(!board.lastMoveIllegal);
    QVERIFY(!board.engineBusy());
    QCOMPARE(board.cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(board.uciMoves, (QStringList{"e2e4", QString::fromStdString(move)}));
    QVERIFY(fake.commands().contains(QStringLiteral("position startpos moves e2e4")));
    QCOMPARE(fake.searches(), QStringList{QStringLiteral("go depth 10 movetime 5000")});
    // The reply's origin is repainted too.
    QTRY_COMPARE(scene.onScreen(), scene.rendered());

    // Depth and time are read at every turn.
    scene.settings->depth = 3;
    scene.settings->time = 1;
    scene.drag(sq("d2"), sq("d4"));
    QTRY_COMPARE(scene.sent().size(), 4);
    QCOMPARE(fake.searches().last(), QStringLiteral("go depth 3 movetime 1000"));
}

// While the engine thinks nothing can be picked up, of either colour, and nothing dropped is
// played later.
void BoardEngineTest::noMoveIsTakenWhileTheEngineThinks() {
    Scene scene;
    TestEngine fake(QStringLiteral("on go\nsleep 500\nsay bestmove e7e5\n"));
    QVERIFY(fake.start(scene));
    scene.settings->blackIsHuman = false;
    RecordingBoard& board = scene.show();
    board.setEngine(scene.engine.get());

    scene.drag(sq("e2"), sq("e4"));
    QVERIFY(board.engineBusy());
    scene.drag(sq("d7"), sq("d5"));
    scene.drag(sq("d2"), sq("d4"));
    scene.press(sq("g1"));
    QCOMPARE(board.dragFrom, NoSquare);
    QVERIFY(board.targets.isEmpty());
    QTest::mouseRelease(&board, Qt::LeftButton, {}, centreOf(sq("f3")));

    QTRY_COMPARE(scene.sent().size(), 2);
    QCOMPARE(scene.sent().at(1), QStringLiteral("Black: e7e5"));
    QTest::qWait(200);
    QCOMPARE(scene.sent().size(), 2);
    QCOMPARE(board.uciMoves, (QStringList{"e2e4", "e7e5"}));
    QCOMPARE(board.mailbox[sq("d2")], Pawn + White);

    // The person's turn again: the mouse moves pieces.
    scene.drag(sq("g1"), sq("f3"));
    QCOMPARE(scene.sent().at(2), QStringLiteral("White: g1f3"));
}

// The engine checks twice in a row: the second check is marked although a mark was shown
// and the person's move in between was legal.
void BoardEngineTest::checkGivenByTheEngineIsMarked() {
    Scene scene;
    TestEngine fake(replies({"e7e6", "d8h4", "f8c5"}));
    QVERIFY(fake.start(scene));
    scene.settings->blackIsHuman = false;
    RecordingBoard& board = scene.show();
    board.setEngine(scene.engine.get());

    scene.drag(sq("f2"), sq("f3"));
    QTRY_COMPARE(scene.sent().size(), 2);
    QVERIFY(!board.checkShown);
    scene.drag(sq("e1"), sq("f2"));
    QTRY_COMPARE(scene.sent().last(), QStringLiteral("Black: d8h4"));
    QVERIFY(board.checkShown);
    QCOMPARE(board.checkSquare, sq("f2"));
    scene.drag(sq("f2"), sq("e3"));
    QTRY_COMPARE(scene.sent().last(), QStringLiteral("Black: f8c5"));
    QVERIFY(board.checkShown);
    QCOMPARE(board.checkSquare, sq("e3"));
    const QImage image = scene.rendered();
    QCOMPARE(QColor(image.pixel(cornerOf(sq("e3")))).name(), QStringLiteral("#ff0000"));
    QTRY_COMPARE(scene.onScreen(), image);
}

// No engine at all (the settings gave a side to the engine in a game between two people): the
// game waits, and the person may move the engine's pieces.
void BoardEngineTest::noEngine() {
    Scene scene;
    scene.settings->blackIsHuman = false;
    RecordingBoard& board = scene.show();
    DebugCapture debug;

    scene.drag(sq("e2"), sq("e4"));
    QVERIFY(DebugCapture::lines().contains(QStringLiteral("Error: No move")));
    QVERIFY(!board.engineBusy());
    scene.drag(sq("e7"), sq("e5"));
    QCOMPARE(scene.sent(), (QStringList{"White: e2e4", "Black: e7e5"}));
    QCOMPARE(board.sideToMove, White);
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
    QVERIFY(fake.start(scene));
    scene.settings->blackIsHuman = false;
    RecordingBoard& board = scene.show();
    QSignalSpy faults(&board, &Board2D::engineFault);
    board.setEngine(scene.engine.get());

    scene.drag(sq("e2"), sq("e4"));
    QVERIFY(faults.wait(HangMarginMs));
    QCOMPARE(faults.size(), 1);
    QCOMPARE(faults.first().first().toString(), reason);
    QVERIFY(board.isStopped());
    QVERIFY(!board.engineBusy());
    QCOMPARE(board.cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(scene.sent(), QStringList{QStringLiteral("White: e2e4")});
    QCOMPARE(board.sideToMove, Black);
    QCOMPARE(board.uciMoves, QStringList{"e2e4"});

    // The engine's pieces are not handed to the person.
    scene.drag(sq("e7"), sq("e5"));
    QCOMPARE(scene.sent().size(), 1);
    QCOMPARE(board.mailbox[sq("e7")], Pawn + Black);
    QCOMPARE(faults.size(), 1);
}

// The mate ends the game: the engine is not asked for a move it cannot have.
void BoardEngineTest::personMatesTheEngine() {
    Scene scene;
    TestEngine fake(replies({"e7e5", "b8c6", "g8f6"}));
    QVERIFY(fake.start(scene));
    scene.settings->blackIsHuman = false;
    RecordingBoard& board = scene.show();
    board.setEngine(scene.engine.get());
    mergeTexts(board);

    scene.drag(sq("e2"), sq("e4"));
    QTRY_COMPARE(scene.sent().size(), 2);
    scene.drag(sq("d1"), sq("h5"));
    QTRY_COMPARE(scene.sent().size(), 4);
    scene.drag(sq("f1"), sq("c4"));
    QTRY_COMPARE(scene.sent().size(), 6);
    DebugCapture debug;
    scene.drag(sq("h5"), sq("f7"));

    QCOMPARE(DebugCapture::lines(), (QStringList{"text: White: h5f7", "text: Mate. White wins!"}));
    QVERIFY(!board.engineBusy());
    QCOMPARE(fake.searches().size(), 3);
    QCOMPARE(board.checkSquare, sq("e8"));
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
    QVERIFY(fake.start(scene));
    scene.settings->blackIsHuman = false;
    RecordingBoard& board = scene.show();
    scene.setPosition("k7/8/8/8/8/8/4p3/K7 w - - 0 1");
    board.setEngine(scene.engine.get());

    scene.drag(sq("a1"), sq("a2"));
    QTRY_COMPARE(scene.sent().size(), 2);
    QCOMPARE(scene.sent().last(), QStringLiteral("Black: e2e1"));
    QCOMPARE(board.mailbox[sq("e1")], piece);
    QCOMPARE(board.uciMoves, (QStringList{"a1a2", recorded}));
    QVERIFY(fake.commands().contains("position fen k7/8/8/8/8/8/4p3/K7 w - - 0 1 moves a1a2"));
    QTRY_COMPARE(QColor(scene.onScreen().pixel(centreOf(sq("e1")))).name(),
                 pieceColour(piece).name());
}

// The board plays White's first move itself, without asking the engine.
void BoardEngineTest::engineOpensWithWhite() {
    Scene scene;
    TestEngine fake(QString{});
    QVERIFY(fake.start(scene));
    scene.settings->whiteIsHuman = false;
    RecordingBoard& board = scene.show(true);
    board.setEngine(scene.engine.get());

    QCOMPARE(board.mailbox[sq("e4")], Pawn + White);
    QCOMPARE(board.sideToMove, Black);
    QCOMPARE(board.uciMoves, QStringList{"e2e4"});
    QVERIFY(!board.engineBusy());
    QVERIFY(fake.searches().isEmpty());

    scene.drag(sq("e7"), sq("e5"));
    QTRY_COMPARE(scene.sent().size(), 2);
    QCOMPARE(scene.sent().at(0), QStringLiteral("Black: e7e5"));
    QVERIFY(scene.sent().at(1).startsWith(QStringLiteral("White: ")));
    QVERIFY(fake.commands().contains(QStringLiteral("position startpos moves e2e4 e7e5")));
    QCOMPARE(fake.searches().size(), 1);
}

// With both sides given to the engine, it plays on until the game is over.
void BoardEngineTest::engineAgainstEngineEnds() {
    Scene scene;
    TestEngine fake(replies({"g7g5", "b1c3", "f7f5", "d1h5"}));
    QVERIFY(fake.start(scene));
    scene.settings->whiteIsHuman = false;
    scene.settings->blackIsHuman = false;
    RecordingBoard& board = scene.show();
    board.setEngine(scene.engine.get());

    QTRY_COMPARE(board.uciMoves, (QStringList{"e2e4", "g7g5", "b1c3", "f7f5", "d1h5"}));
    QTRY_VERIFY(!board.engineBusy());
    QCOMPARE(scene.sent().last(), QStringLiteral("Mate. White wins!"));
    QCOMPARE(fake.searches().size(), 4);
}

// Two engines that shuffle their knights for ever stop after a fixed number of moves.
void BoardEngineTest::engineAgainstEngineIsBounded() {
    const QStringList dance = {"g8f6", "g1f3", "f6g8", "f3g1"};
    QStringList moves;
    for (int i = 0; i < Board2D::MaxEngineMovesInARow + 10; ++i) moves << dance[i % 4];
    Scene scene;
    TestEngine fake(replies(moves));
    QVERIFY(fake.start(scene));
    scene.settings->whiteIsHuman = false;
    scene.settings->blackIsHuman = false;
    scene.settings->time = 1;
    RecordingBoard& board = scene.show();
    board.setEngine(scene.engine.get());

    // Waiting on the moves themselves: a polling wait would sleep between them.
    QSignalSpy moved(&board, &Board2D::sendTextUI);
    while (board.uciMoves.size() <= Board2D::MaxEngineMovesInARow && moved.wait(HangMarginMs)) {
    }
    QCOMPARE(board.uciMoves.size(), 1 + Board2D::MaxEngineMovesInARow);
    QVERIFY(!board.engineBusy());
    QCOMPARE(fake.searches().size(), Board2D::MaxEngineMovesInARow);
}

// OK in the settings window during a search: the search is given up, its answer discarded, and
// the engine asked again with the new values.
void BoardEngineTest::settingsAppliedDuringASearch() {
    Scene scene;
    TestEngine fake(QStringLiteral("on go\nsay info depth 1 score cp 0 pv e7e5\non stop\n"
                                   "say bestmove e7e5\non go\nsay bestmove d7d5\n"));
    QVERIFY(fake.start(scene));
    scene.settings->blackIsHuman = false;
    scene.settings->depth = 10;
    scene.settings->time = 60;
    RecordingBoard& board = scene.show();
    board.setEngine(scene.engine.get());
    QSignalSpy searching(scene.engine.get(), &Engine::searchingChanged);

    scene.drag(sq("e2"), sq("e4"));
    QVERIFY(searching.wait(HangMarginMs));
    scene.settings->depth = 3;
    scene.settings->time = 1;
    board.settingsApplied();
    QVERIFY(board.engineBusy());

    QTRY_COMPARE(scene.sent().size(), 2);
    QCOMPARE(scene.sent().at(1), QStringLiteral("Black: d7d5"));
    QCOMPARE(fake.searches(),
             (QStringList{"go depth 10 movetime 60000", "go depth 3 movetime 1000"}));
    QVERIFY(fake.commands().contains(QStringLiteral("stop")));
}

QTEST_MAIN(BoardEngineTest)
#include "tst_board_engine.moc"
