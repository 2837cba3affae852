#include "apppaths.h"
#include "board2d.h"
#include "scratchdir.h"
#include "quorvel.h"
#include "settingsstore.h"
#include "stdoutcapture.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString SourceMedia = QStringLiteral(QUORVEL_SOURCE_DIR "/media");

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray settingsWithDepth(int depth) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Board2D>\n    <depth>" +
           QByteArray::number(depth) + "</depth>\n</Board2D>\n";
}

// A program installed under a prefix of its own: bin/ for the program, share/quorvel/media/
// with copies of the default images and the settings template.
class Installed {
public:
    Installed() {
        QDir().mkpath(bin());
        QDir().mkpath(media());
        for (const QString& name : QDir(SourceMedia).entryList(QDir::Files))
            copied &= QFile::copy(SourceMedia + '/' + name, media() + '/' + name);
        AppPaths::setProgramDir(bin());
    }
    ~Installed() { AppPaths::setProgramDir({}); }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

    QString bin() const { return prefix.filePath("bin"); }
    QString data() const { return prefix.filePath("share/quorvel"); }
    QString media() const { return data() + "/media"; }

    QTemporaryDir prefix;
    bool copied = true;
};

} // namespace

class AppPathsTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void dataDir();
    void settingsLocation_data();
    void settingsLocation();
    void imagePath_data();
    void imagePath();
    void installedFromAnotherFolder();
    void runDirectoryFirst();
};

void AppPathsTest::cleanup() {
    AppPaths::setProgramDir({});
}

void AppPathsTest::dataDir() {
    QTemporaryDir build;
    AppPaths::setProgramDir(build.path());
    // A build tree with nothing beside the program, or its images there: the program's folder.
    QCOMPARE(AppPaths::dataDir(), build.path());
    QVERIFY(QDir(build.path()).mkpath("media"));
    QCOMPARE(AppPaths::dataDir(), build.path());

    // An installed program: share/quorvel beside bin/, even with media/ in bin/ as well.
    Installed installed;
    QCOMPARE(AppPaths::dataDir(), installed.data());
    QVERIFY(QDir(installed.bin()).mkpath("media"));
    QCOMPARE(AppPaths::dataDir(), installed.data());
    QCOMPARE(AppPaths::translationDirs(),
             QStringList({".", installed.data() + "/translations", installed.bin()}));
}

void AppPathsTest::settingsLocation_data() {
    QTest::addColumn<bool>("runDir"); // media/settings.xml in the working folder
    QTest::addColumn<bool>("user");   // the user's file
    QTest::addColumn<bool>("installedTemplate");
    QTest::addColumn<QString>("read");  // "run", "user" or "template"
    QTest::addColumn<QString>("write"); // "run" or "user"
    QTest::newRow("all three: the run directory's") << true << true << true << "run"
                                                    << "run";
    QTest::newRow("only the run directory's") << true << false << false << "run"
                                              << "run";
    QTest::newRow("the user's over the template") << false << true << true << "user"
                                                  << "user";
    QTest::newRow("first start: the template, then the user's")
        << false << false << true << "template"
        << "user";
    QTest::newRow("nothing at all") << false << false << false << "user"
                                    << "user";
}

void AppPathsTest::settingsLocation() {
    QFETCH(bool, runDir);
    QFETCH(bool, user);
    QFETCH(bool, installedTemplate);
    QFETCH(QString, read);
    QFETCH(QString, write);
    ScratchDir dir;
    Installed installed;
    QVERIFY(dir.isValid() && installed.copied);
    const QString userFile = AppPaths::userSettingsFile();
    QCOMPARE(userFile, dir.filePath("config/tst_apppaths/settings.xml"));
    const QString templateFile = installed.media() + "/settings.xml";
    if (runDir) QVERIFY(ScratchDir::writeSettings(ScratchDir::EmptySettings));
    if (user) QVERIFY(writeFile(userFile, ScratchDir::EmptySettings));
    if (!installedTemplate) QVERIFY(QFile::remove(templateFile));

    const auto named = [&](const QString& which) {
        return which == "run"    ? QString(AppPaths::RunDirSettings)
               : which == "user" ? userFile
                                 : templateFile;
    };
    const AppPaths::SettingsLocation location = AppPaths::settingsLocation();
    QCOMPARE(location.read, named(read));
    QCOMPARE(location.write, named(write));
    QCOMPARE(location.perUser, write == "user");
    // Looking makes no folder: the user's is made by the first save.
    QCOMPARE(QFileInfo::exists(dir.filePath("config")), user);
}

