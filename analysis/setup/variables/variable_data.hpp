// Variable data and run flags: the first services with which an analysis turns
// the stored model into its working model.
//
// - DBVARI: a reader of one variable's definition with a one-variable cache,
//   so that the set-up routines can ask for several items of the same
//   variable while the model store reads it once.
// - The run flags ("PRC", "CPR", "DPR", "TIM") and the process words ("TIM",
//   "STA", "DUR", "STP"), reset at every initialisation.
// - The three fixed sequences of set-up steps (event tables, working model,
//   discrete-process tables) and the per-variable evaluation counters.
#pragma once

#include <array>

#include <string_view>

namespace kestra {

// One item of variable RECORD's definition (OPTION, see the table in the
// source); "INITIALIZE" empties the cache and answers 0. -1 for a variable the
// model store cannot read, a distribution the library does not know, or an
// option that is not known (with a message).
int DBVARI(std::string_view option, int record, int index);

// Run flags: "PRC" a process is analysed, "CPR" a continuous process, "DPR" a
// discrete process, "TIM" the model has a time variable; false for other keys.
bool GTPRCS(std::string_view key);
// Sets "PRC", "CPR" and "DPR" from the analysis keyword.
void STPRCS(std::string_view keyword);
// Sets process word "TIM", "STA", "DUR" or "STP"; "TIM" also sets its flag
// (true when VALUE > 0). Other keys do nothing.
void STPROC(std::string_view key, int value);
// The process word of KEY; -1 for any other key.
int GTPROC(std::string_view key);
// Flags false and process words 0 (start of an initialisation).
void RunFlagsReset();
// The flags and process words as eight integers ("PRC", "CPR", "DPR", "TIM",
// then the words "TIM", "STA", "DUR", "STP"), and back: the run's state
// handed to another process.
std::array<int, 8> runFlagWords();
void setRunFlagWords(const std::array<int, 8>& words);

// Set-up sequences; each stops at the first step with a positive status and
// passes that status on.
void DREVTS(int eventRecord, int eventKind, int& status);
void DRMODL(int& status);
void DRDPRS(int& status);
// No events: the numbers of single and compound events become 0.
void DRNOEV();
// Evaluation counters (three per variable at PVAFCN). A new run takes and
// zeroes them (status 2 when the integer area cannot hold them); a continued
// run turns every counter n into -|n|.
void DRVAFC(bool continuing, int& status);

}  // namespace kestra
