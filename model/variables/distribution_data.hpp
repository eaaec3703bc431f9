// Distribution data of a variable for the analysis set-up, the correlation
// conversion and the reports: distribution number, dimension, input
// sequence, parameter values, computation parameters and attributes.
#pragma once

#include <span>
#include <string_view>

namespace kestra {

// OPTION "GET", "UPDATE" or "CALCULATE". NPAR in: room (and PARVAL's size);
// out: the count. NCPAR: the count of CPAR (its size is the room); IATR and
// RATR the attribute arrays (DIS_ATR_LENGTH). STATUS 0 (1 when a parameter
// came from a constant); -1 no such variable or not a distribution; -2 the
// parameters could not be read; -3 the computation parameters could not be
// computed; -4 illegal option.
void PIGECP(std::string_view OPTION, std::string_view NAME, int& IDIST, int& DIM, int& INSEQ, int& NPAR,
            std::span<double> PARVAL, int& NCPAR, std::span<double> CPAR, std::span<int> IATR,
            std::span<double> RATR, int& STATUS);

}  // namespace kestra
