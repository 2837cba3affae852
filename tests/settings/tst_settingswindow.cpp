/*
 * Drives the settings window with mouse clicks and key presses and checks three places: the
 * pending values in the window, the values in the store, and settings.xml in a scratch run
 * directory. A store reads its file when it is made, so a test writes the file first, then makes
 * store and window, shows the window, edits, and presses OK or Cancel. Choosers and warnings go
 * through the static Settings::dialogs, whose functions tests replace and cleanup() puts back.
 * Engines are small shell programs around the fake engine; the window reads their options in the
 * background, so tests wait for the state of its probe.
 */
#include "apppaths.h"
#include "engineprobe.h"
#include "enginerun.h"
#include "fakeengine.h"
#include "filesizelimit.h"
#include "scratchdir.h"
#include "settings.h"
#include "stdoutcapture.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// A global because a Qt message handler is a plain function and carries no object with it. init()
// empties it before each test.
QStringList debugLines;

// One call of a replaced file or folder picker. The replacement stores its arguments here and the
// test compares them after the click, once control is back in the test function.
struct Asked {
    QWidget* parent;
    QString caption;
    QString start;
};

// The window's own debug lines; the platform's warnings (an offscreen window cannot pass on
// size hints) are not the window's to count.
void collectDebug(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // While this handler is installed it stands in for Qt's own, so messages of other types are
    // dropped and not printed.
    if (type == QtDebugMsg) debugLines << message;
}

// Runs `action` on the next modal dialog of type T as soon as it is shown.
template <typename T> void whenDialogShows(std::function<void(T*)> action) {
    // Call this before the click that opens the dialog. The click does not return while the dialog
    // runs its own event loop, and this timer fires inside that loop, every 10 ms, until a modal
    // dialog of type T is active.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // The timer stops before the action runs, so events handled during the action cannot
            // start it a second time. It is deleted later and not at once because this lambda,
            // with its copy of the action, belongs to the timer's connection and is still running.
            timer->stop();
            timer->deleteLater();
            action(dialog);
        }
    });
    timer->start();
}

// Reads the colour a button shows from the middle pixel of its icon. QIcon may give a smaller
// pixmap than the 100x100 asked for, so the swatch has to be more than 50 pixels wide and high for
// the point (50, 50) to lie in it.
QColor iconColour(QPushButton* button) {
    return button->icon().pixmap(100, 100).toImage().pixelColor(50, 50);
}

// The label that names a field in the window, known by the field rather than by its own name.
QLabel* labelOf(QWidget* field) {
    // Searches the whole window, since a label and its field need not share a direct parent. Null
    // means that no label has this field as its buddy; form() turns that into a failure naming the
    // cell.
    for (QLabel* label : field->window()->findChildren<QLabel*>())
        if (label->buddy() == field) return label;
    return nullptr;
}

// A widget as the form's order lists it: a label by the field it names, anything else by name.
QString described(QWidget* widget) {
    // A label without a buddy falls through to its object name, which is how labelLanguageNote
    // appears in the order that form() expects.
    if (auto* label = qobject_cast<QLabel*>(widget); label && label->buddy())
        return "label of " + label->buddy()->objectName();
    return widget->objectName();
}

} // namespace

// The fixture. init() prepares a fresh run directory and an owner window but no settings window,
// because the settings file must be in place before makeSettings(). Store and settings window are
// made with the owner as parent and go with it in cleanup().
class SettingsWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first init(), while the dialogs are still the real ones.
    // Settings::dialogs is static, so without this copy a replacement made in one test would stay
    // in force in the next.
    void initTestCase() { realDialogs = Settings::dialogs; }
    void init();
    void cleanup();

    void form();
    void filledFromValuesAtEveryShow();
    void colourChosenThenCancelled();
    void colourDialogCancelled();
    void squareImageAfterColour();
    void pieceDirectory();
    void fontChosen();
    void fontPickerStartsOnCurrentFont_data();
    void fontPickerStartsOnCurrentFont();
    void engineChosenThenCancelled();
    void okAppliesInOrder();
    void cancelThenOkSavesNothingCancelled();
    void okThatCannotSave();
    void unknownElementsSurviveOk();
    void sideChoice_data();
    void sideChoice();
    void strengthControl_data();
    void strengthControl();
    void strengthChosen();
    void timeControlShown_data();
    void timeControlShown();
    void timeControlChosen();
    void labelsFit_data();
    void labelsFit();
    void animationAndSound();
    void behavesAsADialog();

private:
    void writeFile(const QByteArray& xml);
    Settings* makeSettings();
    QString engine(const QString& name, const QString& script);
    // Needs makeSettings() first. The result is null when no child has both this name and this
    // type, and most callers use it at once, so renaming a widget in the window means renaming it
    // here too.
    template <typename T> T* find(const char* name) { return settings->findChild<T*>(name); }
    // OK, as a person presses it.
    void clickOk() {
        QTest::mouseClick(find<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    }

    // The run directory of the current test. Relative paths such as media/settings.xml resolve in
    // it.
    std::unique_ptr<ScratchDir> dir;
    // Parent of the store and the settings window, deleted in cleanup() to end both.
    QMainWindow* owner = nullptr;
    // Not owned through this pointer, and null until makeSettings(). A test reads it to see what
    // has been applied, as against the pending values in the window.
    SettingsStore* store = nullptr;
    Settings* settings = nullptr;
    SettingsDialogs realDialogs;
    // The calls of replaced pickers in the order they came, for tests that check caption and
    // starting path.
    QList<Asked> asked;
    // The texts the window would have told the person in a warning box, in order.
    QStringList warnings;
};

// A failing check in here makes Qt Test skip the test function, so no test runs without its run
// directory.
void SettingsWindowTest::init() {
    dir = std::make_unique<ScratchDir>();
    QVERIFY(dir->isValid());
    owner = new QMainWindow;
    debugLines.clear();
    asked.clear();
    warnings.clear();
    // A real warning box is modal and would hold the test until someone closed it. The text is
    // kept instead, so that a test can compare it or check that there was none.
    Settings::dialogs.warning = [this](QWidget*, const QString& text) { warnings << text; };
}

// Runs after a failed test as well. The replaced dialogs are put back first because several of
// them hold references to locals of the test function, which are gone by now. The window is
// deleted before the run directory, and the two plain pointers are cleared so that they do not
// point at deleted objects.
void SettingsWindowTest::cleanup() {
    Settings::dialogs = realDialogs;
    qInstallMessageHandler(nullptr);
    delete owner;
    settings = nullptr;
    store = nullptr;
    dir.reset();
}

// To be called before makeSettings(), as a store already made does not look at the file again in
// these tests. The check marks the test as failed but returns from this helper alone; the calling
// test goes on.
void SettingsWindowTest::writeFile(const QByteArray& xml) {
    QVERIFY(ScratchDir::writeSettings(xml));
}

// The store comes first because the window takes it, and it reads the settings file while being
// made. The window's widgets are filled here too, before any show(): filledFromValuesAtEveryShow()
// relies on that.
Settings* SettingsWindowTest::makeSettings() {
    store = new SettingsStore(owner);
    settings = new Settings(store, owner);
    return settings;
}

// A program that starts our fake engine with its own script, so that one test can offer the
// window several engines.
QString SettingsWindowTest::engine(const QString& name, const QString& script) {
    // Script and program lie side by side under the given name, so two engines in one test need
    // different names. An empty path is returned when either file cannot be written.
    const QString scriptPath = dir->filePath(name + ".script");
    QFile scriptFile(scriptPath);
    if (!scriptFile.open(QIODevice::WriteOnly)) return {};
    scriptFile.write(script.toUtf8());
    scriptFile.close();
    const QString path = dir->filePath(name);
    QFile program(path);
    if (!program.open(QIODevice::WriteOnly)) return {};
    // With exec the shell is replaced by the fake engine, so the process the window starts is the
    // engine itself and not a shell with the engine as its child. The single quotes keep paths
    // with spaces whole.
    program.write("#!/bin/sh\nexec '" + FakeEngine::path().toUtf8() + "' '" + scriptPath.toUtf8() +
                  "'\n");
    // Closing puts the text on disk, and Linux refuses to start a program file that is still open
    // for writing.
    program.close();
    // A newly written file is not executable. The owner's execute bit is added to the permissions
    // it already has.
    program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
    return path;
}

