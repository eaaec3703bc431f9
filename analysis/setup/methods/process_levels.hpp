// Process and nested-level set-up: the auxiliary constants of the starting
// time, duration and time step of a process analysis, the time variable's
// current-time parameter, the split of a continuous process into the
// time-invariant outer level 1 and the time-variant level 2, the crossing-rate
// auxiliaries with the global event "C < 0" that make such a run nested, the
// contexts of discrete-process and deterministic runs, and the sublevel
// integration of a nested analysis.
#pragma once

namespace kestra {

// Starting-time, duration and time-step constants (records -2001, -2002,
// -2003) stored under STA, DUR and STP. STATUS 0; 1 a quantity the run needs
// is not defined (message, severity 2); 2 work space exhausted.
void DRCRSD(int& status);
// The time variable: its number under TIM (held as its record on entry) and
// one computation parameter, the current time 0.0. STATUS 0 or 2.
void DRCRTM(int& status);
// Levels of a continuous process; the result is true when a random variable
// stays on the time-invariant level 1. STATUS 0; 1 a random variable links
// two time-variant variables, or a compared variable lies on neither level 1
// nor level 2 (message); 2 work space exhausted.
bool DRCRVT(int& status);
// The reliability index R (-3001), standard normal U (-3002) and Wen–Chen
// variable C (-3000) on level 1. STATUS 0; 1 the registry lacks "Normal" or
// "Mean-StD"; 2 work space exhausted.
void DRCRWC(int& status);
// The global event "C < 0" over the Wen–Chen variable; contexts 1 and 2 exist.
// STATUS 0 or 2.
void DRTMGL(int& status);
// Contexts of a discrete-process or deterministic run: VA := the context-2
// variable of the record under DS; context 1 absent, context 2 present.
void DRDPCX(int unused, int& status);
// Sublevel integration of a nested analysis. STATUS 0; 1 a variable depends
// on an inner-loop variable without being one (message, severity 2) or the
// model store cannot read the setting; 2 work space exhausted.
void DRCRSL(int& status);

}  // namespace kestra
