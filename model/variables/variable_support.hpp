// Steps that creating and changing a variable share: checking the parameter
// references, converting all-number parameters into computation parameters,
// and making the coordinate and parameter names.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/variables/variable_definition.hpp"

namespace kestra {

bool pdTypeIs(std::string_view type, std::string_view text);
bool pdConvertedType(std::string_view type);  // DISTRIBUTION, SPLINE DIST, DISFIT

// Resolves every non-blank PARNAM: REFS receives the record numbers (-1 for a
// number). Reports every name that is missing (or a coordinate the variable
// lacks) at severity 2 and answers false.
bool pdResolveParameters(const VariableDefinition& v, std::vector<int>& refs);

// Tells the resolution above that the parameter text at position K (0-based)
// of a list read a moment ago named variable RECORD, whose name is NAME: a
// function variable's arguments are each found through their coordinate
// names when the dialog reads them, and the variable made next would search
// the variables for each of them again by name. A name so told is not
// searched for while the variable table has not been written since, in the
// same opening of the model.
void pdNoteParameterVariable(std::size_t k, std::string_view name, int record);

// Converts the parameters when they are all numbers: CMP receives the
// computation parameters and CONVERTED is true. False when the distribution
// library refuses them (its own messages stand).
bool pdConvertParameters(const VariableDefinition& v, std::vector<double>& cmp, bool& converted);

// The checks creating and changing a variable share, in this order: the room
// for a spline's data, the parameter arrays against the names, the parameter
// references, and the conversion of all-number parameters (REFS, CMP and
// CONVERTED as above). Answers the IERR of the first that fails, 0 when all
// pass. ROUTINE names the caller in a misuse report; ALLOWED is the word that
// ends the caller's spline message.
int pdCheckDefinition(const VariableDefinition& v, std::string_view routine, std::string_view allowed,
                      std::vector<int>& refs, std::vector<double>& cmp, bool& converted);

// Creates the coordinate names of variable IAREC.
void pdCreateCoordinateNames(const VariableDefinition& v, int IAREC);
// The name text and subkind of parameter K (1-based) of variable IAREC.
class ArgumentNameReader;
// NAMES, when given, answers the argument names of a function variable (the
// same reader for k = 1, 2, ... of one variable).
std::string pdParameterName(const VariableDefinition& v, int k, ArgumentNameReader* names = nullptr);
// Deletes the names of a variable of dimension DIM with NPAR parameters.
void pdDeleteNames(int IAREC, int DIM, int NPAR);

}  // namespace kestra