// Checks the layout of the window from the outside in: the window and its tabs, the order of
// widgets on the General page, the grid cell and text of each, then the same for the Board page
// and last the button box. It uses no settings file, so the checked states it expects are the
// defaults.
void SettingsWindowTest::form() {
    makeSettings();
    QCOMPARE(settings->objectName(), QString("Settings"));
    QCOMPARE(settings->windowTitle(), QString("Settings"));
    QVERIFY(settings->windowFlags() & Qt::Dialog);
    // A minimum size from the layouts rather than a fixed size: the window may grow.
    QCOMPARE(settings->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    settings->show();
    QVERIFY(QTest::qWaitForWindowExposed(settings));
    QVERIFY(settings->width() >= 314 && settings->height() >= 288);
    // The engine note changes as its options are read, and the layouts follow over events.
    QTRY_COMPARE(settings->minimumSize(), settings->layout()->minimumSize());

    auto* tabs = find<QTabWidget>("tabWidget");
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QString("General"));
    QCOMPARE(tabs->tabText(1), QString("Board"));
    QCOMPARE(tabs->currentWidget()->objectName(), QString("general"));
    QCOMPARE(tabs->widget(1)->objectName(), QString("board2d"));
    QCOMPARE(tabs->locale(), QLocale(QLocale::English, QLocale::UnitedStates));

    // The General page keeps its widgets and their order; the strength group follows them.
    QStringList order;
    // The children come in the order they were added to the page. The layout is a child as well
    // but no widget, and the cast leaves it out. Labels are listed by their fields, so they need
    // no names of their own.
    for (QObject* child : find<QWidget>("general")->children())
        if (auto* widget = qobject_cast<QWidget*>(child)) order << described(widget);
    QCOMPARE(order, QStringList({"radioButtonW", "radioButtonB", "label of spinBoxDepth",
                                 "label of lineEdit", "lineEdit", "pushButtonEnginePath",
                                 "label of spinBoxTime", "spinBoxDepth", "spinBoxTime",
                                 "groupBoxStrength", "checkBoxQueen", "groupBoxTimeControl",
                                 "label of comboBoxLanguage", "comboBoxLanguage",
                                 "labelLanguageNote"}));
    // Each widget in its cell with its text; each label in the cell before its field.
    struct Placed {
        // One expected cell. On the General page an empty text means that the text is not
        // compared, because a spin box has a text property too and gives its number there.
        QWidget* widget;
        int row, column;
        QString text;
    };
    auto* depth = find<QWidget>("spinBoxDepth");
    auto* time = find<QWidget>("spinBoxTime");
    auto* enginePath = find<QWidget>("lineEdit");
    const Placed general[] = {
        {find<QWidget>("radioButtonW"), 0, 0, "Play against computer as White"},
        {find<QWidget>("radioButtonB"), 1, 0, "Play against computer as Black"},
        {labelOf(depth), 2, 0, "Search depth:"},
        {depth, 2, 1, ""},
        {labelOf(time), 3, 0, "Search time(sec):"},
        {time, 3, 1, ""},
        {labelOf(enginePath), 4, 0, "Engine:"},
        {enginePath, 4, 1, ""},
        {find<QWidget>("pushButtonEnginePath"), 4, 2, "Search"},
        {find<QWidget>("groupBoxStrength"), 5, 0, ""},
        {find<QWidget>("checkBoxQueen"), 6, 0, "Always promote to a queen"},
        {find<QWidget>("groupBoxTimeControl"), 7, 0, ""},
    };
    auto* generalGrid = qobject_cast<QGridLayout*>(find<QWidget>("general")->layout());
    QVERIFY(generalGrid);
    for (const Placed& p : general) {
        const QString cell = QString("row %1, column %2").arg(p.row).arg(p.column);
        QVERIFY2(p.widget, qPrintable(cell));
        int r, col, rs, cs;
        // Gives row, column and the two spans. The spans are read because the call wants them, but
        // they are not compared, so a widget that reaches over several columns passes with its
        // first cell.
        generalGrid->getItemPosition(generalGrid->indexOf(p.widget), &r, &col, &rs, &cs);
        QCOMPARE(QPoint(r, col), QPoint(p.row, p.column));
        // Labels, buttons and line edits have no common class with a text() method, so the text is
        // read by property name.
        if (!p.text.isEmpty()) QCOMPARE(p.widget->property("text").toString(), p.text);
    }
    QVERIFY(find<QRadioButton>("radioButtonW")->isChecked());
    QVERIFY(!find<QRadioButton>("radioButtonB")->isChecked());
    QVERIFY(!find<QLineEdit>("lineEdit")->isReadOnly());
    QCOMPARE(find<QSpinBox>("spinBoxDepth")->minimum(), 1);
    QCOMPARE(find<QSpinBox>("spinBoxDepth")->maximum(), 20);
    QCOMPARE(find<QSpinBox>("spinBoxTime")->minimum(), 1);
    QCOMPARE(find<QSpinBox>("spinBoxTime")->maximum(), 99);
    QCOMPARE(find<QGroupBox>("groupBoxStrength")->title(), QString("Engine strength"));
    QCOMPARE(find<QRadioButton>("radioButtonFull")->text(), QString("Full strength"));
    QVERIFY(find<QRadioButton>("radioButtonFull")->isChecked());
    QVERIFY(find<QCheckBox>("checkBoxQueen")->isChecked());

    // The Board page: one frame in the label column of the form's second row, holding a grid.
    auto* form = qobject_cast<QFormLayout*>(find<QWidget>("board2d")->layout());
    QVERIFY(form);
    auto* whiteColour = find<QWidget>("wSqCButton");
    QWidget* frame = whiteColour->parentWidget();
    QVERIFY(qobject_cast<QFrame*>(frame));
    // Starts at a value no row has, so that a frame the form does not hold cannot pass as row 1.
    // Rows count from 0.
    int row = -1;
    QFormLayout::ItemRole role;
    form->getWidgetPosition(frame, &row, &role);
    QCOMPARE(row, 1);
    QCOMPARE(role, QFormLayout::LabelRole);
    auto* grid = qobject_cast<QGridLayout*>(frame->layout());
    QVERIFY(grid);
    auto* blackColour = find<QWidget>("bSqCButton");
    auto* font = find<QWidget>("fontButton");
    auto* pieces = find<QWidget>("pieceButton");
    auto* volume = find<QWidget>("sliderVolume");
    const Placed cells[] = {
        {labelOf(whiteColour), 0, 0, "White square:"},
        {whiteColour, 0, 1, ""},
        {find<QWidget>("wSqPathButton"), 0, 2, "Path"},
        {labelOf(blackColour), 1, 0, "Black square:"},
        {blackColour, 1, 1, ""},
        {find<QWidget>("bSqPathButton"), 1, 2, "Path"},
        {labelOf(font), 2, 0, "Fonts:"},
        {font, 2, 1, "A1"},
        {labelOf(pieces), 3, 0, "Pieces:"},
        {pieces, 3, 1, "Path"},
        {find<QWidget>("checkBoxAnimation"), 4, 0,
         "Slide the pieces of the engine's moves and take-backs"},
        {find<QWidget>("checkBoxSound"), 5, 0, "Sounds of moves and of the game's end"},
        {labelOf(volume), 6, 0, "Volume:"},
        {volume, 6, 1, ""}};
    for (const Placed& c : cells) {
        const QString cell = QString("row %1, column %2").arg(c.row).arg(c.column);
        QVERIFY2(c.widget, qPrintable(cell));
        int r, col, rs, cs;
        grid->getItemPosition(grid->indexOf(c.widget), &r, &col, &rs, &cs);
        QCOMPARE(QPoint(r, col), QPoint(c.row, c.column));
        // Unlike on the General page, empty texts are compared here: a colour button must show no
        // text beside its swatch. The slider has no text property at all, and the invalid value it
        // gives turns into an empty string as well.
        QCOMPARE(c.widget->property("text").toString(), c.text);
    }
    // The buttons sit in a frame of their own below the tabs.
    auto* buttons = find<QDialogButtonBox>("buttonBox");
    QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults);
    QVERIFY(qobject_cast<QFrame*>(buttons->parentWidget()));
    QCOMPARE(buttons->parentWidget()->parentWidget(), static_cast<QWidget*>(settings));
}
// The window is filled twice: once when it is made, which the first block checks without showing
// it, and again at show(), after the store has changed behind it. Most stored values differ from
// the defaults, so a widget left unfilled is noticed.
void SettingsWindowTest::filledFromValuesAtEveryShow() {
    writeFile("<Board2D><wSqColor>#112233</wSqColor><bSqColor>#445566</bSqColor>"
              "<font>DejaVu Serif,15,-1,5,400,0,0,0,0,0,0,0,0,0,0,1</font>"
              "<enginePath>/x/engine</enginePath><depth>7</depth><time>150</time>"
              "<language>en</language><playerSide>black</playerSide>"
              "<limitStrength>1</limitStrength><elo>1800</elo><skillLevel>4</skillLevel>"
              "<windowGeometry/><alwaysQueen>0</alwaysQueen></Board2D>");
    makeSettings();
    QCOMPARE(iconColour(find<QPushButton>("wSqCButton")), QColor("#112233"));
    QCOMPARE(iconColour(find<QPushButton>("bSqCButton")), QColor("#445566"));
    QCOMPARE(find<QPushButton>("fontButton")->font().family(), QString("DejaVu Serif"));
    QCOMPARE(find<QLineEdit>("lineEdit")->text(), QString("/x/engine"));
    QCOMPARE(find<QSpinBox>("spinBoxDepth")->value(), 7);
    // The file says 150, but the spin box ends at 99, so it shows 99.
    QCOMPARE(find<QSpinBox>("spinBoxTime")->value(), 99);
    QVERIFY(find<QRadioButton>("radioButtonB")->isChecked());
    QVERIFY(find<QRadioButton>("radioButtonLimited")->isChecked());
    QCOMPARE(find<QSpinBox>("spinBoxElo")->value(), 1800);
    QCOMPARE(find<QSpinBox>("spinBoxSkill")->value(), 4);
    QVERIFY(!find<QCheckBox>("checkBoxQueen")->isChecked());
    // Values changed behind the window's back show when it is shown again.
    SettingsValues changed = store->values();
    // The values are copied out, changed and applied as a whole. The window is hidden at this
    // point, so the new ones need only appear with the next show(): depth goes from 7 to 3, and
    // the side from Black to White.
    changed.alwaysQueen = true;
    changed.humanPlaysWhite = true;
    changed.depth = 3;
    changed.strength.limited = false;
    store->apply(changed);
    settings->show();
    QVERIFY(find<QRadioButton>("radioButtonW")->isChecked());
    QCOMPARE(find<QSpinBox>("spinBoxDepth")->value(), 3);
    QVERIFY(find<QRadioButton>("radioButtonFull")->isChecked());
    QVERIFY(find<QCheckBox>("checkBoxQueen")->isChecked());
}
// Follows one colour through the window: chosen, it is pending and on the swatch; cancelled, both
// go back; and an OK in a second visit stores the old colour. That last step would catch a Cancel
// that resets the look but keeps the pending value.
void SettingsWindowTest::colourChosenThenCancelled() {
    makeSettings();
    QSignalSpy appliedSpy(store, &SettingsStore::applied);
    settings->show();
    const QColor applied = store->values().wSqColor;
    // Here the real colour dialog runs, answered by the timer. Other tests replace
    // Settings::dialogs.color and open no dialog at all.
    whenDialogShows<QColorDialog>([](QColorDialog* dialog) {
        dialog->setCurrentColor(QColor("#abcdef"));
        dialog->accept();
    });
    QTest::mouseClick(find<QPushButton>("wSqCButton"), Qt::LeftButton);
    QCOMPARE(settings->pendingWSqColor, QColor("#abcdef"));
    // Choosing a colour also switches the square from its image to the colour. The flag is pending
    // in the same way and must be taken back by Cancel together with the colour.
    QVERIFY(settings->pendingSWSqColor);
    QCOMPARE(iconColour(find<QPushButton>("wSqCButton")), QColor("#abcdef"));

    QTest::mouseClick(find<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Cancel),
                      Qt::LeftButton);
    QVERIFY(settings->isHidden());
    QVERIFY(appliedSpy.isEmpty());
    // This test writes no settings file, so a file here could only come from a Cancel that saved.
    QVERIFY(!QFile::exists(AppPaths::userSettingsFile()));
    // Cancel puts the pending colour and the swatch back, so a later OK does not apply it.
    QCOMPARE(settings->pendingWSqColor, applied);
    QVERIFY(!settings->pendingSWSqColor);
    QCOMPARE(iconColour(find<QPushButton>("wSqCButton")), applied);
    settings->show();
    clickOk();
    QCOMPARE(store->values().wSqColor, applied);
    QVERIFY(!store->values().sWSqColor);
}
// The pending colour is set by hand to one that is neither the default nor the one picked. If the
// window took the dialog's current colour in spite of the rejection, it would read #fefefe; if it
// reset the value, it would not be #010101.
void SettingsWindowTest::colourDialogCancelled() {
    makeSettings();
    settings->pendingBSqColor = QColor("#010101");
    whenDialogShows<QColorDialog>([](QColorDialog* dialog) {
        dialog->setCurrentColor(QColor("#fefefe"));
        dialog->reject();
    });
    QTest::mouseClick(find<QPushButton>("bSqCButton"), Qt::LeftButton);
    QCOMPARE(settings->pendingBSqColor, QColor("#010101"));
    QVERIFY(!settings->pendingSBSqColor);
}

