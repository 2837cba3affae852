// The piece pictures: Quorvel's own set, a person's folder with the gaps filled from it, the
// device pixel ratio, and how sharp the pictures stay at large sizes.

#include "pieceset.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Origin = PieceSet::Origin;

// A small picture of one colour, as a person's folder might hold.
bool writePng(const QString& path, const QColor& colour) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    return image.save(path, "PNG");
}

bool writeSvg(const QString& path, const QColor& colour) {
    QFile file(path);
    const QByteArray text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" "
                            "viewBox=\"0 0 10 10\"><rect width=\"10\" height=\"10\" fill=\"" +
                            colour.name().toLatin1() + "\"/></svg>";
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QColor centre(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// How sharp a picture's outline is, on its coverage (alpha): the outline is every pixel at
// least half covered with a 4-neighbour less than half covered; the band is every pixel within
// two pixels of the outline; a grey pixel is one between 10 % and 90 % covered. A picture drawn
// at its size has about one grey pixel across its edge, so grey pixels are a small share of the
// band; a picture scaled up from a small one has a ramp as wide as the scale factor.
double greyShareOnOutline(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width();
    const int h = image.height();
    const auto alpha = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h) return 0;
        return qAlpha(image.pixel(x, y));
    };
    QList<bool> outline(w * h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            outline[y * w + x] =
                alpha(x, y) >= 128 && (alpha(x - 1, y) < 128 || alpha(x + 1, y) < 128 ||
                                       alpha(x, y - 1) < 128 || alpha(x, y + 1) < 128);
    int band = 0;
    int grey = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            bool near = false;
            for (int dy = -2; dy <= 2 && !near; ++dy)
                for (int dx = -2; dx <= 2 && !near; ++dx) {
                    const int u = x + dx;
                    const int v = y + dy;
                    near = u >= 0 && v >= 0 && u < w && v < h && outline[v * w + u];
                }
            if (!near) continue;
            ++band;
            const int a = alpha(x, y);
            if (a > 25 && a < 230) ++grey;
        }
    }
    return band == 0 ? 1.0 : double(grey) / band;
}

} // namespace

class PieceSetTest : public QObject {
    Q_OBJECT

private slots:
    void ownSet();
    void folder_data();
    void folder();
    void devicePixelRatio();
    void sharpAtAnySize_data();
    void sharpAtAnySize();
};

// Every piece from the compiled-in SVG, rendered at the size asked, white pieces light and
// black ones dark in the middle.
void PieceSetTest::ownSet() {
    const PieceSet set;
    QVERIFY(set.missing().isEmpty());
    QVERIFY(set.folder().isEmpty());
    for (PieceCode piece = Pawn; piece <= King + 1; ++piece) {
        QCOMPARE(set.origin(piece), Origin::OwnSvg);
        const QPixmap pixmap = set.pixmap(piece, 37);
        QCOMPARE(pixmap.size(), QSize(37, 37));
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        QVERIFY(qAlpha(image.pixel(0, 0)) == 0);
        // The piece stands on a common base line, so a point a third from the bottom is inside.
        const QColor body = image.pixelColor(18, 37 * 2 / 3);
        QCOMPARE(body.alpha(), 255);
        QVERIFY2((piece & 1) ? body.lightness() < 60 : body.lightness() > 200,
                 qPrintable(PieceSet::fileStem(piece)));
    }
    QCOMPARE(PieceSet::fileStem(Knight + Black), QStringLiteral("bn"));
    QVERIFY(set.pixmap(Empty, 40).isNull());
    QVERIFY(set.pixmap(WhitePieces, 40).isNull());
    QVERIFY(set.pixmap(Queen, 0).isNull());
}

// A folder's pictures by piece: SVG before PNG, and Quorvel's own picture for a piece without a
// readable one, which is reported.
void PieceSetTest::folder_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("expected"); // Origin of the white pawn
    QTest::addColumn<QStringList>("missing");

    const QStringList allButPawn = {"wn", "bn", "wb", "bb", "wr", "br", "wq", "bq", "wk", "bk"};
    QTest::newRow("SVG") << "svg" << int(Origin::FolderSvg) << allButPawn;
    QTest::newRow("PNG") << "png" << int(Origin::FolderPng) << allButPawn;
    QTest::newRow("both: SVG wins") << "svg png" << int(Origin::FolderSvg) << allButPawn;
    QTest::newRow("broken SVG beside a PNG")
        << "broken-svg png" << int(Origin::FolderPng) << allButPawn;
    QTest::newRow("broken PNG") << "broken-png" << int(Origin::OwnSvg)
                                << QStringList{"wp"} + allButPawn;
    QTest::newRow("SVG over the size bound")
        << "huge-svg" << int(Origin::OwnSvg) << QStringList{"wp"} + allButPawn;
    QTest::newRow("all twelve") << "all" << int(Origin::FolderPng) << QStringList();
    QTest::newRow("empty folder") << "" << int(Origin::OwnSvg)
                                  << QStringList{"wp", "bp"} + allButPawn;
    QTest::newRow("no such folder") << "none" << int(Origin::OwnSvg) << QStringList();
}

