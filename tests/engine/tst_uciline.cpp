// The text of the UCI exchange, without a process: the commands written and the lines read.

#include "debugcapture.h"
#include "engine.h"
#include "uciline.h"

#include <QtTest>

using Fields = QList<uci::InfoField>;
using Moves = QList<uci::UciMove>;

namespace {

// Builds the expected list in the order given, since the comparison of two lists depends on order.
// The texts go through fromUtf8 because some expected values hold characters outside ASCII, such
// as the sign in "≥-31".
Fields fields(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    Fields result;
    for (const auto& [name, value] : pairs)
        result.append({QString::fromUtf8(name), QString::fromUtf8(value)});
    return result;
}

} // namespace

// Qt Test calls the private slots in the order they are declared. A slot whose name ends in _data
// is not a test itself: it fills the table for the slot of the same name, which then runs once per
// row. Columns are found by name at run time, so a renamed or retyped column must be changed in
// both slots of a pair. Slots without a table, commands and searchInfoValues, run once.
class UciLineTest : public QObject {
    Q_OBJECT

private slots:
    void commands();
    void clockGoCommand_data();
    void clockGoCommand();
    void idName_data();
    void idName();
    void bestMoveText_data();
    void bestMoveText();
    void parseInfo_data();
    void parseInfo();
    void splitWords_data();
    void splitWords();
    void parseMove_data();
    void parseMove();
    void parseBestMove_data();
    void parseBestMove();
    void searchInfoValues();
    void readBestMove_data();
    void readBestMove();
};

// The "position" command comes from the game record (GameRecord::uciPosition).
void UciLineTest::commands() {
    // The first two members are the depth and the move time, and both are written together. The
    // line feed belongs to the expected bytes, as the engine reads whole lines.
    QCOMPARE(uci::goCommand({10, 5000}), QByteArray("go depth 10 movetime 5000\n"));
    // Default limits are not left out: zeros are written as they are, unlike the zero increments
    // of clockGoCommand.
    QCOMPARE(uci::goCommand({}), QByteArray("go depth 0 movetime 0\n"));
    // Analysis: no bound, whatever else the limits hold.
    QCOMPARE(uci::goCommand({10, 5000, std::nullopt, true}), QByteArray("go infinite\n"));
}

// Times only for a side with a clock, increments and moves to go only when above 0.
void UciLineTest::clockGoCommand_data() {
    // The members of a GoClock are, in order: White's time, Black's time, White's increment,
    // Black's increment and the moves to go. Times and increments are in milliseconds, as UCI has
    // them.
    QTest::addColumn<uci::GoClock>("clock");
    QTest::addColumn<QByteArray>("command");
    QTest::newRow("Fischer") << uci::GoClock{300'000, 297'512, 3000, 3000, 0}
                             << QByteArray("go wtime 300000 btime 297512 winc 3000 binc 3000\n");
    QTest::newRow("sudden death") << uci::GoClock{60'000, 60'000, 0, 0, 0}
                                  << QByteArray("go wtime 60000 btime 60000\n");
    QTest::newRow("moves to go") << uci::GoClock{5'400'000, 5'400'000, 30'000, 30'000, 40}
                                 << QByteArray("go wtime 5400000 btime 5400000 winc 30000 "
                                               "binc 30000 movestogo 40\n");
    // Each increment is judged by itself: White's 2000 is written, while Black's 0 drops only
    // "binc".
    QTest::newRow("odds in increment") << uci::GoClock{180'000, 60'000, 2000, 0, 0}
                                       << QByteArray("go wtime 180000 btime 60000 winc 2000\n");
    // An empty time differs from a time of 0. Here {} leaves "wtime" out altogether, whereas the
    // next row expects a 0 to be written. Black's increment of 500 still appears beside Black's 1
    // ms.
    QTest::newRow("one side without a clock")
        << uci::GoClock{{}, 1, 0, 500, 3} << QByteArray("go btime 1 binc 500 movestogo 3\n");
    // A negative time is raised to 0 and still written, so -250 becomes "wtime 0". Negative
    // increments and moves to go count as not above 0 and vanish.
    QTest::newRow("time run out") << uci::GoClock{-250, 0, -1, 0, -2}
                                  << QByteArray("go wtime 0 btime 0\n");
    QTest::newRow("no clock at all") << uci::GoClock{} << QByteArray("go\n");
}

