/*
 * Checks how program settings travel between media/settings.xml, the SettingsStore that reads and
 * writes it, and the Settings dialog that shows them. A test puts a file in place, or leaves it
 * absent, then constructs a SettingsStore, which reads it at once, and compares values() with what
 * the text should give. Tests of saving change a copy of those values, pass it to apply, and read
 * the result with a second store or as raw bytes. The paths are relative and init prepares a new
 * scratch directory for each run, so a store must not be built before init. The last tests call
 * readSettingsXml and writeSettingsXml directly and need no file.
 */
#include "scratchdir.h"
#include "settings.h"
#include "settingsstore.h"
#include "stdoutcapture.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace {

// A complete file of the older elements only: it has no engine list and no uiLanguage, so it also
// stands for an old file in later tests. Those tests replace exact pieces of this text, such as
// "</depth>" or the whole font element. A change here that no longer matches makes such a
// replacement do nothing, without any error.
const char* fullFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<Board2D>
    <wSqColor>#eeeed2</wSqColor>
    <bSqColor>#769656</bSqColor>
    <font>DejaVu Sans,13,-1,5,700,0,0,0,0,0</font>
    <piecePath>pieces</piecePath>
    <wSqPath>light.png</wSqPath>
    <bSqPath>dark.png</bSqPath>
    <sWSqColor>1</sWSqColor>
    <sBSqColor>0</sBSqColor>
    <enginePath>/usr/games/stockfish</enginePath>
    <depth>12</depth>
    <time>3</time>
    <language>en</language>
</Board2D>
)";

// Lists element names in document order, a parent before its children, so one comparison pins both
// the set of elements and their order.
QStringList elementNames(const QByteArray& xml) {
    QStringList names;
    QXmlStreamReader reader(xml);
    // readNextStartElement also returns false at each closing tag, so its result alone would end
    // the walk after the first leaf. The loop goes on until atEnd, and the test in its body drops
    // the stops at closing tags. A parse error also makes atEnd true, so broken XML ends the loop.
    while (reader.readNextStartElement() || !reader.atEnd())
        if (reader.isStartElement()) names << reader.name().toString();
    return names;
}

} // namespace

// QtTest runs each private slot as a test, with init before it and cleanup after it. A slot ending
// in _data fills the table for the slot of the same name, which then runs once for each row.
// writeSettingsFile stands under plain private so that it is not taken for a test.
class SettingsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void missingFile();
    void installedStockfish();
    void fullFileIsRead();
    void readingQuirks_data();
    void readingQuirks();
    void fileValues_data();
    void fileValues();
    void writeThenRead();
    void carriageReturnSurvives();
    void writtenFileLayout();
    void unopenableFileForSave();
    void failedSaveKeepsOldFile();
    void geometryOnScreen_data();
    void geometryOnScreen();
    void windowGeometryWrittenUnlessFileUnread();
    void overLongValuesGiveDefaults();
    void engineList();
    void languageChoice();

private:
    void writeSettingsFile(const QByteArray& content);

    // Replaced for each test and each data row, so a file written by one row is not there for the
    // next.
    std::unique_ptr<ScratchDir> scratch;
    // Parent of the dialogs that tests build. Those live on the stack and are gone before cleanup
    // deletes the owner; otherwise the owner would delete them as its children too.
    QMainWindow* owner = nullptr;
};

void SettingsTest::init() {
    scratch = std::make_unique<ScratchDir>();
    QVERIFY(scratch->isValid());
    owner = new QMainWindow;
}

// QtTest calls this after a failed test as well, so the next one starts without leftovers.
void SettingsTest::cleanup() {
    delete owner;
    scratch.reset();
}

// A failed check in a helper returns only from the helper: the test is marked as failed, but its
// remaining lines still run.
void SettingsTest::writeSettingsFile(const QByteArray& content) {
    QVERIFY(ScratchDir::writeSettings(content));
}

// No settings file is written here, so each value must come from the built-in defaults. The
// capture has to exist before the store, because the store's constructor reads the file and prints
// the message. The machine must have Stockfish at the usual path, which is checked before the
// default engine path is compared.
void SettingsTest::missingFile() {
    StdoutCapture out;
    SettingsStore settings;
    QCOMPARE(out.text(), QByteArray("Reading settings file failed."));
    // The colours of the default file, so a swatch or a later switch to colours shows them.
    QCOMPARE(settings.values().wSqColor, QColor("#f0d9b5"));
    QCOMPARE(settings.values().bSqColor, QColor("#b58863"));
    QCOMPARE(settings.values().font, QFont());
    QVERIFY(settings.values().piecePath.isEmpty());
    QVERIFY(settings.values().wSqPath.isEmpty());
    QVERIFY(settings.values().bSqPath.isEmpty());
    // A computer game works out of the box with the Stockfish Debian installs.
    QVERIFY(QFile::exists("/usr/games/stockfish"));
    QCOMPARE(settings.values().enginePath, QString("/usr/games/stockfish"));
    QVERIFY(settings.values().language.isEmpty());
    // The fallbacks for what the file would give: default square images, a playable search.
    QVERIFY(!settings.values().sWSqColor);
    QVERIFY(!settings.values().sBSqColor);
    // The same fallbacks, 20 and 2, come back in the data tables wherever depth or time is absent
    // or is not a whole number.
    QCOMPARE(settings.values().depth, 20);
    QCOMPARE(settings.values().time, 2);
    QVERIFY(settings.values().humanPlaysWhite);
    QCOMPARE(settings.values().strength, EngineStrength());
    // The comparison above would also hold if a default EngineStrength were limited, so the flag
    // is checked by itself.
    QVERIFY(!settings.values().strength.limited);
    QVERIFY(!settings.values().windowGeometry.isValid());
    QCOMPARE(settings.values().timeControl, TimeControl());
    // Unset is not the same as a clock of "-": fileValues shows the unset state as "same", while
    // "-" is a value that has been set.
    QVERIFY(!settings.values().personTimeControl);
    QVERIFY(!settings.values().playOnAfterFlag);
    // The window over the values: a modal dialog of its owner, showing them.
    Settings window(&settings, owner);
    QCOMPARE(window.pendingEnginePath, settings.values().enginePath);
    QCOMPARE(window.parentWidget(), owner);
    // A widget with a parent is normally embedded in it; this shows that the dialog is a top-level
    // window in spite of its owner.
    QVERIFY(window.isWindow());
    QCOMPARE(window.windowModality(), Qt::ApplicationModal);
}

