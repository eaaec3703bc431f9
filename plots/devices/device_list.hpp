// The devices PICTOR has drawn on: the current device code and the list of
// the codes used so far, each with its initialised flag (DWSDEV, DWWDEV,
// DWWCDV).
#pragma once

#include <string_view>

namespace kestra {

// Makes CODE the current device. Refused (STATUS -2, nothing changed, the
// programming error reported) when the library is not initialised or a
// drawing is open. Otherwise STATUS 0: a code already listed and initialised
// is selected in the graphics package (SELDEV with CODE mod 100); a code not
// listed is added (with a full list of ten it replaces the tenth entry) with
// its flag false. FILDEV tells whether the device type (CODE mod 100) draws
// on paper: 6, 9, 13, 35, 80, 87, 90 or 93.
void DWSDEV(int CODE, int& STATUS);

// OPTION exactly "GETini": FLAG := the initialised flag of the current
// device (false when it is not listed). Exactly "PUTini": the flag := FLAG,
// the device added to the list first when absent. Any other option:
// "Error in DWWDEV:", "Unknown option :" and the option, severity 2.
void DWWDEV(std::string_view OPTION, bool& FLAG);

// The current device code.
void DWWCDV(int& CODE);

// Whether device type TYPE (code mod 100) draws on paper.
bool pictorPaperDevice(int type);

// Clears every initialised flag of the list, as at program load
// (pictorReset, for tests).
void pictorForgetDevices();

}  // namespace kestra