void AppPathsTest::imagePath_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("expected"); // "@" stands for the data folder
    QTest::newRow("relative, in the working folder") << "mine.png"
                                                     << "media/wsq.png"
                                                     << "mine.png";
    QTest::newRow("relative, in both: the working folder's") << "media/bsq.png"
                                                             << "media/wsq.png"
                                                             << "media/bsq.png";
    QTest::newRow("relative, only in the data folder") << "media/wsq.png"
                                                       << "media/bsq.png"
                                                       << "@/media/wsq.png";
    // As a stored path always was: a folder of that name in the working folder is taken.
    QTest::newRow("a folder in the working folder") << "media"
                                                    << "media"
                                                    << "media";
    QTest::newRow("missing: the fallback from the data folder") << "gone.png"
                                                                << "media/wsq.png"
                                                                << "@/media/wsq.png";
    QTest::newRow("empty: the fallback") << ""
                                         << "media/wsq.png"
                                         << "@/media/wsq.png";
    QTest::newRow("absolute and missing: not looked up in the data folder")
        << "/nowhere/media/wsq.png"
        << "media/bsq.png"
        << "media/bsq.png";
    QTest::newRow("nothing found: the fallback as written") << "gone.png"
                                                            << "media/gone.png"
                                                            << "media/gone.png";
}

void AppPathsTest::imagePath() {
    QFETCH(QString, stored);
    QFETCH(QString, fallback);
    QFETCH(QString, expected);
    QTemporaryDir work;
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work.path()));
    Installed installed;
    QVERIFY(writeFile("mine.png", "x") && writeFile("media/bsq.png", "x"));
    const QString path = AppPaths::imagePath(stored, fallback);
    QDir::setCurrent(previous);
    QCOMPARE(path, QString(expected).replace("@", installed.data()));
}

// The installed program started in an empty folder: the defaults come from the template, the
// board its images from the data folder, and the settings go to the user's folder, made on
// the first save. Nothing is written beside the program or in the working folder.
void AppPathsTest::installedFromAnotherFolder() {
    ScratchDir dir;
    QVERIFY(QDir("media").removeRecursively());
    Installed installed;
    QVERIFY(dir.isValid() && installed.copied);
    QByteArray fileTemplate = readFile(installed.media() + "/settings.xml");
    fileTemplate.replace("<depth>20</depth>", "<depth>7</depth>");
    QVERIFY(writeFile(installed.media() + "/settings.xml", fileTemplate));

    {
        SettingsStore settings;
        QCOMPARE(settings.values().depth, 7);
        // Paths stored in the settings stay as written.
        QCOMPARE(settings.values().piecePath, QString("media"));
        QCOMPARE(settings.values().wSqPath, QString("media/wsq.png"));
        // The window's board finds the images in the data folder.
        Quorvel window;
        auto* board = window.findChild<Board2D*>();
        QVERIFY(board);
        QCOMPARE(board->look().pieceFolder, installed.media());
        QCOMPARE(board->look().lightImage, installed.media() + "/wsq.png");
        QCOMPARE(board->pieces().folder(), installed.media());
        // Every piece from that folder, none from the set compiled in.
        QVERIFY(board->pieces().missing().isEmpty());

        SettingsValues changed = settings.values();
        changed.depth = 9;
        QVERIFY(settings.apply(changed));
        settings.rememberWindowGeometry(QRect(10, 20, 700, 500));
    }
    const QByteArray written = readFile(AppPaths::userSettingsFile());
    QVERIFY(written.contains("<depth>9</depth>"));
    QVERIFY(written.contains("<piecePath>media</piecePath>"));
    QVERIFY(!QFileInfo::exists("media"));
    QCOMPARE(readFile(installed.media() + "/settings.xml"), fileTemplate);

    SettingsStore again;
    QCOMPARE(again.values().depth, 9);
    QCOMPARE(again.values().windowGeometry, QRect(10, 20, 700, 500));
}

// A settings file in the working folder wins over the user's, and is the one written.
void AppPathsTest::runDirectoryFirst() {
    ScratchDir dir(settingsWithDepth(5));
    Installed installed;
    QVERIFY(dir.isValid() && writeFile(AppPaths::userSettingsFile(), settingsWithDepth(9)));
    SettingsStore settings;
    QCOMPARE(settings.values().depth, 5);
    SettingsValues changed = settings.values();
    changed.depth = 6;
    QVERIFY(settings.apply(changed));
    QVERIFY(ScratchDir::settingsText().contains("<depth>6</depth>"));
    QCOMPARE(readFile(AppPaths::userSettingsFile()), settingsWithDepth(9));
}

QTEST_MAIN(AppPathsTest)
#include "tst_apppaths.moc"
