/*
 * Builds a column of four piece buttons and reports the outcome by one signal. While open it
 * filters the whole application's events to notice Escape and presses outside it. A click, Escape
 * or an outside press each goes through finish() before its signal, and the done flag keeps a
 * second outcome from being reported. The owner must call place() to position the column, and show
 * it.
 */
#include "promotionchooser.h"

#include "pieceset.h"

#include <QApplication>
#include <QKeyEvent>
#include <QToolButton>

namespace {

QString pieceName(PieceCode piece) {
    switch (piece) {
    case Queen:
        return PromotionChooser::tr("Queen");
    case Knight:
        return PromotionChooser::tr("Knight");
    case Rook:
        return PromotionChooser::tr("Rook");
    default:
        return PromotionChooser::tr("Bishop");
    }
}

// These names are not translated, so a button can be found by name in any language.
const char* objectNameOf(PieceCode piece) {
    switch (piece) {
    case Queen:
        return "promoteQueen";
    case Knight:
        return "promoteKnight";
    case Rook:
        return "promoteRook";
    default:
        return "promoteBishop";
    }
}

} // namespace

PromotionChooser::PromotionChooser(const PieceSet& pieces, std::uint32_t side, int cell,
                                   QWidget* board)
    : QWidget(board), cellSide(cell) {
    setObjectName(QStringLiteral("PromotionChooser"));
    // A child widget paints no background by default; without this the board would show through
    // between the pieces.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    // A cell of 64 gives an inset of 4 and a picture edge of 56; cells under 16 still get 1.
    const int inset = qMax(1, cell / 16);
    for (int i = 0; i < 4; ++i) {
        const PieceCode piece = Offered[i];
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(objectNameOf(piece)));
        button->setAutoRaise(true);
        button->setGeometry(0, i * cell, cell, cell);
        button->setToolTip(pieceName(piece));
        button->setAccessibleName(pieceName(piece));
        const int edge = cell - 2 * inset;
        // Adding the side to a colourless code sets its colour bit. The set is read only during
        // construction, so later changes to it do not reach these icons.
        const QPixmap image =
            pieces.pixmap(PieceCode(piece + side), edge, board->devicePixelRatioF());
        // Without a piece image the piece is named, so the choice can still be made.
        if (image.isNull()) {
            button->setText(pieceName(piece));
        } else {
            button->setIconSize(QSize(edge, edge));
            button->setIcon(QIcon(image));
        }
        connect(button, &QToolButton::clicked, this, [this, piece] {
            if (done) return;
            // Closing comes first, so whoever receives the signal finds the chooser hidden and its
            // filter removed. The piece sent carries no colour.
            finish();
            emit chosen(piece);
        });
        buttons[i] = button;
    }
    resize(cell, 4 * cell);
    // Presses and keys anywhere in the program are watched, so that a click beside the chooser
    // or Escape with the focus elsewhere puts the pawn back.
    qApp->installEventFilter(this);
}

PromotionChooser::~PromotionChooser() {
    // Covers a chooser deleted while still open; after finish() it has no effect.
    qApp->removeEventFilter(this);
}

void PromotionChooser::place(const QRect& cell, bool downwards) {
    const int top = downwards ? cell.top() : cell.top() - 3 * cellSide;
    // Offered[0] lands on the given cell either way. Upwards from a cell at 448 with side 64, the
    // column starts at 256 and the queen sits 192 below that, at 448.
    for (int i = 0; i < 4; ++i) buttons[i]->move(0, (downwards ? i : 3 - i) * cellSide);
    setGeometry(cell.left(), top, cellSide, 4 * cellSide);
    raise();
}

QToolButton* PromotionChooser::button(PieceCode piece) const {
    for (int i = 0; i < 4; ++i)
        if (Offered[i] == (piece & ~1)) return buttons[i];
    return nullptr;
}

bool PromotionChooser::eventFilter(QObject* watched, QEvent* event) {
    if (done) return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
        finish();
        emit cancelled();
        // Escape is consumed here, so it does not also act on the widget that has the focus.
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // The window system's own objects see the press first; the widget it reaches decides.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget == this || isAncestorOf(widget)) return false;
        finish();
        emit cancelled();
        // The press is passed on, so the widget clicked still receives it. The board itself counts
        // as outside, being the parent and not a descendant.
        return false;
    }
    default:
        return false;
    }
}

void PromotionChooser::finish() {
    done = true;
    qApp->removeEventFilter(this);
    hide();
}