// A square shows either a colour or an image, and the last choice wins. A colour is picked first,
// so the flag is set when the image is chosen and its clearing can be seen.
void SettingsWindowTest::squareImageAfterColour() {
    makeSettings();
    settings->show();
    whenDialogShows<QColorDialog>([](QColorDialog* dialog) {
        dialog->setCurrentColor(Qt::red);
        dialog->accept();
    });
    QTest::mouseClick(find<QPushButton>("wSqCButton"), Qt::LeftButton);
    QVERIFY(settings->pendingSWSqColor);

    // Set by hand to learn where the picker starts: it should open at the pending path, which the
    // test reads back from asked[0].start at the end.
    settings->pendingWSqPath = "old.png";
    Settings::dialogs.openFile = [this](QWidget* parent, const QString& caption,
                                        const QString& start) {
        asked << Asked{parent, caption, start};
        return QString("/images/light.png");
    };
    QTest::mouseClick(find<QPushButton>("wSqPathButton"), Qt::LeftButton);
    QCOMPARE(settings->pendingWSqPath, QString("/images/light.png"));
    QVERIFY(!settings->pendingSWSqColor);
    clickOk();
    QVERIFY(!store->values().sWSqColor);
    QCOMPARE(store->values().wSqPath, QString("/images/light.png"));

    // A cancelled dialog gives an empty path and changes nothing.
    Settings::dialogs.openFile = [this](QWidget* parent, const QString& caption,
                                        const QString& start) {
        asked << Asked{parent, caption, start};
        return QString();
    };
    // Set by hand so that the cancelled picker has something to destroy. Were the empty path taken
    // as a choice, the flag would be cleared as it was for the white square.
    settings->pendingSBSqColor = true;
    QTest::mouseClick(find<QPushButton>("bSqPathButton"), Qt::LeftButton);
    QVERIFY(settings->pendingSBSqColor);
    QVERIFY(settings->pendingBSqPath.isEmpty());

    // Both clicks went through a picker, the cancelled one included, and stand in the order of the
    // clicks: white square first, black second.
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[0].parent, settings);
    QCOMPARE(asked[0].caption, QString("White Square File"));
    QCOMPARE(asked[0].start, QString("old.png"));
    QCOMPARE(asked[1].caption, QString("Black Square File"));
}

// The three answers of the folder picker in turn: a complete folder, a cancelled dialog, and
// folders the window refuses. After the first, the pending path must stay at the complete folder
// through all the rest.
void SettingsWindowTest::pieceDirectory() {
    makeSettings();
    settings->pendingPiecePath = "media";
    Settings::dialogs.directory = [this](QWidget* parent, const QString& caption,
                                         const QString& start) {
        asked << Asked{parent, caption, start};
        return QString(QUORVEL_SOURCE_DIR "/media");
    };
    QTest::mouseClick(find<QPushButton>("pieceButton"), Qt::LeftButton);
    QCOMPARE(settings->pendingPiecePath, QString(QUORVEL_SOURCE_DIR "/media"));
    QVERIFY(warnings.isEmpty());
    // The folder is pending at this point. The store keeps its empty path until OK, which this
    // test does not press.
    QVERIFY(store->values().piecePath.isEmpty());
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].parent, settings);
    QCOMPARE(asked[0].caption, QString("Pieces path"));
    QCOMPARE(asked[0].start, QString("media"));

    Settings::dialogs.directory = [](QWidget*, const QString&, const QString&) {
        return QString();
    };
    QTest::mouseClick(find<QPushButton>("pieceButton"), Qt::LeftButton);
    QCOMPARE(settings->pendingPiecePath, QString(QUORVEL_SOURCE_DIR "/media"));

    // A folder without all twelve pictures is refused, naming those it lacks; the old one stays.
    QTemporaryDir partial;
    // Two of the twelve pictures, one as SVG and one as PNG. Both kinds count, so the warning must
    // name the ten others and neither wp nor bk.
    QVERIFY(QFile::copy(QUORVEL_SOURCE_DIR "/media/wp.svg", partial.filePath("wp.svg")));
    QVERIFY(QFile::copy(QUORVEL_SOURCE_DIR "/media/bk.png", partial.filePath("bk.png")));
    // Two kinds of refusal with different texts: a folder that exists but lacks pictures, and one
    // that cannot be read at all. Each round adds one warning, so two are expected afterwards.
    for (const QString& folder : {partial.path(), QString("/nonexistent/pieces")}) {
        // Refers to the loop variable, which is enough because the click below calls it within the
        // same round. The next round puts a new function in its place.
        Settings::dialogs.directory = [&](QWidget*, const QString&, const QString&) {
            return folder;
        };
        QTest::mouseClick(find<QPushButton>("pieceButton"), Qt::LeftButton);
        QCOMPARE(settings->pendingPiecePath, QString(QUORVEL_SOURCE_DIR "/media"));
    }
    QCOMPARE(warnings.size(), 2);
    QCOMPARE(warnings[0], QString("The folder %1 cannot be used for the pieces: these pictures "
                                  "are missing or unreadable: bp, wn, bn, wb, bb, wr, br, wq, bq, "
                                  "wk (SVG or PNG).")
                              .arg(partial.path()));
    QCOMPARE(warnings[1], QString("The folder /nonexistent/pieces cannot be used for the pieces: "
                                  "it cannot be read."));
}

// Runs the real font dialog. The button serves as the sample: it takes on the chosen font while
// its text stays A1. The last check holds that the store keeps a size other than 21 until OK.
void SettingsWindowTest::fontChosen() {
    makeSettings();
    const QFont chosen("DejaVu Sans Mono", 21);
    whenDialogShows<QFontDialog>([chosen](QFontDialog* dialog) {
        dialog->setCurrentFont(chosen);
        dialog->accept();
    });
    QTest::mouseClick(find<QPushButton>("fontButton"), Qt::LeftButton);
    QCOMPARE(settings->pendingFont.family(), chosen.family());
    QCOMPARE(settings->pendingFont.pointSize(), 21);
    QCOMPARE(find<QPushButton>("fontButton")->font().pointSize(), 21);
    QCOMPARE(find<QPushButton>("fontButton")->text(), QString("A1"));
    QVERIFY(store->values().font.pointSize() != 21);
}

