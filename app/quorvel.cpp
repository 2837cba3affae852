#include "quorvel.h"
#include "ui_quorvel.h"

#include "about.h"
#include "board2d.h"
#include "engine.h"
#include "settings.h"

#include <QDebug>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTableWidgetItem>

namespace {

// A name is a run of words that start with two non-digits ("score cp"); a value is an integer
// or a run of coordinate moves ("e2e4 e7e5").
const QRegularExpression namePattern(QStringLiteral("((\\s\\D{2}\\w*)+)"));
const QRegularExpression valuePattern(QStringLiteral("((\\s-?\\d+)|(\\s\\w\\d\\w\\d\\w?)+)"));

QStringList allMatches(const QRegularExpression& pattern, const QString& text) {
    QStringList found;
    qsizetype position = 0;
    while (true) {
        const QRegularExpressionMatch match = pattern.match(text, position);
        if (!match.hasMatch())
            break;
        found << match.captured(1).trimmed();
        position = match.capturedEnd(0);
    }
    return found;
}

// "info string" carries free text to the end of the line, so the whole remark is one name. Cut
// into words it could give several names (a dash or a digit ends a name) and would then hold
// the header for the rest of the game.
QStringList columnNamesOf(const QString& message) {
    static const QString remark = QStringLiteral("info string ");
    if (message.startsWith(remark))
        return {message.mid(5).trimmed()};
    return allMatches(namePattern, message);
}

} // namespace

Quorvel::Quorvel(QWidget* parent)
    : QMainWindow(parent), board(nullptr), ui(new Ui::Quorvel), settings(new Settings(this)) {
    ui->setupUi(this);
    connect(ui->actionSettings, &QAction::triggered, this, &Quorvel::showSettings);
    connect(ui->actionAbout, &QAction::triggered, this, &Quorvel::showAbout);
    connect(ui->actionNew_game, &QAction::triggered, this, &Quorvel::againstHuman);
    connect(ui->actionNew_game_against_computer, &QAction::triggered, this, &Quorvel::startEngine);
    againstHuman();
}

Quorvel::~Quorvel() {
    // The engine is not a child: tell its process to quit before the window goes.
    if (engineInstance) {
        delete engineInstance;
        engineInstance = nullptr;
    }
    delete ui;
}

void Quorvel::showRightText(const QString& message) {
    if (ui->right)
        ui->right->appendPlainText(message);
    else
        qDebug() << "Error: QPlaintext 'right' not initialized!";
}

void Quorvel::showBottomText(const QString& message) {
    if (!ui->bottom) {
        qDebug() << "Error: QPlaintext 'bottom' not initialized!";
        return;
    }
    if (columnNames.isEmpty()) {
        setBottomHeader(message);
    } else if (columnNames.size() == 1) {
        // A one-name header is usually a remark; the next line's names replace it.
        columnNames.clear();
        setBottomHeader(message);
    }
    addBottomRow(message);
}

void Quorvel::setBottomHeader(const QString& message) {
    columnNames << columnNamesOf(message);
    QTableWidget* table = ui->bottom;
    table->setColumnCount(int(columnNames.size()));
    const int count = table->columnCount();
    for (int i = 0; i < count; ++i) {
        table->setHorizontalHeaderItem(i, new QTableWidgetItem(columnNames.at(i)));
        if (i != count - 1)
            table->setColumnWidth(i, 60);
        else
            table->setColumnWidth(i, table->width() - 60 * int(columnNames.size()));
    }
}

void Quorvel::addBottomRow(const QString& message) {
    QTableWidget* table = ui->bottom;
    const int row = table->rowCount();
    table->insertRow(row);
    const QStringList names = columnNamesOf(message);
    const QStringList values = allMatches(valuePattern, message);
    for (int column = 0; column < columnNames.size(); ++column) {
        const qsizetype i = names.indexOf(columnNames.at(column));
        // Names and values pair by position; a name without a value of its own stays empty.
        if (i >= 0 && i < values.size())
            table->setItem(row, column, new QTableWidgetItem(values.at(i)));
    }
    // The table is only a few rows high: keep the newest search information in view.
    table->scrollToBottom();
}

void Quorvel::changeLabel(const bool& label, const QString& text) {
    if (label)
        ui->labelBlack->setText(text);
    else
        ui->labelWhite->setText(text);
}

void Quorvel::showSettings() { settings->show(); }

void Quorvel::showAbout() {
    auto* about = new About(this);
    // Closing deletes it; otherwise each click would keep a hidden dialog until the window goes.
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->show();
}

namespace {

void tellUser(const QString& text) {
    QMessageBox box;
    box.setText(text);
    box.exec();
}

} // namespace

void Quorvel::startEngine() {
    ui->bottom->setRowCount(0);
    ui->bottom->setColumnCount(0);
    ui->right->clear();
    ui->labelWhite->setText(tr("Player 1"));
    ui->labelBlack->setText(tr("Player 2"));
    if (settings->whiteIsHuman == settings->blackIsHuman) {
        settings->whiteIsHuman = true;
        settings->blackIsHuman = false;
    }
    columnNames.clear();
    newGame();
    // When the engine has White, the new board has already created it and played its opening.
    if (!engineInstance)
        engineInstance = new Engine;
    connect(engineInstance, &Engine::updateRightText, this, &Quorvel::showRightText);
    connect(engineInstance, &Engine::updateBottomText, this, &Quorvel::showBottomText);

    if (!QFile::exists(settings->enginePath)) {
        tellUser(tr("No engine to play against found! Please check path in settings. Starting a two "
                    "player game."));
        againstHuman();
        return;
    }
    if (!engineInstance->launch(settings->enginePath)) {
        tellUser(tr("Engine did not respond to initialization command. Starting a two player game."));
        againstHuman();
        return;
    }
    // A process that died right after its start-up stays "open" in Qt, so ask for the state too.
    if (engineInstance->isOpen() && engineInstance->state() != QProcess::NotRunning) {
        // The first text the engine emitted is its name.
        const QString name = ui->right->toPlainText().split(QLatin1Char('\n')).first();
        changeLabel(!settings->blackIsHuman, name);
        return;
    }
    qDebug() << "Engine not running.";
    settings->whiteIsHuman = true;
    settings->blackIsHuman = true;
    delete engineInstance;
    engineInstance = nullptr;
}

void Quorvel::againstHuman() {
    ui->bottom->setRowCount(0);
    ui->bottom->setColumnCount(0);
    ui->right->clear();
    settings->whiteIsHuman = true;
    settings->blackIsHuman = true;
    newGame();
}

void Quorvel::newGame() {
    if (board) {
        qDebug() << "Deleting widget";
        ui->gridLayout->removeWidget(board);
        ui->centralWidget->repaint();
        delete board;
        board = nullptr;
    }
    // The old engine goes before the new board exists: the new board may create the new one.
    if (engineInstance) {
        delete engineInstance;
        engineInstance = nullptr;
    }
    board = new Board2D(settings);
    if (!settings->whiteIsHuman)
        board->flipped = true;
    board->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ui->gridLayout->addWidget(board, 0, 0, 2, 1);
    connect(board, &Board2D::sendTextUI, this, &Quorvel::showRightText);
}
