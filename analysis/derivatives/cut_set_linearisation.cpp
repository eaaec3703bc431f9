// The integer tables of the cut sets' linearisations.
#include "analysis/derivatives/cut_set_linearisation.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "analysis/setup/events/cut_set_accessors.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/work_areas.hpp"

namespace kestra {

void YLCTLI(int& status) {
  ANPTRB& pb = Anptrb();
  CTLNWD& w = pb.CTLN;
  status = 0;
  // The tables are the caller's on success; a failure gives back what was taken.
  ScopedIntegerMark mark("YLCTLI END");
  const int mall = pb.CUT.MALL;
  const int idmkmd = pb.CUT.IDMKMD;
  // Zeroing follows each take at once, so a table never shows values left in the area.
  auto take = [](int n, int& p, std::string_view label) {
    if (!IVEC(n, p, label)) return false;
    std::ranges::fill(IWS(p, n), 0);
    return true;
  };
  // Clears the pointer words as well, since the space they name is given back when MARK goes out
  // of scope without keep.
  auto fail = [&] {
    w = CTLNWD{};
    status = 2;
  };
  CTLNWD t;
  const std::array<int*, 7> perCut = {&t.PCTTYP, &t.PCTNEQ, &t.PCTKAC, &t.PCTKEA,
                                      &t.PCTNLP, &t.PCTRET, &t.PCTPTB};
  constexpr std::array<std::string_view, 7> labels = {"YLCTLI 4", "YLCTLI 5", "YLCTLI 6", "YLCTLI 7",
                                                      "YLCTLI 8", "YLCTLI 9", "YLCTLI10"};
  // The short-circuit keeps the order of the takes and stops at the first that fails.
  if (!take(idmkmd, t.PLNCOD, "YLCTLI 1") || !take(idmkmd, t.PLNIDX, "YLCTLI 2") ||
      !take(15 * mall, t.PCTLIN, "YLCTLI 3")) {
    fail();
    return;
  }
  for (std::size_t i = 0; i < perCut.size(); ++i) {
    if (!take(mall, *perCut[i], labels[i])) {
      fail();
      return;
    }
  }
  // The words must be set before the loop, which stores each point table's pointer through PCTPTB;
  // a later failure clears them again.
  w = t;
  for (int k = 1; k <= mall; ++k) {
    const int d = GTKCUT(k);
    int p = 0;
    // One square table per cut set: D = 3 takes 9 integers.
    if (!take(d * d, p, "YLCTLI11")) {
      fail();
      return;
    }
    IW(w.PCTPTB + k - 1) = p;
  }
  // Reached only when every table was had.
  mark.keep();
}

}  // namespace kestra