// Takes one path through choose and Cancel, then a cancelled picker, then choose and OK. The
// store, the pending value, the line edit and the file are compared separately, because each could
// keep the chosen path by itself.
void SettingsWindowTest::engineChosenThenCancelled() {
    writeFile("<Board2D><enginePath>/old/engine</enginePath></Board2D>");
    makeSettings();
    settings->show();
    const QString path = "/usr/games/my engine";
    // Installed after the window is made and shown, so that debug lines from opening it are not
    // counted.
    qInstallMessageHandler(collectDebug);
    Settings::dialogs.openFile = [this, path](QWidget* parent, const QString& caption,
                                              const QString& start) {
        asked << Asked{parent, caption, start};
        return path;
    };
    QTest::mouseClick(find<QPushButton>("pushButtonEnginePath"), Qt::LeftButton);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].caption, QString("Engine"));
    QCOMPARE(asked[0].start, QString("/old/engine"));
    QCOMPARE(settings->pendingEnginePath, path);
    QCOMPARE(store->values().enginePath, QString("/old/engine"));
    QCOMPARE(find<QLineEdit>("lineEdit")->text(), path);
    // One line for the one choice. The quotes are those that QDebug puts around a QString; they
    // also show that the space in the path came through.
    QCOMPARE(debugLines, QStringList("\"" + path + "\""));

    // Cancel forgets the path chosen in this visit.
    QTest::mouseClick(find<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Cancel),
                      Qt::LeftButton);
    QCOMPARE(store->values().enginePath, QString("/old/engine"));
    QCOMPARE(settings->pendingEnginePath, QString("/old/engine"));
    QCOMPARE(find<QLineEdit>("lineEdit")->text(), QString("/old/engine"));
    // A second store made on the spot reads the file again, which shows what is on disk and not
    // what the first store has in memory.
    QCOMPARE(SettingsStore().values().enginePath, QString("/old/engine"));

    // A cancelled file dialog changes nothing; a chosen path is applied and stored by OK.
    settings->show();
    Settings::dialogs.openFile = [](QWidget*, const QString&, const QString&) { return QString(); };
    QTest::mouseClick(find<QPushButton>("pushButtonEnginePath"), Qt::LeftButton);
    QCOMPARE(settings->pendingEnginePath, QString("/old/engine"));
    // One more line than after the first choice: going through the picker without choosing is
    // logged too.
    QCOMPARE(debugLines.size(), 2);
    Settings::dialogs.openFile = [path](QWidget*, const QString&, const QString&) { return path; };
    QTest::mouseClick(find<QPushButton>("pushButtonEnginePath"), Qt::LeftButton);
    clickOk();
    QCOMPARE(store->values().enginePath, path);
    SettingsStore reread;
    QCOMPARE(reread.values().enginePath, path);
}
// OK hands every value to the store, which writes the file and then tells whoever listens; the
// window reaches no other object.
void SettingsWindowTest::okAppliesInOrder() {
    makeSettings();
    bool fileExistedAtChange = true;
    QColor colourAtChange;
    int changes = 0;
    // The listener runs during the click on OK, so it sees file and values as they are at the
    // moment of the signal. Looking after the click could not tell whether the file was written
    // before or after the change was announced.
    connect(store, &SettingsStore::applied, this, [&] {
        ++changes;
        fileExistedAtChange = QFile::exists(AppPaths::userSettingsFile());
        colourAtChange = store->values().wSqColor;
    });
    settings->show();
    // These come after show(), because show() fills the window from the store and would overwrite
    // them. Values with a picker are set as pending ones; the rest go through their widgets, as an
    // edit by hand would.
    settings->pendingWSqColor = QColor("#102030");
    settings->pendingBSqColor = QColor("#405060");
    settings->pendingFont = QFont("DejaVu Serif", 9);
    settings->pendingPiecePath = "pieces";
    settings->pendingWSqPath = "w.png";
    settings->pendingBSqPath = "b.png";
    settings->pendingSWSqColor = true;
    settings->pendingSBSqColor = false;
    find<QRadioButton>("radioButtonB")->setChecked(true);
    find<QSpinBox>("spinBoxDepth")->setValue(14);
    find<QSpinBox>("spinBoxTime")->setValue(6);
    find<QCheckBox>("checkBoxQueen")->setChecked(false);

    QTest::mouseClick(find<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);

    QCOMPARE(store->values().wSqColor, QColor("#102030"));
    QCOMPARE(store->values().bSqColor, QColor("#405060"));
    QCOMPARE(store->values().font.family(), QString("DejaVu Serif"));
    QCOMPARE(store->values().piecePath, QString("pieces"));
    QCOMPARE(store->values().wSqPath, QString("w.png"));
    QCOMPARE(store->values().bSqPath, QString("b.png"));
    QVERIFY(store->values().sWSqColor);
    QVERIFY(!store->values().sBSqColor);
    QVERIFY(!store->values().humanPlaysWhite);
    QCOMPARE(store->values().depth, 14);
    QCOMPARE(store->values().time, 6);
    QVERIFY(!store->values().alwaysQueen);
    // The change is told once, with the values taken and the file written.
    QCOMPARE(changes, 1);
    QCOMPARE(colourAtChange, QColor("#102030"));
    QVERIFY(fileExistedAtChange);
    QVERIFY(QFile::exists(AppPaths::userSettingsFile()));
    QVERIFY(settings->isHidden());

    SettingsStore reread;
    QCOMPARE(reread.values().depth, 14);
    QCOMPARE(reread.values().wSqColor, QColor("#102030"));
    QVERIFY(!reread.values().alwaysQueen);
}

