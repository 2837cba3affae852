// Nothing thrown away without asking, and the end of a game seen: the save question before
// New game, Open, Paste and Exit with each answer, and the result banner over the board.

#include "gametest.h"
#include "newgamedialog.h"
#include "resultbanner.h"
#include "windowdialogs.h"

#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

using namespace gametest;

Q_DECLARE_METATYPE(Asker::Answer)

class GameEndTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void saveQuestion_data();
    void saveQuestion();
    void nothingToLoseAsksNothing();
    void bannerAfterMateAndTakeBack();
    void bannerAfterResignation();
    void windowBoxes_data();
    void windowBoxes();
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

void GameEndTest::cleanup() {
    QGuiApplication::clipboard()->clear();
}

void GameEndTest::saveQuestion_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<Asker::Answer>("answer");
    QTest::addColumn<bool>("saveDialogCancelled");
    using A = Asker::Answer;
    for (const char* action : {"new", "dialog", "open", "paste", "exit"}) {
        QTest::addRow("%s, Save", action) << action << A::Save << false;
        QTest::addRow("%s, Discard", action) << action << A::Discard << false;
        QTest::addRow("%s, Cancel", action) << action << A::Cancel << false;
    }
    QTest::addRow("new, Save, file dialog cancelled") << "new" << A::Save << true;
    QTest::addRow("exit, Save, file dialog cancelled") << "exit" << A::Save << true;
}

// A game with moves: the action asks; Save writes the file and goes on, Discard goes on, and
// Cancel or a Save that does not happen keep the game as it was.
void GameEndTest::saveQuestion() {
    QFETCH(QString, action);
    QFETCH(Asker::Answer, answer);
    QFETCH(bool, saveDialogCancelled);
    Game game(settingsXml(QString()));
    play(game, "e2e4 e7e5");
    const QString saved = game.path("saved.pgn");
    game.asker.fileToSave = saveDialogCancelled ? QString() : saved;
    writeFile(game.path("other.pgn"), OtherGame);
    game.openNext("other.pgn");
    QGuiApplication::clipboard()->setText(QString::fromLatin1(OtherGame));
    QSignalSpy closed(game.window.get(), &Quorvel::closed);

    game.asker.saveAnswers = {answer};
    if (action == "new") {
        game.trigger("actionNew_game");
    } else if (action == "dialog") {
        // File → New game…: the question comes once the dialog is accepted.
        game.trigger("actionNew_game_dialog");
        auto* dialog = shownDialog<NewGameDialog>(game.window.get());
        QVERIFY(dialog);
        dialog->accept();
    } else if (action == "open")
        game.trigger("actionOpen_game");
    else if (action == "paste")
        game.trigger("actionPaste");
    else
        game.trigger("actionExit");
    QCOMPARE(game.asker.questions, QStringList("Save the current game?"));

    const bool goesOn = answer == Asker::Answer::Discard ||
                        (answer == Asker::Answer::Save && !saveDialogCancelled);
    QCOMPARE(QFileInfo::exists(saved), answer == Asker::Answer::Save && !saveDialogCancelled);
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
    game.trigger("actionNew_game");
    play(game, "e2e4 e7e5");
    game.save("saved.pgn");
    game.trigger("actionNew_game");
    QCOMPARE(game.record().plyCount(), 0);
    writeFile(game.path("other.pgn"), OtherGame);
    game.openNext("other.pgn");
    game.trigger("actionOpen_game");
    QCOMPARE(game.record().plyCount(), 2);
    game.trigger("actionNew_game");
    QCOMPARE(game.asker.questions, QStringList());

    // A refused paste leaves the game in play: no question, only the refusal.
    play(game, "e2e4");
    QGuiApplication::clipboard()->setText("Dear Ann,\nthe club meets on Friday.\n");
    game.trigger("actionPaste");
    QCOMPARE(game.asker.headlines, QStringList("Cannot paste."));
    QCOMPARE(game.asker.questions, QStringList());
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
    game.trigger("actionResign");
    QCOMPARE(game.asker.questions, QStringList("Resign this game?"));
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->resultText(), QString("1-0"));
    QCOMPARE(shown->reasonText(), QString("Black resigns. White wins."));
    shown->closeButton()->click();
    QVERIFY(!shown->isVisible());

    game.trigger("actionTake_back");
    game.trigger("actionResign");
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->resultText(), QString("0-1"));
    game.trigger("actionNew_game");
    QCOMPARE(game.asker.questions,
             QStringList({"Resign this game?", "Resign this game?", "Save the current game?"}));
    QVERIFY(!shown->isVisible());
}

