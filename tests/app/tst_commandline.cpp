/*
 * Checks how command line arguments are read and how a file or position is then taken up by the
 * window. The first tests call CommandLine::parse directly and compare the action, file, position
 * and text it returns. Another starts the built program as a separate process, to see its exit
 * code and both output streams. The last three set up a Game, hand its document a file or a FEN,
 * and read the board, the pane and the asker afterwards. No test passes a parsed line on to a
 * document, so the two halves are checked apart.
 */
#include "commandline.h"
#include "gamelistdialog.h"
#include "gamelistview.h"
#include "gametest.h"

#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTranslator>

using namespace gametest;

// Lets Qt Test keep the enum in a data column and QTEST read it back. It has to stand outside any
// namespace, because the macro specialises a Qt template.
Q_DECLARE_METATYPE(CommandLine::Action)

namespace {

// Taken from the build folder, so the program must have been built there before
// answeredWithoutWindowSystem() can start it.
const QString Program = QStringLiteral(QUORVEL_BUILD_DIR "/quorvel");

// The games differ in players and length, so the labels, the pane and the board each tell which of
// the two was loaded.
const char* const TwoGames =
    "[White \"Ann\"]\n[Black \"Bob\"]\n[Result \"*\"]\n\n1. e4 e5 *\n\n"
    "[White \"Cid\"]\n[Black \"Dee\"]\n[Result \"*\"]\n\n1. d4 d5 2. c4 *\n";

// The FEN of the position on the board.
QString boardFen(Game& game) {
    return QString::fromStdString(game.record().fen());
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data is no test of its
// own: it fills the table for the slot named without that ending, which then runs once per row.
class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void parse_data();
    void parse();
    void germanHelp();
    void answeredWithoutWindowSystem_data();
    void answeredWithoutWindowSystem();
    void fileOpensWithTheListOfGames();
    void fenStartsThePosition();
    void refused_data();
    void refused();
};

// Runs once before the tests. The --version rows of parse() expect "Quorvel 0.1", which is put
// together from these two values; the separate process does not see them.
void CommandLineTest::initTestCase() {
    QCoreApplication::setApplicationName(QStringLiteral("Quorvel"));
    QCoreApplication::setApplicationVersion(QStringLiteral("0.1"));
}

void CommandLineTest::parse_data() {
    using Action = CommandLine::Action;
    QTest::addColumn<QStringList>("arguments"); // after the program's name
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("fen");
    QTest::addColumn<QString>("text"); // a part of the printed text

    // Only compared as text here, to see that the spaces inside it survive as one argument.
    const QString fen = QStringLiteral("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    QTest::newRow("nothing") << QStringList() << Action::Run << ""
                             << ""
                             << "";
    QTest::newRow("a file") << QStringList{"games.pgn"} << Action::Run << "games.pgn"
                            << ""
                            << "";
    // After "--" a leading dash no longer marks an option, so "-odd.pgn" counts as the file.
    QTest::newRow("a file after --") << QStringList{"--", "-odd.pgn"} << Action::Run << "-odd.pgn"
                                     << ""
                                     << "";
    QTest::newRow("a position") << QStringList{"--fen", fen} << Action::Run << "" << fen << "";
    QTest::newRow("a position with =")
        << QStringList{"--fen=" + fen} << Action::Run << "" << fen << "";
    // The parser must know which of these options take a value. If "offscreen" or "Fusion" were
    // left over, it would count as a second file beside games.pgn and make the line a mistake.
    QTest::newRow("the toolkit's options pass")
        << QStringList{"-platform", "offscreen", "-reverse", "--style", "Fusion", "games.pgn"}
        << Action::Run << "games.pgn"
        << ""
        << "";
    QTest::newRow("--help") << QStringList{"--help"} << Action::Help << ""
                            << ""
                            << "--fen <FEN>    Starts the game from this position, written in "
                               "FEN.";
    // The help wins over the file, and the file name is not handed back with it.
    QTest::newRow("-h beside a file") << QStringList{"x.pgn", "-h"} << Action::Help << ""
                                      << ""
                                      << "[options] [file]";
    QTest::newRow("--version") << QStringList{"--version"} << Action::Version << ""
                               << ""
                               << "Quorvel 0.1\n";
    QTest::newRow("-v") << QStringList{"-v"} << Action::Version << ""
                        << ""
                        << "Quorvel 0.1\n";
    QTest::newRow("unknown option")
        << QStringList{"--bogus"} << Action::Mistake << ""
        << ""
        << "Unknown option 'bogus'.\nTry \"quorvel --help\" for the options.\n";
    // A word after a single dash is read as one long option: "-fen" is --fen without its value,
    // not the letters f, e and n.
    QTest::newRow("single-dash word") << QStringList{"-fen"} << Action::Mistake << ""
                                      << ""
                                      << "Missing value after '-fen'.";
    QTest::newRow("--fen without its position") << QStringList{"--fen"} << Action::Mistake << ""
                                                << ""
                                                << "Missing value after '--fen'.";
    // A position of nothing but blanks counts as empty, although a value was given.
    QTest::newRow("an empty position") << QStringList{"--fen", " "} << Action::Mistake << ""
                                       << ""
                                       << "The position after --fen is empty.";
    QTest::newRow("an empty file name") << QStringList{""} << Action::Mistake << ""
                                        << ""
                                        << "The file name is empty.";
    QTest::newRow("two files") << QStringList{"a.pgn", "b.pgn"} << Action::Mistake << ""
                               << ""
                               << "Give one file at most.";
    QTest::newRow("two positions")
        << QStringList{"--fen", fen, "--fen", fen} << Action::Mistake << ""
        << ""
        << "Give one position at most.";
    QTest::newRow("a file and a position")
        << QStringList{"a.pgn", "--fen", fen} << Action::Mistake << ""
        << ""
        << "Give either a file or a position, not both.";
    // A help option after a mistake does not hide it.
    QTest::newRow("mistake before --help")
        << QStringList{"--bogus", "--help"} << Action::Mistake << ""
        << ""
        << "Unknown option 'bogus'.";
}

void CommandLineTest::parse() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, text);
    // The program's name goes first, as in the arguments of a real start; the parser does not take
    // it for a file.
    const CommandLine line = CommandLine::parse(QStringList("quorvel") + arguments);
    QTEST(line.action, "action");
    QTEST(line.file, "file");
    QTEST(line.fen, "fen");
    // Every text contains the empty string, so the rows with an empty text column check nothing
    // here.
    QVERIFY2(line.text.contains(text), qPrintable(line.text));
    if (line.action == CommandLine::Action::Help) {
        // The toolkit's options are let through but not offered.
        QVERIFY(!line.text.contains("platform"));
        QVERIFY(line.text.contains(" [options] [file]\n"));
    }
}

