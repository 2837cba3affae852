/*
 * Keeps a private copy of the engine list and shows it as rows plus a name and a path field;
 * list() hands the copy out. Adding, duplicating, removing, renaming and choosing the default
 * change the copy first and then call fill(), which rebuilds the rows and ends in selected(),
 * which loads the fields. The row number is the only link between widget and copy, so both must
 * keep the same order. Engines are read by two probes whose finished signal brings the outcome
 * later, so no handler waits for a process.
 */
#include "enginelistdialog.h"

#include "engineoptionsdialog.h"
#include "engineprobe.h"
#include "settings.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Two probes, because start() on a probe ends the run it has under way: with one, opening an
// entry's options would cut off an Add still being read.
EngineListDialog::EngineListDialog(const EngineList& list, QWidget* parent)
    : QDialog(parent), edited(list), addProbe(new EngineProbe(this)),
      optionsProbe(new EngineProbe(this)) {
    setWindowTitle(tr("Engines"));
    auto* layout = new QGridLayout(this);
    entries = new QListWidget(this);
    layout->addWidget(entries, 0, 0, 1, 2);
    auto* side = new QVBoxLayout;
    addButton = new QPushButton(tr("Add…"), this);
    duplicateButton = new QPushButton(tr("Duplicate"), this);
    removeButton = new QPushButton(tr("Remove"), this);
    optionsButton = new QPushButton(tr("Options…"), this);
    defaultButton = new QPushButton(tr("Make default"), this);
    // Push buttons in a dialog are auto-default, so Enter could press one of these; without it
    // Enter stays with the button box.
    for (QPushButton* button :
         {addButton, duplicateButton, removeButton, optionsButton, defaultButton}) {
        button->setAutoDefault(false);
        side->addWidget(button);
    }
    side->addStretch(1);
    layout->addLayout(side, 0, 2);
    auto* nameLabel = new QLabel(tr("Name:"), this);
    nameField = new QLineEdit(this);
    nameLabel->setBuddy(nameField);
    layout->addWidget(nameLabel, 1, 0);
    layout->addWidget(nameField, 1, 1, 1, 2);
    auto* pathLabel = new QLabel(tr("Program:"), this);
    pathField = new QLineEdit(this);
    pathLabel->setBuddy(pathField);
    layout->addWidget(pathLabel, 2, 0);
    layout->addWidget(pathField, 2, 1, 1, 2);
    status = new QLabel(this);
    status->setWordWrap(true);
    layout->addWidget(status, 3, 0, 1, 3);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons, 4, 0, 1, 3);
    layout->setColumnStretch(1, 1);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(entries, &QListWidget::currentRowChanged, this, &EngineListDialog::selected);
    connect(addButton, &QPushButton::clicked, this, &EngineListDialog::add);
    connect(addProbe, &EngineProbe::finished, this, &EngineListDialog::added);
    connect(duplicateButton, &QPushButton::clicked, this,
            [this] { fill(edited.duplicate(current())); });
    // The selection stays on the same row, or moves to the new last one: removing row 2 of three
    // gives min(2, 1) = 1. An emptied list gives min(0, -1) = -1, no selection.
    connect(removeButton, &QPushButton::clicked, this, [this] {
        const int row = current();
        edited.remove(row);
        fill(std::min(row, int(edited.entries.size()) - 1));
    });
    connect(defaultButton, &QPushButton::clicked, this, [this] {
        edited.setDefault(current());
        fill(current());
    });
    connect(optionsButton, &QPushButton::clicked, this, &EngineListDialog::openOptions);
    connect(nameField, &QLineEdit::editingFinished, this, &EngineListDialog::rename);
    connect(pathField, &QLineEdit::editingFinished, this, &EngineListDialog::changePath);
    fill(edited.defaultIndex);
}

int EngineListDialog::current() const {
    return entries->currentRow();
}

// Signals are blocked because clearing and refilling would call selected() on a half-built list;
// it is called once by hand at the end instead. A select of -1 leaves no row current.
void EngineListDialog::fill(int select) {
    const QSignalBlocker blocker(entries);
    entries->clear();
    for (qsizetype i = 0; i < edited.entries.size(); ++i) {
        const QString& name = edited.entries[i].name;
        // The default mark is only in the row's text. Names are read from the copy, so it never
        // gets into one.
        entries->addItem(i == edited.defaultIndex ? tr("%1 (default)").arg(name) : name);
    }
    entries->setCurrentRow(select);
    selected();
}

