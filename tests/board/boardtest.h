#pragma once

// Helpers shared by the board tests: a scratch working directory with images of our own, the
// board's look, a board on the screen showing a game controller's game as the main window
// binds them, mouse drags by square, what the board painted and told, and debug-output capture.

#include "board2d.h"
#include "boardbinding.h"
#include "debugcapture.h"
#include "enginerun.h"
#include "gamecontroller.h"
#include "notation.h"
#include "scratchdir.h"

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

// Squares by name, "e2 e4", in the order given.
inline QList<Square> squares(const QString& names) {
    QList<Square> result;
    for (const QString& name : names.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        result << sq(name.toLatin1().constData());
    return result;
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
inline QStringList uciMoves(const GameController& game) {
    QStringList moves;
    for (const PlayedMove& played : game.record().moves())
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

// A scratch working directory with media/ of our own, the board's look, the game and the
// owning window. The game is between two people until a test says otherwise.
class Scene {
public:
    explicit Scene(bool withImages = true) : dir(ScratchDir::EmptySettings) {
        if (!dir.isValid()) qWarning("no scratch run directory");
        if (withImages) {
            writeSolid(QStringLiteral("media/wsq.png"), lightImageColour);
            writeSolid(QStringLiteral("media/bsq.png"), darkImageColour);
            writePieces(QStringLiteral("media"));
        }
        game.setEngineBounds(testBounds());
        texts = std::make_unique<QSignalSpy>(&game, &GameController::message);
    }
    ~Scene() {
        texts.reset();
        enteredMoves.reset();
        board.reset();
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Builds the board (any earlier one goes first) with the look, shows it, and binds it to
    // the game.
    RecordingBoard& show(bool flipped = false) {
        board.reset();
        board = std::make_unique<RecordingBoard>();
        board->setLook(look);
        board->setAlwaysQueen(alwaysQueen);
        board->setAnimationDuration(animationMs);
        board->setFlipped(flipped);
        enteredMoves = std::make_unique<QSignalSpy>(board.get(), &Board2D::moveEntered);
        bindBoard(game, *board);
        board->resize(Width, Height);
        board->show();
        if (!QTest::qWaitForWindowExposed(board.get())) qWarning("board not exposed");
        QCoreApplication::processEvents();
        return *board;
    }

    // A game against the engine at the path (the script comes from the caller's FakeEngine),
    // the person playing White, waited for until the engine has started: true when it has. Its
    // start-up lines are not kept among the texts.
    bool playAgainst(const QString& path) {
        game.startAgainstEngine(White, {path, {}});
        const bool started = QTest::qWaitFor([this] { return !game.isBusy(); }, 3 * HangMarginMs);
        texts->clear();
        return started && game.engine(Black) != nullptr && game.acceptsMoves();
    }

    // Sets a position on the board as if the game had started from it.
    void setPosition(const char* fen) {
        GameRecord record;
        std::string reason;
        if (!record.restart(fen, &reason)) qWarning("bad FEN %s: %s", fen, reason.c_str());
        game.loadGame(record, {}, {});
        QCoreApplication::processEvents();
    }

    QStringList sent() const {
        QStringList result;
        for (const QList<QVariant>& args : *texts) result << args.at(0).toString();
        return result;
    }

    // The moves the board told since it was shown, in UCI text; a promotion has its letter only
    // when the chooser gave the piece.
    QStringList entered() const {
        QStringList result;
        for (const QList<QVariant>& args : *enteredMoves) {
            QString move = QString::fromStdString(squareName(args.at(0).value<Square>()) +
                                                  squareName(args.at(1).value<Square>()));
            const PieceCode piece = args.at(2).value<PieceCode>();
            if (piece >= Knight && piece <= Queen)
                move += QLatin1Char("nbrq"[(piece - Knight) / 2]);
            result << move;
        }
        return result;
    }

    void press(Square q, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(board.get(), button, {}, centreOf(q, board->isFlipped()));
    }
    void drag(Square from, QPoint to) {
        QTest::mousePress(board.get(), Qt::LeftButton, {}, centreOf(from, board->isFlipped()));
        QTest::mouseMove(board.get(), to);
        QTest::mouseRelease(board.get(), Qt::LeftButton, {}, to);
        QCoreApplication::processEvents();
    }
    void drag(Square from, Square to) { drag(from, centreOf(to, board->isFlipped())); }

    // What the widget would paint now, and what it has painted on the screen so far.
    QImage rendered() const { return board->grab().toImage(); }
    QImage onScreen() const {
        return board->screen()->grabWindow(board->winId()).toImage().copy(board->rect());
    }

    // The cells painted in a colour at their corner, which no piece covers, in square order:
    // the selected piece's targets (the palette's highlight) and the king in check (red).
    QList<Square> cellsShowing(const QColor& colour) const {
        const QImage image = rendered();
        QList<Square> cells;
        for (Square q = 0; q < 64; ++q)
            if (QColor(image.pixel(cornerOf(q, board->isFlipped()))).name() == colour.name())
                cells << q;
        return cells;
    }
    QList<Square> highlighted() const {
        return cellsShowing(board->palette().color(QPalette::Highlight));
    }
    QList<Square> checkMarked() const { return cellsShowing(QColor(255, 0, 0)); }

    ScratchDir dir;
    QMainWindow window;
    BoardLook look;
    bool alwaysQueen = true;
    // No slides unless a test asks for them: every position is shown at once.
    int animationMs = 0;
    GameController game;
    std::unique_ptr<RecordingBoard> board;
    // The game's lines for the pane.
    std::unique_ptr<QSignalSpy> texts;
    // The board's moveEntered().
    std::unique_ptr<QSignalSpy> enteredMoves;
};

} // namespace boardtest