// The usual path first, then PATH, else nothing.
void SettingsTest::installedStockfish() {
    // This directory becomes the whole PATH for one lookup, so an engine installed elsewhere on
    // the machine cannot be the one found.
    QTemporaryDir bin;
    const QString onPath = bin.filePath("stockfish");
    QFile program(onPath);
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\n");
    program.close();
    QVERIFY(program.setPermissions(program.permissions() | QFileDevice::ExeOwner));

    // PATH belongs to the whole process. The results are therefore stored first and compared only
    // after PATH is back, because a failed comparison returns at once and would leave the changed
    // PATH to later tests.
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit());
    const QString usual = SettingsStore::installedStockfish("/usr/games/stockfish");
    const QString found = SettingsStore::installedStockfish("/nonexistent/stockfish");
    qputenv("PATH", "/nonexistent");
    const QString none = SettingsStore::installedStockfish("/nonexistent/stockfish");
    // A file that is not executable is no engine.
    QVERIFY(program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // The file exists and is passed directly, but has lost its execute bit. PATH still points
    // nowhere, so a result could come only from this argument.
    const QString notExecutable = SettingsStore::installedStockfish(onPath);
    qputenv("PATH", oldPath);

    QCOMPARE(usual, QString("/usr/games/stockfish"));
    QCOMPARE(found, onPath);
    // QString compares a null and an empty string as equal, so this accepts either form of
    // "nothing found".
    QCOMPARE(none, QString());
    QCOMPARE(notExecutable, QString());
}

// Most values in the file differ from the defaults, for instance depth 12 against 20 and time 3
// against 2, so a value that was not read shows up. The dialog's pending fields are compared too,
// since they must start from the store's values.
void SettingsTest::fullFileIsRead() {
    writeSettingsFile(fullFile);
    StdoutCapture out;
    SettingsStore settings;
    Settings window(&settings, owner);
    QCOMPARE(out.text(), QByteArray());
    QCOMPARE(settings.values().wSqColor, QColor("#eeeed2"));
    QCOMPARE(window.pendingWSqColor, QColor("#eeeed2"));
    QCOMPARE(settings.values().bSqColor, QColor("#769656"));
    QCOMPARE(window.pendingBSqColor, QColor("#769656"));
    QCOMPARE(settings.values().font.family(), QString("DejaVu Sans"));
    QCOMPARE(settings.values().font.pointSize(), 13);
    QCOMPARE(window.pendingFont, settings.values().font);
    QCOMPARE(settings.values().piecePath, QString("pieces"));
    QCOMPARE(window.pendingPiecePath, QString("pieces"));
    QCOMPARE(settings.values().wSqPath, QString("light.png"));
    QCOMPARE(window.pendingWSqPath, QString("light.png"));
    QCOMPARE(settings.values().bSqPath, QString("dark.png"));
    QCOMPARE(window.pendingBSqPath, QString("dark.png"));
    QVERIFY(settings.values().sWSqColor);
    QVERIFY(window.pendingSWSqColor);
    QVERIFY(!settings.values().sBSqColor);
    QVERIFY(!window.pendingSBSqColor);
    QCOMPARE(settings.values().enginePath, QString("/usr/games/stockfish"));
    QCOMPARE(settings.values().depth, 12);
    QCOMPARE(settings.values().time, 3);
    QCOMPARE(settings.values().language, QString("en"));
}

