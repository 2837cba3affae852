/*
 * Builds a form from the options an engine announces and turns it back into values to store. The
 * constructor makes only the frame; setAnnounced() adds an editor for each option it shows and,
 * except for buttons, a Row pairing the option with its editor. showValue() and valueOf() cast
 * that editor by the option's type, so the widget made for a type must match both. setAnnounced()
 * adds to the form without clearing it, so it is meant to be called once per dialog. Without an
 * announcement, values() returns the entry's options unchanged.
 */
#include "engineoptionsdialog.h"

#include "settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

// Engines may announce 64-bit bounds, but a spin box holds an int. Clamping turns 4294967296 into
// 2147483647, where a plain cast would give 0.
int toInt(qint64 value) {
    return int(std::clamp<qint64>(value, INT_MIN, INT_MAX));
}

bool endsWith(const QString& name, const char* word) {
    return name.endsWith(QLatin1String(word), Qt::CaseInsensitive);
}

} // namespace

// Compares whole names without regard to case: "uci_elo" matches, "Skill Level Max" does not.
bool EngineOptionsDialog::isStrengthOption(const QString& name) {
    return name.compare(u"UCI_LimitStrength", Qt::CaseInsensitive) == 0 ||
           name.compare(u"UCI_Elo", Qt::CaseInsensitive) == 0 ||
           name.compare(u"Skill Level", Qt::CaseInsensitive) == 0;
}

