// The text of the UCI exchange, without a process: the commands written and the lines read.

#include "debugcapture.h"
#include "engine.h"
#include "uciline.h"

#include <QtTest>

using IntList = QList<int>;
using Fields = QList<uci::InfoField>;

namespace {

Fields fields(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    Fields result;
    for (const auto& [name, value] : pairs)
        result.append({QString::fromUtf8(name), QString::fromUtf8(value)});
    return result;
}

} // namespace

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
    void moveFromReply_data();
    void moveFromReply();
};

// The start position keeps today's bytes exactly; a FEN gives the other form of the command.
void UciLineTest::commands() {
    QCOMPARE(uci::positionCommand({}, {}), QByteArray("position startpos moves\n"));
    QCOMPARE(uci::positionCommand({}, {"e2e4", "e7e5", "e7e8q"}),
             QByteArray("position startpos moves e2e4 e7e5 e7e8q\n"));
    const QString fen = QStringLiteral("k7/8/8/8/8/8/4p3/K7 w - - 0 1");
    QCOMPARE(uci::positionCommand(fen, {}),
             QByteArray("position fen k7/8/8/8/8/8/4p3/K7 w - - 0 1 moves\n"));
    QCOMPARE(uci::positionCommand(fen, {"a1a2", "e2e1n"}),
             QByteArray("position fen k7/8/8/8/8/8/4p3/K7 w - - 0 1 moves a1a2 e2e1n\n"));
    QCOMPARE(uci::goCommand(10, 5000), QByteArray("go depth 10 movetime 5000\n"));
    QCOMPARE(uci::goCommand(0, 0), QByteArray("go depth 0 movetime 0\n"));
}

// Times only for a side with a clock, increments and moves to go only when above 0.
void UciLineTest::clockGoCommand_data() {
    QTest::addColumn<uci::GoClock>("clock");
    QTest::addColumn<QByteArray>("command");
    QTest::newRow("Fischer") << uci::GoClock{300'000, 297'512, 3000, 3000, 0}
                             << QByteArray("go wtime 300000 btime 297512 winc 3000 binc 3000\n");
    QTest::newRow("sudden death") << uci::GoClock{60'000, 60'000, 0, 0, 0}
                                  << QByteArray("go wtime 60000 btime 60000\n");
    QTest::newRow("moves to go") << uci::GoClock{5'400'000, 5'400'000, 30'000, 30'000, 40}
                                 << QByteArray("go wtime 5400000 btime 5400000 winc 30000 "
                                               "binc 30000 movestogo 40\n");
    QTest::newRow("odds in increment") << uci::GoClock{180'000, 60'000, 2000, 0, 0}
                                       << QByteArray("go wtime 180000 btime 60000 winc 2000\n");
    QTest::newRow("one side without a clock")
        << uci::GoClock{{}, 1, 0, 500, 3} << QByteArray("go btime 1 binc 500 movestogo 3\n");
    QTest::newRow("time run out") << uci::GoClock{-250, 0, -1, 0, -2}
                                  << QByteArray("go wtime 0 btime 0\n");
    QTest::newRow("no clock at all") << uci::GoClock{} << QByteArray("go\n");
}

void UciLineTest::clockGoCommand() {
    QFETCH(uci::GoClock, clock);
    QTEST(uci::clockGoCommand(clock), "command");
}

void UciLineTest::idName_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name");
    QTest::newRow("first word of the name") << "id name Stockfish 15.1"
                                            << "Stockfish";
    QTest::newRow("author") << "id author Someone"
                            << "";
    QTest::newRow("no name") << "id name"
                             << "";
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
    QTest::addColumn<bool>("noMove");
    QTest::newRow("ponder") << "bestmove e7e5 ponder g1f3"
                            << "e7e5" << false;
    QTest::newRow("promotion") << "bestmove e7e8q"
                               << "e7e8q" << false;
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
    QCOMPARE(uci::isNoMove(text), noMove);
}

void UciLineTest::parseInfo_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<Fields>("expected");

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
    QTest::newRow("unknown keyword takes its numbers")
        << "info depth 7 wdl 300 400 300 nodes 12"
        << fields({{"depth", "7"}, {"wdl", "300 400 300"}, {"nodes", "12"}});
    QTest::newRow("missing values") << "info depth 9 multipv score cp"
                                    << fields({{"depth", "9"}, {"multipv", ""}, {"score cp", ""}});
    QTest::newRow("values without a name") << "info 1 2 3" << Fields{};
    QTest::newRow("promotion and null move in a pv")
        << "info pv e7e8q 0000 a2a1n" << fields({{"pv", "e7e8q 0000 a2a1n"}});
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
    for (const uci::InfoField& field : parsed) shown << field.name + '=' + field.value;
    QVERIFY2(parsed == expected, qPrintable(shown.join(" | ")));
}

void UciLineTest::splitWords_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("words");

    QTest::newRow("words") << "bestmove e7e5 ponder g1f3"
                           << QStringList{"bestmove", "e7e5", "ponder", "g1f3"};
    QTest::newRow("two blanks keep an empty word") << "id  name" << QStringList{"id", "", "name"};
    QTest::newRow("empty line is one empty word") << "" << QStringList{""};
    QTest::newRow("leading and trailing blanks") << " uciok " << QStringList{"", "uciok", ""};
    QTest::newRow("only blanks cut") << "info\tdepth 1" << QStringList{"info\tdepth", "1"};
    QTest::newRow("case kept") << "Info Depth" << QStringList{"Info", "Depth"};
}

