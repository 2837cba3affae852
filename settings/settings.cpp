#include "settings.h"
#include "settingsfile.h"
#include "ui_settings.h"

#include "engineprobe.h"

#include <QColorDialog>
#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QPixmap>
#include <QSaveFile>
#include <QShowEvent>
#include <QStandardPaths>

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

const QString settingsFile = QStringLiteral("media/settings.xml");

// A window geometry counts as on a screen when at least this much of it is there.
constexpr int minVisiblePart = 64;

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

// The font dialog finds its initial style by name. A font without one is named after its
// weight ("Normal"), which many families call "Book" or "Regular"; unmatched, the dialog starts
// on the family's first style, often an oblique one, and OK would then return that.
QFont withStyleName(QFont font) {
    if (font.styleName().isEmpty()) {
        const QString style = QFontInfo(font).styleName();
        if (QFontDatabase::styles(font.family()).contains(style)) font.setStyleName(style);
    }
    return font;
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
    : QWidget(nullptr), ui(new Ui::Settings), whiteIsHuman(true), blackIsHuman(true),
      probe(new EngineProbe(this)) {
    // The layouts give the window its minimum size, so every text fits in any language.
    resize(314, 288);
    setWindowModality(Qt::ApplicationModal);
    setParent(owner, Qt::Dialog);
    SettingsValues defaults;
    defaults.enginePath = installedStockfish();
    apply(defaults);
    readSettings();
    ui->setupUi(this);
    connect(probe, &EngineProbe::finished, this, &Settings::showStrengthOffer);
    fillForm();
}

Settings::~Settings() {
    delete ui;
}

QString Settings::installedStockfish(const QString& usualPath) {
    const QFileInfo usual(usualPath);
    if (usual.isFile() && usual.isExecutable()) return usualPath;
    return QStandardPaths::findExecutable(QStringLiteral("stockfish"));
}

bool Settings::geometryOnScreen(const QRect& geometry, const QList<QRect>& screens) {
    if (!geometry.isValid()) return false;
    return std::any_of(screens.begin(), screens.end(), [&](const QRect& screen) {
        const QRect seen = geometry & screen;
        return seen.width() >= std::min(minVisiblePart, geometry.width()) &&
               seen.height() >= std::min(minVisiblePart, geometry.height());
    });
}

void Settings::rememberWindowGeometry(const QRect& geometry) {
    if (!geometry.isValid() || geometry == windowGeometry) return;
    windowGeometry = geometry;
    if (fileFullyRead) writeSettings();
}

void Settings::readSettings() {
    QFile file(settingsFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        report("Reading settings file failed.");
        return;
    }
    const SettingsValues read = readSettingsXml(file.readAll(), stored(), &fileFullyRead);
    file.close();
    apply(read);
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
    values.humanPlaysWhite = humanPlaysWhite;
    values.strength = strength;
    values.windowGeometry = windowGeometry;
    values.alwaysQueen = alwaysQueen;
    values.animation = animation;
    values.sound = sound;
    values.soundVolume = soundVolume;
    return values;
}

void Settings::apply(const SettingsValues& values) {
    wSqColor = pendingWSqColor = values.wSqColor;
    bSqColor = pendingBSqColor = values.bSqColor;
    font = pendingFont = values.font;
    piecePath = pendingPiecePath = values.piecePath;
    wSqPath = pendingWSqPath = values.wSqPath;
    bSqPath = pendingBSqPath = values.bSqPath;
    sWSqColor = pendingSWSqColor = values.sWSqColor;
    sBSqColor = pendingSBSqColor = values.sBSqColor;
    enginePath = pendingEnginePath = values.enginePath;
    depth = values.depth;
    time = values.time;
    language = values.language;
    humanPlaysWhite = values.humanPlaysWhite;
    strength = values.strength;
    windowGeometry = values.windowGeometry;
    alwaysQueen = values.alwaysQueen;
    animation = values.animation;
    sound = values.sound;
    soundVolume = values.soundVolume;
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
    if (!file.commit()) {
        report("Opening settings file for save failed.");
        return;
    }
    fileFullyRead = true;
}

void Settings::fillForm() {
    ui->wSqCButton->setIcon(swatch(pendingWSqColor));
    ui->bSqCButton->setIcon(swatch(pendingBSqColor));
    ui->fontButton->setFont(pendingFont);
    ui->fontButton->setText(QStringLiteral("A1"));
    showEnginePath();
    ui->spinBoxDepth->setValue(depth);
    ui->spinBoxTime->setValue(time);
    ui->checkBoxQueen->setChecked(alwaysQueen);
    (humanPlaysWhite ? ui->radioButtonW : ui->radioButtonB)->setChecked(true);
    (strength.limited ? ui->radioButtonLimited : ui->radioButtonFull)->setChecked(true);
    ui->spinBoxElo->setRange(MinElo, MaxElo);
    ui->spinBoxElo->setValue(strength.elo);
    ui->spinBoxSkill->setRange(MinSkillLevel, MaxSkillLevel);
    ui->spinBoxSkill->setValue(strength.skillLevel);
    showStrengthOffer();
}

// The field is wide enough for a usual path such as /usr/games/stockfish; a longer one shows its
// end, the program's name, and the whole path in the tooltip.
void Settings::showEnginePath() {
    QLineEdit* field = ui->lineEdit;
    field->setText(pendingEnginePath);
    field->setToolTip(pendingEnginePath);
    const QFontMetrics metrics(field->font());
    const int text = std::min(metrics.horizontalAdvance(pendingEnginePath),
                              metrics.averageCharWidth() * MaxEnginePathShown);
    field->setMinimumWidth(text + metrics.averageCharWidth() * 2);
}

void Settings::revert() {
    pendingWSqColor = wSqColor;
    pendingBSqColor = bSqColor;
    pendingFont = font;
    pendingPiecePath = piecePath;
    pendingWSqPath = wSqPath;
    pendingBSqPath = bSqPath;
    pendingSWSqColor = sWSqColor;
    pendingSBSqColor = sBSqColor;
    pendingEnginePath = enginePath;
    fillForm();
}

bool Settings::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize)
        fitHeightToWidth();
    return handled;
}

