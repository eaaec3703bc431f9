// The result tables of the first- and second-order reliability methods, the
// system bounds, the crossing-rate and first-passage computations and the
// mean-value method, and the importance factors they store (DBTOIM).
//
// Each writer stores one result part of the running result: it asks the
// result identification for the part's 6-character ID and puts its values as
// array settings under the ID followed by the value name (integers in the
// integer table, doubles in the double table, always from position 1), in the
// order of its table, skipping the values whose condition is false. A value
// "defined" is one not equal to UNDEFI.
//
// Store protocol shared by every writer here and in
// analysis/storage/simulation_results.hpp: STATUS 0 when everything was stored or
// when the integer option "STORES" is 0 (nothing is stored then); STATUS 1
// when the part's ID is blank (the identification has reported it) or a
// store failed, after which the part's values are deleted by the pattern ID
// followed by "*" as each writer says.
//
// Probability sensitivities: where a table holds "Sens Beta" it may also hold
// "Sens Prob" = -phi(b) * "Sens Beta" and "Sens Lg10(P)" = "Sens Prob" /
// (P ln 10) for a chosen index b and probability P; both are left out when the
// density phi(b) cannot be computed (b beyond about 38), "Sens Lg10(P)" also
// when P is not above 0. They are formed in a copy: the caller's array is
// never touched.
//
// Counts travel as span sizes: NSENS is the size of the sensitivity span,
// NIMP of the importance span, NEV of the event-number span. An ACTIVE span
// holds the NSENS active flags of the sensitivity parameters; an empty one,
// or one whose first flag is -1, means the flags are not stored. A span
// shorter than the count its table needs stops the program (misuse).
#pragma once

#include <span>

