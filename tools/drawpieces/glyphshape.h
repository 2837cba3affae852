#pragma once

// A chess glyph of a font as the drawing tools use it: its silhouette and the holes carved
// into it, curves kept.

#include <QList>
#include <QPainterPath>
#include <QRawFont>
#include <QString>

#include <algorithm>
#include <optional>
#include <vector>

// A glyph split into its silhouette and the holes carved into it, in font units with the
// base line at y = 0.
struct Shape {
    QPainterPath body;
    QPainterPath details;
};

// The glyph's closed contours, each as a path of its own, curves kept.
inline std::vector<QPainterPath> contours(const QPainterPath& glyph) {
    std::vector<QPainterPath> result;
    for (int i = 0; i < glyph.elementCount(); ++i) {
        const QPainterPath::Element e = glyph.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            result.emplace_back(QPointF(e.x, e.y));
            break;
        case QPainterPath::LineToElement:
            result.back().lineTo(e.x, e.y);
            break;
        case QPainterPath::CurveToElement: {
            const QPainterPath::Element c2 = glyph.elementAt(i + 1);
            const QPainterPath::Element end = glyph.elementAt(i + 2);
            result.back().cubicTo(e.x, e.y, c2.x, c2.y, end.x, end.y);
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    for (QPainterPath& c : result) c.closeSubpath();
    return result;
}

// Sorting the contours by how deeply they nest, rather than subtracting paths, keeps the
// edges exact: a contour inside no other is the outside of the piece, one inside an odd
// number is the rim of a hole, one inside an even number is an island within a hole.
inline std::optional<Shape> loadShape(const QRawFont& font, char32_t code) {
    const QList<quint32> glyphs = font.glyphIndexesForString(QString::fromUcs4(&code, 1));
    if (glyphs.size() != 1 || glyphs.front() == 0) return std::nullopt;
    const std::vector<QPainterPath> parts = contours(font.pathForGlyph(glyphs.front()));
    if (parts.empty()) return std::nullopt;

    Shape shape;
    shape.body.setFillRule(Qt::WindingFill);
    shape.details.setFillRule(Qt::OddEvenFill);
    for (const QPainterPath& part : parts) {
        const QPointF probe = part.elementAt(0);
        const auto depth =
            std::count_if(parts.begin(), parts.end(), [&](const QPainterPath& other) {
                return &other != &part && other.contains(probe);
            });
        (depth == 0 ? shape.body : shape.details).addPath(part);
    }
    return shape;
}
