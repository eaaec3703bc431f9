// The Assign menu's dialogs of variables and events, and the Select menu.
// Each callback fills its dialog from the chosen object's records on an
// update (any action text ending in "Upd"), stores an accepted change through
// the model store's record routines and confirms it in one message. STATUS 0
// done, 1 refused (with the record routine's or the callback's message).
//
// Registered by name (the kind-1 form of base/registry.hpp):
//   CBASTM  the ten time-assignment dialogs ("Ass+CPr+CNS" ... "Def+DPr+DST")
//   CBASCN  "Conditioning" ("Ass+Con")
//   CBASCO  "Correlation" ("Ass+Cor")
//   CBASEX  "Extreme Value" ("Ass+Exv")
//   CBASFO  "Function Option" ("Ass+FOp"), one option of a function or of a
//           variable defined by one
//   CBASMV  "Measured Value" ("Ass+Msv")
//   CBASOB  "Optimisation Bounds" ("Ass+SIn")
//   CBASSP  "Starting Point" ("Ass+StP"), which hands its variable and event
//           sides to CBASVS and CBASES
//   CBSLCM  the Select menu: "Function Library" ("Sel+Lib"), "Analysis
//           Method" ("Sel+Met"), "Result" ("Sel+Res")
#pragma once

#include <string_view>

namespace kestra {

void CBASTM(std::string_view ACTION, int& STATUS);
void CBASCN(std::string_view ACTION, int& STATUS);
void CBASCO(std::string_view ACTION, int& STATUS);
void CBASEX(std::string_view ACTION, int& STATUS);
void CBASFO(std::string_view ACTION, int& STATUS);
void CBASMV(std::string_view ACTION, int& STATUS);
void CBASOB(std::string_view ACTION, int& STATUS);
void CBASSP(std::string_view ACTION, int& STATUS);
void CBASVS(std::string_view ACTION, int& STATUS);
void CBASES(std::string_view ACTION, int& STATUS);
void CBSLCM(std::string_view ACTION, int& STATUS);

// The first room of a starting point dialog; a point of more coordinates
// gets room for all of them.
inline constexpr int kStartPointRoom = 820;

}  // namespace kestra