void PieceSetTest::folder() {
    QFETCH(QString, content);
    QFETCH(int, expected);
    QFETCH(QStringList, missing);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QStringList parts = content.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QColor red(220, 20, 20);
    const QString wp = dir.filePath(QStringLiteral("wp"));
    // Black's pawn is there in every folder but the empty one, as a PNG.
    if (!content.isEmpty()) QVERIFY(writePng(dir.filePath(QStringLiteral("bp.png")), Qt::blue));
    for (const QString& part : parts) {
        if (part == u"svg") QVERIFY(writeSvg(wp + ".svg", red));
        if (part == u"png") QVERIFY(writePng(wp + ".png", red));
        if (part == u"broken-svg") QVERIFY(writeBytes(wp + ".svg", "<svg"));
        if (part == u"broken-png") QVERIFY(writeBytes(wp + ".png", "\x89PNG\r\n\x1a\nnot"));
        if (part == u"huge-svg") {
            QByteArray text =
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">";
            text += QByteArray(PieceSet::MaxSvgBytes, ' ') + "</svg>";
            QVERIFY(writeBytes(wp + ".svg", text));
        }
        if (part == u"all")
            for (PieceCode piece = Pawn; piece <= King + 1; ++piece)
                QVERIFY(writePng(dir.filePath(PieceSet::fileStem(piece) + ".png"), red));
    }

    PieceSet set;
    set.load(content == u"none" ? dir.filePath(QStringLiteral("none")) : dir.path());
    QCOMPARE(int(set.origin(Pawn + White)), expected);
    QCOMPARE(set.missing(), missing);
    if (expected == int(Origin::FolderSvg) || expected == int(Origin::FolderPng))
        QCOMPARE(centre(set.pixmap(Pawn + White, 30)), red);
    // A piece the folder lacks is Quorvel's own, drawn as usual.
    if (content != u"all") QCOMPARE(set.origin(King + Black), Origin::OwnSvg);
    QVERIFY(!set.pixmap(King + Black, 30).isNull());

    // Loading again starts over: nothing of the folder is kept.
    set.load(QString());
    QCOMPARE(set.origin(Pawn + White), Origin::OwnSvg);
    QVERIFY(set.missing().isEmpty());
}

// On a screen of twice the density the picture has twice the pixels and says so, so it fills
// the same square, drawn 1:1; a bitmap is scaled to those pixels too.
void PieceSetTest::devicePixelRatio() {
    const PieceSet set;
    for (qreal ratio : {1.0, 1.5, 2.0}) {
        const QPixmap pixmap = set.pixmap(Queen + White, 40, ratio);
        QCOMPARE(pixmap.size(), QSize(qRound(40 * ratio), qRound(40 * ratio)));
        QCOMPARE(pixmap.devicePixelRatio(), ratio);
        QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(40, 40));
    }
    // The renderings of one size are kept, those of another made anew.
    QCOMPARE(set.pixmap(Queen + White, 40, 2.0).cacheKey(),
             set.pixmap(Queen + White, 40, 2.0).cacheKey());
    QVERIFY(set.pixmap(Queen + White, 40, 1.0).cacheKey() !=
            set.pixmap(Queen + White, 40, 2.0).cacheKey());
}

// The SVG pieces keep a hard edge at small and large squares; the same piece as a bitmap
// scaled up from a quarter of the size fails the same bound, so the measure tells the two
// apart. (Black's pieces sit higher, about 0.35: their light rim is a translucent band of its
// own. Scaled-up bitmaps come out at 0.85 and above.)
void PieceSetTest::sharpAtAnySize_data() {
    QTest::addColumn<int>("side");
    QTest::newRow("40 px") << 40;
    QTest::newRow("120 px") << 120;
}

void PieceSetTest::sharpAtAnySize() {
    QFETCH(int, side);
    constexpr double Bound = 0.5;
    const PieceSet set;
    double worstSvg = 0.0;
    double bestScaled = 1.0;
    for (PieceCode piece = Pawn; piece <= King + 1; ++piece) {
        const QImage svg = set.pixmap(piece, side).toImage();
        const QImage scaled =
            set.pixmap(piece, side / 4)
                .toImage()
                .scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const double svgShare = greyShareOnOutline(svg);
        const double scaledShare = greyShareOnOutline(scaled);
        qInfo("%s at %d px: grey share on the outline %.3f (SVG), %.3f (bitmap scaled up x4)",
              qPrintable(PieceSet::fileStem(piece)), side, svgShare, scaledShare);
        worstSvg = std::max(worstSvg, svgShare);
        bestScaled = std::min(bestScaled, scaledShare);
    }
    QVERIFY2(worstSvg <= Bound, qPrintable(QString::number(worstSvg)));
    QVERIFY2(bestScaled > Bound, qPrintable(QString::number(bestScaled)));
}

QTEST_MAIN(PieceSetTest)
#include "tst_pieceset.moc"
