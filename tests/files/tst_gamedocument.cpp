// The game in play as a file, without a window: open, paste and a position given, the list of a
// text's games ended by the document or picked from, save, the save question, and every refusal
// with its message, on a real game controller; the asker and the chooser answer at once.

#include "filesizelimit.h"
#include "gamecontroller.h"
#include "gamedocument.h"
#include "gameindex.h"
#include "pgnsamples.h"
#include "scriptedasker.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

Q_DECLARE_METATYPE(Asker::Answer)

namespace {

inline Square sq(const char* name) {
    return (name[0] - 'a') + 8 * (name[1] - '1');
}

// A game controller between two people, its document, and what the document said.
class Desk {
public:
    Desk() : document(controller, asker, asker) {
        controller.startPeople();
        QObject::connect(&document, &GameDocument::message,
                         [this](const QString& line) { lines << line; });
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    bool write(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool open(const QString& name) {
        asker.fileToOpen = path(name);
        return document.open();
    }
    // Saves into the file of that name and gives its bytes.
    QByteArray save(const QString& name) {
        asker.fileToSave = path(name);
        document.save();
        return read(path(name));
    }
    void play(const QStringList& moves) {
        for (const QString& move : moves) {
            const QByteArray m = move.toLatin1();
            if (!controller.enterMove(sq(m.mid(0, 2).constData()), sq(m.mid(2, 2).constData())))
                qWarning("move %s not taken", m.constData());
        }
    }
    QStringList moves() const {
        QStringList played;
        for (const PlayedMove& move : controller.record().moves())
            played << QString::fromStdString(move.uci);
        return played;
    }

    QTemporaryDir dir;
    GameController controller;
    ScriptedAsker asker;
    GameDocument document;
    QStringList lines;
};

// Every text goes to the index's thread, which hands its games over two at a time.
class ThreadedIndex {
public:
    ThreadedIndex() {
        GameIndex::bounds.atOnceBytes = 0;
        GameIndex::bounds.batchGames = 2;
    }
    ~ThreadedIndex() { GameIndex::bounds = {}; }
    ThreadedIndex(const ThreadedIndex&) = delete;
    ThreadedIndex& operator=(const ThreadedIndex&) = delete;
};

QByteArray manyGames(int count) {
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += "[White \"Carl\"]\n[Black \"Player " + QByteArray::number(i) +
                "\"]\n[Result \"*\"]\n\n1. e4 e5 *\n\n";
    return text;
}

} // namespace

class GameDocumentTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void openedGameSavedAsRead();
    void everyTagKeptOnSave();
    void saveAddsTheSuffixAndRemembersTheFolder();
    void saveFailure();
    void saveOnAFullDiskKeepsTheOldFile();
    void saveQuestion_data();
    void saveQuestion();
    void refusedInput_data();
    void refusedInput();
    void positionGiven_data();
    void positionGiven();
    void gamePickedFromTheList();
    void illegalMoveInTheGamePicked();
    void listEndedByTheDocument_data();
    void listEndedByTheDocument();
};

void GameDocumentTest::cleanup() {
    GameIndex::bounds = {};
}

// A game opened shows its origin and moves; saved unchanged it comes back byte for byte with
// its comment; opening another file asks nothing while it is unchanged.
void GameDocumentTest::openedGameSavedAsRead() {
    Desk desk;
    const QByteArray game = "[Event \"Club\"]\n[Site \"Here\"]\n[Date \"2024.03.01\"]\n"
                            "[Round \"2\"]\n[White \"Ann\"]\n[Black \"Bob\"]\n[Result \"1-0\"]\n"
                            "[SetUp \"1\"]\n[FEN \"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 20\"]\n\n"
                            "20. O-O O-O-O 21. Rf7 {Black resigns} 21... Rd2 1-0\n\n";
    QVERIFY(desk.write("game.pgn", game));
    QVERIFY(desk.open("game.pgn"));
    QCOMPARE(desk.moves(), QStringList({"e1g1", "e8c8", "f1f7", "d8d2"}));
    QCOMPARE(desk.controller.playerName(White), QString("Ann"));
    QCOMPARE(desk.lines, QStringList({"Loaded from game.pgn.", "20. O-O O-O-O 21. Rf7 Rd2 1-0"}));
    QCOMPARE(desk.asker.openFolders, QStringList(QDir::homePath()));
    QCOMPARE(desk.save("same.pgn"), game);
    QCOMPARE(QString::fromStdString(desk.document.pgn()), QString::fromLatin1(game));
    QVERIFY(desk.open("game.pgn"));
    QCOMPARE(desk.asker.questions, QStringList());
    QVERIFY(desk.asker.headlines.isEmpty());
}

// Every tag of an opened game is saved as read, in its order, bytes and all (a Latin-1 name,
// an unknown date, the file's time control); once the moves change, the result and PlyCount
// follow them and the Termination is no longer told. A game played here is dated today.
void GameDocumentTest::everyTagKeptOnSave() {
    Desk desk;
    const QByteArray roster = "[Event \"Casual game\"]\n[Site \"London\"]\n[Date \"1857.??.??\"]\n"
                              "[Round \"?\"]\n[White \"M\xFCller\"]\n[Black \"?\"]\n";
    const QByteArray others = "[Annotator \"Ann\"]\n[ECO \"C20\"]\n[WhiteElo \"2100\"]\n";
    const QByteArray after = "[PlyCount \"2\"]\n[TimeControl \"300+2\"]\n[MyOwnTag \"kept\"]\n";
    QVERIFY(desk.write("tags.pgn", roster + "[Result \"1-0\"]\n" + others +
                                       "[Termination \"abandoned\"]\n" + after +
                                       "\n1. e4 e5 1-0\n\n"));
    QVERIFY(desk.open("tags.pgn"));
    QCOMPARE(desk.moves(), QStringList({"e2e4", "e7e5"}));
    QCOMPARE(desk.save("same.pgn"), desk.read(desk.path("tags.pgn")));

    desk.play({"g1f3"});
    QCOMPARE(desk.save("played.pgn"), roster + "[Result \"*\"]\n" + others +
                                          "[PlyCount \"3\"]\n[TimeControl \"300+2\"]\n"
                                          "[MyOwnTag \"kept\"]\n\n1. e4 e5 2. Nf3 *\n\n");

    desk.controller.startPeople();
    desk.play({"d2d4"});
    const QByteArray today = QDate::currentDate().toString("yyyy.MM.dd").toLatin1();
    QVERIFY(desk.save("new.pgn").contains("[Date \"" + today + "\"]\n"));
}

// A path without a suffix gets ".pgn"; the save is told in the pane, the game counts as saved,
// and the next dialogs start in its folder. A cancelled dialog writes nothing.
void GameDocumentTest::saveAddsTheSuffixAndRemembersTheFolder() {
    Desk desk;
    desk.play({"e2e4", "e7e5"});
    desk.asker.fileToSave.clear();
    QVERIFY(!desk.document.save());
    QVERIFY(desk.controller.hasUnsavedChanges());
    QCOMPARE(QFileInfo(desk.asker.saveOffers.value(0)).fileName(), QString("game.pgn"));

    QVERIFY(QDir().mkpath(desk.path("games")));
    desk.asker.fileToSave = desk.path("games/saved");
    QVERIFY(desk.document.save());
    QVERIFY(desk.read(desk.path("games/saved.pgn")).endsWith("\n\n1. e4 e5 *\n\n"));
    QCOMPARE(desk.lines, QStringList("Game saved to saved.pgn."));
    QVERIFY(!desk.controller.hasUnsavedChanges());
    QCOMPARE(desk.document.folder(), desk.path("games"));
    desk.document.save();
    QCOMPARE(desk.asker.saveOffers.value(2), desk.path("games/game.pgn"));
    desk.asker.fileToOpen.clear();
    QVERIFY(!desk.document.open());
    QCOMPARE(desk.asker.openFolders, QStringList(desk.path("games")));
}

// A save that cannot be written says so and writes nothing; the game stays unsaved.
void GameDocumentTest::saveFailure() {
    Desk desk;
    desk.play({"e2e4"});
    QVERIFY(desk.write("file.pgn", "a file, not a folder"));
    desk.asker.fileToSave = desk.path("file.pgn/inside.pgn");
    QVERIFY(!desk.document.save());
    QCOMPARE(desk.asker.warnings(), QStringList("Cannot save inside.pgn: Not a directory."));
    QVERIFY(desk.lines.isEmpty());
    QVERIFY(desk.controller.hasUnsavedChanges());
}

// Saving over a game on a full disk (here: a file size limit) says so with the system's
// reason and leaves the old file byte for byte, with no temporary file beside it.
void GameDocumentTest::saveOnAFullDiskKeepsTheOldFile() {
    Desk desk;
    const QByteArray old = "1. e4 e5 *\n\n\n";
    QVERIFY(desk.write("game.pgn", old));
    desk.play({"d2d4"});
    desk.asker.fileToSave = desk.path("game.pgn");
    {
        FileSizeLimit limit(64);
        QVERIFY(limit.isSet());
        QVERIFY(!desk.document.save());
    }
    QCOMPARE(desk.asker.warnings(), QStringList("Cannot save game.pgn: File too large."));
    QVERIFY(desk.lines.isEmpty());
    QCOMPARE(desk.read(desk.path("game.pgn")), old);
    QCOMPARE(QDir(desk.dir.path()).entryList({"game.pgn*"}, QDir::Files), QStringList("game.pgn"));
}

// A game with moves may be set aside after Save (written) or Discard; Cancel and a Save whose
// dialog is cancelled keep it. An empty game and one just saved ask nothing.
void GameDocumentTest::saveQuestion_data() {
    QTest::addColumn<Asker::Answer>("answer");
    QTest::addColumn<bool>("dialogCancelled");
    QTest::addColumn<bool>("setAside");
    QTest::newRow("Save") << Asker::Answer::Save << false << true;
    QTest::newRow("Save, dialog cancelled") << Asker::Answer::Save << true << false;
    QTest::newRow("Discard") << Asker::Answer::Discard << false << true;
    QTest::newRow("Cancel") << Asker::Answer::Cancel << false << false;
}

void GameDocumentTest::saveQuestion() {
    QFETCH(Asker::Answer, answer);
    QFETCH(bool, dialogCancelled);
    QFETCH(bool, setAside);
    Desk desk;
    QVERIFY(desk.document.maySetGameAside());
    QVERIFY(desk.asker.questions.isEmpty());
    desk.play({"e2e4", "e7e5"});
    desk.asker.saveAnswers = {answer};
    desk.asker.fileToSave = dialogCancelled ? QString() : desk.path("kept.pgn");
    // A pasted game waits for the answer, as every game that takes the place of this one.
    QCOMPARE(desk.document.paste("1. d4 d5 *"), setAside);
    QCOMPARE(desk.asker.questions, QStringList("Save the current game?"));
    QCOMPARE(desk.moves(), setAside ? QStringList({"d2d4", "d7d5"})
                                    : QStringList({"e2e4", "e7e5"}));
    const bool written = answer == Asker::Answer::Save && !dialogCancelled;
    QCOMPARE(QFileInfo::exists(desk.path("kept.pgn")), written);
    if (written) QVERIFY(desk.read(desk.path("kept.pgn")).contains("1. e4 e5 *"));
    if (setAside) {
        QVERIFY(desk.document.maySetGameAside());
        QCOMPARE(desk.asker.questions.size(), 1);
    }
}

// Each refusal names what is wrong, and the game in play stays as it was.
void GameDocumentTest::refusedInput_data() {
    QTest::addColumn<QString>("how"); // "paste" or "open"
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("file"); // what the dialog answers: a name in the scratch folder
    QTest::addColumn<QString>("message");
    QTest::newRow("broken FEN pasted")
        << "paste" << QByteArray("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1") << ""
        << "Cannot paste.\nThe position (FEN) is refused: rank 1 does not have 8 squares.";
    QTest::newRow("FEN with two white kings")
        << "paste" << QByteArray("4k3/8/8/8/8/8/8/K3K3 w - - 0 1") << ""
        << "Cannot paste.\nThe position (FEN) is refused: White must have exactly one king.";
    QTest::newRow("prose pasted")
        << "paste" << QByteArray("see you at the club") << ""
        << "Cannot paste.\nThe clipboard holds neither a game (PGN) nor a position (FEN).";
    QTest::newRow("ambiguous move pasted")
        << "paste" << QByteArray("[FEN \"4k3/8/8/8/8/8/8/K4N1N w - - 0 1\"]\n\n1. Ng3 *") << ""
        << "Cannot paste.\nGame 1, move 1: ambiguous move \"Ng3\": the knights on f1 and h1 "
           "can each move to g3.";
    QTest::newRow("no such file") << "open" << QByteArray() << "missing.pgn"
                                  << "Cannot open missing.pgn.\nThe file missing.pgn does not "
                                     "exist.";
    QTest::newRow("a folder") << "open" << QByteArray() << "folder.pgn"
                              << "Cannot open folder.pgn.\nfolder.pgn is a folder, not a file.";
    QTest::newRow("a named pipe") << "open" << QByteArray() << "pipe.pgn"
                                  << "Cannot open pipe.pgn.\npipe.pgn is not a regular file.";
    QTest::newRow("too much pasted")
        << "paste" << QByteArray(2000, ' ') << ""
        << "Cannot paste.\nThe clipboard holds more than 0.000954 MB of text.";
    QTest::newRow("an empty file") << "open" << QByteArray("") << "empty.pgn"
                                   << "Cannot open empty.pgn.\nempty.pgn holds neither a game "
                                      "(PGN) nor a position (FEN).";
    QTest::newRow("a picture") << "open" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                               << "board.png"
                               << "Cannot open board.png.\nboard.png holds neither a game (PGN) "
                                  "nor a position (FEN).";
    QTest::newRow("broken FEN tag in a file")
        << "open" << QByteArray("[FEN \"8/8/8 w - - 0 1\"]\n\n1. e4 *") << "fen.pgn"
        << "Cannot open fen.pgn.\nGame 1: the FEN \"8/8/8 w - - 0 1\" is refused: the placement "
           "has fewer than 8 ranks.";
}

void GameDocumentTest::refusedInput() {
    QFETCH(QString, how);
    QFETCH(QByteArray, content);
    QFETCH(QString, file);
    QFETCH(QString, message);
    Desk desk;
    desk.document.setMaxPasteBytes(1000);
    desk.play({"d2d4"});
    const std::string pgnBefore = desk.document.pgn();
    const std::string before = desk.controller.record().fen();

    bool taken = true;
    if (how == "paste") {
        taken = desk.document.paste(QString::fromUtf8(content));
    } else {
        const QString path = desk.path(file);
        if (file == "folder.pgn")
            QVERIFY(QDir().mkpath(path));
        else if (file == "pipe.pgn")
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (!content.isNull())
            QVERIFY(desk.write(file, content));
        taken = desk.open(file);
    }
    QVERIFY(!taken);
    QCOMPARE(desk.asker.warnings(), QStringList(message));
    QVERIFY(desk.asker.questions.isEmpty());
    QCOMPARE(desk.controller.record().fen(), before);
    QCOMPARE(desk.document.pgn(), pgnBefore);
    QVERIFY(desk.lines.isEmpty());
}

// A position from the command line starts a game between two people; anything else is refused,
// a long text shown cut in the middle.
void GameDocumentTest::positionGiven_data() {
    QTest::addColumn<QString>("fen");
    QTest::addColumn<QString>("message"); // empty: started
    QTest::newRow("a position") << " 4k3/8/8/8/8/8/8/4K2R b K - 3 40 " << "";
    QTest::newRow("refused") << "4k3/8/8/8/8/8/8/4KK2 w - - 0 1"
                             << "Cannot start from the position given.\nThe position (FEN) is "
                                "refused: White must have exactly one king.";
    QTest::newRow("a game") << "[White \"A\"]\n\n1. e4 *"
                            << "Cannot start from the position given.\n\"[White \"A\"]\n\n1. e4 "
                               "*\" is not a position in FEN.";
    QTest::newRow("long") << "e4 " + QString(100, 'x') + " e5"
                          << "Cannot start from the position given.\n\"e4 " + QString(37, 'x') +
                                 QChar(0x2026) + QString(36, 'x') + " e5\" is not a position "
                                 "in FEN.";
}

void GameDocumentTest::positionGiven() {
    QFETCH(QString, fen);
    QFETCH(QString, message);
    Desk desk;
    const bool started = desk.document.startFromFen(fen);
    QCOMPARE(started, message.isEmpty());
    QCOMPARE(desk.asker.warnings(), message.isEmpty() ? QStringList() : QStringList(message));
    if (!started) return;
    QCOMPARE(QString::fromStdString(desk.controller.record().fen()), fen.trimmed());
    QCOMPARE(desk.lines, QStringList("Started from the position given on the command line."));
    QVERIFY(desk.controller.isHuman(White) && desk.controller.isHuman(Black));
}

// A text of several games is listed; the game picked is read then, and named in the pane.
void GameDocumentTest::gamePickedFromTheList() {
    Desk desk;
    QVERIFY(desk.write("three.pgn", ThreeGames));
    int listed = 0;
    desk.asker.pick = [&](const QString&, GameIndex& index) {
        listed = index.count();
        return 2;
    };
    QVERIFY(desk.open("three.pgn"));
    QCOMPARE(desk.asker.listed, QStringList("three.pgn"));
    QCOMPARE(listed, 3);
    QCOMPARE(desk.controller.playerName(White), QString::fromUtf8("Müller"));
    QCOMPARE(desk.lines, QStringList({"Game 3 loaded from three.pgn.", "1. Nf3 Nf6 1/2-1/2"}));
    QCOMPARE(desk.document.folder(), desk.dir.path());

    // Pasted, the list names the clipboard; none picked, nothing changes.
    desk.asker.pick = [](const QString&, GameIndex&) { return -1; };
    QVERIFY(!desk.document.paste(QString::fromUtf8(ThreeGames)));
    QCOMPARE(desk.asker.listed.last(), QString("The clipboard"));
    QCOMPARE(desk.controller.playerName(White), QString::fromUtf8("Müller"));
    QVERIFY(desk.asker.headlines.isEmpty());
}

// The game picked from the list is read whole only then, and its fault names the game.
void GameDocumentTest::illegalMoveInTheGamePicked() {
    Desk desk;
    QVERIFY(desk.write("three.pgn", ThreeGames));
    desk.play({"e2e4"});
    desk.asker.pick = [](const QString&, GameIndex&) { return 1; };
    QVERIFY(!desk.open("three.pgn"));
    QCOMPARE(desk.asker.warnings(),
             QStringList("Cannot open three.pgn.\nGame 2, move 2...: illegal move \"Nd4\": no "
                         "knight can move to d4."));
    QCOMPARE(desk.moves(), QStringList("e2e4"));
}

// Read on the index's thread, the list ends without the person: a text of one game opens it,
// as a small one does; prose is refused once its first "game" is seen; a file cut short under
// the index is said to have changed.
void GameDocumentTest::listEndedByTheDocument_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("cut"); // the file is cut short once the list shows
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("one game") << "[White \"Ann\"]\n\n1. e4 {" + QByteArray(100000, 'x') +
                                     "} e5 *\n"
                              << false << QString()
                              << QStringList({"Loaded from game.pgn.", "1. e4 e5"});
    QTest::newRow("prose") << "Dear Ann,\n" + QByteArray(100000, 'x') + "\n" << false
                           << "Cannot open game.pgn.\ngame.pgn holds neither a game (PGN) nor a "
                              "position (FEN)."
                           << QStringList();
    QTest::newRow("cut short") << manyGames(4000) << true
                               << "Cannot open game.pgn.\nThe file game.pgn has changed since it "
                                  "was opened. Open it again."
                               << QStringList();
}

void GameDocumentTest::listEndedByTheDocument() {
    QFETCH(QByteArray, text);
    QFETCH(bool, cut);
    QFETCH(QString, message);
    QFETCH(QStringList, lines);
    ThreadedIndex threaded;
    Desk desk;
    QVERIFY(desk.write("game.pgn", text));
    desk.asker.pick = [&](const QString&, GameIndex&) {
        if (cut) QFile::resize(desk.path("game.pgn"), 10);
        // Waits, as a person who picks nothing, for the document to end the list.
        if (!QTest::qWaitFor([&] { return desk.asker.listsEnded > 0; },
                             ScriptedAsker::ListHangMs))
            qWarning("the list was never ended");
        return -1;
    };
    desk.open("game.pgn");
    QCOMPARE(desk.asker.listed, QStringList("game.pgn"));
    QCOMPARE(desk.asker.listsEnded, 1);
    QCOMPARE(desk.asker.warnings(), message.isEmpty() ? QStringList() : QStringList(message));
    QCOMPARE(desk.lines, lines);
}

QTEST_GUILESS_MAIN(GameDocumentTest)
#include "tst_gamedocument.moc"
