// The move list beside the board and walking the game: keys and clicks show the positions on
// the board, a move on an earlier position makes a variation, the context menu's edits,
// comments and NAGs by hand, an engine game's earlier positions, opened games and puzzles.

#include "fakeengine.h"
#include "gamefiles.h"
#include "gametest.h"
#include "movelist.h"

#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QTextBlock>

#include <initializer_list>
#include <memory>

using namespace gametest;

namespace {

// The placement and the side to move, as the board shows them.
QString placement(const Position& position) {
    return QString::fromStdString(position.fen()).section(QLatin1Char(' '), 0, 1);
}

QString after(std::initializer_list<const char*> moves, const char* fen = nullptr) {
    GameRecord record;
    if (fen) record.restart(fen);
    for (const char* move : moves) record.playUci(move);
    return placement(record.position());
}

void play(Game& game, const char* uci) {
    game.drag(sq(uci), sq(uci + 2));
}

MoveListView* list(const Game& game) {
    return game.window->findChild<MoveListView*>(QStringLiteral("moveList"));
}

QString shown(const Game& game) {
    return placement(game.board()->position());
}

// The node of the viewed position's move with this SAN among the tree's nodes.
NodeId nodeOf(const Game& game, const char* san) {
    const GameTree& tree = game.controller()->tree();
    std::vector<NodeId> todo{GameTree::Root};
    while (!todo.empty()) {
        const NodeId id = todo.back();
        todo.pop_back();
        if (id != GameTree::Root && tree.node(id).played.san == san) return id;
        for (const NodeId child : tree.node(id).children) todo.push_back(child);
    }
    return NoNode;
}

void trigger(Game& game, NodeId id, const char* action) {
    std::unique_ptr<QMenu> menu(list(game)->menuFor(id));
    auto* found = menu->findChild<QAction*>(action);
    QVERIFY2(found && found->isEnabled(), action);
    found->trigger();
}

} // namespace

class MoveListTest : public QObject {
    Q_OBJECT

private slots:
    void keysAndClicksWalkTheGame();
    void aMoveOnAnEarlierPositionStartsAVariation();
    void promoteDeleteAndMakeMainLine();
    void commentsAndNagsByHand();
    void engineGameTakesNoMoveOnAnEarlierPosition();
    void openedGameKeepsItsTree();
    void puzzleRule_data();
    void puzzleRule();
    void puzzleOpensAtItsStart();
};

void MoveListTest::keysAndClicksWalkTheGame() {
    Game game(settingsXml(QStringLiteral("none")));
    for (const char* move : {"e2e4", "e7e5", "g1f3", "b8c6"}) play(game, move);
    QCOMPARE(list(game)->toPlainText(), QString("1. e4 e5 2. Nf3 Nc6"));
    QCOMPARE(shown(game), after({"e2e4", "e7e5", "g1f3", "b8c6"}));

    struct Step {
        QWidget* target;
        Qt::Key key;
        QString expected;
    };
    const Step steps[] = {
        {list(game), Qt::Key_Left, after({"e2e4", "e7e5", "g1f3"})},
        {game.board(), Qt::Key_Left, after({"e2e4", "e7e5"})},
        {list(game), Qt::Key_Down, after({"e2e4", "e7e5"})}, // no variation: stays
        {list(game), Qt::Key_Home, after({})},
        {list(game), Qt::Key_Left, after({})},
        {game.board(), Qt::Key_Right, after({"e2e4"})},
        {list(game), Qt::Key_End, after({"e2e4", "e7e5", "g1f3", "b8c6"})},
        {list(game), Qt::Key_Right, after({"e2e4", "e7e5", "g1f3", "b8c6"})},
    };
    for (const Step& step : steps) {
        QTest::keyClick(step.target, step.key);
        QCOMPARE(shown(game), step.expected);
    }

    // A click on a move: its position, its move highlighted.
    const NodeId e5 = nodeOf(game, "e5");
    const auto [start, end] = list(game)->span(e5);
    QTextCursor at(list(game)->document());
    at.setPosition(start + 1);
    QTest::mouseClick(list(game)->viewport(), Qt::LeftButton, {},
                      list(game)->cursorRect(at).center());
    QCOMPARE(game.controller()->viewedNode(), e5);
    QCOMPARE(shown(game), after({"e2e4", "e7e5"}));
    QCOMPARE(list(game)->extraSelections().size(), 1);
    QCOMPARE(list(game)->extraSelections().front().cursor.selectedText(), QString("e5"));
    // Between people the board takes a move there too.
    QVERIFY(!game.board()->legalMoves().empty());

    // A take-back keeps the list in step; a new game empties it.
    game.trigger("actionTake_back");
    QCOMPARE(list(game)->toPlainText(), QString("1. e4 e5 2. Nf3"));
    QCOMPARE(shown(game), after({"e2e4", "e7e5", "g1f3"}));
    game.trigger("actionNew_game");
    QCOMPARE(game.asker.questions, QStringList("Save the current game?"));
    QCOMPARE(list(game)->toPlainText(), QString());
}

