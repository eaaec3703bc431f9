// The words that the running search of each kind shares with its callbacks, and the accessors of
// the single event's design-point block.
#include "analysis/form/search/search_words.hpp"

#include "work_areas/pointer_block.hpp"
#include "work_areas/work_areas.hpp"

namespace kestra {

namespace {

GBCOMN g_gbcomn;
GDSRCH g_gdsrch;

}  // namespace

GBCOMN& Gbcomn() { return g_gbcomn; }

GDSRCH& Gdsrch() { return g_gdsrch; }

namespace {

int vectorSlot(int slot) { return IW(Anptrb().GBSTAT[static_cast<std::size_t>(slot - 1)]); }
int scalarSlot(int slot) { return Anptrb().GBSTAT[static_cast<std::size_t>(slot - 1)]; }

}  // namespace

int GBGTVEC1() { return vectorSlot(1); }
int GBGTVEC2() { return vectorSlot(2); }
int GBGTVEC3() { return vectorSlot(3); }
int GBGTVEC4() { return vectorSlot(4); }
int GBIXSCL5() { return scalarSlot(5); }
int GBIXSCL6() { return scalarSlot(6); }
int GBIXSCL7() { return scalarSlot(7); }
int GBIXSCL8() { return scalarSlot(8); }
int GBIXSCL9() { return scalarSlot(9); }
int GBIXSC10() { return scalarSlot(10); }
double GBGTSCL5() { return RW(GBIXSCL5()); }
double GBGTSCL9() { return RW(GBIXSCL9()); }

}  // namespace kestra
