// The index lists of the discrete-process routines.
#include "analysis/simulation/processes/sequence_lists.hpp"

#include <algorithm>
#include <cstddef>

#include "analysis/debug/routine_helpers.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"

namespace kestra {

// Reads a variable's stored lists as views into the integer work area, without copying, and
// combines such lists into storage the caller supplies.
std::span<const int> calculationSequence(int v) {
  if (v <= 0) return {};
  return IWS(GTVPDL(v), GTVNPD(v) + 1);
}

std::span<const int> dependantsList(int v) {
  if (v <= 0) return {};
  return IWS(GTVSCP(v), GTVNSC(v) + 1);
}

void LSTDIF(std::span<const int> list1, std::span<const int> list2, int& count, std::span<int> out) {
  count = 0;
  for (int e : list1)
    if (std::ranges::find(list2, e) == list2.end()) out[pos(count++)] = e;
}

void MRGILS(std::span<const int> list1, std::span<const int> list2, std::span<const int> reference,
            int& count, std::span<int> out) {
  count = 0;
  std::size_t i1 = 0, i2 = 0;
  for (int e : reference) {
    // Once either list is used up no merging is left, and the loops below append the rest.
    if (i1 >= list1.size() || i2 >= list2.size()) break;
    if (e == list1[i1]) {
      out[pos(count++)] = e;
      ++i1;
      // An entry in both lists advances both, so it is written once: {2, 5} and {5, 7} under
      // reference 2, 5, 7 give 2, 5, 7.
      if (e == list2[i2]) ++i2;
    } else if (e == list2[i2]) {
      out[pos(count++)] = e;
      ++i2;
    }
  }
  for (; i1 < list1.size(); ++i1) out[pos(count++)] = list1[i1];
  for (; i2 < list2.size(); ++i2) out[pos(count++)] = list2[i2];
}

}  // namespace kestra