void EngineListDialog::selected() {
    const int row = current();
    const bool any = row >= 0 && row < edited.entries.size();
    // The casts give the braces a single element type, which the loop needs.
    for (QWidget* widget :
         {static_cast<QWidget*>(duplicateButton), static_cast<QWidget*>(removeButton),
          static_cast<QWidget*>(optionsButton), static_cast<QWidget*>(defaultButton),
          static_cast<QWidget*>(nameField), static_cast<QWidget*>(pathField)})
        widget->setEnabled(any);
    nameField->setText(any ? edited.entries[row].name : QString());
    pathField->setText(any ? edited.entries[row].path : QString());
    // A long path scrolls in its field and shows whole in the tool tip.
    pathField->setToolTip(pathField->text());
    // setText leaves the cursor at the end, which would show the tail of a long path.
    pathField->setCursorPosition(0);
}

void EngineListDialog::add() {
    const QString path = Settings::dialogs.openFile(this, tr("Engine"), pathField->text());
    if (path.isEmpty()) return;
    // Stays off until added() runs, as a second Add would cancel the first.
    addButton->setEnabled(false);
    status->setText(tr("Reading the name and options of %1…").arg(QFileInfo(path).fileName()));
    addProbe->start(path);
}

// Runs for success and failure alike; a failure leaves the list untouched. The path comes from the
// probe, since another entry may have been selected meanwhile and the path field then shows that
// one's.
void EngineListDialog::added() {
    addButton->setEnabled(true);
    const QString path = addProbe->path();
    if (addProbe->state() != EngineProbe::State::Done) {
        status->setText(tr("%1 cannot be used as an engine: %2.")
                            .arg(QFileInfo(path).fileName(), addProbe->failure()));
        return;
    }
    const QString name = addProbe->reply().name;
    const int row = edited.add(name.isEmpty() ? QFileInfo(path).fileName() : name, path);
    status->setText(tr("%1 added.").arg(edited.entries[row].name));
    fill(row);
}

// editingFinished also comes when the field merely loses focus, so an unchanged name returns early
// and leaves the status text standing. A refused name is explained and the old one put back.
void EngineListDialog::rename() {
    const int row = current();
    if (row < 0 || nameField->text().simplified() == edited.entries[row].name) return;
    if (!edited.rename(row, nameField->text())) {
        status->setText(
            nameField->text().simplified().isEmpty()
                ? tr("An engine needs a name.")
                : tr("Another engine is called %1.").arg(nameField->text().simplified()));
        nameField->setText(edited.entries[row].name);
        return;
    }
    status->clear();
    fill(row);
}

// The path is stored even when no file is there; the note only warns. A bare name such as
// "stockfish" is looked for in the working folder, not along PATH.
void EngineListDialog::changePath() {
    const int row = current();
    if (row < 0) return;
    edited.entries[row].path = pathField->text().trimmed();
    pathField->setToolTip(edited.entries[row].path);
    status->setText(QFileInfo(edited.entries[row].path).isFile()
                        ? QString()
                        : tr("No program was found at this path."));
}

void EngineListDialog::openOptions() {
    const int row = current();
    if (row < 0) return;
    const EngineEntry entry = edited.entries[row];
    options = new EngineOptionsDialog(entry, this);
    options->setAttribute(Qt::WA_DeleteOnClose);
    // The options dialog is the context object, so this connection ends with it. Tied to the list
    // dialog, one more would pile up on the lasting probe at each opening.
    connect(optionsProbe, &EngineProbe::finished, options, [this] {
        if (optionsProbe->state() == EngineProbe::State::Done)
            options->setAnnounced(optionsProbe->reply().options);
        else
            options->setFailure(optionsProbe->failure());
    });
    connect(options, &EngineOptionsDialog::buttonPressed, this,
            [this, path = entry.path](const QString& option) { emit buttonPressed(path, option); });
    connect(options, &QDialog::accepted, this, [this, name = entry.name] {
        // The entry is found again by its name: the list cannot change while the options
        // dialog is open, but a name is sure.
        const int at = edited.indexOf(name);
        if (at >= 0) edited.entries[at].options = options->values();
    });
    // Closing by any button stops the reading; cancel() emits no finished.
    connect(options, &QDialog::finished, optionsProbe, &EngineProbe::cancel);
    optionsProbe->start(entry.path);
    // open() returns at once and blocks only the parent window, so the probe's signals reach the
    // dialog while it shows.
    options->open();
}
