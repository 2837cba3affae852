// The analysis session: scores from White's side, principal variations in SAN, and the
// session against our scripted fake engine and the real Stockfish.

#include "analysis.h"
#include "enginerun.h"
#include "fakeengine.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A null FEN leaves the record as constructed, at the start position, which the tests then see as
// "position startpos". The results of restart and playUci are not looked at here, so the callers
// pass only legal FENs and moves.
GameRecord recordOf(const char* fen, std::initializer_list<const char*> moves = {}) {
    GameRecord record;
    if (fen) record.restart(fen);
    for (const char* move : moves) record.playUci(move);
    return record;
}

// The lines as "multipv depth score text".
QStringList shownLines(const AnalysisSession& session) {
    QStringList lines;
    // The score and the line's text go into one arg() call, which fills both places in a single
    // pass, so a "%" in either could not be taken for a further place.
    for (const AnalysisLine& line : session.lines())
        lines << QString("%1 %2 %3 %4")
                     .arg(line.multipv)
                     .arg(line.depth)
                     .arg(evaluationText(line.score), line.line.text());
    return lines;
}

// The start-up's reply to "uci", with or without the MultiPV option.
QString uciReply(bool multiPv) {
    // The doubled backslash keeps "\n" as two characters inside the script, so the whole reply
    // stays on one "say" line, while a real newline ends a line of the script. Without the option
    // %1 becomes empty and "uciok" follows the id line directly.
    return QString("on uci\nsay id name Fake\\n%1uciok\n")
        .arg(multiPv ? "option name MultiPV type spin default 1 min 1 max 500\\n" : "");
}

// U+2212, the typographic minus sign that evaluationText writes. An expected text with the
// keyboard's hyphen would not compare equal.
const QString Minus = QString(QChar(0x2212));

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data is no test itself: it fills the
// table for the slot of the same name, which then runs once for each row.
class AnalysisTest : public QObject {
    Q_OBJECT

private slots:
    void evaluation_data();
    void evaluation();
    void line_data();
    void line();
    void infiniteWithLines_data();
    void infiniteWithLines();
    void positionChange();
    void boundedSearch();
    void engineFault();
    void stockfishMateInTwo();
};

// An engine scores from the side to move, while the text and the share are White's. With Black to
// move the sign therefore turns: -35 becomes "+0.35", and a mate in 3 for Black becomes "#−3" with
// a share of 0.
void AnalysisTest::evaluation_data() {
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("bound");
    QTest::addColumn<bool>("whiteToMove");
    QTest::addColumn<QString>("text");
    // White's share of the bar, rounded to a hundredth.
    QTest::addColumn<double>("share");
    using S = uci::Score;
    // The enumerators travel through the table as ints, which QFETCH reads without a registered
    // type. evaluation() casts them back.
    const int cp = int(S::Unit::Centipawns), mate = int(S::Unit::Mate);
    const int exact = int(S::Bound::Exact), lower = int(S::Bound::Lower),
              upper = int(S::Bound::Upper);
    QTest::newRow("white better, white to move") << cp << 35 << exact << true << "+0.35" << 0.53;
    QTest::newRow("white better, black to move") << cp << -35 << exact << false << "+0.35" << 0.53;
    QTest::newRow("black better, white to move")
        << cp << -120 << exact << true << Minus + "1.20" << 0.39;
    QTest::newRow("black better, black to move")
        << cp << 120 << exact << false << Minus + "1.20" << 0.39;
    // Zero carries no sign from either side, so the text has neither plus nor minus.
    QTest::newRow("level") << cp << 0 << exact << false << "0.00" << 0.5;
    QTest::newRow("white mates, white to move") << mate << 4 << exact << true << "#4" << 1.0;
    QTest::newRow("white mates, black to move") << mate << -4 << exact << false << "#4" << 1.0;
    QTest::newRow("black mates, white to move")
        << mate << -3 << exact << true << "#" + Minus + "3" << 0.0;
    QTest::newRow("black mates, black to move")
        << mate << 3 << exact << false << "#" + Minus + "3" << 0.0;
    // Mate in 0 means that the side to move is already mated. Zero has no sign to turn, so the
    // side to move alone decides: with White to move the text is "#−0" and the share 0, with Black
    // to move "#0" and 1.
    QTest::newRow("white is mated") << mate << 0 << exact << true << "#" + Minus + "0" << 0.0;
    QTest::newRow("black is mated") << mate << 0 << exact << false << "#0" << 1.0;
    QTest::newRow("a lower bound, white to move") << cp << 31 << lower << true << "≥+0.31" << 0.53;
    // At least -31 for Black is at most +31 for White.
    QTest::newRow("a lower bound, black to move")
        << cp << -31 << lower << false << "≤+0.31" << 0.53;
    // At most +31 for Black is at least -31 for White, so the sign and the direction of the bound
    // turn together.
    QTest::newRow("an upper bound, black to move")
        << cp << 31 << upper << false << "≥" + Minus + "0.31" << 0.47;
    // The share flattens as the score grows: ten pawns still leave it short of the 1.0 that a mate
    // gives.
    QTest::newRow("a winning score") << cp << 1000 << exact << true << "+10.00" << 0.98;
    // Without a score there is no text, and the bar stands in the middle.
    QTest::newRow("no score") << int(S::Unit::None) << 0 << exact << true << "" << 0.5;
}

