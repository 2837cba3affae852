#include "settings.h"
#include "stdoutcapture.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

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

QStringList elementNames(const QByteArray& xml) {
    QStringList names;
    QXmlStreamReader reader(xml);
    while (reader.readNextStartElement() || !reader.atEnd())
        if (reader.isStartElement())
            names << reader.name().toString();
    return names;
}

} // namespace

class SettingsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void missingFile();
    void fullFileIsRead();
    void readingQuirks_data();
    void readingQuirks();
    void writeThenRead();
    void writtenFileLayout();
    void unopenableFileForSave();
    void failedSaveKeepsOldFile();
    void sideFlagsIndexableBySide();

private:
    void writeSettingsFile(const QByteArray& content);

    QTemporaryDir* dir = nullptr;
    QString previousDir;
    QMainWindow* owner = nullptr;
};

void SettingsTest::init() {
    previousDir = QDir::currentPath();
    dir = new QTemporaryDir;
    QVERIFY(dir->isValid());
    QVERIFY(QDir::setCurrent(dir->path()));
    QVERIFY(QDir().mkdir("media"));
    owner = new QMainWindow;
}

void SettingsTest::cleanup() {
    delete owner;
    QDir::setCurrent(previousDir);
    delete dir;
}

void SettingsTest::writeSettingsFile(const QByteArray& content) {
    QFile file("media/settings.xml");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

void SettingsTest::missingFile() {
    StdoutCapture out;
    Settings settings(owner);
    QCOMPARE(out.text(), QByteArray("Reading settings file failed."));
    QVERIFY(!settings.wSqColor.isValid());
    QVERIFY(!settings.bSqColor.isValid());
    QCOMPARE(settings.font, QFont());
    QVERIFY(settings.piecePath.isEmpty());
    QVERIFY(settings.wSqPath.isEmpty());
    QVERIFY(settings.bSqPath.isEmpty());
    QVERIFY(settings.enginePath.isEmpty());
    QVERIFY(settings.language.isEmpty());
    // The fallbacks for what the file would give: default square images, a playable search.
    QVERIFY(!settings.sWSqColor);
    QVERIFY(!settings.sBSqColor);
    QVERIFY(settings.depth >= 1);
    QVERIFY(settings.time >= 1);
    QCOMPARE(settings.parentWidget(), owner);
    QVERIFY(settings.isWindow());
    QCOMPARE(settings.windowModality(), Qt::ApplicationModal);
    QCOMPARE(settings.size(), QSize(314, 288));
}

void SettingsTest::fullFileIsRead() {
    writeSettingsFile(fullFile);
    StdoutCapture out;
    Settings settings(owner);
    QCOMPARE(out.text(), QByteArray());
    QCOMPARE(settings.wSqColor, QColor("#eeeed2"));
    QCOMPARE(settings.pendingWSqColor, QColor("#eeeed2"));
    QCOMPARE(settings.bSqColor, QColor("#769656"));
    QCOMPARE(settings.pendingBSqColor, QColor("#769656"));
    QCOMPARE(settings.font.family(), QString("DejaVu Sans"));
    QCOMPARE(settings.font.pointSize(), 13);
    QCOMPARE(settings.pendingFont, settings.font);
    QCOMPARE(settings.piecePath, QString("pieces"));
    QCOMPARE(settings.pendingPiecePath, QString("pieces"));
    QCOMPARE(settings.wSqPath, QString("light.png"));
    QCOMPARE(settings.pendingWSqPath, QString("light.png"));
    QCOMPARE(settings.bSqPath, QString("dark.png"));
    QCOMPARE(settings.pendingBSqPath, QString("dark.png"));
    QVERIFY(settings.sWSqColor);
    QVERIFY(settings.pendingSWSqColor);
    QVERIFY(!settings.sBSqColor);
    QVERIFY(!settings.pendingSBSqColor);
    QCOMPARE(settings.enginePath, QString("/usr/games/stockfish"));
    QCOMPARE(settings.depth, 12);
    QCOMPARE(settings.time, 3);
    QCOMPARE(settings.language, QString("en"));
}

// Each case is a small file; the columns say what must have been read from it.
void SettingsTest::readingQuirks_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("wSqColor");
    QTest::addColumn<QString>("piecePath");
    QTest::addColumn<bool>("sWSqColor");
    QTest::addColumn<int>("depth");

    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    QTest::newRow("any order, last occurrence wins")
        << head + "<Board2D><depth>7</depth><piecePath>a</piecePath><wSqColor>red</wSqColor>"
                  "<depth>9</depth></Board2D>"
        << "#ff0000" << "a" << false << 9;
    QTest::newRow("only 1 is true")
        << head + "<Board2D><sWSqColor>true</sWSqColor><depth>5</depth></Board2D>"
        << "" << "" << false << 5;
    QTest::newRow("1 is true")
        << head + "<Board2D><sWSqColor>1</sWSqColor><depth>5</depth></Board2D>"
        << "" << "" << true << 5;
    QTest::newRow("letters for a number give 0")
        << head + "<Board2D><depth>deep</depth></Board2D>" << "" << "" << false << 0;
    QTest::newRow("a foreign element ends the group")
        << head + "<Board2D><wSqColor>#010203</wSqColor><font>Sans,10,-1,5,400,0,0,0,0,0</font>"
                  "<colour>x</colour><piecePath>late</piecePath><depth>4</depth></Board2D>"
        << "#010203" << "" << false << 20;
    QTest::newRow("children of a foreign element are members")
        << head + "<Board2D><group><piecePath>inside</piecePath></group>"
                  "<depth>4</depth></Board2D>"
        << "" << "inside" << false << 20;
    QTest::newRow("group below another root")
        << head + "<config><other/><Board2D><depth>6</depth><piecePath>p</piecePath></Board2D>"
                  "</config>"
        << "" << "p" << false << 6;
    QTest::newRow("names are case-sensitive")
        << head + "<Board2D><Depth>6</Depth></Board2D>" << "" << "" << false << 20;
    QTest::newRow("board2d in other case is no group")
        << head + "<board2d><depth>6</depth></board2d>" << "" << "" << false << 20;
    QTest::newRow("a syntax error keeps what was read before it")
        << head + "<Board2D><piecePath>kept</piecePath><depth>3</depth><time>4</tim></Board2D>"
        << "" << "kept" << false << 3;
    QTest::newRow("not xml at all") << QByteArray("\x01\x02 garbage <<<") << "" << "" << false << 20;
    QTest::newRow("an unparsable colour stays invalid")
        << head + "<Board2D><wSqColor>notacolour</wSqColor></Board2D>" << "" << "" << false << 20;
    QTest::newRow("elements after the group's end are not members")
        << head + "<root><Board2D><x/></Board2D><depth>8</depth></root>" << "" << "" << false << 20;
}

