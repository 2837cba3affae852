/*
 * Tests the reading, writing and indexing of chess games in PGN. The usual path is a loop:
 * readPgnGame turns text into a PgnGame, writePgn turns that back into text, and the outcome must
 * equal the expected text or read back to the same game. A read game holds its main line both in a
 * record and in a tree with variations, so the tests also check that the two and the comments
 * agree. indexPgn only locates games and their listed tags in a longer text; its offsets then cut
 * out one game for the reader. Random input comes from fixed seeds, so a failure repeats.
 */
#include "pgn.h"
#include "randomgames.h"
#include "testutil.h"

#include <QFile>
#include <QTest>

#include <random>

// Lets the enum travel through the QVariant based columns of a data table. It must stand at global
// scope and before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(PgnError::Kind)

class TestPgn : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot whose name ends in _data with the test of the same name and runs that
    // test once for each row. Renaming one without the other breaks the pair.
    void importFeatures_data();
    void importFeatures();
    void resultAndEnd_data();
    void resultAndEnd();
    void exportFromStart();
    void exportFromFen();
    void comments_data();
    void comments();
    void commentsBreakIntoLines();
    void tree_data();
    void tree();
    void treeFromRecordAndComments();
    void corpusRoundTrip_data();
    void corpusRoundTrip();
    void randomGamesRoundTrip();
    void randomTreesRoundTrip();
    void fenAndOneMovePgn();
    void errors_data();
    void errors();
    void multiGameFile();
    void anyBytesAreSafe();
    void indexTags();
    void indexWorkIsLinear_data();
    void indexWorkIsLinear();
    void indexStops();

private:
    static QString ucis(const GameRecord& record) { return qstr(record.uciMoves()); }
    static void compareRecords(const GameRecord& read, const GameRecord& written);
};

// A failed QCOMPARE marks the test as failed but returns only from this helper, so the caller goes
// on. The way a game ended is left out, because a resignation is written as a bare result and
// reads back as Recorded.
void TestPgn::compareRecords(const GameRecord& read, const GameRecord& written) {
    QCOMPARE(qstr(read.startFen()), qstr(written.startFen()));
    QCOMPARE(ucis(read), ucis(written));
    QCOMPARE(qstr(read.fen()), qstr(written.fen()));
    QCOMPARE(read.result(), written.result());
}

// Each fragment of the import format, read to its moves, result and one tag.
void TestPgn::importFeatures_data() {
    QTest::addColumn<QString>("pgn");
    QTest::addColumn<QString>("moves");
    QTest::addColumn<QString>("result");
    // The value may itself contain "=", since only the first one separates it from the name.
    QTest::addColumn<QString>("tag"); // name=value, or empty
    QTest::newRow("tags in any order")
        << "[Black \"B\"]\n[Result \"1-0\"]\n[White \"A\"]\n\n1. e4 e5 1-0\n"
        << "e2e4 e7e5"
        << "1-0"
        << "White=A";
    QTest::newRow("escapes in a tag") << "[White \"Ann \\\"Rook\\\" \\\\ Jr\"]\n\n1. e4 *"
                                      << "e2e4"
                                      << "*"
                                      << "White=Ann \"Rook\" \\ Jr";
    QTest::newRow("brace comments") << "1. e4 {best by test} e5 {over\ntwo lines} 2. Nf3 *"
                                    << "e2e4 e7e5 g1f3"
                                    << "*"
                                    << "";
    // The comment must end with its line. Were "e5" read as Black's move, the "e6" on the next
    // line would be White's and illegal, so the game would be refused.
    QTest::newRow("semicolon comment") << "1. e4 ; e5 is not read here\ne6 *"
                                       << "e2e4 e7e6"
                                       << "*"
                                       << "";
    QTest::newRow("NAGs") << "1. e4 $1 e5 $14 2. Nf3$2 *"
                          << "e2e4 e7e5 g1f3"
                          << "*"
                          << "";
    // The last "!" stands apart from its move and must still be taken as an annotation, not as a
    // move of its own.
    QTest::newRow("suffix annotations") << "1. e4! e5? 2. Nf3!? Nc6?! 3. Bb5!! a6?? 4. Ba4 ! *"
                                        << "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4"
                                        << "*"
                                        << "";
    QTest::newRow("nested variations")
        << "1. e4 (1. d4 d5 (1... Nf6 2. c4 (2. Nf3)) 2. c4) e5 (1... c5 2. Nf3) 2. Nf3 *"
        << "e2e4 e7e5 g1f3"
        << "*"
        << "";
    // The ")" inside the braces must not close the variation. If it did, the real closing one
    // would be left over and refused as closing nothing.
    QTest::newRow("parenthesis in a comment in a variation") << "1. e4 (1. d4 {a ) here} d5) e5 *"
                                                             << "e2e4 e7e5"
                                                             << "*"
                                                             << "";
    // A result inside a variation ends neither the game nor the variation, and it does not become
    // the game's result: e5 is still read and the outcome stays open.
    QTest::newRow("result inside a variation") << "1. e4 (1. d4 1-0) e5 *"
                                               << "e2e4 e7e5"
                                               << "*"
                                               << "";
    // A "%" in the first column hides the whole line, even when moves follow it directly as in
    // "%1. d4".
    QTest::newRow("escape lines") << "% private data\n1. e4 e5\n%1. d4\n2. Nf3 *"
                                  << "e2e4 e7e5 g1f3"
                                  << "*"
                                  << "";
    // Move numbers only decorate: without a period, with the periods set apart, or as a lone
    // "...", they leave the moves as they are.
    QTest::newRow("move numbers in every form") << "1 e4 1... e5 2.Nf3 2...Nc6 3 . Bb5 ... a6 *"
                                                << "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6"
                                                << "*"
                                                << "";
    // The suffix is accepted set apart or joined to the move. It is not checked against the move:
    // 4. dxc7 is an ordinary capture of the pawn on c7.
    QTest::newRow("e.p.") << "1. e4 Nf6 2. e5 d5 3. exd6 e.p. e6 4. dxc7e.p. *"
                          << "e2e4 g8f6 e4e5 d7d5 e5d6 e7e6 d6c7"
                          << "*"
                          << "";
    QTest::newRow("castling with zeros")
        << "1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. 0-0 Nf6 5. d3 d6 6. Nc3 Bg4 7. Be3 Qd7 8. Qd2 0-0-0 *"
        << "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1g1 g8f6 d2d3 d7d6 b1c3 c8g4 c1e3 d8d7 d1d2 e8c8"
        << "*"
        << "";
    QTest::newRow("white wins") << "1. e4 e5 1-0"
                                << "e2e4 e7e5"
                                << "1-0"
                                << "";
    QTest::newRow("black wins") << "1. e4 e5 0-1"
                                << "e2e4 e7e5"
                                << "0-1"
                                << "";
    QTest::newRow("draw") << "1. e4 e5 1/2-1/2"
                          << "e2e4 e7e5"
                          << "1/2-1/2"
                          << "";
    QTest::newRow("going on") << "1. e4 e5 *"
                              << "e2e4 e7e5"
                              << "*"
                              << "";
    // With no result after the moves, the Result tag decides. The next row has neither, and the
    // game counts as going on.
    QTest::newRow("result only in the tag") << "[Result \"0-1\"]\n\n1. e4 e5"
                                            << "e2e4 e7e5"
                                            << "0-1"
                                            << "Result=0-1";
    QTest::newRow("no result at all") << "1. e4 e5"
                                      << "e2e4 e7e5"
                                      << "*"
                                      << "";
    QTest::newRow("no moves") << "[Event \"E\"]\n[Result \"*\"]\n\n*"
                              << ""
                              << "*"
                              << "Event=E";
    QTest::newRow("FEN with Black to move")
        << "[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 3 40\"]\n\n40... Kd7 41. e4 *"
        << "e8d7 e2e4"
        << "*"
        << "SetUp=1";
    QTest::newRow("FEN without SetUp") << "[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\"]\n\n1. e3 *"
                                       << "e2e3"
                                       << "*"
                                       << "";
    // Each line ends with CR and LF here, and the "%" after such an ending must still be seen as
    // first on its line.
    QTest::newRow("byte order mark and CRLF")
        << "\xEF\xBB\xBF[Event \"E\"]\r\n\r\n1. e4 e5\r\n%x\r\n2. d4 *\r\n"
        << "e2e4 e7e5 d2d4"
        << "*"
        << "Event=E";
    QTest::newRow("tag and moves on one line") << "[Event \"E\"] 1. e4 *"
                                               << "e2e4"
                                               << "*"
                                               << "Event=E";
    // The first result outside a variation ends the game. What follows is neither read nor
    // reported as an error.
    QTest::newRow("only the first game") << "1. e4 *\n[Event \"second\"]\n1. d4 *"
                                         << "e2e4"
                                         << "*"
                                         << "";
    // Lenient where other readers are: the variant names of standard chess, in any case.
    QTest::newRow("variant from position")
        << "[Variant \"From Position\"]\n[FEN \"k7/8/8/8/8/8/4P3/K7 w - - 0 1\"]\n\n1. e4 *"
        << "e2e4"
        << "*"
        << "Variant=From Position";
    QTest::newRow("variant standard in capitals") << "[Variant \"STANDARD\"]\n\n1. e4 *"
                                                  << "e2e4"
                                                  << "*"
                                                  << "";
    QTest::newRow("variant from position in lower case") << "[Variant \"from position\"]\n1. d4 *"
                                                         << "d2d4"
                                                         << "*"
                                                         << "";
    // The pair of quotes at each end is read as one quote, so the value is Mirage without any
    // quotes.
    QTest::newRow("doubled quotes") << "[White \"\"Mirage\"\"]\n[Black \"B\"]\n\n1. e4 *"
                                    << "e2e4"
                                    << "*"
                                    << "White=Mirage";
    QTest::newRow("doubled quotes with blanks inside")
        << "[Event \"\"Puzzle 12: mate in 2\"\" ]\n1. e4 *"
        << "e2e4"
        << "*"
        << "Event=Puzzle 12: mate in 2";
    // Two quotes followed directly by the bracket are a present but empty value. Taking them for
    // doubled quotes would swallow the bracket.
    QTest::newRow("empty value is no doubled quote") << "[White \"\"]\n\n1. e4 *"
                                                     << "e2e4"
                                                     << "*"
                                                     << "White=";
}

