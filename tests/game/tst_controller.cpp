// The game controller without a process or a display: games between seats that play from a
// script and people at the board, take-back, resignation, the limit on engine moves in a row,
// the side change, the tags Save writes.

#include "controllertest.h"
#include "debugcapture.h"

using namespace controllertest;

class ControllerTest : public QObject {
    Q_OBJECT

private slots:
    void gameBetweenScriptedSeats();
    void movesInARowLimit();
    void enterMove_data();
    void enterMove();
    void takeBackAndResignationBetweenPeople();
    void againstAScriptedSeat();
    void searchLimitsAskAgain();
    void personChangesSides();
    void loadedGameTags();
    void unsavedChanges();
    void loadedTagsFollowTheMoves();
    void variationPastADraw();
};

// Fool's mate between two scripts: every move told once, the end told once, and the seats,
// which are no people's, leave the finished game to people.
void ControllerTest::gameBetweenScriptedSeats() {
    GameController game;
    Heard heard(game);
    QSignalSpy started(&game, &GameController::gameStarted);
    game.startGame(new ScriptedPlayer({"f2f3", "g2g4"}, "Alpha"),
                   new ScriptedPlayer({"e7e5", "d8h4"}, "Beta"));
    QCOMPARE(started.size(), 1);
    QCOMPARE(game.playerName(White), QString("Alpha"));
    QCOMPARE(game.playerName(Black), QString("Beta"));
    QVERIFY(game.isBusy());
    QVERIFY(!game.acceptsMoves());
    QVERIFY(game.enterableMoves().empty());
    QVERIFY(!game.canResign());
    QCOMPARE(game.takeBackCount(), 0);
    QVERIFY(game.canStop());

    QTRY_COMPARE(heard.ended.size(), 1);
    QCOMPARE(heard.lines(), (QStringList{"White: f2f3", "Black: e7e5", "White: g2g4", "Black: d8h4",
                                         "Mate. Black wins!"}));
    QCOMPARE(heard.ended.first().at(0).value<GameResult>(), GameResult::BlackWins);
    QCOMPARE(heard.ended.first().at(1).value<GameEnd>(), GameEnd::Checkmate);
    QCOMPARE(heard.moves.size(), 4);
    QList<std::uint32_t> sides;
    for (const QList<QVariant>& turn : heard.turns) {
        sides << turn.at(0).value<std::uint32_t>();
        QVERIFY(!turn.at(1).toBool());
    }
    QCOMPARE(sides, (QList<std::uint32_t>{White, Black, White, Black}));

    // The game stays as it ended, between two people who may take back and play on.
    QVERIFY(game.isHuman(White) && game.isHuman(Black));
    QVERIFY(!game.isBusy());
    QVERIFY(!game.canStop());
    QCOMPARE(game.tags().white, QString("Alpha"));
    QCOMPARE(game.tags().black, QString("Beta"));
    QCOMPARE(game.takeBackCount(), 1);
    QVERIFY(game.takeBack());
    QVERIFY(game.acceptsMoves());
    QVERIFY(game.enterMove(sq("d8"), sq("g5")));
    QCOMPARE(uciMoves(game), (QStringList{"f2f3", "e7e5", "g2g4", "d8g5"}));
    QCOMPARE(heard.lines().size(), 6);
}

// Two scripts that would shuffle their knights until the rules draw: the limit stops them first
// and leaves the game between people.
void ControllerTest::movesInARowLimit() {
    GameController game;
    game.setMaxEngineMovesInARow(5);
    Heard heard(game);
    DebugCapture debug;
    game.startGame(new ScriptedPlayer({"g1f3", "f3g1", "g1f3", "f3g1"}),
                   new ScriptedPlayer({"g8f6", "f6g8", "g8f6", "f6g8"}));
    QCOMPARE(game.playerName(White), QString("Player 1"));
    QTRY_VERIFY(game.isHuman(White));
    QCOMPARE(game.record().plyCount(), 5);
    QVERIFY(!game.record().isFinished());
    QCOMPARE(heard.lines().last(),
             QString("Stopped after 5 engine moves in a row. The game goes on between two "
                     "people."));
    QVERIFY(debug.lines().contains("Engine moves stopped after 5 in a row."));
    QVERIFY(game.isHuman(Black));
    QVERIFY(game.acceptsMoves());
    QCOMPARE(game.record().sideToMove(), Black);
}

