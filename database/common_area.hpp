// The page area DSCOMMON as the modules of the paged database see it: one
// static array IC(1..kMaxSizia) of 32-bit words, its control table, the frame
// table, the open-directory table and the offsets of the current directory.
//
// Layout of the control table (word numbers of IC):
//   1 SIZIA  2 MXPAG  3 NOPAG  4 RBPAG  5 ACPAG  6 FLPAG
//   7..10 bases of the frame arrays ALPAG, FXPAG, CDPAG, TMPAG (frame f at base + f)
//   11 TIMEC 12 ICHCK 13 IEUNI 14 IDUNI 15..26 reserved
//   27 MCDIR 28 NODIR 29 CCDIR 30..35 OFDCT OFTAB OFFLD OFRCA OFDBA OFCMA
//   36..41 bases of UNDIR IDDIR DOSTA XXUNI PMDIR NEDIR (slot i at base + i)
//   42 base of TXDIR (20 words per slot)  43..47 bases of CMDIR DBDIR SZDDT MSDIR LSTRC
//   48 end of the open-directory arrays, followed by 99 reserved words.
// Frame f occupies IC(4096f + 1 .. 4096f + 4096).
//
// Every index into IC is checked against the array: a value read from a
// damaged file can never make the layer touch memory outside the page area.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "database/constants.hpp"
#include "platform/address_space.hpp"

