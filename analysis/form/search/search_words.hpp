// The words that the running search of each kind shares with its callbacks,
// and the accessors of the single event's design-point block.
//
// A search of one kind can run inside an evaluation of another (a generated
// distribution's search inside a single-event limit state, a system search
// inside either), so each kind has its own words; a search of a kind never
// runs inside another search of the same kind, except where a caller saves
// and restores the words around it.
#pragma once

namespace kestra {

// The optimisers of a design-point search (options OPTMTD, GBOPMT, SYOPMT,
// GDOPMT); the first three evaluate the limit state at the optimiser's points.
enum SearchOptimiser : int {
  kOptimiserSqp = 1,
  kOptimiserNlpql = 2,
  kOptimiserRfcrc = 3,
  kOptimiserResponseSurface = 4,
};

// Single-event search (context 1).
struct GBCOMN {
  // Scale s of the limit state, fixed by the first callback of a search.
  double scale = 0.0;
  // Sign sigma of the limit state at the first evaluation (+1 for 0), later
  // the sign of beta.
  double sign = 1.0;
  // Real-area position of the transformation work vector (n doubles).
  int workVector = 0;
};
GBCOMN& Gbcomn();

// The kinds of a generated-distribution search (GDSRCH::kind): the normal
// score is given and the value sought, or the reverse.
enum GeneratedSearchKind : int {
  kSeekValue = 1,
  kSeekScore = 2,
};

// Generated-distribution search (context 4, sub-index number).
struct GDSRCH {
  int number = 0;
  // 1: the normal score is given and the value sought; 2: the reverse.
  int kind = 0;
  // Real-area position of the V-to-Z transformation's scratch vector.
  int scratch = 0;
  // Constraint scale s of kind 2: the searches see (f(u) - z) / s.
  double scale = 1.0;
  // Kind 2: the given z; kind 1: the value found.
  double value = 0.0;
  // The normal score passed in; kind 1 searches on the sphere of radius |v|.
  double score = 0.0;
};
GDSRCH& Gdsrch();

// The single event's design-point block (GBDPBLK, the pointer block's GBSTAT):
// real-area positions of the vectors of slots 1 to 4 (u*, u* through the
// factor matrices, the Z point, the limit-state gradient) ...
int GBGTVEC1();
int GBGTVEC2();
int GBGTVEC3();
int GBGTVEC4();
// ... and of the scalars of slots 5 to 10 (gradient norm, limit-state value,
// scale, sign, beta, ln Pf).
int GBIXSCL5();
int GBIXSCL6();
int GBIXSCL7();
int GBIXSCL8();
int GBIXSCL9();
int GBIXSC10();
// The gradient norm and beta.
double GBGTSCL5();
double GBGTSCL9();

}  // namespace kestra
