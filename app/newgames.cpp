#include "newgames.h"

#include "enginelistdialog.h"
#include "gamecontroller.h"
#include "newgamedialog.h"
#include "settingsstore.h"

void startChosenGame(const NewGameDialog& dialog, GameController& game, SettingsStore& store) {
    if (const std::optional<TimeControl> control = dialog.timeControl();
        control && *control != store.values().timeControl) {
        SettingsValues values = store.values();
        values.timeControl = *control;
        store.apply(values);
    }
    std::optional<EngineConfig> seats[2];
    for (const std::uint32_t side : {White, Black})
        if (const std::optional<EngineEntry> entry = dialog.seat(int(side)))
            seats[side] =
                EngineConfig(entry->path, store.values().strength, entry->options, entry->name);
    if (dialog.start() == NewGameDialog::Start::Standard) {
        // A game opened before would be played on: this one starts afresh.
        game.startPeople();
    } else {
        // Even from the current position a new game begins: the record's comments and tags go.
        GameRecord record = game.record();
        if (dialog.start() == NewGameDialog::Start::Fen &&
            !record.restart(dialog.fen().toStdString()))
            return;
        // Between people a game loaded goes on from where it stands; an engine joining plays
        // it on from there.
        game.loadGame(record, {}, {});
    }
    if (seats[White] || seats[Black]) game.startGame(seats[White], seats[Black]);
}

void openEngineList(SettingsStore& store, GameController& game, QWidget* parent) {
    auto* dialog = new EngineListDialog(store.values().engines, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &EngineListDialog::buttonPressed, &game,
                     [&game](const QString& path, const QString& option) {
                         for (const std::uint32_t side : {White, Black})
                             if (const auto* seat =
                                     qobject_cast<const EnginePlayer*>(game.player(side));
                                 seat && seat->config().path == path)
                                 seat->engine()->setOption(option);
                     });
    QObject::connect(dialog, &QDialog::accepted, &store, [&store, dialog] {
        SettingsValues values = store.values();
        values.engines = dialog->list();
        const EngineEntry* chosen = values.engines.defaultEntry();
        values.enginePath = chosen ? chosen->path : QString();
        store.apply(values);
    });
    dialog->open();
}