void UciLineTest::splitWords() {
    QFETCH(QString, line);
    QFETCH(QStringList, words);
    QCOMPARE(Engine::splitWords(line), words);
}

void UciLineTest::moveFromReply_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<IntList>("result");
    QTest::addColumn<QStringList>("debug");

    const auto moveString = [](const QString& words) {
        return QStringLiteral("Move string: QList(%1)").arg(words);
    };

    QTest::newRow("ponder ignored")
        << QStringList{"bestmove e7e5 ponder g1f3"} << IntList{52, 36}
        << QStringList{moveString(R"x("bestmove", "e7e5", "ponder", "g1f3")x")};
    QTest::newRow("last line decides")
        << QStringList{"info depth 1 pv d7d5", "readyok", "bestmove a2a1"} << IntList{8, 0}
        << QStringList{moveString(R"x("bestmove", "a2a1")x")};
    QTest::newRow("knight promotion") << QStringList{"bestmove e7e8n"} << IntList{52, 60, 4}
                                      << QStringList{moveString(R"x("bestmove", "e7e8n")x")};
    QTest::newRow("bishop promotion") << QStringList{"bestmove b2a1b"} << IntList{9, 0, 6}
                                      << QStringList{moveString(R"x("bestmove", "b2a1b")x")};
    QTest::newRow("rook promotion") << QStringList{"bestmove h7h8r"} << IntList{55, 63, 8}
                                    << QStringList{moveString(R"x("bestmove", "h7h8r")x")};
    QTest::newRow("queen promotion") << QStringList{"bestmove e7e8q"} << IntList{52, 60, 10}
                                     << QStringList{moveString(R"x("bestmove", "e7e8q")x")};
    QTest::newRow("unknown fifth letter ignored")
        << QStringList{"bestmove e7e8x"} << IntList{52, 60}
        << QStringList{moveString(R"x("bestmove", "e7e8x")x")};
    QTest::newRow("capital promotion letter ignored")
        << QStringList{"bestmove e7e8Q"} << IntList{52, 60}
        << QStringList{moveString(R"x("bestmove", "e7e8Q")x")};
    QTest::newRow("no legal move")
        << QStringList{"info depth 0 score mate 0", "bestmove (none)"} << IntList{64}
        << QStringList{
               moveString(R"x("bestmove", "(none)")x"), "2",
               R"x(Error: current datas QList("info depth 0 score mate 0", "bestmove (none)"))x"};
    QTest::newRow("move text too short")
        << QStringList{"bestmove e7e"} << IntList{64}
        << QStringList{moveString(R"x("bestmove", "e7e")x"), "2",
                       R"x(Error: current datas QList("bestmove e7e"))x"};
    QTest::newRow("null move") << QStringList{"bestmove 0000"} << IntList{64}
                               << QStringList{moveString(R"x("bestmove", "0000")x")};
    QTest::newRow("capital squares") << QStringList{"bestmove E2E4"} << IntList{64}
                                     << QStringList{moveString(R"x("bestmove", "E2E4")x")};
    QTest::newRow("square off the board") << QStringList{"bestmove e9e4"} << IntList{64}
                                          << QStringList{moveString(R"x("bestmove", "e9e4")x")};
    QTest::newRow("bestmove without move")
        << QStringList{"bestmove"} << IntList{64} << QStringList{moveString(R"x("bestmove")x")};
    QTest::newRow("two blanks leave an empty move text")
        << QStringList{"bestmove  e2e4"} << IntList{64}
        << QStringList{moveString(R"x("bestmove", "", "e2e4")x"), "3",
                       R"x(Error: current datas QList("bestmove  e2e4"))x"};
    QTest::newRow("not bestmove, four letters")
        << QStringList{"info depth 9 pv e2e4"} << IntList{64}
        << QStringList{moveString(R"x("info", "depth", "9", "pv", "e2e4")x"),
                       "Error! Move string not recognised!:\n depth"};
    QTest::newRow("not bestmove, wrong length")
        << QStringList{"info string hello"} << IntList{64}
        << QStringList{moveString(R"x("info", "string", "hello")x"),
                       "Error! Move string not recognised!:\n string", "3",
                       R"x(Error: current datas QList("info string hello"))x"};
    QTest::newRow("one word, not bestmove")
        << QStringList{"readyok"} << IntList{64}
        << QStringList{moveString(R"x("readyok")x"), "Error! Move string not recognised!:\n "};
    QTest::newRow("no lines") << QStringList{} << IntList{64} << QStringList{};
}

void UciLineTest::moveFromReply() {
    QFETCH(QStringList, lines);
    QFETCH(IntList, result);
    QFETCH(QStringList, debug);
    DebugCapture capture(DebugCapture::AllMessages);
    QCOMPARE(Engine::moveFromReply(lines), result);
    QCOMPARE(capture.take(), debug);
}

QTEST_GUILESS_MAIN(UciLineTest)
#include "tst_uciline.moc"
