#pragma once

#include <QAbstractScrollArea>
#include <QPersistentModelIndex>

class QAbstractItemModel;
class QHeaderView;
class QStyledItemDelegate;
class QStyleOptionViewItem;

// Rows of a model, one of them selected, for lists of millions of rows: nothing is kept per
// row. Rows have one height, the vertical scroll bar counts rows rather than pixels (so any
// number of rows fits its range), and a paint asks the model only for the rows in sight. The
// columns are a horizontal header's: resizable, and sorting by a click once sorting is on.
class GameListView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit GameListView(QWidget* parent = nullptr);
    ~GameListView() override;

    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const { return source; }
    QHeaderView* horizontalHeader() const { return header; }

    int rowHeight() const { return height; }
    void setColumnWidth(int column, int width);
    void setAlternatingRowColors(bool on);

    // A click on a column's header sorts by it (again: the other way round).
    void setSortingEnabled(bool on);
    bool isSortingEnabled() const { return sorting; }
    void sortByColumn(int column, Qt::SortOrder order);

    // The row selected, -1 for none; it is the current row too.
    int currentRow() const { return current.isValid() ? current.row() : -1; }
    // Selects a row (-1 for none) and scrolls to it.
    void selectRow(int row);
    void scrollTo(int row);
    void scrollToBottom();
    // The first row in sight, the rows wholly in sight, and the row at a height in the
    // viewport (-1 for none).
    int topRow() const;
    int rowsInSight() const;
    int rowAt(int y) const;
    // A cell in viewport coordinates; empty when its row is out of sight.
    QRect visualRect(int row, int column) const;

signals:
    void currentRowChanged(int row);
    // Double-click, Return or Enter on the selected row.
    void activated(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateGeometries();
    void updateScrollBars();
    void rowsInserted(int first);
    void layoutChanged();
    void currentMayHaveMoved();
    void sortNow(int column, Qt::SortOrder order);
    QStyleOptionViewItem itemOption() const;
    void describeCurrent();

    QAbstractItemModel* source = nullptr;
    QHeaderView* header;
    QStyledItemDelegate* delegate;
    QPersistentModelIndex current;
    int reportedRow = -1;
    int height = 0;
    bool sorting = false;
    bool alternating = false;
    bool inGeometries = false;
};
