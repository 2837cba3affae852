// The Game menu of the main window: take-back, resignation and flipping, with what the pane
// says, in a game between two people and against our scripted fake engine.

#include "fakeengine.h"
#include "gametest.h"

using namespace gametest;

class GameMenuTest : public QObject {
    Q_OBJECT

private slots:
    void takeBackBetweenPeople();
    void resignThenTakeBack();
    void flipBoard();
    void againstTheEngine_data();
    void againstTheEngine();
};

namespace {

QAction* action(Game& game, const char* name) {
    return game.window->findChild<QAction*>(name);
}

} // namespace

void GameMenuTest::takeBackBetweenPeople() {
    Game game(settingsXml(QString()));
    QAction* takeBack = action(game, "actionTake_back");
    QVERIFY(!takeBack->isEnabled());
    QVERIFY(action(game, "actionResign")->isEnabled());

    game.drag(sq("e2"), sq("e4"));
    game.drag(sq("e7"), sq("e5"));
    QVERIFY(takeBack->isEnabled());
    // Ctrl+Z takes back one half-move at a time.
    QTest::keyClick(game.window.get(), Qt::Key_Z, Qt::ControlModifier);
    Board2D* board = game.board();
    QCOMPARE(game.record().plyCount(), 1);
    QCOMPARE(board->position().mailbox[sq("e7")], Pawn + int(Black));
    QCOMPARE(board->position().sideToMove, Black);
    takeBack->trigger();
    QCOMPARE(game.record().plyCount(), 0);
    QVERIFY(!takeBack->isEnabled());
    QCOMPARE(game.paneLines(), (QStringList{"White: e2e4", "Black: e7e5"}));
    // A new game starts with nothing to take back.
    game.drag(sq("d2"), sq("d4"));
    QVERIFY(takeBack->isEnabled());
    game.trigger("actionNew_game");
    QCOMPARE(game.asker.questions, QStringList("Save the current game?"));
    QVERIFY(!takeBack->isEnabled());
}

void GameMenuTest::resignThenTakeBack() {
    Game game(settingsXml(QString()));
    QAction* resign = action(game, "actionResign");
    game.drag(sq("e2"), sq("e4"));
    // Black is to move and resigns, once the question is answered Yes.
    game.asker.confirmAnswers = {false, true};
    resign->trigger();
    QCOMPARE(game.asker.questions, QStringList("Resign this game?"));
    QVERIFY(!game.record().isFinished());
    resign->trigger();
    QCOMPARE(game.asker.questions.size(), 2);
    QCOMPARE(game.paneLines().last(), QString("Black resigns. White wins."));
    QVERIFY(!resign->isEnabled());
    QVERIFY(game.record().isFinished());
    game.drag(sq("e7"), sq("e5"));
    QCOMPARE(game.record().plyCount(), 1);

    // Take-back reopens the game, and White may resign in turn.
    action(game, "actionTake_back")->trigger();
    QVERIFY(resign->isEnabled());
    QVERIFY(!game.record().isFinished());
    // The end line taken back no longer stands in the pane.
    QVERIFY(!game.paneLines().contains(QString("Black resigns. White wins.")));
    resign->trigger();
    QCOMPARE(game.paneLines().last(), QString("White resigns. Black wins."));
    QCOMPARE(game.paneLines().count(QString("White resigns. Black wins.")), 1);
}

void GameMenuTest::flipBoard() {
    Game game(settingsXml(QString()));
    Board2D* board = game.board();
    QVERIFY(!board->isFlipped());
    QTest::keyClick(game.window.get(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(board->isFlipped());
    // The top-left cell is h1 now, and drags go by the turned board.
    QCOMPARE(board->squareAt(board->cellRect(sq("h1")).center().x(),
                             board->cellRect(sq("h1")).center().y()),
             sq("h1"));
    QVERIFY(board->cellRect(sq("h1")).top() < board->cellRect(sq("a8")).top());
    game.drag(sq("g1"), sq("f3"));
    QCOMPARE(game.paneLines().last(), QString("White: g1f3"));
    action(game, "actionFlip_board")->trigger();
    QVERIFY(!board->isFlipped());
}

void GameMenuTest::againstTheEngine_data() {
    QTest::addColumn<bool>("personWhite");
    QTest::newRow("person plays White") << true;
    QTest::newRow("person plays Black") << false;
}

// Take-back goes back to the person's turn, two half-moves at a time, and is offered only when
// there are two; the person resigns, whoever is to move.
void GameMenuTest::againstTheEngine() {
    QFETCH(bool, personWhite);
    Game game(settingsXml(QUORVEL_FAKE_ENGINE));
    FakeEngine fake;
    game.personPlays(personWhite ? White : Black);
    QVERIFY(game.startEngineGame());
    QAction* takeBack = action(game, "actionTake_back");
    QAction* resign = action(game, "actionResign");
    Board2D* board = game.board();
    const int opening = personWhite ? 0 : 1; // the engine's first move when it has White
    QTRY_COMPARE(game.record().plyCount(), opening);
    QVERIFY(!takeBack->isEnabled());

    // The fake engine plays the first legal move of its position.
    game.drag(personWhite ? sq("e2") : sq("e7"), personWhite ? sq("e4") : sq("e5"));
    QTRY_COMPARE(game.record().plyCount(), opening + 2);
    QTRY_VERIFY(!game.controller()->isBusy());
    QVERIFY(takeBack->isEnabled());
    const QStringList before = game.paneLines();
    QTest::keyClick(game.window.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(game.record().plyCount(), opening);
    QCOMPARE(board->position().sideToMove, personWhite ? White : Black);
    QCOMPARE(board->position().mailbox[personWhite ? sq("e2") : sq("e7")],
             Pawn + (personWhite ? 0 : 1));
    QVERIFY(!takeBack->isEnabled());
    QCOMPARE(game.paneLines(), before);

    // The engine is not asked again: it is the person's turn. Its next search comes with the
    // person's next move, and only then.
    game.drag(personWhite ? sq("d2") : sq("d7"), personWhite ? sq("d4") : sq("d5"));
    QTRY_COMPARE(game.record().plyCount(), opening + 2);
    QTRY_VERIFY(!game.controller()->isBusy());
    QCOMPARE(fake.commands().filter("go ").size(), opening + 2);
    QTest::keyClick(game.window.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(game.record().plyCount(), opening);

    QVERIFY(game.asker.headlines.isEmpty());
    resign->trigger();
    QCOMPARE(game.asker.questions, QStringList("Resign this game?"));
    QCOMPARE(game.paneLines().last(), personWhite ? QString("White resigns. Black wins.")
                                                  : QString("Black resigns. White wins."));
    QVERIFY(!resign->isEnabled());
    QVERIFY(!takeBack->isEnabled());
}

QTEST_MAIN(GameMenuTest)
#include "tst_gamemenu.moc"
