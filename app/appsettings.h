#pragma once

#include "board2d.h"
#include "engineplayer.h"
#include "pieceset.h"
#include "settingsfile.h"
#include "uciline.h"

// What the settings values mean for the game and the board, read in one place.

// The look of the board: relative image paths found from the working folder first, then in
// the data folder; the images beside the program stand in for paths that lead nowhere.
BoardLook boardLookOf(const SettingsValues& values);
// The default entry of the engine list: its program, its options and its name, at the
// strength set.
EngineConfig defaultEngineOf(const SettingsValues& values);
// Depth and time a move for engines without a clock.
uci::SearchLimits searchLimitsOf(const SettingsValues& values);

// What the messages say at every game when the chosen piece folder lacks pictures (it changed
// since it was chosen, or the file was written by hand): our own pictures stand in for them.
// Empty when none lack, and for the default folder without any pictures (the usual case of a
// run directory, where our own set simply is the set).
QString missingPiecesNote(const SettingsValues& values, const PieceSet& pieces);