void TestPgn::importFeatures() {
    QFETCH(QString, pgn);
    QFETCH(QString, moves);
    QFETCH(QString, result);
    QFETCH(QString, tag);
    // Converts to true only when the game was read; otherwise error holds the reason, which the
    // next check prints.
    const PgnRead read = readPgnGame(pgn.toStdString());
    QVERIFY2(read, read.error.message().c_str());
    QCOMPARE(ucis(read.game.record), moves);
    QCOMPARE(qstr(std::string(resultText(read.game.record.result()))), result);
    if (!tag.isEmpty()) {
        // Section 0 is the name and everything from section 1 on is the value, so "White=" checks
        // that the tag is empty.
        const QString name = tag.section('=', 0, 0);
        QCOMPARE(qstr(read.game.tag(name.toStdString())), tag.section('=', 1));
    }
    // Doubled quotes are read with a warning naming the tag; nothing else warns.
    const qsizetype doubled = pgn.indexOf("\"\"");
    // Tells the two uses of a quote pair apart in the input. In [White ""Mirage""] the character
    // after the first pair is "M", so one warning is due; in [White ""] it is the bracket, so none
    // is.
    const bool warned = doubled >= 0 && pgn.at(doubled + 2) != ']';
    QCOMPARE(read.warnings.size(), std::size_t(warned ? 1 : 0));
    if (warned) QCOMPARE(qstr(read.warnings.front().tag), tag.section('=', 0, 0));
    // The index lists the same value.
    const std::vector<PgnGameInfo> games = indexPgn(pgn.toStdString());
    QVERIFY(!games.empty());
    if (tag.startsWith("White="))
        QCOMPARE(qstr(games.front().tag(pgn.toStdString(), PgnListTag::White)),
                 tag.section('=', 1));
}

Q_DECLARE_METATYPE(GameResult)
Q_DECLARE_METATYPE(GameEnd)

// How a read game ends: the rules where they are certain, the file's result otherwise, and
// moves that players made past a draw the rules would have ended are still read.
void TestPgn::resultAndEnd_data() {
    QTest::addColumn<QString>("pgn");
    QTest::addColumn<int>("plies");
    QTest::addColumn<GameResult>("result");
    QTest::addColumn<GameEnd>("end");
    // Both knights go out and back twice in 8 plies. The starting position stands on the board
    // after plies 0, 4 and 8, which makes the third occurrence exactly at the end of this text.
    const QString shuffle = "1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 ";
    QTest::newRow("mate") << "1. f3 e5 2. g4 Qh4# 0-1" << 4 << GameResult::BlackWins
                          << GameEnd::Checkmate;
    // Mate on the board outranks the file: the tag claims a win for White, yet Black has mated.
    QTest::newRow("mate against the tag") << "[Result \"1-0\"]\n1. f3 e5 2. g4 Qh4#" << 4
                                          << GameResult::BlackWins << GameEnd::Checkmate;
    QTest::newRow("mate with no result")
        << "1. f3 e5 2. g4 Qh4#" << 4 << GameResult::BlackWins << GameEnd::Checkmate;
    QTest::newRow("threefold") << shuffle + "1/2-1/2" << 8 << GameResult::Draw
                               << GameEnd::ThreefoldRepetition;
    QTest::newRow("threefold unannounced")
        << shuffle + "*" << 8 << GameResult::Draw << GameEnd::ThreefoldRepetition;
    // The repetition was complete at ply 8, but two more plies follow. They are kept, and the
    // result comes from the file, as the final position is no draw by rule.
    QTest::newRow("played on past a threefold")
        << shuffle + "5. e4 e5 1-0" << 10 << GameResult::WhiteWins << GameEnd::Recorded;
    // The repetition stands on the board, but the file names a winner, so the file's result wins
    // over the draw. With "*" or a draw in its place the rule is reported instead.
    QTest::newRow("resigned at a threefold")
        << shuffle + "0-1" << 8 << GameResult::BlackWins << GameEnd::Recorded;
    QTest::newRow("agreed draw") << "1. e4 e5 1/2-1/2" << 2 << GameResult::Draw
                                 << GameEnd::Recorded;
    // The clock starts at 98 half-moves. Ra2 makes it 99 and Kd8 100, with no capture or pawn move
    // to reset it, so the fifty-move rule is met on the last ply.
    QTest::newRow("fifty moves") << "[FEN \"4k3/8/8/8/8/8/8/R3K3 w - - 98 60\"]\n1. Ra2 Kd8 *" << 2
                                 << GameResult::Draw << GameEnd::FiftyMoveRule;
}

void TestPgn::resultAndEnd() {
    QFETCH(QString, pgn);
    QFETCH(int, plies);
    QFETCH(GameResult, result);
    QFETCH(GameEnd, end);
    const PgnRead read = readPgnGame(pgn.toStdString());
    QVERIFY2(read, read.error.message().c_str());
    QCOMPARE(read.game.record.plyCount(), plies);
    QCOMPARE(read.game.record.result(), result);
    QCOMPARE(read.game.record.end(), end);
}

