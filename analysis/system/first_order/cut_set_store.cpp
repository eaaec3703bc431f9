// The cut sets' linearisation tables of a system run and the store of their linearisation
// quantities.
#include "analysis/system/first_order/cut_set_store.hpp"

#include <algorithm>
#include <cstddef>

#include "analysis/setup/events/cut_set_accessors.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"

namespace kestra {

namespace {

// The keys of each set in the order of its pair tables (the set-up's order).
constexpr std::array<std::string_view, 8> kComponentKeys = {"GVAL", "GUIC", "DGDU", "D2GU",
                                                            "DGNM", "LAGR", "MSCF", "ZPNT"};
constexpr std::array<std::string_view, 4> kCrossingRateKeys = {"RATE", "DGNM", "BETA", "ALPH"};

template <std::size_t N>
int itemOf(const std::array<std::string_view, N>& keys, std::string_view key) {
  for (std::size_t i = 0; i < N; ++i)
    if (keys[i] == key) return static_cast<int>(i);
  return -1;
}

bool cutSetOfStore(const LINSTORE& set, int k) { return set.PIBLK != 0 && k >= 1 && k <= Anptrb().CUT.MALL; }

// Room of component-set item I for cut set K: up to where the next values
// begin, as the set-up laid them out (item after item, cut set after cut set),
// so that a store laid out without room for an item, or a restored store of
// an older layout, is read as it was built.
int componentRoom(const LINSTORE& set, int i, int k) {
  const int start = IW(set.ITEM[static_cast<std::size_t>(i)] + 2 * (k - 1));
  int next = set.PRBLK + set.LRBLK;
  if (k < Anptrb().CUT.MALL)
    next = IW(set.ITEM[static_cast<std::size_t>(i)] + 2 * k);
  else if (i + 1 < static_cast<int>(kComponentKeys.size()))
    next = IW(set.ITEM[static_cast<std::size_t>(i + 1)]);
  return std::max(next - start, 0);
}

template <std::size_t N>
int fetch(const LINSTORE& set, const std::array<std::string_view, N>& keys, std::string_view key, int k,
          int& length) {
  length = 0;
  if (key == "STAC") return set.STAC;
  if (key == "STRD") return cutSetOfStore(set, k) ? IW(set.ITEM[N] + k - 1) : 0;
  const int item = itemOf(keys, key);
  if (item < 0) return -1;
  if (!cutSetOfStore(set, k)) return 0;
  const int pair = set.ITEM[static_cast<std::size_t>(item)] + 2 * (k - 1);
  length = IW(pair + 1);
  return IW(pair);
}

}  // namespace

void STCUTN(int k) { Anptrb().CUTNO = k; }

void FSKEYST(std::string_view key, int k, std::span<const double> values, int count) {
  LINSTORE& set = Anptrb().LINCMP;
  constexpr std::size_t n = kComponentKeys.size();
  if (key == "STAC") {
    set.STAC = count;
    return;
  }
  const int item = itemOf(kComponentKeys, key);
  if ((key != "STRD" && item < 0) || !cutSetOfStore(set, k)) return;
  auto pair = [&](std::size_t i) { return set.ITEM[i] + 2 * (k - 1); };
  if (key == "STRD") {
    IW(set.ITEM[n] + k - 1) = count;
    if (count == 0)
      for (std::size_t i = 0; i < n; ++i) IW(pair(i) + 1) = 0;
    return;
  }
  // A count beyond the item's room would write into the next cut set's values.
  if (count < 0 || count > componentRoom(set, item, k) || count > static_cast<int>(values.size())) return;
  const auto i = static_cast<std::size_t>(item);
  IW(pair(i) + 1) = count;
  if (count > 0) std::copy_n(values.begin(), count, RWS(IW(pair(i)), count).begin());
}

int FSKEYGT(std::string_view key, int k, int& length) {
  return fetch(Anptrb().LINCMP, kComponentKeys, key, k, length);
}

int CRKEYGT(std::string_view key, int k, int& length) {
  return fetch(Anptrb().LINCRR, kCrossingRateKeys, key, k, length);
}

CUTLINLAYOUT cutLinLayout(int start, int b, int nv, int nz, bool large) {
  CUTLINLAYOUT l;
  int p = start;
  auto lay = [&](int word, int size) {
    l.word[static_cast<std::size_t>(word - 1)] = p;
    p += size;
  };
  for (int w : {1, 2, 3, 4, 5, 15}) lay(w, b);
  lay(6, b * nv);
  lay(7, b * nv);
  lay(13, b * nv);
  lay(14, b * nz);
  lay(8, large ? b * nv : nv);
  const int start9 = p;
  lay(9, b);
  p = start9 + b * b;
  lay(10, 1);
  lay(11, 1);
  lay(12, 1);
  l.next = p;
  return l;
}

int cutLinEntry(int k) { return Anptrb().CTLN.PCTLIN + 15 * (k - 1); }

}  // namespace kestra