void UciLineTest::clockGoCommand() {
    QFETCH(uci::GoClock, clock);
    // QTEST compares with the value of the named column in the current row, so "command" needs no
    // QFETCH.
    QTEST(uci::clockGoCommand(clock), "command");
}

void UciLineTest::idName_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name");
    // Only the third word is returned: "id name Stockfish 15.1" gives "Stockfish", without the
    // version.
    QTest::newRow("first word of the name") << "id name Stockfish 15.1"
                                            << "Stockfish";
    QTest::newRow("author") << "id author Someone"
                            << "";
    QTest::newRow("no name") << "id name"
                             << "";
    // The blanks are not folded into one, so a line with a double blank after "id" gives no name
    // at all.
    QTest::newRow("two blanks") << "id  name X"
                                << "";
    QTest::newRow("other line") << "uciok"
                                << "";
}

void UciLineTest::idName() {
    QFETCH(QString, line);
    QFETCH(QString, name);
    QCOMPARE(uci::idName(line), name);
}

void UciLineTest::bestMoveText_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("text");
    // Tells whether the text, not the line, stands for no move. A line that is no "bestmove" gives
    // an empty text and therefore counts as no move too.
    QTest::addColumn<bool>("noMove");
    QTest::newRow("ponder") << "bestmove e7e5 ponder g1f3"
                            << "e7e5" << false;
    QTest::newRow("promotion") << "bestmove e7e8q"
                               << "e7e8q" << false;
    // The text is handed back as the engine wrote it, even when it names no move; isNoMove is what
    // tells the two apart.
    QTest::newRow("none") << "bestmove (none)"
                          << "(none)" << true;
    QTest::newRow("null move") << "bestmove 0000"
                               << "0000" << true;
    QTest::newRow("nothing after it") << "bestmove"
                                      << "" << true;
    QTest::newRow("not a bestmove line") << "info depth 1 pv e2e4"
                                         << "" << true;
}

void UciLineTest::bestMoveText() {
    QFETCH(QString, line);
    QFETCH(QString, text);
    QFETCH(bool, noMove);
    QCOMPARE(uci::bestMoveText(line), text);
    // The check runs on the expected text. It is the same as the returned one here, because a
    // failed QCOMPARE above leaves the slot.
    QCOMPARE(uci::isNoMove(text), noMove);
}

void UciLineTest::parseInfo_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<Fields>("expected");

    // "score" and its unit form one field name, "score cp", with the number alone as its value.
    // The moves after "pv" stay together as one value with single blanks between them.
    QTest::newRow("worked example")
        << "info depth 12 seldepth 18 score cp 25 nodes 845 nps 470 time 18 pv e2e4 e7e5 g1f3"
        << fields({{"depth", "12"},
                   {"seldepth", "18"},
                   {"score cp", "25"},
                   {"nodes", "845"},
                   {"nps", "470"},
                   {"time", "18"},
                   {"pv", "e2e4 e7e5 g1f3"}});
    // Stockfish's last row of a search: the bound word must not push the node count away.
    QTest::newRow("lower bound keeps the values in place")
        << "info depth 20 seldepth 27 multipv 1 score cp -31 lowerbound nodes 1484063 nps 1094440 "
           "hashfull 497 tbhits 0 time 1356 pv c7c5"
        << fields({{"depth", "20"},
                   {"seldepth", "27"},
                   {"multipv", "1"},
                   {"score cp", "≥-31"},
                   {"nodes", "1484063"},
                   {"nps", "1094440"},
                   {"hashfull", "497"},
                   {"tbhits", "0"},
                   {"time", "1356"},
                   {"pv", "c7c5"}});
    // The bound word gets no field of its own. It becomes a sign before the score, "≤" for an
    // upper bound and "≥" for a lower one, and "nodes" still finds its 990.
    QTest::newRow("upper bound") << "info depth 14 score cp 30 upperbound nodes 990"
                                 << fields(
                                        {{"depth", "14"}, {"score cp", "≤30"}, {"nodes", "990"}});
    QTest::newRow("mate") << "info depth 13 score mate -3 pv d8h4"
                          << fields({{"depth", "13"}, {"score mate", "-3"}, {"pv", "d8h4"}});
    QTest::newRow("current move") << "info depth 5 currmove e2e4 currmovenumber 1"
                                  << fields({{"depth", "5"},
                                             {"currmove", "e2e4"},
                                             {"currmovenumber", "1"}});
    QTest::newRow("remark takes the rest of the line")
        << "info string NNUE evaluation using nn-ad9b42354671.nnue enabled"
        << fields({{"string", "NNUE evaluation using nn-ad9b42354671.nnue enabled"}});
    // The three numbers stay with "wdl" until the next word that is no number: "nodes" ends the
    // value and starts a new field.
    QTest::newRow("unknown keyword takes its numbers")
        << "info depth 7 wdl 300 400 300 nodes 12"
        << fields({{"depth", "7"}, {"wdl", "300 400 300"}, {"nodes", "12"}});
    // A keyword directly after another is not taken as its value. "multipv" is followed by
    // "score", so it keeps its place in the list with an empty value, as does "score cp" at the
    // end of the line.
    QTest::newRow("missing values") << "info depth 9 multipv score cp"
                                    << fields({{"depth", "9"}, {"multipv", ""}, {"score cp", ""}});
    // Numbers before the first keyword have no field to go to and are dropped.
    QTest::newRow("values without a name") << "info 1 2 3" << Fields{};
    // The field keeps every word of the line of play, the null move included. The typed pv of
    // parseSearchInfo is stricter and stops there, as searchInfoValues shows.
    QTest::newRow("promotion and null move in a pv")
        << "info pv e7e8q 0000 a2a1n" << fields({{"pv", "e7e8q 0000 a2a1n"}});
    // Tabs and runs of blanks separate words here, which sets parseInfo apart from
    // Engine::splitWords.
    QTest::newRow("tabs and double blanks") << "info  depth\t3" << fields({{"depth", "3"}});
    QTest::newRow("not an info line") << "bestmove e2e4" << Fields{};
    QTest::newRow("capital Info") << "Info depth 3" << Fields{};
    QTest::newRow("empty") << "" << Fields{};
}

