// One side's material beside its name: the pieces it has taken as pictures, its lead as text,
// after captures, a promotion and a take-back.

#include "gamerecord.h"
#include "materiallabel.h"

#include <QPainter>
#include <QTranslator>
#include <QtTest>

namespace {

Material after(const char* fen, const QStringList& moves, GameRecord* record = nullptr) {
    GameRecord own;
    GameRecord& game = record ? *record : own;
    if (fen && !game.restart(fen)) qWarning("bad FEN %s", fen);
    for (const QString& san : moves)
        if (!game.playSan(san.toStdString())) qWarning("bad move %s", qPrintable(san));
    return materialOf(game.position());
}

// Whether anything but the background was painted in the area.
bool hasInk(const QImage& image, const QRect& area, const QColor& background) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) != background) return true;
    return false;
}

} // namespace

class MaterialLabelTest : public QObject {
    Q_OBJECT

private slots:
    void capturesAndLead();
    void promotionAndTakeBack();
    void german();
};

// White has taken a pawn and the queen, Black two pawns: White's label shows the pawn and the
// queen and "+8", each picture in its own place; Black's the two pawns overlapping and no lead.
void MaterialLabelTest::capturesAndLead() {
    const Material material = after(nullptr, {"e4", "d5", "exd5", "Qxd5", "Nc3", "Qxa2", "Rxa2"});
    const PieceSet pieces;
    MaterialLabel white(White);
    MaterialLabel black(Black);
    QCOMPARE(white.sizeHint().width(), 0);
    for (MaterialLabel* label : {&white, &black}) {
        label->setPieces(pieces);
        label->setMaterial(material);
        label->resize(label->sizeHint());
    }

    QCOMPARE(white.shown(), std::vector<PieceCode>({Pawn + Black, Queen + Black}));
    QCOMPARE(white.leadText(), QStringLiteral("+8"));
    QCOMPARE(white.toolTip(), QString::fromUtf8("Taken: 1 × pawn, 1 × queen\nMaterial: +8"));
    QCOMPARE(black.shown(), std::vector<PieceCode>({Pawn + White, Pawn + White}));
    QCOMPARE(black.leadText(), QString());
    QCOMPARE(black.toolTip(), QString::fromUtf8("Taken: 2 × pawn"));

    // Pieces of one kind overlap; another kind stands further off; the text follows them.
    const int s = white.pieceSide();
    QCOMPARE(white.height(), s);
    QVERIFY(black.width() < white.width());
    QVERIFY(black.width() < 2 * s);

    const QColor background = white.palette().color(QPalette::Window);
    const QImage image = white.grab().toImage();
    const QImage pawn = pieces.pixmap(Pawn + Black, s).toImage();
    // The pawn's picture as drawn, over the background, pixel for pixel.
    QImage expected(s, s, QImage::Format_ARGB32_Premultiplied);
    expected.fill(background);
    QPainter(&expected).drawImage(0, 0, pawn);
    QCOMPARE(image.copy(0, 0, s * 3 / 4, s).convertToFormat(QImage::Format_RGB32),
             expected.copy(0, 0, s * 3 / 4, s).convertToFormat(QImage::Format_RGB32));
    QVERIFY(hasInk(image, QRect(s * 3 / 4, 0, s, s), background)); // the queen
    const int textLeft = s * 3 / 4 + s + s / 4;
    QVERIFY(hasInk(image, QRect(textLeft, 0, white.width() - textLeft, s), background));
}

// After a promotion the new queen counts on the board and its pawn as lost; taken back, the
// label shows the position before again.
void MaterialLabelTest::promotionAndTakeBack() {
    GameRecord record;
    const char* fen = "4k3/P7/8/8/8/8/8/3QK3 w - - 0 1";
    const Material before = after(fen, {}, &record);
    const Material promoted = after(nullptr, {"a8=Q"}, &record);
    QCOMPARE(record.plyCount(), 1);
    MaterialLabel white(White);
    MaterialLabel black(Black);

    white.setMaterial(promoted);
    black.setMaterial(promoted);
    QCOMPARE(white.leadText(), QStringLiteral("+18"));
    QCOMPARE(black.shown().size(), std::size_t(14));
    QCOMPARE(std::count(black.shown().begin(), black.shown().end(), Pawn + White), 8);
    const int wideWhite = white.sizeHint().width();
    const int wideBlack = black.sizeHint().width();

    record.takeBack(1);
    QCOMPARE(materialOf(record.position()), before);
    white.setMaterial(before);
    black.setMaterial(before);
    QCOMPARE(white.leadText(), QStringLiteral("+10"));
    QCOMPARE(std::count(black.shown().begin(), black.shown().end(), Pawn + White), 7);
    QCOMPARE(black.sizeHint().width(), wideBlack - black.pieceSide() * 2 / 5);
    QCOMPARE(white.shown().size(), std::size_t(15));
    QCOMPARE(white.sizeHint().width(), wideWhite - white.fontMetrics().horizontalAdvance("+18") +
                                           white.fontMetrics().horizontalAdvance("+10"));
}

// The words follow a change of language.
void MaterialLabelTest::german() {
    MaterialLabel white(White);
    white.setMaterial(after(nullptr, {"e4", "d5", "exd5", "Nf6", "Bb5+", "c6", "dxc6"}));
    QCOMPARE(white.toolTip(), QString::fromUtf8("Taken: 2 × pawn\nMaterial: +2"));
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(QUORVEL_BUILD_DIR "/quorvel_de.qm")));
    QCoreApplication::installTranslator(&translator);
    QTRY_COMPARE(white.toolTip(), QString::fromUtf8("Geschlagen: 2 × Bauer\nMaterial: +2"));
    QCoreApplication::removeTranslator(&translator);
    QTRY_COMPARE(white.toolTip(), QString::fromUtf8("Taken: 2 × pawn\nMaterial: +2"));
}

QTEST_MAIN(MaterialLabelTest)
#include "tst_materiallabel.moc"
