#pragma once

#include "enginelist.h"
#include "strength.h"
#include "timecontrol.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

// The values kept in the settings file, apart from the window that edits them. The
// defaults are those of a missing element, except the engine path, which the window finds.
struct SettingsValues {
    // The ranges the window offers; a file value outside them becomes the nearest valid one.
    static constexpr int MinDepth = 1;
    static constexpr int MaxDepth = 20;
    static constexpr int MinTime = 1;
    static constexpr int MaxTime = 99;
    // Before an engine tells its own range, Elo and skill level are only kept plausible.
    static constexpr int MinElo = 0;
    static constexpr int MaxElo = 5000;
    static constexpr int MinSkillLevel = -100;
    static constexpr int MaxSkillLevel = 100;
    static constexpr int MinVolume = 0;
    static constexpr int MaxVolume = 100;

    // The colours of the default settings file, for a file without valid ones.
    QColor wSqColor = QColor(0xf0, 0xd9, 0xb5);
    QColor bSqColor = QColor(0xb5, 0x88, 0x63);
    QFont font;
    QString piecePath;
    QString wSqPath;
    QString bSqPath;
    // Without a file the board shows the default square images rather than plain colours.
    bool sWSqColor = false;
    bool sBSqColor = false;
    QString enginePath;
    qint32 depth = 20;
    qint32 time = 2;
    QString language;
    // Later additions, written after the original twelve.
    bool humanPlaysWhite = true;
    EngineStrength strength;
    // The main window's normal geometry; invalid when none is known.
    QRect windowGeometry;
    // A pawn reaching the last rank becomes a queen without asking which piece.
    bool alwaysQueen = true;
    // The game's time control. None ("-") plays the engine by depth and time per move, as
    // Quorvel always has; with a clock the engine is given the clocks instead.
    TimeControl timeControl;
    // The person's own control against the engine, when it differs (time odds).
    std::optional<TimeControl> personTimeControl;
    // When the person's time runs out against the engine, a note, and the game goes on.
    bool playOnAfterFlag = false;
    // Moves not made by the person's own drag slide from square to square.
    bool animation = true;
    // The game's sounds, and their volume (a scale of loudness as heard).
    bool sound = true;
    qint32 soundVolume = 80;

    // Longer text is no value a person chose: such an element gives the default.
    static constexpr qsizetype MaxPathBytes = 4096;
    static constexpr qsizetype MaxTextBytes = 1000; // the font, the language
    // Elements of the group this version does not know (a newer one wrote them), as XML, kept
    // so that writing the file loses nothing; up to this much of them in all.
    static constexpr qsizetype MaxUnknownBytes = 64 * 1024;
    QStringList unknownElements;
    // The engines kept. The default entry's path is also written as enginePath, which older
    // versions read; a file without a list makes its enginePath the list's one entry.
    EngineList engines;
    // The language of the program: empty for the system's, else "en" or "de". The older
    // `language` element is kept as it was and decides nothing.
    QString uiLanguage;
    // How many lines analysis asks the engine for (MultiPV).
    static constexpr int MinAnalysisLines = 1;
    static constexpr int MaxAnalysisLines = 5;
    qint32 analysisLines = 3;
    // The View menu's toggles: the best move as an arrow on the board, the evaluation bar.
    bool showBestMoveArrow = true;
    bool showEvalBar = true;
    // The sizes of the panes below the board as the person left them (a splitter's state);
    // empty for the default sizes.
    static constexpr qsizetype MaxPaneStateBytes = 256;
    QByteArray analysisPanes;
    // The game review's search of each position, in milliseconds.
    static constexpr int MinReviewMoveTimeMs = 10;
    static constexpr int MaxReviewMoveTimeMs = 60000;
    qint32 reviewMoveTimeMs = 1000;
    // The main window's panes as the person arranged them (QMainWindow's own state); empty for
    // the default layout.
    static constexpr qsizetype MaxLayoutBytes = 16 * 1024;
    QByteArray windowLayout;
};

// Reads the text of a settings file over the given values: an element that is read
// replaces its value, everything else keeps it. A number out of range becomes the nearest
// valid one, other text in a number, an invalid colour or a time control that TimeControl
// refuses (or "?", which is for stored games) the default of SettingsValues.
// A path longer than MaxPathBytes, or a font or language longer than MaxTextBytes, is refused
// the same way. Elements of other names in the group are kept whole in unknownElements, and
// the reading goes on after them; a syntax error ends the reading, keeping what was read
// before it. fullyRead, when given, tells whether the file held nothing that writing would
// lose (broken XML, another group, unknown elements beyond their bound). Needs a
// QGuiApplication for the font.
SettingsValues readSettingsXml(const QByteArray& xml, SettingsValues values,
                               bool* fullyRead = nullptr);

// The text of a settings file holding the values: every element, in the order the reader
// knows, colours as #rrggbb (their alpha is not kept), carriage returns as references; then
// the unknown elements as they were read.
QByteArray writeSettingsXml(const SettingsValues& values);

// Makes the engine list and enginePath name the same default engine: a path no entry holds
// becomes an entry of its own and the default (an older version may have written it); one an
// entry holds makes that entry the default; enginePath becomes the default entry's path. So
// whoever chooses another default sets enginePath to its path as well.
void joinEnginePath(SettingsValues& values);
