#include "playerbar.h"

#include "materiallabel.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>

PlayerBar::PlayerBar(QLabel* label, std::uint32_t side, QGridLayout* grid)
    : QWidget(label->parentWidget()), name(label), materialLabel(new MaterialLabel(side, this)) {
    setObjectName(label->objectName() + QStringLiteral("Bar"));
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rowSpan, &columnSpan);
    grid->removeWidget(label);
    grid->addWidget(this, row, column, rowSpan, columnSpan);
    setSizePolicy(QSizePolicy::Preferred, label->sizePolicy().verticalPolicy());
    setMaximumWidth(label->fontMetrics().averageCharWidth() * MostChars);

    auto* layout = new QHBoxLayout(this);
    // The bar's own hints hold, whatever its contents would ask.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    label->setParent(this);
    // The bar gives the name what the material leaves: a minimum of its own, so that the text
    // never asks for more. Not expanding: that would make the bar take room from the board.
    label->setSizePolicy(QSizePolicy::Preferred, label->sizePolicy().verticalPolicy());
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("W…")));
    // No stretch either, for the same reason: the name takes what the material leaves.
    layout->addWidget(label);
    materialLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(materialLabel, 0, Qt::AlignVCenter);
    label->installEventFilter(this);
}

QSize PlayerBar::sizeHint() const {
    const QFontMetrics metrics = name->fontMetrics();
    return {metrics.averageCharWidth() * HintChars,
            qMax(name->sizeHint().height(), materialLabel->sizeHint().height())};
}

QSize PlayerBar::minimumSizeHint() const {
    return {name->minimumWidth(), sizeHint().height()};
}

// Paints the name cut short in the middle when it does not fit, which keeps its start and its
// end (a version, "(failed)"). The full text stays the label's text and becomes its tool tip.
bool PlayerBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched != name || event->type() != QEvent::Paint) return false;
    const QRect area = name->contentsRect();
    const QFontMetrics metrics = name->fontMetrics();
    // A closing remark in brackets ("(failed)") is kept whole; the name before it is cut.
    const QString text = name->text();
    const qsizetype remark = text.endsWith(u')') ? text.lastIndexOf(u" (") : -1;
    const QString tail = remark > 0 ? text.mid(remark) : QString();
    const int room = area.width() - metrics.horizontalAdvance(tail);
    const QString shown =
        remark > 0 && room > metrics.horizontalAdvance(QStringLiteral("W…"))
            ? metrics.elidedText(text.left(remark), Qt::ElideMiddle, room) + tail
            : metrics.elidedText(text, Qt::ElideMiddle, area.width());
    name->setToolTip(shown == name->text() ? QString() : name->text());
    QPainter painter(name);
    name->style()->drawItemText(&painter, area, int(name->alignment()), name->palette(),
                                name->isEnabled(), shown, name->foregroundRole());
    return true;
}
