#include "settings.h"
#include "stdoutcapture.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

// Stands in for the board: the settings window finds boards by class and object name.
class Board2D : public QWidget {
    Q_OBJECT

public:
    explicit Board2D(Settings* settings) : settings(settings) { setObjectName("Board2D"); }
    Settings* settings;
    int paletteChanges = 0;
    bool fileExistedAtChange = true;
    QColor colourAtChange;

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() != QEvent::PaletteChange)
            return;
        ++paletteChanges;
        fileExistedAtChange = QFile::exists("media/settings.xml");
        colourAtChange = settings->wSqColor;
    }
};

namespace {

QStringList debugLines;

struct Asked {
    QWidget* parent;
    QString caption;
    QString start;
};

void collectDebug(QtMsgType, const QMessageLogContext&, const QString& message) {
    debugLines << message;
}

// Runs `action` on the next modal dialog of type T as soon as it is shown.
template <typename T> void whenDialogShows(std::function<void(T*)> action) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(dialog);
        }
    });
    timer->start();
}

QColor iconColour(QPushButton* button) {
    return button->icon().pixmap(100, 100).toImage().pixelColor(50, 50);
}

} // namespace

class SettingsWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { realDialogs = Settings::dialogs; }
    void init();
    void cleanup();

    void form();
    void filledOnceFromValues();
    void colourChosenThenCancelled();
    void colourDialogCancelled();
    void squareImageAfterColour();
    void pieceDirectory();
    void fontChosen();
    void engineChosenAppliesAtOnce();
    void okAppliesInOrder();
    void okWithoutChangesGivesBlackToTheEngine();
    void depthZeroBecomesOne();

private:
    void writeFile(const QByteArray& xml);
    Settings* makeSettings();
    template <typename T> T* find(const char* name) { return settings->findChild<T*>(name); }

    QTemporaryDir* dir = nullptr;
    QString previousDir;
    QMainWindow* owner = nullptr;
    Settings* settings = nullptr;
    SettingsDialogs realDialogs;
    QList<Asked> asked;
};

void SettingsWindowTest::init() {
    previousDir = QDir::currentPath();
    dir = new QTemporaryDir;
    QVERIFY(QDir::setCurrent(dir->path()));
    QVERIFY(QDir().mkdir("media"));
    owner = new QMainWindow;
    debugLines.clear();
    asked.clear();
}

void SettingsWindowTest::cleanup() {
    Settings::dialogs = realDialogs;
    qInstallMessageHandler(nullptr);
    delete owner;
    settings = nullptr;
    QDir::setCurrent(previousDir);
    delete dir;
}

void SettingsWindowTest::writeFile(const QByteArray& xml) {
    QFile file("media/settings.xml");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(xml);
}

Settings* SettingsWindowTest::makeSettings() {
    settings = new Settings(owner);
    return settings;
}

