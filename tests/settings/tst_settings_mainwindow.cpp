#include "board2d.h"
#include "engine.h"
#include "enginerun.h"
#include "fakeengine.h"
#include "gamecontroller.h"
#include "quorvel.h"
#include "scratchdir.h"
#include "scriptedasker.h"
#include "settings.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QtTest>

#include <memory>

namespace {

// The main window in a scratch run directory holding our media/ and the given settings file.
// Any refusal or failure told is a fault here; the save question before a new game is answered
// Discard.
class Run {
public:
    explicit Run(const QByteArray& settingsXml) : dir(settingsXml) {
        if (!dir.isValid() || !ScratchDir::copySourceImages()) qWarning("no scratch run directory");
    }
    ~Run() { window.reset(); }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    static void write(const QByteArray& xml) { ScratchDir::writeSettings(xml); }
    QByteArray written() const { return ScratchDir::settingsText(); }
    Quorvel& open() {
        window = std::make_unique<Quorvel>();
        window->setAsker(&asker);
        return *window;
    }
    Quorvel& show() {
        open().show();
        if (!QTest::qWaitForWindowExposed(window.get())) qWarning("window not exposed");
        return *window;
    }
    void trigger(const char* action) { window->findChild<QAction*>(action)->trigger(); }
    Settings* settings() const { return window->findChild<Settings*>(); }
    Board2D* board() const { return window->findChild<Board2D*>(); }
    // OK in the settings window, as a person presses it.
    void clickOk() const {
        QTest::mouseClick(
            settings()->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok),
            Qt::LeftButton);
    }
    GameController* game() const { return window->gameController(); }
    bool betweenPeople() const { return game()->isHuman(White) && game()->isHuman(Black); }

    ScratchDir dir;
    ScriptedAsker asker;
    std::unique_ptr<Quorvel> window;
};

QByteArray settingsXml(const QByteArray& inner) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Board2D>" + inner + "</Board2D>\n";
}

} // namespace

class SettingsMainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void okRepaintsTheBoard();
    void sideChoiceSurvivesTwoPersonGame();
    void sideChangedDuringAGame();
    void minimumSizeKeepsCoordinatesBesideSquares();
    void geometryRemembered();
    void geometryOffScreenNotUsed_data();
    void geometryOffScreenNotUsed();
};

// OK reaches the board on the screen at once: no cell keeps its old colour.
void SettingsMainWindowTest::okRepaintsTheBoard() {
    Run run(settingsXml("<font>DejaVu Sans,11,-1,5,700,0,0,0,0,0,0,0,0,0,0,1</font>"
                        "<piecePath>media</piecePath><wSqColor>#ffffff</wSqColor>"
                        "<bSqColor>#000000</bSqColor><sWSqColor>1</sWSqColor>"
                        "<sBSqColor>1</sBSqColor><enginePath/>"));
    Quorvel& window = run.show();
    window.resize(900, 640);
    QCoreApplication::processEvents();
    Board2D* board = run.board();
    run.trigger("actionSettings");
    Settings* settings = run.settings();
    QVERIFY(settings->isVisible());
    settings->pendingWSqColor = QColor("#ff0000");
    settings->pendingBSqColor = QColor("#0000ff");
    QTest::mouseClick(
        settings->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok),
        Qt::LeftButton);
    QVERIFY(settings->isHidden());
    QCoreApplication::processEvents();

    const QImage screen = window.screen()->grabWindow(window.winId()).toImage();
    const QPoint origin = board->mapTo(&window, QPoint(0, 0));
    QStringList stale;
    for (Square q = 0; q < 64; ++q) {
        // A corner of the cell, which no piece image covers.
        const QPoint at = origin + board->cellRect(q).topLeft() + QPoint(3, 3);
        const bool light = ((q & 7) + (q >> 3)) % 2 == 1;
        const QColor expected(light ? "#ff0000" : "#0000ff");
        if (screen.pixelColor(at) != expected)
            stale << QString("%1%2: %3")
                         .arg(QChar('a' + (q & 7)))
                         .arg(1 + (q >> 3))
                         .arg(screen.pixelColor(at).name());
    }
    QVERIFY2(stale.isEmpty(), qPrintable(stale.join(", ")));
}

// The side chosen in the settings is the person's side in every game against the computer,
// also after a game between two people.
void SettingsMainWindowTest::sideChoiceSurvivesTwoPersonGame() {
    FakeEngine fake;
    Run run(settingsXml("<enginePath>" + FakeEngine::path().toUtf8() +
                        "</enginePath><depth>1</depth><time>1</time><language/>"
                        "<playerSide>white</playerSide>"));
    run.show();
    QVERIFY(run.betweenPeople());

    run.trigger("actionSettings");
    run.settings()->findChild<QRadioButton*>("radioButtonB")->setChecked(true);
    run.clickOk();
    // Still a game between two people.
    QVERIFY(run.betweenPeople());

    for (int game = 0; game < 2; ++game) {
        run.trigger("actionNew_game_against_computer");
        QVERIFY(!run.game()->isHuman(White));
        QVERIFY(run.game()->isHuman(Black));
        QVERIFY(run.board()->isFlipped());
        // The engine opens.
        QTRY_COMPARE(run.game()->record().plyCount(), 1);
        QCOMPARE(run.board()->position().sideToMove, Black);
        run.trigger("actionNew_game");
        QTRY_VERIFY(run.betweenPeople());
    }
    // The engine's opening move is a game worth asking about.
    QCOMPARE(run.asker.questions, QStringList(2, "Save the current game?"));
    QVERIFY(run.asker.headlines.isEmpty());
    // The choice is in the file too, for the next start.
    QVERIFY(run.written().contains("<playerSide>black</playerSide>"));
}