void ControllerTest::enterMove_data() {
    QTest::addColumn<QString>("fen");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("promotion");
    QTest::addColumn<QString>("played"); // empty: refused

    const QString start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    const QString promotion = "7k/4P3/8/8/8/8/P7/K7 w - - 0 1";
    QTest::newRow("legal") << start << "e2"
                           << "e4" << Empty << "e2e4";
    QTest::newRow("illegal") << start << "e2"
                             << "e5" << Empty << "";
    QTest::newRow("the other side's piece") << start << "e7"
                                            << "e5" << Empty << "";
    QTest::newRow("no piece") << start << "e4"
                              << "e5" << Empty << "";
    QTest::newRow("a promotion without a piece is a queen") << promotion << "e7"
                                                            << "e8" << Empty << "e7e8q";
    QTest::newRow("a knight") << promotion << "e7"
                              << "e8" << Knight << "e7e8n";
    QTest::newRow("a piece named for a move that makes none") << start << "e2"
                                                              << "e4" << Queen << "";
}

void ControllerTest::enterMove() {
    QFETCH(QString, fen);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, promotion);
    QFETCH(QString, played);

    GameController game;
    game.loadGame(recordOf(fen.toLatin1().constData()), {}, {});
    Heard heard(game);
    QVERIFY(game.acceptsMoves());
    QCOMPARE(
        game.enterMove(sq(from.toLatin1().constData()), sq(to.toLatin1().constData()), promotion),
        !played.isEmpty());
    QCOMPARE(uciMoves(game), played.isEmpty() ? QStringList() : QStringList{played});
    QCOMPARE(heard.moves.size(), played.isEmpty() ? 0 : 1);
}

void ControllerTest::takeBackAndResignationBetweenPeople() {
    GameController game;
    Heard heard(game);
    QSignalSpy reset(&game, &GameController::recordReset);
    QCOMPARE(game.takeBackCount(), 0);
    QCOMPARE(game.resigningSide(), White);
    QVERIFY(game.enterMove(sq("e2"), sq("e4")));
    QVERIFY(game.enterMove(sq("e7"), sq("e5")));
    // One half-move at a time.
    QCOMPARE(game.takeBackCount(), 1);
    QVERIFY(game.takeBack());
    QCOMPARE(uciMoves(game), QStringList{"e2e4"});
    QCOMPARE(reset.size(), 1);

    // The side to move resigns; the finished game takes nothing more.
    QCOMPARE(game.resigningSide(), Black);
    QVERIFY(game.resign());
    QCOMPARE(heard.lines().last(), QString("Black resigns. White wins."));
    QCOMPARE(heard.ended.size(), 1);
    QVERIFY(!game.canResign());
    QVERIFY(!game.resign());
    QVERIFY(!game.acceptsMoves());
    QVERIFY(!game.enterMove(sq("e7"), sq("e5")));

    // Taken back, the game is open again and White may resign in turn.
    QVERIFY(game.takeBack());
    QVERIFY(game.record().plyCount() == 0 && !game.record().isFinished());
    QVERIFY(game.resign());
    QCOMPARE(heard.lines().last(), QString("White resigns. Black wins."));
    // Taking back writes nothing into the pane.
    QCOMPARE(heard.lines(), (QStringList{"White: e2e4", "Black: e7e5", "Black resigns. White wins.",
                                         "White resigns. Black wins."}));
}

// A person against a seat that thinks until it is told to answer: while it thinks the board
// takes nothing; take-back and resignation give its turn up first, and its answer to a turn
// given up is never played.
void ControllerTest::againstAScriptedSeat() {
    GameController game;
    auto* engine = new ScriptedPlayer({"e7e5", "d7d5", "b8c6"});
    engine->held = true;
    game.startGame(new HumanPlayer(White), engine);
    Heard heard(game);
    QVERIFY(game.acceptsMoves());
    QCOMPARE(game.resigningSide(), White);

    QVERIFY(game.enterMove(sq("e2"), sq("e4")));
    QVERIFY(game.isBusy());
    QVERIFY(!game.acceptsMoves());
    QVERIFY(game.canMoveNow());
    QVERIFY(!game.enterMove(sq("d2"), sq("d4")));
    QCOMPARE(game.takeBackCount(), 1);
    QVERIFY(game.takeBack());
    QCOMPARE(engine->cancelled, 1);
    QVERIFY(game.isBusy()); // until the seat confirms
    QTRY_VERIFY(!game.isBusy());
    QVERIFY(game.acceptsMoves());
    engine->answer();
    QCOMPARE(game.record().plyCount(), 0);

    // The person's turn again; the seat answers this time.
    QVERIFY(game.enterMove(sq("d2"), sq("d4")));
    engine->answer();
    QCOMPARE(uciMoves(game), (QStringList{"d2d4", "e7e5"}));
    QVERIFY(game.acceptsMoves());
    // Back to the person's turn: the seat's reply and the person's move.
    QCOMPARE(game.takeBackCount(), 2);
    QVERIFY(game.takeBack());
    QCOMPARE(game.record().plyCount(), 0);
    QCOMPARE(game.takeBackCount(), 0);

    // The person resigns while the seat thinks.
    QVERIFY(game.enterMove(sq("c2"), sq("c4")));
    QVERIFY(game.resign());
    QCOMPARE(engine->cancelled, 2);
    QTRY_VERIFY(!game.isBusy());
    engine->answer();
    QCOMPARE(uciMoves(game), QStringList{"c2c4"});
    QCOMPARE(heard.lines(), (QStringList{"White: e2e4", "White: d2d4", "Black: e7e5", "White: c2c4",
                                         "White resigns. Black wins."}));
}

