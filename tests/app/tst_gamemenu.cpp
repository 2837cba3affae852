// The Game menu of the main window in a game between two people: take-back, resignation and
// flipping, with what the pane says.

#include "gametest.h"

using namespace gametest;

class GameMenuTest : public QObject {
    Q_OBJECT

private slots:
    void takeBackBetweenPeople();
    void resignThenTakeBack();
    void flipBoard();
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
    QCOMPARE(board->record().plyCount(), 1);
    QCOMPARE(board->mailbox[sq("e7")], Pawn + int(Black));
    QCOMPARE(board->sideToMove, Black);
    takeBack->trigger();
    QCOMPARE(board->record().plyCount(), 0);
    QVERIFY(!takeBack->isEnabled());
    QCOMPARE(game.paneLines(), (QStringList{"White: e2e4", "Black: e7e5"}));
    // A new game starts with nothing to take back.
    game.drag(sq("d2"), sq("d4"));
    QVERIFY(takeBack->isEnabled());
    game.trigger("actionNew_game");
    QVERIFY(!takeBack->isEnabled());
}

void GameMenuTest::resignThenTakeBack() {
    Game game(settingsXml(QString()));
    QAction* resign = action(game, "actionResign");
    game.drag(sq("e2"), sq("e4"));
    // Black is to move and resigns.
    resign->trigger();
    QCOMPARE(game.paneLines().last(), QString("Black resigns. White wins."));
    QVERIFY(!resign->isEnabled());
    QVERIFY(game.board()->record().isFinished());
    game.drag(sq("e7"), sq("e5"));
    QCOMPARE(game.board()->record().plyCount(), 1);

    // Take-back reopens the game, and White may resign in turn.
    action(game, "actionTake_back")->trigger();
    QVERIFY(resign->isEnabled());
    QVERIFY(!game.board()->record().isFinished());
    resign->trigger();
    QCOMPARE(game.paneLines().last(), QString("White resigns. Black wins."));
    QCOMPARE(game.paneLines().count(QString("White resigns. Black wins.")), 1);
}

void GameMenuTest::flipBoard() {
    Game game(settingsXml(QString()));
    Board2D* board = game.board();
    QVERIFY(!board->flipped);
    QTest::keyClick(game.window.get(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(board->flipped);
    // The top-left cell is h1 now, and drags go by the turned board.
    QCOMPARE(board->squareAt(board->cellRect(sq("h1")).center().x(),
                             board->cellRect(sq("h1")).center().y()),
             sq("h1"));
    QVERIFY(board->cellRect(sq("h1")).top() < board->cellRect(sq("a8")).top());
    game.drag(sq("g1"), sq("f3"));
    QCOMPARE(game.paneLines().last(), QString("White: g1f3"));
    action(game, "actionFlip_board")->trigger();
    QVERIFY(!board->flipped);
}

QTEST_MAIN(GameMenuTest)
#include "tst_gamemenu.moc"
