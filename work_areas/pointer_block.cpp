// The one pointer block of the program and the list of the words a result
// keeps.
#include "work_areas/pointer_block.hpp"

#include <array>

#include "work_areas/random_numbers.hpp"
#include "work_areas/work_areas.hpp"

namespace kestra {
namespace {

// Every member has a zero or false default, so the block is usable as "no table anywhere" before a
// run sets it up. The save list reaches it through Anptrb() at each access and keeps no copy of a
// word, so a save reads the values current at that moment.
ANPTRB g_anptrb;

// The braces fill PointerWord by position: key, kind, then the integer, logical and real
// accessors. Kind and the one filled accessor have to agree, since the kind tells a reader which
// of the three to call. The key is a string_view that copies no characters, so it has to be a
// literal or other text that outlives the list. A lambda passed as ref must capture nothing, or it
// would not convert to a plain function pointer.
constexpr PointerWord wordI(std::string_view key, int* (*ref)()) { return {key, 'I', ref, nullptr, nullptr}; }
// The accessor goes in the second slot, behind a null integer one. The key need not match the
// member name: "CONVPA", "TCONVP" and "CCONVP" are the same member CONVPA of CUT, TCUT and CCUT,
// so the lambda alone decides which copy is meant.
constexpr PointerWord wordL(std::string_view key, bool* (*ref)()) {
  return {key, 'L', nullptr, ref, nullptr};
}
// Meant for words that are doubles themselves, such as DS.BMAX. A pointer to a table in the real
// work area, such as PCSVAL or PSTPVL, is still an integer position and belongs in wordI.
constexpr PointerWord wordD(std::string_view key, double* (*ref)()) {
  return {key, 'D', nullptr, nullptr, ref};
}

// In the order of the save; the three entries without an accessor are
// computed by the save (the system context's calculation sequence and its
// largest level, the number of sensitivity parameters).
const std::array<PointerWord, 109> kSaveList = {{
    wordI("PZINCR", [] { return &Anptrb().PZINCR; }),
    wordL("LCOSYS", [] { return &Anptrb().LCOSYS; }),
    wordL("CONVPA", [] { return &Anptrb().CUT.CONVPA; }),
    wordL("TCONVP", [] { return &Anptrb().TCUT.CONVPA; }),
    wordL("CCONVP", [] { return &Anptrb().CCUT.CONVPA; }),
    wordI("CUTNO", [] { return &Anptrb().CUTNO; }),
    wordI("IFCVEC", [] { return &WkCaps().IFCVEC; }),
    wordI("MXUSCV", [] { return &WkCaps().MXUSCV; }),
    wordD("BMAX", [] { return &Anptrb().DS.BMAX; }),
    wordD("PMAX", [] { return &Anptrb().DS.PMAX; }),
    wordD("F0", [] { return &Anptrb().DS.F0; }),
    wordD("FSCAL", [] { return &Anptrb().DS.FSCAL; }),
    wordD("BMAXT", [] { return &Anptrb().TDS.BMAX; }),
    wordD("PMAXT", [] { return &Anptrb().TDS.PMAX; }),
    wordD("F0T", [] { return &Anptrb().TDS.F0; }),
    wordD("FSCALT", [] { return &Anptrb().TDS.FSCAL; }),
    wordD("BMAXC", [] { return &Anptrb().CDS.BMAX; }),
    wordD("PMAXC", [] { return &Anptrb().CDS.PMAX; }),
    wordD("F0C", [] { return &Anptrb().CDS.F0; }),
    wordD("FSCALC", [] { return &Anptrb().CDS.FSCAL; }),
    wordI("MALL", [] { return &Anptrb().CUT.MALL; }),
    wordI("KALL", [] { return &Anptrb().CUT.KALL; }),
    wordI("PKMDST", [] { return &Anptrb().CUT.PKMDST; }),
    wordI("PLENSB", [] { return &Anptrb().CUT.PLENSB; }),
    wordI("PKMD", [] { return &Anptrb().CUT.PKMD; }),
    wordI("PKMDT", [] { return &Anptrb().CUT.PKMDT; }),
    wordI("IDMKMD", [] { return &Anptrb().CUT.IDMKMD; }),
    wordI("PFVASQ", [] { return &Anptrb().CUT.PFVASQ; }),
    wordI("PSVASQ", [] { return &Anptrb().CUT.PSVASQ; }),
    wordI("PLVASQ", [] { return &Anptrb().CUT.PLVASQ; }),
    wordI("TMALL", [] { return &Anptrb().TCUT.MALL; }),
    wordI("TKALL", [] { return &Anptrb().TCUT.KALL; }),
    wordI("TPKMDS", [] { return &Anptrb().TCUT.PKMDST; }),
    wordI("TPLENS", [] { return &Anptrb().TCUT.PLENSB; }),
    wordI("TPKMD", [] { return &Anptrb().TCUT.PKMD; }),
    wordI("TPKMDT", [] { return &Anptrb().TCUT.PKMDT; }),
    wordI("TIDMKM", [] { return &Anptrb().TCUT.IDMKMD; }),
    wordI("TPFVAS", [] { return &Anptrb().TCUT.PFVASQ; }),
    wordI("TPSVAS", [] { return &Anptrb().TCUT.PSVASQ; }),
    wordI("TPLVAS", [] { return &Anptrb().TCUT.PLVASQ; }),
    wordI("CMALL", [] { return &Anptrb().CCUT.MALL; }),
    wordI("CKALL", [] { return &Anptrb().CCUT.KALL; }),
    wordI("CPKMDS", [] { return &Anptrb().CCUT.PKMDST; }),
    wordI("CPLENS", [] { return &Anptrb().CCUT.PLENSB; }),
    wordI("CPKMD", [] { return &Anptrb().CCUT.PKMD; }),
    wordI("CPKMDT", [] { return &Anptrb().CCUT.PKMDT; }),
    wordI("CIDMKM", [] { return &Anptrb().CCUT.IDMKMD; }),
    wordI("CPFVAS", [] { return &Anptrb().CCUT.PFVASQ; }),
    wordI("CPSVAS", [] { return &Anptrb().CCUT.PSVASQ; }),
    wordI("CPLVAS", [] { return &Anptrb().CCUT.PLVASQ; }),
    wordI("NIMPGR", [] { return &Anptrb().NIMPGR; }),
    wordI("PIMPGR", [] { return &Anptrb().PIMPGR; }),
    wordI("IFIVEC", [] { return &WkCaps().IFIVEC; }),
    wordI("MXUSIV", [] { return &WkCaps().MXUSIV; }),
    wordI("NCORRE", [] { return &Anptrb().NCORRE; }),
    wordI("NCRGRO", [] { return &Anptrb().NCRGRO; }),
    wordI("PCORVA", [] { return &Anptrb().PCORVA; }),
    wordI("PCORRE", [] { return &Anptrb().PCORRE; }),
    wordI("PCRGRV", [] { return &Anptrb().PCRGRV; }),
    wordI("PSTVAR", [] { return &Anptrb().PSTVAR; }),
    wordI("PSTPAR", [] { return &Anptrb().PSTPAR; }),
    wordI("PSTNVL", [] { return &Anptrb().PSTNVL; }),
    wordI("PSTPVL", [] { return &Anptrb().PSTPVL; }),
    wordI("PSTPDE", [] { return &Anptrb().PSTPDE; }),
    wordI("PSTLDE", [] { return &Anptrb().PSTLDE; }),
    wordI("IFRVEC", [] { return &WkCaps().IFRVEC; }),
    wordI("MXUSRV", [] { return &WkCaps().MXUSRV; }),
    wordI("IRND1", [] { return &Rndsed().IRND1; }),
    wordI("IRND2", [] { return &Rndsed().IRND2; }),
    wordI("IRND3", [] { return &Rndsed().IRND3; }),
    {"NSENSI", 'I'},
    wordI("NCSEVT", [] { return &Anptrb().NCSEVT; }),
    wordI("PCSSEQ", [] { return &Anptrb().PCSSEQ; }),
    wordI("PCSEVD", [] { return &Anptrb().PCSEVD; }),
    wordI("NSEVEN", [] { return &Anptrb().NSEVEN; }),
    wordI("PSEVEN", [] { return &Anptrb().PSEVEN; }),
    wordI("PCSVAL", [] { return &Anptrb().PCSVAL; }),
    wordI("PSEVAL", [] { return &Anptrb().PSEVAL; }),
    wordI("PRKMAC", [] { return &Anptrb().STP.PRKMAC; }),
    wordI("PRKMSQ", [] { return &Anptrb().STP.PRKMSQ; }),
    wordI("PRCTYP", [] { return &Anptrb().STP.PRCTYP; }),
    wordI("PRPUPT", [] { return &Anptrb().STP.PRPUPT; }),
    wordI("PVAFCN", [] { return &Anptrb().PVAFCN; }),
    wordI("NV", [] { return &Anptrb().NV; }),
    wordI("NZ", [] { return &Anptrb().NZ; }),
    wordI("NVAR", [] { return &Anptrb().NVAR; }),
    wordI("PVARDE", [] { return &Anptrb().PVARDE; }),
    {"PVASEQ", 'I'},
    {"VAMXLV", 'I'},
    wordI("NVASQT", [] { return &Anptrb().NVASQT; }),
    wordI("PVASQT", [] { return &Anptrb().PVASQT; }),
    wordI("NVASQC", [] { return &Anptrb().NVASQC; }),
    wordI("PVASQC", [] { return &Anptrb().PVASQC; }),
    wordI("PARASS", [] { return &Anptrb().PARASS; }),
    wordI("PARNSN", [] { return &Anptrb().PARNSN; }),
    wordI("PCSEQU", [] { return &Anptrb().PCSEQU; }),
    wordI("PGDSVA", [] { return &Anptrb().PGDSVA; }),
    wordI("PGRNIN", [] { return &Anptrb().PGRNIN; }),
    wordI("PMAXLE", [] { return &Anptrb().PMAXLE; }),
    wordI("POVARD", [] { return &Anptrb().POVARD; }),
    wordI("PGDSV2", [] { return &Anptrb().PGDSV2; }),
    wordI("PVSPAC", [] { return &Anptrb().PVSPAC; }),
    wordI("PZSPAC", [] { return &Anptrb().PZSPAC; }),
    wordI("PPERMU", [] { return &Anptrb().PPERMU; }),
    wordI("PCTCOM", [] { return &Anptrb().PCTCOM; }),
    wordI("PCTSCS", [] { return &Anptrb().PCTSCS; }),
    wordI("PCTCTP", [] { return &Anptrb().PCTCTP; }),
    wordI("PCTSEQ", [] { return &Anptrb().PCTSEQ; }),
    wordI("PSCAOP", [] { return &Anptrb().PSCAOP; }),
}};

}  // namespace

// The reference is writable and its address stays the same for the whole program, so a change made
// through it is seen at once by every other user of the block. Code that copies a pointer word
// into a local variable keeps the old position after a reset or a new set-up.
ANPTRB& Anptrb() { return g_anptrb; }

// Assigning a fresh ANPTRB clears the nested tables and arrays too, and a member added later is
// covered as long as it has a default. Only the block changes: the work areas keep their contents,
// and the saved words that live in WkCaps() and Rndsed(), such as IFCVEC and IRND1, keep their
// values.
void AnptrbReset() { g_anptrb = ANPTRB{}; }

// The span views the constant table without copying it, so it stays valid while the program runs.
// The entries are constant but the words behind them are not: calling an accessor gives a writable
// pointer, so the same list serves for saving and restoring. For example "TMALL" has kind 'I' and
// its integer accessor returns the address of TCUT.MALL. Kind alone is not enough to go by, as
// "NSENSI", "PVASEQ" and "VAMXLV" are also 'I' but have a null accessor, which must be tested
// before the call. A new entry needs the array size 109 raised with it.
std::span<const PointerWord> AnptrbSaveList() { return kSaveList; }

}  // namespace kestra
