// Parameter names of an input sequence for the reports, and the settings of
// a deterministic point ("DETV" + the variable's name): the point type
// ("Mean Based" or "Median Based") and the variables that take a given value
// or fractile instead of their mean or median.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// The parameter numbers and names of input sequence INSEQ of dimension DIM
// (NAMES keep their sizes; the smaller span is the room). STATUS 0; -1 an
// illegal sequence; above 0 the names that did not fit.
void PIFLPN(int INSEQ, int DIM, std::span<int> NUMBERS, std::span<std::string> NAMES, int& STATUS);

// OPTION "GETN" (names and value texts), "GETV" (records, kinds 1 value / 2
// fractile, values with fractiles as probabilities), "PUT" (checks and stores
// the point type and the list: N entries of NAMES and TEXTS) or "DELETE".
// OBJECT names the variable when RECORD is not above 0 (RECORD then receives
// it). The spans are the room of the gets. STATUS 0; 1 a listed name is no
// constant or one-dimensional random variable, or its text holds no number;
// -1 no object, an empty text, a fractile out of range, or a settings failure.
void PIDETV(std::string_view OPTION, std::string_view OBJECT, int& RECORD, std::string& POINTTYPE, int& N,
            std::span<std::string> NAMES, std::span<std::string> TEXTS, std::span<int> RECORDS,
            std::span<int> KINDS, std::span<double> VALUES, int& STATUS);
// The number of entries stored in the deterministic point of variable
// RECORD: the room a "GETV" needs to take them all (0 when none is stored).
int pdDeterministicPointCount(int RECORD);

}  // namespace kestra
