#include "gamelistdialog.h"

#include "gamefiles.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

GameListModel::GameListModel(std::vector<PgnGameInfo> games, QObject* parent)
    : QAbstractTableModel(parent), list(std::move(games)) {}

int GameListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(list.size());
}

int GameListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant GameListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(list.size())) return {};
    if (role == Qt::TextAlignmentRole && index.column() == Moves)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    const PgnGameInfo& game = list[std::size_t(index.row())];
    switch (index.column()) {
    case White:
        return GameFiles::decode(game.white);
    case Black:
        return GameFiles::decode(game.black);
    case Event:
        return GameFiles::decode(game.event);
    case Date:
        return GameFiles::decode(game.date);
    case Result:
        return GameFiles::decode(game.result);
    case Moves:
        return (game.plies + 1) / 2;
    default:
        return {};
    }
}

QVariant GameListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case White:
        return tr("White");
    case Black:
        return tr("Black");
    case Event:
        return tr("Event");
    case Date:
        return tr("Date");
    case Result:
        return tr("Result");
    case Moves:
        return tr("Moves");
    default:
        return {};
    }
}

GameListDialog::GameListDialog(const QString& source, std::vector<PgnGameInfo> games,
                               QWidget* parent)
    : QDialog(parent), model(new GameListModel(std::move(games), this)), table(new QTableView) {
    setWindowTitle(tr("Choose a game"));
    auto* label = new QLabel(tr("%1 holds %n games.", nullptr, model->rowCount()).arg(source));
    label->setWordWrap(true);

    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setAlternatingRowColors(true);
    table->setWordWrap(false);
    // Fixed row heights and column widths: nothing is measured over thousands of rows.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView* header = table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    // Names get room for about twenty characters; the short columns for their longest value.
    const QFontMetrics metrics = table->fontMetrics();
    const QFontMetrics headerMetrics = header->fontMetrics();
    const auto fit = [&](int column, const QString& widest) {
        const QString title = model->headerData(column, Qt::Horizontal).toString();
        return qMax(metrics.horizontalAdvance(widest), headerMetrics.horizontalAdvance(title)) +
               3 * metrics.averageCharWidth();
    };
    const int name = 20 * metrics.averageCharWidth();
    const int widths[GameListModel::ColumnCount] = {
        name,
        name,
        name,
        fit(GameListModel::Date, QStringLiteral("0000.00.00")),
        fit(GameListModel::Result, QStringLiteral("1/2-1/2")),
        fit(GameListModel::Moves, QStringLiteral("0000"))};
    int total = 0;
    for (int column = 0; column < GameListModel::ColumnCount; ++column) {
        table->setColumnWidth(column, widths[column]);
        total += widths[column];
    }
    header->setStretchLastSection(true);
    table->verticalHeader()->setMinimumWidth(
        metrics.horizontalAdvance(QString::number(model->rowCount())) +
        2 * metrics.averageCharWidth());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(table, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) accept();
    });
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this, ok] { ok->setEnabled(chosenGame() >= 0); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(table);
    layout->addWidget(buttons);
    resize(total + table->verticalHeader()->minimumWidth() +
               style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8 * metrics.averageCharWidth(),
           28 * metrics.height());

    if (model->rowCount() > 0) table->selectRow(0);
    ok->setEnabled(chosenGame() >= 0);
    table->setFocus();
}

int GameListDialog::chosenGame() const {
    const QModelIndexList rows = table->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}
