#pragma once

class GameController;
class NewGameDialog;
class QWidget;
class SettingsStore;

// The game the New game dialog set up, on the controller: the time control chosen becomes the
// settings' own (as the General tab would set it), each engine seat is its entry of the engine
// list at the settings' strength; from the standard position a game starts afresh, from the
// current position or a FEN it is played on from there. The save question is the caller's.
void startChosenGame(const NewGameDialog& dialog, GameController& game, SettingsStore& store);

// Options → Engines…: the dialog on the store's engine list, whose OK gives the list back to the
// store (the game in play keeps its engines until the next one); a button option pressed goes
// to the game's engines of that program at once.
void openEngineList(SettingsStore& store, GameController& game, QWidget* parent);
