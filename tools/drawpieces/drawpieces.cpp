// quorvel-drawpieces: draws Quorvel's piece and square images.
//
// The pieces come from the chess glyphs of DejaVu Sans (free licence, Debian package
// fonts-dejavu-core). Both colours are built from the filled glyphs U+265A..U+265F: their
// outer contour is the body and their inner holes are the carved details. A black piece is
// a near-black body with light details and a faint light rim; a white piece is a white body
// with a dark outline and dark details. Drawing both sides from one shape keeps the pair
// matched and gives the white queen a solid crown instead of the outline glyph's hairlines.
//
// Each piece is written twice over: as SVG, the same paths and paints in a 100-unit square, which
// the board renders sharp at any size, and as PNG, the fallback and the main window's small
// pictures.
//
// Usage: quorvel-drawpieces [--font FILE] [--preview PREFIX] <resources-dir> <media-dir>
//
// The output is deterministic: no clock, no system font look-up, a fixed-seed noise.

#include "glyphshape.h"

#include <QColor>
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QString DefaultFont = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

// Outlines are taken at the font's design size so flattening curves loses nothing.
constexpr double GlyphPixelSize = 2048.0;

// Layout, as fractions of the cell height. The king is the tallest piece; the others are
// scaled down from it and all stand on one base line, like a real set.
constexpr double KingHeight = 0.89;
constexpr double OutlineWidth = 0.035;
constexpr double RimWidth = 0.012;
// The carved details are a little thin for small boards; widen them by this much.
constexpr double DetailGrowth = 0.010;

constexpr QRgb Ink = 0xff161616;
constexpr QRgb WhiteBody = 0xffffffff;
constexpr QRgb BlackDetail = 0xffe8e8e4;
constexpr QRgb BlackRim = 0x66ffffff;

// The board's default square colours; the square images average to these.
constexpr QRgb LightSquare = 0xfff0d9b5;
constexpr QRgb DarkSquare = 0xffb58863;

constexpr int PieceFileSize = 256;
// The SVG pieces are drawn in a square of this many units.
constexpr int SvgSize = 100;
constexpr int SquareFileSize = 256;
constexpr QSize ResourceSize(132, 132);
constexpr QSize ResourceRookSize(131, 132);

struct PieceKind {
    char letter;
    char32_t glyph; // the filled (black) glyph
    double height;  // relative to the king
};

constexpr std::array<PieceKind, 6> Kinds = {{
    {'p', 0x265F, 0.80},
    {'n', 0x265E, 0.93},
    {'b', 0x265D, 0.94},
    {'r', 0x265C, 0.87},
    {'q', 0x265B, 0.98},
    {'k', 0x265A, 1.00},
}};

// Font units to image pixels: centred across, standing on the common base line.
QTransform placement(const Shape& shape, const PieceKind& kind, QSize size) {
    const double cell = size.height();
    const double line = cell * OutlineWidth;
    const double kingHeight = cell * KingHeight;
    const double baseLine = (cell + kingHeight) / 2.0 - line / 2.0;
    const QRectF box = shape.body.boundingRect();
    const double scale = (kingHeight * kind.height - line) / box.height();

    QTransform t;
    t.translate(size.width() / 2.0, baseLine);
    t.scale(scale, scale);
    t.translate(-box.center().x(), -box.bottom());
    return t;
}

