/*
 * Shows a game's result on a translucent plate laid over the board. showResult fills the texts,
 * then places and shows the banner; an event filter on the board places it again when the board is
 * resized or shown. A left click, the close button or Escape hides it, and the same object serves
 * the next result.
 */
#include "resultbanner.h"

#include "board2d.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Dark enough for white text over the light squares, light enough to let the board show.
const QColor PlateColour(24, 24, 28, 205);
constexpr int Radius = 10;

} // namespace

// The board is the parent, so it owns the banner, and the banner's geometry is in the board's
// coordinates.
ResultBanner::ResultBanner(Board2D* onBoard)
    : QWidget(onBoard), board(onBoard), result(new QLabel(this)), reason(new QLabel(this)),
      closer(new QToolButton(this)) {
    setObjectName(QStringLiteral("resultBanner"));
    // paintEvent draws a partly transparent plate, so Qt must not fill the background first.
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::PointingHandCursor);
    result->setObjectName(QStringLiteral("resultText"));
    reason->setObjectName(QStringLiteral("resultReason"));
    for (QLabel* label : {result, reason}) {
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        // Presses on the texts pass through to the banner, whose mousePressEvent then hides it.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    reason->setWordWrap(true);
    QFont big = result->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 2);
    result->setFont(big);
    QFont medium = reason->font();
    medium.setPointSizeF(medium.pointSizeF() * 1.2);
    reason->setFont(medium);

    closer->setObjectName(QStringLiteral("resultClose"));
    closer->setText(QStringLiteral("×"));
    closer->setToolTip(tr("Close"));
    closer->setAccessibleName(tr("Close"));
    closer->setAutoRaise(true);
    closer->setStyleSheet(QStringLiteral("color: white;"));
    connect(closer, &QToolButton::clicked, this, &QWidget::hide);
    // Only while the banner is shown: a hidden widget's shortcut does not fire.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::hide);

    auto* text = new QVBoxLayout;
    text->addWidget(result);
    text->addWidget(reason);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 4, 10);
    row->addLayout(text, 1);
    row->addWidget(closer, 0, Qt::AlignTop);

    board->installEventFilter(this);
    hide();
}

QString ResultBanner::symbol(GameResult result) {
    switch (result) {
    case GameResult::WhiteWins:
        return QStringLiteral("1-0");
    case GameResult::BlackWins:
        return QStringLiteral("0-1");
    case GameResult::Draw:
        return QStringLiteral("½-½");
    // Covers every value without a winner or a draw. These texts are for display: the draw uses ½,
    // unlike the 1/2-1/2 of PGN.
    default:
        return QStringLiteral("*");
    }
}

// The texts are set before place(), which measures them. An empty reason is hidden so that the
// layout keeps no room for it.
void ResultBanner::showResult(GameResult gameResult, const QString& text) {
    result->setText(symbol(gameResult));
    reason->setText(text);
    reason->setVisible(!text.isEmpty());
    place();
    show();
    raise();
}

QString ResultBanner::resultText() const {
    return result->text();
}

QString ResultBanner::reasonText() const {
    return reason->text();
}

bool ResultBanner::eventFilter(QObject* watched, QEvent* event) {
    if (watched == board && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        place();
    // The event is only observed, not consumed, so the board still handles it.
    return QWidget::eventFilter(watched, event);
}

void ResultBanner::place() {
    // Cells 0 and 63 serve as opposite corners; their union covers all the squares, whichever way
    // the board is turned.
    const QRect squares = board->cellRect(0).united(board->cellRect(63));
    // With squares 480 wide the limit is 360: a hint of 200 is raised to 240, one of 500 is cut to
    // 360. On a small board the limit beats the 240.
    const int width = std::min(squares.width() * 3 / 4, std::max(sizeHint().width(), 240));
    // The reason wraps, so the height depends on the width just chosen. heightForWidth is negative
    // when the layout has no such dependence, and the size hint then serves.
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    // A sixteenth of the board's height is half a square: 30 pixels down on a board of 480.
    setGeometry(squares.center().x() - width / 2, squares.top() + squares.height() / 16, width,
                height);
}

void ResultBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 255, 90), 1));
    painter.setBrush(PlateColour);
    // The inset of half a pixel keeps the one-pixel outline inside the widget and on pixel
    // centres.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Radius, Radius);
}

void ResultBanner::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) hide();
    // Other buttons leave the banner up, but their presses are accepted too; an ignored press
    // would go on to the board beneath.
    event->accept();
}
