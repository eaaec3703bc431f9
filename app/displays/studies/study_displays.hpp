// Graphs of a parameter study's results: quantities over one study
// parameter as curves, or one quantity over two as a surface.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// KIND "Main" or "Imp"; NSTEPS study steps; the quantities NAMES (their
// count is the number of quantities); VALUES and FLAGS by step and
// quantity. STATUS 0 drawn (or nothing asked); 1 when no quantity has two
// results to draw (each said with "Cannot display"); -1 when NSTEPS differs
// from the number of stored study values or a list cannot be read;
// otherwise the status of DISPOPEN.
void DISPLPS1(std::string_view KIND, int NSTEPS, std::span<const std::string> NAMES,
              std::span<const double> VALUES, std::span<const int> FLAGS, int& STATUS);

// KIND as above; the quantity NAME; COUNT is not used; VALUES and FLAGS by
// study step. STATUS 0 drawn; 1 when no result is there to draw (said); -1
// when a list or work array cannot be had or a parameter name cannot be
// read; otherwise the status of DISPOPEN.
void DISPLPS2(std::string_view KIND, std::string_view NAME, int COUNT, std::span<const double> VALUES,
              std::span<const int> FLAGS, int& STATUS);

}  // namespace kestra