// New limits during a search: the search is given up and asked again under them.
void ControllerTest::searchLimitsAskAgain() {
    GameController game;
    game.setSearchLimits({10, 60000});
    auto* engine = new ScriptedPlayer({"e7e5", "d7d5"});
    engine->held = true;
    game.startGame(new HumanPlayer(White), engine);
    QVERIFY(game.enterMove(sq("e2"), sq("e4")));
    game.setSearchLimits({3, 1000});
    QTRY_COMPARE(engine->asked.size(), 2);
    QCOMPARE(engine->asked, (QList<uci::SearchLimits>{{10, 60000}, {3, 1000}}));
    engine->answer();
    QCOMPARE(uciMoves(game), (QStringList{"e2e4", "e7e5"}));
}

// The person takes the other side: the seats change places with their names, and the seat now
// to move is asked.
void ControllerTest::personChangesSides() {
    GameController game;
    auto* engine = new ScriptedPlayer({"e2e4"}, "Scripted");
    engine->held = true;
    auto* person = new HumanPlayer(White);
    game.startGame(person, engine);
    QSignalSpy names(&game, &GameController::playerNameChanged);
    QCOMPARE(game.playerName(White), QString("Player 1"));
    QCOMPARE(game.playerName(Black), QString("Scripted"));
    QVERIFY(engine->asked.isEmpty());

    game.setPersonSide(Black);
    QCOMPARE(game.player(White), engine);
    QCOMPARE(game.player(Black), person);
    QCOMPARE(game.playerName(White), QString("Scripted"));
    QCOMPARE(game.playerName(Black), QString("Player 1"));
    QCOMPARE(names.size(), 2);
    QCOMPARE(engine->asked.size(), 1);
    QCOMPARE(game.resigningSide(), Black);
    engine->answer();
    QCOMPARE(uciMoves(game), QStringList{"e2e4"});
    QVERIFY(game.acceptsMoves());

    // The side it has already: nothing changes; between people nothing either.
    game.setPersonSide(Black);
    QCOMPARE(game.player(Black), person);
    game.startPeople();
    game.setPersonSide(White);
    QVERIFY(game.isHuman(White) && game.isHuman(Black));
}

// A game from a file keeps its stored result and extra tags for Save while its moves are
// unchanged; a new game against a seat plays it on, any other new game starts afresh.
void ControllerTest::loadedGameTags() {
    GameRecord stored = recordOf(nullptr, {"e2e4", "e7e5"});
    stored.settle(GameResult::WhiteWins);
    QCOMPARE(stored.result(), GameResult::WhiteWins);
    GameController game;
    Heard heard(game);
    game.loadGame(stored, " Ann ", "?", {{"Event", "Club"}});
    QCOMPARE(game.playerName(White), QString("Ann"));
    QCOMPARE(game.playerName(Black), QString("Player 2"));
    // The stored result does not end the game in play.
    QVERIFY(!game.record().isFinished());
    QVERIFY(heard.lines().isEmpty());
    GameTags tags = game.tags();
    QCOMPARE(tags.storedResult, GameResult::WhiteWins);
    QCOMPARE(tags.extraTags.size(), std::size_t(1));
    QCOMPARE(tags.extraTags[0].value, std::string("Club"));

    QVERIFY(game.enterMove(sq("g1"), sq("f3")));
    QCOMPARE(game.tags().storedResult, GameResult::Ongoing);
    QVERIFY(game.takeBack());
    QCOMPARE(game.tags().storedResult, GameResult::WhiteWins);

    auto* engine = new ScriptedPlayer({"g1f3"}, "Scripted");
    game.startGame(engine, new HumanPlayer(Black));
    QTRY_COMPARE(uciMoves(game), (QStringList{"e2e4", "e7e5", "g1f3"}));
    QCOMPARE(game.tags().extraTags.size(), std::size_t(1));
    QCOMPARE(game.playerName(Black), QString("Player 2"));

    game.startPeople();
    QCOMPARE(game.record().plyCount(), 0);
    QVERIFY(game.tags().extraTags.empty());
    // Between people the names stay as they were.
    QCOMPARE(game.playerName(White), QString("Scripted"));
}