void SettingsTest::readingQuirks() {
    QFETCH(QByteArray, xml);
    writeSettingsFile(xml);
    StdoutCapture out;
    Settings settings(owner);
    QCOMPARE(out.text(), QByteArray());
    QFETCH(QString, wSqColor);
    if (wSqColor.isEmpty())
        QVERIFY(!settings.wSqColor.isValid());
    else
        QCOMPARE(settings.wSqColor.name(), wSqColor);
    QTEST(settings.piecePath, "piecePath");
    QTEST(settings.sWSqColor, "sWSqColor");
    QTEST(int(settings.depth), "depth");
}

void SettingsTest::writeThenRead() {
    const QString odd = QStringLiteral("dir with <odd> & \"quoted\" 'names'/ä");
    {
        Settings settings(owner);
        settings.wSqColor = QColor(10, 20, 30, 40);
        settings.bSqColor = QColor("#abcdef");
        settings.font = QFont("DejaVu Serif", 17);
        settings.font.setItalic(true);
        settings.piecePath = odd;
        settings.wSqPath = "/abs/light.png";
        settings.bSqPath = "";
        settings.sWSqColor = true;
        settings.sBSqColor = false;
        settings.enginePath = "/usr/games/stock fish";
        settings.depth = 17;
        settings.time = 42;
        settings.language = "de";
        StdoutCapture out;
        settings.writeSettings();
        QCOMPARE(out.text(), QByteArray());
    }
    Settings settings(owner);
    QCOMPARE(settings.wSqColor, QColor(10, 20, 30)); // alpha is not stored
    QCOMPARE(settings.bSqColor, QColor("#abcdef"));
    QCOMPARE(settings.font.family(), QString("DejaVu Serif"));
    QCOMPARE(settings.font.pointSize(), 17);
    QVERIFY(settings.font.italic());
    QCOMPARE(settings.piecePath, odd);
    QCOMPARE(settings.wSqPath, QString("/abs/light.png"));
    QCOMPARE(settings.bSqPath, QString());
    QVERIFY(settings.sWSqColor);
    QVERIFY(!settings.sBSqColor);
    QCOMPARE(settings.enginePath, QString("/usr/games/stock fish"));
    QCOMPARE(settings.depth, 17);
    QCOMPARE(settings.time, 42);
    QCOMPARE(settings.language, QString("de"));
}

