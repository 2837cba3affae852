/*
 * Loads a picture for each piece code, then renders it on demand at the size asked. The loaders
 * report failure by returning a Picture whose origin is None, and load() and ownPicture() use that
 * to move on to the next source. pixmap() draws from the loaded pictures and keeps the results in
 * a small cache, which load() empties. That cache changes even in a const call.
 */
#include "pieceset.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

namespace {

// King + 1 is the black king, the last code. Codes that pass give piece - Pawn from 0 to 11, a
// valid index into the arrays of twelve.
bool isPiece(PieceCode piece) {
    return piece >= Pawn && piece <= King + 1;
}

} // namespace

PieceSet::PieceSet() {
    load(QString());
}

QString PieceSet::fileStem(PieceCode piece) {
    if (!isPiece(piece)) return {};
    // Each kind has two letters, one per colour: code 5 reads index 3, 'n', and being odd gives
    // "bn".
    const char kind = "ppnnbbrrqqkk"[piece - Pawn];
    return QString(QChar((piece & 1) ? 'b' : 'w')) + QChar(kind);
}

PieceSet::Picture PieceSet::loadSvg(const QString& path, Origin origin) {
    const QFileInfo file(path);
    if (!file.isFile() || file.size() > MaxSvgBytes) return {};
    auto renderer = std::make_shared<QSvgRenderer>(path);
    if (!renderer->isValid() || renderer->defaultSize().isEmpty()) return {};
    // A picture that is not square stands centred in the square, as drawn.
    renderer->setAspectRatioMode(Qt::KeepAspectRatio);
    return {std::move(renderer), QImage(), origin};
}

PieceSet::Picture PieceSet::loadBitmap(const QString& path, Origin origin) {
    if (!QFileInfo(path).isFile()) return {};
    QImageReader reader(path);
    const QSize size = reader.size();
    // The size is read before decoding, so a huge image is refused without being unpacked. Not
    // every format tells its size beforehand, hence the second test after reading.
    if (size.isValid() && (size.width() > MaxImageSide || size.height() > MaxImageSide)) return {};
    QImage image = reader.read();
    if (image.isNull() || image.width() > MaxImageSide || image.height() > MaxImageSide) return {};
    return {nullptr, image.convertToFormat(QImage::Format_ARGB32_Premultiplied), origin};
}

PieceSet::Picture PieceSet::ownPicture(PieceCode piece) {
    const QString stem = fileStem(piece);
    Picture picture =
        loadSvg(QStringLiteral(":/pieces/") + stem + QStringLiteral(".svg"), Origin::OwnSvg);
    if (picture.origin == Origin::None)
        picture = loadBitmap(QStringLiteral(":/") + stem, Origin::OwnPng);
    return picture;
}

void PieceSet::load(const QString& folder) {
    // Renderings are keyed by size and ratio, not by folder, so old ones would otherwise be shown
    // for the new set.
    cache.clear();
    missing_.clear();
    const QDir dir(folder);
    // An empty name must be ruled out separately, because QDir takes it as the current directory.
    const bool useFolder = !folder.isEmpty() && dir.exists();
    folder_ = useFolder ? folder : QString();
    for (PieceCode piece = Pawn; piece <= King + 1; ++piece) {
        Picture& picture = pictures[std::size_t(piece - Pawn)];
        // Without this reset a picture from an earlier load would keep its origin and stop the
        // fallback below.
        picture = {};
        if (useFolder) {
            const QString stem = dir.filePath(fileStem(piece));
            picture = loadSvg(stem + QStringLiteral(".svg"), Origin::FolderSvg);
            if (picture.origin == Origin::None)
                picture = loadBitmap(stem + QStringLiteral(".png"), Origin::FolderPng);
            // Noted before the fallback, which would hide that the folder had no usable picture.
            if (picture.origin == Origin::None) missing_ << fileStem(piece);
        }
        if (picture.origin == Origin::None) picture = ownPicture(piece);
    }
}

PieceSet::Origin PieceSet::origin(PieceCode piece) const {
    return isPiece(piece) ? pictures[std::size_t(piece - Pawn)].origin : Origin::None;
}

QImage PieceSet::render(const Picture& picture, int pixels) {
    if (picture.svg) {
        QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared before the SVG is painted over it.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        picture.svg->render(&painter, QRectF(0, 0, pixels, pixels));
        return image;
    }
    // As the board has always drawn a person's images: stretched to fill the square.
    if (!picture.bitmap.isNull())
        return picture.bitmap.scaled(pixels, pixels, Qt::IgnoreAspectRatio,
                                     Qt::SmoothTransformation);
    return {};
}

QPixmap PieceSet::pixmap(PieceCode piece, int side, qreal devicePixelRatio) const {
    if (!isPiece(piece) || side < 1) return {};
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // For example, side 45 at ratio 1.5 gives 67.5, rounded to 68 device pixels.
    const int pixels = std::max(1, qRound(side * ratio));
    auto entry = std::find_if(cache.begin(), cache.end(), [&](const Rendered& r) {
        // Both must match: 64 at ratio 2 and 128 at ratio 1 have 128 pixels each, but their
        // pixmaps carry different ratios.
        return r.pixels == pixels && qFuzzyCompare(r.ratio, ratio);
    });
    if (entry == cache.end()) {
        if (int(cache.size()) >= CachedSizes) cache.pop_back();
        cache.insert(cache.begin(), Rendered{pixels, ratio, {}});
    } else if (entry != cache.begin()) {
        // Moves the entry found to the front and keeps the others in order, so the last is the one
        // least recently used. Either branch leaves the wanted size at cache.front().
        std::rotate(cache.begin(), entry, entry + 1);
    }
    QPixmap& rendered = cache.front().pieces[std::size_t(piece - Pawn)];
    // Pieces are rendered one by one when first asked for. A failed rendering is not stored, so
    // the next call tries again.
    if (rendered.isNull()) {
        const QImage image = render(pictures[std::size_t(piece - Pawn)], pixels);
        if (image.isNull()) return {};
        rendered = QPixmap::fromImage(image);
        rendered.setDevicePixelRatio(ratio);
    }
    return rendered;
}
