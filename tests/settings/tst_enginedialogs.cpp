/*
 * Exercises the dialogs for an engine's options and for the list of engines by operating their
 * widgets and reading back the resulting values. Most option tests parse a recorded engine reply
 * and hand it to the dialog through setAnnounced(), which has to happen before an editor can be
 * looked up. Adding an engine starts a probe in the background, so those tests wait on the event
 * loop. File choosers are replaced through the global Settings::dialogs, which is put back after
 * each test. The last test runs installed engines and follows the dialog's values to the commands
 * sent.
 */
#include "enginelistdialog.h"
#include "engineoptionsdialog.h"
#include "engine.h"
#include "enginerun.h"
#include "engineprobe.h"
#include "fakeengine.h"
#include "settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

namespace {

// Parses a recorded reply from the source tree. A missing file aborts the run, since an empty
// option list would let the loops over options pass without checking anything.
QList<UciOption> fixture(const QString& engine) {
    QFile file(QStringLiteral(QUORVEL_SOURCE_DIR "/tests/settings/fixtures/") + engine + ".uci");
    if (!file.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", qPrintable(engine));
    return parseUciReply(QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))).options;
}

// The button is found by a naming rule, the editor's object name plus " browse", and searched from
// the window because it is not a child of the editor. Null means that the editor has no picker;
// the editor itself must not be null.
QPushButton* browseBeside(QWidget* editor) {
    return editor->window()->findChild<QPushButton*>(editor->objectName() + " browse");
}

} // namespace

class EngineDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { realDialogs = Settings::dialogs; }
    // Runs after every test and data row, failed ones too. The replacements capture local
    // variables by reference, so one left in place would point at variables that are gone.
    void cleanup() { Settings::dialogs = realDialogs; }
    void optionsBuiltFromFixtures_data();
    void optionsBuiltFromFixtures();
    void onlyChangedValuesKept();
    void pickerAndButton();
    void listEdited();
    void addRefusesWhatIsNoEngine();
    void realEngines_data();
    void realEngines();

private:
    SettingsDialogs realDialogs;
};

// The value is the fixture's file name without its ending, which can differ from the row's name,
// as for ethereal.
void EngineDialogsTest::optionsBuiltFromFixtures_data() {
    QTest::addColumn<QString>("engine");
    QTest::newRow("stockfish") << "stockfish";
    QTest::newRow("toga2") << "toga2";
    QTest::newRow("glaurung") << "glaurung";
    QTest::newRow("ethereal") << "ethereal-chess";
    QTest::newRow("fairy-stockfish") << "fairy-stockfish";
}

// Each announced option gets its own kind of widget with the engine's range and default; the
// strength options are the settings window's.
void EngineDialogsTest::optionsBuiltFromFixtures() {
    QFETCH(QString, engine);
    const QList<UciOption> options = fixture(engine);
    EngineOptionsDialog dialog({engine, "/x", {}});
    dialog.setAnnounced(options);
    for (const UciOption& option : options) {
        QWidget* editor = dialog.editor(option.name);
        // For these the dialog must have no editor at all, so a null pointer is the right result
        // and the type checks are skipped.
        if (EngineOptionsDialog::isStrengthOption(option.name)) {
            QVERIFY2(!editor, qPrintable(option.name));
            continue;
        }
        QVERIFY2(editor, qPrintable(option.name));
        switch (option.type) {
        case UciOption::Type::Spin: {
            auto* spin = qobject_cast<QSpinBox*>(editor);
            QVERIFY(spin);
            // The announced range is 64 bits wide but a spin box holds an int, so both ends are
            // clamped: a maximum of 4294967296 becomes 2147483647.
            QCOMPARE(spin->minimum(), int(std::max<qint64>(option.min, INT_MIN)));
            QCOMPARE(spin->maximum(), int(std::min<qint64>(option.max, INT_MAX)));
            QCOMPARE(QString::number(spin->value()), option.defaultValue);
            break;
        }
        case UciOption::Type::Check:
            QVERIFY(qobject_cast<QCheckBox*>(editor));
            QCOMPARE(qobject_cast<QCheckBox*>(editor)->isChecked(), option.defaultValue == u"true");
            break;
        case UciOption::Type::Combo: {
            auto* combo = qobject_cast<QComboBox*>(editor);
            QVERIFY(combo);
            QCOMPARE(combo->count(), option.vars.size());
            // Compared without case, so a default spelled differently from its entry in the
            // choices still counts as selected.
            QCOMPARE(combo->currentText().toLower(), option.defaultValue.toLower());
            break;
        }
        case UciOption::Type::String: {
            auto* line = qobject_cast<QLineEdit*>(editor);
            QVERIFY(line);
            QCOMPARE(line->text(), option.defaultValue);
            // The name alone decides: SyzygyPath gets a browse button, Hash does not. The
            // comparison below checks both that it is there and that it is absent.
            const bool picker = option.name.endsWith(u"Path", Qt::CaseInsensitive) ||
                                option.name.endsWith(u"File", Qt::CaseInsensitive);
            QCOMPARE(browseBeside(line) != nullptr, picker);
            break;
        }
        case UciOption::Type::Button:
            QVERIFY(qobject_cast<QPushButton*>(editor));
            break;
        }
    }
    // Nothing changed: nothing to keep.
    QCOMPARE(dialog.values(), QList<EngineOptionValue>());
}