namespace kestra {

struct DSCOMMON {
  // kMaxSizia + 1 words, element 0 unused: word numbers are 1-based. Reserved
  // from the system rather than static: the whole capacity would otherwise be
  // scanned by leak checkers at every exit of a process that links the layer.
  std::int32_t* ic = static_cast<std::int32_t*>(
      platform::reserveZeroedMemory(sizeof(std::int32_t) * (static_cast<std::size_t>(kMaxSizia) + 1)));
};

// The one page area; it belongs to the page-area module (page_area.cpp) and
// is named here only so that word access compiles to an indexed load.
extern DSCOMMON g_dsCommon;
DSCOMMON& dsCommon();

// Reports an index outside the page area as an addressing error (fatal).
[[noreturn]] void dsAddressFault(long long index);

// Always in line: in the large routines of the record store (DSPAGE, DSXXXX,
// the allocation and the index searches) the compiler otherwise calls it,
// some ten million times in the build of a large model, for a test and a load.
[[gnu::always_inline]] inline std::int32_t& IC(long long i) {
  if (i < 1 || i > kMaxSizia) dsAddressFault(i);
  return g_dsCommon.ic[static_cast<std::size_t>(i)];
}

// Asks the processor to start fetching word I of the page area, so that a
// search can wait for several words of memory at once instead of one after
// another. Only a hint: nothing is read and an index outside the area is
// ignored.
inline void icPrefetch(long long i) {
  if (i >= 1 && i <= kMaxSizia) __builtin_prefetch(g_dsCommon.ic + i);
}

// Control-table word numbers.
enum CtlWord : int {
  kSIZIA = 1,
  kMXPAG,
  kNOPAG,
  kRBPAG,
  kACPAG,
  kFLPAG,
  kBALPAG,
  kBFXPAG,
  kBCDPAG,
  kBTMPAG,
  kTIMEC,
  kICHCK,
  kIEUNI,
  kIDUNI,
  kMCDIR = 27,
  kNODIR,
  kCCDIR,
  kOFDCT,
  kOFTAB,
  kOFFLD,
  kOFRCA,
  kOFDBA,
  kOFCMA,
  kBUNDIR,
  kBIDDIR,
  kBDOSTA,
  kBXXUNI,
  kBPMDIR,
  kBNEDIR,
  kBTXDIR,
  kBCMDIR,
  kBDBDIR,
  kBSZDDT,
  kBMSDIR,
  kBLSTRC,
  kCTLEND
};

inline std::int32_t& CTL(int word) { return IC(word); }
inline std::int32_t& ALPAG(long long f) { return IC(IC(kBALPAG) + f); }
inline std::int32_t& FXPAG(long long f) { return IC(IC(kBFXPAG) + f); }
inline std::int32_t& CDPAG(long long f) { return IC(IC(kBCDPAG) + f); }
inline std::int32_t& TMPAG(long long f) { return IC(IC(kBTMPAG) + f); }

inline std::int32_t& UNDIR(int s) { return IC(IC(kBUNDIR) + s); }
inline std::int32_t& IDDIRS(int s) { return IC(IC(kBIDDIR) + s); }
inline std::int32_t& DOSTA(int s) { return IC(IC(kBDOSTA) + s); }
inline std::int32_t& XXUNI(int s) { return IC(IC(kBXXUNI) + s); }
inline std::int32_t& PMDIR(int s) { return IC(IC(kBPMDIR) + s); }
inline std::int32_t& NEDIR(int s) { return IC(IC(kBNEDIR) + s); }
inline long long TXDIRBASE(int s) { return IC(kBTXDIR) + 20LL * (s - 1); }  // words base+1..base+20
inline std::int32_t& CMDIR(int s) { return IC(IC(kBCMDIR) + s); }
inline std::int32_t& DBDIR(int s) { return IC(IC(kBDBDIR) + s); }
inline std::int32_t& SZDDT(int s) { return IC(IC(kBSZDDT) + s); }
inline std::int32_t& MSDIR(int s) { return IC(IC(kBMSDIR) + s); }
inline std::int32_t& LSTRC(int s) { return IC(IC(kBLSTRC) + s); }

// Directory control table of the current directory (positions from 0).
enum DctWord : int {
  kMXTAB = 0,
  kMXFLD,
  kIDTBC,
  kIDFLC,
  kSZDIR,
  kIADEL,
  kSDDIR,
  kNDDIR,
  kMXDEL,
  kSZMIN,
  kITIME = 10,
  kCTIME = 15,
  kWTIME = 20,
  kRTIME = 25
};
// The description's words, like IC, always in line: the record access and
// the index searches read them on every call, and were given calls instead.
[[gnu::always_inline]] inline std::int32_t& DCT(int k) { return IC(static_cast<long long>(IC(kOFDCT)) + k); }

// Table entry positions.
enum TabWord : int { kINIST = 0, kICODE, kILTAB, kIFFLD, kIVFLD, kNOKEY, kIFKEY, kNMTAB = 7, kTXTAB = 11 };
[[gnu::always_inline]] inline std::int32_t& TAB(long long t, int k) { return IC(IC(kOFTAB) + 29LL * t + k); }
// Field entry positions.
enum FldWord : int {
  kKDFLD = 0,
  kIOFLD,
  kIPFLD,
  kINFLD,
  kIDTBF,
  kLAFLD,
  kLSFLD,
  kIKTAB,
  kLBLCK,
  kNMFLD = 9,
  kTXFLD = 13
};
[[gnu::always_inline]] inline std::int32_t& FLD(long long f, int k) { return IC(IC(kOFFLD) + 31LL * f + k); }
// Record-access entry positions.
enum RcaWord : int { kNOREC = 0, kIAFST, kIALST, kSZREC, kNDREC, kNAREC, kISKEY, kNLEVL, kIATBL, kIATB2 };
[[gnu::always_inline]] inline std::int32_t& RCA(long long t, int k) { return IC(IC(kOFRCA) + 10LL * t + k); }
inline std::int32_t& DBA(long long p) { return IC(IC(kOFDBA) + p); }
inline std::int32_t& CMA(long long p) { return IC(IC(kOFCMA) + p); }

// Doubles share the words of the page area, two words each.
inline double icDouble(long long i) {
  std::int32_t w[2] = {IC(i), IC(i + 1)};
  double d;
  std::memcpy(&d, w, sizeof d);
  return d;
}
inline void icSetDouble(long long i, double d) {
  std::int32_t w[2];
  std::memcpy(w, &d, sizeof d);
  IC(i) = w[0];
  IC(i + 1) = w[1];
}
inline float icReal(long long i) {
  std::int32_t w = IC(i);
  float r;
  std::memcpy(&r, &w, sizeof r);
  return r;
}
inline void icSetReal(long long i, float r) {
  std::int32_t w;
  std::memcpy(&w, &r, sizeof w);
  IC(i) = w;
}

// Text packed four characters to a word into IC(first .. first + nwords - 1).
void icPackText(long long first, int nwords, std::string_view text);
std::string icUnpackText(long long first, int nwords);  // 4*nwords characters, blank-padded
// The text without its trailing blanks.
std::string_view dsTrim(std::string_view text);

// The check level of the page area (1 to 5).
inline int dsCheckLevel() { return IC(kICHCK); }
// The current directory's slot, 0 when none.
inline int dsCurrentSlot() { return IC(kCCDIR); }
// Virtual pages of the current directory: K + 1.
int dsCurrentPageCount();

}  // namespace kestra
