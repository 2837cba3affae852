#include "playerbar.h"

#include "clockwidget.h"
#include "materiallabel.h"
#include "types.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>

#include <algorithm>

PlayerBar::PlayerBar(std::uint32_t side, QWidget* parent)
    : QWidget(parent), side_(side), pawn(new QLabel(this)), name(new QLabel(this)),
      materialLabel(new MaterialLabel(side, this)), clockWidget(new ClockWidget(this)) {
    const bool white = side == White;
    setObjectName(white ? QStringLiteral("whiteBar") : QStringLiteral("blackBar"));
    pawn->setObjectName(white ? QStringLiteral("whitePawn") : QStringLiteral("blackPawn"));
    pawn->setStyleSheet(white ? QStringLiteral("image: url(:/wp);")
                              : QStringLiteral("image: url(:/bp);"));
    name->setObjectName(white ? QStringLiteral("labelWhite") : QStringLiteral("labelBlack"));
    name->setText(white ? tr("Player 1") : tr("Player 2"));
    QFont bold = name->font();
    bold.setPointSize(12);
    bold.setBold(true);
    name->setFont(bold);
    name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    name->installEventFilter(this);
    clockWidget->setObjectName(white ? QStringLiteral("clockWhite") : QStringLiteral("clockBlack"));
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QSize PlayerBar::sizeHint() const {
    const int height = std::max({name->sizeHint().height(), materialLabel->sizeHint().height(),
                                 clockWidget->sizeHint().height()});
    return {name->fontMetrics().averageCharWidth() * 20, height};
}

QSize PlayerBar::minimumSizeHint() const {
    return {0, sizeHint().height()};
}

void PlayerBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

// A new name, new material or a clock shown or hidden asks for a layout: the room is shared
// out again.
bool PlayerBar::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) place();
    return QWidget::event(event);
}

bool PlayerBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == name && event->type() == QEvent::Paint) {
        // Painted cut short in the middle when it does not fit, which keeps its start and its
        // end (a version, "(failed)"); a closing remark in brackets is kept whole.
        const QRect area = name->contentsRect();
        const QFontMetrics metrics = name->fontMetrics();
        const QString text = name->text();
        const qsizetype remark = text.endsWith(u')') ? text.lastIndexOf(u" (") : -1;
        const QString tail = remark > 0 ? text.mid(remark) : QString();
        const int room = area.width() - metrics.horizontalAdvance(tail);
        const QString shown =
            remark > 0 && room > metrics.horizontalAdvance(QStringLiteral("W…"))
                ? metrics.elidedText(text.left(remark), Qt::ElideMiddle, room) + tail
                : metrics.elidedText(text, Qt::ElideMiddle, area.width());
        name->setToolTip(shown == text ? QString() : text);
        QPainter painter(name);
        name->style()->drawItemText(&painter, area, int(name->alignment()), name->palette(),
                                    name->isEnabled(), shown, name->foregroundRole());
        return true;
    }
    return false;
}

// Pawn, name, taken pieces from the left; the clock at the right. The name takes what it needs
// of what the pawn and the clock leave, the taken pieces the rest (cut at their right end).
void PlayerBar::place() {
    const int h = height();
    const int pawnSide = std::min(h, name->fontMetrics().height() + 4);
    pawn->setGeometry(0, (h - pawnSide) / 2, pawnSide, pawnSide);
    int right = width();
    if (!clockWidget->isHidden()) {
        const QSize clock = clockWidget->sizeHint();
        clockWidget->setGeometry(right - clock.width(), (h - clock.height()) / 2, clock.width(),
                                 clock.height());
        right -= clock.width() + Spacing;
    }
    const int left = pawnSide + Spacing;
    const int room = std::max(0, right - left);
    const int wanted = name->fontMetrics().horizontalAdvance(name->text()) + 2;
    const int nameWidth = std::min(wanted, room);
    name->setGeometry(left, 0, nameWidth, h);
    const int materialLeft = left + nameWidth + Spacing;
    const QSize material = materialLabel->sizeHint();
    materialLabel->setGeometry(materialLeft, (h - material.height()) / 2,
                               std::clamp(right - materialLeft, 0, material.width()),
                               material.height());
    update();
}