void CommandLineTest::germanHelp() {
    QTranslator german;
    QVERIFY(german.load(QStringLiteral(QUORVEL_BUILD_DIR "/quorvel_de.qm")));
    // The texts are translated while parse() runs, so the translator has to be installed before
    // both calls. It can go again before the checks, as the results already hold their finished
    // strings.
    QCoreApplication::installTranslator(&german);
    const CommandLine help = CommandLine::parse({"quorvel", "--help"});
    const CommandLine mistake = CommandLine::parse({"quorvel", "a.pgn", "b.pgn"});
    QCoreApplication::removeTranslator(&german);
    QVERIFY2(help.text.contains("Zeigt diese Hilfe und beendet das Programm."),
             qPrintable(help.text));
    // Compared whole, unlike the texts in parse(), so both lines and the closing line break must
    // match.
    QCOMPARE(mistake.text, QString::fromUtf8("Bitte höchstens eine Datei angeben.\n"
                                             "„quorvel --help“ zeigt die Optionen.\n"));
}

// The program itself, with no display and no platform chosen: help, the version and a mistake
// need no window system.
void CommandLineTest::answeredWithoutWindowSystem_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    // For this column and the next, an empty entry means that the stream must stay empty, not that
    // it goes unchecked.
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("--help") << QStringList{"--help"} << 0
                            << "  -v, --version  Shows the version and exits.\n"
                            << "";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "Quorvel 0.1\n"
                               << "";
    // Mistakes end with exit code 2 and write to the error stream only, while help and version end
    // with 0 and write to standard output only.
    QTest::newRow("unknown option") << QStringList{"--bogus", "x.pgn"} << 2 << ""
                                    << "Unknown option 'bogus'.\n";
    QTest::newRow("two files") << QStringList{"a.pgn", "b.pgn"} << 2 << ""
                               << "Give one file at most.\n";
}

void CommandLineTest::answeredWithoutWindowSystem() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child would otherwise inherit these from the test's own surroundings and could find a
    // display or a chosen platform there.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(env);
    process.start(Program, arguments);
    // Fails when the program cannot be started as well as when it is still running after the
    // margin, for instance because it opened a window and waits.
    QVERIFY2(process.waitForFinished(HangMarginMs), qPrintable(Program));
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QTEST(process.exitCode(), "exitCode");
    const QString printed = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString complained = QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(out.isEmpty() ? printed.isEmpty() : printed.contains(out), qPrintable(printed));
    QVERIFY2(err.isEmpty() ? complained.isEmpty() : complained.contains(err),
             qPrintable(complained));
}