void TestPgn::exportFromStart() {
    PgnGame game;
    // The tags are set out of order on purpose: the seven standard ones must come out first and in
    // their fixed order, with Annotator after them.
    game.setTag("Annotator", "Q");
    game.setTag("Black", "Bob \"B\"");
    game.setTag("White", "Ann");
    game.setTag("Date", "2026.12.15");
    game.setTag("Event", "Casual");
    // The record starts from the normal position, so neither SetUp nor FEN may appear. Where a
    // game starts is taken from the record and not from this tag.
    game.setTag("FEN", "a stale FEN is not written");
    for (const char* san : {"e4", "e5", "Nf3", "Nc6", "Bb5"}) QVERIFY(game.record.playSan(san));
    const std::string text = writePgn(game);
    // Tags that were not set, Site and Round here, are written as "?". Quotes inside a value get a
    // backslash, and the Result tag repeats the result that ends the moves.
    QCOMPARE(qstr(text), "[Event \"Casual\"]\n"
                         "[Site \"?\"]\n"
                         "[Date \"2026.12.15\"]\n"
                         "[Round \"?\"]\n"
                         "[White \"Ann\"]\n"
                         "[Black \"Bob \\\"B\\\"\"]\n"
                         "[Result \"*\"]\n"
                         "[Annotator \"Q\"]\n"
                         "\n"
                         "1. e4 e5 2. Nf3 Nc6 3. Bb5 *\n"
                         "\n");
    const PgnRead read = readPgnGame(text);
    QVERIFY2(read, read.error.message().c_str());
    compareRecords(read.game.record, game.record);
    QCOMPARE(qstr(read.game.tag("Black")), "Bob \"B\"");
    QCOMPARE(qstr(read.game.tag("Annotator")), "Q");
}

void TestPgn::exportFromFen() {
    PgnGame game;
    QVERIFY(game.record.restart("4k3/8/8/8/8/8/4P3/R3K3 b Q - 7 30"));
    // Castling puts the rook on d1 against the king on d7, hence the check sign. Black moves
    // first, so the written text has to open with "30...".
    for (const char* san : {"Kd7", "O-O-O+", "Kc7", "e4"}) QVERIFY(game.record.playSan(san));
    QVERIFY(game.record.resign(Black));
    const std::string text = writePgn(game);
    QCOMPARE(qstr(text), "[Event \"?\"]\n"
                         "[Site \"?\"]\n"
                         "[Date \"????.??.??\"]\n"
                         "[Round \"?\"]\n"
                         "[White \"?\"]\n"
                         "[Black \"?\"]\n"
                         "[Result \"1-0\"]\n"
                         "[SetUp \"1\"]\n"
                         "[FEN \"4k3/8/8/8/8/8/4P3/R3K3 b Q - 7 30\"]\n"
                         "\n"
                         "30... Kd7 31. O-O-O+ Kc7 32. e4 1-0\n"
                         "\n");
    const PgnRead read = readPgnGame(text);
    QVERIFY2(read, read.error.message().c_str());
    compareRecords(read.game.record, game.record);
    // The text holds only "1-0", not that Black resigned, so the reader can say no more than that
    // the result was recorded.
    QCOMPARE(read.game.record.end(), GameEnd::Recorded);
}

// Comments kept with their positions: marks read apart from the text, other commands and text
// kept, written back after their moves (Black's move numbered again after one).
void TestPgn::comments_data() {
    QTest::addColumn<QString>("movetext");
    QTest::addColumn<QString>("written");
    // An index into the game's comments: 0 is the one before the first move, and n is the one
    // after the nth half-move.
    QTest::addColumn<int>("ply");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("circles");
    QTest::addColumn<int>("arrows");

    // Two adjacent commands give one circle and two arrows and leave no text behind. Black's move
    // needs its number again, as the comment has separated it from White's.
    QTest::newRow("marks after a move")
        << "1. e4 {[%csl Gd4][%cal Ge2e4,Rd8d4]} e5 *"
        << "1. e4 {[%csl Gd4][%cal Ge2e4,Rd8d4]} 1... e5 *" << 1 << "" << 1 << 2;
    // Only the mark is taken out. The blank before it stays at the end of the text, so writing the
    // mark back restores the original spacing.
    QTest::newRow("unknown commands and text kept")
        << "1. e4 e5 {[%clk 0:04:58] [%evp 12,15] good [%csl Rf7]} *"
        << "1. e4 e5 {[%clk 0:04:58] [%evp 12,15] good [%csl Rf7]} *" << 2
        << "[%clk 0:04:58] [%evp 12,15] good " << 1 << 0;
    // The square does not exist, so nothing is drawn, and the command is kept as plain text rather
    // than lost.
    QTest::newRow("a malformed mark stays text")
        << "1. e4 {[%csl Zz9]} *" << "1. e4 {[%csl Zz9]} *" << 1 << "[%csl Zz9]" << 0 << 0;
    QTest::newRow("before the first move")
        << "[Event \"x\"]\n{Opening: [%cal Gg1f3]} 1. Nf3 *"
        << "{Opening: [%cal Gg1f3]} 1. Nf3 *" << 0
        << "Opening: " << 0 << 1;
    // Three steps in one row: blanks and line breaks shrink to single blanks, a line comment
    // becomes part of the brace comment before it, and both are written as one.
    QTest::newRow("two comments, a line comment, blanks")
        << "1. d4 {  one\n two }  ; three\n d5 *"
        << "1. d4 {one two three} 1... d5 *" << 1 << "one two three" << 0 << 0;
    // The mark belongs to 1. e4 in the variation. The main line's comments must hold no marks,
    // although the written text still shows the circle.
    QTest::newRow("in a variation: in the tree, not in the main line's")
        << "1. d4 (1. e4 {[%csl Ge4]}) d5 *"
        << "1. d4 (1. e4 {[%csl Ge4]}) 1... d5 *" << 1 << "" << 0 << 0;
}

void TestPgn::comments() {
    QFETCH(QString, movetext);
    QFETCH(QString, written);
    QFETCH(int, ply);
    QFETCH(QString, text);
    QFETCH(int, circles);
    QFETCH(int, arrows);

    const PgnRead read = readPgnGame(movetext.toStdString());
    QVERIFY2(read, read.error.message().c_str());
    const std::vector<MarkedComment>& comments = read.game.comments;
    // Rows that expect nothing in the main line may find the comment list empty or too short for
    // ply, so it is searched for stray marks and not indexed.
    if (text.isEmpty() && circles + arrows == 0) {
        for (const MarkedComment& comment : comments) QVERIFY(comment.marks.empty());
    } else {
        QVERIFY(std::size_t(ply) < comments.size());
        QCOMPARE(qstr(comments[std::size_t(ply)].text), text);
        QCOMPARE(int(comments[std::size_t(ply)].marks.circles.size()), circles);
        QCOMPARE(int(comments[std::size_t(ply)].marks.arrows.size()), arrows);
    }
    const std::string out = writePgn(read.game);
    // The first empty line separates the tags from the moves, and adding 2 steps over its two
    // newlines.
    const std::size_t body = out.find("\n\n") + 2;
    QCOMPARE(qstr(out.substr(body)), written + "\n\n");
    // Read and written again: the same bytes.
    const PgnRead again = readPgnGame(out);
    QVERIFY(again);
    QCOMPARE(qstr(writePgn(again.game)), qstr(out));
}

// A long comment breaks between its words like the moves; a word starting with "%" never starts
// a line, and a "}" in the text cannot end the comment early.
void TestPgn::commentsBreakIntoLines() {
    PgnGame game;
    QVERIFY(game.record.playSan("e4"));
    std::string text;
    // Thirty rounds of this give far more than one line of 80 characters, and put many words that
    // begin with "%" where a line break could fall.
    for (int i = 0; i < 30; ++i) text += "word%" + std::to_string(i) + " %x ";
    text += "a}b";
    // Two slots for a game of one move: the first is for a comment before it, the second for the
    // comment after it.
    game.comments.resize(2);
    game.comments[1].text = text;
    const std::string out = writePgn(game);
    for (const QString& line : qstr(out).split('\n')) {
        // A line may pass 80 characters only if it has no blank at which it could have been
        // broken.
        QVERIFY2(line.size() <= 80 || !line.contains(' '), qPrintable(line));
        // A "%" in the first column would turn the line into an escape line, and reading the file
        // again would lose its words.
        QVERIFY2(!line.startsWith('%'), qPrintable(line));
    }
    const PgnRead read = readPgnGame(out);
    QVERIFY2(read, read.error.message().c_str());
    QCOMPARE(read.game.record.plyCount(), 1);
    QCOMPARE(read.game.comments.size(), std::size_t(2));
    std::string expected = text;
    expected.back() = 'b';
    // Brace comments have no escape for "}", so the writer puts ")" in its place: "a}b" comes back
    // as "a)b". This is the one character that the trip changes.
    expected[expected.size() - 2] = ')';
    QCOMPARE(qstr(read.game.comments[1].text), qstr(expected));
}

