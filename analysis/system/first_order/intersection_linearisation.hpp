// Linearisation of one cut set by the design points of its components, into
// the system linearisation area (system_linearisation_area.hpp).
//
// YSMLIN, a small intersection (the origin of U space lies outside the
// failure domain of some component): the joint design point of all
// components, further points for the components not active there, and the
// second-order correction of the joint point; it returns the cut set's
// equivalent reliability index and log correction.
// YLRGIN, a large intersection: each component's own design point, removal
// of the components whose point lies outside another's linearised domain,
// and further joint points for the removed ones.
//
// Status codes: 0 success, 1 a failed evaluation or search, 2 exhausted work
// space, 3 a failed second-order approximation, 11 interrupted.
#pragma once

#include <span>
#include <string_view>

namespace kestra {

void YSMLIN(int m, int nv, std::span<const int> events, std::span<const int> types,
            std::span<const double> scales, double& correction, double& beta, int& status);
void YLRGIN(int m, int nv, std::span<const int> events, std::span<const int> types,
            std::span<const double> scales, int& status);
// The equality measures MEASURES (M) of the components EVENTS at the design
// point U (NV) with the system context's Z point Z (NZ): 1, except for an
// equality event with a measurement variable (its words 13 and 14), whose
// measure is the derivative of its compared coordinate's Z value with
// respect to the measurement coordinate along the variables between them
// (SYDZDM). STATUS 0; 2 exhausted work space; 1 a derivative that could not
// be formed (the measure keeps 1).
void MESSCA(int m, std::span<const int> events, int nv, std::span<const double> u, int nz,
            std::span<const double> z, std::span<double> measures, int& status);
// DERIVATIVES (NZ, laid out as Z) := dZ/dZ_ref of the N variables LIST, the
// first being the reference variable with the coordinate COORDINATE
// (derivative 1), each further one by the chain rule through its input
// values that refer to main-analysis coordinates with a derivative (blocks
// from the store of the current cut set and point, computed by SYDZPO and
// stored when not there). STATUS 0; 2 exhausted work space; 1 a block that
// could not be formed (the first positive status).
void SYDZDM(int n, std::span<const int> list, int coordinate, int nv, std::span<const double> u, int nz,
            std::span<const double> z, std::span<double> derivatives, int& status);
// The generated-distribution results of the first searches of a large
// intersection, stored under the number of the component searched, re-keyed
// to the number of the linearisation point the component became: for each
// point I (1 .. NPOINTS, rows of the M x M point table TABLE) and each
// component C first active there, every generated distribution g that the
// compared variable of C's event depends on has its "FORM/SORM GDS" result
// of level g + 2 moved from key C to key I. All keys move at once, so that
// exchanged numbers do not mix. Nothing when the run has no generated
// distributions or stores none of their intermediate results. STATUS 0.
void GDSTUP(int cut, int m, std::span<const int> events, int npoints, std::span<const int> table,
            int& status);
// Moves the result part RESNAME (a part name, "FORM/SORM GDS") of level
// LEVEL and cut set CUT of the running result from linearisation key OLDKEY
// to NEWKEY (RSIDCH with the result's key text and part text). True when the
// part was found.
bool GDRSKY(std::string_view resname, int level, int cut, int oldkey, int newkey);
// The RES-ID record of the part RESNAME of the result KEYTEXT with level
// LEVEL, part text PARTTEXT, cut set CUT, linearisation key OLDKEY and
// point-set number PSTNUM gets the linearisation key NEWKEY. Not found: the
// warning "Cannot change result ID. Existing ID not found" with the seven
// lines of its keys (severity 2), and false.
bool RSIDCH(std::string_view keytext, std::string_view resname, int level, std::string_view parttext, int cut,
            int oldkey, int pstnum, int newkey);
// The number of the linearisation point being searched (pointer-block word).
void STLNPT(int n);
// INDEX(1 .. N) := 1 .. N sorted by increasing VALUES (adjacent exchanges
// until a pass exchanges nothing; equal values keep their order).
void YSRTIX(std::span<const double> values, int n, std::span<int> index);

}  // namespace kestra