EngineOptionsDialog::EngineOptionsDialog(const EngineEntry& entry, QWidget* parent)
    : QDialog(parent), entry(entry) {
    setWindowTitle(tr("Options of %1").arg(entry.name));
    auto* layout = new QVBoxLayout(this);
    status = new QLabel(tr("Reading the engine's options…"), this);
    status->setWordWrap(true);
    layout->addWidget(status);
    // A long list of options scrolls rather than making the dialog taller than the screen.
    auto* scroll = new QScrollArea(this);
    // The rows arrive after setWidget; without this the inner widget would keep the size of the
    // empty form.
    scroll->setWidgetResizable(true);
    auto* inner = new QWidget(scroll);
    form = new QFormLayout(inner);
    scroll->setWidget(inner);
    layout->addWidget(scroll, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The reset role neither accepts nor rejects, so the dialog stays open after a reset.
    resetButton = buttons->addButton(tr("Reset to defaults"), QDialogButtonBox::ResetRole);
    resetButton->setEnabled(false);
    connect(resetButton, &QPushButton::clicked, this, &EngineOptionsDialog::resetToDefaults);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(480, 520);
}

// Only the note changes. With nothing announced, OK still hands back the entry's own options.
void EngineOptionsDialog::setFailure(const QString& reason) {
    status->setText(tr("The engine's options could not be read: %1.").arg(reason));
}

void EngineOptionsDialog::setAnnounced(const QList<UciOption>& options) {
    announced = options;
    status->setText(options.isEmpty() ? tr("The engine announces no options.")
                                      : tr("Values that differ from the engine's defaults are "
                                           "sent when the engine starts."));
    for (const UciOption& option : options) {
        if (isStrengthOption(option.name)) continue;
        // Starts from the default; a stored value replaces it only if validOptionValue accepts it
        // for what the engine announces now.
        QString value = option.defaultValue;
        for (const EngineOptionValue& stored : entry.options)
            if (stored.name.compare(option.name, Qt::CaseInsensitive) == 0)
                value = validOptionValue(option, stored.value).value_or(option.defaultValue);

        QWidget* editor = nullptr;
        // The editor holds the value, the field is what the form shows. They differ only where a
        // Browse button sits beside the line.
        QWidget* field = nullptr;
        switch (option.type) {
        case UciOption::Type::Spin: {
            auto* spin = new QSpinBox;
            spin->setRange(toInt(option.min), toInt(option.max));
            editor = field = spin;
            break;
        }
        case UciOption::Type::Check:
            editor = field = new QCheckBox;
            break;
        case UciOption::Type::Combo: {
            auto* combo = new QComboBox;
            combo->addItems(option.vars);
            editor = field = combo;
            break;
        }
        case UciOption::Type::String: {
            auto* line = new QLineEdit;
            editor = field = line;
            // "EvalFile" gets a file picker, "SyzygyPath" a folder picker; case does not matter.
            const bool file = endsWith(option.name, "File");
            if (file || endsWith(option.name, "Path")) {
                field = new QWidget;
                auto* row = new QHBoxLayout(field);
                row->setContentsMargins(0, 0, 0, 0);
                row->addWidget(line, 1);
                auto* browse = new QPushButton(tr("Browse…"));
                browse->setObjectName(option.name + QStringLiteral(" browse"));
                row->addWidget(browse);
                connect(browse, &QPushButton::clicked, this, [this, line, file, option] {
                    const QString chosen =
                        file ? Settings::dialogs.openFile(this, option.name, line->text())
                             : Settings::dialogs.directory(this, option.name, line->text());
                    // An empty answer means the picker was cancelled. Otherwise the choice
                    // replaces the whole text, even if it listed several folders.
                    if (!chosen.isEmpty()) line->setText(chosen);
                });
            }
            break;
        }
        // A button has no value to keep, so it gets no row, and a press goes out at once whether
        // OK or Cancel follows.
        case UciOption::Type::Button: {
            auto* button = new QPushButton(option.name);
            button->setToolTip(tr("Sent to the engine at once while it plays."));
            connect(button, &QPushButton::clicked, this,
                    [this, name = option.name] { emit buttonPressed(name); });
            editor = field = button;
            break;
        }
        }
        editor->setObjectName(option.name);
        if (option.type != UciOption::Type::Button) {
            editor->setToolTip(
                tr("Default: %1")
                    .arg(option.defaultValue.isEmpty() ? tr("(empty)") : option.defaultValue));
            rows.append({option, editor});
            showValue(option, editor, value);
        }
        form->addRow(option.type == UciOption::Type::Button ? QString() : option.name + u':',
                     field);
    }
    resetButton->setEnabled(!rows.isEmpty());
}

void EngineOptionsDialog::showValue(const UciOption& option, QWidget* editor,
                                    const QString& value) {
    switch (option.type) {
    case UciOption::Type::Spin:
        // Text that is no number reads as 0, which the spin box moves into its range: with 1 to
        // 1024, it shows 1.
        static_cast<QSpinBox*>(editor)->setValue(value.toInt());
        break;
    case UciOption::Type::Check:
        // Only the exact lower-case "true" ticks the box.
        static_cast<QCheckBox*>(editor)->setChecked(value == u"true");
        break;
    case UciOption::Type::Combo: {
        auto* combo = static_cast<QComboBox*>(editor);
        // The match ignores case; a value that is not among the choices gives -1, raised to 0, the
        // first choice.
        combo->setCurrentIndex(std::max(0, combo->findText(value, Qt::MatchFixedString)));
        break;
    }
    case UciOption::Type::String:
        static_cast<QLineEdit*>(editor)->setText(value);
        break;
    case UciOption::Type::Button:
        break;
    }
}

// The inverse of showValue(). A combo box gives the engine's spelling of the choice, not the
// stored one.
QString EngineOptionsDialog::valueOf(const Row& row) const {
    switch (row.option.type) {
    case UciOption::Type::Spin:
        return QString::number(static_cast<QSpinBox*>(row.editor)->value());
    case UciOption::Type::Check:
        return static_cast<QCheckBox*>(row.editor)->isChecked() ? QStringLiteral("true")
                                                                : QStringLiteral("false");
    case UciOption::Type::Combo:
        return static_cast<QComboBox*>(row.editor)->currentText();
    case UciOption::Type::String:
        return static_cast<QLineEdit*>(row.editor)->text();
    case UciOption::Type::Button:
        break;
    }
    return {};
}

// Changes the widgets only, so Cancel still drops the reset. Stored values without a row are not
// touched.
void EngineOptionsDialog::resetToDefaults() {
    for (const Row& row : rows) showValue(row.option, row.editor, row.option.defaultValue);
}

// With Threads 4 and Skill Level 5 stored, setting Hash to 64 and Threads to 1 collects Hash 64,
// Threads 1 and, having no row, Skill Level 5. Leaving out defaults is changedOptionValues' work.
QList<EngineOptionValue> EngineOptionsDialog::values() const {
    if (announced.isEmpty()) return entry.options;
    QList<EngineOptionValue> edited;
    for (const Row& row : rows) edited.append({row.option.name, valueOf(row)});
    // Values for options not shown (the strength's, or ones the engine no longer announces)
    // stay as they were.
    for (const EngineOptionValue& stored : entry.options)
        if (!std::any_of(rows.begin(), rows.end(), [&](const Row& row) {
                // Ignoring case keeps a stored "hash" from being added again beside the row
                // "Hash".
                return row.option.name.compare(stored.name, Qt::CaseInsensitive) == 0;
            }))
            edited.append(stored);
    return changedOptionValues(edited, announced);
}

// The rows are searched without regard to case. The fallback goes by exact object name and finds
// what has no row: button options, and Browse buttons as "SyzygyPath browse".
QWidget* EngineOptionsDialog::editor(const QString& option) const {
    for (const Row& row : rows)
        if (row.option.name.compare(option, Qt::CaseInsensitive) == 0) return row.editor;
    return findChild<QWidget*>(option);
}