void SettingsWindowTest::form() {
    makeSettings();
    QCOMPARE(settings->objectName(), QString("Settings"));
    QCOMPARE(settings->windowTitle(), QString("Settings"));
    QCOMPARE(settings->minimumSize(), QSize(314, 288));
    QCOMPARE(settings->maximumSize(), QSize(314, 288));
    QCOMPARE(settings->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(settings->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QVERIFY(settings->windowFlags() & Qt::Dialog);

    auto* tabs = find<QTabWidget>("tabWidget");
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QString("General"));
    QCOMPARE(tabs->tabText(1), QString("Board"));
    QCOMPARE(tabs->currentWidget()->objectName(), QString("general"));
    QCOMPARE(tabs->widget(1)->objectName(), QString("board2d"));
    QCOMPARE(tabs->locale(), QLocale(QLocale::English, QLocale::UnitedStates));

    struct Placed {
        const char* name;
        QRect geometry;
        QString text;
    };
    const Placed general[] = {
        {"radioButtonW", {20, 30, 191, 17}, "Play against computer as White"},
        {"radioButtonB", {20, 50, 201, 17}, "Play against computer as Black"},
        {"label_6", {20, 90, 81, 16}, "Search depth:"},
        {"spinBoxDepth", {110, 90, 42, 22}, ""},
        {"label_8", {20, 120, 81, 16}, "Search time(sec):"},
        {"spinBoxTime", {110, 120, 42, 22}, ""},
        {"label_7", {20, 160, 46, 13}, "Engine:"},
        {"lineEdit", {80, 160, 113, 20}, ""},
        {"pushButtonEnginePath", {200, 160, 75, 23}, "Search"},
    };
    for (const Placed& p : general) {
        auto* widget = find<QWidget>(p.name);
        QVERIFY2(widget, p.name);
        QCOMPARE(widget->parentWidget()->objectName(), QString("general"));
        QCOMPARE(widget->geometry(), p.geometry);
        if (!p.text.isEmpty())
            QCOMPARE(widget->property("text").toString(), p.text);
    }
    QVERIFY(find<QRadioButton>("radioButtonW")->isChecked());
    QVERIFY(!find<QRadioButton>("radioButtonB")->isChecked());
    QVERIFY(find<QLineEdit>("lineEdit")->isReadOnly());
    QCOMPARE(find<QSpinBox>("spinBoxDepth")->minimum(), 1);
    QCOMPARE(find<QSpinBox>("spinBoxDepth")->maximum(), 20);
    QCOMPARE(find<QSpinBox>("spinBoxTime")->minimum(), 1);
    QCOMPARE(find<QSpinBox>("spinBoxTime")->maximum(), 99);

    auto* form = find<QFormLayout>("formLayout");
    int row = -1;
    QFormLayout::ItemRole role;
    form->getWidgetPosition(find<QWidget>("frame_2"), &row, &role);
    QCOMPARE(row, 1);
    QCOMPARE(role, QFormLayout::LabelRole);
    auto* grid = find<QGridLayout>("gridLayout");
    struct Cell {
        const char* name;
        int row, column;
        QString text;
    };
    const Cell cells[] = {{"label", 0, 0, "White square:"}, {"wSqCButton", 0, 1, ""},
                          {"wSqPathButton", 0, 2, "Path"},  {"label_2", 1, 0, "Black square:"},
                          {"bSqCButton", 1, 1, ""},         {"bSqPathButton", 1, 2, "Path"},
                          {"label_3", 2, 0, "Fonts:"},      {"fontButton", 2, 1, "A1"},
                          {"label_5", 3, 0, "Pieces:"},     {"pieceButton", 3, 1, "Path"}};
    for (const Cell& c : cells) {
        auto* widget = find<QWidget>(c.name);
        int r, col, rs, cs;
        grid->getItemPosition(grid->indexOf(widget), &r, &col, &rs, &cs);
        QCOMPARE(QPoint(r, col), QPoint(c.row, c.column));
        QCOMPARE(widget->property("text").toString(), c.text);
    }
    auto* buttons = find<QDialogButtonBox>("buttonBox");
    QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(buttons->parentWidget()->objectName(), QString("frame"));
}

void SettingsWindowTest::filledOnceFromValues() {
    writeFile("<Board2D><wSqColor>#112233</wSqColor><bSqColor>#445566</bSqColor>"
              "<font>DejaVu Serif,15,-1,5,400,0,0,0,0,0</font><enginePath>/x/engine</enginePath>"
              "<depth>7</depth><time>150</time></Board2D>");
    makeSettings();
    QCOMPARE(iconColour(find<QPushButton>("wSqCButton")), QColor("#112233"));
    QCOMPARE(iconColour(find<QPushButton>("bSqCButton")), QColor("#445566"));
    QCOMPARE(find<QPushButton>("fontButton")->font().family(), QString("DejaVu Serif"));
    QCOMPARE(find<QLineEdit>("lineEdit")->text(), QString("/x/engine"));
    QCOMPARE(find<QSpinBox>("spinBoxDepth")->value(), 7);
    QCOMPARE(find<QSpinBox>("spinBoxTime")->value(), 99); // clamped by the spin box
    // The radio buttons do not follow the side flags, and nothing is refilled later.
    settings->whiteIsHuman = false;
    settings->depth = 3;
    settings->show();
    settings->hide();
    QVERIFY(find<QRadioButton>("radioButtonW")->isChecked());
    QCOMPARE(find<QSpinBox>("spinBoxDepth")->value(), 7);
}

void SettingsWindowTest::colourChosenThenCancelled() {
    makeSettings();
    Board2D board(settings);
    board.setParent(owner);
    whenDialogShows<QColorDialog>([](QColorDialog* dialog) {
        dialog->setCurrentColor(QColor("#abcdef"));
        dialog->accept();
    });
    QTest::mouseClick(find<QPushButton>("wSqCButton"), Qt::LeftButton);
    QCOMPARE(settings->pendingWSqColor, QColor("#abcdef"));
    QVERIFY(settings->pendingSWSqColor);
    QCOMPARE(iconColour(find<QPushButton>("wSqCButton")), QColor("#abcdef"));

    settings->show();
    QTest::mouseClick(find<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Cancel),
                      Qt::LeftButton);
    QVERIFY(settings->isHidden());
    QVERIFY(!settings->wSqColor.isValid());
    QCOMPARE(board.paletteChanges, 0);
    QVERIFY(!QFile::exists("media/settings.xml"));
    // The pending colour survives Cancel and a later OK applies it.
    QCOMPARE(iconColour(find<QPushButton>("wSqCButton")), QColor("#abcdef"));
    QMetaObject::invokeMethod(settings, "on_buttonBox_accepted");
    QCOMPARE(settings->wSqColor, QColor("#abcdef"));
    QVERIFY(settings->sWSqColor);
}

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

