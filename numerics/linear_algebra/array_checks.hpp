// Argument checks shared by the vector and matrix routines of the numerical
// library: the arrays arrive as spans, and before a routine walks one with its
// count, increment or leading dimension it makes sure the walk stays inside the
// span. A shortfall is a programming error of the caller; it is reported on the
// output unit and stops the program (the routines themselves report nothing).
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace kestra::numerics_detail {

// Words a strided vector of n elements with increment inc spans: 0 for n <= 0,
// else 1 + (n - 1)·|inc| (a negative increment walks the same words backwards).
std::size_t stridedExtent(int n, int inc);

// Stops the program unless `size` words hold a strided vector of n elements.
void requireVector(std::size_t size, int n, int inc, std::string_view routine);

// Stops the program unless a column-major matrix of rows × cols with leading
// dimension ld fits into `size` words and ld is at least the number of rows.
// An empty matrix (rows or cols <= 0) needs nothing.
void requireMatrix(std::size_t size, int rows, int cols, int ld, std::string_view routine);

// Stops the program with the misuse report for `routine`.
[[noreturn]] void stopOnMisuse(std::string_view routine, std::string_view what);

// Offset of element (i, j), both counted from 1, in a column-major matrix.
inline std::size_t at(int i, int j, int ld) {
  return static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(ld) + static_cast<std::size_t>(i - 1);
}

// Column-major element access, counted from 1, over a span already checked
// against the matrix's dimensions (T is double, or const double for factors
// that are only read).
template <class T>
class ColumnMajor {
 public:
  ColumnMajor(std::span<T> data, int ld) : data_(data), ld_(ld) {}
  T& operator()(int i, int j) const { return data_[at(i, j, ld_)]; }
  // The span from element (i, j) on, for the vector kernels; empty when (i, j)
  // lies beyond the array (the kernels are then called with a count of 0).
  std::span<T> from(int i, int j) const {
    const std::size_t offset = at(i, j, ld_);
    return offset < data_.size() ? data_.subspan(offset) : std::span<T>();
  }

 private:
  std::span<T> data_;
  int ld_;
};

}  // namespace kestra::numerics_detail