void AnalysisTest::evaluation() {
    QFETCH(int, unit);
    QFETCH(int, value);
    QFETCH(int, bound);
    QFETCH(bool, whiteToMove);
    QFETCH(QString, text);
    QFETCH(double, share);
    const uci::Score score{uci::Score::Unit(unit), value, uci::Score::Bound(bound)};
    const Evaluation evaluation = whiteEvaluation(score, whiteToMove ? White : Black);
    QCOMPARE(evaluationText(evaluation), text);
    // The table holds two decimals, so the share is rounded before the comparison: 0.532 would
    // become 53 / 100 = 0.53.
    QCOMPARE(std::round(whiteShare(evaluation) * 100) / 100, share);
}

void AnalysisTest::line_data() {
    QTest::addColumn<QString>("fen");
    QTest::addColumn<QString>("pv");
    QTest::addColumn<QString>("text");
    const QString start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    QTest::newRow("from the start") << start << "e2e4 e7e5 g1f3 b8c6"
                                    << "1. e4 e5 2. Nf3 Nc6";
    // The FEN's last field gives the first number, and a line that Black begins has three dots
    // after it: "12... e5", then "13." for White's reply.
    QTest::newRow("black first") << "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 12"
                                 << "e7e5 g1f3" << "12... e5 13. Nf3";
    // e4e5 is illegal because Black's pawn stands on e5. g1f3 would be legal in its place, but it
    // is dropped too: the line ends at the first illegal move and does not skip it.
    QTest::newRow("cut at an illegal move") << start << "e2e4 e7e5 e4e5 g1f3" << "1. e4 e5";
    QTest::newRow("illegal first move") << start << "e2e5" << "";
    QTest::newRow("castling, check and mate")
        << "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 30" << "e1g1 e8c8 a1a8"
        << "30. O-O O-O-O 31. Ra8+";
    QTest::newRow("promotion to a knight with check")
        << "8/5P1k/8/8/8/8/8/K7 w - - 0 50" << "f7f8n h7g8 f8e6" << "50. f8=N+ Kg8 51. Ne6";
    // After Qg7# Black has no legal move, so h8g8 is cut like any illegal move.
    QTest::newRow("mate ends the line") << "7k/5Q2/6K1/8/8/8/8/8 w - - 0 1" << "f7g7 h8g8"
                                        << "1. Qg7#";
}

void AnalysisTest::line() {
    QFETCH(QString, fen);
    QFETCH(QString, pv);
    QFETCH(QString, text);
    Position position;
    FenCounters counters;
    // The counters supply the full-move number, which sanLine takes as an argument of its own
    // beside the position.
    QVERIFY(position.setFen(fen.toStdString(), nullptr, &counters));
    QList<uci::UciMove> moves;
    // value() throws on a word that is no UCI move. The illegal moves of the table are well
    // formed, so they pass here and it is sanLine that cuts them.
    for (const QString& word : pv.split(' ')) moves << uci::parseMove(word).value();
    const SanLine read = sanLine(position, counters.moveNumber, moves);
    QCOMPARE(read.text(), text);
    // The moves kept must match the SAN one for one: of "e2e4 e7e5 e4e5 g1f3" the first two
    // remain.
    QCOMPARE(read.moves, moves.mid(0, read.san.size()));
}