void UciLineTest::parseInfo() {
    QFETCH(QString, line);
    QFETCH(Fields, expected);
    const Fields parsed = uci::parseInfo(line);
    QStringList shown;
    // The parsed fields are joined as name=value only for the failure message, so that a failing
    // row shows the whole list at once.
    for (const uci::InfoField& field : parsed) shown << field.name + '=' + field.value;
    QVERIFY2(parsed == expected, qPrintable(shown.join(" | ")));
}

void UciLineTest::splitWords_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("words");

    QTest::newRow("words") << "bestmove e7e5 ponder g1f3"
                           << QStringList{"bestmove", "e7e5", "ponder", "g1f3"};
    // Each blank cuts, so a line gives one word more than it has blanks: "id  name" has two blanks
    // and three words, the middle one empty. Callers that count words by position depend on this.
    QTest::newRow("two blanks keep an empty word") << "id  name" << QStringList{"id", "", "name"};
    QTest::newRow("empty line is one empty word") << "" << QStringList{""};
    QTest::newRow("leading and trailing blanks") << " uciok " << QStringList{"", "uciok", ""};
    // A tab is an ordinary character to this split and stays inside the word.
    QTest::newRow("only blanks cut") << "info\tdepth 1" << QStringList{"info\tdepth", "1"};
    QTest::newRow("case kept") << "Info Depth" << QStringList{"Info", "Depth"};
}

void UciLineTest::splitWords() {
    QFETCH(QString, line);
    QFETCH(QStringList, words);
    QCOMPARE(Engine::splitWords(line), words);
}

void UciLineTest::parseMove_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("promotion");

    // Squares are numbered from a1 = 0 along the rank, eight to a rank: e2 is 1 * 8 + 4 = 12 and
    // e4 is 3 * 8 + 4 = 28. Empty as the promotion means that there is none.
    QTest::newRow("quiet") << "e2e4" << true << 12 << 28 << Empty;
    QTest::newRow("corners") << "a1h8" << true << 0 << 63 << Empty;
    QTest::newRow("knight") << "e7e8n" << true << 52 << 60 << Knight;
    QTest::newRow("bishop") << "b2a1b" << true << 9 << 0 << Bishop;
    QTest::newRow("rook") << "h7h8r" << true << 55 << 63 << Rook;
    QTest::newRow("queen") << "e7e8q" << true << 52 << 60 << Queen;
    // Only the fifth letter may be a capital. The row "capital squares" below expects E2E4 to be
    // refused.
    QTest::newRow("capital promotion letter") << "e7e8Q" << true << 52 << 60 << Queen;
    // Where "read" is false the three numbers are mere fillers: parseMove returns before it
    // compares them.
    QTest::newRow("another fifth letter") << "e7e8k" << false << 0 << 0 << 0;
    QTest::newRow("null move") << "0000" << false << 0 << 0 << 0;
    QTest::newRow("capital squares") << "E2E4" << false << 0 << 0 << 0;
    QTest::newRow("off the board") << "e9e4" << false << 0 << 0 << 0;
    QTest::newRow("too short") << "e2e" << false << 0 << 0 << 0;
    QTest::newRow("too long") << "e7e8qq" << false << 0 << 0 << 0;
    QTest::newRow("no move") << "(none)" << false << 0 << 0 << 0;
}

