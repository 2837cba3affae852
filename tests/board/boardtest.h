#pragma once

// Helpers shared by the board tests: a scratch working directory with images of our own,
// the settings object, a board on the screen, mouse drags by square and debug-output capture.

#include "board2d.h"
#include "debugcapture.h"
#include "engine.h"
#include "enginerun.h"
#include "scratchdir.h"
#include "settings.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace boardtest {

// The widget size the tests use: squares of 40 pixels, margins of 20, and room right of the
// board for the side indicators.
constexpr int Width = 400;
constexpr int Height = 360;
constexpr int S = 40;
constexpr int M = 20;

constexpr Square sq(const char* name) {
    return (name[0] - 'a') + 8 * (name[1] - '1');
}

// Solid square images and, for each piece, a transparent image with a coloured middle, so
// that a cell shows its square at the corners and its piece in the middle.
inline const QColor lightImageColour(230, 200, 150);
inline const QColor darkImageColour(120, 80, 40);
inline QColor pieceColour(PieceCode code) {
    return QColor(18 * code, 250 - 15 * code, 60 + 12 * code);
}

// A square's colour under the last move's tint, blended as the board's painter blends it.
inline QString tinted(const QColor& square) {
    QImage image(1, 1, QImage::Format_RGB32);
    image.fill(square);
    QPainter painter(&image);
    painter.fillRect(image.rect(), Board2D::lastMoveTint());
    painter.end();
    return QColor(image.pixel(0, 0)).name();
}

inline const char* const pieceFiles[12] = {"wp", "bp", "wn", "bn", "wb", "bb",
                                           "wr", "br", "wq", "bq", "wk", "bk"};

inline bool writeSolid(const QString& path, const QColor& colour) {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(colour);
    return image.save(path, "PNG");
}

inline bool writePieces(const QString& dir) {
    for (int i = 0; i < 12; ++i) {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        for (int y = 2; y < 6; ++y)
            for (int x = 2; x < 6; ++x) image.setPixelColor(x, y, pieceColour(2 + i));
        if (!image.save(dir + QLatin1Char('/') + QLatin1String(pieceFiles[i]) + ".png", "PNG"))
            return false;
    }
    return true;
}

// The game's moves in UCI text, as the engine is told them.
inline QStringList uciMoves(const Board2D& board) {
    QStringList moves;
    for (const PlayedMove& played : board.record().moves())
        moves << QString::fromStdString(played.uci);
    return moves;
}

// Where a square's cell is on a Width x Height board, worked out here rather than asked of it.
inline QRect cellOf(Square q, bool flipped = false) {
    const int column = flipped ? 7 - (q & 7) : (q & 7);
    const int row = flipped ? (q >> 3) : 7 - (q >> 3);
    return QRect(M + column * S, M + row * S, S, S);
}
inline QPoint centreOf(Square q, bool flipped = false) {
    return cellOf(q, flipped).topLeft() + QPoint(S / 2, S / 2);
}
// A point inside the cell that its piece image leaves uncovered.
inline QPoint cornerOf(Square q, bool flipped = false) {
    return cellOf(q, flipped).topLeft() + QPoint(3, 3);
}

// Records the region of every paint event, so tests can see which cells a change repainted.
class RecordingBoard : public Board2D {
public:
    using Board2D::Board2D;
    QList<QRegion> painted;

    // The cells (as squares) that one painted region meets.
    QList<Square> cellsIn(const QRegion& region) const {
        QList<Square> cells;
        for (Square q = 0; q < 64; ++q)
            if (region.intersects(cellRect(q))) cells << q;
        return cells;
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        painted << event->region();
        Board2D::paintEvent(event);
    }
};

// A scratch working directory with media/ of our own, the settings and the owning window.
class Scene {
public:
    explicit Scene(bool withImages = true) : dir(ScratchDir::EmptySettings) {
        if (!dir.isValid()) qWarning("no scratch run directory");
        if (withImages) {
            writeSolid(QStringLiteral("media/wsq.png"), lightImageColour);
            writeSolid(QStringLiteral("media/bsq.png"), darkImageColour);
            writePieces(QStringLiteral("media"));
        }
        settings = new Settings(&window);
    }
    ~Scene() {
        texts.reset();
        board.reset();
        engine.reset();
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Builds the board (any earlier one goes first), shows it and connects a spy to its texts.
    RecordingBoard& show(bool flipped = false) {
        texts.reset();
        board.reset();
        board = std::make_unique<RecordingBoard>(settings);
        board->flipped = flipped;
        board->resize(Width, Height);
        board->show();
        if (!QTest::qWaitForWindowExposed(board.get())) qWarning("board not exposed");
        texts = std::make_unique<QSignalSpy>(board.get(), &Board2D::sendTextUI);
        QCoreApplication::processEvents();
        return *board;
    }

    // Starts an engine (the script comes from the caller's FakeEngine) for the boards to use.
    bool startEngine(const QString& path, const EngineBounds& bounds = testBounds()) {
        engine = std::make_unique<Engine>(bounds);
        return launchAndWait(*engine, path);
    }

    // Sets a position on the board as if the game had started from it.
    void setPosition(const char* fen) {
        std::string reason;
        if (!board->startFrom(fen, &reason)) qWarning("bad FEN %s: %s", fen, reason.c_str());
        QCoreApplication::processEvents();
    }

    QStringList sent() const {
        QStringList result;
        for (const QList<QVariant>& args : *texts) result << args.at(0).toString();
        return result;
    }

    void press(Square q, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(board.get(), button, {}, centreOf(q, board->flipped));
    }
    void drag(Square from, QPoint to) {
        QTest::mousePress(board.get(), Qt::LeftButton, {}, centreOf(from, board->flipped));
        QTest::mouseMove(board.get(), to);
        QTest::mouseRelease(board.get(), Qt::LeftButton, {}, to);
        QCoreApplication::processEvents();
    }
    void drag(Square from, Square to) { drag(from, centreOf(to, board->flipped)); }

    // What the widget would paint now, and what it has painted on the screen so far.
    QImage rendered() const { return board->grab().toImage(); }
    QImage onScreen() const {
        return board->screen()->grabWindow(board->winId()).toImage().copy(board->rect());
    }

    ScratchDir dir;
    QMainWindow window;
    Settings* settings = nullptr;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<RecordingBoard> board;
    std::unique_ptr<QSignalSpy> texts;
};

} // namespace boardtest