// "go infinite"; MultiPV only where the engine offers it; each line in SAN from White's side,
// the one with an illegal move cut before it.
void AnalysisTest::infiniteWithLines_data() {
    QTest::addColumn<bool>("offered");
    QTest::newRow("MultiPV offered") << true;
    QTest::newRow("MultiPV not offered") << false;
}

void AnalysisTest::infiniteWithLines() {
    QFETCH(bool, offered);
    // Black is to move after e2e4, so cp -25 shows as +0.25, mate -2 as #2 and cp 5 as −0.05.
    FakeEngine fake(uciReply(offered) +
                    "on go\n"
                    "say info depth 7 multipv 1 score cp -25 pv e7e5 g1f3 b8c6\\n"
                    "info depth 7 multipv 2 score mate -2 pv c7c5 e4e6 d7d6\\n"
                    "info depth 7 multipv 3 score cp 5 pv g8f6\n"
                    "on stop\nbestmove\n");
    AnalysisSession session;
    session.setEngineBounds(testBounds());
    session.setEngine({FakeEngine::path()});
    session.analyse(recordOf(nullptr, {"e2e4"}));
    QVERIFY(session.isActive());
    QVERIFY(session.isInfinite());
    // The fake prints three lines in both cases. Where MultiPV was not offered, only the first is
    // to be shown.
    const QStringList expected =
        offered ? QStringList{"1 7 +0.25 1... e5 2. Nf3 Nc6", "2 7 #2 1... c5", "3 7 " + Minus +
                                                                                  "0.05 1... Nf6"}
                : QStringList{"1 7 +0.25 1... e5 2. Nf3 Nc6"};
    QTRY_COMPARE_WITH_TIMEOUT(shownLines(session), expected, HangMarginMs);
    // Read only now, because the lines shown answer "go infinite", so that command has surely
    // reached the fake.
    const QStringList commands = fake.commands();
    QCOMPARE(commands.contains("setoption name MultiPV value 3"), offered);
    // With no offer no command may name MultiPV at all, whatever its value; with an offer at least
    // one must.
    QVERIFY(!commands.filter("MultiPV").size() == !offered);
    QCOMPARE(commands.mid(commands.size() - 3),
             (QStringList{"position startpos moves e2e4", "isready", "go infinite"}));

    QSignalSpy ended(&session, &AnalysisSession::engineEnded);
    session.stop();
    QTRY_VERIFY(fake.commands().contains("stop"));
    QTRY_VERIFY(!session.isActive());
    QVERIFY(session.lines().isEmpty());
    // stop() ends the search but not the engine. The process goes only with quit(), which
    // engineEnded reports.
    session.quit();
    QTRY_VERIFY_WITH_TIMEOUT(!ended.isEmpty(), HangMarginMs);
    QVERIFY(!session.engineRunning());
}