void EngineDialogsTest::onlyChangedValuesKept() {
    const QList<UciOption> options = fixture("toga2");
    // One stored value is spelled in another case than the engine's MultiPV, and the other names
    // an option the engine does not announce.
    EngineOptionsDialog dialog({"Toga", "/x", {{"multipv", "3"}, {"Gone", "1"}}});
    QCOMPARE(dialog.values().size(), 2); // before the options are known: as stored
    dialog.setAnnounced(options);
    // The stored "multipv" has found its option despite the case, and values() below returns it in
    // the engine's spelling.
    QCOMPARE(qobject_cast<QSpinBox*>(dialog.editor("MultiPV"))->value(), 3);
    qobject_cast<QComboBox*>(dialog.editor("NullMove Pruning"))->setCurrentText("Fail High");
    qobject_cast<QCheckBox*>(dialog.editor("OwnBook"))->setChecked(false);
    qobject_cast<QSpinBox*>(dialog.editor("Hash"))->setValue(128); // its default
    // Hash is absent because 128 equals its default. Gone is kept, at the end, so a setting is not
    // lost when an engine stops announcing it.
    QCOMPARE(dialog.values(), (QList<EngineOptionValue>{{"OwnBook", "false"},
                                                        {"MultiPV", "3"},
                                                        {"NullMove Pruning", "Fail High"},
                                                        {"Gone", "1"}}));
    // Starts from any button so that the pointer is set, then the loop picks the right one by its
    // label; a changed label would click the wrong button.
    auto* reset = dialog.findChild<QPushButton*>();
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == "Reset to defaults") reset = button;
    reset->click();
    QCOMPARE(qobject_cast<QSpinBox*>(dialog.editor("MultiPV"))->value(), 1);
    // Reset clears what has an editor, but the value of the unannounced option stays.
    QCOMPARE(dialog.values(), (QList<EngineOptionValue>{{"Gone", "1"}}));
}

void EngineDialogsTest::pickerAndButton() {
    EngineOptionsDialog dialog({"sf", "/x", {}});
    dialog.setAnnounced(fixture("stockfish"));
    QString caption;
    // Answers in place of the directory chooser, which would otherwise wait for a user, and
    // records the title it was given.
    Settings::dialogs.directory = [&](QWidget*, const QString& title, const QString&) {
        caption = title;
        return QStringLiteral("/tb/syzygy");
    };
    auto* path = qobject_cast<QLineEdit*>(dialog.editor("SyzygyPath"));
    browseBeside(path)->click();
    QCOMPARE(caption, QStringLiteral("SyzygyPath"));
    QCOMPARE(path->text(), QStringLiteral("/tb/syzygy"));
    QSignalSpy pressed(&dialog, &EngineOptionsDialog::buttonPressed);
    qobject_cast<QPushButton*>(dialog.editor("Clear Hash"))->click();
    QCOMPARE(pressed.size(), 1);
    QCOMPARE(pressed[0][0].toString(), QStringLiteral("Clear Hash"));
    // A button option has nothing to store, so the press is reported by signal alone and leaves no
    // entry here.
    QCOMPARE(dialog.values(), (QList<EngineOptionValue>{{"SyzygyPath", "/tb/syzygy"}}));
}

