#include "quorvel.h"
#include "ui_quorvel.h"

#include "about.h"
#include "board2d.h"
#include "gamelistdialog.h"
#include "settings.h"
#include "uciline.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QDate>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScreen>
#include <QStyle>
#include <QPointer>
#include <QTableWidgetItem>
#include <QTimer>

namespace {

// The column names of an "info" line: the names of its values, except that a remark
// ("info string ...") is one name made of all its words, with no value of its own.
QStringList columnNamesOf(const QList<uci::InfoField>& fields) {
    QStringList names;
    for (const uci::InfoField& field : fields)
        names << (field.name == QLatin1String("string")
                      ? (field.name + QLatin1Char(' ') + field.value).trimmed()
                      : field.name);
    return names;
}

// What a line shows in a column: the value of that name, or a score in another unit than the
// column's with its unit ("mate 3" under "score cp").
QString cellValue(const QList<uci::InfoField>& fields, const QString& column) {
    for (const uci::InfoField& field : fields)
        if (field.name == column && field.name != QLatin1String("string")) return field.value;
    const QLatin1String score("score");
    if (!column.startsWith(score)) return {};
    for (const uci::InfoField& field : fields)
        if (field.name.startsWith(score) && !field.value.isEmpty())
            return (field.name.section(QLatin1Char(' '), 1) + QLatin1Char(' ') + field.value)
                .trimmed();
    return {};
}

// A side label asks for room for a name of this many average characters at most: a longer name
// is cut short, so that it neither widens the window nor squeezes the board.
constexpr int LongestLabelChars = 20;

// Paints a side label's text cut short in the middle when it does not fit, which keeps the start
// of the name and its end (a version, "(failed)"). The full text stays the label's text and
// becomes its tool tip.
class ElidedLabelText : public QObject {
public:
    explicit ElidedLabelText(QLabel* label) : QObject(label), label(label) {
        const QFontMetrics metrics = label->fontMetrics();
        label->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("W…")));
        label->setMaximumWidth(metrics.averageCharWidth() * LongestLabelChars);
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != label || event->type() != QEvent::Paint) return false;
        const QRect area = label->contentsRect();
        const QString shown =
            label->fontMetrics().elidedText(label->text(), Qt::ElideMiddle, area.width());
        label->setToolTip(shown == label->text() ? QString() : label->text());
        QPainter painter(label);
        label->style()->drawItemText(&painter, area, int(label->alignment()), label->palette(),
                                     label->isEnabled(), shown, label->foregroundRole());
        return true;
    }

private:
    QLabel* label;
};

} // namespace

Quorvel::Quorvel(QWidget* parent)
    : QMainWindow(parent), board(nullptr), ui(new Ui::Quorvel), settings(new Settings(this)) {
    ui->setupUi(this);
    setMinimumSize(MinimumWidth, MinimumHeight);
    new ElidedLabelText(ui->labelWhite);
    new ElidedLabelText(ui->labelBlack);
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) screens << screen->availableGeometry();
    if (Settings::geometryOnScreen(settings->windowGeometry, screens))
        setGeometry(settings->windowGeometry);
    connect(ui->actionSettings, &QAction::triggered, this, &Quorvel::showSettings);
    connect(ui->actionAbout, &QAction::triggered, this, &Quorvel::showAbout);
    connect(ui->actionNew_game, &QAction::triggered, this, &Quorvel::againstHuman);
    connect(ui->actionNew_game_against_computer, &QAction::triggered, this, &Quorvel::startEngine);
    connect(ui->actionMove_now, &QAction::triggered, this, &Quorvel::moveNow);
    connect(ui->actionOpen_game, &QAction::triggered, this, &Quorvel::openGame);
    connect(ui->actionSave_game, &QAction::triggered, this, &Quorvel::saveGame);
    connect(ui->actionCopy_position, &QAction::triggered, this, &Quorvel::copyPosition);
    connect(ui->actionCopy_game, &QAction::triggered, this, &Quorvel::copyGame);
    connect(ui->actionPaste, &QAction::triggered, this, &Quorvel::pasteGame);
    ui->actionMove_now->setEnabled(false);
    connect(ui->actionTake_back, &QAction::triggered, this, &Quorvel::takeBack);
    connect(ui->actionResign, &QAction::triggered, this, &Quorvel::resign);
    connect(ui->actionFlip_board, &QAction::triggered, this, &Quorvel::flipBoard);
    connect(settings, &Settings::applied, this, [this] {
        if (board) board->settingsApplied();
        // The sides may have changed, and with them what a take-back takes.
        updateGameActions();
    });
    againstHuman();
}