// Movetext read into the tree and written back in the export format; written, it reads as the
// same tree and writes the same bytes, and the record and comments are the main line's.
void TestPgn::tree_data() {
    QTest::addColumn<QString>("pgn");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("main"); // the record's moves

    QTest::newRow("NAGs and annotations in order; $0, beyond $255 and $ alone dropped")
        << "1. e4! e5?? 2. Nf3 !? $14 Nc6 $0 $256 $ 3. Bb5?! $1 a6!!! *"
        << "1. e4 $1 e5 $4 2. Nf3 $5 $14 Nc6 3. Bb5 $6 $1 a6 *"
        << "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6";
    QTest::newRow("nested variations, numbered again after each")
        << "1. e4 (1. d4 d5 (1... Nf6 2. c4 (2. Nf3)) 2. c4) e5 (1... c5 2. Nf3) 2. Nf3 *"
        << "1. e4 (1. d4 d5 (1... Nf6 2. c4 (2. Nf3)) 2. c4) 1... e5 (1... c5 2. Nf3) 2. Nf3 *"
        << "e2e4 e7e5 g1f3";
    // The comment after the closing parenthesis belongs to e5, the move the variation replaces, so
    // it is written directly after that move. The one before c5 stays inside the variation.
    QTest::newRow("comments before a variation's first move and after the move it replaces")
        << "1. e4 e5 ({Sicilian:} ; line\n 1... c5 {sharp}) {main} 2. Nf3 *"
        << "1. e4 e5 {main} ({Sicilian: line} 1... c5 {sharp}) 2. Nf3 *"
        << "e2e4 e7e5 g1f3";
    // The variation starts with the main line's own e4, so no second e4 is made. Its c5 then
    // stands beside e5 as another reply, and is written as a variation of that move.
    QTest::newRow("the main line's own move in a variation is the same node")
        << "1. e4 (1. e4 c5) e5 *"
        << "1. e4 e5 (1... c5) *"
        << "e2e4 e7e5";
    // Nf3 is already in the main line, so no variation is left to carry the opening comment. It
    // moves to the position before, after e5, while d6 becomes a variation of Nc6.
    QTest::newRow("a comment opening a variation of the move itself")
        << "1. e4 e5 2. Nf3 ({also} 2. Nf3 Nc6 (2... d6)) 2... Nc6 *"
        << "1. e4 e5 {also} 2. Nf3 Nc6 (2... d6) *"
        << "e2e4 e7e5 g1f3 b8c6";
    // A variation without moves creates nothing in the tree, but its comment is kept with the
    // position after e4.
    QTest::newRow("a comment in a variation without a move") << "1. e4 ({alone}) e5 *"
                                                             << "1. e4 {alone} 1... e5 *"
                                                             << "e2e4 e7e5";
    // An annotation number needs a move before it in its own line, and at these two places there
    // is none.
    QTest::newRow("NAGs before a line's first move dropped") << "$2 1. e4 ( $3 1. d4) *"
                                                             << "1. e4 (1. d4) *"
                                                             << "e2e4";
    QTest::newRow("from a FEN, Black first")
        << "[FEN \"4k3/8/8/8/8/8/4P3/R3K3 b Q - 7 30\"]\n\n30... Kd7 (30... Kf7 31. Ra7+ Kg6) "
           "31. O-O-O+ *"
        << "30... Kd7 (30... Kf7 31. Ra7+ Kg6) 31. O-O-O+ *"
        << "e8d7 e1c1";
}

void TestPgn::tree() {
    QFETCH(QString, pgn);
    QFETCH(QString, written);
    QFETCH(QString, main);
    const PgnRead read = readPgnGame(pgn.toStdString());
    QVERIFY2(read, read.error.message().c_str());
    QCOMPARE(ucis(read.game.record), main);
    const GameTree& tree = read.game.tree;
    // The record rebuilt from the tree must match the one stored beside it, so neither can gain or
    // lose a main line move alone.
    QCOMPARE(ucis(tree.record(tree.lineEnd(GameTree::Root))), main);
    const std::vector<NodeId> line = tree.mainLine();
    // One step more than there are moves, as ply 0 is the root, before the first move. The comment
    // list may be shorter than the line; a missing entry must match an empty comment in the tree.
    for (std::size_t ply = 0; ply <= line.size(); ++ply) {
        const NodeId id = ply == 0 ? GameTree::Root : line[ply - 1];
        const std::string comment =
            ply < read.game.comments.size() ? writeMarks(read.game.comments[ply]) : std::string();
        QCOMPARE(qstr(comment), qstr(writeMarks(tree.node(id).after)));
    }

    const std::string out = writePgn(read.game);
    // simplified turns line breaks and runs of blanks into single blanks, so a row does not depend
    // on where the writer breaks its lines.
    QCOMPARE(qstr(out.substr(out.find("\n\n") + 2)).simplified(), written); // lines joined
    const PgnRead again = readPgnGame(out);
    QVERIFY2(again, again.error.message().c_str());
    // Equal text alone would not show that variations, comments and annotations hang on the right
    // moves, so the trees are compared too.
    QVERIFY(again.game.tree.sameGame(tree));
    QCOMPARE(qstr(writePgn(again.game)), qstr(out));
}

// A game the program played has a record and comments, no tree: written as today.
void TestPgn::treeFromRecordAndComments() {
    PgnGame game;
    QVERIFY(game.record.playSan("d4"));
    QVERIFY(game.record.playSan("d5"));
    // Three entries for two moves: one before d4, an empty one after it, and one after d5. The
    // empty one must not produce a pair of braces.
    game.comments = {readMarks("start"), {}, readMarks("[%clk 0:05:00]")};
    QCOMPARE(qstr(writePgn(game).substr(writePgn(game).find("\n\n") + 2)),
             "{start} 1. d4 d5 {[%clk 0:05:00]} *\n\n");
    GameRecord fromFen;
    QVERIFY(fromFen.restart("4k3/8/8/8/8/8/4P3/R3K3 b Q - 7 30"));
    game.record = fromFen;
    // These comments were placed for the two moves of the game before, while the new record has no
    // moves yet.
    game.comments.clear();
    QVERIFY(qstr(writePgn(game)).contains("[FEN \"4k3/8/8/8/8/8/4P3/R3K3 b Q - 7 30\"]"));
}

// Our collection of annotated games: read, written and read again gives the same tree, record
// and tags; a file already in the export format is written back byte for byte.
void TestPgn::corpusRoundTrip_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("exported");
    QTest::newRow("import format") << "annotated-import.pgn" << false;
    QTest::newRow("export format") << "annotated-export.pgn" << true;
}

void TestPgn::corpusRoundTrip() {
    QFETCH(QString, file);
    QFETCH(bool, exported);
    // The macro must expand to a string literal, since the slash is joined to it when the code is
    // compiled.
    QFile in(QStringLiteral(QUORVEL_PGN_DATA "/") + file);
    QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(in.fileName()));
    const std::string text = in.readAll().toStdString();

    std::string rewritten;
    int variations = 0, nags = 0, befores = 0, marks = 0, fromFen = 0;
    const std::vector<PgnGameInfo> index = indexPgn(text);
    QCOMPARE(index.size(), std::size_t(5));
    for (const PgnGameInfo& info : index) {
        const PgnRead read = readPgnGame(text.substr(info.offset(), info.length()));
        QVERIFY2(read, read.error.message().c_str());
        // The index counts main line half-moves without playing them. Comparing with the played
        // record shows that it skips variations and comments correctly.
        QCOMPARE(info.plies, read.game.record.plyCount());
        const std::string written = writePgn(read.game);
        rewritten += written;
        const PgnRead again = readPgnGame(written);
        QVERIFY2(again, again.error.message().c_str());
        QVERIFY2(again.game.tree.sameGame(read.game.tree), written.c_str());
        compareRecords(again.game.record, read.game.record);
        // Compared in one direction only, because the writer adds standard tags that the source
        // may lack, such as a Site of "?".
        for (const PgnTag& tag : read.game.tags)
            QCOMPARE(qstr(again.game.tag(tag.name)), qstr(tag.value));
        QCOMPARE(qstr(writePgn(again.game)), qstr(written));

        const GameTree& tree = read.game.tree;
        fromFen += !tree.startsFromStandardPosition();
        // Relies on the ids being consecutive from 0, so the walk reaches variations as well as
        // the main line and ends at the first id the tree does not hold.
        for (NodeId id = 0; tree.contains(id); ++id) {
            // The first child continues the line and the others are variations: three children add
            // 2. Raising the count to at least 1 gives 0 for a leaf, where the unsigned
            // subtraction would otherwise wrap around.
            variations += int(std::max<std::size_t>(tree.node(id).children.size(), 1) - 1);
            nags += !tree.node(id).nags.empty();
            befores += !tree.node(id).before.empty();
            marks += !tree.node(id).after.marks.empty();
        }
    }
    // The collection shows what it is for.
    QVERIFY(variations >= 10 && nags >= 10 && befores >= 2 && marks >= 2 && fromFen >= 2);
    // The index leaves out what lies between games, so this also asks that the file holds nothing
    // except the games and the blank lines the writer puts after them.
    if (exported) QCOMPARE(qstr(rewritten), qstr(text));
}

