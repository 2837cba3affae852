#include "settings.h"
#include "settingsfile.h"
#include "ui_settings.h"

#include "engineprobe.h"
#include "pieceset.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QShowEvent>

#include <algorithm>
#include <climits>

namespace {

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
    [](QWidget* parent, const QString& text) {
        QMessageBox box(QMessageBox::Warning, parent->windowTitle(), text, QMessageBox::Ok, parent);
        box.exec();
    },
};

Settings::Settings(SettingsStore* store, QWidget* owner)
    : QDialog(owner), ui(new Ui::Settings), values(store), probe(new EngineProbe(this)) {
    // The layouts give the window its minimum size, so every text fits in any language.
    resize(314, 288);
    setWindowModality(Qt::ApplicationModal);
    ui->setupUi(this);
    // The language, made here rather than in the form so that the form stays as it was.
    languageChoice = new QComboBox(this);
    languageChoice->setObjectName(QStringLiteral("comboBoxLanguage"));
    languageChoice->addItem(tr("System"), QString());
    languageChoice->addItem(QStringLiteral("English"), QStringLiteral("en"));
    languageChoice->addItem(QStringLiteral("Deutsch"), QStringLiteral("de"));
    auto* languageLabel = new QLabel(tr("Language:"), this);
    languageLabel->setBuddy(languageChoice);
    languageLabel->setObjectName(QStringLiteral("labelLanguage"));
    languageNote = new QLabel(this);
    languageNote->setObjectName(QStringLiteral("labelLanguageNote"));
    languageNote->setWordWrap(true);
    ui->generalLayout->addWidget(languageLabel, 9, 0);
    ui->generalLayout->addWidget(languageChoice, 9, 1, 1, 2);
    ui->generalLayout->addWidget(languageNote, 10, 0, 1, 3);
    connect(languageChoice, &QComboBox::currentIndexChanged, this, [this] {
        languageNote->setText(languageChoice->currentData().toString() ==
                                      values->values().uiLanguage
                                  ? QString()
                                  : tr("The language changes when Quorvel is started again."));
    });
    connect(ui->buttonBox->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
            &Settings::restoreDefaults);
    // Typed or pasted paths count as much as browsed ones.
    connect(ui->lineEdit, &QLineEdit::editingFinished, this, [this] {
        if (ui->lineEdit->text() == pendingEnginePath) return;
        pendingEnginePath = ui->lineEdit->text();
        ui->lineEdit->setToolTip(pendingEnginePath);
        probeEngine();
    });
    connect(probe, &EngineProbe::finished, this, &Settings::showStrengthOffer);
    ui->sliderVolume->setRange(SettingsValues::MinVolume, SettingsValues::MaxVolume);
    connect(ui->checkBoxSound, &QCheckBox::toggled, ui->sliderVolume, &QWidget::setEnabled);
    // The "repeat" text comes after the layout has taken the spin box's size, and a spin box
    // does not say that its size changed with it.
    ui->spinBoxSessionRest->updateGeometry();
    connect(ui->comboBoxTimeControl, &QComboBox::currentIndexChanged, this, [this](int index) {
        ui->stackedTimeControl->setCurrentIndex(index);
        describeTimeControl();
    });
    for (QSpinBox* spin :
         {ui->spinBoxFischerMinutes, ui->spinBoxFischerIncrement, ui->spinBoxSessionMoves,
          ui->spinBoxSessionMinutes, ui->spinBoxSessionRest, ui->spinBoxSessionIncrement})
        connect(spin, &QSpinBox::valueChanged, this, &Settings::describeTimeControl);
    for (QLineEdit* field : {ui->lineEditTimeControl, ui->lineEditPersonTime})
        connect(field, &QLineEdit::textChanged, this, &Settings::describeTimeControl);
    connect(ui->checkBoxPersonTime, &QCheckBox::toggled, this, [this](bool own) {
        // Odds start from the game's control, to be changed from there.
        if (own && ui->lineEditPersonTime->text().trimmed().isEmpty()) {
            QString unused;
            const std::optional<TimeControl> game = chosenTimeControl(&unused);
            ui->lineEditPersonTime->setText(game ? game->text()
                                                 : values->values().timeControl.text());
        }
        describeTimeControl();
    });
    revert();
}

Settings::~Settings() {
    delete ui;
}

