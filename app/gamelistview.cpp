/*
 * Draws and steers a table whose rows are worked out from the scroll position. The vertical scroll
 * bar's value is the first row shown, so painting, hit testing and scrolling convert between rows
 * and pixels with one row height, while the header gives each column's place and width. The
 * selection is a persistent index, which Qt moves along with its row as the model sorts or grows.
 * Keys and mouse reach it through selectRow, model signals through rowsInserted or layoutChanged,
 * and these end in currentMayHaveMoved, which tells listeners of a new row number. Scroll ranges
 * are updated before scrolling, as a scroll bar clamps its value to its range.
 */
#include "gamelistview.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>

#include <algorithm>

GameListView::GameListView(QWidget* parent)
    : QAbstractScrollArea(parent), header(new QHeaderView(Qt::Horizontal, this)),
      delegate(new QStyledItemDelegate(this)) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MacShowFocusRect);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setFocusPolicy(Qt::NoFocus);
    connect(header, &QHeaderView::sectionResized, this, [this] {
        updateScrollBars();
        viewport()->update();
    });
    connect(header, &QHeaderView::geometriesChanged, this, &GameListView::updateGeometries);
    // The header emits this for a click and also when setSortIndicator changes the indicator;
    // sortByColumn relies on the second case.
    connect(header, &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) {
                if (sorting) sortNow(column, order);
            });
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(20);
    // Text height plus 6 pixels. rowsInSight, rowAt and paintEvent divide by it, so it must be set
    // before the first geometry update.
    height = fontMetrics().height() + 6;
}

// The header is our child and outlives this body: hidden while the widget goes, it would still
// tell us of its geometry.
GameListView::~GameListView() {
    disconnect(header, nullptr, this, nullptr);
}

void GameListView::setModel(QAbstractItemModel* model) {
    if (source) disconnect(source, nullptr, this, nullptr);
    source = model;
    current = QPersistentModelIndex();
    reportedRow = -1;
    header->setModel(model);
    if (model) {
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex& parent, int first) {
                    if (!parent.isValid()) rowsInserted(first);
                });
        connect(model, &QAbstractItemModel::rowsRemoved, this, &GameListView::layoutChanged);
        connect(model, &QAbstractItemModel::layoutChanged, this, &GameListView::layoutChanged);
        // A reset makes Qt invalidate persistent indexes, so layoutChanged finds no current row to
        // scroll to and reports -1 if a row was selected before.
        connect(model, &QAbstractItemModel::modelReset, this, [this] {
            verticalScrollBar()->setValue(0);
            layoutChanged();
        });
        connect(model, &QAbstractItemModel::dataChanged, viewport(),
                qOverload<>(&QWidget::update));
        // The model is already being torn down here and must not be called again. With a null
        // source the vertical range falls to 0 and painting leaves the rows out.
        connect(model, &QObject::destroyed, this, [this] {
            source = nullptr;
            updateScrollBars();
        });
    }
    updateGeometries();
    viewport()->update();
}

void GameListView::setColumnWidth(int column, int width) {
    header->resizeSection(column, width);
}

void GameListView::setAlternatingRowColors(bool on) {
    alternating = on;
    viewport()->update();
}

void GameListView::setSortingEnabled(bool on) {
    sorting = on;
    header->setSortIndicatorShown(on);
    header->setSectionsClickable(on);
    if (on) sortNow(header->sortIndicatorSection(), header->sortIndicatorOrder());
}

// Sorts once on either path. With sorting on, a changed indicator sorts through the header's
// signal; an unchanged one emits nothing, and with sorting off the signal's handler does nothing,
// so in those two cases sortNow is called directly.
void GameListView::sortByColumn(int column, Qt::SortOrder order) {
    const bool same = header->sortIndicatorSection() == column &&
                      header->sortIndicatorOrder() == order;
    header->setSortIndicator(column, order); // sorts, through its signal, when sorting is on
    if (same || !sorting) sortNow(column, order);
}

void GameListView::sortNow(int column, Qt::SortOrder order) {
    if (source && column >= 0) source->sort(column, order);
}

// A row outside the model counts as -1 and clears the selection. Selecting the current row again
// still scrolls to it, which brings it back after the user has scrolled away, but emits nothing.
void GameListView::selectRow(int row) {
    if (!source || row < 0 || row >= source->rowCount()) row = -1;
    if (row != currentRow()) {
        current = row < 0 ? QPersistentModelIndex() : QPersistentModelIndex(source->index(row, 0));
        viewport()->update();
    }
    if (row >= 0) scrollTo(row);
    currentMayHaveMoved();
}

int GameListView::topRow() const {
    return verticalScrollBar()->value();
}

// At least 1, even for a viewport lower than one row, so that a page step moves and scrollTo has a
// row to aim at. With rows of 20 pixels, a viewport of 190 gives 9; the half row below is not
// counted.
int GameListView::rowsInSight() const {
    return std::max(1, viewport()->height() / height);
}

