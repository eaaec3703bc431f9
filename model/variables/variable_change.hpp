// Change of an existing variable in place, its fronts for the change-variable
// dialogs, and the getters that give dialogs and reports a variable's
// definition.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "model/variables/variables.hpp"

namespace kestra {

// Changes the variable named v.NAME (its name stays). IERR 0; -1 no such
// variable; -2 the option record cannot be made; -3 no such function; -5 the
// parameters are refused; -6 a parameter names no variable or event; -7 too
// many spline points. Every refusal leaves the variable as it was. When the
// dimension shrinks, references to removed coordinates elsewhere in the model
// are repaired or removed, with messages.
void PDCHVA(const VariableDefinition& v, int& IERR);

// Fronts: on a negative IERR they issue "Cannot change variable" NAME.
void PICHDV(std::string_view NAME, std::string_view DESC, std::string_view DISTRIBUTION, int DIM,
            std::string_view INSEQNAME, std::span<const std::string> PARNAM, std::span<const int> PARCOORD,
            std::span<const double> PARDBL, int& IERR);
void PICHSV(std::string_view NAME, std::string_view DESC, std::span<const std::string> PARNAM,
            std::span<const int> PARCOORD, std::span<const double> PARDBL, std::span<const double> FRAC,
            std::span<const double> CUMPRB, std::span<const double> WEIGHT, int ACCURACY, int SHAPE, int TAIL,
            int& IERR);
void PICHFV(std::string_view NAME, std::string_view DESC, std::string_view FUNCTION, int DIM,
            std::span<const std::string> PARNAM, std::span<const int> PARCOORD,
            std::span<const double> PARDBL, int& IERR);
void PICHCV(std::string_view NAME, std::string_view DESC, double VALUE, int& IERR);
void PICHPV(std::string_view NAME, std::string_view DESC, std::string_view EVENT, std::string_view KIND,
            int& IERR);
void PICHGV(std::string_view NAME, std::string_view DESC, std::string_view VARIABLE, int& IERR);
void PICHTV(std::string_view NAME, std::string_view DESC, int& IERR);

// Getters (texts keep the caller's sizes).
void PIGEDV(std::string_view NAME, std::string& REF, int& DIM, int& INSEQ, int& IERR);
void PIGEFV(std::string_view NAME, int& DIM, std::string& REF, int& NARG, int& IERR);
void PIGECV(std::string_view NAME, double& VALUE, int& IERR);
void PIGEPV(std::string_view NAME, std::string& KIND, std::string& EVENT, int& IERR);
void PIGEGV(std::string_view NAME, std::string& REFNAME, int& IERR);
// The spline data of a SPLINE DIST variable: VALUES (its size is the room)
// receive fractiles, probabilities, weights and settings; N their count.
void PIGESV(std::string_view NAME, int& NFRAC, int& N, bool& WEIGHTED, std::span<double> VALUES,
            int& ACCURACY, int& SHAPE, int& TAIL, int& IERR);
// One display text per parameter; TEXTS' size is the room. IERR 0, -1 no
// variable, or the number of parameters skipped.
void PIFLVL(std::string_view NAME, int& N, std::span<std::string> TEXTS, int& IERR);

}  // namespace kestra
