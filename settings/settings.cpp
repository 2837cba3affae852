#include "settings.h"
#include "settingsfile.h"
#include "ui_settings.h"

#include <QColorDialog>
#include <QDebug>
#include <QFileDialog>
#include <QFontDialog>
#include <QPixmap>
#include <QSaveFile>

#include <cstdio>

namespace {

const QString settingsFile = QStringLiteral("media/settings.xml");

// The two messages go to standard output without a line break; flushed at once so they
// are not lost in a buffer when the process is ended.
void report(const char* message) {
    std::fputs(message, stdout);
    std::fflush(stdout);
}

QIcon swatch(const QColor& color) {
    QPixmap pixmap(100, 100);
    pixmap.fill(color);
    return QIcon(pixmap);
}

} // namespace

SettingsDialogs Settings::dialogs = {
    [](const QColor& initial, QWidget* parent) { return QColorDialog::getColor(initial, parent); },
    [](QWidget* parent, const QString& caption, const QString& start) {
        return QFileDialog::getOpenFileName(parent, caption, start);
    },
    [](QWidget* parent, const QString& caption, const QString& start) {
        return QFileDialog::getExistingDirectory(parent, caption, start, QFileDialog::ShowDirsOnly);
    },
    [](bool* confirmed, const QFont& initial, QWidget* parent) {
        return QFontDialog::getFont(confirmed, initial, parent);
    },
};

Settings::Settings(QWidget* owner)
    : QWidget(nullptr), ui(new Ui::Settings),
      // Without a file the board shows the default square images rather than black squares.
      sWSqColor(false), pendingSWSqColor(false), sBSqColor(false), pendingSBSqColor(false),
      whiteIsHuman(true), blackIsHuman(true), depth(20), time(2) {
    setFixedSize(314, 288);
    setWindowModality(Qt::ApplicationModal);
    setParent(owner, Qt::Dialog);
    readSettings();
    ui->setupUi(this);
    fillForm();
}

Settings::~Settings() { delete ui; }

void Settings::readSettings() {
    QFile file(settingsFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        report("Reading settings file failed.");
        return;
    }
    const SettingsValues read = readSettingsXml(file.readAll(), stored());
    file.close();
    wSqColor = pendingWSqColor = read.wSqColor;
    bSqColor = pendingBSqColor = read.bSqColor;
    font = pendingFont = read.font;
    piecePath = pendingPiecePath = read.piecePath;
    wSqPath = pendingWSqPath = read.wSqPath;
    bSqPath = pendingBSqPath = read.bSqPath;
    sWSqColor = pendingSWSqColor = read.sWSqColor;
    sBSqColor = pendingSBSqColor = read.sBSqColor;
    enginePath = read.enginePath;
    depth = read.depth;
    time = read.time;
    language = read.language;
}

SettingsValues Settings::stored() const {
    SettingsValues values;
    values.wSqColor = wSqColor;
    values.bSqColor = bSqColor;
    values.font = font;
    values.piecePath = piecePath;
    values.wSqPath = wSqPath;
    values.bSqPath = bSqPath;
    values.sWSqColor = sWSqColor;
    values.sBSqColor = sBSqColor;
    values.enginePath = enginePath;
    values.depth = depth;
    values.time = time;
    values.language = language;
    return values;
}

void Settings::writeSettings() {
    // Written beside the old file and swapped in only when complete, so a failure or a crash
    // never leaves a truncated settings file behind.
    QSaveFile file(settingsFile);
    // Unbuffered, so that a failed write is seen before the file is committed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Unbuffered)) {
        report("Opening settings file for save failed.");
        return;
    }
    const QByteArray text = writeSettingsXml(stored());
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        file.commit();
        report("Opening settings file for save failed.");
        return;
    }
    if (!file.commit())
        report("Opening settings file for save failed.");
}

void Settings::fillForm() {
    ui->wSqCButton->setIcon(swatch(wSqColor));
    ui->bSqCButton->setIcon(swatch(bSqColor));
    ui->fontButton->setFont(font);
    ui->fontButton->setText(QStringLiteral("A1"));
    ui->lineEdit->setText(enginePath);
    ui->spinBoxDepth->setValue(depth);
    ui->spinBoxTime->setValue(time);
}

void Settings::on_wSqCButton_clicked() {
    const QColor color = dialogs.color(pendingWSqColor, this);
    if (!color.isValid())
        return;
    pendingSWSqColor = true;
    pendingWSqColor = color;
    ui->wSqCButton->setIcon(swatch(color));
}

void Settings::on_bSqCButton_clicked() {
    const QColor color = dialogs.color(pendingBSqColor, this);
    if (!color.isValid())
        return;
    pendingSBSqColor = true;
    pendingBSqColor = color;
    ui->bSqCButton->setIcon(swatch(color));
}

void Settings::on_wSqPathButton_clicked() {
    const QString path =
        dialogs.openFile(this, QStringLiteral("White Square File"), pendingWSqPath);
    if (path.isEmpty())
        return;
    pendingSWSqColor = false;
    pendingWSqPath = path;
}

void Settings::on_bSqPathButton_clicked() {
    const QString path =
        dialogs.openFile(this, QStringLiteral("Black Square File"), pendingBSqPath);
    if (path.isEmpty())
        return;
    pendingSBSqColor = false;
    pendingBSqPath = path;
}

void Settings::on_pieceButton_clicked() {
    const QString path = dialogs.directory(this, QStringLiteral("Pieces path"), pendingPiecePath);
    if (!path.isEmpty())
        pendingPiecePath = path;
}

void Settings::on_fontButton_clicked() {
    bool confirmed = false;
    const QFont chosen = dialogs.font(&confirmed, pendingFont, this);
    if (!confirmed)
        return;
    pendingFont = chosen;
    ui->fontButton->setFont(chosen);
}

void Settings::on_pushButtonEnginePath_clicked() {
    const QString path =
        dialogs.openFile(this, QStringLiteral("Engine"), enginePath);
    if (!path.isEmpty())
        enginePath = path;
    qDebug() << enginePath;
    ui->lineEdit->setText(enginePath);
}

void Settings::on_buttonBox_accepted() {
    wSqColor = pendingWSqColor;
    bSqColor = pendingBSqColor;
    font = pendingFont;
    piecePath = pendingPiecePath;
    wSqPath = pendingWSqPath;
    bSqPath = pendingBSqPath;
    sWSqColor = pendingSWSqColor;
    sBSqColor = pendingSBSqColor;

    whiteIsHuman = ui->radioButtonW->isChecked();
    blackIsHuman = ui->radioButtonB->isChecked();

    depth = ui->spinBoxDepth->value();
    time = ui->spinBoxTime->value();

    // Boards copy the look and reload their images on a palette change.
    if (QWidget* owner = parentWidget()) {
        const auto children = owner->findChildren<QWidget*>(QStringLiteral("Board2D"));
        for (QWidget* board : children) {
            if (!board->inherits("Board2D"))
                continue;
            QEvent event(QEvent::PaletteChange);
            QCoreApplication::sendEvent(board, &event);
        }
    }

    writeSettings();
    hide();
}

void Settings::on_buttonBox_rejected() { hide(); }