void SettingsWindowTest::squareImageAfterColour() {
    makeSettings();
    whenDialogShows<QColorDialog>([](QColorDialog* dialog) {
        dialog->setCurrentColor(Qt::red);
        dialog->accept();
    });
    QTest::mouseClick(find<QPushButton>("wSqCButton"), Qt::LeftButton);
    QVERIFY(settings->pendingSWSqColor);

    settings->pendingWSqPath = "old.png";
    Settings::dialogs.openFile = [this](QWidget* parent, const QString& caption,
                                        const QString& start) {
        asked << Asked{parent, caption, start};
        return QString("/images/light.png");
    };
    QTest::mouseClick(find<QPushButton>("wSqPathButton"), Qt::LeftButton);
    QCOMPARE(settings->pendingWSqPath, QString("/images/light.png"));
    QVERIFY(!settings->pendingSWSqColor);
    QMetaObject::invokeMethod(settings, "on_buttonBox_accepted");
    QVERIFY(!settings->sWSqColor);
    QCOMPARE(settings->wSqPath, QString("/images/light.png"));

    // A cancelled dialog gives an empty path and changes nothing.
    Settings::dialogs.openFile = [this](QWidget* parent, const QString& caption,
                                        const QString& start) {
        asked << Asked{parent, caption, start};
        return QString();
    };
    settings->pendingSBSqColor = true;
    QTest::mouseClick(find<QPushButton>("bSqPathButton"), Qt::LeftButton);
    QVERIFY(settings->pendingSBSqColor);
    QVERIFY(settings->pendingBSqPath.isEmpty());

    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[0].parent, settings);
    QCOMPARE(asked[0].caption, QString("White Square File"));
    QCOMPARE(asked[0].start, QString("old.png"));
    QCOMPARE(asked[1].caption, QString("Black Square File"));
}

