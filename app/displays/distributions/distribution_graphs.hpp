// Distribution graphs of variables and results, and the graphs of spline
// and fitted distributions with their data.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestra {

// The density (KIND 1), distribution function (2) or complementary
// distribution function (3) of each entry of ENTRIES (variable names,
// "EMPIRICAL", "MEAN-V-FORM"; blank entries skipped) for study step STEP (0
// none). STATUS 0 drawn; -1 when no entry could be plotted; otherwise the
// status of DISPOPEN (1).
void DISPLDST(std::span<const std::string> ENTRIES, int KIND, int STEP, int& STATUS);

// The same for the coordinate named first in COORDS (25 characters) of the
// current vector-valued result; ENTRIES (12 characters) may also be
// "NORMAL_FIT" and "HERMITE_FIT". STATUS as DISPLDST, and 1 when the
// coordinate cannot be found or its work list cannot be had.
void DISPLDCO(std::span<const std::string> ENTRIES, std::span<const std::string> COORDS, int KIND, int STEP,
              int& STATUS);

// The spline distribution of the variable NAME. STATUS 0 drawn; -1 not a
// spline variable or its data cannot be had (-2 when the model store said
// -5); the display-open status; the distribution library's status when a
// plot limit or a distribution value fails.
void DISPLSPL(std::string_view NAME, int& STATUS);

// The fitted distribution of the variable NAME with its data. STATUS 0
// drawn; -1 not a fitted variable or its data cannot be read (-2 for -5); 1
// when the work lists cannot be had; otherwise as DISPLSPL.
void DISPLFIT(std::string_view NAME, int& STATUS);

// The distribution data of the fitted variable NAME: distribution number,
// dimension, input sequence, the input parameters (NIN of the room of
// INPAR), the computation parameters (NCOMP), the fit data type, the data
// values (NDATA), their cumulative probabilities (or weights), the
// weighting text and the weights. The computation parameters and the data
// lists are sized from the variable's data, however many it holds. STATUS
// 0; -1 when the variable does not exist or is not a fitted distribution;
// the status of reading the parameters otherwise.
void OBSGET(std::string_view NAME, int& DISTNO, int& DIM, int& INSEQ, int& NIN, std::span<double> INPAR,
            int& NCOMP, std::vector<double>& COMPAR, std::string& FITTYPE, int& NDATA,
            std::vector<double>& DATA, std::vector<double>& CUMPROB, std::string& WEIGHTING,
            std::vector<double>& WEIGHTS, int& STATUS);

// The histogram of the N observations OBS (ascending; WEIGHTED with
// WEIGHTS): NBARS in the room, out the bars made, with their CENTRES and
// HEIGHTS and the limits of the picture. STATUS 0; 1 with a message when
// there are no observations or all are equal.
void OBSHIS(int N, std::span<const double> OBS, bool WEIGHTED, std::span<const double> WEIGHTS, int& NBARS,
            std::span<float> CENTRES, std::span<float> HEIGHTS, float& XMIN, float& XMAX, float& YMIN,
            float& YMAX, int& STATUS);

}  // namespace kestra