Quorvel::~Quorvel() {
    // Engines go first, so that a process still running is ended before anything else.
    engine = nullptr;
    qDeleteAll(findChildren<Engine*>(Qt::FindDirectChildrenOnly));
    delete ui;
}

void Quorvel::closeEvent(QCloseEvent* event) {
    settings->rememberWindowGeometry(normalGeometry());
    retireEngine();
    bool running = false;
    for (Engine* old : findChildren<Engine*>(Qt::FindDirectChildrenOnly)) {
        if (old->hasEnded() || !old->isRunning()) continue;
        running = true;
        connect(old, &Engine::ended, this, &QWidget::close, Qt::UniqueConnection);
    }
    if (!running) {
        QMainWindow::closeEvent(event);
        emit closed();
        return;
    }
    // Closed for real once the last engine has gone, within its exit bound.
    event->ignore();
    hide();
}

void Quorvel::showRightText(const QString& message) {
    if (ui->right)
        ui->right->appendPlainText(message);
    else
        qDebug() << "Error: QPlaintext 'right' not initialized!";
}

void Quorvel::showSearchInfo(const uci::SearchInfo& info) {
    if (!ui->bottom) {
        qDebug() << "Error: QPlaintext 'bottom' not initialized!";
        return;
    }
    if (columnNames.isEmpty()) {
        setBottomHeader(info.fields);
    } else if (columnNames.size() == 1) {
        // A one-name header is usually a remark; the next line's names replace it.
        columnNames.clear();
        setBottomHeader(info.fields);
    }
    addBottomRow(info.fields);
}