void MoveListTest::aMoveOnAnEarlierPositionStartsAVariation() {
    Game game(settingsXml(QStringLiteral("none")));
    for (const char* move : {"e2e4", "e7e5", "g1f3"}) play(game, move);
    QTest::keyClick(list(game), Qt::Key_Left);
    QTest::keyClick(list(game), Qt::Key_Left);
    const int nodes = game.controller()->tree().size();
    // The move the game has next is only a step forward.
    play(game, "e7e5");
    QCOMPARE(game.controller()->tree().size(), nodes);
    QCOMPARE(shown(game), after({"e2e4", "e7e5"}));
    QCOMPARE(game.record().plyCount(), 3);

    QTest::keyClick(list(game), Qt::Key_Left);
    play(game, "c7c5");
    QCOMPARE(list(game)->toPlainText(), QString("1. e4 e5 (1... c5) 2. Nf3"));
    QCOMPARE(shown(game), after({"e2e4", "c7c5"}));
    QCOMPARE(uciMoves(game), QStringList({"e2e4", "c7c5"}));
    play(game, "g1f3");
    QCOMPARE(list(game)->toPlainText(), QString("1. e4 e5 (1... c5 2. Nf3) 2. Nf3"));

    // Up and Down switch between a move and its variations.
    QTest::keyClick(list(game), Qt::Key_Left);
    QTest::keyClick(list(game), Qt::Key_Up);
    QCOMPARE(shown(game), after({"e2e4", "e7e5"}));
    QTest::keyClick(list(game), Qt::Key_Up);
    QCOMPARE(shown(game), after({"e2e4", "e7e5"}));
    QTest::keyClick(list(game), Qt::Key_Down);
    QCOMPARE(shown(game), after({"e2e4", "c7c5"}));
    // Right follows the game's own line, End goes to its last position.
    QTest::keyClick(list(game), Qt::Key_Right);
    QCOMPARE(shown(game), after({"e2e4", "c7c5", "g1f3"}));
    QTest::keyClick(list(game), Qt::Key_Up);
    QTest::keyClick(list(game), Qt::Key_Left);
    QTest::keyClick(list(game), Qt::Key_Up);
    QTest::keyClick(list(game), Qt::Key_End);
    QCOMPARE(shown(game), after({"e2e4", "e7e5", "g1f3"}));
}

