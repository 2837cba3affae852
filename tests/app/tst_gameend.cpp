// Nothing thrown away without asking, and the end of a game seen: the save question before
// New game, Open, Paste and Exit with each answer, and the result banner over the board.

#include "gamefiles.h"
#include "gametest.h"
#include "newgamedialog.h"
#include "resultbanner.h"

#include <QClipboard>
#include <QToolButton>

using namespace gametest;

Q_DECLARE_METATYPE(QMessageBox::StandardButton)

class GameEndTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void saveQuestion_data();
    void saveQuestion();
    void nothingToLoseAsksNothing();
    void bannerAfterMateAndTakeBack();
    void bannerAfterResignation();

private:
    GameFileDialogs original;
};

namespace {

const QByteArray OtherGame = "[White \"Cid\"]\n[Black \"Dee\"]\n\n1. d4 d5 *\n";

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qWarning("cannot write %s", qPrintable(path));
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Plays the moves with the mouse, "e2e4 e7e5".
void play(Game& game, const QString& moves) {
    for (const QString& move : moves.split(' ')) {
        const QByteArray m = move.toLatin1();
        game.drag(sq(m.mid(0, 2).constData()), sq(m.mid(2, 2).constData()));
    }
}

ResultBanner* banner(const Game& game) {
    return game.window->findChild<ResultBanner*>();
}

} // namespace

void GameEndTest::initTestCase() {
    original = GameFiles::dialogs;
}

void GameEndTest::cleanup() {
    GameFiles::dialogs = original;
    QGuiApplication::clipboard()->clear();
}

void GameEndTest::saveQuestion_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("saveDialogCancelled");
    for (const char* action : {"new", "dialog", "open", "paste", "exit"}) {
        QTest::addRow("%s, Save", action) << action << QMessageBox::Save << false;
        QTest::addRow("%s, Discard", action) << action << QMessageBox::Discard << false;
        QTest::addRow("%s, Cancel", action) << action << QMessageBox::Cancel << false;
    }
    QTest::addRow("new, Save, file dialog cancelled") << "new" << QMessageBox::Save << true;
    QTest::addRow("exit, Save, file dialog cancelled") << "exit" << QMessageBox::Save << true;
}

// A game with moves: the action asks; Save writes the file and goes on, Discard goes on, and
// Cancel or a Save that does not happen keep the game as it was.
void GameEndTest::saveQuestion() {
    QFETCH(QString, action);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, saveDialogCancelled);
    Game game(settingsXml(QString()));
    play(game, "e2e4 e7e5");
    const QString saved = game.path("saved.pgn");
    GameFiles::dialogs.saveFile = [&](QWidget*, const QString&, const QString&, const QString&) {
        return saveDialogCancelled ? QString() : saved;
    };
    writeFile(game.path("other.pgn"), OtherGame);
    GameFiles::dialogs.openFile = [&](QWidget*, const QString&, const QString&, const QString&) {
        return game.path("other.pgn");
    };
    QGuiApplication::clipboard()->setText(QString::fromLatin1(OtherGame));
    QSignalSpy closed(game.window.get(), &Quorvel::closed);

    BoxAnswer question(answer);
    // File → New game…: the question comes once the dialog is accepted.
    OnModal<NewGameDialog> dialog([](NewGameDialog* shown) { shown->accept(); });
    if (action == "new")
        game.trigger("actionNew_game");
    else if (action == "dialog")
        game.trigger("actionNew_game_dialog");
    else if (action == "open")
        game.trigger("actionOpen_game");
    else if (action == "paste")
        game.trigger("actionPaste");
    else
        game.trigger("actionExit");
    QTRY_COMPARE(question.seen(), 1);
    QCOMPARE(question.text, QString("Save the current game?"));

    const bool goesOn = answer == QMessageBox::Discard ||
                        (answer == QMessageBox::Save && !saveDialogCancelled);
    QCOMPARE(QFileInfo::exists(saved), answer == QMessageBox::Save && !saveDialogCancelled);
    if (QFileInfo::exists(saved)) QVERIFY(readAll(saved).contains("1. e4 e5 *"));
    if (!goesOn) {
        QCOMPARE(uciMoves(game), QStringList({"e2e4", "e7e5"}));
        QVERIFY(game.window->isVisible());
        QCOMPARE(closed.size(), 0);
    } else if (action == "new" || action == "dialog") {
        QCOMPARE(game.record().plyCount(), 0);
    } else if (action == "exit") {
        QCOMPARE(closed.size(), 1);
        QVERIFY(!game.window->isVisible());
    } else {
        QCOMPARE(uciMoves(game), QStringList({"d2d4", "d7d5"}));
    }
}

