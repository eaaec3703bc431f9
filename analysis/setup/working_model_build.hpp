// Building the working model: the steps of the model set-up that the engine
// owns, between the variable set-up of the descriptors and the method set-ups.
//
// Every step takes a status by reference: 0 success, 1 the model is not
// acceptable (reported), 2 a work area is exhausted (reported by the
// allocator); the caller stops at the first positive status.
//
// Tables written (per analysis context j = 1 global event, 2 system, 3 set-up,
// 3 + g generated distribution g; a context without variables keeps 0):
// - PMAXLE: one word per context, its number of calculation levels;
// - PCSEQU: one word per context, the pointer of its calculation sequence
//   (the context's variables by level, within a level by number);
// - descriptor words 2 (level), 20/21 (predecessors in calculation order, the
//   variable last), 22/23 (the variable first, then its dependants),
//   27/29 (function options of function variables);
// - NVASQT/PVASQT (the system context's sequence) and NVASQC/PVASQC (the
//   variables of a conditioning event, 0 and 0 unless the analysed event is
//   conditioned).
//
// A reference counts as a dependency only inside one context: input value q
// of variable v depends on the variable r it refers to when r's level
// (descriptor word 32) is the index of the context being processed.
//
// Function options of a function variable (the list at word 27, word 29
// entries), one integer per option: a menu keeps its item number; a text or
// file name is stored as type - 10p with p the CWORK position of its 80
// characters, an integer as -3 - 10p with p one IWORK word, a real as
// -2 - 10p with p one RWORK word. A negative entry e decodes as type
// -(|e| mod 10) and position |e| / 10.
#pragma once

namespace kestra {

// Context slots j = 1 global event, 2 system, 3 set-up, 3 + g generated
// distribution g: their number, the context code and sub-index of slot j,
// and its variable range (GTCXVR).
int ContextSlotCount();
void ContextSlotCode(int j, int& c, int& n);
void ContextSlotRange(int j, int& first, int& last, int& count);

// Variable set-up driver: descriptors, names, contexts, process and
// conditioning set-ups, levels of the nested structure, function tables.
void DRCRVA(int& status);
// Calculation levels; a circle of references gives the message "It is not
// possible to set up a calculation sequence for the random variables. Two or
// more variables depend on each other." and status 1.
void DRCRVC(int& status);
void DRVASQ(int& status);
void DRPRED(int& status);
void DRPOSD(int& status);
void DRVACO(int& status);
void DRREFO(int& status);

// Decodes a function-option entry: a menu item (E >= 0) gives TYPE 1 and
// POSITION 0.
void DecodeFunctionOption(int e, int& type, int& position);

}  // namespace kestra