void MoveListTest::promoteDeleteAndMakeMainLine() {
    Game game(settingsXml(QStringLiteral("none")));
    for (const char* move : {"e2e4", "e7e5", "g1f3"}) play(game, move);
    GameController* controller = game.controller();
    const NodeId e4 = nodeOf(game, "e4");
    controller->goTo(e4);
    play(game, "c7c5");
    play(game, "g1f3");
    controller->goTo(e4);
    play(game, "e7e6");
    QCOMPARE(list(game)->toPlainText(), QString("1. e4 e5 (1... c5 2. Nf3) (1... e6) 2. Nf3"));

    trigger(game, nodeOf(game, "e6"), "actionPromoteVariation");
    QCOMPARE(list(game)->toPlainText(), QString("1. e4 e5 (1... e6) (1... c5 2. Nf3) 2. Nf3"));
    const NodeId c5 = nodeOf(game, "c5");
    trigger(game, controller->tree().node(c5).children.front(), "actionMakeMainLine");
    QCOMPARE(list(game)->toPlainText(), QString("1. e4 c5 (1... e5 2. Nf3) (1... e6) 2. Nf3"));
    // The main line cannot be made so again, nor its first move promoted.
    {
        std::unique_ptr<QMenu> menu(list(game)->menuFor(c5));
        QVERIFY(!menu->findChild<QAction*>("actionPromoteVariation")->isEnabled());
        QVERIFY(!menu->findChild<QAction*>("actionMakeMainLine")->isEnabled());
    }

    // A line off the game's: only the tree changes.
    trigger(game, nodeOf(game, "e5"), "actionDeleteFromHere");
    QCOMPARE(list(game)->toPlainText(), QString("1. e4 c5 (1... e6) 2. Nf3"));
    QCOMPARE(uciMoves(game), QStringList({"e2e4", "e7e6"}));
    // The game's own line: the record goes back with it, and the view leaves the moves gone.
    trigger(game, nodeOf(game, "e6"), "actionDeleteFromHere");
    QCOMPARE(list(game)->toPlainText(), QString("1. e4 c5 2. Nf3"));
    QCOMPARE(uciMoves(game), QStringList({"e2e4"}));
    QCOMPARE(shown(game), after({"e2e4"}));
    QVERIFY(!game.board()->legalMoves().empty());
}

void MoveListTest::commentsAndNagsByHand() {
    Game game(settingsXml(QStringLiteral("none")));
    for (const char* move : {"e2e4", "e7e5"}) play(game, move);
    const NodeId e4 = nodeOf(game, "e4");
    QString offered = "none";
    list(game)->askComment = [&offered](QWidget*, const QString& text) -> std::optional<QString> {
        offered = text;
        return QString("the king's pawn [%clk 0:05:00]");
    };
    trigger(game, e4, "actionEditComment");
    QCOMPARE(offered, QString());
    // The commands stay in the file and out of the list; the comment in its own colour.
    QCOMPARE(list(game)->toPlainText(), QString("1. e4 the king's pawn 1... e5"));
    QTextCursor comment(list(game)->document());
    comment.setPosition(int(QString("1. e4 th").size()));
    QCOMPARE(comment.charFormat().foreground().color(), QColor(0x1f, 0x7a, 0x4d));

    trigger(game, e4, "nag1");
    trigger(game, e4, "nag16");
    QCOMPARE(list(game)->toPlainText(), QString("1. e4! \u00B1 the king's pawn 1... e5"));
    trigger(game, e4, "nag2"); // one sign for the move: "?" takes the place of "!"
    QCOMPARE(game.controller()->tree().node(e4).nags, (std::vector<std::uint8_t>{2, 16}));
    // A mistake shows in its colour, as a review marks it.
    QTextCursor move(list(game)->document());
    move.setPosition(int(QString("1. e").size()));
    QCOMPARE(move.charFormat().foreground().color(), QColor(0xe6, 0x51, 0x00));
    trigger(game, e4, "nag2"); // chosen again, it goes
    QCOMPARE(game.controller()->tree().node(e4).nags, std::vector<std::uint8_t>{16});

    game.trigger("actionCopy_game");
    QVERIFY2(QGuiApplication::clipboard()->text().contains(
                 "1. e4 $16 {the king's pawn [%clk 0:05:00]} 1... e5 *"),
             qPrintable(QGuiApplication::clipboard()->text()));
    trigger(game, e4, "nagNone");
    QVERIFY(game.controller()->tree().node(e4).nags.empty());
}

void MoveListTest::engineGameTakesNoMoveOnAnEarlierPosition() {
    Game game(settingsXml(QUORVEL_FAKE_ENGINE));
    FakeEngine fake(QStringLiteral("on go\nsay bestmove d7d5\n"));
    QVERIFY(game.startEngineGame());
    play(game, "e2e4");
    QTRY_COMPARE(uciMoves(game), QStringList({"e2e4", "d7d5"}));
    auto* mark = game.window->findChild<QLabel*>("earlierMark");
    QVERIFY(mark->isHidden());
    QVERIFY(!game.board()->legalMoves().empty());

    QTest::keyClick(game.board(), Qt::Key_Left);
    QCOMPARE(shown(game), after({"e2e4"}));
    QVERIFY(game.board()->legalMoves().empty());
    QVERIFY(!mark->isHidden());
    QCOMPARE(mark->text(), QString("Earlier position: press End to return to the game"));
    QVERIFY(!game.controller()->enterMove(sq("g8"), sq("f6")));
    QCOMPARE(uciMoves(game), QStringList({"e2e4", "d7d5"}));

    QTest::keyClick(game.board(), Qt::Key_End);
    QVERIFY(mark->isHidden());
    QCOMPARE(shown(game), after({"e2e4", "d7d5"}));
    QVERIFY(!game.board()->legalMoves().empty());
}