void Settings::fillForm() {
    const SettingsValues& applied = values->values();
    ui->wSqCButton->setIcon(swatch(pendingWSqColor));
    ui->bSqCButton->setIcon(swatch(pendingBSqColor));
    ui->fontButton->setFont(pendingFont);
    ui->fontButton->setText(QStringLiteral("A1"));
    showEnginePath();
    ui->spinBoxDepth->setValue(applied.depth);
    ui->spinBoxTime->setValue(applied.time);
    ui->checkBoxQueen->setChecked(applied.alwaysQueen);
    ui->checkBoxAnimation->setChecked(applied.animation);
    ui->checkBoxSound->setChecked(applied.sound);
    ui->sliderVolume->setValue(applied.soundVolume);
    ui->sliderVolume->setEnabled(applied.sound);
    (applied.humanPlaysWhite ? ui->radioButtonW : ui->radioButtonB)->setChecked(true);
    (applied.strength.limited ? ui->radioButtonLimited : ui->radioButtonFull)->setChecked(true);
    ui->spinBoxElo->setRange(MinElo, MaxElo);
    ui->spinBoxElo->setValue(applied.strength.elo);
    ui->spinBoxSkill->setRange(MinSkillLevel, MaxSkillLevel);
    ui->spinBoxSkill->setValue(applied.strength.skillLevel);
    showStrengthOffer();
    showTimeControl();
    languageChoice->setCurrentIndex(std::max(0, languageChoice->findData(applied.uiLanguage)));
}

namespace {

enum TimeControlChoice { NoClock, Fischer, Sessions, Custom };

// A control to play with, from text: "?" is for stored games only.
std::optional<TimeControl> playable(const QString& text, QString* reason) {
    const std::optional<TimeControl> control = TimeControl::parse(text, reason);
    if (control && control->kind() == TimeControl::Kind::Unknown) {
        if (reason)
            *reason = Settings::tr("\"?\" stands for an unknown control in stored games; choose a "
                                   "time control, or - for none.");
        return std::nullopt;
    }
    return control;
}

} // namespace

// Each control is shown in the simplest form that holds it; the custom text always holds it.
void Settings::showTimeControl() {
    const SettingsValues& applied = values->values();
    const TimeControl& timeControl = applied.timeControl;
    const QList<TimeSession>& sessions = timeControl.sessionList();
    const bool sessionKind = timeControl.kind() == TimeControl::Kind::Sessions;
    const bool wholeMinutes = std::all_of(sessions.begin(), sessions.end(),
                                          [](const TimeSession& s) { return s.seconds % 60 == 0; });
    int choice = Custom;
    if (timeControl.kind() == TimeControl::Kind::None) {
        choice = NoClock;
    } else if (sessionKind && wholeMinutes && sessions.size() == 1 && sessions[0].moves == 0) {
        choice = Fischer;
        ui->spinBoxFischerMinutes->setValue(int(sessions[0].seconds / 60));
        ui->spinBoxFischerIncrement->setValue(int(sessions[0].incrementSeconds));
    } else if (sessionKind && wholeMinutes && !sessions.isEmpty() && sessions[0].moves > 0 &&
               (sessions.size() == 1 ||
                (sessions.size() == 2 && sessions[1].moves == 0 &&
                 sessions[1].incrementSeconds == sessions[0].incrementSeconds))) {
        choice = Sessions;
        ui->spinBoxSessionMoves->setValue(sessions[0].moves);
        ui->spinBoxSessionMinutes->setValue(int(sessions[0].seconds / 60));
        ui->spinBoxSessionRest->setValue(sessions.size() == 2 ? int(sessions[1].seconds / 60) : 0);
        ui->spinBoxSessionIncrement->setValue(int(sessions[0].incrementSeconds));
    }
    ui->lineEditTimeControl->setText(timeControl.text());
    ui->comboBoxTimeControl->setCurrentIndex(choice);
    ui->stackedTimeControl->setCurrentIndex(choice);
    ui->lineEditPersonTime->setText(applied.personTimeControl ? applied.personTimeControl->text()
                                                              : QString());
    ui->checkBoxPersonTime->setChecked(applied.personTimeControl.has_value());
    ui->checkBoxPlayOn->setChecked(applied.playOnAfterFlag);
    describeTimeControl();
}

