// Games as text, without a window: what a text holds, tag values decoded, every reason the
// rules give in German, the PGN that Save writes, and a mapped file cut short under its reads.

#include "gamefiles.h"
#include "gameindex.h"
#include "gametext.h"
#include "san.h"
#include "scratchdir.h"

#include <QFile>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

// Qt Test calls the private slots one after another, and a slot with a matching _data slot runs
// once for every row of that table. The slots feed literal texts to GameFiles, Position, readSan,
// readPgnGame and GameRecord and compare what comes back with literal answers. The last slot
// instead works on a real file, mapped through GameText and then shrunk while the mapping is held.
// Nothing is shared between the slots but the helpers and constants at the top. Declaring the enum
// as a metatype lets the classify table hold it in a column.
Q_DECLARE_METATYPE(GameFiles::Content::Kind)

namespace {

const char* const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

const char* const ThreeGames =
    "[Event \"Club\"]\n[White \"Ann\"]\n[Black \"Bob\"]\n[Result \"1-0\"]\n\n1. e4 e5 1-0\n\n"
    "[Event \"Club\"]\n[White \"Cid\"]\n[Black \"Dee\"]\n[Result \"*\"]\n\n1. d4 d5 *\n\n"
    "[Event \"Open\"]\n[White \"Eve\"]\n[Black \"Fay\"]\n[Result \"*\"]\n\n1. c4 *\n";

// Plays UCI moves from the starting position. A refused move is warned about and skipped, so a
// mistake in a row shows up later as a text that differs, with the warning above it.
GameRecord played(const QStringList& moves) {
    GameRecord record;
    for (const QString& move : moves)
        if (!record.playUci(move.toStdString())) qWarning("move %s refused", qPrintable(move));
    return record;
}

} // namespace

class PgnFilesTest : public QObject {
    Q_OBJECT

private slots:
    void classify_data();
    void classify();
    void decode();
    void reasonsInGerman();
    void saveText_data();
    void saveText();
    void readsOfATruncatedMapping();
};

void PgnFilesTest::classify_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<GameFiles::Content::Kind>("kind");
    QTest::addColumn<int>("games");
    using Kind = GameFiles::Content::Kind;
    QTest::newRow("FEN") << QByteArray(StartFen) << Kind::Fen << 0;
    QTest::newRow("FEN with blanks and a line feed")
        << QByteArray("  8/8/8/8/8/8/8/K1k5 b - -\r\n") << Kind::Fen << 0;
    // Two fields and an unfinished board are enough to count as a FEN, so that the kind does not
    // depend on the position being valid.
    QTest::newRow("broken FEN is still a FEN") << QByteArray("rnbqkbnr/pppp w") << Kind::Fen << 0;
    QTest::newRow("one game") << QByteArray("[White \"A\"]\n\n1. e4 *\n") << Kind::Pgn << 1;
    QTest::newRow("moves without tags") << QByteArray("1. e4 e5 2. Nf3") << Kind::Pgn << 1;
    QTest::newRow("three games") << QByteArray(ThreeGames) << Kind::Pgn << 3;
    // White has no move to e5 here, yet the tag makes the text a game and the count stays 1.
    QTest::newRow("a tagged game with a bad first move")
        << QByteArray("[White \"A\"]\n\n1. e5 *") << Kind::Pgn << 1;
    QTest::newRow("prose") << QByteArray("Dear Ann,\nthe club meets on Friday.\n") << Kind::Neither
                           << 0;
    QTest::newRow("draw result alone is no FEN") << QByteArray("1/2-1/2") << Kind::Pgn << 1;
    // The length is given because the literal holds zero bytes, at which a plain conversion would
    // stop: 8 bytes up to the line feed, 4 up to the carriage return and 4 letters make 16.
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << Kind::Neither
                            << 0;
    QTest::newRow("empty") << QByteArray(" \n\n") << Kind::Neither << 0;
}

void PgnFilesTest::classify() {
    QFETCH(QByteArray, text);
    QFETCH(GameFiles::Content::Kind, kind);
    QFETCH(int, games);
    // The view takes its length from the array, so zero bytes inside a row reach classify too.
    const GameFiles::Content content =
        GameFiles::classify(std::string_view(text.constData(), std::size_t(text.size())));
    QCOMPARE(content.kind, kind);
    QCOMPARE(int(content.games.size()), games);
}