// Each case is a small file; the columns say what must have been read from it.
void SettingsTest::readingQuirks_data() {
    // The last four columns are expectations. An empty wSqColor stands for the default colour,
    // which readingQuirks fills in.
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("wSqColor");
    QTest::addColumn<QString>("piecePath");
    QTest::addColumn<bool>("sWSqColor");
    QTest::addColumn<int>("depth");

    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // Depth occurs as 7 and then as 9, and 9 is expected. The named colour red comes back in its
    // hex form.
    QTest::newRow("any order, last occurrence wins")
        << head + "<Board2D><depth>7</depth><piecePath>a</piecePath><wSqColor>red</wSqColor>"
                  "<depth>9</depth></Board2D>"
        << "#ff0000"
        << "a" << false << 9;
    // The depth after the flag shows that a refused value does not stop the reading.
    QTest::newRow("only 1 is true")
        << head + "<Board2D><sWSqColor>true</sWSqColor><depth>5</depth></Board2D>"
        << ""
        << "" << false << 5;
    QTest::newRow("1 is true") << head +
                                      "<Board2D><sWSqColor>1</sWSqColor><depth>5</depth></Board2D>"
                               << ""
                               << "" << true << 5;
    QTest::newRow("the reading goes on after a foreign element")
        << head + "<Board2D><wSqColor>#010203</wSqColor><font>Sans,10,-1,5,400,0,0,0,0,0</font>"
                  "<colour>x</colour><piecePath>late</piecePath><depth>4</depth></Board2D>"
        << "#010203"
        << "late" << false << 4;
    // The path inside the foreign group is ignored although its name is known, and the depth after
    // the group is still read. The reader has to skip the whole subtree, not just its opening tag.
    QTest::newRow("children of a foreign element are not members")
        << head + "<Board2D><group><piecePath>inside</piecePath></group>"
                  "<depth>4</depth></Board2D>"
        << ""
        << "" << false << 4;
    // This row and the next one mark the bound from both sides: 4096 bytes are kept, 4097 give the
    // empty default. Depth is absent and therefore 20.
    QTest::newRow("a path of 4096 bytes is taken")
        << head + "<Board2D><piecePath>" + QByteArray(4096, 'p') + "</piecePath></Board2D>"
        << "" << QString(4096, 'p') << false << 20;
    QTest::newRow("a longer path gives the default")
        << head + "<Board2D><piecePath>" + QByteArray(4097, 'p') + "</piecePath></Board2D>"
        << "" << "" << false << 20;
    // The character U+00E9 takes two bytes in UTF-8, so 2049 of them make 4098 bytes. That is over
    // the bound of 4096, though the character count is only about half of it.
    QTest::newRow("the bound counts bytes, not characters")
        << head + "<Board2D><piecePath>" + QString(2049, QChar(0xe9)).toUtf8() +
               "</piecePath><depth>2</depth></Board2D>"
        << "" << "" << false << 2;
    // Board2D need not be the root, and an element before it is skipped while looking for it.
    QTest::newRow("group below another root")
        << head + "<config><other/><Board2D><depth>6</depth><piecePath>p</piecePath></Board2D>"
                  "</config>"
        << ""
        << "p" << false << 6;
    QTest::newRow("names are case-sensitive") << head + "<Board2D><Depth>6</Depth></Board2D>"
                                              << ""
                                              << "" << false << 20;
    QTest::newRow("board2d in other case is no group")
        << head + "<board2d><depth>6</depth></board2d>"
        << ""
        << "" << false << 20;
    // The wrong closing tag ends the parse inside time. The path and the depth stand before it and
    // are kept; the defaults are not put back over them.
    QTest::newRow("a syntax error keeps what was read before it")
        << head + "<Board2D><piecePath>kept</piecePath><depth>3</depth><time>4</tim></Board2D>"
        << ""
        << "kept" << false << 3;
    // With no Board2D to be found, each column has its default, and readingQuirks expects no
    // message either.
    QTest::newRow("not xml at all") << QByteArray("\x01\x02 garbage <<<") << ""
                                    << "" << false << 20;
    // The depth of 8 follows the closing tag of Board2D, so 20 remains. The empty child before
    // that tag checks that its end is not mistaken for the end of the group.
    QTest::newRow("elements after the group's end are not members")
        << head + "<root><Board2D><x/></Board2D><depth>8</depth></root>"
        << ""
        << "" << false << 20;
}

void SettingsTest::readingQuirks() {
    QFETCH(QByteArray, xml);
    writeSettingsFile(xml);
    StdoutCapture out;
    SettingsStore settings;
    // Holds for malformed text too: these files can be opened, and problems in their content are
    // not reported on standard output.
    QCOMPARE(out.text(), QByteArray());
    QFETCH(QString, wSqColor);
    QCOMPARE(settings.values().wSqColor.name(), wSqColor.isEmpty() ? QString("#f0d9b5") : wSqColor);
    QTEST(settings.values().piecePath, "piecePath");
    QTEST(settings.values().sWSqColor, "sWSqColor");
    // QTEST takes the column to have the type of the value it is given, so the cast has to match
    // the int column.
    QTEST(int(settings.values().depth), "depth");
}