// An OK whose file cannot be written (here: a file size limit, as on a full disk) says so,
// keeps the window open with the edits, takes nothing and leaves the old file as it was.
void SettingsWindowTest::okThatCannotSave() {
    // 50 bytes, which stays below the 64 of the limit set further down, while the full set of
    // elements that OK writes does not fit. The text is kept for a byte by byte comparison
    // afterwards.
    const QByteArray original = "<Board2D><depth>5</depth><time>4</time></Board2D>\n";
    writeFile(original);
    makeSettings();
    int changes = 0;
    connect(store, &SettingsStore::applied, this, [&] { ++changes; });
    settings->show();
    find<QSpinBox>("spinBoxDepth")->setValue(15);
    {
        // Limit and capture last until the end of this block. The limit has to be lifted by then,
        // as the second OK below must be able to write.
        FileSizeLimit limit(64);
        QVERIFY(limit.isSet());
        StdoutCapture out;
        QTest::mouseClick(find<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    }
    QCOMPARE(warnings, QStringList("Cannot save settings.xml: File too large.\n"
                                   "The settings were not saved."));
    // The failed save has to leave both sides as they were: the window open with the edited 15,
    // the store still at 5, and no listener told.
    QVERIFY(settings->isVisible());
    QCOMPARE(find<QSpinBox>("spinBoxDepth")->value(), 15);
    QCOMPARE(store->values().depth, 5);
    QCOMPARE(changes, 0);
    QCOMPARE(ScratchDir::settingsText(), original);
    // The folder holds the old file and nothing else, so a half-written or temporary file left
    // behind by the failed save would be found here.
    QCOMPARE(QDir("media").entryList(QDir::Files), QStringList("settings.xml"));

    // Once it can be written, OK saves the edits.
    QTest::mouseClick(find<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
    QVERIFY(settings->isHidden());
    QCOMPARE(changes, 1);
    QCOMPARE(SettingsStore().values().depth, 15);
}

// A file from a newer version: OK keeps the elements this one does not know, after its own.
void SettingsWindowTest::unknownElementsSurviveOk() {
    // The unknown elements stand between and after known ones, one with an attribute and a nested
    // element, so that reading has to get past them and writing has to keep more than plain text.
    writeFile("<Board2D><depth>5</depth><boardTheme name=\"walnut\"><grain>fine</grain>"
              "</boardTheme><time>4</time><clockFace>digital</clockFace></Board2D>\n");
    makeSettings();
    QCOMPARE(store->values().time, 4); // read past the unknown element
    settings->show();
    find<QSpinBox>("spinBoxDepth")->setValue(9);
    QTest::mouseClick(find<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
    const QByteArray written = ScratchDir::settingsText();
    // windowLayout ends the known elements. The unknown ones follow in their old order, moved
    // behind time although boardTheme stood before it, and are indented anew with four spaces a
    // level.
    QVERIFY2(written.endsWith("    <windowLayout></windowLayout>\n"
                              "    <boardTheme name=\"walnut\">\n"
                              "        <grain>fine</grain>\n"
                              "    </boardTheme>\n"
                              "    <clockFace>digital</clockFace>\n"
                              "</Board2D>\n"),
             written.constData());
    SettingsStore reread;
    QCOMPARE(reread.values().depth, 9);
    QCOMPARE(reread.values().time, 4);
    // Counts top-level elements: boardTheme with the grain inside it is one, clockFace the other.
    QCOMPARE(reread.values().unknownElements.size(), 2);
}

// Every kind of edit, cancelled: the next OK stores the values from before the edits.
void SettingsWindowTest::cancelThenOkSavesNothingCancelled() {
    // The values as they were before the edits. alwaysQueen is left out of the file, so the final
    // check on it expects the default, true.
    const QByteArray original =
        "<Board2D><wSqColor>#111111</wSqColor><bSqColor>#222222</bSqColor>"
        "<font>DejaVu Sans,11,-1,5,700,0,0,0,0,0,0,0,0,0,0,1</font><piecePath>pieces</piecePath>"
        "<wSqPath>w.png</wSqPath><bSqPath>b.png</bSqPath><sWSqColor>0</sWSqColor>"
        "<sBSqColor>1</sBSqColor><enginePath>/old/engine</enginePath><depth>5</depth>"
        "<time>4</time><language>en</language><playerSide>white</playerSide>"
        "<limitStrength>0</limitStrength><elo>1500</elo><skillLevel>10</skillLevel></Board2D>";
    writeFile(original);
    makeSettings();
    settings->show();
    // All four kinds of chooser answer at once, without a dialog, so one loop can click through
    // every button that opens one.
    Settings::dialogs.color = [](const QColor&, QWidget*) { return QColor("#abcdef"); };
    // The caption becomes part of the path, which gives each file button an answer of its own. A
    // path that ended up in the wrong value could be told by it, for instance /chosen/Engine.
    Settings::dialogs.openFile = [](QWidget*, const QString& caption, const QString&) {
        return "/chosen/" + caption;
    };
    Settings::dialogs.directory = [](QWidget*, const QString&, const QString&) {
        return QString("/chosen/pieces");
    };
    // Returns its font whether or not there was a choice, so the answer yes or no goes through the
    // first argument and has to be set.
    Settings::dialogs.font = [](bool* confirmed, const QFont&, QWidget*) {
        *confirmed = true;
        return QFont("DejaVu Serif", 20);
    };
    for (const char* button : {"wSqCButton", "bSqCButton", "wSqPathButton", "bSqPathButton",
                               "pieceButton", "fontButton", "pushButtonEnginePath"})
        QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton);
    find<QRadioButton>("radioButtonB")->setChecked(true);
    find<QSpinBox>("spinBoxDepth")->setValue(15);
    find<QSpinBox>("spinBoxTime")->setValue(30);
    find<QRadioButton>("radioButtonLimited")->setChecked(true);
    find<QSpinBox>("spinBoxElo")->setValue(2000);
    find<QSpinBox>("spinBoxSkill")->setValue(3);
    find<QCheckBox>("checkBoxQueen")->setChecked(false);
    // Shows that the clicks did change the window. Without it the test would also pass if the
    // edits had never arrived.
    QCOMPARE(settings->pendingEnginePath, QString("/chosen/Engine"));
    QTest::mouseClick(find<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Cancel),
                      Qt::LeftButton);

    // The window shows the applied values again, and OK writes exactly them.
    settings->show();
    QCOMPARE(iconColour(find<QPushButton>("wSqCButton")), QColor("#111111"));
    QCOMPARE(iconColour(find<QPushButton>("bSqCButton")), QColor("#222222"));
    QCOMPARE(find<QPushButton>("fontButton")->font().pointSize(), 11);
    QCOMPARE(find<QLineEdit>("lineEdit")->text(), QString("/old/engine"));
    QVERIFY(find<QRadioButton>("radioButtonW")->isChecked());
    QCOMPARE(find<QSpinBox>("spinBoxDepth")->value(), 5);
    QVERIFY(find<QRadioButton>("radioButtonFull")->isChecked());
    clickOk();
    SettingsStore reread;
    // Read from the file, through a new store. The first store alone would not show what OK has
    // written.
    QCOMPARE(reread.values().wSqColor, QColor("#111111"));
    QCOMPARE(reread.values().bSqColor, QColor("#222222"));
    QCOMPARE(reread.values().font.family(), QString("DejaVu Sans"));
    QCOMPARE(reread.values().font.pointSize(), 11);
    QCOMPARE(reread.values().piecePath, QString("pieces"));
    QCOMPARE(reread.values().wSqPath, QString("w.png"));
    QCOMPARE(reread.values().bSqPath, QString("b.png"));
    QVERIFY(!reread.values().sWSqColor);
    QVERIFY(reread.values().sBSqColor);
    QCOMPARE(reread.values().enginePath, QString("/old/engine"));
    QCOMPARE(reread.values().depth, 5);
    QCOMPARE(reread.values().time, 4);
    QVERIFY(reread.values().humanPlaysWhite);
    // The fields are limited, Elo and skill level. All three edits, to true, 2000 and 3, must be
    // gone.
    QCOMPARE(reread.values().strength, EngineStrength({false, 1500, 10}));
    QVERIFY(reread.values().alwaysQueen);
}

// The side chosen is the stored one; who plays which side in the game in progress is the game's.
void SettingsWindowTest::sideChoice_data() {
    // One row for each side, since a single one could pass by agreeing with the default.
    QTest::addColumn<bool>("chooseWhite");
    QTest::newRow("White chosen") << true;
    QTest::newRow("Black chosen") << false;
}

void SettingsWindowTest::sideChoice() {
    makeSettings();
    QFETCH(bool, chooseWhite);
    SettingsValues other = store->values();
    // The store first gets the opposite side, so the choice is a real change in both rows. For
    // White chosen it holds false before the window is shown and must hold true after OK.
    other.humanPlaysWhite = !chooseWhite;
    store->apply(other);
    settings->show();
    find<QRadioButton>(chooseWhite ? "radioButtonW" : "radioButtonB")->setChecked(true);
    clickOk();
    QCOMPARE(store->values().humanPlaysWhite, chooseWhite);
    SettingsStore reread;
    QCOMPARE(reread.values().humanPlaysWhite, chooseWhite);
}

// The font dialog opens on the coordinate font, and OK without a change gives it back (a
// regular font used to open on the family's first style, an oblique one).
void SettingsWindowTest::fontPickerStartsOnCurrentFont_data() {
    // The rows are texts in the form of QFont::toString(). 400 and 700 are the normal and bold
    // weights, and the 1 right after the weight in the serif row makes it italic.
    QTest::addColumn<QString>("font");
    QTest::newRow("regular") << "DejaVu Sans,11,-1,5,400,0,0,0,0,0,0,0,0,0,0,1";
    QTest::newRow("bold") << "DejaVu Sans,11,-1,5,700,0,0,0,0,0,0,0,0,0,0,1";
    QTest::newRow("serif italic") << "DejaVu Serif,13,-1,5,400,1,0,0,0,0,0,0,0,0,0,1";
    QTest::newRow("mono") << "DejaVu Sans Mono,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1";
}

// Looks at the two halves separately: first which font the window hands to the picker, then what
// the real font dialog gives back when it is accepted untouched.
void SettingsWindowTest::fontPickerStartsOnCurrentFont() {
    QFETCH(QString, font);
    writeFile("<Board2D><font>" + font.toUtf8() + "</font></Board2D>");
    makeSettings();
    settings->show();
    const QFont current = store->values().font;
    // Compares what the person sees of a font: family, size, weight and slant. QFont's own
    // comparison would also take in details such as the style name, which may differ after a
    // dialog although the font looks the same.
    const auto same = [&current](const QFont& other) {
        return other.family() == current.family() && other.pointSize() == current.pointSize() &&
               other.weight() == current.weight() && other.style() == current.style();
    };

    QFont initial;
    // Notes the starting font and then declines, so the pending font is not changed before the
    // second half.
    Settings::dialogs.font = [&initial](bool* confirmed, const QFont& start, QWidget*) {
        initial = start;
        *confirmed = false;
        return start;
    };
    QTest::mouseClick(find<QPushButton>("fontButton"), Qt::LeftButton);
    QVERIFY2(same(initial), qPrintable(initial.toString()));

    // Brings back the real font dialog for the second half, and with it the real warning box in
    // place of the collecting one.
    Settings::dialogs = realDialogs;
    whenDialogShows<QFontDialog>([](QFontDialog* dialog) { dialog->accept(); });
    QTest::mouseClick(find<QPushButton>("fontButton"), Qt::LeftButton);
    QVERIFY2(same(settings->pendingFont), qPrintable(settings->pendingFont.toString()));
    clickOk();
    QVERIFY(same(store->values().font));
}

// What the strength control shows for each engine, and that it waits for the engine's answer.
void SettingsWindowTest::strengthControl_data() {
    // Each row is an engine, or the lack of one, with what the window should show once reading has
    // ended. Where no strength can be set, the Elo control is shown disabled with the wide range 0
    // to 5000.
    QTest::addColumn<QString>("script"); // empty: the path column is the engine
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("limitedText");
    QTest::addColumn<QString>("spinBox");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("note");

    // The script has one rule for the command uci. The doubled backslashes leave a backslash and
    // an n in the script, so the whole answer is one say line; %1 takes the engine's name and %2
    // its options.
    const QString uci = "on uci\nsay id name %1\\n%2\\nuciok\n";
    // Offers both means, with the skill level named first, and expects the Elo control: the window
    // prefers Elo whatever the order of the options.
    QTest::newRow("Elo first")
        << uci.arg("Fake Elo 1.0", "option name Skill Level type spin default 20 min 0 max 20\\n"
                                   "option name UCI_LimitStrength type check default false\\n"
                                   "option name UCI_Elo type spin default 1400 min 1000 max 2000")
        << "" << true << "Limited to Elo"
        << "spinBoxElo" << 1000 << 2000 << "Fake Elo 1.0 can be limited to Elo 1000 to 2000.";
    QTest::newRow("skill level")
        << uci.arg("Fake Skill 1.0", "option name Skill Level type spin default 15 min -5 max 15")
        << "" << true << "Limited to skill level"
        << "spinBoxSkill" << -5 << 15 << "Fake Skill 1.0 offers skill levels -5 to 15.";
    QTest::newRow("no means")
        << uci.arg("Fake Plain 1.0", "option name Hash type spin default 16 min 1 max 64") << ""
        << false << "Limited to Elo"
        << "spinBoxElo" << 0 << 5000
        << "Fake Plain 1.0 offers no strength setting (no UCI_Elo or Skill Level option).";
    // Has a rule for uci without an answer, so the reading ends by the time bound. The expected
    // note says 1 s, although strengthControl() sets that bound to 100 ms.
    QTest::newRow("silent engine")
        << "on uci"
        << "" << false << "Limited to Elo"
        << "spinBoxElo" << 0 << 5000
        << "The engine's options could not be read: it did not finish its answer within 1 s.";
    QTest::newRow("no engine chosen")
        << ""
        << "" << false << "Limited to Elo"
        << "spinBoxElo" << 0 << 5000 << "Choose an engine to set its strength.";
    QTest::newRow("no file at the path")
        << ""
        << "/nonexistent/engine" << false << "Limited to Elo"
        << "spinBoxElo" << 0 << 5000 << "No engine was found at this path.";
}

void SettingsWindowTest::strengthControl() {
    QFETCH(QString, script);
    QFETCH(QString, path);
    // A row with a script gets its program made here, and the empty path of the row is replaced by
    // that program's.
    if (!script.isEmpty()) path = engine("fake", script);
    writeFile("<Board2D><enginePath>" + path.toUtf8() + "</enginePath></Board2D>");
    makeSettings();
    // Only the silent engine waits out the bound; the others end when they answer, so a loaded
    // machine gets a generous one.
    EngineBounds bounds = testBounds();
    if (QByteArray(QTest::currentDataTag()) == "silent engine") bounds.startReplyMs = 100;
    // Set before show(), because showing the window starts the reading and the bounds have to be
    // in force by then.
    settings->engineProbe().setBounds(bounds);
    settings->show();
    auto* note = find<QLabel>("labelStrength");
    if (!script.isEmpty()) {
        // Compared straight after show(), before the test gives control back to the event loop, so
        // the answer of the engine cannot have been handled yet. The limited choice is closed for
        // that time.
        QCOMPARE(note->text(), QString("Reading the engine's options…"));
        QVERIFY(!find<QRadioButton>("radioButtonLimited")->isEnabled());
    }
    // Waits for any end and not for Done, since the silent engine ends without an answer and the
    // rows without an engine need not have started one.
    QTRY_VERIFY(settings->engineProbe().state() != EngineProbe::State::Running);

    QTEST(note->text(), "note");
    QTEST(find<QRadioButton>("radioButtonFull")->isEnabled(), "enabled");
    QTEST(find<QRadioButton>("radioButtonLimited")->isEnabled(), "enabled");
    QTEST(find<QRadioButton>("radioButtonLimited")->text(), "limitedText");
    QFETCH(QString, spinBox);
    auto* shown = find<QSpinBox>(qPrintable(spinBox));
    auto* other = find<QSpinBox>(spinBox == "spinBoxElo" ? "spinBoxSkill" : "spinBoxElo");
    QVERIFY(shown->isVisible());
    QVERIFY(!other->isVisible());
    QTEST(shown->isEnabled(), "enabled");
    QTEST(shown->minimum(), "min");
    QTEST(shown->maximum(), "max");
}

// The choice is kept within the engine's range and stored; another engine is read anew.
void SettingsWindowTest::strengthChosen() {
    // One engine for each kind of control. The stored Elo 900 and skill level 40 lie outside what
    // they offer, so the test can follow both a value that is fitted to a range and one that must
    // stay as it is.
    const QString eloEngine =
        engine("elo", "on uci\nsay id name Fake Elo 1.0\\noption name UCI_LimitStrength type "
                      "check default false\\noption name UCI_Elo type spin default 1400 min 1000 "
                      "max 2000\\nuciok\n");
    const QString skillEngine =
        engine("skill", "on uci\nsay id name Fake Skill 1.0\\noption name Skill Level type spin "
                        "default 20 min 0 max 20\\nuciok\n");
    writeFile("<Board2D><enginePath>" + eloEngine.toUtf8() +
              "</enginePath><language/><limitStrength>0</limitStrength><elo>900</elo>"
              "<skillLevel>40</skillLevel></Board2D>");
    makeSettings();
    settings->show();
    QTRY_COMPARE(settings->engineProbe().state(), EngineProbe::State::Done);
    auto* elo = find<QSpinBox>("spinBoxElo");
    QCOMPARE(elo->value(), 1000); // the stored 900 is below what the engine offers

    // Another engine: its options are read at once, and its own control shows.
    Settings::dialogs.openFile = [skillEngine](QWidget*, const QString&, const QString&) {
        return skillEngine;
    };
    QTest::mouseClick(find<QPushButton>("pushButtonEnginePath"), Qt::LeftButton);
    // Checked without waiting: the new engine is being read as soon as it is chosen, not only
    // after OK.
    QCOMPARE(settings->engineProbe().path(), skillEngine);
    QTRY_COMPARE(settings->engineProbe().state(), EngineProbe::State::Done);
    QVERIFY(find<QSpinBox>("spinBoxSkill")->isVisible());
    // The stored 40 is above this engine's range of 0 to 20, so its upper end is shown. That is a
    // matter of the control: the store still has 40, as the end of the test shows.
    QCOMPARE(find<QSpinBox>("spinBoxSkill")->value(), 20);
    QCOMPARE(find<QLabel>("labelStrength")->text(),
             QString("Fake Skill 1.0 offers skill levels 0 to 20."));

    // Cancelled: the first engine is read again at the next show.
    QTest::mouseClick(find<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Cancel),
                      Qt::LeftButton);
    settings->show();
    QCOMPARE(settings->engineProbe().path(), eloEngine);
    QTRY_COMPARE(settings->engineProbe().state(), EngineProbe::State::Done);
    QVERIFY(elo->isVisible());
    find<QRadioButton>("radioButtonLimited")->setChecked(true);
    elo->setValue(1600);
    clickOk();
    // The skill level is no setting of this engine: it keeps its stored value.
    QCOMPARE(store->values().strength, EngineStrength({true, 1600, 40}));
    const QByteArray xml = ScratchDir::settingsText();
    QVERIFY(xml.contains("<limitStrength>1</limitStrength>\n    <elo>1600</elo>\n"
                         "    <skillLevel>40</skillLevel>"));
}