void PgnFilesTest::decode() {
    // The same name in two encodings: C3 BC is the UTF-8 pair for ü, while a lone FC is not valid
    // UTF-8 and has to be read as one Latin-1 character.
    QCOMPARE(GameFiles::decode("M\xC3\xBCller"), QString::fromUtf8("Müller"));
    QCOMPARE(GameFiles::decode("M\xFCller"), QString::fromUtf8("Müller")); // Latin-1
}

// Every reason the rules give reads in German.
void PgnFilesTest::reasonsInGerman() {
    QTranslator translator;
    QVERIFY(translator.load(QUORVEL_BUILD_DIR "/quorvel_de.qm"));
    QCoreApplication::installTranslator(&translator);
    // A failing QVERIFY returns from the slot, so the guard takes the translator off on every way
    // out. It is declared after the translator and therefore runs before that is destroyed.
    const auto removeTranslator =
        qScopeGuard([&] { QCoreApplication::removeTranslator(&translator); });

    // Gathers the English reasons from FENs, SAN moves, played moves and PGN tags; the loop at the
    // end translates them all.
    std::vector<std::string> reasons;
    // Each entry has to be refused. In the last one, for example, the queen on e1 looks up the
    // open e-file at the black king on e8 although it is White's turn.
    const char* const fens[] = {"8/8/8 w",
                                "8/8/8/8/8/8/8/7 w - -",
                                "44/8/8/8/8/8/8/8 w - -",
                                "8/8/8/8/8/8/8/8/8 w - -",
                                "8/8/8/8/8/8/8 w - -",
                                "8/8/8/8/8/8/8/7x w - -",
                                "4k3/8/8/8/8/8/8/4K3 x - -",
                                "4k3/8/8/8/8/8/8/4K3 w X -",
                                "4k3/8/8/8/8/8/8/4K3 w KK -",
                                "4k3/8/8/8/8/8/8/4K3 w - z9",
                                "4k3/8/8/8/8/8/8/4K3 w - e3",
                                "4k3/8/8/8/8/8/8/4K3 w - - x 1",
                                "8/8/8/8/8/8/8/4K3 w - -",
                                "4k3/8/8/8/8/8/8/8 w - -",
                                "4k3/8/8/8/8/8/8/PPPPKPPP w - -",
                                "pppppppp/pppkpppp/p7/8/8/8/8/4K3 w - -",
                                "QQQQQQQQ/QQQQQQQQ/Q7/8/8/8/8/4K2k w - -",
                                "4k3/8/8/8/8/8/8/4QK2 w - -"};
    for (const char* fen : fens) {
        Position pos;
        // A fresh string for each FEN, so a refusal that sets no reason leaves it empty and fails
        // the check below instead of passing with the previous text.
        std::string reason;
        QVERIFY2(!pos.setFen(fen, &reason), fen);
        reasons.push_back(reason);
    }
    // Pairs of a position and a move that cannot be read in it. The positions have to be valid
    // themselves; with knights on f1 and h1, for example, Ng3 fits both.
    const char* const moves[][2] = {
        {"4k3/8/8/8/8/8/8/4K3 w - -", "Nf3xxxxxxxxxxxxxxxxxxxxxxxxx"},
        {"4k3/8/8/8/8/8/8/4K3 w - -", "+"},
        {"4k3/8/8/8/8/8/8/4K3 w - -", "O-O"},
        {"4k3/8/8/8/8/8/8/4K3 w - -", "O-O-O"},
        {"4k3/P7/8/8/8/8/8/4K3 w - -", "a8=K"},
        {"4k3/8/8/8/8/8/8/4K3 w - -", "N"},
        {"4k3/8/8/8/8/8/8/4K3 w - -", "hello"},
        {"4k3/8/8/8/8/8/8/4K3 w - -", "Ne4=Q"},
        {"4k3/8/8/8/8/8/8/N3K2N w - -", "Nb3xyz"},
        {"4k3/8/8/8/8/8/8/K4N1N w - -", "Ng3"},
        {"4k3/8/8/8/8/8/8/K1B1B3 w - -", "Bd2"},
        {"4k3/8/8/8/8/8/K7/R6R w - -", "Rd1"},
        {"4k3/8/8/8/8/8/K7/Q6Q w - -", "Qd1"},
        {"4k3/8/8/8/3P1P2/8/8/4K3 w - -", "e5"},
        {"4k3/P7/8/8/8/8/8/4K3 w - -", "a8"},
        {"4k3/8/8/8/8/8/8/4K3 w - -", "b8=Q"},
        {"4k3/8/8/8/8/8/8/4K3 w - -", "e4"},
        {"4k3/8/8/8/8/8/8/4K3 w - -", "Nf3"},
        {"4k3/8/8/8/8/8/8/4K3 w - -", "Bf3"},
        {"4k3/8/8/8/8/8/8/4K3 w - -", "Rf3"},
        {"4k3/8/8/8/8/8/8/4K3 w - -", "Qf3"},
        {"4k3/8/8/8/8/8/8/4K3 w - -", "Kf3"},
        {"4k3/8/8/8/8/8/8/4K3 w - -", "Kxe2"},
    };
    for (const auto& [fen, move] : moves) {
        Position pos;
        QVERIFY2(pos.setFen(fen), fen);
        const SanRead read = readSan(pos, move);
        QVERIFY2(!read, move);
        reasons.push_back(read.reason);
    }
    GameRecord record;
    std::string reason;
    QVERIFY(!record.playUci("e2e5", &reason));
    reasons.push_back(reason);
    // Black is already mated here: the queen on g7, covered by the king on f7, attacks h8, g8 and
    // h7. The move is thus tried in a finished game, which is another reason than that for e2e5.
    QVERIFY(record.restart("7k/5KQ1/8/8/8/8/8/8 b - - 0 1"));
    QVERIFY(!record.playUci("h8g8", &reason));
    reasons.push_back(reason);
    // Broken tags and an empty text; an input that gives no reason is passed over here.
    for (const char* pgn : {"[ \"x\"]", "[White x]", "[White \"x]", "[White \"x\"", ""}) {
        const PgnRead read = readPgnGame(pgn);
        if (!read.error.reason.empty()) reasons.push_back(read.error.reason);
    }
    std::string tooMany;
    // The loop includes MaxPgnTags itself, so the text has one tag more than the limit.
    for (int i = 0; i <= MaxPgnTags; ++i) tooMany += "[T" + std::to_string(i) + " \"v\"]\n";
    reasons.push_back(readPgnGame(tooMany).error.reason);

    // Collects every reason without a translation, so one run names them all. A reason counts as
    // untranslated when reasonText hands it back unchanged.
    QStringList untranslated;
    for (const std::string& english : reasons) {
        QVERIFY(!english.empty());
        const QString german = GameFiles::reasonText(english);
        if (german == QString::fromStdString(english)) untranslated << german;
    }
    QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(" | ")));
    QCOMPARE(GameFiles::reasonText("the knights on f1 and h1 can each move to g3"),
             QString("die Springer auf f1 und h1 können jeweils nach g3 ziehen"));
}

