// The variable descriptor's word access and its small accessors.
#include "work_areas/variable_descriptor.hpp"

#include "work_areas/pointer_block.hpp"
#include "work_areas/work_areas.hpp"
#include "base/text/blank_text.hpp"

namespace kestra {

// Descriptors lie back to back, so with PVARDE at 101 descriptor 3 starts at 101 + 39 * 2 = 179,
// and its word 32 is position 210.
int VDPOS(int n) { return Anptrb().PVARDE + VARDSC::WORDS * (n - 1); }

// Returns a reference into the integer area, so STVLEV can store through the same call the getters
// read with.
int& VDW(int n, int w) { return IW(VDPOS(n) + w - 1); }

bool GTVPRM(int n, int q) { return IW(VDW(n, VARDSC::PSENS) + q - 1) == 1; }

bool GTVPRF(int n, int q, int& var, int& coord) {
  // Tested before PREFS is used: with no referenced variable that word may be 0, and no pair may
  // be read through it.
  if (VDW(n, VARDSC::MAXDEP) == 0) return false;
  const int p = VDW(n, VARDSC::PREFS);
  // Pairs lie end to end from p: pair 1 is at p and p + 1, pair 3 at p + 4 and p + 5.
  var = IW(p + 2 * q - 2);
  coord = IW(p + 2 * q - 1);
  // On this path a false result still has overwritten both outputs, with var 0 for a plain number.
  return var != 0;
}

int GTVNPD(int n) { return VDW(n, VARDSC::NPRED); }
int GTVPDL(int n) { return VDW(n, VARDSC::PPRED); }
void GTVPRE(int n, int q, int& value) { value = IW(VDW(n, VARDSC::PPRED) + q - 1); }
int GTVNSC(int n) { return VDW(n, VARDSC::NDEP); }
int GTVSCP(int n) { return VDW(n, VARDSC::PDEP); }
int GTVSUB(int n) { return VDW(n, VARDSC::SUB); }

void GTVFUN(int n, int& sublib, int& func) {
  sublib = VDW(n, VARDSC::REF);
  func = VDW(n, VARDSC::SUB);
}

int GTVNCP(int n) { return VDW(n, VARDSC::NCP); }
int GTVNOP(int n) { return VDW(n, VARDSC::NATTR); }
int GTVLEV(int n) { return VDW(n, VARDSC::LEVEL); }
void STVLEV(int n, int level) { VDW(n, VARDSC::LEVEL) = level; }

int GTVW33(std::string_view key, int n) {
  // Keys compare as blank-padded texts: "TIMDER  " is "TIMDER".
  const std::string_view k = trimBlanks(key);
  if (k == "TIMDER") return VDW(n, VARDSC::TIMDER);
  if (k == "TIMPRO") return VDW(n, VARDSC::TIMPRO);
  // An unknown key gives the same 0 as a word that is not set.
  return 0;
}

int GTVSPT(int n) { return VDW(n, VARDSC::PSTART); }
int GTVW38(int n) { return VDW(n, VARDSC::ADJUST); }

void STCXCN(int code, int count) {
  ANPTRB& pb = Anptrb();
  switch (code) {
    case ANCTX::GLOBAL:
      pb.NCTXGB = count;
      break;
    case ANCTX::SYSTEM:
      pb.NCTXSY = count;
      break;
    case ANCTX::GENERATED:
      pb.NGENDS = count;
      break;
    default:
      break;  // context 3 has no count: it never exists
  }
}

bool GTLCOSYS() { return Anptrb().LCOSYS; }

int FNDVRL(int record, int level1, int level2, int nsearch) {
  for (int n = 1; n <= nsearch; ++n) {
    if (VDW(n, VARDSC::REC) != record) continue;
    const int level = VDW(n, VARDSC::LEVEL);
    // The lowest matching number wins; level1 has no priority over level2.
    if (level == level1 || level == level2) return n;
  }
  return 0;
}

int FNDVRX(int record, int level, int nsearch) { return FNDVRL(record, level, level, nsearch); }

}  // namespace kestra