void UciLineTest::parseMove() {
    QFETCH(QString, text);
    QFETCH(bool, read);
    const std::optional<uci::UciMove> move = uci::parseMove(text);
    QCOMPARE(move.has_value(), read);
    // The optional is empty from here on when nothing was read, so the members must not be
    // touched.
    if (!read) return;
    QTEST(move->from, "from");
    QTEST(move->to, "to");
    QTEST(move->promotion, "promotion");
    // The move written back must give the text that was read. The lower case is needed for
    // "e7e8Q", which comes back as "e7e8q".
    QCOMPARE(move->text(), text.toLower());
}

void UciLineTest::parseBestMove_data() {
    QTest::addColumn<QString>("line");
    // "text" is the raw word after "bestmove", while "move" is that word read as a move and
    // written back. They differ when the word does not read.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("move");
    QTest::addColumn<QString>("ponder");
    QTest::addColumn<bool>("noMove");

    QTest::newRow("move and ponder") << "bestmove e7e5 ponder g1f3"
                                     << "e7e5"
                                     << "e7e5"
                                     << "g1f3" << false;
    QTest::newRow("promotion") << "bestmove a2a1n"
                               << "a2a1n"
                               << "a2a1n" << QString() << false;
    // A ponder move that does not read is left empty and does not spoil the best move before it.
    QTest::newRow("ponder that does not read") << "bestmove e2e4 ponder (none)"
                                               << "e2e4"
                                               << "e2e4" << QString() << false;
    QTest::newRow("none") << "bestmove (none)"
                          << "(none)" << QString() << QString() << true;
    QTest::newRow("null move") << "bestmove 0000"
                               << "0000" << QString() << QString() << true;
    QTest::newRow("bestmove alone") << "bestmove" << QString() << QString() << QString() << true;
    // An unreadable text is not the same as no move: the move is empty, but isNoMove stays false,
    // and the raw text is kept so that a caller can tell the cases apart.
    QTest::newRow("a move text that does not read") << "bestmove e7e"
                                                    << "e7e" << QString() << QString() << false;
    QTest::newRow("another line") << "info depth 1 pv e2e4" << QString() << QString() << QString()
                                  << true;
}

void UciLineTest::parseBestMove() {
    QFETCH(QString, line);
    QFETCH(QString, move);
    QFETCH(QString, ponder);
    const uci::BestMove best = uci::parseBestMove(line);
    QTEST(best.text, "text");
    // A missing move is turned into an empty string, which is how the table writes "none".
    QCOMPARE(best.move ? best.move->text() : QString(), move);
    QCOMPARE(best.ponder ? best.ponder->text() : QString(), ponder);
    QTEST(best.isNoMove(), "noMove");
}