// Add names the entry after the engine; duplicate, rename, the path typed, the default, remove.
void EngineDialogsTest::listEdited() {
    FakeEngine fake;
    EngineListDialog dialog(EngineList::fromPath("/usr/games/stockfish"));
    Settings::dialogs.openFile = [](QWidget*, const QString&, const QString&) {
        return FakeEngine::path();
    };
    dialog.addButton->click();
    // The engine is being probed while the button is disabled; the entry exists only once it is
    // enabled again, so the list must not be read before then.
    QVERIFY(!dialog.addButton->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(dialog.addButton->isEnabled(), 20000);
    QCOMPARE(dialog.list().entries.size(), 2);
    QCOMPARE(dialog.list().entries[1].name, QStringLiteral("FakeEngine 1.0"));
    QCOMPARE(dialog.entries->currentRow(), 1);
    QCOMPARE(dialog.pathField->text(), FakeEngine::path());

    dialog.duplicateButton->click();
    QCOMPARE(dialog.list().entries[2].name, QStringLiteral("FakeEngine 1.0 (2)"));
    dialog.nameField->setText("stockfish");
    // Setting the text from code does not emit editingFinished, and the dialog takes over the
    // field on that signal, so the test emits it.
    emit dialog.nameField->editingFinished();
    // The name already belongs to the first entry, so the rename is refused: the old name stays
    // and the status line names the clash.
    QCOMPARE(dialog.list().entries[2].name, QStringLiteral("FakeEngine 1.0 (2)"));
    QVERIFY(dialog.status->text().contains("stockfish"));
    dialog.nameField->setText("Fake, fast");
    emit dialog.nameField->editingFinished();
    QCOMPARE(dialog.list().entries[2].name, QStringLiteral("Fake, fast"));
    const QString longPath = "/opt/" + QString(300, 'x') + "/engine";
    dialog.pathField->setText(longPath);
    emit dialog.pathField->editingFinished();
    QCOMPARE(dialog.list().entries[2].path, longPath);
    // A path of 312 characters must not stretch the window to its own width.
    QVERIFY(dialog.width() < 1000);
    dialog.defaultButton->click();
    QCOMPARE(dialog.list().defaultEntry()->name, QStringLiteral("Fake, fast"));
    QCOMPARE(dialog.entries->item(2)->text(), QStringLiteral("Fake, fast (default)"));
    dialog.entries->setCurrentRow(0);
    dialog.removeButton->click();
    // Removing the first row moves the default entry from index 2 to 1. It must still be the same
    // engine, so the default has to follow the entry and not its position.
    QCOMPARE(dialog.list().entries.size(), 2);
    QCOMPARE(dialog.list().defaultEntry()->name, QStringLiteral("Fake, fast"));
}

// A program that does not answer as an engine is not added; the reason is shown.
void EngineDialogsTest::addRefusesWhatIsNoEngine() {
    QTemporaryDir dir;
    const QString notAnEngine = dir.filePath("notes.txt");
    // Creates an empty file without execute permission, so the path exists but starting it fails.
    QFile file(notAnEngine);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    EngineListDialog dialog(EngineList{});
    Settings::dialogs.openFile = [&](QWidget*, const QString&, const QString&) {
        return notAnEngine;
    };
    dialog.addButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(dialog.addButton->isEnabled(), 20000);
    QCOMPARE(dialog.list().entries.size(), 0);
    QCOMPARE(dialog.status->text(),
             QStringLiteral("notes.txt cannot be used as an engine: it could not be started."));
    QVERIFY(!dialog.removeButton->isEnabled());
}

// The expected lines are compared in order. The Hash line for toga2 is not set in realEngines(),
// and the dialog leaves out unchanged values, so it has to come from the launch.
void EngineDialogsTest::realEngines_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("stockfish") << "/usr/games/stockfish"
                               << QStringList{"setoption name Threads value 2",
                                              "setoption name Hash value 64"};
    QTest::newRow("toga2") << "/usr/games/toga2"
                           << QStringList{"setoption name Hash value 32",
                                          "setoption name NullMove Pruning value Fail High"};
}

// The options dialog built from what the real engine announces; its values reach the engine's
// start-up as exactly these lines.
void EngineDialogsTest::realEngines() {
    QFETCH(QString, path);
    QFETCH(QStringList, expected);
    // A missing engine is a failure, not a skip, so the test cannot pass without having run it.
    if (!QFile::exists(path)) QFAIL(qPrintable(path + " is not installed"));
    // The program's own bounds, as the engine list's probe has them.
    EngineProbe probe;
    probe.start(path);
    QTRY_VERIFY_WITH_TIMEOUT(probe.state() != EngineProbe::State::Running, 4 * HangMarginMs);
    QCOMPARE(probe.state(), EngineProbe::State::Done);
    EngineOptionsDialog dialog({probe.reply().name, path, {}});
    dialog.setAnnounced(probe.reply().options);
    if (path.endsWith("stockfish")) {
        qobject_cast<QSpinBox*>(dialog.editor("Threads"))->setValue(2);
        qobject_cast<QSpinBox*>(dialog.editor("Hash"))->setValue(64);
    } else {
        qobject_cast<QComboBox*>(dialog.editor("NullMove Pruning"))->setCurrentText("Fail High");
    }
    Engine engine(testBounds());
    QStringList sent;
    // Connected before launch() because the options are sent during start-up; a later connection
    // would miss them. Other commands are filtered out and the line ending is trimmed.
    connect(&engine, &Engine::commandSent, this, [&](const QByteArray& command) {
        if (command.startsWith("setoption")) sent << QString::fromUtf8(command.trimmed());
    });
    QSignalSpy launched(&engine, &Engine::launched);
    engine.launch(path, {}, dialog.values());
    QVERIFY(waitLaunched(launched));
    QCOMPARE(sent, expected);
    QVERIFY(quitAndWait(engine));
}

// Widgets need a full QApplication, which this main creates.
QTEST_MAIN(EngineDialogsTest)
#include "tst_enginedialogs.moc"