void SettingsTest::writtenFileLayout() {
    Settings settings(owner);
    settings.wSqColor = QColor("#EEEED2");
    settings.bSqColor = QColor(1, 2, 3);
    settings.sWSqColor = true;
    settings.sBSqColor = false;
    settings.depth = 10;
    settings.time = 5;
    settings.writeSettings();

    QFile file("media/settings.xml");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    QVERIFY(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Board2D>\n"));
    QCOMPARE(elementNames(xml), QStringList({"Board2D", "wSqColor", "bSqColor", "font", "piecePath",
                                             "wSqPath", "bSqPath", "sWSqColor", "sBSqColor",
                                             "enginePath", "depth", "time", "language"}));
    QVERIFY(xml.contains("\n    <wSqColor>#eeeed2</wSqColor>\n"));
    QVERIFY(xml.contains("\n    <bSqColor>#010203</bSqColor>\n"));
    QVERIFY(xml.contains("\n    <sWSqColor>1</sWSqColor>\n"));
    QVERIFY(xml.contains("\n    <sBSqColor>0</sBSqColor>\n"));
    QVERIFY(xml.contains("\n    <depth>10</depth>\n"));
    QVERIFY(xml.contains("\n    <time>5</time>\n"));
    QVERIFY(xml.contains("<font>" + settings.font.toString().toUtf8() + "</font>"));
    // Empty strings still give their element.
    QVERIFY(xml.contains("\n    <piecePath></piecePath>\n") || xml.contains("\n    <piecePath/>\n"));
    QVERIFY(xml.trimmed().endsWith("</Board2D>"));
    QVERIFY(!QDir("media").entryList(QDir::Files).filter("settings.xml.").size());
}

void SettingsTest::unopenableFileForSave() {
    Settings settings(owner);
    QVERIFY(QDir("media").removeRecursively());
    StdoutCapture out;
    settings.writeSettings();
    QCOMPARE(out.text(), QByteArray("Opening settings file for save failed."));
}

// A write that fails half-way (here: the file size limit) must leave the old file as it was.
void SettingsTest::failedSaveKeepsOldFile() {
    writeSettingsFile(fullFile);
    Settings settings(owner);
    settings.piecePath = QString(4000, QChar('x'));

    rlimit old{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &old) == 0);
    rlimit tight = old;
    tight.rlim_cur = 256;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QVERIFY(setrlimit(RLIMIT_FSIZE, &tight) == 0);
    StdoutCapture out;
    settings.writeSettings();
    const QByteArray printed = out.text();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(printed, QByteArray("Opening settings file for save failed."));
    QFile file("media/settings.xml");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray(fullFile));
    QCOMPARE(QDir("media").entryList(QDir::Files), QStringList("settings.xml"));
}

void SettingsTest::sideFlagsIndexableBySide() {
    Settings settings(owner);
    settings.whiteIsHuman = true;
    settings.blackIsHuman = false;
    QVERIFY(settings.isHuman(0));
    QVERIFY(!settings.isHuman(1));
    settings.isHuman(1) = true;
    QVERIFY(settings.blackIsHuman);
}

QTEST_MAIN(SettingsTest)
#include "tst_settings.moc"
