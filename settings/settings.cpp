#include "settings.h"
#include "ui_settings.h"

#include <QColorDialog>
#include <QDebug>
#include <QFileDialog>
#include <QFontDialog>
#include <QPixmap>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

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
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNextStartElement();
        if (!xml.isStartElement() || xml.name() != u"Board2D")
            continue;
        // An element of another name is entered, not skipped: it ends the group at its end
        // tag, and its children are read as members of the group.
        while (xml.readNextStartElement()) {
            const auto name = xml.name();
            if (name == u"wSqColor") {
                wSqColor = QColor(xml.readElementText());
                pendingWSqColor = wSqColor;
            } else if (name == u"bSqColor") {
                bSqColor = QColor(xml.readElementText());
                pendingBSqColor = bSqColor;
            } else if (name == u"font") {
                QFont parsed = font;
                if (parsed.fromString(xml.readElementText()))
                    font = parsed;
                pendingFont = font;
            } else if (name == u"piecePath") {
                piecePath = xml.readElementText();
                pendingPiecePath = piecePath;
            } else if (name == u"wSqPath") {
                wSqPath = xml.readElementText();
                pendingWSqPath = wSqPath;
            } else if (name == u"bSqPath") {
                bSqPath = xml.readElementText();
                pendingBSqPath = bSqPath;
            } else if (name == u"sWSqColor") {
                sWSqColor = xml.readElementText() == u"1";
                pendingSWSqColor = sWSqColor;
            } else if (name == u"sBSqColor") {
                sBSqColor = xml.readElementText() == u"1";
                pendingSBSqColor = sBSqColor;
            } else if (name == u"enginePath") {
                enginePath = xml.readElementText();
            } else if (name == u"depth") {
                depth = xml.readElementText().toInt();
            } else if (name == u"time") {
                time = xml.readElementText().toInt();
            } else if (name == u"language") {
                language = xml.readElementText();
            }
        }
    }
    file.close();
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
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(4);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Board2D"));
    xml.writeTextElement(QStringLiteral("wSqColor"), wSqColor.name());
    xml.writeTextElement(QStringLiteral("bSqColor"), bSqColor.name());
    xml.writeTextElement(QStringLiteral("font"), font.toString());
    xml.writeTextElement(QStringLiteral("piecePath"), piecePath);
    xml.writeTextElement(QStringLiteral("wSqPath"), wSqPath);
    xml.writeTextElement(QStringLiteral("bSqPath"), bSqPath);
    xml.writeTextElement(QStringLiteral("sWSqColor"), sWSqColor ? QStringLiteral("1") : QStringLiteral("0"));
    xml.writeTextElement(QStringLiteral("sBSqColor"), sBSqColor ? QStringLiteral("1") : QStringLiteral("0"));
    xml.writeTextElement(QStringLiteral("enginePath"), enginePath);
    xml.writeTextElement(QStringLiteral("depth"), QString::number(depth));
    xml.writeTextElement(QStringLiteral("time"), QString::number(time));
    xml.writeTextElement(QStringLiteral("language"), language);
    xml.writeEndElement();
    xml.writeEndDocument();
    if (xml.hasError()) {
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
    emit applied();
}

void Settings::on_buttonBox_rejected() { hide(); }
