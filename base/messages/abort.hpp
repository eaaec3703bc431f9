// The ground every fatal path of the system stands on: the unit pair (the
// record-file units the program reads its input from and writes its list
// output to), the walkback block written before a fatal stop, and the abort
// that ends the process.
#pragma once

namespace kestra {

// Operation 1 sets the pair from (inputUnit, outputUnit); operation 2 copies
// the pair into them. Any other operation touches neither the pair nor the
// arguments. The pair starts as 5 (input) and 6 (output) and is never reset.
void UTIOUNITS(int operation, int& inputUnit, int& outputUnit);

// Writes the fixed six-line walkback block to the output unit of the pair.
// Write failures are ignored: the caller's UTABORT follows in any case.
void UTWALKBK();

// Closes every connected unit (flushing buffered output) and ends the process
// with the given exit code. Never returns. Taken by value so that callers can
// pass a literal code.
[[noreturn]] void UTABORT(int exitCode);

}  // namespace kestra