QImage drawPiece(const Shape& shape, const PieceKind& kind, bool white, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);

    const QTransform t = placement(shape, kind, size);
    const QPainterPath body = t.map(shape.body);
    const QPainterPath details = t.map(shape.details);
    const double line = size.height() * OutlineWidth;
    const double growth = size.height() * DetailGrowth;
    const auto pen = [](QRgb colour, double width) {
        return QPen(QColor::fromRgba(colour), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    };

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (white) {
        p.fillPath(body, QColor::fromRgba(WhiteBody));
        p.strokePath(body, pen(Ink, line));
        p.fillPath(details, QColor::fromRgba(Ink));
        p.strokePath(details, pen(Ink, growth));
    } else {
        // The rim lifts the dark piece off a dark square without showing on a light one.
        p.strokePath(body, pen(BlackRim, line + 2.0 * size.height() * RimWidth));
        p.fillPath(body, QColor::fromRgba(Ink));
        p.strokePath(body, pen(Ink, line));
        p.fillPath(details, QColor::fromRgba(BlackDetail));
        p.strokePath(details, pen(BlackDetail, growth));
    }
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Short numbers keep the files small: two decimals of a 100-unit square are far below a pixel
// even on a 150-pixel square at twice the density.
QString svgNumber(double value) {
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// Path data in absolute commands; each contour is closed, its closing line left to "Z".
QString svgPathData(const QPainterPath& path) {
    QStringList parts;
    const auto point = [](double x, double y) {
        return svgNumber(x) + QLatin1Char(' ') + svgNumber(y);
    };
    QPointF start;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            if (!parts.isEmpty()) parts << QStringLiteral("Z");
            parts << QStringLiteral("M") + point(e.x, e.y);
            start = e;
            break;
        case QPainterPath::LineToElement: {
            const bool closing =
                QPointF(e) == start && (i + 1 == path.elementCount() ||
                                        path.elementAt(i + 1).type == QPainterPath::MoveToElement);
            if (!closing) parts << QStringLiteral("L") + point(e.x, e.y);
            break;
        }
        case QPainterPath::CurveToElement: {
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            parts << QStringLiteral("C") + point(e.x, e.y) + QLatin1Char(' ') + point(c2.x, c2.y) +
                         QLatin1Char(' ') + point(end.x, end.y);
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    if (!parts.isEmpty()) parts << QStringLiteral("Z");
    return parts.join(QString());
}

QString svgColour(QRgb colour) {
    return QColor::fromRgb(colour).name();
}

// The PNG's drawing as SVG: the same paths, paints and order, in a SvgSize square.
QByteArray svgPiece(const Shape& shape, const PieceKind& kind, bool white) {
    const QSize size(SvgSize, SvgSize);
    const QTransform t = placement(shape, kind, size);
    const QString body = svgPathData(t.map(shape.body));
    const QString details = svgPathData(t.map(shape.details));
    const double line = SvgSize * OutlineWidth;
    const double growth = SvgSize * DetailGrowth;
    const auto stroke = [](QRgb colour, double width) {
        QString text = QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\"")
                           .arg(svgColour(colour), svgNumber(width));
        if (qAlpha(colour) != 255)
            text += QStringLiteral(" stroke-opacity=\"%1\"").arg(svgNumber(qAlpha(colour) / 255.0));
        return text;
    };
    const auto fill = [](QRgb colour) {
        return QStringLiteral(" fill=\"%1\"").arg(svgColour(colour));
    };

    QString text = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" "
                                  "width=\"%1\" height=\"%1\" viewBox=\"0 0 %1 %1\">\n"
                                  "<g stroke-linecap=\"round\" stroke-linejoin=\"round\">\n")
                       .arg(SvgSize);
    const auto element = [&](const QString& data, const QString& paint, const char* rule) {
        if (data.isEmpty()) return; // an empty path is not valid SVG
        text += QStringLiteral("<path fill-rule=\"%1\"%2 d=\"%3\"/>\n")
                    .arg(QLatin1String(rule), paint, data);
    };
    if (white) {
        element(body, fill(WhiteBody) + stroke(Ink, line), "nonzero");
        element(details, fill(Ink) + stroke(Ink, growth), "evenodd");
    } else {
        element(body,
                QStringLiteral(" fill=\"none\"") +
                    stroke(BlackRim, line + 2.0 * SvgSize * RimWidth),
                "nonzero");
        element(body, fill(Ink) + stroke(Ink, line), "nonzero");
        element(details, fill(BlackDetail) + stroke(BlackDetail, growth), "evenodd");
    }
    text += QStringLiteral("</g>\n</svg>\n");
    return text.toUtf8();
}

bool saveText(const QByteArray& text, const QString& path) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit())
        return true;
    std::fprintf(stderr, "quorvel-drawpieces: cannot write %s\n", qPrintable(path));
    return false;
}

