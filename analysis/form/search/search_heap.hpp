// Working arrays that a design-point method takes from the process heap for
// the length of one call (the RFCRC iteration, the response-surface search,
// its experiments and its fit). They come from the base heap routines
// (base/memory_blocks.hpp), so a heap that runs out shows as a failed
// allocation, never as an exception, and are freed on every exit by the
// holder. The contents start at zero.
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <span>
#include <type_traits>

#include "base/memory_blocks.hpp"

namespace kestra {

template <typename T>
class SearchHeapArray {
  static_assert(std::is_same_v<T, double> || std::is_same_v<T, int>);

 public:
  SearchHeapArray() = default;
  SearchHeapArray(const SearchHeapArray&) = delete;
  SearchHeapArray& operator=(const SearchHeapArray&) = delete;
  ~SearchHeapArray() { release(); }

  // Takes COUNT elements (any earlier block is freed first). False when the
  // heap cannot give them or COUNT does not fit the heap routines' word
  // count; a COUNT below 1 gives an empty array and true.
  bool allocate(long long count) {
    release();
    if (count < 1) return true;
    if (count > std::numeric_limits<int>::max()) return false;
    if constexpr (sizeof(T) == 8) {
      MEMALD8(static_cast<int>(count), &base_, position_);
    } else {
      MEMALW4(static_cast<int>(count), &base_, position_);
    }
    if (position_ == 0) return false;
    if constexpr (sizeof(T) == 8) {
      data_ = MemWordsD8(&base_, position_);
    } else {
      data_ = MemWordsW4(&base_, position_);
    }
    size_ = static_cast<std::size_t>(count);
    std::fill_n(data(), size_, T{});
    return true;
  }

  void release() {
    if (position_ == 0) return;
    if constexpr (sizeof(T) == 8) {
      MEMFRD8(&base_, position_);
    } else {
      MEMFRW4(&base_, position_);
    }
    data_ = nullptr;
    size_ = 0;
  }

  T* data() { return data_; }
  std::span<T> span() { return {data(), size_}; }
  T& operator[](std::size_t i) { return data()[i]; }
  std::size_t size() const { return size_; }

 private:
  // The heap routines count positions from a base of the block's word size.
  static inline T base_ = 0;
  std::ptrdiff_t position_ = 0;
  T* data_ = nullptr;
  std::size_t size_ = 0;
};

using SearchHeapDoubles = SearchHeapArray<double>;
using SearchHeapInts = SearchHeapArray<int>;

}  // namespace kestra
