// The system linearisation area, in which the linearisation of one cut set
// (cut_set_linearisation.hpp) leaves its result for the cut set's tables and
// the multinormal stage, and the component linearisation table of
// calculation method 12.
#pragma once

namespace kestra {

// The system linearisation area: the linearisation of the cut set being
// worked on, M components, NV U and NZ Z coordinates. Real-work-area
// positions of the first elements: per component one real each (reliability
// index at its point, FORM and SORM index, constraint value, gradient length,
// equality measure, multiplier), rows of NV reals (unit normal, design point,
// its copy, curvature vector), rows of NZ reals (Z point); integer-work-area
// positions of the M linearisation codes and the M x M point table (row j:
// 1 where a component is active at point j).
struct SYSLINAREA {
  int m = 0, nv = 0, nz = 0;
  int beta = 0, form = 0, sorm = 0, value = 0, length = 0, measure = 0, multiplier = 0;
  int alpha = 0, u = 0, ucopy = 0, curvature = 0, z = 0;
  int codes = 0, points = 0;
};
SYSLINAREA& Syslinarea();

// The component linearisation table of calculation method 12: per component
// its reliability index, constraint value, gradient length, and rows of NV
// reals for the unit normal and the design point (real-work-area positions).
struct COMPONENTTABLE {
  int count = 0, nv = 0;
  int beta = 0, value = 0, length = 0, alpha = 0, u = 0;
};
COMPONENTTABLE& Componenttable();

}  // namespace kestra
