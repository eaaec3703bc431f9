// The Assign menu's dialogs of sensitivities, parameter studies, discrete
// processes, simulation densities and strata, sub-level integration and time
// derivatives. Each callback shows the chosen variable's assignment on an
// update (any action text ending in "Upd") and stores it on its accept,
// confirming what it did. STATUS 0 done, 1 refused (with the record
// routine's or the callback's message, where there is one).
//
// Registered by name (the kind-1 form of base/registry.hpp):
//   CBASPI  "Increment" of a parameter's sensitivity ("Ass+Sen+Inc")
//   CBASSC  "Variable" of the sensitivity calculation ("Ass+Sen+Sva")
//   CBASPS  "Parameter Study" ("Ass+PSt")
//   CBASP2  "Two Parameter Study" ("Ass+PS2")
//   CBASDP  the discrete-process dispatcher: "Ass+DPr+RSM..." to CBASRS,
//           "Ass+DPr+RRu..." to CBASRR, anything else left alone
//   CBASRR  "Recursion Rule" ("Ass+DPr+RRu")
//   CBASRS  "Resampling" ("Ass+DPr+RSM")
//   CBASSI  "Simulation density" and strata ("Ass+Sim+Den")
//   CBASSL  "Sub level integration" ("Ass+SLI")
//   CBASTD  "Time Derivatives" ("Ass+CPr+Tmd")
#pragma once

#include <string_view>

namespace kestra {

void CBASPI(std::string_view ACTION, int& STATUS);
void CBASSC(std::string_view ACTION, int& STATUS);
void CBASPS(std::string_view ACTION, int& STATUS);
void CBASP2(std::string_view ACTION, int& STATUS);
void CBASDP(std::string_view ACTION, int& STATUS);
void CBASRR(std::string_view ACTION, int& STATUS);
void CBASRS(std::string_view ACTION, int& STATUS);
void CBASSI(std::string_view ACTION, int& STATUS);
void CBASSL(std::string_view ACTION, int& STATUS);
void CBASTD(std::string_view ACTION, int& STATUS);

}  // namespace kestra
