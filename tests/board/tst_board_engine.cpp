// The engine's turn on the board, against our scripted fake engine.

#include "boardtest.h"
#include "fakeengine.h"
#include "notation.h"

#include <QRegularExpression>

using namespace boardtest;

namespace {

// The fake engine with a banner at once, which spares each launch its wait for one.
class TestEngine : public FakeEngine {
public:
    explicit TestEngine(const QString& script)
        : FakeEngine(QStringLiteral("start\nsay Quorvel test engine\n") + script) {}

    // Starts it as the game's engine.
    bool launch() {
        engineInstance = new Engine;
        return engineInstance->launch(path());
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
    void answersAPersonAtOnce();
    void checkGivenByTheEngineIsMarked();
    void noMove_data();
    void noMove();
    void personMatesTheEngine();
    void illegalReplyIsNotPlayed();
    void promotionReply_data();
    void promotionReply();
    void engineOpensWithWhite();
    void engineAgainstEngineEnds();
    void engineAgainstEngineIsBounded();
};

void BoardEngineTest::answersAPersonAtOnce() {
    Scene scene;
    TestEngine fake(QString{});
    QVERIFY(fake.launch());
    scene.settings->blackIsHuman = false;
    scene.settings->depth = 10;
    scene.settings->time = 5;
    RecordingBoard& board = scene.show();

    scene.drag(sq("e2"), sq("e4"));
    QCOMPARE(scene.sent().size(), 2);
    QCOMPARE(scene.sent().at(0), QStringLiteral("White: e2e4"));
    const QString reply = scene.sent().at(1);
    QVERIFY2(reply.startsWith(QStringLiteral("Black: ")), qPrintable(reply));
    const std::string move = reply.mid(7).toStdString();
    const Square from = squareFromText(move), to = squareFromText(move.substr(2));
    QCOMPARE(board.mailbox[from], Empty);
    QCOMPARE(board.mailbox[to] & 1, PieceCode(Black));
    QCOMPARE(board.sideToMove, White);
    QVERIFY(!board.lastMoveIllegal);
    QCOMPARE(engineInstance->moves, QByteArray(" e2e4 ") + QByteArray::fromStdString(move));
    QVERIFY(fake.commands().contains(QStringLiteral("position startpos moves e2e4")));
    QCOMPARE(fake.searches(), QStringList{QStringLiteral("go depth 10 movetime 5000")});
    // The reply's origin is repainted too.
    QCOMPARE(scene.onScreen(), scene.rendered());

    // Depth and time are read at every turn.
    scene.settings->depth = 3;
    scene.settings->time = 1;
    scene.drag(sq("d2"), sq("d4"));
    QCOMPARE(scene.sent().size(), 4);
    QCOMPARE(fake.searches().last(), QStringLiteral("go depth 3 movetime 1000"));
}

// The engine checks twice in a row: the second check is marked although a mark was shown
// and the person's move in between was legal.
void BoardEngineTest::checkGivenByTheEngineIsMarked() {
    Scene scene;
    TestEngine fake(replies({"e7e6", "d8h4", "f8c5"}));
    QVERIFY(fake.launch());
    scene.settings->blackIsHuman = false;
    RecordingBoard& board = scene.show();

    scene.drag(sq("f2"), sq("f3"));
    QVERIFY(!board.checkShown);
    scene.drag(sq("e1"), sq("f2"));
    QCOMPARE(scene.sent().last(), QStringLiteral("Black: d8h4"));
    QVERIFY(board.checkShown);
    QCOMPARE(board.checkSquare, sq("f2"));
    scene.drag(sq("f2"), sq("e3"));
    QCOMPARE(scene.sent().last(), QStringLiteral("Black: f8c5"));
    QVERIFY(board.checkShown);
    QCOMPARE(board.checkSquare, sq("e3"));
    const QImage image = scene.rendered();
    QCOMPARE(QColor(image.pixel(cornerOf(sq("e3")))).name(), QStringLiteral("#ff0000"));
    QCOMPARE(scene.onScreen(), image);
}

void BoardEngineTest::noMove_data() {
    QTest::addColumn<bool>("launched");
    QTest::newRow("engine says (none)") << true;
    QTest::newRow("engine never started") << false;
}

// No move from the engine: the game waits, and the person may move the engine's pieces.
void BoardEngineTest::noMove() {
    QFETCH(bool, launched);
    Scene scene;
    TestEngine fake(replies({"(none)"}));
    if (launched) QVERIFY(fake.launch());
    scene.settings->blackIsHuman = false;
    RecordingBoard& board = scene.show();
    DebugCapture debug;

    scene.drag(sq("e2"), sq("e4"));
    QVERIFY(DebugCapture::lines().contains(QStringLiteral("Error: No move")));
    QCOMPARE(scene.sent(), QStringList{QStringLiteral("White: e2e4")});
    QCOMPARE(board.sideToMove, Black);
    QVERIFY(engineInstance != nullptr);
    QCOMPARE(engineInstance->state() == QProcess::Running, launched);
    QCOMPARE(engineInstance->moves, QByteArray(" e2e4"));

    scene.drag(sq("e7"), sq("e5"));
    QCOMPARE(scene.sent().last(), QStringLiteral("Black: e7e5"));
    QCOMPARE(board.sideToMove, White);
    QCOMPARE(fake.searches().size(), launched ? 1 : 0);
}

void BoardEngineTest::personMatesTheEngine() {
    Scene scene;
    // After the mate the fake engine finds no move of its own.
    TestEngine fake(replies({"e7e5", "b8c6", "g8f6"}) + "on go\nbestmove\n");
    QVERIFY(fake.launch());
    scene.settings->blackIsHuman = false;
    RecordingBoard& board = scene.show();
    mergeTexts(board);

    scene.drag(sq("e2"), sq("e4"));
    scene.drag(sq("d1"), sq("h5"));
    scene.drag(sq("f1"), sq("c4"));
    DebugCapture debug;
    scene.drag(sq("h5"), sq("f7"));

    // The mate is announced right after the move, and the engine is not asked again.
    const QStringList& lines = DebugCapture::lines();
    const qsizetype played = lines.indexOf(QStringLiteral("text: White: h5f7"));
    QVERIFY(played >= 0);
    QCOMPARE(lines.value(played + 1), QStringLiteral("text: Mate. White wins!"));
    QVERIFY(!lines.contains(QStringLiteral("Error: No move")));
    QCOMPARE(fake.searches().size(), 3);
    QCOMPARE(board.checkSquare, sq("e8"));
}

void BoardEngineTest::illegalReplyIsNotPlayed() {
    Scene scene;
    TestEngine fake(replies({"e2e4"}));
    QVERIFY(fake.launch());
    scene.settings->blackIsHuman = false;
    RecordingBoard& board = scene.show();
    DebugCapture debug;

    scene.drag(sq("e2"), sq("e4"));
    QCOMPARE(scene.sent(), QStringList{QStringLiteral("White: e2e4")});
    QVERIFY(board.lastMoveIllegal);
    QCOMPARE(board.sideToMove, Black);
    QCOMPARE(board.mailbox[sq("e4")], Pawn + White);
    QCOMPARE(engineInstance->moves, QByteArray(" e2e4"));
    QVERIFY(!DebugCapture::lines().contains(QStringLiteral("Error: No move")));
}

void BoardEngineTest::promotionReply_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<PieceCode>("piece");
    QTest::addColumn<QByteArray>("recorded");

