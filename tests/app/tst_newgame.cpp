/*
 * Opens the new-game dialog from the main window, by shortcut or by action, fills in its fields
 * and checks the game that results. One test runs once per pair of seats and follows the choice
 * from the dialog's lists to the controller's players, their programs and the name labels. The
 * other follows a typed position and time control into the game record and the settings, and
 * checks that cancelling leaves the record as it was.
 */
#include "fakeengine.h"
#include "gametest.h"
#include "newgamedialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace gametest;

namespace {

// The numbers are rows in the dialog's lists and also indexes into paths and names in seats(), so
// all three must keep the order person, alpha, beta.
struct Seats {
    int white; // 0: person, else the engine list's entry index + 1
    int black;
};

} // namespace

// Lets QVariant carry Seats through addColumn and QFETCH; the macro has to stand outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Seats)

class NewGameTest : public QObject {
    Q_OBJECT

private slots:
    void seats_data();
    void seats();
    void fromAFenAndRefused();
};

void NewGameTest::seats_data() {
    QTest::addColumn<Seats>("seats");
    QTest::newRow("two people") << Seats{0, 0};
    QTest::newRow("person against an engine as White") << Seats{0, 1};
    // Differs from the dialog's preset on both sides, while {0, 1} equals it.
    QTest::newRow("person against an engine as Black") << Seats{2, 0};
    QTest::newRow("two different engines") << Seats{1, 2};
}

// File → New game… (Ctrl+N) starts the game chosen: each seat a person or an entry of the list,
// each engine its own program under its own name.
void NewGameTest::seats() {
    QFETCH(Seats, seats);
    FakeEngine fake;
    const QString alpha = fake.program("alpha", "on uci\nsay id name Alpha 1\\nuciok\n");
    const QString beta = fake.program("beta", "on uci\nsay id name Beta 2\\nuciok\n");
    Game game(settingsXml(alpha));
    game.changeSettings([&](SettingsValues& values) {
        values.engines = EngineList::fromPath(alpha);
        // The entry's name differs from the "Alpha 1" the program reports, so the label check
        // below can tell the two apart.
        values.engines.entries[0].name = "Alpha entry";
        values.engines.add("Beta entry", beta);
        values.enginePath = alpha;
    });
    QTest::keySequence(game.window.get(), QKeySequence::New);
    auto* dialog = shownDialog<NewGameDialog>(game.window.get());
    QVERIFY(dialog);
    // Preset: the person (White by default) against the default engine.
    QCOMPARE(dialog->white->currentText(), QString("Person"));
    QCOMPARE(dialog->black->currentText(), QString("Alpha entry"));
    dialog->white->setCurrentIndex(seats.white);
    dialog->black->setCurrentIndex(seats.black);
    QTest::keyClick(dialog, Qt::Key_Return);
    const QString paths[] = {QString(), alpha, beta};
    const QString names[] = {QString(), "Alpha 1", "Beta 2"};
    const int chosen[] = {seats.white, seats.black};
    // With Seats{2, 0}, White must run paths[2], which is beta, and show "Beta 2", while Black is
    // a person and skips the engine checks.
    for (const std::uint32_t side : {White, Black}) {
        QCOMPARE(game.controller()->isHuman(side), chosen[side] == 0);
        if (chosen[side] == 0) continue;
        const auto* seat = qobject_cast<const EnginePlayer*>(game.controller()->player(side));
        QVERIFY(seat);
        QCOMPARE(seat->config().path, paths[chosen[side]]);
        const char* label = side == White ? "labelWhite" : "labelBlack";
        // The name comes from the engine's own process, so the label is polled rather than read
        // once.
        QTRY_COMPARE_WITH_TIMEOUT(game.widget<QLabel>(label)->text(), names[chosen[side]],
                                  3 * HangMarginMs);
    }
    if (seats.white == 0 && seats.black == 0) QVERIFY(game.engines().isEmpty());
    // Two engines play on by themselves.
    if (seats.white && seats.black)
        QTRY_VERIFY_WITH_TIMEOUT(game.record().plyCount() >= 2, 3 * HangMarginMs);
}

// A FEN starts the game there; one refused keeps OK disabled and says why; Escape cancels.
void NewGameTest::fromAFenAndRefused() {
    Game game(settingsXml(QString()));
    const std::string before = game.record().fen();
    game.trigger("actionNew_game_dialog");
    auto* dialog = shownDialog<NewGameDialog>(game.window.get());
    QVERIFY(dialog);
    dialog->fromFen->setChecked(true);
    dialog->fenField->setText("not a position");
    QVERIFY(!dialog->findChild<QPushButton*>("ok")->isEnabled());
    QVERIFY(dialog->note->text().startsWith("The position (FEN) is refused"));
    // A well-formed position, kings on a1 and c1, so the unfinished time "40/" is what keeps OK
    // disabled.
    dialog->fenField->setText("8/8/8/8/8/8/8/K1k5 w - - 0 1");
    dialog->timeField->setText("40/");
    QVERIFY(!dialog->findChild<QPushButton*>("ok")->isEnabled());
    QTest::keyClick(dialog, Qt::Key_Escape);
    QCOMPARE(game.record().fen(), before);

    const std::string fen = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
    game.trigger("actionNew_game_dialog");
    dialog = shownDialog<NewGameDialog>(game.window.get());
    QVERIFY(dialog);
    dialog->fromFen->setChecked(true);
    dialog->fenField->setText(QString::fromStdString(fen));
    dialog->timeField->setText("300+3");
    dialog->accept();
    QCOMPARE(game.record().fen(), fen);
    QVERIFY(game.betweenPeople());
    QCOMPARE(game.settings()->store().values().timeControl.text(), QString("300+3"));
}

QTEST_MAIN(NewGameTest)
#include "tst_newgame.moc"