// OK with the other side during a game against the computer: the engine takes the other side
// from its next move on, and its name goes with it.
void SettingsMainWindowTest::sideChangedDuringAGame() {
    FakeEngine fake;
    Run run(settingsXml("<enginePath>" + FakeEngine::path().toUtf8() +
                        "</enginePath><depth>1</depth><time>1</time>"));
    run.show();
    run.trigger("actionNew_game_against_computer");
    QTRY_VERIFY_WITH_TIMEOUT(run.game()->acceptsMoves(), 3 * HangMarginMs);
    auto* white = run.window->findChild<QLabel*>("labelWhite");
    auto* black = run.window->findChild<QLabel*>("labelBlack");
    QCOMPARE(black->text(), QString("FakeEngine 1.0"));

    run.trigger("actionSettings");
    run.settings()->findChild<QRadioButton*>("radioButtonB")->setChecked(true);
    run.clickOk();
    QVERIFY(!run.game()->isHuman(White));
    QVERIFY(run.game()->isHuman(Black));
    QCOMPARE(white->text(), QString("FakeEngine 1.0"));
    QCOMPARE(black->text(), QString("Player 1"));
    // White is to move and is the engine's now.
    QTRY_COMPARE(run.game()->record().plyCount(), 1);
    QTRY_VERIFY(run.game()->acceptsMoves());
    QVERIFY(run.asker.headlines.isEmpty());
}

// At the window's smallest size the coordinate labels still fit in the board's margin.
void SettingsMainWindowTest::minimumSizeKeepsCoordinatesBesideSquares() {
    QFile defaults(QUORVEL_SOURCE_DIR "/media/settings.xml");
    QVERIFY(defaults.open(QIODevice::ReadOnly));
    Run run(defaults.readAll());
    Quorvel& window = run.show();
    QVERIFY(window.minimumWidth() > 400 && window.minimumHeight() > 300);
    window.resize(200, 150);
    QCoreApplication::processEvents();
    QCOMPARE(window.size(), window.minimumSize());

    Board2D* board = run.board();
    const int s = board->squareSize();
    const int m = s / 2;
    const QFontMetrics metrics(board->look().font);
    int widest = 0;
    int tallest = 0;
    for (const char* label :
         {"1", "2", "3", "4", "5", "6", "7", "8", "A", "B", "C", "D", "E", "F", "G", "H"}) {
        const QRect ink = metrics.tightBoundingRect(label);
        widest = std::max(widest, ink.width());
        tallest = std::max(tallest, ink.height());
    }
    // Centred in their margin cells with a little air on each side.
    QVERIFY2(widest + 4 <= m && tallest + 4 <= m,
             qPrintable(QString("margin %1, labels %2x%3").arg(m).arg(widest).arg(tallest)));
    QVERIFY2(s >= 32, qPrintable(QString("square %1").arg(s)));
}

// Size and place are kept at exit and with the settings, and restored at the next start.
void SettingsMainWindowTest::geometryRemembered() {
    Run run(settingsXml("<enginePath/>"));
    Quorvel& first = run.open();
    const QRect placed(40, 30, 700, 520);
    first.setGeometry(placed);
    first.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    QCOMPARE(first.geometry(), placed);
    first.close();
    QVERIFY(run.written().contains("<windowGeometry>40,30,700,520</windowGeometry>"));
    QCOMPARE(run.open().geometry(), placed);

    // OK in the settings window stores where the window is now.
    Quorvel& second = run.show();
    second.setGeometry(60, 50, 720, 530);
    QCoreApplication::processEvents();
    run.trigger("actionSettings");
    run.clickOk();
    QVERIFY(run.written().contains("<windowGeometry>60,50,720,530</windowGeometry>"));
}

void SettingsMainWindowTest::geometryOffScreenNotUsed_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("far off the screen") << QByteArray("5000,5000,700,520");
    QTest::newRow("left of the screen") << QByteArray("-2000,10,700,520");
    QTest::newRow("not four numbers") << QByteArray("10,10,700");
}

void SettingsMainWindowTest::geometryOffScreenNotUsed() {
    QFETCH(QByteArray, stored);
    Run run(settingsXml("<enginePath/><depth>3</depth><time>1</time><language/><playerSide/>"
                        "<limitStrength/><elo/><skillLevel/><windowGeometry>" +
                        stored + "</windowGeometry>"));
    Quorvel& window = run.open();
    // As at the first start: most of the screen, on it.
    const QRect screen = window.screen()->availableGeometry();
    QCOMPARE(window.size(),
             QSize(std::max(Quorvel::MinimumWidth, int(screen.width() * Quorvel::FirstSizeShare)),
                   std::max(Quorvel::MinimumHeight,
                            int(screen.height() * Quorvel::FirstSizeShare))));
    QVERIFY(screen.contains(window.geometry()));
}

QTEST_MAIN(SettingsMainWindowTest)
#include "tst_settings_mainwindow.moc"