// Seeded random trees with comments (text, marks, other commands, "%" words), NAGs and
// variations nested in variations: written, they read back as the same tree (comments as
// written: commands together, single blanks) and write the same bytes.
void TestPgn::randomTreesRoundTrip() {
    std::mt19937 random(5);
    // Gives a number from 0 to n - 1, so n must be above 0. Each caller with a size that could be
    // 0 has to check it first.
    const auto pick = [&](int n) { return int(random() % std::uint32_t(n)); };
    // Several of these words would be syntax outside a comment: a variation, a move number, an
    // annotation number, an opening brace. Inside one they must come back as plain text.
    const std::vector<std::string> words = {
        "good",         "Bad!",       "(idea)",       "%x",  "[%clk 0:01:02]",
        "[%eval -1.5]", "[%csl Gd4]", "[%cal Re2e4]", "a;b", "12...",
        "$3",           "{"};
    const auto text = [&] {
        std::string comment;
        for (int n = pick(4); n > 0; --n)
            comment += (comment.empty() ? "" : " ") + words[pick(int(words.size()))];
        return comment;
    };
    for (int game = 0; game < 30; ++game) {
        PgnGame pgn;
        // Games 1, 4, 7 and so on, ten of the thirty, start with Black to move from a FEN, which
        // tests the numbering and the start position of trees too.
        if (game % 3 == 1) QVERIFY(pgn.tree.restart("4k3/8/8/8/8/8/4P3/R3K3 b Q - 7 30"));
        GameTree& tree = pgn.tree;
        tree.setAfter(GameTree::Root, readMarks(text()));
        for (int step = 0; step < 120; ++step) {
            // Mostly on from a line's end, sometimes a variation anywhere.
            const std::vector<NodeId> main = tree.mainLine();
            // The emptiness check comes before the inner pick, which would otherwise divide by 0
            // in a tree that has no moves yet.
            NodeId from = pick(4) == 0 && !main.empty() ? main[std::size_t(pick(int(main.size())))]
                                                        : tree.lineEnd(GameTree::Root);
            // In one step of three this replaces the choice above with the end of the line through
            // some node. Variations thus grow beyond one move and get variations of their own.
            if (pick(3) == 0) from = tree.lineEnd(NodeId(pick(tree.size())));
            Position pos = tree.position(from);
            MoveList list;
            const int count = pos.fillMoves(list);
            // Mate or stalemate: nothing can be added here, and picking from 0 moves would divide
            // by 0.
            if (count == 0) continue;
            const NodeId id = tree.addMove(from, list[pick(count)]);
            QVERIFY(id != NoNode);
            if (pick(3) == 0) tree.setAfter(id, readMarks(text()));
            // The first number covers 1 to 255, the whole range the reader keeps. The second
            // covers 1 to 6, the numbers that the annotation signs also stand for.
            if (pick(4) == 0)
                tree.setNags(id, {std::uint8_t(1 + pick(255)), std::uint8_t(1 + pick(6))});
            // Only a move that opens a variation has a place for a comment before it. A first
            // child continues its line, where such a comment would read back as one after the move
            // before.
            if (tree.node(tree.node(id).parent).children.front() != id && pick(2) == 0)
                tree.setBefore(id, text());
        }
        // The tree was built alone, so the record is derived from its main line to make the two
        // agree before the game is written.
        pgn.record = tree.record(tree.lineEnd(GameTree::Root));
        const std::string written = writePgn(pgn);
        const PgnRead read = readPgnGame(written);
        QVERIFY2(read, (read.error.message() + "\n" + written).c_str());
        // The comments as written: their commands together, blanks single.
        const auto flat = [](const MarkedComment& c) { return qstr(writeMarks(c)).simplified(); };
        // Walks both trees side by side with a stack of its own. The ids may differ, since one
        // tree grew in random order and the other in reading order, so nodes are matched by their
        // place among their siblings.
        std::vector<std::pair<NodeId, NodeId>> pending{{GameTree::Root, GameTree::Root}};
        while (!pending.empty()) {
            const GameNode& mine = tree.node(pending.back().first);
            const GameNode& back = read.game.tree.node(pending.back().second);
            pending.pop_back();
            QCOMPARE(qstr(back.played.uci), qstr(mine.played.uci));
            QCOMPARE(qstr(back.before), qstr(mine.before));
            // Compared through flat and not with sameGame, because writing gathers the commands of
            // a comment and reduces its blanks, so the stored pieces may differ from mine.
            QCOMPARE(flat(back.after), flat(mine.after));
            QCOMPARE(back.nags, mine.nags);
            // Must come before the loop below, which indexes both child lists by the size of one.
            QCOMPARE(back.children.size(), mine.children.size());
            for (std::size_t i = 0; i < mine.children.size(); ++i)
                pending.emplace_back(mine.children[i], back.children[i]);
        }
        QCOMPARE(qstr(writePgn(read.game)), qstr(written));
        for (const QString& line : qstr(written).split('\n'))
            QVERIFY2(line.size() <= 80 && !line.startsWith('%'), qPrintable(line));
    }
}

// Seeded random games written into one file, indexed, and each read back to its record.
void TestPgn::randomGamesRoundTrip() {
    const std::vector<GameRecord> games = randomGames(40, 400, 11);
    std::string file;
    for (std::size_t i = 0; i < games.size(); ++i) {
        PgnGame game;
        game.record = games[i];
        game.setTag("White", "Player " + std::to_string(i));
        // The text of each game ends with a blank line, so joining the texts is enough to keep the
        // games apart.
        file += writePgn(game);
    }
    for (const QString& line : qstr(file).split('\n'))
        QVERIFY2(line.size() <= 80, qPrintable(line));

    const std::vector<PgnGameInfo> index = indexPgn(file);
    QCOMPARE(index.size(), games.size());
    for (std::size_t i = 0; i < games.size(); ++i) {
        QCOMPARE(qstr(index[i].tag(file, PgnListTag::White)), "Player " + QString::number(i));
        QCOMPARE(qstr(index[i].tag(file, PgnListTag::Result)),
                 qstr(std::string(resultText(games[i].result()))));
        QCOMPARE(index[i].plies, games[i].plyCount());
        // The index's offset and length are all the reader gets to see, so a wrong boundary would
        // show up as missing moves or as an error.
        const PgnRead read = readPgnGame(
            std::string_view(file).substr(index[i].offset(), index[i].length()), int(i));
        QVERIFY2(read, read.error.message().c_str());
        compareRecords(read.game.record, games[i]);
        // The text holds a result but no reason for it. Where a rule ended the game, the reader
        // has to find that rule again from the moves.
        QCOMPARE(read.game.record.end(), games[i].end());
    }
}