// With rows of 20 pixels and row 100 on top, y = 45 gives 100 + 2 = 102. The space below the last
// row gives -1.
int GameListView::rowAt(int y) const {
    if (!source || y < 0) return -1;
    const int row = topRow() + y / height;
    return row < source->rowCount() ? row : -1;
}

QRect GameListView::visualRect(int row, int column) const {
    const int top = topRow();
    if (!source || row < top || row > top + viewport()->height() / height ||
        row >= source->rowCount() || header->isSectionHidden(column))
        return {};
    // The header's viewport position already takes in the horizontal scroll offset and moved
    // columns.
    return {header->sectionViewportPosition(column), (row - top) * height,
            header->sectionSize(column), height};
}

// Scrolls as little as it can: a row above becomes the top one, a row below becomes the last one
// wholly in sight. With 9 rows in sight from row 100, row 120 sets the top to 112, showing 112 to
// 120.
void GameListView::scrollTo(int row) {
    const int top = topRow();
    if (row < top)
        verticalScrollBar()->setValue(row);
    else if (row >= top + rowsInSight())
        verticalScrollBar()->setValue(row - rowsInSight() + 1);
}

void GameListView::scrollToBottom() {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void GameListView::rowsInserted(int first) {
    updateScrollBars();
    // Rows added below the sight (a list filling) need no paint.
    if (first <= topRow() + rowsInSight()) viewport()->update();
    // Rows inserted at or above the current one push it down, so its number can change though the
    // same row stays selected.
    currentMayHaveMoved();
}

// Runs after a sort, a filter change, a removal or a reset. The selected row may have gone
// anywhere, so the view follows it; the ranges come first, or the scroll could be clamped to the
// old row count.
void GameListView::layoutChanged() {
    updateScrollBars();
    if (currentRow() >= 0) scrollTo(currentRow());
    viewport()->update();
    currentMayHaveMoved();
}

// May be called after anything that could move the selection, as it compares with the last row
// reported. That row is stored before the signal goes out, so a slot that selects another row is
// reported in its turn and not mixed up with this one.
void GameListView::currentMayHaveMoved() {
    const int row = currentRow();
    if (row == reportedRow) return;
    reportedRow = row;
    describeCurrent();
    emit currentRowChanged(row);
}

// Gives assistive tools the selected row as one text of "header: value" pairs, as the cells are
// only painted and are no widgets. It is skipped while no such tool is active, which saves reading
// the cells on each move. With no row the text is empty.
void GameListView::describeCurrent() {
    if (!QAccessible::isActive()) return;
    QStringList cells;
    const int row = currentRow();
    for (int column = 0; row >= 0 && column < source->columnCount(); ++column)
        cells << source->headerData(column, Qt::Horizontal).toString() + QLatin1String(": ") +
                     source->index(row, column).data().toString();
    setAccessibleDescription(cells.join(QLatin1String(", ")));
}

// Reserves a top margin as high as the header and lays the header into it, just above the
// viewport. The margin is set before the viewport's geometry is read, since it moves the viewport.
// Margins and scroll bars can resize the viewport and so call resizeEvent, and the flag stops that
// from recursing.
void GameListView::updateGeometries() {
    if (inGeometries) return;
    inGeometries = true;
    const int headerHeight = header->isHidden() ? 0 : header->sizeHint().height();
    setViewportMargins(0, headerHeight, 0, 0);
    const QRect sight = viewport()->geometry();
    header->setGeometry(sight.left(), sight.top() - headerHeight, sight.width(), headerHeight);
    updateScrollBars();
    inGeometries = false;
}

// The vertical bar counts rows, the horizontal one pixels. With 1000 rows and 9 in sight the top
// row runs from 0 to 991; columns 700 pixels wide in a viewport of 500 scroll from 0 to 200.
void GameListView::updateScrollBars() {
    const int rows = source ? source->rowCount() : 0;
    const int inSight = rowsInSight();
    verticalScrollBar()->setPageStep(inSight);
    verticalScrollBar()->setRange(0, std::max(0, rows - inSight));
    const int width = viewport()->width();
    horizontalScrollBar()->setPageStep(width);
    horizontalScrollBar()->setRange(0, std::max(0, header->length() - width));
}

void GameListView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateGeometries();
}

// The viewport is repainted whole: dy is a difference in rows, not pixels, so the picture cannot
// simply be shifted by it. The header takes its offset here, and cells then get their x from the
// header.
void GameListView::scrollContentsBy(int dx, int) {
    if (dx != 0) header->setOffset(horizontalScrollBar()->value());
    viewport()->update();
}

void GameListView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // The new height must be known before updateGeometries works out how many rows fit.
        height = fontMetrics().height() + 6;
        updateGeometries();
        viewport()->update();
    }
}

void GameListView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void GameListView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