// The typed values of an "info" line, beside the fields the table shows.
void UciLineTest::searchInfoValues() {
    using Unit = uci::Score::Unit;
    using Bound = uci::Score::Bound;
    // One line with every typed value, so that each is read while all the others stand around it.
    const uci::SearchInfo full = uci::parseSearchInfo(
        "info depth 20 seldepth 27 multipv 2 score cp -31 lowerbound wdl 120 700 180 nodes "
        "8589934592 nps 1094440 hashfull 497 tbhits 3 time 1356 currmove g1f3 currmovenumber 4 "
        "pv c7c5 g1f3 e7e8q");
    QCOMPARE(full.depth, 20);
    QCOMPARE(full.seldepth, 27);
    QCOMPARE(full.multipv, 2);
    // The bound is a value of its own here and the number stays a plain -31, without the sign that
    // the field's text carries.
    QCOMPARE(full.score, (uci::Score{Unit::Centipawns, -31, Bound::Lower}));
    QCOMPARE(full.wdl, (std::array<int, 3>{120, 700, 180}));
    // 8589934592 is 2 to the power of 33, which a 32-bit integer cannot hold.
    QCOMPARE(full.nodes, Q_INT64_C(8589934592));
    QCOMPARE(full.nps, 1094440);
    QCOMPARE(full.hashfull, 497);
    QCOMPARE(full.tbhits, 3);
    QCOMPARE(full.timeMs, 1356);
    // By the numbering from a1 = 0, g1 is 6 and f3 is 2 * 8 + 5 = 21.
    QCOMPARE(full.currmove, (uci::UciMove{6, 21, Empty}));
    QCOMPARE(full.currmoveNumber, 4);
    // c7 is 6 * 8 + 2 = 50 and c5 is 4 * 8 + 2 = 34. The promotion letter of e7e8q arrives as
    // Queen.
    QCOMPARE(full.pv, (Moves{{50, 34, Empty}, {6, 21, Empty}, {52, 60, Queen}}));
    QVERIFY(full.text.isEmpty());
    // Thirteen names: "score cp" counts once, and "lowerbound" is part of its value rather than a
    // field.
    QCOMPARE(full.fields.size(), 13);

    const uci::SearchInfo mated = uci::parseSearchInfo("info depth 9 score mate -3 upperbound");
    QCOMPARE(mated.score, (uci::Score{Unit::Mate, -3, Bound::Upper}));
    QVERIFY(!mated.nodes);
    QVERIFY(mated.pv.isEmpty());

    // A remark is kept apart; the values around it are not taken from it.
    const uci::SearchInfo remark = uci::parseSearchInfo("info depth 3 string depth 99 pv e2e4");
    QCOMPARE(remark.text, QString("depth 99 pv e2e4"));
    QCOMPARE(remark.depth, 3);
    QVERIFY(remark.pv.isEmpty());

    // Values that do not read are left out; a pv stops at its first word that is no move.
    const uci::SearchInfo odd =
        uci::parseSearchInfo("info depth score cp nodes 99999999999999999999 wdl 1 2 pv e2e4 0000 "
                             "e7e5");
    // "depth" is followed by another keyword, so its value is empty and the optional stays unset
    // instead of becoming 0.
    QVERIFY(!odd.depth);
    QCOMPARE(odd.score.unit, Unit::None);
    // The twenty digits exceed the largest 64-bit integer, about 9.2 * 10^18; the value is left
    // out, not cut down.
    QVERIFY(!odd.nodes);
    // Two numbers where three are needed leave the whole triple unset.
    QVERIFY(!odd.wdl);
    // "0000" ends the list, so the e7e5 after it is lost even though it would read.
    QCOMPARE(odd.pv, (Moves{{12, 28, Empty}}));

    const uci::SearchInfo other = uci::parseSearchInfo("bestmove e2e4");
    QVERIFY(other.fields.isEmpty() && !other.depth && other.pv.isEmpty());
}