namespace kestra {

// "FORM/SORM GLB" of a single event: "Number of Events", "Number of lineariz"
// (NLIN), "Event Number" (EVENTS, when not empty), the four FORM/SORM values
// (when VALUES and defined), "Sensitivity" = 1 and "Sens Beta" / "Sens Prob"
// / "Sens Lg10(P)" (when SENSBETA is not empty; b and P the last index and
// probability stored, SORM before FORM, P 0 when none), "Importance".
void RSFSGL(bool VALUES, double BETAF, double BETAS, double PROBF, double PROBS,
            std::span<const double> SENSBETA, std::span<const double> IMPORTANCE, std::span<const int> EVENTS,
            int NLIN, int& STATUS);

// "FORM/SORM CUT" of cut set CUT (part "CONDFORM/SORM CUT" for TYPE 0, the
// combined result of a conditioned event): "Pointers" (the 14 linearisation
// pointer words, RSLNPT "PUT"), "Type", the event counts and numbers and
// "Number of lineariz" (TYPE not 0), the FORM/SORM values (VALUES), the
// probability derivatives DERIVF, DERIVS (DERIV), "Sensitivity", "Sens
// Active", "Sens Beta" (VALUES), "Sens Deriv" (DERIV, the same array), "Sens
// Prob", "Sens Lg10(P)", "Importance". With ZERO the index, probability and
// index-sensitivity names carry a "0" ("Beta0 FORM", "Prob0 SORM", "Sens
// Beta0", "Sens Prob0").
void RSFSCT(bool VALUES, bool DERIV, bool ZERO, int CUT, int TYPE, double BETAF, double BETAS, double PROBF,
            double PROBS, double DERIVF, double DERIVS, std::span<const int> ACTIVE,
            std::span<const double> SENSBETA, std::span<const double> IMPORTANCE, std::span<const int> EVENTS,
            int NLIN, int& STATUS);

// "FORM/SORM UNION", the bounds of a system (part "CONDFORM/SORM UNION" for
// TYPE 0): "Type", the four bounds when defined (ZERO: "Prob0 lower bound"
// ...), and for TYPE not 0 "Number of cut sets" (NCUT), "Cut numbers"
// (CUTNUMBERS, NC of them, when not empty) and "Cut matrix" (the first
// NC(NC+1)/2 values of CUTMATRIX); then the sensitivities (b the lower-bound
// index given, P the lower-bound probability) and "Importance".
void RSFSUN(bool ZERO, int NCUT, int TYPE, double PROBUP, double BETAUP, double PROBLO, double BETALO,
            std::span<const double> CUTMATRIX, std::span<const int> CUTNUMBERS,
            std::span<const double> IMPORTANCE, std::span<const double> SENSBETA, int& STATUS);

// Crossing rates: KIND 1 writes into "FORM/SORM GLB", any other KIND into
// "FORM/SORM UNION": "Crossing Rate FORM", "Crossing Rate SORM" (VALUES and
// defined), "Sensitivity", "Sens Rate", "Importance Rate".
void RSCRUN(int KIND, bool VALUES, double RATEF, double RATES, std::span<const double> SENSRATE,
            std::span<const double> IMPORTANCE, int& STATUS);
// The same into "FORM/SORM CUT" of cut set CUT, with "Sens Active".
void RSCRCT(bool VALUES, int CUT, double RATEF, double RATES, std::span<const int> ACTIVE,
            std::span<const double> SENSRATE, std::span<const double> IMPORTANCE, int& STATUS);

// First passage into "FORM/SORM UNION": "Prob FORM", "Prob SORM", "Beta
// FORM", "Beta SORM" (VALUES and defined), "Sensitivity", "Sens Beta", "Sens
// Prob" and "Sens Lg10(P)" (b and P the SORM values when BETAS is defined,
// else the FORM values, stored or not), "Importance".
void RSFPUN(bool VALUES, double PROBF, double BETAF, double PROBS, double BETAS,
            std::span<const double> SENSBETA, std::span<const double> IMPORTANCE, int& STATUS);
// First passage into "FORM/SORM CUT" of cut set CUT: "Beta FORM", "Beta
// SORM", "Prob FORM", "Prob SORM", "Sens Active", "Sens Beta", "Sens Prob",
// "Sens Lg10(P)" (b and P the last stored), "Importance".
void RSFPCT(bool VALUES, int CUT, double BETAF, double BETAS, double PROBF, double PROBS,
            std::span<const int> ACTIVE, std::span<const double> SENSBETA, std::span<const double> IMPORTANCE,
            int& STATUS);

// A linearisation point. KIND 1: "FORM/SORM GLB" sub-record 1 of a single
// event; 2: "FORM/SORM CUT" with CUT and SUB; 4: "FORM/SORM GDS" with CUT,
// SUB and the extra number GDS + 2. For KIND 1 and 2 "Number of Events" and,
// when EVENTS is not empty, "Type" (TYPES, one per event) and "Event
// Numbers"; always "No of Variables", "Variable numbers" (VARIABLES),
// "X-space point" (XPOINT), "V-space point" (VPOINT) and "U-space point"
// (UPOINT, the search's point in the uncorrelated standard normal space, which
// the Get menu hands over). A failed store of "Type" deletes nothing. Any
// other KIND stores nothing and answers STATUS 1.
void RSLINP(int KIND, int GDS, int CUT, int SUB, std::span<const int> TYPES, std::span<const int> EVENTS,
            std::span<const int> VARIABLES, std::span<const double> XPOINT, std::span<const double> VPOINT,
            std::span<const double> UPOINT, int& STATUS);

// "MV FORM" of the mean-value method, only when FRACTILES is not empty:
// "Number of points", "Fractiles", "Probabilities" (PROBS, as many). A blank
// ID or a failed store also issues "Cannot store results in database"
// (severity 2).
void RSMVFM(std::span<const double> FRACTILES, std::span<const double> PROBS, int& STATUS);

// Importance factors in per cent from the N components ALPHA of a unit
// direction: one factor 100 alpha_i^2 / T (T the sum of the squares) per V
// coordinate i without importance group (GTIMPG 0), in coordinate order, then
// one per importance group j = 1 .. GTNIMP, 100 S_j / T over the group's
// coordinates. MODE 1 also gives their standard deviations from the standard
// deviations ALPHASD of the components (the delta method on the variances
// c_i = 4 sd_i^2 alpha_i^2); any other MODE leaves IMPSD alone. NIMP 0 when N
// is 0 or all components are 0; a single factor is 100 with deviation 0.
// IMP (and IMPSD in mode 1) must have room for N + GTNIMP values. STATUS 0,
// or 2 when the real work area cannot hold the squares (NIMP not set).
void DBTOIM(int MODE, std::span<const double> ALPHA, std::span<const double> ALPHASD, int& NIMP,
            std::span<double> IMP, std::span<double> IMPSD, int& STATUS);

}  // namespace kestra