// Smooth value noise on an integer lattice, 0..1, from a fixed hash: the same on every run.
double lattice(int x, int y, quint32 seed) {
    quint32 h = quint32(x) * 374761393u + quint32(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return h / 4294967296.0;
}

double valueNoise(double x, double y, quint32 seed) {
    const int ix = int(std::floor(x));
    const int iy = int(std::floor(y));
    const double fx = x - ix;
    const double fy = y - iy;
    const double sx = fx * fx * (3.0 - 2.0 * fx);
    const double sy = fy * fy * (3.0 - 2.0 * fy);
    const double top = std::lerp(lattice(ix, iy, seed), lattice(ix + 1, iy, seed), sx);
    const double bottom = std::lerp(lattice(ix, iy + 1, seed), lattice(ix + 1, iy + 1, seed), sx);
    return std::lerp(top, bottom, sy);
}

double fractalNoise(double x, double y, quint32 seed, int octaves) {
    double sum = 0.0;
    double weight = 1.0;
    double total = 0.0;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * valueNoise(x, y, seed + quint32(i));
        total += weight;
        weight *= 0.5;
        x *= 2.0;
        y *= 2.0;
    }
    return sum / total;
}

// A quiet wood grain: wavy bands across the square plus fine fibres along it. The pattern
// has zero mean, so the square keeps the plain colour's average, and it has no detail finer
// than a few pixels, so a board that scales it down without filtering shows no glitter.
QImage drawSquare(QRgb colour, quint32 seed, double strength, int size) {
    std::vector<double> grain(std::size_t(size) * std::size_t(size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double u = double(x) / size;
            const double v = double(y) / size;
            const double warp = fractalNoise(u * 0.8, v * 1.4, seed, 2);
            const double rings = v * 5.0 + u * 0.4 + warp * 2.2;
            const double band = std::pow(0.5 + 0.5 * std::sin(2.0 * std::numbers::pi * rings), 2.0);
            const double fibre = fractalNoise(u * 2.0, v * 36.0 + warp * 8.0, seed + 17u, 2);
            grain[std::size_t(y) * std::size_t(size) + std::size_t(x)] = 0.5 * band + 0.5 * fibre;
        }
    }
    double mean = 0.0;
    for (double g : grain) mean += g;
    mean /= double(grain.size());
    double spread = 0.0;
    for (double g : grain) spread = std::max(spread, std::abs(g - mean));

    QImage image(size, size, QImage::Format_RGB32);
    const QColor base = QColor::fromRgb(colour);
    for (int y = 0; y < size; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size; ++x) {
            const double g = grain[std::size_t(y) * std::size_t(size) + std::size_t(x)];
            const double factor = 1.0 - strength * (g - mean) / spread;
            const auto channel = [factor](int c) {
                return std::clamp(int(std::lround(c * factor)), 0, 255);
            };
            row[x] = qRgb(channel(base.red()), channel(base.green()), channel(base.blue()));
        }
    }
    return image;
}

bool save(const QImage& image, const QString& path) {
    if (image.save(path, "PNG")) return true;
    std::fprintf(stderr, "quorvel-drawpieces: cannot write %s\n", qPrintable(path));
    return false;
}

// A start position as the board paints it: cells of side s from (s/2, s/2), every image
// scaled into its cell, black cell outlines. Drawn four ways to judge the images under each:
// the painter's default (nearest pixel), the painter's smooth hint (bilinear), images scaled
// beforehand with an averaging filter, and the SVG pieces rendered at the cell's size.
enum class Scaling { Nearest, Bilinear, Averaged, Svg };

