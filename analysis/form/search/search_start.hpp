// Start points of the design-point searches and the reset of the stored
// parameter derivatives: the single event's start point from the model's
// starting values (GBSTPT), the design points of a finished system analysis
// kept as start points of the next (STPRUL, the method-driver entry of the
// same name) and the reset or move of the derivative store's blocks (DPSTINI).
#pragma once

#include <span>
#include <string_view>

namespace kestra {

// START (N values) := the search-space point of the model's starting values of
// the single event (0 where none is given); the Z vector of context 1 follows
// it. STATUS 0, 2 work space exhausted, or the positive status of the
// evaluation.
void GBSTPT(int n, std::span<double> start, int& status);

// Saves the cut-set tables and the design points of the NCUT cut sets (NCOMP
// components in all) at IWSTART / RWSTART on: TAB1 the components' events,
// TAB2 their member types, TAB3 the cut sets' lengths, POINTERS per cut set
// the real position of its saved points (0 for a cut set without components
// or without points). IWFREE / RWFREE the first positions after the saved
// set. STATUS 0; 1 a cut-set accessor reported an error (nothing saved, the
// areas back at the starts); 2 work space exhausted.
void STPRUL(int ncut, int ncomp, int iwstart, int rwstart, int& iwfree, int& rwfree, int& tab1, int& tab2,
            int& tab3, int& pointers, int& status);

// KEY "GLOINI": the stored derivative blocks of the variables of context 1
// cleared; "GENINI": those of generated distribution K; "SYSINI": those of
// context 2, slot (K, I) (all slots when K is 0); "SYSMOV": context 2's slot
// (K, I) moved to slot (K, J) and cleared (nothing when I = J). Any other key
// does nothing.
void DPSTINI(std::string_view key, int k, int i, int j);

}  // namespace kestra
