#pragma once

#include "types.h"

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class QSvgRenderer;

// The twelve piece pictures the board, the promotion chooser and the material labels draw.
// A person's own folder of pictures (wp.svg or wp.png … bk.svg or bk.png) is used where it
// has them; every piece it lacks comes from Quorvel's own set, SVG compiled into the program,
// with its PNG image as the last resort. SVG pictures are rendered at the size they are drawn
// and the screen's device pixel ratio, so they are sharp at any size; bitmaps are scaled with a
// smoothing filter. The renderings of the last few sizes asked are kept.
//
// A plain value: copies share the loaded pictures. Used on the GUI thread only (QPixmap).
class PieceSet {
public:
    // Where a piece's picture came from.
    enum class Origin {
        FolderSvg, // the person's folder, SVG
        FolderPng, // the person's folder, PNG
        OwnSvg,    // Quorvel's own set, SVG
        OwnPng,    // Quorvel's own set, PNG (the SVG could not be rendered)
        None,      // nothing could be loaded: the piece is not drawn
    };

    // Bounds on a person's pictures, so that a huge or hostile file cannot stall the board.
    static constexpr qint64 MaxSvgBytes = 1 << 20;
    static constexpr int MaxImageSide = 4096;
    // The side of a picture for callers that ask for none in particular.
    static constexpr int DefaultSide = 64;
    // How many sizes of renderings are kept (the board's square, the chooser, the labels …).
    static constexpr int CachedSizes = 4;

    // Quorvel's own set.
    PieceSet();

    // Loads the pictures of a folder; the pieces it lacks (or has only in a file that cannot be
    // read, or too large a one) come from Quorvel's own set. An empty folder name, or one that
    // does not exist, gives Quorvel's own set whole.
    void load(const QString& folder);
    // The folder's pictures that were missing or unreadable, by file stem ("wp" … "bk"), in
    // piece-code order; empty when the folder had all twelve or no folder was given.
    const QStringList& missing() const { return missing_; }
    const QString& folder() const { return folder_; }
    Origin origin(PieceCode piece) const;

    // The piece for a square of side logical pixels on a device with the given pixel ratio:
    // side × ratio device pixels, carrying the ratio, so that drawing it into the square's
    // rectangle maps it 1:1 onto the device. Null for a code that is no piece, a side below 1,
    // or a piece that could not be loaded.
    QPixmap pixmap(PieceCode piece, int side, qreal devicePixelRatio = 1.0) const;

    // "wp" … "bk" for the piece codes 2 … 13; empty for any other.
    static QString fileStem(PieceCode piece);

private:
    struct Picture {
        std::shared_ptr<QSvgRenderer> svg;
        QImage bitmap;
        Origin origin = Origin::None;
    };
    struct Rendered {
        int pixels = 0;
        qreal ratio = 1.0;
        std::array<QPixmap, 12> pieces;
    };

    static Picture loadSvg(const QString& path, Origin origin);
    static Picture loadBitmap(const QString& path, Origin origin);
    static Picture ownPicture(PieceCode piece);
    static QImage render(const Picture& picture, int pixels);

    std::array<Picture, 12> pictures;
    QStringList missing_;
    QString folder_;
    // Most recently used first.
    mutable std::vector<Rendered> cache;
};