// Values read from the file are checked: a number out of range becomes the nearest valid one,
// anything else the default.
void SettingsTest::fileValues_data() {
    // All three columns are strings, so one table can serve numbers, colours, flags, clocks and
    // byte arrays.
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("text");
    // For text an element cannot use, this holds its default, so a flag's result depends on that
    // default. For example "no" leaves alwaysQueen at 1, because it is on by default, while "true"
    // leaves limitStrength at 0, because it is off.
    QTest::addColumn<QString>("read");
    // Decodes to more bytes than a splitter's state takes.
    static const QByteArray longPaneState(400, 'A');
    // This is valid base64, so only its size, 20 KiB when decoded, can be the reason for the empty
    // result. The 400 letters above are valid too and decode to 300 bytes.
    static const QByteArray longLayout = QByteArray(20 * 1024, 'x').toBase64();
    // Numbers too long for any integer type still go to the nearer end by their sign: a huge
    // positive depth gives 20, a huge negative one 1. For the window, position plus size must not
    // pass 2147483647: 2147482947 + 700 is exactly that and is kept, while 2147483647 + 2 is
    // beyond it and gives no geometry.
    const struct {
        // Must also be a key of the map in fileValues, or the row fails there.
        const char* element;
        // Goes between the tags without escaping, so a row cannot contain a bare "<" or "&".
        const char* text;
        // The value as fileValues formats it, not as the file spells it: " +12 " is expected as
        // "12", and "300+0" as "300".
        const char* read;
    } rows[] = {
        {"depth", "7", "7"},
        {"depth", " +12 ", "12"},
        {"depth", "-5", "1"},
        {"depth", "0", "1"},
        {"depth", "21", "20"},
        {"depth", "999999999999", "20"},
        {"depth", "99999999999999999999999", "20"},
        {"depth", "-99999999999999999999999", "1"},
        {"depth", "deep", "20"},
        {"depth", "7.5", "20"},
        {"depth", "", "20"},
        {"time", "0", "1"},
        {"time", "-5", "1"},
        {"time", "100", "99"},
        {"time", "999999999999", "99"},
        {"time", "1e3", "2"},
        {"wSqColor", "notacolour", "#f0d9b5"},
        {"wSqColor", "", "#f0d9b5"},
        {"wSqColor", "red", "#ff0000"},
        {"bSqColor", "#12345", "#b58863"},
        {"bSqColor", "#102030", "#102030"},
        {"playerSide", "black", "black"},
        {"playerSide", "Black", "white"},
        {"playerSide", "1", "white"},
        {"limitStrength", "1", "1"},
        {"limitStrength", "true", "0"},
        {"elo", "1500", "1500"},
        {"elo", "-5", "0"},
        {"elo", "999999999999", "5000"},
        {"elo", "strong", "1500"},
        {"skillLevel", "-20", "-20"},
        {"skillLevel", "500", "100"},
        {"skillLevel", "", "10"},
        {"windowGeometry", "10,20,700,500", "10,20,700,500"},
        {"windowGeometry", "-30, 5, 700, 500", "-30,5,700,500"},
        {"windowGeometry", "10,20,0,500", ""},
        {"windowGeometry", "10,20,700", ""},
        {"windowGeometry", "a,b,c,d", ""},
        // Edges beyond the numbers a window can have.
        {"windowGeometry", "2147483647,0,2,500", ""},
        {"windowGeometry", "0,2147483000,700,2147483647", ""},
        {"windowGeometry", "2147482947,0,700,500", "2147482947,0,700,500"},
        {"alwaysQueen", "0", "0"},
        {"alwaysQueen", "1", "1"},
        {"alwaysQueen", "", "1"},
        {"alwaysQueen", "no", "1"},
        {"timeControl", "300+3", "300+3"},
        {"timeControl", " 40/5400+30:1800+30 ", "40/5400+30:1800+30"},
        {"timeControl", "300+0", "300"},
        {"timeControl", "*180", "*180"},
        {"timeControl", "-", "-"},
        {"timeControl", "", "-"},
        {"timeControl", "?", "-"},
        {"timeControl", "0/300", "-"},
        {"timeControl", "5 minutes", "-"},
        {"personTimeControl", "600+5", "600+5"},
        {"personTimeControl", "-", "-"},
        {"personTimeControl", "", "same"},
        {"personTimeControl", "?", "same"},
        {"personTimeControl", "-300", "same"},
        {"playOnAfterFlag", "1", "1"},
        {"playOnAfterFlag", "0", "0"},
        {"playOnAfterFlag", "yes", "0"},
        {"animation", "0", "0"},
        {"animation", "1", "1"},
        {"animation", "off", "1"},
        {"sound", "0", "0"},
        {"sound", "", "1"},
        {"soundVolume", "35", "35"},
        {"soundVolume", "0", "0"},
        {"soundVolume", "-4", "0"},
        {"soundVolume", "250", "100"},
        {"soundVolume", "loud", "80"},
        {"analysisLines", "5", "5"},
        {"analysisLines", "0", "1"},
        {"analysisLines", "9", "5"},
        {"analysisLines", "many", "3"},
        {"showBestMoveArrow", "0", "0"},
        {"showBestMoveArrow", "", "1"},
        {"showEvalBar", "0", "0"},
        {"showEvalBar", "yes", "1"},
        {"analysisPanes", "AAAA/wAAAAE=", "AAAA/wAAAAE="},
        {"analysisPanes", "not base64!", ""},
        {"analysisPanes", longPaneState.constData(), ""},
        {"reviewMoveTimeMs", "200", "200"},
        {"reviewMoveTimeMs", "0", "10"},
        {"reviewMoveTimeMs", "999999", "60000"},
        {"reviewMoveTimeMs", "slow", "1000"},
        {"windowLayout", "AAAA/wAAAAE=", "AAAA/wAAAAE="},
        {"windowLayout", "not base64!", ""},
        {"windowLayout", longLayout.constData(), ""},
    };
    // The row name carries the element and its text, so a failure names the input that caused it.
    for (const auto& row : rows)
        QTest::addRow("%s \"%s\"", row.element, row.text)
            << QString(row.element) << QString(row.text) << QString(row.read);
}