// The layouts give the window its minimum width. Its minimum height depends on the width, as
// the engine note wraps, and the toolkit's minimum leaves that out: at the smallest size the
// wrapped note would squeeze the rows above it.
void Settings::fitHeightToWidth() {
    const QLayout* top = layout();
    if (!top) return;
    const int height =
        std::max(top->totalHeightForWidth(width()), top->totalMinimumSize().height());
    if (height != minimumHeight()) setMinimumHeight(height);
}

void Settings::showEvent(QShowEvent* event) {
    // A window brought back from the task bar keeps its edits; a window opened anew starts
    // from the applied values and reads the engine's options afresh.
    if (!event->spontaneous()) {
        revert();
        probeEngine();
    }
    QWidget::showEvent(event);
}

void Settings::probeEngine() {
    const QFileInfo engine(pendingEnginePath);
    if (pendingEnginePath.isEmpty() || !engine.isFile())
        probe->cancel();
    else
        probe->start(pendingEnginePath);
    showStrengthOffer();
}

// Shows what the chosen engine offers: the means of limiting it with its own range, or why
// the strength cannot be set.
void Settings::showStrengthOffer() {
    StrengthOffer offer;
    QString note;
    const bool probed = probe->path() == pendingEnginePath;
    if (pendingEnginePath.isEmpty()) {
        note = tr("Choose an engine to set its strength.");
    } else if (!QFileInfo(pendingEnginePath).isFile()) {
        note = tr("No engine was found at this path.");
    } else if (!probed || probe->state() == EngineProbe::State::Idle) {
        note = tr("The engine's options are read when this window is shown.");
    } else if (probe->state() == EngineProbe::State::Running) {
        note = tr("Reading the engine's options…");
    } else if (probe->state() == EngineProbe::State::Failed) {
        note = tr("The engine's options could not be read: %1.").arg(probe->failure());
    } else {
        offer = strengthOffer(probe->reply().options);
        QString name = probe->reply().name;
        if (name.isEmpty()) name = tr("The engine");
        if (offer.kind == StrengthOffer::Elo)
            note = tr("%1 can be limited to Elo %2 to %3.").arg(name).arg(offer.min).arg(offer.max);
        else if (offer.kind == StrengthOffer::SkillLevel)
            note = tr("%1 offers skill levels %2 to %3.").arg(name).arg(offer.min).arg(offer.max);
        else
            note =
                tr("%1 offers no strength setting (no UCI_Elo or Skill Level option).").arg(name);
    }

    const auto toInt = [](qint64 value) {
        return int(std::clamp<qint64>(value, INT_MIN, INT_MAX));
    };
    const bool skill = offer.kind == StrengthOffer::SkillLevel;
    ui->radioButtonLimited->setText(skill ? tr("Limited to skill level") : tr("Limited to Elo"));
    ui->spinBoxElo->setVisible(!skill);
    ui->spinBoxSkill->setVisible(skill);
    if (offer.kind == StrengthOffer::Elo)
        ui->spinBoxElo->setRange(toInt(offer.min), toInt(offer.max));
    else if (skill)
        ui->spinBoxSkill->setRange(toInt(offer.min), toInt(offer.max));
    const bool offered = offer.kind != StrengthOffer::None;
    for (QWidget* control :
         {static_cast<QWidget*>(ui->radioButtonFull), static_cast<QWidget*>(ui->radioButtonLimited),
          static_cast<QWidget*>(ui->spinBoxElo), static_cast<QWidget*>(ui->spinBoxSkill)})
        control->setEnabled(offered);
    ui->labelStrength->setText(note);
}