void Quorvel::setBottomHeader(const QList<uci::InfoField>& fields) {
    columnNames << columnNamesOf(fields);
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

void Quorvel::addBottomRow(const QList<uci::InfoField>& fields) {
    QTableWidget* table = ui->bottom;
    const int row = table->rowCount();
    table->insertRow(row);
    for (int column = 0; column < columnNames.size(); ++column) {
        const QString value = cellValue(fields, columnNames.at(column));
        if (!value.isEmpty()) table->setItem(row, column, new QTableWidgetItem(value));
    }
    // Only the newest rows are kept, whatever an engine prints in a long game.
    while (table->rowCount() > engineBounds.infoRows) table->removeRow(0);
    // The table is only a few rows high: keep the newest search information in view. Scrolling
    // lays out the whole table, so the rows of one burst of engine output share one scroll.
    if (!scrollPending) {
        scrollPending = true;
        QTimer::singleShot(0, this, [this] {
            scrollPending = false;
            ui->bottom->scrollToBottom();
        });
    }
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
    // After a game between two people the person takes the side chosen in the settings.
    if (settings->whiteIsHuman == settings->blackIsHuman) {
        settings->whiteIsHuman = settings->humanPlaysWhite;
        settings->blackIsHuman = !settings->humanPlaysWhite;
    }
    columnNames.clear();
    // A game just opened or pasted is played on against the engine; any other starts afresh.
    std::optional<GameRecord> resumed;
    if (continueLoaded && board) resumed = board->record();
    continueLoaded = false;
    if (!resumed) loaded.reset();
    newGame();
    if (resumed) board->loadGame(*resumed);

    if (!QFile::exists(settings->enginePath)) {
        tellUser(tr("No engine to play against found! Please check path in settings. Starting a two "
                    "player game."));
        fallBackToPeople();
        return;
    }
    engine = new Engine(engineBounds, this);
    connect(engine, &Engine::updateRightText, this, &Quorvel::showRightText);
    connect(engine, &Engine::searchInfo, this, &Quorvel::showSearchInfo);
    connect(engine, &Engine::searchingChanged, ui->actionMove_now, &QAction::setEnabled);
    // Queued, so that a message box never runs inside the engine's own reading.
    connect(
        engine, &Engine::launched, this,
        [this, started = QPointer<Engine>(engine)](bool ok) {
            if (started && started == engine) engineLaunched(ok);
        },
        Qt::QueuedConnection);
    // The board waits for the engine's start-up and asks it for moves; its faults come back here.
    board->setEngine(engine);
    engine->launch(settings->enginePath, settings->strength);
}

void Quorvel::engineLaunched(bool ok) {
    if (!ok) {
        tellUser(tr("Engine did not respond to initialization command. Starting a two player game."));
        fallBackToPeople();
        return;
    }
    if (engine->isRunning()) {
        engineName = engine->displayName();
        changeLabel(!settings->blackIsHuman, engineName);
        engineLabel = settings->blackIsHuman ? ui->labelWhite : ui->labelBlack;
        return;
    }
    qDebug() << "Engine not running.";
    settings->whiteIsHuman = true;
    settings->blackIsHuman = true;
    retireEngine();
}

// The game stops where it is; the person sees why and may start a new game at once.
void Quorvel::engineFailed(const QString& reason) {
    showRightText(reason);
    showRightText(tr("The game is stopped. Start a new game from the File menu."));
    if (engineLabel) engineLabel->setText(tr("%1 (failed)").arg(engineName));
    retireEngine();
}

void Quorvel::moveNow() {
    if (engine) engine->stop();
}

// The engine is told to quit and is deleted once its process has gone; a search it was making
// is stopped and its answer never read.
void Quorvel::retireEngine() {
    engineLabel = nullptr;
    ui->actionMove_now->setEnabled(false);
    updateGameActions();
    if (!engine) return;
    Engine* old = engine;
    engine = nullptr;
    if (board) board->setEngine(nullptr);
    old->disconnect(this);
    old->disconnect(ui->actionMove_now);
    connect(old, &Engine::ended, old, &QObject::deleteLater);
    old->quit();
}

void Quorvel::fallBackToPeople() {
    const GameRecord kept = currentRecord();
    const std::optional<LoadedGame> keptLoaded = loaded;
    againstHuman();
    board->loadGame(kept);
    loaded = keptLoaded;
    continueLoaded = loaded.has_value();
}

void Quorvel::againstHuman() {
    loaded.reset();
    continueLoaded = false;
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
    // The old engine goes before the new board exists.
    retireEngine();
    board = new Board2D(settings);
    if (!settings->whiteIsHuman)
        board->flipped = true;
    board->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ui->gridLayout->addWidget(board, 0, 0, 2, 1);
    connect(board, &Board2D::sendTextUI, this, &Quorvel::showRightText);
    connect(board, &Board2D::engineFault, this, &Quorvel::engineFailed);
    connect(board, &Board2D::gameChanged, this, &Quorvel::updateGameActions);
    updateGameActions();
}

// Against the engine a search under way is given up first (the board does that).
void Quorvel::takeBack() {
    if (board && board->takeBackCount() > 0) board->takeBack(board->takeBackCount());
}

void Quorvel::resign() {
    if (board) board->resign(board->resigningSide());
}

void Quorvel::flipBoard() {
    if (board) board->setFlipped(!board->flipped);
}

void Quorvel::updateGameActions() {
    ui->actionTake_back->setEnabled(board && board->takeBackCount() > 0);
    ui->actionResign->setEnabled(board && !board->isStopped() && !board->record().isFinished());
}

void Quorvel::openGame() {
    const QString path = GameFiles::dialogs.openFile(
        this, tr("Open game"), gameFolder.isEmpty() ? QDir::homePath() : gameFolder,
        GameFiles::fileFilter());
    if (path.isEmpty()) return;
    const QString name = QFileInfo(path).fileName();
    const QString headline = tr("Cannot open %1.").arg(name);
    const GameFiles::FileText file = GameFiles::readFile(path, maxGameFileBytes);
    if (!file.error.isEmpty()) {
        refuse(headline, file.error);
        return;
    }
    gameFolder = QFileInfo(path).absolutePath();
    loadText(std::string_view(file.bytes.constData(), std::size_t(file.bytes.size())), name,
             headline);
}

void Quorvel::pasteGame() {
    const QString headline = tr("Cannot paste.");
    const QString text = QGuiApplication::clipboard()->text();
    const QByteArray bytes = text.toUtf8();
    if (bytes.size() > maxGameFileBytes) {
        refuse(headline, tr("The clipboard holds more than %1 MB of text.")
                             .arg(double(maxGameFileBytes) / (1 << 20), 0, 'g', 3));
        return;
    }
    loadText(std::string_view(bytes.constData(), std::size_t(bytes.size())), QString(), headline);
}

bool Quorvel::loadText(std::string_view text, const QString& fileName, const QString& headline) {
    const bool pasted = fileName.isEmpty();
    const QString source = pasted ? tr("The clipboard") : fileName;
    GameFiles::Content content = GameFiles::classify(text);
    switch (content.kind) {
    case GameFiles::Content::Kind::Neither:
        refuse(headline, tr("%1 holds neither a game (PGN) nor a position (FEN).").arg(source));
        return false;
    case GameFiles::Content::Kind::Fen: {
        PgnGame game;
        std::string reason;
        if (!game.record.restart(content.fen, &reason)) {
            refuse(headline,
                   tr("The position (FEN) is refused: %1.").arg(GameFiles::reasonText(reason)));
            return false;
        }
        showLoadedGame(game, pasted ? tr("Pasted from the clipboard.")
                                    : tr("Loaded from %1.").arg(fileName));
        return true;
    }
    case GameFiles::Content::Kind::Pgn:
        break;
    }
    int chosen = 0;
    PgnGameInfo info = content.games.front();
    const bool several = content.games.size() > 1;
    if (several) {
        GameListDialog list(source, std::move(content.games), this);
        if (list.exec() != QDialog::Accepted || list.chosenGame() < 0) return false;
        chosen = list.chosenGame();
        info = list.games()[std::size_t(chosen)];
    }
    const PgnRead read = readPgnGame(text.substr(info.offset, info.length), chosen + 1);
    if (!read) {
        refuse(headline, GameFiles::pgnErrorText(read.error));
        return false;
    }
    const QString number = QString::number(chosen + 1);
    if (pasted)
        showLoadedGame(read.game, several ? tr("Game %1 pasted from the clipboard.").arg(number)
                                          : tr("Pasted from the clipboard."));
    else
        showLoadedGame(read.game, several ? tr("Game %1 loaded from %2.").arg(number, fileName)
                                          : tr("Loaded from %1.").arg(fileName));
    return true;
}

void Quorvel::refuse(const QString& headline, const QString& detail) {
    QMessageBox box(QMessageBox::Warning, windowTitle(), headline + QLatin1Char('\n') + detail,
                    QMessageBox::Ok, this);
    box.exec();
}

// The game goes on between two people from its last position; the file's result and event
// stay with it until it changes.
void Quorvel::showLoadedGame(const PgnGame& game, const QString& origin) {
    LoadedGame kept{game.record.uciPosition(), game.record.result(), {}};
    for (const char* name : {"Event", "Site", "Round"})
        if (const std::string value = game.tag(name); !value.empty() && value != "?")
            kept.extraTags.push_back({name, GameFiles::decode(value).toStdString()});
    GameRecord record = game.record;
    record.settle(GameResult::Ongoing);

    againstHuman();
    loaded = std::move(kept);
    continueLoaded = true;
    board->loadGame(record);
    const auto name = [](const std::string& tag, const QString& fallback) {
        const QString text = GameFiles::decode(tag).trimmed();
        return text.isEmpty() || text == QLatin1String("?") ? fallback : text;
    };
    ui->labelWhite->setText(name(game.tag("White"), tr("Player 1")));
    ui->labelBlack->setText(name(game.tag("Black"), tr("Player 2")));
    showRightText(origin);
    if (const QString moves = GameFiles::moveList(game.record, game.record.result());
        !moves.isEmpty())
        showRightText(moves);
}

GameRecord Quorvel::currentRecord() const {
    return board ? board->record() : GameRecord();
}

std::string Quorvel::currentPgn() const {
    const GameRecord record = currentRecord();
    GameFiles::SaveInfo info;
    info.white = ui->labelWhite->text();
    info.black = ui->labelBlack->text();
    info.date = QDate::currentDate();
    if (loaded) {
        if (loaded->uciPosition == record.uciPosition()) info.storedResult = loaded->storedResult;
        info.extraTags = loaded->extraTags;
    }
    return GameFiles::pgnText(record, info);
}

void Quorvel::saveGame() {
    const QString start = QDir(gameFolder.isEmpty() ? QDir::homePath() : gameFolder)
                              .filePath(QStringLiteral("game.pgn"));
    QString path =
        GameFiles::dialogs.saveFile(this, tr("Save game"), start, GameFiles::fileFilter());
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += QLatin1String(".pgn");
    const QString name = QFileInfo(path).fileName();
    const std::string text = currentPgn();
    // Written whole or not at all: a failed save leaves an older file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) < 0 ||
        !file.commit()) {
        refuse(tr("Cannot save %1.").arg(name), file.errorString());
        return;
    }
    gameFolder = QFileInfo(path).absolutePath();
    showRightText(tr("Game saved to %1.").arg(name));
}

void Quorvel::copyPosition() {
    QGuiApplication::clipboard()->setText(QString::fromStdString(currentRecord().fen()));
}

void Quorvel::copyGame() {
    QGuiApplication::clipboard()->setText(QString::fromStdString(currentPgn()));
}