// Every position of seeded random games, with its counters: its FEN read back to the same
// FEN, then one move from it through PGN and back.
void TestPgn::fenAndOneMovePgn() {
    std::mt19937 random(5);
    int positions = 0;
    // A copy, because takeBack shortens the record. Starting from the final position, the loop
    // reaches earlier ones until no move is left to take back, and the body has then run for the
    // start position too.
    for (GameRecord walk : randomGames(30, 300, 13)) {
        do {
            const std::string fen = walk.fen();
            PgnGame game;
            std::string reason;
            QVERIFY2(game.record.restart(fen, &reason), (fen + ": " + reason).c_str());
            QCOMPARE(qstr(game.record.fen()), qstr(fen));
            const auto moves = game.record.legalMoves();
            // A finished position has no move to play and goes through as a game without moves.
            // The size check also keeps the remainder from dividing by 0.
            if (!moves.empty()) game.record.play(moves[random() % moves.size()]);
            const PgnRead read = readPgnGame(writePgn(game));
            QVERIFY2(read, (fen + ": " + read.error.message()).c_str());
            compareRecords(read.game.record, game.record);
            ++positions;
        } while (walk.takeBack(1));
    }
    // Fails if the random games become so few or so short that the loop above proves little.
    QVERIFY(positions > 3000);
}

void TestPgn::errors_data() {
    using Kind = PgnError::Kind;
    QTest::addColumn<QString>("pgn");
    QTest::addColumn<int>("game");
    QTest::addColumn<PgnError::Kind>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("illegal move")
        << "[Event \"x\"]\n\n1. e4 e5 2. Ke3 *" << 1 << Kind::IllegalMove
        << "Game 1, move 2: illegal move \"Ke3\": no king can move to e3.";
    QTest::newRow("illegal move by Black")
        << "1. e4 e4 *" << 4 << Kind::IllegalMove
        << "Game 4, move 1...: illegal move \"e4\": no pawn can move to e4.";
    // The pawn has left d2, so the knight from b1 and the one from f3 both reach it. The message
    // must name both squares so that a user can correct the move.
    QTest::newRow("ambiguous move")
        << "1. d4 d5 2. Nf3 Nf6 3. Nd2 *" << 1 << Kind::AmbiguousMove
        << "Game 1, move 3: ambiguous move \"Nd2\": the knights on b1 and f3 can each move to d2.";
    QTest::newRow("not a move") << "1. e4 hello *" << 1 << Kind::IllegalMove
                                << "Game 1, move 1...: illegal move \"hello\": no target square.";
    // The final position is mate, so there is no legal move to match. The text is reported like
    // any other illegal move, without a kind of its own.
    QTest::newRow("move after mate")
        << "1. f3 e5 2. g4 Qh4# 3. Kf2 0-1" << 1 << Kind::IllegalMove
        << "Game 1, move 3: illegal move \"Kf2\": no king can move to f2.";
    // Of the 60 letters, the message quotes the first 40 and then adds three dots, which keeps it
    // short however long the bad word is.
    QTest::newRow("long text is cut")
        << "1. " + QString(60, 'a') << 1 << Kind::IllegalMove
        << "Game 1, move 1: illegal move \"" + QString(40, 'a') + "...\": too long for a move.";
    QTest::newRow("tag value without closing quote")
        << "[White \"Carl]\n1. e4 *" << 2 << Kind::BrokenTag
        << "Game 2: broken tag \"[White \"Carl]\": the tag's value has no closing quote.";
    QTest::newRow("tag without closing bracket")
        << "[White \"Carl\"\n1. e4 *" << 1 << Kind::BrokenTag
        << "Game 1: broken tag \"[White \"Carl\"\": the tag has no closing bracket.";
    QTest::newRow("tag without name") << "[ \"Carl\"]\n1. e4 *" << 1 << Kind::BrokenTag
                                      << "Game 1: broken tag \"[ \"Carl\"]\": the tag has no name.";
    QTest::newRow("tag value without quotes")
        << "[White Carl]\n1. e4 *" << 1 << Kind::BrokenTag
        << "Game 1: broken tag \"[White Carl]\": the tag's value is not in quotes.";
    // The quotation stops at the end of the line where the comment opens, although the comment
    // runs on to the end of the text.
    QTest::newRow("unterminated comment")
        << "1. e4 {never closed\n2. d4 *" << 1 << Kind::UnterminatedComment
        << "Game 1, move 1...: the comment \"{never closed\" is not closed.";
    QTest::newRow("unterminated variation")
        << "1. e4 (1. d4 d5 *" << 1 << Kind::UnterminatedVariation
        << "Game 1, move 1...: the variation \"(1. d4 d5 *\" is not closed.";
    QTest::newRow("variation cut by the next game")
        << "1. e4 (1. d4\n\n[Event \"next\"]\n1. d4 *" << 1 << Kind::UnterminatedVariation
        << "Game 1, move 1...: the variation \"(1. d4\" is not closed.";
    // Quoted without the next game's tag, as reading the game alone from the index gives it.
    QTest::newRow("variation cut by a tag on its line")
        << "1. e4 (1. d4 [Event \"next\"] 1. d4 *" << 1 << Kind::UnterminatedVariation
        << "Game 1, move 1...: the variation \"(1. d4\" is not closed.";
    QTest::newRow("unopened variation") << "1. e4 ) e5 *" << 1 << Kind::UnopenedVariation
                                        << "Game 1, move 1...: \")\" closes no variation.";
    QTest::newRow("refused FEN")
        << "[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"]\n\n*" << 1 << Kind::BadFen
        << "Game 1: the FEN \"8/8/8/8/8/8/8/8 w - - 0 1\" is refused: White must have exactly "
           "one king.";
    QTest::newRow("empty FEN") << "[SetUp \"1\"]\n[FEN \"\"]\n\n1. e4 *" << 1 << Kind::BadFen
                               << "Game 1: the FEN \"\" is refused: a FEN has four to six "
                                  "fields, this one has 0.";
    QTest::newRow("variant") << "[Variant \"chess960\"]\n\n1. e4 *" << 1 << Kind::UnknownVariant
                             << "Game 1: the variant \"chess960\" is not standard chess.";
    QTest::newRow("doubled quotes not closed")
        << "[White \"\"Mirage\"]\n\n1. e4 *" << 1 << Kind::BrokenTag
        << "Game 1: broken tag \"[White \"\"Mirage\"]\": the tag's value has no closing quote.";
    QTest::newRow("no game") << "  ; only a comment\n{and another}\n"
                             << 1 << Kind::NoGame << "No game found.";
    QTest::newRow("empty text") << "" << 1 << Kind::NoGame << "No game found.";
    QString endless;
    // Each round adds 4 half-moves and returns to the same position, so the moves stay legal. The
    // limit of 20000 gives 5001 rounds or 20004 half-moves, and the one refused is number 20001,
    // White's move 10001.
    for (int i = 0; i < MaxPgnPlies / 4 + 1; ++i) endless += "Nf3 Nf6 Ng1 Ng8 ";
    QTest::newRow("too many moves")
        << endless << 1 << Kind::TooLong
        << "Game 1, move 10001: the game is too long: a game has at most 20000 half-moves.";
    // Qxd5 is legal for Black inside the variation but not for White in the main line. A reader
    // that failed to restore the position after the closing parenthesis would report something
    // else.
    QTest::newRow("illegal move in a variation, against its own position")
        << "1. e4 e5 (1... d5 2. exd5 Qxd5) 2. Qxd5 *" << 1 << Kind::IllegalMove
        << "Game 1, move 2: illegal move \"Qxd5\": no queen can move to d5.";
    QTest::newRow("illegal move in a nested variation")
        << "1. e4 (1. d4 d5 (1... Nf6 2. c4 e4)) *" << 1 << Kind::IllegalMove
        << "Game 1, move 2...: illegal move \"e4\": no pawn can move to e4.";
    // The quotation ends at the game's own result and leaves out "1. c4 *", which belongs to the
    // next game.
    QTest::newRow("variation before the first move, quoted to the game's end")
        << "(1. d4) 1. e4 * 1. c4 *" << 1 << Kind::MisplacedVariation
        << "Game 1, move 1: the variation \"(1. d4) 1. e4 *\" replaces no move.";
    QTest::newRow("variation before its line's first move")
        << "1. e4 e5 ((1... c5) 1... e6) *" << 1 << Kind::MisplacedVariation
        << "Game 1, move 1...: the variation \"(1... c5) 1... e6) *\" replaces no move.";
    // The inner variation replaces Nc3 by Nf3, the main line's last move, so Nc6 would make the
    // main line longer from inside a variation. The move number shows that Nc6 is where the reader
    // stops.
    QTest::newRow("variation going on past the main line's end")
        << "1. e4 e5 2. Nf3 (2. Nc3 (2. Nf3 Nc6)) *" << 1 << Kind::MisplacedVariation
        << "Game 1, move 2...: the variation \"(2. Nc3 (2. Nf3 Nc6)) *\" replaces no move.";
    // Every parenthesis is expanded into an opened variation with one move, one level deeper than
    // allowed. This depth must end in an error message and not exhaust the stack.
    QTest::newRow("variations nested too deep")
        << "1. e4 " + QString(MaxPgnNesting + 1, '(').replace("(", "(1. d4 ") << 1 << Kind::TooLong
        << "Game 1, move 1...: the game is too long: variations nest at most 100000 deep.";
    QString wide = "1. e4 (1. d4 ";
    // Black begins each round, since d4 was White's move. All these moves lie in a variation, so
    // the main line's own limit of half-moves is not what refuses them.
    for (int i = 0; i < GameTree::MaxNodes / 4; ++i) wide += "Nf6 Nf3 Ng8 Ng1 ";
    QTest::newRow("too many moves with the variations")
        << wide + ") *" << 1 << Kind::TooLong
        << "Game 1, move 50000: the game is too long: a game has at most 100000 moves with "
           "its variations.";
    QString tags;
    // Runs one past the limit: with 256 allowed it writes T0 to T256, which are 257 tags. The
    // names differ, so none can replace an earlier one.
    for (int i = 0; i <= MaxPgnTags; ++i) tags += QString("[T%1 \"x\"]\n").arg(i);
    QTest::newRow("too many tags") << tags << 1 << Kind::TooLong
                                   << "Game 1: the game is too long: a game has at most 256 tags.";
}

