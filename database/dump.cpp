// The dump of the page area. It runs inside the error path, so it reads the
// page area only through bounds-checked look-ups that never raise errors.
#include "database/dump.hpp"

#include <cstdio>
#include <string>
#include <string_view>

#include "base/unit_files.hpp"
#include "database/common_area.hpp"
#include "database/paged_file/directories.hpp"
#include "database/paged_file/page_area.hpp"
#include "platform/units.hpp"

namespace kestra {
namespace {

// The dump being written: its unit and the status of its last line.
struct DumpState {
  // Stays at zero while writing succeeds. The first failed line leaves its status here, and put()
  // then drops each later line of the section, so the value DSDUMPWR returns is that of the first
  // failure.
  int status = 0;
  int unit = 0;
};
// Shared by the section writers through put(). DSDUMPWR sets both members anew for each section,
// so a failure in one section doesn't silence the next.
DumpState g_dump;

// Reads one word of the page area by its index, counted from 1. An index outside 1 to kMaxSizia
// gives 0 instead of a read past the array. The argument is long long so that the sum of a stored
// offset and a large number is still exact when it is tested. Zero therefore means either a stored
// zero or no such word, and the callers treat both alike.
long long safe(long long i) {
  if (i < 1 || i > kMaxSizia) return 0;
  return dsCommon().ic[static_cast<std::size_t>(i)];
}

// Right-justifies a number in w columns. One that needs more room becomes asterisks, so the
// columns after it stay in place: I(42, 5) gives three blanks and 42, I(123456, 5) gives five
// asterisks.
std::string I(long long v, int w) {
  std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

// Cuts or pads a text to exactly w characters, left-justified.
std::string A(std::string_view t, int w) {
  std::string s(t.substr(0, static_cast<std::size_t>(w)));
  s.resize(static_cast<std::size_t>(w), ' ');
  return s;
}

// Unpacks text stored four characters to a word, the highest byte first: a word 0x41424344 gives
// ABCD. The top bit of each byte is masked off and codes below 32 become blanks, so damaged words
// can't put control characters into the dump. The result is always 4 * nwords long, and words out
// of range come out as blanks.
std::string dumpText(long long first, int nwords) {
  std::string out;
  for (int k = 0; k < nwords; ++k) {
    const long long w = safe(first + k);
    for (int b = 3; b >= 0; --b) {
      char c = static_cast<char>((w >> (8 * b)) & 0x7f);
      if (c < 32) c = ' ';
      out += c;
    }
  }
  return out;
}

// Every line of the sections goes through here. It gets one leading blank, and nothing is written
// once a line has failed.
void put(std::string_view line) {
  if (g_dump.status != 0) return;
  std::string l = " ";
  l += line;
  g_dump.status = platform::unitWriteLine(g_dump.unit, l);
}

void blank(int n = 1) {
  for (int k = 0; k < n; ++k) put("");
}

void heading(std::string_view title, char rule) {
  put(title);
  put(std::string(title.size(), rule));
  blank();
}

// A column heading line underlined to its own width.
void columns(const std::string& h) {
  put(h);
  put(std::string(h.size(), '-'));
}

std::string stamp() {
  std::string date;
  std::string time;
  DSDATE(date);
  DSTIME(time);
  return date + " " + time;
}

// Lines of labelled values, three to a line.
void labelled(const std::vector<std::pair<std::string_view, long long>>& items) {
  // Each item takes 18 columns (label 6, value 12) with 5 blanks between items, so a full line of
  // three is 64 wide.
  std::string line;
  int n = 0;
  for (const auto& [label, value] : items) {
    if (n > 0) line += "     ";
    line += A(label, 6) + I(value, 12);
    if (++n == 3) {
      put(line);
      line.clear();
      n = 0;
    }
  }
  // Writes the last line when the number of items is not a multiple of three; without it one or
  // two values would be lost.
  if (n > 0) put(line);
}

// Reads a word of the common control table. Many of these words are themselves offsets, so
// safe(cur(base) + n) is the usual way to entry n of a table, with both steps bounds-checked.
long long cur(int w) { return safe(w); }

// Needs no current directory: it shows the fixed parameters, the control table, the page frames
// and the directory slots in use.
void section1() {
  blank(2);
  put("DATA STRUCTURE SYSTEM (DS)   " + stamp());
  put(std::string(47, '#'));
  blank(2);
  put("DS PARAMETER BLOCK");
  put(std::string(18, '*'));
  blank();
  put(A("JMXINT=", 7) + I(JMXINT, 34));
  put(A("JNBYIN=", 7) + I(JNBYIN, 11) + "     " + A("JNBYRE=", 7) + I(JNBYRE, 11) + "     " +
      A("JNBYDP=", 7) + I(JNBYDP, 11));
  put(A("JNALLO=", 7) + I(JNALLO, 11) + "     " + A("JNGBTS=", 7) + I(JNGBTS, 11) + "     " +
      A("JMXCKY=", 7) + I(JMXCKY, 11));
  put(A("JCODEW=", 7) + I(JCODEW, 11) + "     " + A("JDSVNO=", 7) + I(JDSVNO, 11));
  put(A("JMXPAG=", 7) + I(64, 11) + "     " + A("JLNPAG=", 7) + I(JLNPAG, 11) + "     " + A("JLNFRC=", 7) +
      I(JLNPAG, 11));
  put(A("JSIZIA=", 7) + I(262144, 11) + "     " + A("JSIZRA=", 7) + I(262144, 11) + "     " +
      A("JSIZDA=", 7) + I(131072, 11));
  put(A("MTDIR =", 7) + I(80, 11) + "     " + A("WDBCT =", 7) + I(WDBCT, 11) + "     " + A("WDBDR =", 7) +
      I(WDBDR, 11));
  put(A("WCBCT =", 7) + I(WCBCT, 11) + "     " + A("WDDCT =", 7) + I(WDDCT, 11));
  put(A("WWTAB =", 7) + I(WWTAB, 11) + "     " + A("WWFLD =", 7) + I(WWFLD, 11) + "     " + A("WWRCA =", 7) +
      I(WWRCA, 11));
  put(A("WWHED =", 7) + I(WWHED, 11) + "     " + A("WWTAL =", 7) + I(WWTAL, 11));
  blank(2);
  heading("COMMON BLOCK CONTROL TABLE", '*');
  labelled({{"SIZIA=", cur(kSIZIA)}});
  labelled({{"MXPAG=", cur(kMXPAG)}, {"NOPAG=", cur(kNOPAG)}, {"RBPAG=", cur(kRBPAG)}});
  labelled({{"ACPAG=", cur(kACPAG)}, {"FLPAG=", cur(kFLPAG)}, {"TIMEC=", cur(kTIMEC)}});
  labelled({{"ICHCK=", cur(kICHCK)}, {"IEUNI=", cur(kIEUNI)}, {"IDUNI=", cur(kIDUNI)}});
  labelled({{"MCDIR=", cur(kMCDIR)}, {"NODIR=", cur(kNODIR)}, {"CCDIR=", cur(kCCDIR)}});
  labelled({{"OFDCT=", cur(kOFDCT)}, {"OFTAB=", cur(kOFTAB)}, {"OFFLD=", cur(kOFFLD)}});
  labelled({{"OFRCA=", cur(kOFRCA)}, {"OFDBA=", cur(kOFDBA)}, {"OFCMA=", cur(kOFCMA)}});
  blank();
  heading("PAGES IN COMMON BLOCK", '=');
  const std::string h1 = std::string("IDPAG  ALPAG                   ") + "CDPAG        FXPAG  TMPAG      ";
  put(h1);
  put(std::string(h1.size(), '-'));
  const long long np = cur(kMXPAG);
  const long long mc = cur(kMCDIR);
  // Frames are counted from 0, while the directory slots further down are counted from 1; the
  // table offsets are used accordingly.
  for (long long f = 0; f < np; ++f) {
    const long long al = safe(cur(kBALPAG) + f);
    const long long cd = safe(cur(kBCDPAG) + f);
    // Free frames are left out, except the last one, which is printed whatever it holds so that
    // the list shows where the frames end.
    if (al == 0 && f != np - 1) continue;
    // Scratch frames are left out by the same rule, so the owner SCRATCH can appear on the last
    // line only.
    if (al < -(mc + 1) && f != np - 1) continue;
    std::string owner;
    long long slot = 0;
    // The sign and size of al tell the owner. With mc = 10, the value 3 is a data page of slot 3,
    // -3 an administration page of slot 3, -11 a page of the common administration, and -12 or
    // below scratch.
    if (al > 0) {
      owner = "DATA ICDIR=";
      slot = al;
    } else if (al < 0 && al >= -mc) {
      owner = "ADM. ICDIR=";
      slot = -al;
    } else if (al == -(mc + 1)) {
      owner = "ADM. COMMON";
      slot = mc + 1;
    } else if (al < 0) {
      owner = "SCRATCH";
    } else {
      owner = "FREE";
    }
    // The sign of the CDPAG word carries the state: positive is clean, negative is dirty, zero is
    // free.
    const std::string state = cd > 0 ? "CLEAN" : (cd < 0 ? "DIRTY" : "FREE");
    put(I(f, 5) + I(al < -(mc + 1) ? 0 : al, 7) + " " + A(owner, 11) + I(slot, 5) + I(cd, 7) + " " +
        A(state, 5) + I(safe(cur(kBFXPAG) + f), 7) + I(safe(cur(kBTMPAG) + f), 14));
  }
  blank();
  heading("DIRECTORIES IN COMMON BLOCK", '=');
  const std::string h2 = std::string("ICDIR UNDIR IDDIR   CMDIR  DBDIR SZDDT SZPAV   MSDIR ") + " TXDIR";
  columns(h2);
  for (long long s = 1; s <= mc; ++s) {
    // A slot whose IDDIR is zero holds no directory.
    if (safe(cur(kBIDDIR) + s) == 0) continue;
    const long long ms = safe(cur(kBMSDIR) + s);
    // The SZPAV column is MSDIR in pages, rounded up: MSDIR = JLNPAG gives 1 and JLNPAG + 1 gives
    // 2. The texts lie 20 words apart, and the first 6 words, 24 characters, are shown here;
    // section 2 prints all 80.
    put(I(s, 5) + I(safe(cur(kBUNDIR) + s), 6) + I(safe(cur(kBIDDIR) + s), 6) + I(safe(cur(kBCMDIR) + s), 9) +
        I(safe(cur(kBDBDIR) + s), 6) + I(safe(cur(kBSZDDT) + s), 6) + I((ms - 1) / JLNPAG + 1, 6) + I(ms, 9) +
        " " + dumpText(cur(kBTXDIR) + 20 * (s - 1) + 1, 6));
  }
}

// Describes the current directory and writes nothing when there is none. The first values come
// from the slot tables, indexed by s, the later ones from the directory's own control table at
// OFDCT.
void section2() {
  const long long s = cur(kCCDIR);
  if (s < 1) return;
  const long long dct = cur(kOFDCT);
  blank(2);
  heading("DIRECTORY", '*');
  labelled({{"ICDIR=", s}, {"UNDIR=", safe(cur(kBUNDIR) + s)}, {"IDDIR=", safe(cur(kBIDDIR) + s)}});
  labelled({{"DOSTA=", safe(cur(kBDOSTA) + s)},
            {"XXUNI=", safe(cur(kBXXUNI) + s)},
            {"PMDIR=", safe(cur(kBPMDIR) + s)}});
  labelled({{"NEDIR=", safe(cur(kBNEDIR) + s)},
            {"CMDIR=", safe(cur(kBCMDIR) + s)},
            {"DBDIR=", safe(cur(kBDBDIR) + s)}});
  labelled({{"SZDDT=", safe(cur(kBSZDDT) + s)},
            {"MSDIR=", safe(cur(kBMSDIR) + s)},
            {"LSTRC=", safe(cur(kBLSTRC) + s)}});
  put("TXDIR= " + dumpText(cur(kBTXDIR) + 20 * (s - 1) + 1, 20));
  // Five words unpack to 20 characters; the cut to 18 leaves room for a nine-character date, a
  // blank and an eight-character time, the form stamp() also builds.
  put("ITIME= " + dumpText(dct + kITIME, 5).substr(0, 18));
  put("CTIME= " + dumpText(dct + kCTIME, 5).substr(0, 18));
  put("WTIME= " + dumpText(dct + kWTIME, 5).substr(0, 18));
  put("RTIME= " + dumpText(dct + kRTIME, 5).substr(0, 18));
  labelled({{"MXTAB=", safe(dct + kMXTAB)}, {"MXFLD=", safe(dct + kMXFLD)}});
  labelled({{"IDTBC=", safe(dct + kIDTBC)}, {"IDFLC=", safe(dct + kIDFLC)}});
  labelled({{"SZDIR=", safe(dct + kSZDIR)}, {"SDDIR=", safe(dct + kSDDIR)}, {"NDDIR=", safe(dct + kNDDIR)}});
  labelled({{"SZMIN=", safe(dct + kSZMIN)}, {"MXDEL=", safe(dct + kMXDEL)}, {"IADEL=", safe(dct + kIADEL)}});
}

// Word k of the entry of table t. Entries are 29 words long and t counts from 1, so entry 1 begins
// at OFTAB + 29, not at OFTAB. The offset is that of the current directory, which must be set
// first.
long long tabw(long long t, int k) { return safe(cur(kOFTAB) + 29 * t + k); }
// The same for a field entry of 31 words.
long long fldw(long long f, int k) { return safe(cur(kOFFLD) + 31 * f + k); }
// The same for a record-access entry of 10 words.
long long rcaw(long long t, int k) { return safe(cur(kOFRCA) + 10 * t + k); }

void section3() {
  if (cur(kCCDIR) < 1) return;
  blank(2);
  heading("TABLES TABLE", '=');
  const std::string h = std::string("IDTAB NMTAB        INIST ICODE ILTAB IFFLD ") + "IVFLD NOKEY IFKEY";
  columns(h);
  // The first word of the directory control table is MXTAB, the second MXFLD; the loops of the
  // other sections take their limits from the same two words.
  for (long long t = 1; t <= safe(cur(kOFDCT)); ++t) {
    // A zero INIST marks an entry that holds no table.
    if (tabw(t, kINIST) == 0) continue;
    std::string line = I(t, 5) + " " + dumpText(cur(kOFTAB) + 29 * t + kNMTAB, 3);
    line += I(tabw(t, kINIST), 6) + I(tabw(t, kICODE), 6) + I(tabw(t, kILTAB), 6) + I(tabw(t, kIFFLD), 6) +
            I(tabw(t, kIVFLD), 6) + I(tabw(t, kNOKEY), 6) + I(tabw(t, kIFKEY), 6);
    put(line);
  }
}

void section4() {
  if (cur(kCCDIR) < 1) return;
  blank(2);
  heading("FIELDS TABLE", '=');
  const std::string h =
      std::string("IDFLD NMFLD        KDFLD IOFLD IPFLD INFLD ") + "IDTBF LAFLD LSFLD IKTAB LBLCK";
  columns(h);
  for (long long f = 1; f <= safe(cur(kOFDCT) + 1); ++f) {
    if (fldw(f, kKDFLD) == 0) continue;
    std::string line = I(f, 5) + " " + dumpText(cur(kOFFLD) + 31 * f + kNMFLD, 3);
    // Prints the first nine words of the entry in stored order, so the headings above must keep
    // that order.
    for (int k = 0; k <= 8; ++k) line += I(fldw(f, k), 6);
    put(line);
  }
}

void section5() {
  if (cur(kCCDIR) < 1) return;
  blank(2);
  heading("RECORD ACCESS TABLE", '=');
  const std::string h =
      std::string("IDTAB   NMTAB         NOREC    IAFST     IALST   ") + "  SZREC     NDREC     NAREC";
  columns(h);
  const long long mxtab = safe(cur(kOFDCT));
  for (long long t = 1; t <= mxtab; ++t) {
    if (tabw(t, kINIST) == 0) continue;
    put(I(t, 5) + "  " + dumpText(cur(kOFTAB) + 29 * t + kNMTAB, 3) + I(rcaw(t, kNOREC), 8) +
        I(rcaw(t, kIAFST), 10) + I(rcaw(t, kIALST), 10) + I(rcaw(t, kSZREC), 10) + I(rcaw(t, kNDREC), 10) +
        I(rcaw(t, kNAREC), 10));
  }
  blank(2);
  heading("RECORD ACCESS TABLE  -  KEY INFORMATION", '=');
  const std::string h2 = std::string("IDTAB   NMTAB      ") + "   ISKEY   NLEVL    IATBL     IATB2 ";
  columns(h2);
  for (long long t = 1; t <= mxtab; ++t) {
    // The key listing takes tables with a non-zero ICODE only, and leaves out those whose ISKEY is
    // -1.
    if (tabw(t, kICODE) == 0 || rcaw(t, kISKEY) == -1) continue;
    put(I(t, 5) + "  " + dumpText(cur(kOFTAB) + 29 * t + kNMTAB, 3) + I(rcaw(t, kISKEY), 8) +
        I(rcaw(t, kNLEVL), 8) + I(rcaw(t, kIATBL), 10) + I(rcaw(t, kIATB2), 10));
  }
}

// Gives six characters for any number. One outside 1 to MXTAB, as a damaged record may hold, gives
// blanks, so the columns stay aligned.
std::string tableName6(long long t) {
  const long long mxtab = safe(cur(kOFDCT));
  if (t < 1 || t > mxtab) return std::string(6, ' ');
  return dumpText(cur(kOFTAB) + 29 * t + kNMTAB, 2).substr(0, 6);
}

// Tests the record whose first word is at c, in an order that matters. The address in the head,
// without its sign and low three bits, must lead back to c: a head of -8003 is looked up as 8000.
// The length must be at least 6 before it is used to find the last word, which must repeat the
// head exactly, sign and low bits included. Eight blanks mean that all three tests passed.
std::string errorText(long long c, long long head, long long len) {
  const long long w = (head < 0 ? -head : head) / 8;
  if (dsPresentIndex(static_cast<int>(w * 8)) != c) return "HEAD-ADR";
  if (len < 6) return "ALLO-LEN";
  if (safe(c + len - 1) != head) return "TAIL-ADR";
  return "        ";
}

void section6() {
  if (cur(kCCDIR) < 1) return;
  blank(2);
  heading("VIRTUAL DATA ARRAY", '=');
  put(" VIRTUAL      IARR              ALLOC.");
  put("   INDEX     INDEX   ADDRESS G    LENGTH  TABLE  PREV. ADDR NEXT ADDR  ERROR TEXT");
  put(std::string(80, '-'));
  const long long szdir = safe(cur(kOFDCT) + kSZDIR);
  if (szdir < 2) return;
  long long p = 0;
  while (p < szdir - 1) {
    // Gives the place in the page area of the virtual page that holds p; a value below 1 means the
    // page is not in memory.
    const long long cma = safe(cur(kOFCMA) + p / JLNPAG);
    if (cma < 1) {
      // The length of a record can't be read from an absent page, so the walk goes on at the first
      // word of the next page. With a page length of 512, p = 700 would go to 1024.
      p = (p / JLNPAG + 1) * JLNPAG;
      continue;
    }
    const long long c = cma + p % JLNPAG;
    const long long head = safe(c);
    const long long len = safe(c + 4);
    const long long a = head < 0 ? -head : head;
    // A negative head gets a blank table column. The G column shows the low three bits of the
    // address.
    put(I(p, 8) + I(c, 10) + I(a, 10) + I(a % 8, 2) + I(len, 10) + "  " +
        (head < 0 ? std::string(6, ' ') : tableName6(safe(c + 3))) + I(safe(c + 1), 10) + I(safe(c + 2), 10) +
        "  " + errorText(c, head, len));
    // A shorter length can't be right, and a zero or negative one would keep the loop from ever
    // reaching its end.
    if (len < 6) break;
    p += len;
  }
}

void section7() {
  if (cur(kCCDIR) < 1) return;
  const long long dct = cur(kOFDCT);
  blank(2);
  heading("DELETED AREA LIST", '=');
  put(A("IADEL=", 6) + I(safe(dct + kIADEL), 12) + "     " + A("SDDIR=", 6) + I(safe(dct + kSDDIR), 12) +
      "     " + A("NDDIR=", 6) + I(safe(dct + kNDDIR), 12));
  put(A("MXDEL=", 6) + I(safe(dct + kMXDEL), 12));
  blank();
  put("    HEAD     PREC.     SUCC.  TABLE               ALLOC.      TAIL");
  put(" ADDRESS   ADDRESS   ADDRESS  IDENT.              LENGTH   ADDRESS  ERROR TEXT");
  put(std::string(80, '-'));
  const long long first = safe(dct + kIADEL);
  // An IADEL of -1 means the list is empty.
  if (first == -1) return;
  long long a = first;
  const long long n = safe(dct + kNDDIR);
  // NDDIR limits the number of steps, so a chain with damaged links can't run on for ever.
  for (long long k = 0; k < n && a > 0; ++k) {
    int addr = static_cast<int>(a);
    const long long c = DSIADR(addr, 0, 0);
    if (c < 1) break;
    const long long head = safe(c);
    const long long len = safe(c + 4);
    put(I(head, 8) + I(safe(c + 1), 10) + I(safe(c + 2), 10) + "  " + A(tableName6(safe(c + 3)), 12) +
        I(len, 10) + I(safe(c + len - 1), 10) + "  " + errorText(c, head, len));
    const long long next = safe(c + 2);
    // Links may carry a sign, which is dropped before the address is followed.
    a = next < 0 ? -next : next;
    // The list is a ring: coming back to the first area ends it.
    if (a == first) break;
  }
}

void section8() {
  if (cur(kCCDIR) < 1) return;
  blank(2);
  heading("NAME and DESCRIPTION", '=');
  put("NMTAB            TXTAB");
  put("    NMFLD        TXFLD");
  put(std::string(90, '-'));
  // No table number equals -1 in a sound entry, so the first field found prints its table's line.
  long long lastTable = -1;
  const long long mxfld = safe(cur(kOFDCT) + 1);
  for (long long f = 1; f <= mxfld; ++f) {
    if (fldw(f, kKDFLD) == 0) continue;
    const long long t = fldw(f, kIDTBF);
    // A table line is printed whenever the table number changes from one field to the next, so a
    // table whose fields are not adjacent appears more than once.
    if (t != lastTable) {
      blank();
      // A name of 16 characters padded to 18 and a description of 72 make the 90 columns of the
      // rule above.
      put(A(dumpText(cur(kOFTAB) + 29 * t + kNMTAB, 4), 18) + dumpText(cur(kOFTAB) + 29 * t + kTXTAB, 18));
      lastTable = t;
    }
    put(A(dumpText(cur(kOFFLD) + 31 * f + kNMFLD, 4), 18) + dumpText(cur(kOFFLD) + 31 * f + kTXFLD, 18));
  }
}

}  // namespace

int DSDUMPWR(int UNIT, int SECTION) {
  g_dump.unit = UNIT;
  g_dump.status = 0;
  // Without page frames nothing has been set up that could be shown. This case and an unknown
  // section both return 0.
  if (cur(kMXPAG) < 1) return 0;
  switch (SECTION) {
    case 1:
      section1();
      break;
    case 2:
      section2();
      break;
    case 3:
      section3();
      break;
    case 4:
      section4();
      break;
    case 5:
      section5();
      break;
    case 6:
      section6();
      break;
    case 7:
      section7();
      break;
    case 8:
      section8();
      break;
    default:
      return 0;
  }
  // The failure is reported on the error unit IEUNI, not on the unit that has just failed.
  if (g_dump.status != 0) {
    const int unit = static_cast<int>(cur(kIEUNI));
    std::string t(70, ' ');
    UTIOSTXT(g_dump.status, t);
    platform::unitWriteLine(unit, "%DS--------INFORMATION");
    platform::unitWriteLine(unit, "           Failed to write to DSDUMP file");
    platform::unitWriteLine(unit, std::string(11, ' ') + t);
  }
  return g_dump.status;
}

void DSDUMPOP(int UNIT, int SECTION) {
  if (cur(kMXPAG) < 1) return;
  int unit = UNIT > 0 ? UNIT : -UNIT;
  if (UNIT > 0) {
    int ios = 0;
    UTOPENFMT(unit, "", "dsdump", ".dmp", "NEW", ios);
    // A dump that can't be opened is given up without a message, so that the error being reported
    // goes on to its own end.
    if (ios != 0) {
      platform::unitClose(unit);
      return;
    }
  }
  if (SECTION <= 0) {
    DSDUMPWR(unit, 1);
    const int previous = static_cast<int>(cur(kCCDIR));
    const long long mc = cur(kMCDIR);
    for (long long s = 1; s <= mc; ++s) {
      if (safe(cur(kBIDDIR) + s) == 0) continue;
      // Sections 2 to 8 read through the offsets of the current directory, so each used slot is
      // made current in turn. Section 7 is not part of the full dump and is written only when
      // asked for by number.
      DSICUR(static_cast<int>(s));
      for (int sec : {2, 3, 4, 5, 6, 8}) DSDUMPWR(unit, sec);
    }
    // Puts back the directory that was current before, so that the caller doesn't see the dump's
    // changes.
    DSICUR(previous);
  } else {
    DSDUMPWR(unit, SECTION);
  }
  // A unit passed in as zero or negative belongs to the caller and stays open.
  if (UNIT > 0) platform::unitClose(unit);
}

}  // namespace kestra
