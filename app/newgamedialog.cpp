/*
 * Builds the form for a new game and reads the choices back from its widgets when asked; besides
 * them it keeps only a copy of the engine list. A change of the start, the FEN or the time control
 * runs check(), which writes the note and switches OK. In both seat boxes row 0 is the person and
 * row i + 1 is entry i of the list; seat() and setSeat() convert between the two.
 */
#include "newgamedialog.h"

#include "gamefiles.h"
#include "gamerecord.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <string>

NewGameDialog::NewGameDialog(const EngineList& engines, const TimeControl& control, QWidget* parent)
    : QDialog(parent), list(engines) {
    setWindowTitle(tr("New game"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    white = new QComboBox(this);
    black = new QComboBox(this);
    for (QComboBox* box : {white, black}) {
        // The first item added becomes the current one, so both sides begin as a person.
        box->addItem(tr("Person"));
        for (const EngineEntry& entry : list.entries) box->addItem(entry.name);
    }
    form->addRow(tr("White:"), white);
    form->addRow(tr("Black:"), black);
    // The three buttons share the dialog as parent, which makes them exclusive: checking one
    // unchecks the others.
    standard = new QRadioButton(tr("Standard position"), this);
    current = new QRadioButton(tr("Current position"), this);
    fromFen = new QRadioButton(tr("Position in FEN:"), this);
    standard->setChecked(true);
    fenField = new QLineEdit(this);
    fenField->setEnabled(false);
    auto* starts = new QVBoxLayout;
    for (QWidget* widget : {static_cast<QWidget*>(standard), static_cast<QWidget*>(current),
                            static_cast<QWidget*>(fromFen), static_cast<QWidget*>(fenField)})
        starts->addWidget(widget);
    form->addRow(tr("Start:"), starts);
    timeField = new QLineEdit(control.text(), this);
    timeField->setPlaceholderText(tr("- for none, for example 300+3"));
    form->addRow(tr("Time control:"), timeField);
    layout->addLayout(form);
    note = new QLabel(this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // check() finds the button by this name; under another name OK would no longer be switched
    // off.
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(fromFen, &QRadioButton::toggled, fenField, &QWidget::setEnabled);
    for (QRadioButton* button : {standard, current, fromFen})
        connect(button, &QRadioButton::toggled, this, &NewGameDialog::check);
    connect(fenField, &QLineEdit::textChanged, this, &NewGameDialog::check);
    connect(timeField, &QLineEdit::textChanged, this, &NewGameDialog::check);
    // Has to follow the making of the buttons and the note, which it sets for the initial values.
    check();
}

std::optional<EngineEntry> NewGameDialog::seat(int side) const {
    // The person's row gives -1, and a box with no current row -2; both mean no engine.
    const int index = (side == 0 ? white : black)->currentIndex() - 1;
    if (index < 0 || index >= list.entries.size()) return std::nullopt;
    return list.entries[index];
}

void NewGameDialog::setSeat(int side, const QString& engineName) {
    QComboBox* box = side == 0 ? white : black;
    // Entry 2 is row 3; an index of -1 becomes row 0, the person.
    box->setCurrentIndex(std::max(0, list.indexOf(engineName) + 1));
}

NewGameDialog::Start NewGameDialog::start() const {
    if (fromFen->isChecked()) return Start::Fen;
    return current->isChecked() ? Start::Current : Start::Standard;
}

QString NewGameDialog::fen() const {
    return fenField->text().trimmed();
}

std::optional<TimeControl> NewGameDialog::timeControl() const {
    const std::optional<TimeControl> control = TimeControl::parse(timeField->text().trimmed());
    // "?" can be parsed but is of the Unknown kind, which a new game cannot use, so it counts as
    // no control.
    if (!control || control->kind() == TimeControl::Kind::Unknown) return std::nullopt;
    return control;
}

void NewGameDialog::check() {
    QString why;
    QString reason;
    const std::optional<TimeControl> control =
        TimeControl::parse(timeField->text().trimmed(), &reason);
    if (!control || control->kind() == TimeControl::Kind::Unknown)
        why = tr("The time control is refused: %1")
                  .arg(control ? tr("\"?\" is for stored games") : reason);
    if (start() == Start::Fen) {
        // The FEN is tried on a scratch record, by the same restart() that startChosenGame() uses.
        // This is done only when the FEN start is chosen, so text left in the field does not hold
        // up the other starts.
        GameRecord record;
        std::string refused;
        if (!record.restart(fen().toStdString(), &refused))
            why = tr("The position (FEN) is refused: %1.").arg(GameFiles::reasonText(refused));
    }
    // A refused FEN replaces the time control's message, so one reason shows at a time; with none,
    // the note describes the control.
    note->setText(why.isEmpty() && control ? control->description() : why);
    if (QPushButton* ok = findChild<QPushButton*>(QStringLiteral("ok")))
        ok->setEnabled(why.isEmpty());
}