// The window's way in for a file from the command line is the one "Open game" takes: a file
// of several games shows their list first.
void CommandLineTest::fileOpensWithTheListOfGames() {
    Game game(settingsXml(QString()));
    const QString path = game.path("two.pgn");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(TwoGames) > 0);
    // Writes out what QFile still holds in its buffer, so that openFile() finds the complete text.
    file.close();

    int listed = 0;
    // Set before openFile(), which brings up the list. Rows count from 0, so row 1 is the game of
    // Cid and Dee. If no list appeared, listed would stay 0 and the check below would fail.
    game.onGameList([&](GameListDialog* list) {
        listed = list->view()->model()->rowCount();
        list->view()->selectRow(1);
        list->accept();
    });
    game.document()->openFile(path);
    QCOMPARE(listed, 2);
    QVERIFY(game.asker.headlines.isEmpty());
    QCOMPARE(game.widget<QLabel>("labelWhite")->text(), QString("Cid"));
    QCOMPARE(game.paneLines(), QStringList({"Game 2 loaded from two.pgn.", "1. d4 d5 2. c4"}));
    // Black is to move in move 2. The en passant field is "-" although c2-c4 was a double step,
    // since no black pawn stands on b4 or d4 to take it.
    QCOMPARE(boardFen(game),
             QString("rnbqkbnr/ppp1pppp/8/3p4/2PP4/8/PP2PPPP/RNBQKBNR b KQkq - 0 2"));
}

void CommandLineTest::fenStartsThePosition() {
    Game game(settingsXml(QString()));
    // The blanks around the position are dropped, as the comparison below shows.
    game.document()->startFromFen(" 4k3/8/8/8/8/8/8/4K2R b K - 3 40 ");
    QVERIFY(game.asker.headlines.isEmpty());
    QCOMPARE(boardFen(game), QString("4k3/8/8/8/8/8/8/4K2R b K - 3 40"));
    QCOMPARE(game.paneLines(), QStringList("Started from the position given on the command line."));
    // Played on between two people, Black first.
    game.drag(sq("e8"), sq("d7"));
    // The king's move is neither a capture nor a pawn move, so the half-move count goes from 3 to
    // 4; the move number goes from 40 to 41 because Black has moved. White's castling right stays.
    QCOMPARE(boardFen(game), QString("8/3k4/8/8/8/8/8/4K2R w K - 4 41"));
}

// A file or position the window cannot take is refused through its asker, and the game in play
// goes on as it was.
void CommandLineTest::refused_data() {
    QTest::addColumn<QString>("file"); // empty: the position is used
    QTest::addColumn<QString>("fen");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file")
        << "missing.pgn"
        << ""
        << "Cannot open missing.pgn.\nThe file missing.pgn does not exist.";
    QTest::newRow("a position Quorvel refuses")
        << ""
        << "4k3/8/8/8/8/8/8/4KK2 w - - 0 1"
        << "Cannot start from the position given.\nThe position (FEN) is refused: White must "
           "have exactly one king.";
    QTest::newRow("not a position")
        << ""
        << "e4 e5"
        << "Cannot start from the position given.\n\"e4 e5\" is not a position in FEN.";
    // The message quotes the refused text as given, with its line breaks and inner quotation
    // marks.
    QTest::newRow("a game is no position")
        << ""
        << "[White \"A\"]\n\n1. e4 *"
        << "Cannot start from the position given.\n\"[White \"A\"]\n\n1. e4 *\" is not a "
           "position in FEN.";
}

void CommandLineTest::refused() {
    QFETCH(QString, file);
    QFETCH(QString, fen);
    Game game(settingsXml(QString()));
    // One move is played first, so that a game lost or reset by the refusal would show in the
    // position and in the ply count.
    game.drag(sq("e2"), sq("e4"));
    const QString before = boardFen(game);
    if (fen.isEmpty())
        game.document()->openFile(game.path(file));
    else
        game.document()->startFromFen(fen);
    // All warnings are joined, so a second one would add a "|" and fail the comparison.
    QTEST(game.asker.warnings().join("|"), "message");
    QCOMPARE(boardFen(game), before);
    QCOMPARE(game.record().plyCount(), 1);
}

// Supplies main() with the application object that the widgets need. The moc file is included
// below because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(CommandLineTest)
#include "tst_commandline.moc"