// The text Save writes: a game played here with the names and date given, a stored result
// while the record has none, a file's tags standing over the names and date given, and the
// time left after each move in its comment.
void PgnFilesTest::saveText_data() {
    QTest::addColumn<QStringList>("moves");
    // Held as an int and cast back to GameResult in saveText, which spares the enum a metatype of
    // its own.
    QTest::addColumn<int>("storedResult");
    QTest::addColumn<QStringList>("tags"); // name=value, kept from a file
    QTest::addColumn<QList<qint64>>("clocks");
    QTest::addColumn<QString>("text");
    const QString roster = "[Event \"?\"]\n[Site \"?\"]\n";
    QTest::newRow("played here")
        << QStringList{"e2e4", "e7e5"} << int(GameResult::Ongoing) << QStringList()
        << QList<qint64>() << roster + "[Date \"2026.12.15\"]\n[Round \"?\"]\n[White \"Ann\"]\n"
                                       "[Black \"Bob\"]\n[Result \"*\"]\n\n1. e4 e5 *\n\n";
    QTest::newRow("stored result")
        << QStringList{"e2e4"} << int(GameResult::WhiteWins) << QStringList()
        << QList<qint64>() << roster + "[Date \"2026.12.15\"]\n[Round \"?\"]\n[White \"Ann\"]\n"
                                       "[Black \"Bob\"]\n[Result \"1-0\"]\n\n1. e4 1-0\n\n";
    // White and Date come from the file, Black is missing there and falls back to the name given,
    // and ECO follows the seven roster tags.
    QTest::newRow("a file's tags stand")
        << QStringList{"d2d4"} << int(GameResult::Ongoing)
        << QStringList{"White=Cid", "Date=1999.??.??", "ECO=A40"} << QList<qint64>()
        << roster + "[Date \"1999.??.??\"]\n[Round \"?\"]\n[White \"Cid\"]\n[Black \"Bob\"]\n"
                    "[Result \"*\"]\n[ECO \"A40\"]\n\n1. d4 *\n\n";
    // Clocks are milliseconds, one per move from the first: 300000 gives 0:05:00 and 298400 gives
    // 0:04:58. The third move has no clock and so no comment. After White's comment the move
    // number is repeated as 1... before Black's move.
    QTest::newRow("clocks") << QStringList{"e2e4", "e7e5", "g1f3"} << int(GameResult::Ongoing)
                            << QStringList() << QList<qint64>{300000, 298400}
                            << roster + "[Date \"2026.12.15\"]\n[Round \"?\"]\n[White \"Ann\"]\n"
                                        "[Black \"Bob\"]\n[Result \"*\"]\n\n1. e4 {[%clk "
                                        "0:05:00]} 1... e5 {[%clk 0:04:58]} 2. Nf3 *\n\n";
}