// A game with a variation, comments and NAGs: the list shows them and Copy game writes them.
void MoveListTest::openedGameKeepsItsTree() {
    Game game(settingsXml(QStringLiteral("none")));
    const QString text = "[Event \"Casual\"]\n[Result \"1-0\"]\n\n"
                         "{Start} 1. e4 $1 e5 (1... c5 {Sicilian} 2. Nf3 (2. c3 $5)) 2. Nf3 "
                         "$14 {develops} 1-0\n";
    QGuiApplication::clipboard()->setText(text);
    game.trigger("actionPaste");
    QCOMPARE(list(game)->toPlainText(),
             QString("Start\n1. e4! e5 (1... c5 Sicilian 2. Nf3 (2. c3!?)) 2. Nf3 \u2A72 "
                     "develops 1-0"));
    QCOMPARE(shown(game), after({"e2e4", "e7e5", "g1f3"}));
    game.trigger("actionCopy_game");
    // Lines are broken at 80 characters.
    QVERIFY2(QGuiApplication::clipboard()->text().simplified().contains(
                 "{Start} 1. e4 $1 e5 (1... c5 {Sicilian} 2. Nf3 (2. c3 $5)) 2. Nf3 $14 "
                 "{develops} 1-0"),
             qPrintable(QGuiApplication::clipboard()->text()));
}

void MoveListTest::puzzleRule_data() {
    QTest::addColumn<QString>("pgn");
    QTest::addColumn<bool>("atStart");
    const QString fen = "[FEN \"6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1\"]\n[SetUp \"1\"]\n";
    QTest::newRow("set-up, few moves, open") << fen + "[Result \"*\"]\n\n1. Ra8# *\n" << true;
    QTest::newRow("set-up, drawn") << fen + "[Result \"1/2-1/2\"]\n\n1. Kf1 1/2-1/2\n" << true;
    QTest::newRow("set-up, decided") << fen + "[Result \"1-0\"]\n\n1. Ra8# 1-0\n" << false;
    QTest::newRow("set-up, no move") << fen + "\n*\n" << false;
    QTest::newRow("standard start") << QString("1. e4 e5 *\n") << false;
}

void MoveListTest::puzzleRule() {
    QFETCH(QString, pgn);
    QFETCH(bool, atStart);
    const QByteArray bytes = pgn.toUtf8();
    const PgnRead read = readPgnGame(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    QVERIFY(read);
    QCOMPARE(GameFiles::opensAtStart(read.game), atStart);
}

// A puzzle opens at its first position; the person plays its solution on from there.
void MoveListTest::puzzleOpensAtItsStart() {
    Game game(settingsXml(QStringLiteral("none")));
    const char* fen = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1";
    QGuiApplication::clipboard()->setText(QString("[FEN \"%1\"]\n[SetUp \"1\"]\n\n1. Kf1 Kf8 *\n")
                                              .arg(fen));
    game.trigger("actionPaste");
    QCOMPARE(shown(game), after({}, fen));
    const int nodes = game.controller()->tree().size();
    play(game, "g1f1");
    QCOMPARE(game.controller()->tree().size(), nodes);
    QCOMPARE(shown(game), after({"g1f1"}, fen));
    QTest::keyClick(list(game), Qt::Key_End);
    QCOMPARE(shown(game), after({"g1f1", "g8f8"}, fen));
    QTest::keyClick(list(game), Qt::Key_Home);
    QCOMPARE(shown(game), after({}, fen));
}

QTEST_MAIN(MoveListTest)
#include "tst_movelist.moc"
