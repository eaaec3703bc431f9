// The points of a simulation result's histogram and empirical
// (complementary) distribution function, for the distribution graphs.
#pragma once

#include <span>

namespace kestra {

// KIND 1 histogram, 2 distribution, 3 complementary distribution of the
// current result's sorted simulations at study step STEP. COUNT in: the room
// of X and Y (for KIND 1 the largest number of bars); out: the points made.
// STATUS 0; 1 when the result has no sorted simulations, the work buffer
// cannot be had or (KIND 2, 3) the first block cannot be read.
void SIMEMP(int KIND, int STEP, int& COUNT, std::span<float> X, std::span<float> Y, float& XMIN, float& XMAX,
            float& YMIN, float& YMAX, int& STATUS);

// The same for coordinate C of a vector-valued result; also STATUS 1 when
// "Number of Cond Sim" is missing or not positive.
void SIMEMC(int C, int KIND, int STEP, int& COUNT, std::span<float> X, std::span<float> Y, float& XMIN,
            float& XMAX, float& YMIN, float& YMAX, int& STATUS);

}  // namespace kestra
