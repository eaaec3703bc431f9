// Variables of the model: creation of a VARIABLE record of any TYPE with its
// parameter VALUEs, coordinate and parameter names and function options, the
// fronts the create-variable dialogs call, and the spline-fit settings.
//
// TYPE texts (VARTYPES): "DISTRIBUTION", "SPLINE DIST", "DISFIT", "CONSTANT",
// "FUNCTION", "PROBABILITY", "GENERATED", "TIME".
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "model/variables/variable_definition.hpp"

namespace kestra {

// Creates the variable. IERR 0; -1 the name exists; -2 no record; -3 no such
// function; -5 parameters refused by the distribution library; -6 a
// parameter names no variable (or event), or a coordinate the variable lacks;
// -7 too many spline points; -8 a parameter VALUE cannot be created. On every
// failure nothing of the variable remains.
void PDCRVA(const VariableDefinition& v, int& IERR);

// Fronts of the create-variable dialogs; on a negative IERR they add "Cannot
// create variable" NAME and issue it at severity 2.
void PICRDV(std::string_view NAME, std::string_view DESC, std::string_view DISTRIBUTION, int DIM,
            std::string_view INSEQNAME, std::span<const std::string> PARNAM, std::span<const int> PARCOORD,
            std::span<const double> PARDBL, int& IERR);
void PICRSV(std::string_view NAME, std::string_view DESC, std::span<const std::string> PARNAM,
            std::span<const int> PARCOORD, std::span<const double> PARDBL, std::span<const double> FRAC,
            std::span<const double> CUMPRB, std::span<const double> WEIGHT, int ACCURACY, int SHAPE, int TAIL,
            int& IERR);
void PICRFV(std::string_view NAME, std::string_view DESC, std::string_view FUNCTION, int DIM,
            std::span<const std::string> PARNAM, std::span<const int> PARCOORD,
            std::span<const double> PARDBL, int& IERR);
void PICRPV(std::string_view NAME, std::string_view DESC, std::string_view EVENT, std::string_view KIND,
            int& IERR);
void PICRGV(std::string_view NAME, std::string_view DESC, std::string_view VARIABLE, int& IERR);
void PICRTV(std::string_view NAME, std::string_view DESC, int& IERR);

// The 11 settings of a spline fit from the dialog's choices: accuracy (1 low,
// 2 medium, 3 high), shape (0 free, 1 unimodal), tail (0 free, 1 vanish,
// 2 equal). OPT must hold 11 values; NOPT 11, IERR 0.
void PDSPLS(int NFRAC, int NWEIGHT, int ACCURACY, int SHAPE, int TAIL, int& NOPT, std::span<double> OPT,
            int& IERR);

// The largest 3 x fractiles + settings of a spline variable.
inline constexpr int kMaxSplineData = 997;

}  // namespace kestra