// A stored control is shown in the simplest form that holds it, with what it means.
void SettingsWindowTest::timeControlShown_data() {
    // The stored text counts in seconds and the spin boxes in minutes. For Fischer, 300+3 becomes
    // 5 minutes and 3 seconds; 5400 has no increment and becomes 90 and 0.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("choice"); // none, Fischer, sessions, custom
    QTest::addColumn<QList<int>>("spins");
    QTest::addColumn<QString>("note");
    QTest::newRow("none") << "-" << 0 << QList<int>() << "No time control";
    QTest::newRow("Fischer") << "300+3" << 1 << QList<int>{5, 3} << "5+3";
    QTest::newRow("sudden death") << "5400" << 1 << QList<int>{90, 0} << "90+0";
    // The four numbers are moves, minutes, minutes for the rest, and increment: 5400 s are 90 min
    // and 1800 s are 30 min. Both parts have the same increment of 30, so one spin box can hold
    // it.
    QTest::newRow("two sessions") << "40/5400+30:1800+30" << 2 << QList<int>{40, 90, 30, 30}
                                  << "40 moves in 90 min, then 30 min, +30 s per move";
    QTest::newRow("a repeating session")
        << "20/3600" << 2 << QList<int>{20, 60, 0, 0} << "20 moves in 60 min, repeating";
    // 90 seconds are no whole number of minutes, so the Fischer page cannot show them and the text
    // form is used. The rows after this one go there too: differing increments, a third session,
    // an hourglass.
    QTest::newRow("seconds") << "90+1" << 3 << QList<int>() << "1:30+1";
    QTest::newRow("increments by session") << "40/5400+30:1800" << 3 << QList<int>()
                                           << "40 moves in 90 min (+30 s per move), then 30 min";
    QTest::newRow("three sessions") << "40/7200:20/3600:1800" << 3 << QList<int>()
                                    << "40 moves in 120 min, then 20 moves in 60 min, then 30 min";
    QTest::newRow("hourglass") << "*180" << 3 << QList<int>() << "Hourglass, 3 min each";
}

