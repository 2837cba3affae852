// quorvel-drawicon: draws Quorvel's application icon.
//
// A black knight on a corner of the board: four squares in the board's default colours on a
// rounded tile, and the knight glyph of DejaVu Sans (as in the piece images) standing on
// them. The icon is written once as SVG, from the same outlines, and as PNG at the sizes the
// desktop's icon theme asks for, in the hicolor layout:
//
//   <out-dir>/scalable/apps/NAME.svg
//   <out-dir>/NxN/apps/NAME.png        for N in 16 22 24 32 48 64 128 256
//
// Usage: quorvel-drawicon [--font FILE] [--name NAME] <out-dir>
//
// The output is deterministic: no clock, no system font look-up.

#include "glyphshape.h"

#include <QColor>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTransform>

#include <array>
#include <cstdio>

namespace {

const QString DefaultFont = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
// The glyph is loaded large for precise outlines. makeIcon rescales it, so this does not set the
// knight's size in the icon.
constexpr double GlyphPixelSize = 2048.0;
constexpr char32_t Knight = 0x265E;

// Design units: the icon is drawn on a 256 x 256 canvas.
constexpr double Canvas = 256.0;
// Leaves 12 units free on each side (12 + 232 = 244 = 256 - 12) and puts the centre at 128, 128.
// Half of the frame's stroke lies in that margin.
const QRectF Tile(12.0, 12.0, 232.0, 232.0);
constexpr double TileRadius = 28.0;
constexpr double FrameWidth = 6.0;
// Height of the bare glyph. With its foot at 226 the top lies at 38; outline and rim come on top
// of that.
constexpr double KnightHeight = 188.0;
constexpr double KnightBase = 226.0;
constexpr double OutlineWidth = 7.0;
constexpr double RimWidth = 9.0;
constexpr double DetailGrowth = 2.5;

// The board's default square colours, the pieces' ink and carved details.
const QColor LightSquare(0xf0, 0xd9, 0xb5);
const QColor DarkSquare(0xb5, 0x88, 0x63);
const QColor Frame(0x7a, 0x52, 0x33);
const QColor Ink(0x16, 0x16, 0x16);
const QColor Detail(0xe8, 0xe8, 0xe4);
// The last value is the alpha: 0x8c is 140 of 255, about 0.55.
const QColor Rim(0xff, 0xff, 0xff, 0x8c);

// Each size names its own NxN folder as well as the image's width and height.
constexpr std::array<int, 8> PngSizes = {16, 22, 24, 32, 48, 64, 128, 256};

// The geometry that both writers share, in canvas units. Changing a shape here changes SVG and PNG
// alike.
struct Icon {
    QPainterPath tile;
    std::array<QRectF, 2> darkSquares; // clipped by the tile
    QPainterPath knight;
    QPainterPath details;
};

Icon makeIcon(const Shape& shape) {
    Icon icon;
    icon.tile.addRoundedRect(Tile, TileRadius, TileRadius);
    const QPointF centre = Tile.center();
    const QSizeF half = Tile.size() / 2.0;
    // Each square is 116 units wide: one starts at 128, 12 (top right), the other at 12, 128
    // (bottom left). The remaining two quarters show the light tile.
    icon.darkSquares = {QRectF(QPointF(centre.x(), Tile.top()), half),
                        QRectF(QPointF(Tile.left(), centre.y()), half)};

    const QRectF box = shape.body.boundingRect();
    // Width follows the same factor, so the glyph keeps its proportions. The body must have a
    // height, as it is the divisor.
    const double scale = KnightHeight / box.height();
    QTransform t;
    // The calls act on points in reverse order: the middle of the box's bottom edge goes to the
    // origin, is scaled there, and then moves to 128, 226. Another order would scale the offsets
    // too.
    t.translate(Canvas / 2.0, KnightBase);
    t.scale(scale, scale);
    t.translate(-box.center().x(), -box.bottom());
    icon.knight = t.map(shape.body);
    // The details need the body's transform, not one from their own box, to stay in place on the
    // knight.
    icon.details = t.map(shape.details);
    return icon;
}

// Round joins keep wide strokes from growing spikes at the glyph's sharp corners.
QPen roundPen(const QColor& colour, double width) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The same layers as the SVG below, in the same order.
QImage drawPng(const Icon& icon, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the area outside the rounded tile is never painted.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on all coordinates and pen widths are canvas units. At size 16 the factor is
    // 0.0625, so the frame's 6 units become 0.375 pixels.
    p.scale(size / Canvas, size / Canvas);
    p.fillPath(icon.tile, LightSquare);
    // The dark squares have square corners that would stick out of the tile's rounded ones.
    p.setClipPath(icon.tile);
    for (const QRectF& square : icon.darkSquares) p.fillRect(square, DarkSquare);
    // The frame's stroke is centred on the tile's edge, so a clip still in force would cut off its
    // outer half.
    p.setClipping(false);
    p.strokePath(icon.tile, QPen(Frame, FrameWidth));
    // Drawn before the body, which then covers the inner part of this wide stroke and leaves the
    // rim.
    p.strokePath(icon.knight, roundPen(Rim, OutlineWidth + 2.0 * RimWidth));
    p.fillPath(icon.knight, Ink);
    p.strokePath(icon.knight, roundPen(Ink, OutlineWidth));
    p.fillPath(icon.details, Detail);
    p.strokePath(icon.details, roundPen(Detail, DetailGrowth));
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Writes at most two decimals and drops idle zeros: 12.00 becomes "12" and 2.50 becomes "2.5". The
// fixed format always has a point, which stops the trimming, so 100.00 keeps its "100". A tiny
// negative such as -0.001 would end as "-0" and is written as "0".
QString number(double value) {
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// SVG path data of a painter path: absolute moves, lines and cubic curves.
QString pathData(const QPainterPath& path) {
    QStringList parts;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            // A move starts a new outline, so the one before it is closed first. The last outline
            // is closed after the loop.
            if (!parts.isEmpty()) parts << QStringLiteral("Z");
            parts << QStringLiteral("M%1 %2").arg(number(e.x), number(e.y));
            break;
        case QPainterPath::LineToElement:
            parts << QStringLiteral("L%1 %2").arg(number(e.x), number(e.y));
            break;
        case QPainterPath::CurveToElement: {
            // Qt stores a cubic curve as three elements: the first control point, then the second
            // control point and the end point as data elements. Skipping two here, plus the loop's
            // own step, lands on the next command.
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            parts << QStringLiteral("C%1 %2 %3 %4 %5 %6")
                         .arg(number(e.x), number(e.y), number(c2.x), number(c2.y), number(end.x),
                              number(end.y));
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    if (!parts.isEmpty()) parts << QStringLiteral("Z");
    return parts.join(QLatin1Char(' '));
}

// Gives #rrggbb without the alpha, so a see-through colour needs its opacity written separately.
QString colour(const QColor& c) {
    return c.name(QColor::HexRgb);
}

QByteArray drawSvg(const Icon& icon) {
    const QString knight = pathData(icon.knight);
    // Starts with a blank because it is inserted directly after a closing quote.
    const QString round = QStringLiteral(" stroke-linejoin=\"round\" stroke-linecap=\"round\"");
    QString svg;
    svg += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    svg += QStringLiteral("<!-- Quorvel's icon, drawn by tools/drawicon from the knight glyph of "
                          "DejaVu Sans. -->\n");
    svg += QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" "
                          "height=\"256\" viewBox=\"0 0 256 256\">\n");
    const auto rect = [](const QRectF& r) {
        return QStringLiteral("x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"")
            .arg(number(r.x()), number(r.y()), number(r.width()), number(r.height()));
    };
    svg += QStringLiteral("  <defs><clipPath id=\"tile\"><rect %1 rx=\"%2\"/></clipPath></defs>\n")
               .arg(rect(Tile), number(TileRadius));
    svg += QStringLiteral("  <rect %1 rx=\"%2\" fill=\"%3\"/>\n")
               .arg(rect(Tile), number(TileRadius), colour(LightSquare));
    svg += QStringLiteral("  <g clip-path=\"url(#tile)\" fill=\"%1\">\n").arg(colour(DarkSquare));
    for (const QRectF& square : icon.darkSquares)
        svg += QStringLiteral("    <rect %1/>\n").arg(rect(square));
    svg += QStringLiteral("  </g>\n");
    svg +=
        QStringLiteral("  <rect %1 rx=\"%2\" fill=\"none\" stroke=\"%3\" stroke-width=\"%4\"/>\n")
            .arg(rect(Tile), number(TileRadius), colour(Frame), number(FrameWidth));
    // The white is written out here and only the opacity comes from Rim, so a new rim colour has
    // to be set in both places.
    svg += QStringLiteral("  <path fill=\"none\" stroke=\"#ffffff\" stroke-opacity=\"%1\" "
                          "stroke-width=\"%2\"%3 d=\"%4\"/>\n")
               .arg(number(Rim.alphaF()), number(OutlineWidth + 2.0 * RimWidth), round, knight);
    svg += QStringLiteral("  <path fill=\"%1\" stroke=\"%1\" stroke-width=\"%2\"%3 d=\"%4\"/>\n")
               .arg(colour(Ink), number(OutlineWidth), round, knight);
    // The even-odd rule leaves an outline nested in another one as a hole.
    svg += QStringLiteral("  <path fill=\"%1\" fill-rule=\"evenodd\" stroke=\"%1\" "
                          "stroke-width=\"%2\"%3 d=\"%4\"/>\n")
               .arg(colour(Detail), number(DetailGrowth), round, pathData(icon.details));
    svg += QStringLiteral("</svg>\n");
    return svg.toUtf8();
}

bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // The checks run in order: create the folder, open the file, write all bytes. A short write
    // counts as a failure, like the other two.
    if (QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) &&
        file.write(bytes) == bytes.size())
        return true;
    std::fprintf(stderr, "quorvel-drawicon: cannot write %s\n", qPrintable(path));
    return false;
}

bool save(const QImage& image, const QString& path) {
    if (QDir().mkpath(QFileInfo(path).path()) && image.save(path, "PNG")) return true;
    std::fprintf(stderr, "quorvel-drawicon: cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    // Must come before the application object, which loads the platform plugin when it is built.
    // The offscreen plugin lets the tool run without a display, and a value already set by the
    // caller is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("quorvel-drawicon"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Draws Quorvel's application icon as SVG and PNG."));
    parser.addHelpOption();
    const QCommandLineOption fontOption(QStringLiteral("font"),
                                        QStringLiteral("DejaVu Sans font file."),
                                        QStringLiteral("file"), DefaultFont);
    const QCommandLineOption nameOption(QStringLiteral("name"),
                                        QStringLiteral("The icon's name (the file names)."),
                                        QStringLiteral("name"), QStringLiteral("quorvel"));
    parser.addOption(fontOption);
    parser.addOption(nameOption);
    parser.addPositionalArgument(QStringLiteral("out-dir"),
                                 QStringLiteral("The hicolor folder the icons go into."));
    // Ends the program itself for --help or an unknown option.
    parser.process(app);
    if (parser.positionalArguments().size() != 1) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        // A usage error returns 2, while a failure to load the font or write a file returns 1.
        return 2;
    }
    const QString outDir = parser.positionalArguments().front();
    const QString name = parser.value(nameOption);

    // Hinting would bend the outlines towards a pixel grid, which is of no use for shapes that are
    // scaled afterwards.
    const QRawFont font(parser.value(fontOption), GlyphPixelSize, QFont::PreferNoHinting);
    if (!font.isValid()) {
        std::fprintf(stderr, "quorvel-drawicon: cannot load font %s\n",
                     qPrintable(parser.value(fontOption)));
        return 1;
    }
    const std::optional<Shape> shape = loadShape(font, Knight);
    if (!shape) {
        std::fprintf(stderr, "quorvel-drawicon: the font has no knight glyph\n");
        return 1;
    }
    const Icon icon = makeIcon(*shape);
    // The first file that cannot be written ends the run. Files written before it stay in place.
    if (!write(QStringLiteral("%1/scalable/apps/%2.svg").arg(outDir, name), drawSvg(icon)))
        return 1;
    for (int size : PngSizes)
        if (!save(drawPng(icon, size),
                  QStringLiteral("%1/%2x%2/apps/%3.png").arg(outDir).arg(size).arg(name)))
            return 1;
    return 0;
}