void TestPgn::errors() {
    QFETCH(QString, pgn);
    QFETCH(int, game);
    QFETCH(PgnError::Kind, kind);
    QFETCH(QString, message);
    const PgnRead read = readPgnGame(pgn.toStdString(), game);
    QVERIFY(!read);
    QCOMPARE(read.error.kind, kind);
    // The number is the one passed in. The reader sees a single game and cannot know its place in
    // a file, so the caller has to supply it for the message.
    QCOMPARE(read.error.game, game);
    QCOMPARE(qstr(read.error.message()), message);
}

// Games with and without results, a broken one among them, and text between games.
void TestPgn::multiGameFile() {
    const std::string file = "; a file of four games\n"
                             "[Event \"First\"]\n[Site \"Here\"]\n[Date \"2026.01.02\"]\n"
                             "[Round \"1\"]\n[White \"Ann\"]\n[Black \"Bob\"]\n[Result \"1-0\"]\n"
                             "\n1. e4 e5 2. Nf3 {a comment} Nc6 1-0\n"
                             "\n{between games}\n"
                             "[Event \"No result\"]\n[White \"Cy\"]\n\n1. d4 d5\n"
                             "[Event \"Broken\"]\n[Black \"Di\"]\n\n1. e4 e5 2. Ke3 Nc6 *\n"
                             "\n"
                             "[Event \"Last\"]\n\n1. c4 (1. d4 (1. e4) Nf6 {[not a tag]}) e5 0-1\n";
    const std::vector<PgnGameInfo> index = indexPgn(file);
    QCOMPARE(index.size(), std::size_t(4));

    const PgnGameInfo& first = index[0];
    const auto tag = [&](std::size_t game, PgnListTag name) {
        return qstr(index[game].tag(file, name));
    };
    QCOMPARE(tag(0, PgnListTag::Event), "First");
    QCOMPARE(tag(0, PgnListTag::Date), "2026.01.02");
    QCOMPARE(tag(0, PgnListTag::White), "Ann");
    QCOMPARE(tag(0, PgnListTag::Black), "Bob");
    QCOMPARE(tag(0, PgnListTag::Result), "1-0");
    QCOMPARE(first.plies, 4);
    QVERIFY(qstr(file.substr(first.offset(), first.length())).startsWith("[Event \"First\"]"));
    // The game ends with its result. The comment between the games lies outside it and does not
    // make a game of its own.
    QVERIFY(qstr(file.substr(first.offset(), first.length())).endsWith("Nc6 1-0"));

    QCOMPARE(tag(1, PgnListTag::White), "Cy");
    // The index reports the tag as it stands in the file and does not work out a result, so a
    // missing one gives empty text.
    QCOMPARE(tag(1, PgnListTag::Result), "");
    QCOMPARE(index[1].plies, 2);
    // Without a result, the tag line of the next game marks the end, and the newline before it is
    // left out of the length.
    QVERIFY(qstr(file.substr(index[1].offset(), index[1].length())).endsWith("1. d4 d5"));
    QCOMPARE(tag(2, PgnListTag::Black), "Di");
    // Ke3 is illegal, yet four half-moves are counted: the index does not play the moves. That is
    // why a broken game can still be listed and fails only when it is read.
    QCOMPARE(index[2].plies, 4);
    // The bracket inside the comment must not be taken for the start of a fifth game.
    QCOMPARE(tag(3, PgnListTag::Event), "Last");

    // Takes numbers from 1, as in the messages, and lets the reader see only the slice that the
    // index gives for that game.
    const auto read = [&](int number) {
        const PgnGameInfo& info = index[std::size_t(number - 1)];
        return readPgnGame(std::string_view(file).substr(info.offset(), info.length()), number);
    };
    QCOMPARE(ucis(read(1).game.record), "e2e4 e7e5 g1f3 b8c6");
    QCOMPARE(read(1).game.record.result(), GameResult::WhiteWins);
    QCOMPARE(ucis(read(2).game.record), "d2d4 d7d5");
    QCOMPARE(read(2).game.record.result(), GameResult::Ongoing);
    QCOMPARE(qstr(read(3).error.message()),
             "Game 3, move 2: illegal move \"Ke3\": no king can move to e3.");
    QCOMPARE(ucis(read(4).game.record), "c2c4 e7e5");
    QCOMPARE(read(4).game.record.result(), GameResult::BlackWins);

    QVERIFY(indexPgn("").empty());
    QVERIFY(indexPgn(" \n; nothing\n{at all}\n% here\n").empty());

    // A percent sign inside a line is no escape and no game of its own.
    const std::string percent = "1. e4 *%\n1. d4 % d5 *\n";
    // The first "%" follows the result on the same line and adds nothing, so two games remain. In
    // the second game the moves on both sides of the sign are read.
    QCOMPARE(indexPgn(percent).size(), std::size_t(2));
    QCOMPARE(ucis(readPgnGame(std::string_view(percent).substr(indexPgn(percent)[1].offset()))
                      .game.record),
             "d2d4 d7d5");

    // Two files joined, each with its byte order mark: two games, no stray one between.
    const std::string bom = "\xEF\xBB\xBF";
    const std::string joined =
        bom + "[Event \"A\"]\n\n1. e4 *\n" + bom + "[Event \"B\"]\n\n1. d4 *\n";
    const std::vector<PgnGameInfo> two = indexPgn(joined);
    QCOMPARE(two.size(), std::size_t(2));
    QCOMPARE(qstr(two[1].tag(joined, PgnListTag::Event)), "B");
    const PgnRead second =
        readPgnGame(std::string_view(joined).substr(two[1].offset(), two[1].length()), 2);
    QVERIFY2(second, second.error.message().c_str());
    QCOMPARE(ucis(second.game.record), "d2d4");
}