std::optional<TimeControl> Settings::chosenTimeControl(QString* reason) const {
    const qint64 minutes = 60;
    switch (ui->comboBoxTimeControl->currentIndex()) {
    case NoClock:
        return TimeControl();
    case Fischer:
        return TimeControl::fischer(ui->spinBoxFischerMinutes->value() * minutes,
                                    ui->spinBoxFischerIncrement->value());
    case Sessions: {
        const qint64 increment = ui->spinBoxSessionIncrement->value();
        QList<TimeSession> sessions{{ui->spinBoxSessionMoves->value(),
                                     ui->spinBoxSessionMinutes->value() * minutes, increment}};
        if (ui->spinBoxSessionRest->value() > 0)
            sessions.append({0, ui->spinBoxSessionRest->value() * minutes, increment});
        return TimeControl::sessions(sessions);
    }
    default:
        return playable(ui->lineEditTimeControl->text(), reason);
    }
}

std::optional<std::optional<TimeControl>> Settings::chosenPersonTimeControl(QString* reason) const {
    if (!ui->checkBoxPersonTime->isChecked()) return std::optional<TimeControl>();
    const std::optional<TimeControl> own = playable(ui->lineEditPersonTime->text(), reason);
    if (!own) return std::nullopt;
    return own;
}

// The notes say what the chosen controls mean, or why they are refused; OK waits for
// controls it can store. The engine's depth and time apply only without a clock.
void Settings::describeTimeControl() {
    QString reason;
    const std::optional<TimeControl> game = chosenTimeControl(&reason);
    ui->labelTimeControl->setText(game ? game->description() : reason);
    const bool own = ui->checkBoxPersonTime->isChecked();
    ui->lineEditPersonTime->setEnabled(own);
    QString personReason;
    const std::optional<std::optional<TimeControl>> person = chosenPersonTimeControl(&personReason);
    ui->labelPersonTime->setVisible(own);
    ui->labelPersonTime->setText(!person   ? personReason
                                 : *person ? (*person)->description()
                                           : QString());
    const bool clock = game && game->hasClock();
    ui->spinBoxDepth->setEnabled(!clock);
    ui->spinBoxTime->setEnabled(!clock);
    if (QPushButton* ok = ui->buttonBox->button(QDialogButtonBox::Ok))
        ok->setEnabled(game && person);
}

// The field is wide enough for a usual path such as /usr/games/stockfish and never wider, so a
// long path does not widen the window: it scrolls, shows its end (the program's name), and the
// whole path is the tooltip.
void Settings::showEnginePath() {
    QLineEdit* field = ui->lineEdit;
    field->setText(pendingEnginePath);
    field->setToolTip(pendingEnginePath);
    field->setCursorPosition(int(pendingEnginePath.size()));
    const QFontMetrics metrics(field->font());
    field->setMinimumWidth(metrics.averageCharWidth() * (MaxEnginePathShown + 2));
    field->setMaximumWidth(field->minimumWidth());
}

// The board tab's values, as the window holds them until OK.
void Settings::takeBoardValues(const SettingsValues& from) {
    pendingWSqColor = from.wSqColor;
    pendingBSqColor = from.bSqColor;
    pendingFont = from.font;
    pendingPiecePath = from.piecePath;
    pendingWSqPath = from.wSqPath;
    pendingBSqPath = from.bSqPath;
    pendingSWSqColor = from.sWSqColor;
    pendingSBSqColor = from.sBSqColor;
}

void Settings::revert() {
    const SettingsValues& applied = values->values();
    takeBoardValues(applied);
    pendingEnginePath = applied.enginePath;
    fillForm();
}

