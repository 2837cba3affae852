#pragma once

// The clock in PGN: the TimeControl tag, and each move's remaining time as the "[%clk ...]"
// command that programs write into the comment after the move.

#include "pgn.h"
#include "timecontrol.h"

#include <QtGlobal>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// "[%clk 0:04:58]": hours, minutes and seconds left, rounded down; under ten seconds with
// tenths ("[%clk 0:00:07.3]"), so the last fraction of a second does not read as none. A
// negative time is written as 0.
std::string clkCommand(qint64 remainingMs);

// The time of the first well-formed "[%clk h:mm:ss]" in a comment's text, in milliseconds.
// The seconds may carry a fraction ("0:00:07.25"); minutes and seconds have one or two
// digits below 60, hours at most MaxClkHours. Nothing when the comment holds none.
constexpr int MaxClkHours = 9999;
std::optional<qint64> clkFromComment(std::string_view comment);

// The comment with "[%clk ...]" for this time in place of any clock command it held: after the
// circles and arrows ("[%csl Gd4][%clk 0:04:58] text"), else first, a blank before the text.
// Everything else in the comment stays as it was.
std::string withClk(std::string_view comment, qint64 remainingMs);

// The tags that give a game's time controls: "TimeControl" when both sides play under the
// same, else "WhiteTimeControl" and "BlackTimeControl", as the standard's tag names one
// control only.
std::vector<PgnTag> timeControlTags(const TimeControl& white, const TimeControl& black);

// Each side's control from a game's tags: "TimeControl" for both, a side's own tag over it.
// A side whose tags are missing or unreadable is under TimeControl::unknown().
struct SideControls {
    TimeControl white = TimeControl::unknown();
    TimeControl black = TimeControl::unknown();
};
SideControls timeControlsFromTags(const PgnGame& game);