bool writePreviews(const QString& prefix, const QString& mediaDir) {
    const QImage light(mediaDir + "/wsq.png");
    const QImage dark(mediaDir + "/bsq.png");
    const char* const backRank = "rnbqkbnr";
    const auto pieceAt = [&](int rank, int file) -> QString {
        if (rank == 1 || rank == 6) return rank == 1 ? "wp" : "bp";
        if (rank == 0 || rank == 7) return QString(rank == 0 ? "w" : "b") + QChar(backRank[file]);
        return {};
    };
    const std::array<std::pair<Scaling, const char*>, 4> ways = {{
        {Scaling::Bilinear, ""},
        {Scaling::Nearest, "-nearest"},
        {Scaling::Averaged, "-averaged"},
        {Scaling::Svg, "-svg"},
    }};

    for (int s : {30, 35, 60, 150}) {
        for (const auto& way : ways) {
            // Named copies, not a structured binding: clang 14 cannot capture one in a lambda.
            const Scaling scaling = way.first;
            const char* const suffix = way.second;
            const int m = s / 2;
            QImage board(9 * s, 9 * s, QImage::Format_RGB32);
            board.fill(Qt::white);
            QPainter p(&board);
            p.setRenderHint(QPainter::SmoothPixmapTransform, scaling == Scaling::Bilinear);
            p.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            const auto draw = [&](const QRect& cell, const QImage& image) {
                if (scaling == Scaling::Averaged)
                    p.drawImage(cell.topLeft(), image.scaled(cell.size(), Qt::IgnoreAspectRatio,
                                                             Qt::SmoothTransformation));
                else
                    p.drawImage(cell, image);
            };
            for (int r = 0; r < 8; ++r) {
                for (int c = 0; c < 8; ++c) {
                    const QRect cell(m + c * s, m + r * s, s, s);
                    draw(cell, (r + c) % 2 == 0 ? light : dark);
                    const QString piece = pieceAt(7 - r, c);
                    if (piece.isEmpty()) {
                    } else if (scaling == Scaling::Svg) {
                        QSvgRenderer(mediaDir + "/" + piece + ".svg").render(&p, cell);
                    } else {
                        draw(cell, QImage(mediaDir + "/" + piece + ".png"));
                    }
                    p.drawRect(cell);
                }
            }
            p.end();
            if (!save(board, QStringLiteral("%1-%2%3.png").arg(prefix).arg(s).arg(suffix)))
                return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("quorvel-drawpieces"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Draws Quorvel's piece and square images from the DejaVu Sans chess glyphs."));
    parser.addHelpOption();
    const QCommandLineOption fontOption(QStringLiteral("font"),
                                        QStringLiteral("DejaVu Sans font file."),
                                        QStringLiteral("file"), DefaultFont);
    const QCommandLineOption previewOption(
        QStringLiteral("preview"),
        QStringLiteral(
            "Also draw start-position boards to <prefix>-<size>[-nearest|-averaged|-svg].png."),
        QStringLiteral("prefix"));
    parser.addOption(fontOption);
    parser.addOption(previewOption);
    parser.addPositionalArgument(QStringLiteral("resources-dir"),
                                 QStringLiteral("Where the compiled-in piece images go."));
    parser.addPositionalArgument(QStringLiteral("media-dir"),
                                 QStringLiteral("Where the square and piece files go."));
    parser.process(app);
    const QStringList dirs = parser.positionalArguments();
    if (dirs.size() != 2) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        return 2;
    }
    const QString resourcesDir = dirs.at(0);
    const QString mediaDir = dirs.at(1);

    // Read straight from the file: no font matching, so no other font can stand in.
    const QRawFont font(parser.value(fontOption), GlyphPixelSize, QFont::PreferNoHinting);
    if (!font.isValid()) {
        std::fprintf(stderr, "quorvel-drawpieces: cannot load font %s\n",
                     qPrintable(parser.value(fontOption)));
        return 1;
    }
    if (!QDir().mkpath(resourcesDir) || !QDir().mkpath(mediaDir)) {
        std::fprintf(stderr, "quorvel-drawpieces: cannot create the output directories\n");
        return 1;
    }

    for (const PieceKind& kind : Kinds) {
        const std::optional<Shape> shape = loadShape(font, kind.glyph);
        if (!shape) {
            std::fprintf(stderr, "quorvel-drawpieces: the font has no glyph U+%04X\n",
                         unsigned(kind.glyph));
            return 1;
        }
        const QSize resourceSize = kind.letter == 'r' ? ResourceRookSize : ResourceSize;
        for (bool white : {true, false}) {
            const QString name = QString(white ? "w" : "b") + QChar(kind.letter) + ".png";
            const QString svgName = QString(white ? "w" : "b") + QChar(kind.letter) + ".svg";
            const QByteArray svg = svgPiece(*shape, kind, white);
            if (!save(drawPiece(*shape, kind, white, resourceSize), resourcesDir + "/" + name) ||
                !save(drawPiece(*shape, kind, white, QSize(PieceFileSize, PieceFileSize)),
                      mediaDir + "/" + name) ||
                !saveText(svg, resourcesDir + "/" + svgName) ||
                !saveText(svg, mediaDir + "/" + svgName))
                return 1;
        }
    }

    if (!save(drawSquare(LightSquare, 1u, 0.03, SquareFileSize), mediaDir + "/wsq.png") ||
        !save(drawSquare(DarkSquare, 2u, 0.045, SquareFileSize), mediaDir + "/bsq.png"))
        return 1;

    if (parser.isSet(previewOption) && !writePreviews(parser.value(previewOption), mediaDir))
        return 1;
    return 0;
}