bool Settings::event(QEvent* event) {
    const bool handled = QDialog::event(event);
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
    QDialog::showEvent(event);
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
    // A limit the engine cannot take is not shown as chosen: it plays at full strength, and
    // OK stores that. Only once its options are known: while they are read, nothing changes.
    if (!offered && probed && probe->state() == EngineProbe::State::Done)
        ui->radioButtonFull->setChecked(true);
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
    if (path.isEmpty()) return;
    // A folder that lacks pictures is refused, naming them, and the old one kept: the board
    // would fill the gaps from our own set, which is not what the person chose.
    if (!QFileInfo(path).isDir()) {
        dialogs.warning(
            this, tr("The folder %1 cannot be used for the pieces: it cannot be read.").arg(path));
        return;
    }
    PieceSet pieces;
    pieces.load(path);
    if (!pieces.missing().isEmpty()) {
        dialogs.warning(this, tr("The folder %1 cannot be used for the pieces: these pictures are "
                                 "missing or unreadable: %2 (SVG or PNG).")
                                  .arg(path, pieces.missing().join(QStringLiteral(", "))));
        return;
    }
    pendingPiecePath = path;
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

// The values go to the store, which writes the file and tells whoever shows or uses them.
void Settings::on_buttonBox_accepted() {
    SettingsValues edited = values->values();
    edited.wSqColor = pendingWSqColor;
    edited.bSqColor = pendingBSqColor;
    edited.font = pendingFont;
    edited.piecePath = pendingPiecePath;
    edited.wSqPath = pendingWSqPath;
    edited.bSqPath = pendingBSqPath;
    edited.sWSqColor = pendingSWSqColor;
    edited.sBSqColor = pendingSBSqColor;
    edited.enginePath = pendingEnginePath;
    edited.humanPlaysWhite = ui->radioButtonW->isChecked();
    edited.depth = ui->spinBoxDepth->value();
    edited.time = ui->spinBoxTime->value();
    edited.alwaysQueen = ui->checkBoxQueen->isChecked();
    edited.animation = ui->checkBoxAnimation->isChecked();
    edited.sound = ui->checkBoxSound->isChecked();
    edited.soundVolume = ui->sliderVolume->value();
    edited.strength.limited = ui->radioButtonLimited->isChecked();
    edited.strength.elo = ui->spinBoxElo->value();
    edited.strength.skillLevel = ui->spinBoxSkill->value();
    // Controls the notes refuse are not taken; OK is disabled while there are any.
    QString unused;
    const std::optional<TimeControl> game = chosenTimeControl(&unused);
    const std::optional<std::optional<TimeControl>> person = chosenPersonTimeControl(&unused);
    if (game && person) {
        edited.timeControl = *game;
        edited.personTimeControl = *person;
        if (edited.personTimeControl == edited.timeControl) edited.personTimeControl.reset();
    }
    edited.playOnAfterFlag = ui->checkBoxPlayOn->isChecked();
    edited.uiLanguage = languageChoice->currentData().toString();

    QWidget* owner = parentWidget();
    if (owner && owner->isVisible()) edited.windowGeometry = owner->normalGeometry();

    if (!values->apply(edited)) {
        // Nothing was taken: the window stays open, so OK may be tried again or Cancel pressed.
        dialogs.warning(this, values->lastSaveError() + QLatin1Char('\n') +
                                  tr("The settings were not saved."));
        return;
    }
    probe->cancel();
    QDialog::accept();
}

void Settings::on_buttonBox_rejected() {
    reject();
}

void Settings::reject() {
    probe->cancel();
    revert();
    QDialog::reject();
}

void Settings::restoreDefaults() {
    const SettingsValues defaults;
    if (ui->tabWidget->currentWidget() == ui->board2d) {
        takeBoardValues(defaults);
        ui->wSqCButton->setIcon(swatch(pendingWSqColor));
        ui->bSqCButton->setIcon(swatch(pendingBSqColor));
        ui->fontButton->setFont(pendingFont);
        return;
    }
    // The engine stays: it is the engine list's to choose.
    ui->spinBoxDepth->setValue(defaults.depth);
    ui->spinBoxTime->setValue(defaults.time);
    ui->checkBoxQueen->setChecked(defaults.alwaysQueen);
    (defaults.humanPlaysWhite ? ui->radioButtonW : ui->radioButtonB)->setChecked(true);
    (defaults.strength.limited ? ui->radioButtonLimited : ui->radioButtonFull)->setChecked(true);
    ui->spinBoxElo->setValue(defaults.strength.elo);
    ui->spinBoxSkill->setValue(defaults.strength.skillLevel);
    ui->comboBoxTimeControl->setCurrentIndex(0);
    ui->lineEditTimeControl->setText(defaults.timeControl.text());
    ui->checkBoxPersonTime->setChecked(false);
    ui->lineEditPersonTime->clear();
    ui->checkBoxPlayOn->setChecked(defaults.playOnAfterFlag);
    languageChoice->setCurrentIndex(0);
    describeTimeControl();
}