// A new position: "stop", the old search's "bestmove" awaited, then the new "position" and
// "go". What the engine prints for the old position after "stop" is never shown.
void AnalysisTest::positionChange() {
    // The two "on go" blocks answer the first and the second search in turn. After the first
    // "stop" the fake prints one more line for the old position and waits before "bestmove", which
    // gives a stale line time to show if the session let it through.
    FakeEngine fake(uciReply(true) +
                    "on go\nsay info depth 5 multipv 1 score cp 20 pv e2e4 e7e5\n"
                    "on go\nsay info depth 3 multipv 1 score cp -40 pv e7e5\n"
                    "on stop\nsay info depth 6 multipv 1 score cp 99 pv d2d4\nsleep 200\n"
                    "bestmove\n"
                    "on stop\nbestmove\n");
    AnalysisSession session;
    session.setEngineBounds(testBounds());
    session.setEngine({FakeEngine::path()});
    session.setLineCount(1);
    session.analyse(GameRecord());
    QTRY_COMPARE_WITH_TIMEOUT(shownLines(session), QStringList{"1 5 +0.20 1. e4 e5"},
                              HangMarginMs);

    // Each change is recorded as it is signalled, since the polling below could miss a wrong line
    // shown for a moment. Connecting after the first result keeps that result out of the list.
    QStringList seen;
    connect(&session, &AnalysisSession::linesChanged, this,
            [&] { seen << shownLines(session).join('|'); });
    session.analyse(recordOf(nullptr, {"e2e4"}));
    // The old lines go at once, within analyse(), before the engine has answered.
    QVERIFY(session.lines().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(shownLines(session), QStringList{"1 3 +0.40 1... e5"},
                              HangMarginMs);
    for (const QString& shown : seen)
        QVERIFY2(!shown.contains("d4") && !shown.contains("1. e4"), qPrintable(shown));
    const QStringList commands = fake.commands();
    const qsizetype stop = commands.indexOf("stop");
    // A result of -1 or 0 would make the slice below start at a wrong place. The slice runs to the
    // end, so it also shows that nothing followed the second "go infinite".
    QVERIFY(stop > 0);
    QCOMPARE(commands.mid(stop - 1),
             (QStringList{"go infinite", "stop", "position startpos moves e2e4", "isready",
                          "go infinite"}));
}

// A search within limits (the hint's, the review's): the engine's move in SAN and its line.
void AnalysisTest::boundedSearch() {
    FakeEngine fake("on go\nsay info depth 9 score cp 31 pv g8f6 d2d4\\nbestmove g8f6\n");
    AnalysisSession session;
    session.setEngineBounds(testBounds());
    session.setEngine({FakeEngine::path()});
    QSignalSpy searched(&session, &AnalysisSession::searched);
    session.search(recordOf(nullptr, {"e2e4"}), {12, 500});
    QTRY_COMPARE_WITH_TIMEOUT(searched.size(), 1, HangMarginMs);
    // The signal carries the whole result as its one argument, unpacked from the spy's QVariant.
    const auto result = searched.first().first().value<AnalysisResult>();
    QCOMPARE(result.bestSan, QString("Nf6"));
    // QCOMPARE leaves the test on a mismatch, so best is dereferenced only once bestSan has shown
    // that a move came.
    QCOMPARE(result.best->text(), QString("g8f6"));
    QCOMPARE(result.lines.size(), 1);
    QCOMPARE(result.lines.first().line.text(), QString("1... Nf6 2. d4"));
    QCOMPARE(result.uciPosition, QString("position startpos moves e2e4"));
    QVERIFY(fake.commands().contains("go depth 12 movetime 500"));
    QVERIFY(!fake.commands().join(' ').contains("MultiPV"));
    QVERIFY(!session.isActive());
}

// A fault is told and ends the activity; the next request starts a fresh engine.
void AnalysisTest::engineFault() {
    // The engine dies after a line but before any "bestmove", so the session has a line to clear
    // when the fault comes.
    FakeEngine fake("on go\nsay info depth 1 score cp 0 pv e2e4\nexit 1\n");
    AnalysisSession session;
    session.setEngineBounds(testBounds());
    session.setEngine({FakeEngine::path()});
    QSignalSpy failed(&session, &AnalysisSession::failed);
    session.analyse(GameRecord());
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, HangMarginMs);
    QVERIFY(!failed.first().first().toString().isEmpty());
    QVERIFY(!session.isActive());
    QVERIFY(session.lines().isEmpty());

    // An engine that cannot be started is told through the same signal. The count of 2 shows that
    // the session took a new request after the first fault.
    session.setEngine({"/nonexistent/engine"});
    session.analyse(GameRecord());
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 2, HangMarginMs);
    QVERIFY(!session.isActive());
}

void AnalysisTest::stockfishMateInTwo() {
    const QString stockfish = "/usr/games/stockfish";
    if (!QFile::exists(stockfish)) QSKIP("Stockfish is not installed");
    AnalysisSession session;
    session.setEngine({stockfish});
    // Legal's mate: 1. Nf6+ gxf6 2. Bxf7#; every other move loses material.
    session.analyse(
        recordOf("r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1"));
    // The search is endless and deepens until it finds the mate, so the wait is for the score and
    // not for a search to end. The check for empty lines comes first because first() needs an
    // element.
    QTRY_VERIFY_WITH_TIMEOUT(!session.lines().isEmpty() &&
                                 evaluationText(session.lines().first().score) == "#2",
                             4 * HangMarginMs);
    const AnalysisLine first = session.lines().first();
    QCOMPARE(first.line.text(), QString("1. Nf6+ gxf6 2. Bxf7#"));
    QCOMPARE(session.lines().size(), AnalysisSession::DefaultLines);
    session.quit();
    QTRY_VERIFY_WITH_TIMEOUT(!session.engineRunning(), HangMarginMs);
}

// The tests need an event loop for the engine's output and the timeouts, but no display.
QTEST_GUILESS_MAIN(AnalysisTest)
#include "tst_analysis.moc"