// Valid games cut, with bytes flipped and inserted at seeded random places: the index and the
// reader answer every one with games or an error message, and never crash or hang.
void TestPgn::anyBytesAreSafe() {
    // Packs many forms into little text: en passant, castling, promotion, nested variations, both
    // kinds of comment, an escape line and a second game. A random edit is thus likely to hit some
    // piece of syntax.
    const std::string base = "[Event \"E\"]\n[FEN \"r3k2r/1P6/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1\"]"
                             "\n\n1. exd6 e.p. {c} (1. bxa8=Q+ $1 (1. O-O)) O-O ; x\n"
                             "2. b8=Q Raxb8 1/2-1/2\n%esc\n[White \"W\"]\n1. e4 e5 *\n";
    // If the unedited text were refused, the edits below would exercise little beyond one early
    // error.
    QVERIFY(readPgnGame(base));
    std::mt19937 random(17);
    for (int i = 0; i < 3000; ++i) {
        std::string text = base;
        for (int edits = 1 + int(random() % 4); edits > 0; --edits) {
            // The text never becomes empty: it starts non-empty, and the cut below keeps at least
            // the byte at this place. The remainder therefore never divides by 0.
            const std::size_t at = random() % text.size();
            switch (random() % 3) {
            case 0:
                text[at] = char(random());
                break;
            case 1:
                // Twelve characters with meaning in PGN. The remainder by 12 leaves out the
                // literal's closing null byte, so the number must follow a change of the string.
                text.insert(at, 1, "{}()[]\";%$.\n"[random() % 12]);
                break;
            default:
                text.resize(at + 1);
                break;
            }
        }
        for (const PgnGameInfo& info : indexPgn(text)) {
            // Checked before cutting, because substr shortens a length that is too long without
            // any sign and would hide a bad value.
            QVERIFY(info.offset() + info.length() <= text.size());
            const PgnRead read =
                readPgnGame(std::string_view(text).substr(info.offset(), info.length()));
            QVERIFY(read || !read.error.message().empty());
        }
    }
}

// The index keeps where the listed tags are: escapes resolved when read, the last of a repeated
// tag, a value beyond the kept length cut, the others missing.
void TestPgn::indexTags() {
    // Ten bytes over the limit, so a missing cut would show as a longer name below.
    const std::string longName(PgnGameInfo::MaxTagBytes + 10, 'n');
    const std::string file = "[White \"Ann \\\"A\\\" \\\\\"] [Event \"One\"][Event \"Two\"]\n"
                             "[Site \"S\"]\n[Black \"" +
                             longName + "\"]\n1. e4 *";
    const std::vector<PgnGameInfo> index = indexPgn(file);
    QCOMPARE(index.size(), std::size_t(1));
    const PgnRead read = readPgnGame(file);
    QVERIFY(read);
    // The escaped quotes and backslash must be resolved as the reader does it; the next line then
    // pins the exact text, in case both were wrong in the same way.
    QCOMPARE(index[0].tag(file, PgnListTag::White), read.game.tag("White"));
    QCOMPARE(qstr(index[0].tag(file, PgnListTag::White)), "Ann \"A\" \\");
    QCOMPARE(qstr(index[0].tag(file, PgnListTag::Event)), "Two");
    // The index shortens the value without an error. It is cut to exactly MaxTagBytes, so a list
    // can show the start of the name.
    QCOMPARE(index[0].tag(file, PgnListTag::Black), longName.substr(0, PgnGameInfo::MaxTagBytes));
    QCOMPARE(qstr(index[0].tag(file, PgnListTag::Date)), "");
    QCOMPARE(qstr(index[0].tag(file, PgnListTag::Result)), "");
}

// Whatever a text holds, the index looks at each byte a few times at most: a text four times as
// long costs four times the work and holds at most one game a byte. A line of tags once cost
// the square of its length (the line's end was looked for at every tag).
void TestPgn::indexWorkIsLinear_data() {
    // A text is the head once, the unit many times and the tail once. The unit alone grows between
    // the two measurements.
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("unit"); // repeated
    QTest::addColumn<QByteArray>("tail");
    QByteArray junk;
    std::mt19937 random(3);
    for (int i = 0; i < 997; ++i) junk += char(random());
    // The extreme case for the number of games: each byte is a result and can end a game of its
    // own, which meets the bound of one game a byte.
    QTest::newRow("one-byte games") << QByteArray() << QByteArray("*") << QByteArray();
    // Searching for the line's end at each tag would cost 16 times the work for a text 4 times as
    // long, and the test would fail.
    QTest::newRow("tags on one line")
        << QByteArray() << QByteArray("[Event \"x\"] ") << QByteArray("\n1. e4 *");
    QTest::newRow("escapes on one line")
        << QByteArray() << QByteArray("[Event \"\\\\ \\\" x\"]") << QByteArray();
    QTest::newRow("broken tags on one line")
        << QByteArray() << QByteArray("[Event \"x\" ") << QByteArray();
    QTest::newRow("a long comment")
        << QByteArray("[Event \"x\"]\n1. e4 {") << QByteArray("a comment ") << QByteArray("} e5 *");
    // Nothing closes the brace. Going back to try again after each failed search for the end would
    // make the work grow with the square of the length.
    QTest::newRow("an unclosed comment") << QByteArray() << QByteArray("{ ") << QByteArray();
    QTest::newRow("a line of moves")
        << QByteArray() << QByteArray("Nf3 Nf6 Ng1 Ng8 ") << QByteArray();
    QTest::newRow("one long word") << QByteArray() << QByteArray("x") << QByteArray();
    QTest::newRow("variations") << QByteArray("1. e4 ") << QByteArray("(e4 ") << QByteArray();
    QTest::newRow("escape lines") << QByteArray() << QByteArray("%\n") << QByteArray();
    QTest::newRow("tags after moves")
        << QByteArray() << QByteArray("e4 [Event \"x\"]\n") << QByteArray();
    QTest::newRow("binary") << QByteArray() << junk << QByteArray();
}

void TestPgn::indexWorkIsLinear() {
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, unit);
    QFETCH(QByteArray, tail);
    const auto measure = [&](int units, std::uint64_t& work) {
        // Has to live as long as the indexer, since the view below points into these bytes.
        const QByteArray bytes = head + unit.repeated(units) + tail;
        const std::string_view text(bytes.constData(), std::size_t(bytes.size()));
        PgnIndexer indexer(text);
        std::size_t games = 0;
        for (PgnGameInfo game; indexer.next(game);) ++games;
        // The indexer must reach the end of the text. One that gave up early would look cheap and
        // pass the limits on work.
        QCOMPARE(indexer.position(), text.size());
        QVERIFY2(games <= text.size(), qPrintable(QString::number(games)));
        work = indexer.examined();
        // A fixed ceiling of 8 looks at each byte on average. It catches work that is linear but
        // heavy, which the comparison of two lengths would let through.
        QVERIFY2(work <= 8 * text.size(),
                 qPrintable(QString("%1 bytes looked at in %2").arg(work).arg(text.size())));
    };
    // Enough repeats to pass 64 KiB whatever the unit's size: the 997 random bytes repeat 66 times
    // and make 65802 bytes.
    const int units = int(64 * 1024 / unit.size()) + 1;
    std::uint64_t small = 0, large = 0;
    measure(units, small);
    measure(4 * units, large);
    // Work in step with the length grows fourfold at most. The added term, 4 times the head, the
    // tail and 64 bytes, allows for the fixed costs at both ends.
    QVERIFY2(large <= 4 * small + 4 * std::uint64_t(head.size() + tail.size() + 64),
             qPrintable(QString("%1, four times as long: %2").arg(small).arg(large)));
}

// A stop set from outside ends the index within a few kilobytes, even inside one long game.
void TestPgn::indexStops() {
    // One word of 4194304 letters inside a single game. Checking the stop only between games or
    // between words would come too late here.
    const std::string text = "[Event \"x\"]\n1. " + std::string(4 << 20, 'x') + " *";
    // Set before the first call, so the indexer has to notice it without another thread and no
    // timing enters the test.
    std::atomic<bool> stop = true;
    PgnIndexer indexer(text, &stop);
    PgnGameInfo game;
    QVERIFY(!indexer.next(game));
    // The bound is 262144 bytes, a sixteenth of the long word, so reading the word to its end
    // cannot pass.
    QVERIFY2(indexer.examined() < 256 * 1024, qPrintable(QString::number(indexer.examined())));
}

// Comments of the main line go with the move before them and are written back after it;
// those of variations and before the first move are not kept.
QTEST_GUILESS_MAIN(TestPgn)
#include "tst_pgn.moc"