QStyleOptionViewItem GameListView::itemOption() const {
    QStyleOptionViewItem option;
    option.initFrom(this);
    // Focus and hover are taken out of the shared option so that single cells don't show them;
    // paintEvent draws one focus frame around the whole row.
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    if (isEnabled()) option.state |= QStyle::State_Enabled;
    option.font = font();
    option.fontMetrics = fontMetrics();
    option.widget = this;
    option.showDecorationSelected = true;
    option.textElideMode = Qt::ElideRight;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.decorationSize = QSize(0, 0);
    return option;
}

void GameListView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    if (!source) return;
    const int rows = source->rowCount();
    const int top = topRow();
    const QRect area = event->rect();
    // Only rows touching the exposed area are read from the model. With rows of 20 pixels and row
    // 100 on top, an area from y = 45 to 130 paints rows 102 to 106.
    const int first = top + std::max(0, area.top()) / height;
    const int last = std::min(rows - 1, top + area.bottom() / height);
    const int width = viewport()->width();
    const QStyleOptionViewItem base = itemOption();
    const auto gridHint = style()->styleHint(QStyle::SH_Table_GridLineColor, &base, this);
    const QColor grid = QColor::fromRgba(static_cast<QRgb>(gridHint));
    const int selected = currentRow();
    const int columns = header->count();
    for (int row = first; row <= last; ++row) {
        QStyleOptionViewItem rowOption = base;
        rowOption.rect = QRect(0, (row - top) * height, width, height);
        // Striped by the row's number in the model and not by its place on screen, so that stripes
        // travel with their rows when scrolling.
        if (alternating && row % 2 == 1)
            rowOption.features |= QStyleOptionViewItem::Alternate;
        if (row == selected) rowOption.state |= QStyle::State_Selected;
        style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &rowOption, &painter, this);
        for (int visual = 0; visual < columns; ++visual) {
            // Columns are walked in the order shown, while the model and the header's other calls
            // here take the logical number.
            const int column = header->logicalIndex(visual);
            if (header->isSectionHidden(column)) continue;
            const int x = header->sectionViewportPosition(column);
            const int size = header->sectionSize(column);
            if (x + size <= area.left() || x > area.right()) continue;
            QStyleOptionViewItem cell = rowOption;
            // One pixel is left free at the right and the bottom for the grid lines drawn after
            // the cell.
            cell.rect = QRect(x, rowOption.rect.top(), size - 1, height - 1);
            cell.viewItemPosition = QStyleOptionViewItem::Middle;
            delegate->paint(&painter, cell, source->index(row, column));
            painter.setPen(grid);
            painter.drawLine(x + size - 1, cell.rect.top(), x + size - 1, cell.rect.bottom());
        }
        painter.setPen(grid);
        painter.drawLine(0, rowOption.rect.bottom(), width, rowOption.rect.bottom());
        if (row == selected && hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = rowOption.rect.adjusted(0, 0, 0, -1);
            focus.backgroundColor = palette().color(QPalette::Highlight);
            focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_HasFocus;
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }
}

void GameListView::keyPressEvent(QKeyEvent* event) {
    const int rows = source ? source->rowCount() : 0;
    const int row = currentRow();
    const int page = rowsInSight();
    int to = -2;
    switch (event->key()) {
    case Qt::Key_Up:
        to = row < 0 ? 0 : row - 1;
        break;
    // With nothing selected the row is -1, so Down goes to row 0.
    case Qt::Key_Down:
        to = row + 1;
        break;
    case Qt::Key_PageUp:
        to = row < 0 ? 0 : row - page;
        break;
    case Qt::Key_PageDown:
        // With nothing selected, the last row of the first page: 8 when 9 rows are in sight.
        to = row < 0 ? page - 1 : row + page;
        break;
    case Qt::Key_Home:
        to = 0;
        break;
    case Qt::Key_End:
        to = rows - 1;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return without a selected row goes on to the base class instead of activating anything.
        if (row < 0) break;
        emit activated(row);
        event->accept();
        return;
    case Qt::Key_Left:
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        event->accept();
        return;
    case Qt::Key_Right:
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        event->accept();
        return;
    default:
        break;
    }
    if (to == -2 || rows == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Down on the last row stays there. An empty model has returned above, since std::clamp needs
    // its lower bound not to exceed the upper one.
    selectRow(std::clamp(to, 0, rows - 1));
    event->accept();
}

void GameListView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const int row = rowAt(event->position().toPoint().y());
        if (row >= 0) selectRow(row);
    }
    event->accept();
}

void GameListView::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        // A drag beyond the viewport's edge is held to the edge, where rowAt would otherwise give
        // -1 for a negative y.
        const int y = std::clamp(event->position().toPoint().y(), 0, viewport()->height() - 1);
        const int row = rowAt(y);
        if (row >= 0) selectRow(row);
    }
    event->accept();
}

void GameListView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void GameListView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const int row = rowAt(event->position().toPoint().y());
        if (row >= 0) {
            selectRow(row);
            emit activated(row);
        }
    }
    event->accept();
}
