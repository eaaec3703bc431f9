// The event report of the Print Event dialog: for each event a title box
// with its name and description, then its type and, for a single event, its
// relation and measured variable, for a conditioned event its two parts, for
// a union or intersection one row per subevent.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// Prints the table "EVENT" for NAMES in the given order. ISTAT the number of
// names left out (no such event, the model could not be read), or -10 after
// a reported failure of the table printer.
void RPEVNT(std::span<const std::string> NAMES, int& ISTAT);

// The measured variable of the single event NAME: MVNAME (a fixed-width
// field, size kept) and MVCOORD. ISTAT 0 when there is one; 2 none; 1 NAME
// is not an event, -1 not a single event (both reported at severity 2).
void PIGEMV(std::string_view NAME, std::string& MVNAME, int& MVCOORD, int& ISTAT);

}  // namespace kestra