void Settings::on_wSqCButton_clicked() {
    const QColor color = dialogs.color(pendingWSqColor, this);
    if (!color.isValid()) return;
    pendingSWSqColor = true;
    pendingWSqColor = color;
    ui->wSqCButton->setIcon(swatch(color));
}

void Settings::on_bSqCButton_clicked() {
    const QColor color = dialogs.color(pendingBSqColor, this);
    if (!color.isValid()) return;
    pendingSBSqColor = true;
    pendingBSqColor = color;
    ui->bSqCButton->setIcon(swatch(color));
}

void Settings::on_wSqPathButton_clicked() {
    const QString path =
        dialogs.openFile(this, QStringLiteral("White Square File"), pendingWSqPath);
    if (path.isEmpty()) return;
    pendingSWSqColor = false;
    pendingWSqPath = path;
}

void Settings::on_bSqPathButton_clicked() {
    const QString path =
        dialogs.openFile(this, QStringLiteral("Black Square File"), pendingBSqPath);
    if (path.isEmpty()) return;
    pendingSBSqColor = false;
    pendingBSqPath = path;
}

void Settings::on_pieceButton_clicked() {
    const QString path = dialogs.directory(this, QStringLiteral("Pieces path"), pendingPiecePath);
    if (!path.isEmpty()) pendingPiecePath = path;
}

void Settings::on_fontButton_clicked() {
    bool confirmed = false;
    const QFont chosen = dialogs.font(&confirmed, withStyleName(pendingFont), this);
    if (!confirmed) return;
    pendingFont = chosen;
    ui->fontButton->setFont(chosen);
}

void Settings::on_pushButtonEnginePath_clicked() {
    const QString path = dialogs.openFile(this, QStringLiteral("Engine"), pendingEnginePath);
    if (!path.isEmpty() && path != pendingEnginePath) {
        pendingEnginePath = path;
        probeEngine();
    }
    qDebug() << pendingEnginePath;
    showEnginePath();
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
    enginePath = pendingEnginePath;

    humanPlaysWhite = ui->radioButtonW->isChecked();
    // A game against the computer hands the engine the other side from its next move on; a
    // game between two people stays one (it has no engine to take a side).
    if (whiteIsHuman != blackIsHuman) {
        whiteIsHuman = humanPlaysWhite;
        blackIsHuman = !humanPlaysWhite;
    }

    depth = ui->spinBoxDepth->value();
    time = ui->spinBoxTime->value();
    alwaysQueen = ui->checkBoxQueen->isChecked();
    strength.limited = ui->radioButtonLimited->isChecked();
    strength.elo = ui->spinBoxElo->value();
    strength.skillLevel = ui->spinBoxSkill->value();

    QWidget* owner = parentWidget();
    if (owner && owner->isVisible()) windowGeometry = owner->normalGeometry();

    // Boards copy the look and reload their images on a palette change.
    if (owner) {
        const auto children = owner->findChildren<QWidget*>(QStringLiteral("Board2D"));
        for (QWidget* board : children) {
            if (!board->inherits("Board2D")) continue;
            QEvent event(QEvent::PaletteChange);
            QCoreApplication::sendEvent(board, &event);
        }
    }

    writeSettings();
    probe->cancel();
    hide();
    emit applied();
}

void Settings::on_buttonBox_rejected() {
    probe->cancel();
    revert();
    hide();
}