// An empty game, a game just saved or just opened, and a paste that is no game ask nothing.
void GameEndTest::nothingToLoseAsksNothing() {
    Game game(settingsXml(QString()));
    MessageBoxCloser boxes;
    game.trigger("actionNew_game");
    play(game, "e2e4 e7e5");
    GameFiles::dialogs.saveFile = [&](QWidget*, const QString&, const QString&, const QString&) {
        return game.path("saved.pgn");
    };
    game.trigger("actionSave_game");
    game.trigger("actionNew_game");
    QCOMPARE(game.record().plyCount(), 0);
    writeFile(game.path("other.pgn"), OtherGame);
    GameFiles::dialogs.openFile = [&](QWidget*, const QString&, const QString&, const QString&) {
        return game.path("other.pgn");
    };
    game.trigger("actionOpen_game");
    QCOMPARE(game.record().plyCount(), 2);
    game.trigger("actionNew_game");
    QCOMPARE(boxes.questions, 0);

    // A refused paste leaves the game in play: no question, only the refusal.
    play(game, "e2e4");
    QGuiApplication::clipboard()->setText("Dear Ann,\nthe club meets on Friday.\n");
    game.trigger("actionPaste");
    QTRY_COMPARE(boxes.texts.size(), 1);
    QCOMPARE(boxes.questions, 0);
    QCOMPARE(uciMoves(game), QStringList("e2e4"));
}

// Mate shows its result over the board, readable, put away by a click or Escape; a take-back
// of the mate removes it and the pane's end line; a new mate shows it again.
void GameEndTest::bannerAfterMateAndTakeBack() {
    Game game(settingsXml(QString()));
    ResultBanner* shown = banner(game);
    QVERIFY(shown);
    QVERIFY(!shown->isVisible());
    play(game, "f2f3 e7e5 g2g4 d8h4");
    QVERIFY(game.record().isFinished());
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->resultText(), QString("0-1"));
    QCOMPARE(shown->reasonText(), QString("Mate. Black wins!"));
    // Over the board's squares, within them.
    const QRect squares =
        game.board()->cellRect(sq("a8")).united(game.board()->cellRect(sq("h1")));
    QVERIFY(squares.contains(shown->geometry()));

    QTest::mouseClick(shown, Qt::LeftButton);
    QVERIFY(!shown->isVisible());

    game.trigger("actionTake_back");
    QVERIFY(!shown->isVisible());
    QVERIFY(!game.paneLines().contains("Mate. Black wins!"));
    game.drag(sq("d8"), sq("h4"));
    QVERIFY(shown->isVisible());
    QCOMPARE(game.paneLines().count("Mate. Black wins!"), 1);
    game.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(game.window.get()));
    QTest::keyClick(game.window.get(), Qt::Key_Escape);
    QVERIFY(!shown->isVisible());

    // Taken back while it shows, then played on: the old end is gone from the pane.
    game.drag(sq("d8"), sq("h4"));
    game.trigger("actionTake_back");
    game.drag(sq("d8"), sq("h4"));
    QVERIFY(shown->isVisible());
    game.trigger("actionTake_back");
    QVERIFY(!shown->isVisible());
    game.drag(sq("b8"), sq("c6"));
    QCOMPARE(game.paneLines().filter("Mate").size(), 0);
}

// A resignation, confirmed, shows its result; the close button puts it away; a new game
// starts without it.
void GameEndTest::bannerAfterResignation() {
    Game game(settingsXml(QString()));
    ResultBanner* shown = banner(game);
    play(game, "e2e4");
    {
        BoxAnswer yes(QMessageBox::Yes);
        game.trigger("actionResign");
        QCOMPARE(yes.text, QString("Resign this game?"));
    }
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->resultText(), QString("1-0"));
    QCOMPARE(shown->reasonText(), QString("Black resigns. White wins."));
    shown->closeButton()->click();
    QVERIFY(!shown->isVisible());

    game.trigger("actionTake_back");
    {
        BoxAnswer yes(QMessageBox::Yes);
        game.trigger("actionResign");
    }
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->resultText(), QString("0-1"));
    BoxAnswer discard(QMessageBox::Discard);
    game.trigger("actionNew_game");
    QCOMPARE(discard.seen(), 1);
    QVERIFY(!shown->isVisible());
}

QTEST_MAIN(GameEndTest)
#include "tst_gameend.moc"