void UciLineTest::readBestMove_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("move"); // the move read, written back; empty for none
    QTest::addColumn<QStringList>("debug");

    // Rebuilds the debug text of a list of quoted words. The rows pass raw strings with the
    // delimiter x, because words such as "(none)" hold a bracket followed by a quote, which would
    // end a plain raw string.
    const auto moveString = [](const QString& words) {
        return QStringLiteral("Move string: QList(%1)").arg(words);
    };

    QTest::newRow("ponder ignored")
        << QStringList{"bestmove e7e5 ponder g1f3"} << "e7e5"
        << QStringList{moveString(R"x("bestmove", "e7e5", "ponder", "g1f3")x")};
    // Only the last line is read and reported: the d7d5 of the first line is neither taken nor
    // printed.
    QTest::newRow("last line decides")
        << QStringList{"info depth 1 pv d7d5", "readyok", "bestmove a2a1"} << "a2a1"
        << QStringList{moveString(R"x("bestmove", "a2a1")x")};
    QTest::newRow("knight promotion") << QStringList{"bestmove e7e8n"} << "e7e8n"
                                      << QStringList{moveString(R"x("bestmove", "e7e8n")x")};
    QTest::newRow("bishop promotion") << QStringList{"bestmove b2a1b"} << "b2a1b"
                                      << QStringList{moveString(R"x("bestmove", "b2a1b")x")};
    QTest::newRow("rook promotion") << QStringList{"bestmove h7h8r"} << "h7h8r"
                                    << QStringList{moveString(R"x("bestmove", "h7h8r")x")};
    QTest::newRow("queen promotion") << QStringList{"bestmove e7e8q"} << "e7e8q"
                                     << QStringList{moveString(R"x("bestmove", "e7e8q")x")};
    // No move results, yet no error is expected: five letters are a possible length for a move.
    QTest::newRow("unknown fifth letter is no move")
        << QStringList{"bestmove e7e8x"} << ""
        << QStringList{moveString(R"x("bestmove", "e7e8x")x")};
    QTest::newRow("capital promotion letter")
        << QStringList{"bestmove e7e8Q"} << "e7e8q"
        << QStringList{moveString(R"x("bestmove", "e7e8Q")x")};
    // A move text that is neither four nor five letters long, here the six of "(none)", adds two
    // messages: the number of words in the last line, then all the lines received.
    QTest::newRow("no legal move")
        << QStringList{"info depth 0 score mate 0", "bestmove (none)"} << ""
        << QStringList{
               moveString(R"x("bestmove", "(none)")x"), "2",
               R"x(Error: current datas QList("info depth 0 score mate 0", "bestmove (none)"))x"};
    QTest::newRow("move text too short")
        << QStringList{"bestmove e7e"} << ""
        << QStringList{moveString(R"x("bestmove", "e7e")x"), "2",
                       R"x(Error: current datas QList("bestmove e7e"))x"};
    QTest::newRow("null move") << QStringList{"bestmove 0000"} << ""
                               << QStringList{moveString(R"x("bestmove", "0000")x")};
    QTest::newRow("capital squares")
        << QStringList{"bestmove E2E4"} << "" << QStringList{moveString(R"x("bestmove", "E2E4")x")};
    QTest::newRow("square off the board")
        << QStringList{"bestmove e9e4"} << "" << QStringList{moveString(R"x("bestmove", "e9e4")x")};
    // With no second word there is no length complaint, only the list of words.
    QTest::newRow("bestmove without move")
        << QStringList{"bestmove"} << "" << QStringList{moveString(R"x("bestmove")x")};
    // The empty word between the two blanks is taken as the move text. Its length of 0 brings the
    // error, and the count is 3: "bestmove", the empty word and "e2e4".
    QTest::newRow("two blanks leave an empty move text")
        << QStringList{"bestmove  e2e4"} << ""
        << QStringList{moveString(R"x("bestmove", "", "e2e4")x"), "3",
                       R"x(Error: current datas QList("bestmove  e2e4"))x"};
    // The message names the second word of the line. "depth" has five letters, so the length
    // messages do not follow.
    QTest::newRow("not bestmove, four letters")
        << QStringList{"info depth 9 pv e2e4"} << ""
        << QStringList{moveString(R"x("info", "depth", "9", "pv", "e2e4")x"),
                       "Error! Move string not recognised!:\n depth"};
    // "string" has six letters, so both complaints appear: first the unrecognised line, then the
    // word count 3 and the lines.
    QTest::newRow("not bestmove, wrong length")
        << QStringList{"info string hello"} << ""
        << QStringList{moveString(R"x("info", "string", "hello")x"),
                       "Error! Move string not recognised!:\n string", "3",
                       R"x(Error: current datas QList("info string hello"))x"};
    // The message still ends in a blank, with nothing after it, since there is no second word to
    // name.
    QTest::newRow("one word, not bestmove")
        << QStringList{"readyok"} << ""
        << QStringList{moveString(R"x("readyok")x"), "Error! Move string not recognised!:\n "};
    // An empty list gives no move and must print nothing at all.
    QTest::newRow("no lines") << QStringList{} << "" << QStringList{};
}

// The debug output says what was read, as it always has.
void UciLineTest::readBestMove() {
    QFETCH(QStringList, lines);
    QFETCH(QString, move);
    QFETCH(QStringList, debug);
    // The capture has to exist before the call, or the messages printed while reading would be
    // missed.
    DebugCapture capture(DebugCapture::AllMessages);
    const uci::BestMove best = Engine::readBestMove(lines);
    QCOMPARE(best.move ? best.move->text() : QString(), move);
    // Number, order and wording of the messages must all match, so a change to any debug text in
    // readBestMove needs its rows changed too.
    QCOMPARE(capture.take(), debug);
}

// Supplies main() with a QCoreApplication, so the test needs no display. The moc include after it
// is required because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(UciLineTest)
#include "tst_uciline.moc"