void SettingsWindowTest::timeControlShown() {
    QFETCH(QString, stored);
    QFETCH(int, choice);
    QFETCH(QList<int>, spins);
    writeFile("<Board2D><timeControl>" + stored.toUtf8() +
              "</timeControl><personTimeControl>600</personTimeControl>"
              "<playOnAfterFlag>1</playOnAfterFlag></Board2D>");
    makeSettings();
    settings->show();
    QCOMPARE(find<QComboBox>("comboBoxTimeControl")->currentIndex(), choice);
    QCOMPARE(find<QStackedWidget>("stackedTimeControl")->currentIndex(), choice);
    // Row 0 belongs to choice 1 and row 1 to choice 2, hence choice - 1 below. For none and custom
    // the list of numbers is empty, so the loop does not run and no row is looked up.
    const char* spinNames[2][4] = {{"spinBoxFischerMinutes", "spinBoxFischerIncrement"},
                                   {"spinBoxSessionMoves", "spinBoxSessionMinutes",
                                    "spinBoxSessionRest", "spinBoxSessionIncrement"}};
    for (int i = 0; i < spins.size(); ++i)
        QCOMPARE(find<QSpinBox>(spinNames[choice - 1][i])->value(), spins[i]);
    // A rest of 0 stands for a session that repeats, and the box shows a word in place of the
    // number.
    if (choice == 2 && spins[2] == 0)
        QCOMPARE(find<QSpinBox>("spinBoxSessionRest")->text(), QString("repeat"));
    // The text field holds the stored control whichever page is in front, not just on the custom
    // one.
    QCOMPARE(find<QLineEdit>("lineEditTimeControl")->text(), stored);
    QTEST(find<QLabel>("labelTimeControl")->text(), "note");
    // The engine's depth and time apply only without a clock.
    QCOMPARE(find<QSpinBox>("spinBoxDepth")->isEnabled(), choice == 0);
    QCOMPARE(find<QSpinBox>("spinBoxTime")->isEnabled(), choice == 0);
    QVERIFY(find<QCheckBox>("checkBoxPersonTime")->isChecked());
    QCOMPARE(find<QLineEdit>("lineEditPersonTime")->text(), QString("600"));
    QCOMPARE(find<QLabel>("labelPersonTime")->text(), QString("10+0"));
    QVERIFY(find<QCheckBox>("checkBoxPlayOn")->isChecked());
    // OK without a change stores the same.
    clickOk();
    // The text must come back unchanged, although for two of the choices it is put together again
    // from spin boxes: 5 minutes and 3 seconds have to give 300+3 and not another spelling.
    QCOMPARE(store->values().timeControl.text(), stored);
    QCOMPARE(store->values().personTimeControl, TimeControl::fischer(600));
    QVERIFY(
        ScratchDir::settingsText().contains("<timeControl>" + stored.toUtf8() + "</timeControl>"));
}

// Each way of choosing a control, the custom text's refusals holding OK back, and the odds.
void SettingsWindowTest::timeControlChosen() {
    // A settings file in the run directory is the one OK writes.
    writeFile("<Board2D></Board2D>");
    makeSettings();
    settings->show();
    auto* choice = find<QComboBox>("comboBoxTimeControl");
    auto* note = find<QLabel>("labelTimeControl");
    auto* ok = find<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok);
    // Presses OK and gives back both stored controls in one text, the game's and the person's,
    // with "same" when the person has none of their own. OK hides the window, so each use is
    // followed by a show() before further edits.
    const auto accept = [&] {
        QTest::mouseClick(ok, Qt::LeftButton);
        return store->values().timeControl.text() + " " +
               (store->values().personTimeControl ? store->values().personTimeControl->text()
                                            : QString("same"));
    };

    choice->setCurrentIndex(1);
    QCOMPARE(find<QStackedWidget>("stackedTimeControl")->currentWidget()->objectName(),
             QString("pageFischer"));
    find<QSpinBox>("spinBoxFischerMinutes")->setValue(3);
    find<QSpinBox>("spinBoxFischerIncrement")->setValue(2);
    QCOMPARE(note->text(), QString("3+2"));
    QVERIFY(!find<QSpinBox>("spinBoxDepth")->isEnabled());
    // 3 minutes are stored as 180 seconds, with the increment of 2 unchanged.
    QCOMPARE(accept(), QString("180+2 same"));
    QVERIFY(ScratchDir::settingsText().contains("<timeControl>180+2</timeControl>"));

    settings->show();
    choice->setCurrentIndex(2);
    find<QSpinBox>("spinBoxSessionMoves")->setValue(40);
    find<QSpinBox>("spinBoxSessionMinutes")->setValue(120);
    find<QSpinBox>("spinBoxSessionRest")->setValue(0);
    find<QSpinBox>("spinBoxSessionIncrement")->setValue(0);
    QCOMPARE(note->text(), QString("40 moves in 120 min, repeating"));
    // 120 minutes are 7200 seconds. The rest of 0 adds no second part to the text, which is how a
    // repeating session is written.
    QCOMPARE(accept(), QString("40/7200 same"));

    // Custom text: refused with its reason, and OK waits until it reads.
    settings->show();
    choice->setCurrentIndex(3);
    auto* custom = find<QLineEdit>("lineEditTimeControl");
    // Changing to the custom form starts from the control in force, so a person can refine it and
    // need not type it anew.
    QCOMPARE(custom->text(), QString("40/7200"));
    custom->setText("0/300");
    QCOMPARE(note->text(), QString("A session needs at least one move."));
    QVERIFY(!ok->isEnabled());
    // The question mark gets a reason of its own and not a complaint about its form: it has a
    // meaning in stored games but cannot be played with.
    custom->setText("?");
    QVERIFY(note->text().contains("unknown control in stored games"));
    QVERIFY(!ok->isEnabled());
    custom->setText("*180");
    QVERIFY(ok->isEnabled());

    // The person's own control: refused text holds OK back too; the same as the game's is no
    // odds.
    auto* own = find<QCheckBox>("checkBoxPersonTime");
    auto* ownText = find<QLineEdit>("lineEditPersonTime");
    QVERIFY(!ownText->isEnabled());
    QVERIFY(!find<QLabel>("labelPersonTime")->isVisible());
    own->setChecked(true);
    QVERIFY(ownText->isEnabled());
    // Ticking the box fills the field with the game's control, so at first both are equal and no
    // odds are given until the text is changed.
    QCOMPARE(ownText->text(), QString("*180"));
    ownText->setText("-5");
    QCOMPARE(find<QLabel>("labelPersonTime")->text(),
             QString("Times and move counts cannot be negative."));
    QVERIFY(!ok->isEnabled());
    ownText->setText("600+10");
    QCOMPARE(find<QLabel>("labelPersonTime")->text(), QString("10+10"));
    find<QCheckBox>("checkBoxPlayOn")->setChecked(true);
    QCOMPARE(accept(), QString("*180 600+10"));
    QVERIFY(store->values().playOnAfterFlag);
    const QByteArray xml = ScratchDir::settingsText();
    QVERIFY(xml.contains("<timeControl>*180</timeControl>\n    <personTimeControl>600+10"
                         "</personTimeControl>\n    <playOnAfterFlag>1</playOnAfterFlag>"));

    settings->show();
    // 180 is not the same as *180: the seconds are equal, but one is a plain control and the other
    // an hourglass. It is therefore kept as the person's own.
    ownText->setText("180");
    QCOMPARE(accept(), QString("*180 180"));
    settings->show();
    // Differs from the game's control by a leading space alone. The result "same" shows that the
    // controls are compared after reading and not letter by letter.
    ownText->setText(" *180");
    QCOMPARE(accept(), QString("*180 same"));

    // Cancel keeps what was applied.
    settings->show();
    choice->setCurrentIndex(0);
    QTest::mouseClick(find<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Cancel),
                      Qt::LeftButton);
    QCOMPARE(store->values().timeControl.text(), QString("*180"));
    settings->show();
    // The hourglass fits none of the simpler forms, so the custom page is in front again. The
    // person's box is open because the last OK found no odds to store.
    QCOMPARE(choice->currentIndex(), 3);
    QVERIFY(!own->isChecked());
}

namespace {

// The texts in the window that do not get the room they ask for.
QStringList cutTexts(QWidget* window) {
    // Compares the size each widget has with the size it asks for, and gives one line for each
    // that has less, with name, text and both sizes. An empty list means that all fit. The caller
    // has to settle the layouts first.
    QStringList cut;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Leaves out what is hidden inside the window, such as the other tab and the stacked pages
        // not in front. The caller brings each of them to the front in turn to have them measured.
        if (!widget->isVisibleTo(window)) continue;
        QSize needed;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            text = label->text();
            // A wrapping label can do with less width than its size hint asks for, as long as it
            // gets more height. So it is measured by its minimum width and by the height its text
            // takes at the width it really has.
            needed = label->wordWrap() ? QSize(label->minimumSizeHint().width(),
                                               label->heightForWidth(label->width()))
                                       : label->sizeHint();
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            text = button->text();
            needed = button->sizeHint();
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            text = group->title();
            needed = group->minimumSizeHint();
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            text = combo->currentText();
            needed = combo->sizeHint();
        } else if (qobject_cast<QSpinBox*>(widget) || qobject_cast<QTabBar*>(widget)) {
            // Spin boxes and tab bars have no single text to report, so their object name stands
            // in for it in the message.
            text = widget->objectName();
            needed = widget->sizeHint();
        } else {
            // Line edits, frames and other widgets are not measured: they scroll or have no text
            // of their own, so being narrower cuts off no label.
            continue;
        }
        if (widget->width() < needed.width() || widget->height() < needed.height())
            cut << QString("%1 \"%2\": %3x%4 < %5x%6")
                       .arg(widget->objectName(), text)
                       .arg(widget->width())
                       .arg(widget->height())
                       .arg(needed.width())
                       .arg(needed.height());
    }
    return cut;
}

} // namespace

// At its minimum size, in both languages, with a normal and a large font, whatever control the
// engine offers, every text gets the room it asks for.
void SettingsWindowTest::labelsFit_data() {
    // Two languages, two font sizes and three kinds of engine give 12 rows. The engine matters
    // because its options decide which strength control and which note are shown, and these differ
    // in length.
    QTest::addColumn<bool>("german");
    QTest::addColumn<int>("pointSize"); // 0: the toolkit's default
    QTest::addColumn<QString>("options");
    const QString elo = "option name UCI_LimitStrength type check\\noption name UCI_Elo type spin "
                        "default 1500 min 1350 max 2850";
    const QString skill = "option name Skill Level type spin default 20 min -20 max 20";
    for (bool german : {false, true})
        for (int pointSize : {0, 16})
            for (const QString& options : {elo, skill, QString()})
                QTest::addRow("%s, %dpt, %s", german ? "German" : "English", pointSize,
                              options == elo     ? "Elo"
                              : options == skill ? "skill"
                                                 : "none")
                    << german << pointSize << options;
}