    QTest::newRow("knight") << QStringLiteral("e2e1n") << PieceCode(Knight + Black)
                            << QByteArray(" a1a2 e2e1n");
    QTest::newRow("bishop") << QStringLiteral("e2e1b") << PieceCode(Bishop + Black)
                            << QByteArray(" a1a2 e2e1b");
    QTest::newRow("rook") << QStringLiteral("e2e1r") << PieceCode(Rook + Black)
                          << QByteArray(" a1a2 e2e1r");
    QTest::newRow("queen") << QStringLiteral("e2e1q") << PieceCode(Queen + Black)
                           << QByteArray(" a1a2 e2e1q");
    QTest::newRow("no letter gives a queen")
        << QStringLiteral("e2e1") << PieceCode(Queen + Black) << QByteArray(" a1a2 e2e1q");
}

void BoardEngineTest::promotionReply() {
    QFETCH(QString, reply);
    QFETCH(PieceCode, piece);
    QFETCH(QByteArray, recorded);

    Scene scene;
    TestEngine fake(replies({reply}));
    QVERIFY(fake.launch());
    scene.settings->blackIsHuman = false;
    RecordingBoard& board = scene.show();
    // White's pawn keeps a knight or bishop from ending the game by insufficient material.
    scene.setPosition("k7/8/8/8/8/7P/4p3/K7 w - - 0 1");

    scene.drag(sq("a1"), sq("a2"));
    QCOMPARE(scene.sent().last(), "Black: " + QString::fromLatin1(recorded.mid(6)));
    QCOMPARE(board.mailbox[sq("e1")], piece);
    QCOMPARE(engineInstance->moves, recorded);
    QCOMPARE(QColor(scene.onScreen().pixel(centreOf(sq("e1")))).name(), pieceColour(piece).name());
}

// The board plays White's first move itself, without asking the engine.
void BoardEngineTest::engineOpensWithWhite() {
    Scene scene;
    TestEngine fake(QString{});
    QVERIFY(fake.launch());
    scene.settings->whiteIsHuman = false;
    RecordingBoard& board = scene.show(true);

    QCOMPARE(board.mailbox[sq("e4")], Pawn + White);
    QCOMPARE(board.sideToMove, Black);
    QCOMPARE(engineInstance->moves, QByteArray(" e2e4"));
    QVERIFY(fake.searches().isEmpty());

    scene.drag(sq("e7"), sq("e5"));
    QCOMPARE(scene.sent().size(), 2);
    QCOMPARE(scene.sent().at(0), QStringLiteral("Black: e7e5"));
    QVERIFY(scene.sent().at(1).startsWith(QStringLiteral("White: ")));
    QVERIFY(fake.commands().contains(QStringLiteral("position startpos moves e2e4 e7e5")));
    QCOMPARE(fake.searches().size(), 1);
}

// With both sides given to the engine, it plays on until it has no move.
void BoardEngineTest::engineAgainstEngineEnds() {
    Scene scene;
    TestEngine fake(replies({"e7e5", "g1f3", "(none)"}));
    QVERIFY(fake.launch());
    scene.settings->whiteIsHuman = false;
    scene.settings->blackIsHuman = false;
    DebugCapture debug;
    RecordingBoard& board = scene.show();

    QCOMPARE(engineInstance->moves, QByteArray(" e2e4 e7e5 g1f3"));
    QCOMPARE(board.sideToMove, Black);
    QCOMPARE(fake.searches().size(), 3);
    QVERIFY(DebugCapture::lines().contains(QStringLiteral("Error: No move")));
}

// Two engines that shuffle their knights end the game by repetition: the third time the start
// position stands the engine is not asked again.
void BoardEngineTest::engineAgainstEngineIsBounded() {
    const QStringList dance = {"g8f6", "g1f3", "f6g8", "f3g1"};
    QStringList moves;
    for (int i = 0; i < Board2D::MaxEngineMovesInARow + 10; ++i) moves << dance[i % 4];
    Scene scene;
    TestEngine fake(replies(moves));
    QVERIFY(fake.launch());
    scene.settings->whiteIsHuman = false;
    scene.settings->blackIsHuman = false;
    scene.settings->time = 1;
    scene.show();

    QCOMPARE(fake.searches().size(), 8);
    QCOMPARE(engineInstance->moves.count(' '), 9);
    QCOMPARE(scene.board->record().end(), GameEnd::ThreefoldRepetition);
}

QTEST_MAIN(BoardEngineTest)
#include "tst_board_engine.moc"