void SettingsTest::fileValues() {
    QFETCH(QString, element);
    QFETCH(QString, text);
    // The file holds this one element, so nothing else in it can influence the value.
    writeSettingsFile("<Board2D><" + element.toUtf8() + ">" + text.toUtf8() + "</" +
                      element.toUtf8() + "></Board2D>");
    SettingsStore settings;
    const QRect g = settings.values().windowGeometry;
    // Turns each value into the text form used by the table's last column. An invalid rectangle
    // becomes an empty string and an unset personTimeControl becomes "same", since neither has a
    // text of its own. A new element in the table needs an entry here.
    const QMap<QString, QString> read = {
        {"depth", QString::number(settings.values().depth)},
        {"time", QString::number(settings.values().time)},
        {"wSqColor", settings.values().wSqColor.name()},
        {"bSqColor", settings.values().bSqColor.name()},
        {"playerSide", settings.values().humanPlaysWhite ? "white" : "black"},
        {"limitStrength", settings.values().strength.limited ? "1" : "0"},
        {"elo", QString::number(settings.values().strength.elo)},
        {"skillLevel", QString::number(settings.values().strength.skillLevel)},
        {"windowGeometry",
         g.isValid() ? QString("%1,%2,%3,%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())
                     : QString()},
        {"alwaysQueen", settings.values().alwaysQueen ? "1" : "0"},
        {"timeControl", settings.values().timeControl.text()},
        {"personTimeControl", settings.values().personTimeControl
                                  ? settings.values().personTimeControl->text()
                                  : QString("same")},
        {"playOnAfterFlag", settings.values().playOnAfterFlag ? "1" : "0"},
        {"animation", settings.values().animation ? "1" : "0"},
        {"sound", settings.values().sound ? "1" : "0"},
        {"soundVolume", QString::number(settings.values().soundVolume)},
        {"analysisLines", QString::number(settings.values().analysisLines)},
        {"showBestMoveArrow", settings.values().showBestMoveArrow ? "1" : "0"},
        {"showEvalBar", settings.values().showEvalBar ? "1" : "0"},
        {"analysisPanes", QString::fromLatin1(settings.values().analysisPanes.toBase64())},
        {"reviewMoveTimeMs", QString::number(settings.values().reviewMoveTimeMs)},
        {"windowLayout", QString::fromLatin1(settings.values().windowLayout.toBase64())},
    };
    // Looking up a missing key in a const QMap gives an empty string, so without this check a
    // misspelt element would pass in each row that expects an empty result.
    QVERIFY(read.contains(element));
    QTEST(read[element], "read");
}

void SettingsTest::writeThenRead() {
    // Characters that XML has to escape, together with a space and a letter outside ASCII, which
    // also tests the encoding.
    const QString odd = QStringLiteral("dir with <odd> & \"quoted\" 'names'/ä");
    {
        // The block ends this store before the next one is built, so what is compared below can
        // have come only from the file.
        SettingsStore store;
        // This is a copy: the store does not see the changes until apply is called.
        SettingsValues settings = store.values();
        settings.wSqColor = QColor(10, 20, 30, 40);
        settings.bSqColor = QColor("#abcdef");
        settings.font = QFont("DejaVu Serif", 17);
        settings.font.setItalic(true);
        settings.piecePath = odd;
        settings.wSqPath = "/abs/light.png";
        settings.bSqPath = "";
        settings.sWSqColor = true;
        settings.sBSqColor = false;
        // Only the path is changed, not the engine list. It must still come back, since enginePath
        // decides over the list, as engineList checks in detail.
        settings.enginePath = "/usr/games/stock fish";
        settings.depth = 17;
        settings.time = 42;
        settings.language = "de";
        settings.humanPlaysWhite = false;
        // In order: limited, elo, skillLevel. The negative level shows that the sign survives the
        // file.
        settings.strength = {true, 1750, -3};
        settings.windowGeometry = QRect(-20, 40, 700, 500);
        settings.alwaysQueen = false;
        // The result of parse is dereferenced unchecked, so the text here has to be a valid time
        // control.
        settings.timeControl = *TimeControl::parse(u"40/5400+30:1800+30");
        settings.personTimeControl = TimeControl::fischer(600, 5);
        settings.playOnAfterFlag = true;
        settings.animation = false;
        settings.sound = false;
        settings.soundVolume = 7;
        settings.analysisLines = 5;
        settings.showBestMoveArrow = false;
        settings.showEvalBar = false;
        // The length is given because the data begins with a zero byte, at which a plain C string
        // would end: three escaped bytes and four letters make 7. The file holds these bytes as
        // base64, so values that XML text cannot carry come through.
        settings.analysisPanes = QByteArray("\0\xff\x01pane", 7);
        settings.reviewMoveTimeMs = 250;
        StdoutCapture out;
        QVERIFY(store.apply(settings));
        QCOMPARE(out.text(), QByteArray());
    }
    SettingsStore settings;
    QCOMPARE(settings.values().wSqColor, QColor(10, 20, 30)); // alpha is not stored
    QCOMPARE(settings.values().bSqColor, QColor("#abcdef"));
    QCOMPARE(settings.values().font.family(), QString("DejaVu Serif"));
    QCOMPARE(settings.values().font.pointSize(), 17);
    QVERIFY(settings.values().font.italic());
    QCOMPARE(settings.values().piecePath, odd);
    QCOMPARE(settings.values().wSqPath, QString("/abs/light.png"));
    QCOMPARE(settings.values().bSqPath, QString());
    QVERIFY(settings.values().sWSqColor);
    QVERIFY(!settings.values().sBSqColor);
    QCOMPARE(settings.values().enginePath, QString("/usr/games/stock fish"));
    QCOMPARE(settings.values().depth, 17);
    QCOMPARE(settings.values().time, 42);
    QCOMPARE(settings.values().language, QString("de"));
    QVERIFY(!settings.values().humanPlaysWhite);
    QCOMPARE(settings.values().strength, EngineStrength({true, 1750, -3}));
    QCOMPARE(settings.values().windowGeometry, QRect(-20, 40, 700, 500));
    QVERIFY(!settings.values().alwaysQueen);
    QCOMPARE(settings.values().timeControl.text(), QString("40/5400+30:1800+30"));
    QCOMPARE(settings.values().personTimeControl, TimeControl::fischer(600, 5));
    QVERIFY(settings.values().playOnAfterFlag);
    QVERIFY(!settings.values().animation);
    QVERIFY(!settings.values().sound);
    QCOMPARE(settings.values().soundVolume, 7);
    QCOMPARE(settings.values().analysisLines, 5);
    QVERIFY(!settings.values().showBestMoveArrow);
    QVERIFY(!settings.values().showEvalBar);
    QCOMPARE(settings.values().analysisPanes, QByteArray("\0\xff\x01pane", 7));
    QCOMPARE(settings.values().reviewMoveTimeMs, 250);
}

// A reader turns a carriage return into a line feed unless it was written as a reference.
void SettingsTest::carriageReturnSurvives() {
    // Carriage returns stand at the start, inside a word and before a line feed, each a place
    // where a parser would change them. The tab and the spaces at the end show that the text is
    // not trimmed.
    const QString odd = QStringLiteral("\rlead\rin\r\nthe middle\n\ttabbed  ");
    {
        SettingsStore store;
        SettingsValues settings = store.values();
        settings.piecePath = odd;
        settings.enginePath = "/x/\r";
        store.apply(settings);
    }
    SettingsStore settings;
    QCOMPARE(settings.values().piecePath, odd);
    // The dialog must not alter the text when it takes it over. It is a temporary and is gone at
    // the end of this statement, before the owner is deleted.
    QCOMPARE(Settings(&settings, owner).pendingPiecePath, odd);
    QCOMPARE(settings.values().enginePath, QString("/x/\r"));
    QCOMPARE(settings.values().depth, 20); // the elements after it are still read
}

// Pins the exact text of the file, which a test that only reads back what was written could not
// do: a change made alike in reader and writer would pass there.
void SettingsTest::writtenFileLayout() {
    writeSettingsFile(ScratchDir::EmptySettings);
    SettingsStore store;
    SettingsValues settings = store.values();
    settings.wSqColor = QColor("#EEEED2");
    settings.bSqColor = QColor(1, 2, 3);
    settings.sWSqColor = true;
    settings.sBSqColor = false;
    settings.depth = 10;
    settings.time = 5;
    // List and path name the same program, so one engine entry is written whatever is installed on
    // the machine.
    settings.engines = EngineList::fromPath(QStringLiteral("/usr/games/stockfish"));
    settings.enginePath = QStringLiteral("/usr/games/stockfish");
    store.apply(settings);

    const QByteArray xml = ScratchDir::settingsText();
    QVERIFY(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Board2D>\n"));
    // The comparison is exact, so a new element has to be added here at its place. The children of
    // engines are listed as well; there is no option among them, because this entry has none.
    QCOMPARE(elementNames(xml),
             QStringList({"Board2D",          "wSqColor",        "bSqColor",
                          "font",             "piecePath",       "wSqPath",
                          "bSqPath",          "sWSqColor",       "sBSqColor",
                          "enginePath",       "depth",           "time",
                          "language",         "playerSide",      "limitStrength",
                          "elo",              "skillLevel",      "windowGeometry",
                          "alwaysQueen",      "timeControl",     "personTimeControl",
                          "playOnAfterFlag",  "animation",       "sound",
                          "soundVolume",      "engines",         "engine",
                          "name",             "path",            "uiLanguage",
                          "analysisLines",    "showBestMoveArrow", "showEvalBar",
                          "analysisPanes",    "reviewMoveTimeMs", "windowLayout"}));
    // The line feed and four spaces in the pattern also fix the indentation. The colour was set in
    // capitals and is written in lower case.
    QVERIFY(xml.contains("\n    <wSqColor>#eeeed2</wSqColor>\n"));
    QVERIFY(xml.contains("\n    <bSqColor>#010203</bSqColor>\n"));
    QVERIFY(xml.contains("\n    <sWSqColor>1</sWSqColor>\n"));
    QVERIFY(xml.contains("\n    <sBSqColor>0</sBSqColor>\n"));
    QVERIFY(xml.contains("\n    <depth>10</depth>\n"));
    QVERIFY(xml.contains("\n    <time>5</time>\n"));
    QVERIFY(xml.contains("\n    <playerSide>white</playerSide>\n"));
    QVERIFY(xml.contains("\n    <limitStrength>0</limitStrength>\n"));
    QVERIFY(xml.contains("\n    <elo>1500</elo>\n"));
    QVERIFY(xml.contains("\n    <skillLevel>10</skillLevel>\n"));
    QVERIFY(xml.contains("\n    <alwaysQueen>1</alwaysQueen>\n"));
    // No clock by default: the engine plays by depth and time, as ever.
    QVERIFY(xml.contains("\n    <timeControl>-</timeControl>\n"));
    // An unset value is written as an empty element, which reads back as unset; "-" would read
    // back as a set clock. Both ways to write an empty element are accepted.
    QVERIFY(xml.contains("\n    <personTimeControl></personTimeControl>\n") ||
            xml.contains("\n    <personTimeControl/>\n"));
    QVERIFY(xml.contains("\n    <playOnAfterFlag>0</playOnAfterFlag>\n"));
    QVERIFY(xml.contains("\n    <animation>1</animation>\n"));
    QVERIFY(xml.contains("\n    <sound>1</sound>\n"));
    QVERIFY(xml.contains("\n    <soundVolume>80</soundVolume>\n"));
    QVERIFY(xml.contains("<font>" + settings.font.toString().toUtf8() + "</font>"));
    // Empty strings still give their element.
    QVERIFY(xml.contains("\n    <piecePath></piecePath>\n") ||
            xml.contains("\n    <piecePath/>\n"));
    QVERIFY(xml.trimmed().endsWith("</Board2D>"));
    // A name that goes on after "settings.xml." would be a temporary file left behind by saving.
    QVERIFY(!QDir("media").entryList(QDir::Files).filter("settings.xml.").size());
}

void SettingsTest::unopenableFileForSave() {
    writeSettingsFile(ScratchDir::EmptySettings);
    SettingsStore settings;
    // The directory goes only after the store has read its file. The save then has no place to
    // create a file, and write must report that by its result and its message.
    QVERIFY(QDir("media").removeRecursively());
    StdoutCapture out;
    QVERIFY(!settings.write());
    QCOMPARE(out.text(), QByteArray("Opening settings file for save failed."));
}

// A write that fails half-way (here: the file size limit) must leave the old file as it was.
void SettingsTest::failedSaveKeepsOldFile() {
    writeSettingsFile(fullFile);
    SettingsStore store;
    SettingsValues settings = store.values();
    // 4000 characters are within the bound of 4096 bytes for a path, yet far more than the file
    // size allowed below.
    settings.piecePath = QString(4000, QChar('x'));

    rlimit old{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &old) == 0);
    rlimit tight = old;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without special rights.
    tight.rlim_cur = 256;
    // Writing past the limit raises SIGXFSZ, which by default ends the process. When it is
    // ignored, the write returns an error instead, so this must be done before the limit is set.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QVERIFY(setrlimit(RLIMIT_FSIZE, &tight) == 0);
    StdoutCapture out;
    QVERIFY(!store.apply(settings));
    const QByteArray printed = out.text();
    // The limit applies to each file the process writes, so it is lifted before the comparisons,
    // which may return early.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(printed, QByteArray("Opening settings file for save failed."));
    QCOMPARE(ScratchDir::settingsText(), QByteArray(fullFile));
    // The old file must be the only one left; a half-written file beside it fails here.
    QCOMPARE(QDir("media").entryList(QDir::Files), QStringList("settings.xml"));
}

void SettingsTest::geometryOnScreen_data() {
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("used");
    QTest::newRow("inside") << QRect(100, 100, 800, 600) << true;
    QTest::newRow("on the second screen") << QRect(2000, 100, 800, 600) << true;
    // Of its 800 columns, 70 are on the first screen and the other 730 on the second, which begins
    // at x = 1920.
    QTest::newRow("mostly off the right edge") << QRect(1850, 100, 800, 600) << true;
    // The window ends at x = 10, so just 10 of its columns are on the screen, too few to use the
    // position.
    QTest::newRow("a sliver at the left edge") << QRect(-790, 100, 800, 600) << false;
    // Its bottom edge is at y = -100, above both screens.
    QTest::newRow("between screens above") << QRect(100, -700, 800, 600) << false;
    QTest::newRow("far away") << QRect(50000, 50000, 800, 600) << false;
    // The second screen ends at y = 1024 and the window begins at 1300.
    QTest::newRow("below the smaller screen") << QRect(2000, 1300, 800, 600) << false;
    QTest::newRow("invalid") << QRect() << false;
}

void SettingsTest::geometryOnScreen() {
    QFETCH(QRect, geometry);
    // A 1920 x 1080 screen and a 1280 x 1024 one to its right.
    const QList<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    // The screens are passed as an argument, so the test does not depend on the displays of the
    // machine it runs on.
    QTEST(SettingsStore::geometryOnScreen(geometry, screens), "used");
}

// At exit only the geometry may have changed; a file with parts this version cannot read is
// left alone, since rewriting it would drop them.
void SettingsTest::windowGeometryWrittenUnlessFileUnread() {
    writeSettingsFile(fullFile);
    {
        SettingsStore settings;
        settings.rememberWindowGeometry(QRect(10, 20, 700, 500));
    }
    {
        SettingsStore settings;
        QCOMPARE(settings.values().windowGeometry, QRect(10, 20, 700, 500));
        QCOMPARE(settings.values().depth, 12);
        // With the file removed, a write would show itself by creating it again. The same geometry
        // is then passed once more.
        QFile::remove("media/settings.xml");
        settings.rememberWindowGeometry(QRect(10, 20, 700, 500));
        QVERIFY(!QFile::exists("media/settings.xml")); // unchanged: nothing written
    }
    const QByteArray newer = QByteArray(fullFile).replace(
        "<language>en</language>", "<language>en</language><boardTheme>x</boardTheme>");
    // The closing tag no longer matches, so the parse stops at depth, and the time and language
    // after it are not read. Saving then would lose them.
    const QByteArray broken = QByteArray(fullFile).replace("</depth>", "</dept>");
    writeSettingsFile(broken);
    {
        SettingsStore settings;
        settings.rememberWindowGeometry(QRect(30, 40, 700, 500));
    }
    // Compares the whole text, so neither the new geometry nor a repair of the tag may have been
    // written.
    QCOMPARE(ScratchDir::settingsText(), broken);
    // A newer version's element is kept: the file is written, with it after the known ones.
    writeSettingsFile(newer);
    {
        SettingsStore settings;
        settings.rememberWindowGeometry(QRect(30, 40, 700, 500));
    }
    const QByteArray rewritten = ScratchDir::settingsText();
    QVERIFY(rewritten.contains("<windowGeometry>30,40,700,500</windowGeometry>"));
    QVERIFY(rewritten.contains("<language>en</language>"));
    // The unknown element goes back after every known one.
    QVERIFY2(rewritten.contains("    <windowLayout></windowLayout>\n    <boardTheme>x</boardTheme>\n"
                                "</Board2D>"),
             rewritten.constData());
}

// A value no person chose (a path of megabytes, a font of a thousand characters) gives the
// default, and the file written then holds the default.
void SettingsTest::overLongValuesGiveDefaults() {
    // Ten megabytes, far over the bound of 4096 bytes for a path.
    const QByteArray hugePath = "/usr/bin/" + QByteArray(10 * 1024 * 1024, 'e');
    writeSettingsFile(QByteArray(fullFile)
                          .replace("<enginePath>/usr/games/stockfish</enginePath>",
                                   "<enginePath>" + hugePath + "</enginePath>")
                          .replace("<font>DejaVu Sans,13,-1,5,700,0,0,0,0,0</font>",
                                   "<font>DejaVu Sans,13" + QByteArray(1000, ' ') + "</font>"));
    SettingsStore store;
    QCOMPARE(store.values().enginePath, SettingsStore::installedStockfish());
    QCOMPARE(store.values().font.toString(), SettingsValues().font.toString());
    // Depth stands after both long elements, so they were skipped without ending the reading.
    QCOMPARE(store.values().depth, 12);
    QVERIFY(store.write());
    QVERIFY(ScratchDir::settingsText().size() < 4096);
}


// The list after every older element; an old file's single path becomes its first entry, and
// enginePath always names the default entry's program, which older versions play.
void SettingsTest::engineList() {
    // Receives whether the whole text was understood; the elements in fullFile are all known, so
    // it has to become true.
    bool fullyRead = false;
    const SettingsValues old = readSettingsXml(fullFile, SettingsValues(), &fullyRead);
    QVERIFY(fullyRead);
    QCOMPARE(old.engines.entries.size(), 1);
    // The old format has no engine names, so the entry is named after the last part of its path.
    QCOMPARE(old.engines.defaultEntry()->name, QStringLiteral("stockfish"));
    QCOMPARE(old.engines.defaultEntry()->path, QStringLiteral("/usr/games/stockfish"));

    SettingsValues values = old;
    values.engines.add(QStringLiteral("Toga II 3.0"), QStringLiteral("/usr/games/toga2"));
    // The line break and the characters that need escaping test how options are written. The entry
    // is at index 1 now and moves in the next step.
    values.engines.entries[1].options = {{"NullMove Pruning", "Fail High"},
                                         {"BookFile", "a <b> & \"c\"\r\n"}};
    // The copy goes directly after its original: index 0 is stockfish, 1 its copy and 2 the Toga
    // entry with the options set above. The next two lines rely on this order.
    values.engines.duplicate(0);
    values.engines.entries[1].options = {{"Threads", "2"}, {"Hash", "64"}};
    values.engines.setDefault(2);
    // Whoever changes the default says so in enginePath too, or the path would win.
    values.enginePath = values.engines.defaultEntry()->path;
    joinEnginePath(values);
    // The path already belongs to the default entry, so joining the two leaves the choice as it
    // is.
    QCOMPARE(values.engines.defaultIndex, 2);
    const QByteArray xml = writeSettingsXml(values);
    QVERIFY(xml.contains("<enginePath>/usr/games/toga2</enginePath>"));
    QVERIFY(xml.indexOf("<engines default=\"2\">") > xml.indexOf("<soundVolume>"));
    SettingsValues back = readSettingsXml(xml, SettingsValues(), &fullyRead);
    QVERIFY(fullyRead);
    QCOMPARE(back.engines, values.engines);
    // Writing what was read must give the same bytes, so repeated loading and saving does not
    // change the file.
    QCOMPARE(writeSettingsXml(back), xml);

    // An older version changed enginePath and kept the list: its engine is added and chosen.
    QByteArray changed = xml;
    changed.replace("<enginePath>/usr/games/toga2</enginePath>",
                    "<enginePath>/opt/ethereal</enginePath>");
    back = readSettingsXml(changed, SettingsValues());
    // Three entries were in the list and the unknown path adds a fourth. It becomes the default
    // although the attribute in the file still says 2.
    QCOMPARE(back.engines.entries.size(), 4);
    QCOMPARE(back.engines.defaultEntry()->name, QStringLiteral("ethereal"));
    QCOMPARE(back.enginePath, QStringLiteral("/opt/ethereal"));
    // One an entry holds makes that entry the default.
    changed.replace("<enginePath>/opt/ethereal</enginePath>",
                    "<enginePath>/usr/games/stockfish</enginePath>");
    // Entry 0 and its copy at index 1 both hold this path; the first match is taken.
    QCOMPARE(readSettingsXml(changed, SettingsValues()).engines.defaultIndex, 0);

    // Broken entries: no name (named after the program), a name taken twice, a default out of
    // range, unknown children skipped.
    const SettingsValues odd = readSettingsXml(
        "<Board2D><enginePath/><engines default=\"9\"><engine><path>/a/sf</path><x>1</x></engine>"
        "<engine><name>sf</name><path>/b</path><option name=\"\">1</option></engine>"
        "<junk/></engines></Board2D>",
        SettingsValues());
    // Only the two engine elements count; the foreign child of the list makes no entry.
    QCOMPARE(odd.engines.entries.size(), 2);
    QCOMPARE(odd.engines.entries[0].name, QStringLiteral("sf"));
    // The first entry takes the name "sf" from its path /a/sf, so the second, which has that name
    // in the file, gets a number added.
    QCOMPARE(odd.engines.entries[1].name, QStringLiteral("sf (2)"));
    // An option without a name is dropped.
    QVERIFY(odd.engines.entries[1].options.isEmpty());
    // With two entries only 0 and 1 are valid, so a default of 9 falls back to the first.
    QCOMPARE(odd.engines.defaultIndex, 0);
    // The file's own path is empty and is filled from the default entry, which keeps the two in
    // agreement.
    QCOMPARE(odd.enginePath, QStringLiteral("/a/sf"));
}

// The language choice is an element of its own: the old "language" (today's files say "en")
// decides nothing and is written back as it was.
void SettingsTest::languageChoice() {
    SettingsValues values = readSettingsXml(fullFile, SettingsValues());
    QCOMPARE(values.language, QStringLiteral("en"));
    // Empty means that no choice has been made, since the old file has no such element.
    QCOMPARE(values.uiLanguage, QString());
    values.uiLanguage = "de";
    const QByteArray xml = writeSettingsXml(values);
    QVERIFY(xml.contains("<language>en</language>"));
    // The element comes after the engine list, so the order of the older elements stays as it was.
    QVERIFY(xml.indexOf("<uiLanguage>de</uiLanguage>") > xml.indexOf("</engines>"));
    QCOMPARE(readSettingsXml(xml, SettingsValues()).uiLanguage, QStringLiteral("de"));
    QByteArray other = xml;
    other.replace("<uiLanguage>de</uiLanguage>", "<uiLanguage>klingon</uiLanguage>");
    // A language that is not known is read as no choice, not kept as text.
    QCOMPARE(readSettingsXml(other, SettingsValues()).uiLanguage, QString());
}

// The tests build widgets, which need a QApplication; in a program that uses Qt Widgets this macro
// creates one in main. Because the class with Q_OBJECT is defined in a source file, its moc output
// has to be included after it.
QTEST_MAIN(SettingsTest)
#include "tst_settings.moc"