void SettingsWindowTest::labelsFit() {
    QFETCH(bool, german);
    QFETCH(int, pointSize);
    QFETCH(QString, options);
    QTranslator translator;
    if (german) {
        QVERIFY(translator.load(QUORVEL_BUILD_DIR "/quorvel_de.qm"));
        // Translator and font are set before the window is made, so that its texts and sizes start
        // out with them.
        QCoreApplication::installTranslator(&translator);
    }
    const QFont oldFont = QApplication::font();
    if (pointSize > 0) QApplication::setFont(QFont("DejaVu Sans", pointSize));
    const QString path = engine("fake", "on uci\nsay id name Fake Engine With A Long Name 1.0\\n" +
                                            options + "\\nuciok\n");
    writeFile("<Board2D><enginePath>" + path.toUtf8() + "</enginePath></Board2D>");
    makeSettings();
    settings->show();
    QVERIFY(QTest::qWaitForWindowExposed(settings));
    QTRY_VERIFY(settings->engineProbe().state() == EngineProbe::State::Done);
    if (german) QCOMPARE(find<QTabWidget>("tabWidget")->tabText(0), QString("Allgemein"));
    // A failing check returns from the function at once; the guard puts the font back and takes
    // the translator out on that way too. It is declared after the translator and so runs before
    // the translator is destroyed.
    const auto restore = qScopeGuard([&] {
        QApplication::setFont(oldFont);
        QCoreApplication::removeTranslator(&translator);
    });
    // The probe's answer changes the note's text, and the layouts settle over later events: look
    // again at the minimum size until they have.
    QStringList cut;
    // Activating the layout works out the minimum size anew, the window is shrunk to it, and the
    // pending events are handled before measuring. The result also goes to cut outside the lambda,
    // from which the failure message is made once the repeated tries have run out.
    const auto settledCut = [&] {
        settings->layout()->activate();
        settings->resize(settings->minimumSize());
        QCoreApplication::processEvents();
        cut = cutTexts(settings);
        return cut;
    };
    // Every kind of time control, with the person's own control and its note shown.
    find<QCheckBox>("checkBoxPersonTime")->setChecked(true);
    // The General page is in front meanwhile. Each choice brings another page of the stack
    // forward, and hidden pages are not measured, so one look would not do.
    for (int choice : {0, 1, 2, 3}) {
        find<QComboBox>("comboBoxTimeControl")->setCurrentIndex(choice);
        QTRY_VERIFY2(settledCut().isEmpty(), qPrintable(cut.join("\n")));
    }
    for (int tab : {0, 1}) {
        find<QTabWidget>("tabWidget")->setCurrentIndex(tab);
        QTRY_VERIFY2(settledCut().isEmpty(), qPrintable(cut.join("\n")));
    }
}

// Escape and the close button cancel, Return is OK; a typed path is read; a long one does not
// widen the window; a limit the engine cannot take is not shown chosen; "Restore defaults"
// acts on the shown tab.
void SettingsWindowTest::behavesAsADialog() {
    // An engine with no options at all, used further down to show that a stored limit gives way
    // when the engine has no means for it.
    const QString plain = engine("plain", "on uci\nsay id name Fake Plain 1.0\\nuciok\n");
    writeFile("<Board2D><depth>7</depth><limitStrength>1</limitStrength>"
              "<wSqColor>#010203</wSqColor></Board2D>");
    makeSettings();
    settings->show();
    QVERIFY(QTest::qWaitForWindowExposed(settings));
    find<QSpinBox>("spinBoxDepth")->setValue(3);
    QTest::keyClick(settings, Qt::Key_Escape);
    QVERIFY(!settings->isVisible());
    QCOMPARE(store->values().depth, 7);

    settings->show();
    QCOMPARE(find<QSpinBox>("spinBoxDepth")->value(), 7);
    find<QSpinBox>("spinBoxDepth")->setValue(4);
    // A second way out of the window beside Escape. The edit to 4 must be dropped like the one to
    // 3 before it.
    settings->close();
    QCOMPARE(store->values().depth, 7);

    settings->show();
    // Taken before the long path is entered. The text grows by more than 200 letters, while the
    // narrowest width the window allows must stay the same.
    const int width = settings->minimumSizeHint().width();
    auto* path = find<QLineEdit>("lineEdit");
    path->setText("/opt/" + QString(200, 'x') + "/engine");
    // Setting a text from code does not send this signal, which a line edit sends on Return or on
    // losing the focus. It is sent by hand, as the window reads the typed path when it arrives.
    emit path->editingFinished();
    QCoreApplication::processEvents();
    QCOMPARE(settings->minimumSizeHint().width(), width);
    path->setText(plain);
    emit path->editingFinished();
    QTRY_COMPARE(settings->engineProbe().state(), EngineProbe::State::Done);
    QVERIFY(find<QRadioButton>("radioButtonFull")->isChecked());
    QVERIFY(!find<QRadioButton>("radioButtonLimited")->isChecked());

    find<QSpinBox>("spinBoxDepth")->setValue(5);
    find<QTabWidget>("tabWidget")->setCurrentIndex(1);
    auto* restore = find<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::RestoreDefaults);
    restore->click();
    QCOMPARE(find<QSpinBox>("spinBoxDepth")->value(), 5); // the General tab is not shown
    find<QTabWidget>("tabWidget")->setCurrentIndex(0);
    restore->click();
    // A default-made SettingsValues holds the defaults, so no number has to be repeated here. Now
    // the General tab is in front, and the 5 gives way to the default.
    QCOMPARE(find<QSpinBox>("spinBoxDepth")->value(), SettingsValues().depth);

    find<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok)->setFocus();
    QTest::keyClick(settings, Qt::Key_Return);
    QVERIFY(!settings->isVisible());
    QCOMPARE(store->values().depth, SettingsValues().depth);
    // The file had #010203. The first restore, made on the Board tab, replaced it, and this OK has
    // stored the result together with that of the General tab.
    QCOMPARE(store->values().wSqColor, SettingsValues().wSqColor);
    QCOMPARE(store->values().enginePath, plain);
    // The file asked for a limited engine. The plain one cannot be limited, the window showed full
    // strength, and OK stores what was shown.
    QVERIFY(!store->values().strength.limited);

    // The language: System by default, German chosen and taken with OK, with a note that it
    // comes with the next start.
    settings->show();
    auto* language = find<QComboBox>("comboBoxLanguage");
    QCOMPARE(language->currentText(), QString("System"));
    // Looked up by the language code kept with the item and not by the text shown to the person.
    language->setCurrentIndex(language->findData("de"));
    QVERIFY(settings->findChildren<QLabel*>().size() > 0);
    bool noted = false;
    // The note is found by its text among all labels, so the check does not depend on the name of
    // the label that carries it.
    for (QLabel* label : settings->findChildren<QLabel*>())
        noted = noted || label->text() == "The language changes when Quorvel is started again.";
    QVERIFY(noted);
    QTest::keyClick(settings, Qt::Key_Return);
    QCOMPARE(store->values().uiLanguage, QString("de"));
    QVERIFY(ScratchDir::settingsText().contains("<uiLanguage>de</uiLanguage>"));
}

// Makes a main() with a QApplication that runs the private slots in the order of their
// declaration, with init() and cleanup() around each test. The moc file included at the end
// supplies the meta-object code, needed there because the class is declared in a source file and
// not in a header.
QTEST_MAIN(SettingsWindowTest)
// The animation and the sound with its volume, shown from the stored elements and stored by OK;
// the volume waits while sounds are off.
void SettingsWindowTest::animationAndSound() {
    // Starts with animation off and sound on, and ends with both turned round, so each box is seen
    // in both states and each stored value has to change.
    writeFile("<Board2D><animation>0</animation><sound>1</sound><soundVolume>35</soundVolume>"
              "</Board2D>");
    makeSettings();
    settings->show();
    auto* animation = find<QCheckBox>("checkBoxAnimation");
    auto* sound = find<QCheckBox>("checkBoxSound");
    auto* volume = find<QSlider>("sliderVolume");
    QVERIFY(!animation->isChecked());
    QVERIFY(sound->isChecked());
    QCOMPARE(volume->value(), 35);
    QCOMPARE(volume->maximum(), 100);
    QVERIFY(volume->isEnabled());
    QTest::mouseClick(sound, Qt::LeftButton);
    QVERIFY(!volume->isEnabled());
    animation->setChecked(true);
    // Set while the slider is disabled. That holds back the person's hand but not a call from
    // code, and OK must store the 60 although sounds are off, so that the volume is there when
    // they are turned on again.
    volume->setValue(60);
    QTest::mouseClick(find<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
    QVERIFY(store->values().animation);
    QVERIFY(!store->values().sound);
    QCOMPARE(store->values().soundVolume, 60);
    // Reads the file in the run directory directly, to check the form of the elements: switches
    // are written as 0 and 1, the volume as a plain number.
    QFile file(AppPaths::RunDirSettings);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    QVERIFY(saved.contains("<animation>1</animation>"));
    QVERIFY(saved.contains("<sound>0</sound>"));
    QVERIFY(saved.contains("<soundVolume>60</soundVolume>"));
}

#include "tst_settingswindow.moc"