// The window's own boxes: over the window, under its title, with the buttons and the default
// of each question, Escape's answer, and a refusal's detail under its headline.
void GameEndTest::windowBoxes_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("key"); // pressed in the box; 0 clicks the button named
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("answer");
    QTest::newRow("save, Return") << "save" << int(Qt::Key_Return) << 0 << "Save";
    QTest::newRow("save, Escape") << "save" << int(Qt::Key_Escape) << 0 << "Cancel";
    QTest::newRow("save, Discard") << "save" << 0 << int(QMessageBox::Discard) << "Discard";
    QTest::newRow("confirm, Return") << "confirm" << int(Qt::Key_Return) << 0 << "No";
    QTest::newRow("confirm, Escape") << "confirm" << int(Qt::Key_Escape) << 0 << "No";
    QTest::newRow("confirm, Yes") << "confirm" << 0 << int(QMessageBox::Yes) << "Yes";
    QTest::newRow("warn") << "warn" << int(Qt::Key_Return) << 0 << "";
}

void GameEndTest::windowBoxes() {
    QFETCH(QString, kind);
    QFETCH(int, key);
    QFETCH(int, button);
    QFETCH(QString, answer);
    Game game(settingsXml(QString()));
    game.window->setAsker(nullptr);
    Asker& dialogs = *game.window->asker();
    QVERIFY(dynamic_cast<WindowDialogs*>(&dialogs));
    QString text, detail, title;
    QWidget* parent = nullptr;
    QList<int> buttons;
    int defaultButton = 0;
    // Once the box runs its own event loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        text = box->text();
        detail = box->informativeText();
        title = box->windowTitle();
        parent = box->parentWidget();
        for (QAbstractButton* shown : box->buttons()) buttons << int(box->standardButton(shown));
        std::sort(buttons.begin(), buttons.end());
        if (box->defaultButton()) defaultButton = int(box->standardButton(box->defaultButton()));
        if (key)
            QTest::keyClick(box, Qt::Key(key));
        else
            box->button(QMessageBox::StandardButton(button))->click();
    });
    QString given;
    QList<int> expected;
    if (kind == "save") {
        const Asker::Answer said = dialogs.askSave("Save the current game?");
        given = said == Asker::Answer::Save      ? "Save"
                : said == Asker::Answer::Discard ? "Discard"
                                                 : "Cancel";
        expected = {int(QMessageBox::Save), int(QMessageBox::Cancel), int(QMessageBox::Discard)};
        QCOMPARE(defaultButton, int(QMessageBox::Save));
    } else if (kind == "confirm") {
        given = dialogs.confirm("Resign this game?") ? "Yes" : "No";
        expected = {int(QMessageBox::Yes), int(QMessageBox::No)};
        QCOMPARE(defaultButton, int(QMessageBox::No));
    } else {
        dialogs.warn("Cannot open x.pgn.", "The file x.pgn does not exist.");
        expected = {int(QMessageBox::Ok)};
        QCOMPARE(detail, QString("The file x.pgn does not exist."));
    }
    std::sort(expected.begin(), expected.end());
    QCOMPARE(given, answer);
    QCOMPARE(title, QString("Quorvel"));
    QCOMPARE(parent, game.window.get());
    QCOMPARE(buttons, expected);
}

QTEST_MAIN(GameEndTest)
#include "tst_gameend.moc"