// What would be lost by setting the game aside: changes since it was started, opened or saved,
// never an empty game.
void ControllerTest::unsavedChanges() {
    GameController game;
    QVERIFY(!game.hasUnsavedChanges());
    QVERIFY(game.enterMove(sq("e2"), sq("e4")));
    QVERIFY(game.hasUnsavedChanges());
    game.markSaved();
    QVERIFY(!game.hasUnsavedChanges());
    // A take-back is a change; back at the empty start there is nothing to lose.
    QVERIFY(game.takeBack());
    QVERIFY(!game.hasUnsavedChanges());
    game.toggleCircle(sq("e4"), MarkColour::Green);
    QVERIFY(game.hasUnsavedChanges());
    game.clearMarks();
    QVERIFY(!game.hasUnsavedChanges());
    QVERIFY(game.resign());
    QVERIFY(game.hasUnsavedChanges());
    game.startPeople();
    QVERIFY(!game.hasUnsavedChanges());

    // Opened is saved, even from a set-up position; played on it is not.
    game.loadGame(recordOf("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"), {}, {});
    QVERIFY(!game.hasUnsavedChanges());
    QVERIFY(game.takeBackCount() == 0);
    QVERIFY(game.enterMove(sq("e2"), sq("e4")));
    QVERIFY(game.hasUnsavedChanges());
    QVERIFY(game.takeBack());
    QVERIFY(game.hasUnsavedChanges()); // a set-up start is no empty game
}

// Every tag of an opened game stands as read while it is unchanged; its moves changed, the
// file's PlyCount is recounted and its Termination no longer told; a new name replaces the
// file's.
void ControllerTest::loadedTagsFollowTheMoves() {
    PgnGame stored;
    stored.record = recordOf(nullptr, {"e2e4", "e7e5"});
    stored.tags = {{"Event", "Club"},    {"Date", "1857.??.??"}, {"White", "M\xFC" "ller"},
                   {"Black", "?"},       {"Result", "1-0"},      {"Annotator", "Ann"},
                   {"Termination", "abandoned"}, {"PlyCount", "2"}, {"MyTag", "x"}};
    stored.record.settle(GameResult::WhiteWins);
    GameController game;
    game.loadGame(stored, QString::fromLatin1("M\xFC" "ller"), "?");
    const auto text = [](const std::vector<PgnTag>& tags) {
        std::string list;
        for (const PgnTag& tag : tags) list += tag.name + '=' + tag.value + ' ';
        return list;
    };
    QCOMPARE(text(game.tags().extraTags),
             std::string("Event=Club Date=1857.??.?? White=M\xFCller Black=? Result=1-0 "
                         "Annotator=Ann Termination=abandoned PlyCount=2 MyTag=x "));
    QVERIFY(game.tags().clockTags.empty());

    QVERIFY(game.enterMove(sq("g1"), sq("f3")));
    QCOMPARE(text(game.tags().extraTags),
             std::string("Event=Club Date=1857.??.?? White=M\xFCller Black=? Result=1-0 "
                         "Annotator=Ann PlyCount=3 MyTag=x "));
    auto* engine = new ScriptedPlayer({"b8c6"}, "Scripted");
    game.startGame(new HumanPlayer(White), engine);
    QTRY_COMPARE(game.record().plyCount(), 4);
    const std::string played = text(game.tags().extraTags);
    QVERIFY2(played.find("Black=Scripted ") != std::string::npos &&
                 played.find("PlyCount=4 ") != std::string::npos,
             played.c_str());
}

// A file's game cut back to a threefold repetition, with a variation from there: a move entered
// in the variation replays it past the draw, and the record is the line to that move.
void ControllerTest::variationPastADraw() {
    const PgnRead read =
        readPgnGame("1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 5. e4 (5. d4 d5) 5... e5 *");
    QVERIFY(read);
    GameController game;
    game.loadGame(read.game, {}, {});
    QVERIFY(game.removeFrom(game.currentLine()[8]));
    QCOMPARE(game.record().end(), GameEnd::ThreefoldRepetition);
    const NodeId d4 = game.tree().node(game.currentNode()).children[0];
    const NodeId d5 = game.tree().node(d4).children[0];
    game.goTo(d5);
    QVERIFY(game.acceptsMoves());
    QVERIFY(game.enterMove(sq("g1"), sq("f3")));
    QCOMPARE(game.tree().node(game.currentNode()).parent, d5);
    QCOMPARE(game.currentLine(), game.tree().path(game.currentNode()));
    QCOMPARE(QString::fromStdString(game.record().uciMoves()),
             QString("g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 d2d4 d7d5 g1f3"));
    QVERIFY(!game.record().isFinished());
    QCOMPARE(game.viewedNode(), game.currentNode());
}

QTEST_GUILESS_MAIN(ControllerTest)
#include "tst_controller.moc"