void PgnFilesTest::saveText() {
    QFETCH(QStringList, moves);
    QFETCH(int, storedResult);
    QFETCH(QStringList, tags);
    QFETCH(QList<qint64>, clocks);
    QFETCH(QString, text);
    GameFiles::SaveInfo info;
    info.white = "Ann";
    info.black = "Bob";
    // Rows with tags leave the date null, so the date they expect can come from the tag alone.
    info.date = tags.isEmpty() ? QDate(2026, 12, 15) : QDate();
    info.storedResult = GameResult(storedResult);
    for (const QString& tag : tags) {
        // Cuts at every equals sign and uses the first two parts, so a value in the table must not
        // contain one itself.
        const QStringList parts = tag.split('=');
        info.extraTags.push_back({parts[0].toStdString(), parts[1].toStdString()});
    }
    for (const qint64 clock : clocks) info.clocks.push_back(clock);
    QCOMPARE(QString::fromStdString(GameFiles::pgnText(played(moves), info)), text);
}

// Every look at a mapping whose file was cut short answers false instead of ending the program
// with a bus error; the index of such a file fails.
void PgnFilesTest::readsOfATruncatedMapping() {
    ScratchDir dir;
    const QString path = dir.filePath("cut.pgn");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(QByteArray(64 * 1024, 'x')), 64 * 1024);
    }
    QString error;
    const std::shared_ptr<GameText> text = GameText::map(path, &error);
    QVERIFY2(text, qPrintable(error));
    std::string copy;
    // Bytes 60000 to 60099 lie inside the 65536 written; the same range is asked for again after
    // the cut.
    QVERIFY(text->copy(60000, 100, copy));
    QCOMPARE(copy, std::string(100, 'x'));
    QVERIFY(text->unchanged());

    // The mapping keeps its addresses, but no file stands behind them any more, and touching such
    // a page raises a bus error.
    QVERIFY(QFile::resize(path, 0));
    QVERIFY(!text->unchanged());
    QVERIFY(!text->copy(60000, 100, copy));
    const std::string_view view = text->view();
    std::size_t xs = 0;
    // The loop reads the raw view directly, so it shows that read guards whatever its callback
    // touches, not just GameText's own copying.
    QVERIFY(!text->read([&] {
        for (char ch : view) xs += ch == 'x';
    }));
    // Guarded reads stay possible, and a look at a part still there is not refused.
    QVERIFY(QFile::resize(path, 8192));
    QVERIFY(text->copy(0, 10, copy));
    QCOMPARE(copy, std::string(10, '\0'));

    GameIndex index(text);
    // The spy is connected before start, so a failure reported at once is counted as well;
    // QTRY_COMPARE runs the event loop for one that comes later.
    QSignalSpy failed(&index, &GameIndex::failed);
    index.start();
    QTRY_COMPARE(failed.count(), 1);
    QVERIFY(index.hasFailed());
}

// Creates a QCoreApplication, which the translator and the event loop need, without asking for a
// display.
QTEST_GUILESS_MAIN(PgnFilesTest)
#include "tst_pgnfiles.moc"
