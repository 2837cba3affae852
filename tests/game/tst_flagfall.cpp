// The result of a flag fall, decided by the material on the board.

#include "flagfall.h"

#include <QTranslator>
#include <QtTest>

// Checks who wins when a side's time runs out, and whether the result is a draw because the
// opponent could not mate. verdict_data() feeds verdict() one position per row. verdict() asks
// flagFallVerdict() and canCheckmate() about the same position, so the text, the result and the
// material test have to agree. german() repeats a few cases with the German translation installed,
// and also covers the note shown when play goes on after the flag.
class FlagFallTest : public QObject {
    Q_OBJECT

private slots:
    void verdict_data();
    void verdict();
    void german();
};

// Each position with the side whose time ran out: won by the other side, or drawn because it
// cannot mate however the game went on.
void FlagFallTest::verdict_data() {
    QTest::addColumn<QString>("fen");
    // The side is stored as an int because Qt Test wants each value in exactly the type of its
    // column. The rows convert the unsigned side number on the way in and verdict() converts it
    // back.
    QTest::addColumn<int>("flagged");
    QTest::addColumn<QString>("text");
    const QString blackWins = "Black wins on time.";
    const QString whiteWins = "White wins on time.";
    const QString whiteDraw = "Draw: White ran out of time, but Black cannot checkmate.";
    const QString blackDraw = "Draw: Black ran out of time, but White cannot checkmate.";
    // What counts is whether some sequence of moves ends in mate, not whether mate can be forced.
    // Two knights against a bare king therefore win. The flagged side's own pieces count too: a
    // lone knight draws against a bare king but wins against a knight or a pawn. Bishops count by
    // square colour: c4 and d3 share one and draw, c4 and d4 do not and win.
    const struct {
        const char *name, *fen;
        std::uint32_t flagged;
        QString text;
    } rows[] = {
        {"start position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", White,
         blackWins},
        {"start position, Black", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1",
         Black, whiteWins},
        {"king alone against a queen", "4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", White, whiteDraw},
        {"king alone against a queen, Black", "4k3/q7/8/8/8/8/8/4K3 b - - 0 1", Black, blackDraw},
        {"bare kings", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", White, whiteDraw},
        {"knight against a bare king", "4k3/8/2n5/8/8/8/8/4K3 w - - 0 1", White, whiteDraw},
        {"bishop against a bare king", "4k3/8/8/8/2B5/8/8/4K3 b - - 0 1", Black, blackDraw},
        {"pawn against a bare king", "4k3/8/8/8/8/8/3P4/4K3 b - - 0 1", Black, whiteWins},
        {"rook against a bare king", "4k3/8/8/8/8/8/8/R3K3 b - - 0 1", Black, whiteWins},
        {"two knights against a bare king", "4k3/8/2n1n3/8/8/8/8/4K3 w - - 0 1", White, blackWins},
        {"bishops of both colours", "4k3/8/8/8/2BB4/8/8/4K3 b - - 0 1", Black, whiteWins},
        {"bishops of one colour", "4k3/8/8/8/2B5/3B4/8/4K3 b - - 0 1", Black, blackDraw},
        {"bishops on one colour on both sides", "4k3/8/8/1b6/2B5/8/8/4K3 w - - 0 1", White,
         whiteDraw},
        {"bishops on both colours on both sides", "4k3/2b5/8/8/2B5/8/8/4K3 w - - 0 1", White,
         blackWins},
        {"knight against a knight", "4k3/8/2n5/8/8/8/5N2/4K3 w - - 0 1", White, blackWins},
        {"knight against a pawn", "4k3/8/2n5/8/8/8/3P4/4K3 w - - 0 1", White, blackWins},
        {"bishop against a rook", "4k3/8/2b5/8/8/8/8/R3K3 w - - 0 1", White, blackWins},
        {"knight and bishop", "4k3/8/2nb4/8/8/8/8/4K3 w - - 0 1", White, blackWins},
        {"the side that flags has mating material", "4k3/8/8/8/8/8/8/Q3K3 b - - 0 1", Black,
         whiteWins},
    };
    for (const auto& row : rows)
        QTest::newRow(row.name) << QString(row.fen) << int(row.flagged) << row.text;
}

void FlagFallTest::verdict() {
    QFETCH(QString, fen);
    QFETCH(int, flagged);
    QFETCH(QString, text);
    Position position;
    std::string reason;
    QVERIFY2(position.setFen(fen.toStdString(), &reason), reason.c_str());
    const FlagVerdict verdict = flagFallVerdict(position, std::uint32_t(flagged));
    QCOMPARE(verdict.text, text);
    // The expected result is derived from the text, so a row cannot ask for a draw in words and a
    // win in the result. If the text is no draw, the side that did not flag wins.
    const GameResult result = text.startsWith("Draw") ? GameResult::Draw
                              : flagged == White      ? GameResult::BlackWins
                                                      : GameResult::WhiteWins;
    QCOMPARE(verdict.result, result);
    // The opponent's number is the flagged one with its lowest bit flipped. It can mate exactly
    // when the text is not a draw.
    QCOMPARE(canCheckmate(position, std::uint32_t(flagged) ^ 1), !text.startsWith("Draw"));
}

void FlagFallTest::german() {
    QTranslator translator;
    QVERIFY(translator.load(QUORVEL_BUILD_DIR "/quorvel_de.qm"));
    QCoreApplication::installTranslator(&translator);
    // A failed QCOMPARE returns from the slot at once. The guard removes the translator on that
    // way out as well, before the translator itself is destroyed.
    const auto restore = qScopeGuard([&] { QCoreApplication::removeTranslator(&translator); });
    Position position;
    // No FEN has been set here. A new Position has enough material on both sides, so either flag
    // gives the other side the win.
    QCOMPARE(flagFallVerdict(position, White).text,
             QString("Schwarz gewinnt durch Zeitüberschreitung."));
    QCOMPARE(flagFallVerdict(position, Black).text,
             QString("Weiß gewinnt durch Zeitüberschreitung."));
    QVERIFY(position.setFen("4k3/8/8/8/8/8/8/Q3K3 w - - 0 1"));
    QCOMPARE(
        flagFallVerdict(position, White).text,
        QString("Remis: Weiß hat die Zeit überschritten, aber Schwarz kann nicht mattsetzen."));
    // White is to move in this position, yet Black's flag is judged: the side asked about need not
    // be the side to move.
    QCOMPARE(flagFallVerdict(position, Black).text,
             QString("Weiß gewinnt durch Zeitüberschreitung."));
    QCOMPARE(flagNote(White), QString("Die Zeit von Weiß ist abgelaufen; es wird weitergespielt."));
    QCOMPARE(flagNote(Black),
             QString("Die Zeit von Schwarz ist abgelaufen; es wird weitergespielt."));
}

QTEST_GUILESS_MAIN(FlagFallTest)
#include "tst_flagfall.moc"
