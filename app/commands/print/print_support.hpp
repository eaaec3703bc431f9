// What the Print menu's callbacks share: reading dialog items with the
// messages for a missing item, the selected-name lists with their messages
// for nothing or too much selected, and the kinds of a sample table.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kestra {

// The buffer's answer for a key that holds no value.
inline constexpr int kNoEntry = 1;

// The messages of a selection: nothing selected, and the two lines of more
// selected than room (the room in the "$$$$$" field).
struct NameListTexts {
  std::string_view none;
  std::string_view more1;
  std::string_view more2;
};

// "Callback to S/R <callback> is illegal. Action code:" and the action text,
// severity 5; STATUS 1.
void illegalAction(std::string_view callback, std::string_view action, int& STATUS);
// "Report <name> is not available" (severity 3); answers 1.
int notAvailable(std::string_view report);
// TEXT (severity 102) and one input step given back; answers 1.
int refuseWithNewTry(std::string_view text);

// The text or integer of item IDENT; the buffer's status. A missing item
// gives "<callback>: Unknown identifier: <ident>" / "ACTION: <action>"
// (severity 5) unless REPORTMISSING is false.
int getText(std::string_view callback, std::string_view action, std::string_view ident, int width,
            std::string& text, bool reportMissing = true);
int getInt(std::string_view callback, std::string_view action, std::string_view ident, int& value);

// The room of a selection that takes every name the list holds.
inline constexpr int kWholeList = 0;

// The names selected under IDENT (room ROOM, or all of them with kWholeList;
// WIDTH characters each): true to
// run the report on NAMES (after the "more" message when they were cut);
// false with STATUS 1 when none were selected (a new try asked for) or the
// buffer failed.
bool getNameList(std::string_view ident, int room, int width, const NameListTexts& texts,
                 std::vector<std::string>& names, int& STATUS);
// The doubles under IDENT, at most ROOM (all with kWholeList), with the same answers (the "more"
// lines carry the count fetched).
bool getDoubles(std::string_view callback, std::string_view action, std::string_view ident, int room,
                const NameListTexts& texts, std::vector<double>& values, int& STATUS);

// The table kind chosen under "Type" among KINDS (15 characters each; an
// abbreviation matching one is taken) and its MODE and POINTS: "Low
// Resolution" 0, "High Resolution" the number under "NoPo" (remembered in
// POINTSREMEMBERED; 0 or below refused with a new try), "All Simulations"
// -3, "Probability" -2 with the values of "Fract", "Fractile" -1 with the
// probabilities of "Prob". False with STATUS 1 when the action ends.
bool sampleMode(std::string_view callback, std::string_view action,
                std::initializer_list<std::string_view> kinds, int& pointsRemembered, int& MODE,
                std::vector<double>& POINTS, int& STATUS);

// The reports table of setPrintReports.
struct PrintReports;
PrintReports& printReports();

// The Print Result Sample dialog's remembered state back to its start.
void sampleDialogReset();

}  // namespace kestra