void SettingsWindowTest::pieceDirectory() {
    makeSettings();
    settings->pendingPiecePath = "media";
    Settings::dialogs.directory = [this](QWidget* parent, const QString& caption,
                                         const QString& start) {
        asked << Asked{parent, caption, start};
        return QString("/pieces");
    };
    QTest::mouseClick(find<QPushButton>("pieceButton"), Qt::LeftButton);
    QCOMPARE(settings->pendingPiecePath, QString("/pieces"));
    QVERIFY(settings->piecePath.isEmpty());
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].parent, settings);
    QCOMPARE(asked[0].caption, QString("Pieces path"));
    QCOMPARE(asked[0].start, QString("media"));

    Settings::dialogs.directory = [](QWidget*, const QString&, const QString&) { return QString(); };
    QTest::mouseClick(find<QPushButton>("pieceButton"), Qt::LeftButton);
    QCOMPARE(settings->pendingPiecePath, QString("/pieces"));
}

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
    QVERIFY(settings->font.pointSize() != 21);
}

void SettingsWindowTest::engineChosenAppliesAtOnce() {
    makeSettings();
    settings->enginePath = "/old/engine";
    const QString path = "/usr/games/my engine";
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
    QCOMPARE(settings->enginePath, path);
    QCOMPARE(find<QLineEdit>("lineEdit")->text(), path);
    QCOMPARE(debugLines, QStringList("\"" + path + "\""));

    // Cancel keeps the path chosen in this visit; only a later OK writes it.
    QTest::mouseClick(find<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Cancel),
                      Qt::LeftButton);
    QCOMPARE(settings->enginePath, path);
    QVERIFY(!QFile::exists("media/settings.xml"));

    Settings::dialogs.openFile = [](QWidget*, const QString&, const QString&) { return QString(); };
    QTest::mouseClick(find<QPushButton>("pushButtonEnginePath"), Qt::LeftButton);
    QCOMPARE(settings->enginePath, path);
    QCOMPARE(debugLines.size(), 2);
}

void SettingsWindowTest::okAppliesInOrder() {
    makeSettings();
    Board2D board(settings);
    board.setParent(owner);
    QWidget notABoard(owner);
    notABoard.setObjectName("Board2D");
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
    settings->show();

    QTest::mouseClick(find<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);

    QCOMPARE(settings->wSqColor, QColor("#102030"));
    QCOMPARE(settings->bSqColor, QColor("#405060"));
    QCOMPARE(settings->font.family(), QString("DejaVu Serif"));
    QCOMPARE(settings->piecePath, QString("pieces"));
    QCOMPARE(settings->wSqPath, QString("w.png"));
    QCOMPARE(settings->bSqPath, QString("b.png"));
    QVERIFY(settings->sWSqColor);
    QVERIFY(!settings->sBSqColor);
    QVERIFY(!settings->whiteIsHuman);
    QVERIFY(settings->blackIsHuman);
    QCOMPARE(settings->depth, 14);
    QCOMPARE(settings->time, 6);
    // The board hears of the change after the values are applied and before the file is written.
    QCOMPARE(board.paletteChanges, 1);
    QCOMPARE(board.colourAtChange, QColor("#102030"));
    QVERIFY(!board.fileExistedAtChange);
    QVERIFY(QFile::exists("media/settings.xml"));
    QVERIFY(settings->isHidden());

    Settings reread(owner);
    QCOMPARE(reread.depth, 14);
    QCOMPARE(reread.wSqColor, QColor("#102030"));
}

void SettingsWindowTest::okWithoutChangesGivesBlackToTheEngine() {
    makeSettings();
    QMetaObject::invokeMethod(settings, "on_buttonBox_accepted");
    QVERIFY(settings->whiteIsHuman);
    QVERIFY(!settings->blackIsHuman);
    QVERIFY(QFile::exists("media/settings.xml"));
}

void SettingsWindowTest::depthZeroBecomesOne() {
    writeFile("<Board2D><depth>0</depth><time>0</time></Board2D>");
    makeSettings();
    QCOMPARE(settings->depth, 0);
    QCOMPARE(find<QSpinBox>("spinBoxDepth")->value(), 1);
    QMetaObject::invokeMethod(settings, "on_buttonBox_accepted");
    QCOMPARE(settings->depth, 1);
    QCOMPARE(settings->time, 1);
}

QTEST_MAIN(SettingsWindowTest)
#include "tst_settingswindow.moc"
