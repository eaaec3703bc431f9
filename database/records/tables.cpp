// Definition of tables and fields, with description errors counted for the
// end-of-definition check of the directory.
#include "database/records/tables.hpp"

#include <array>
#include <string>
#include <cmath>

#include "database/common_area.hpp"
#include "database/errors.hpp"
#include "database/internal.hpp"
#include "database/paged_file/page_area.hpp"
#include "database/records/record_blocks.hpp"

namespace kestra {
namespace {

// Builds the description of tables and fields in the current directory's common area: DSTAB starts
// or confirms a table, and the DSFLD calls after it add fields to that table until the next DSTAB.
// The two share the directory words for the current table (kIDTBC) and its last field (kIDFLC), so
// the order of calls decides where a field lands. Each field grows its table's ILTAB, from which
// the record code later derives record sizes and offsets. A key or dynamic-array field also sets
// up a table for its index. DSFLDL reads the lengths back from a stored record.
constexpr int kDynamicKinds = 576;
// Element kind by field number, with entry 0 unused and -1 meaning none was declared. It lives in
// process memory and not in the directory, so it holds only what DSDYFLD has noted since the last
// reset.
std::array<int, kDynamicKinds + 1> g_dynamicKind = [] {
  std::array<int, kDynamicKinds + 1> a{};
  a.fill(-1);
  return a;
}();

// Without a current directory there is no slot to count in, so the error is then left uncounted.
void countError() {
  const int slot = IC(kCCDIR);
  if (slot >= 1) NEDIR(slot) += 1;
}

// The count is raised after dsRaise, so it is reached only for messages that return; the caller
// then goes on with a corrected value or gives up the definition.
void report(int ierr, std::string_view name, std::initializer_list<int> values, std::string_view text = "") {
  dsRaise(ierr, name, values, text);
  countError();
}

// Compares without padding, on as many characters as the stored words can hold: with 4 words, a
// longer name is judged by its first 16 characters.
bool sameName(long long first, int nwords, std::string_view name) {
  const std::string stored = icUnpackText(first, nwords);
  return dsTrim(stored) == dsTrim(name.substr(0, static_cast<std::size_t>(4 * nwords)));
}

// Zeroes ICODE too, which makes the table count as undefined until the caller sets it again.
void clearTable(int t) {
  for (int k = 0; k < 29; ++k) TAB(t, k) = 0;
  for (int k = 0; k < 10; ++k) RCA(t, k) = 0;
}

}  // namespace

bool dsIsKeyKind(int k) {
  return k == JIKEY || k == JIAKY || k == JIAK2 || k == JAKEY || k == JAAKY || k == JAAK2 || k == JCKEY;
}
bool dsIsDynamicKind(int k) { return k == JIARD || k == JAARD || k == JRARD || k == JDARD; }
bool dsIsVariableKind(int k) {
  return k == JIARV || k == JAARV || k == JRARV || k == JDARV || k == JCVAV || k == JCAVF;
}
bool dsIsFixedArrayKind(int k) {
  return k == JIARF || k == JIAKY || k == JIAK2 || k == JAARF || k == JAAKY || k == JAAK2 || k == JRARF ||
         k == JDARF || k == JCAFF;
}
bool dsIsStringKind(int k) { return k == JCVAF || k == JCAFF || k == JCAVF || k == JCKEY; }
// The alignment is also the unit of the field's stored offset IOFLD: 8-byte kinds count in double
// words, the others in words.
int dsKindAlign(int k) { return (k == JDVAR || k == JDARF || k == JDARV) ? 8 : 4; }

// Bytes the field takes in the fixed part of a record. Lengths below 1 count as 1, and text is
// rounded up to whole words, so LSFLD 5 takes 8 bytes.
long long dsKindBytes(int k, int LAFLD, int LSFLD) {
  const long long la = LAFLD < 1 ? 1 : LAFLD;
  const long long sw = 4 * (((LSFLD < 1 ? 1 : static_cast<long long>(LSFLD)) + 3) / 4);
  switch (k) {
    case JIVAR:
    case JAVAR:
    case JRVAR:
    case JIKEY:
    case JAKEY:
      return 4;
    case JIARF:
    case JAARF:
    case JRARF:
    case JIAKY:
    case JIAK2:
    case JAAKY:
    case JAAK2:
      return 4 * la;
    case JIARV:
    case JAARV:
    case JRARV:
    case JCVAV:
    case JCAVF:
      // Only the descriptor is counted here: three words for declared size, used size and start.
      // The elements lie behind the fixed part, in room that DSRECV adds for each record.
      return 12;
    case JIARD:
    case JAARD:
    case JRARD:
    case JDARD:
      return 8;
    case JDVAR:
      return 8;
    case JDARF:
      return 8 * la;
    case JDARV:
      // The same three descriptor values, stored as doubles.
      return 24;
    case JCVAF:
    case JCKEY:
      return sw;
    case JCAFF:
      return sw * la;
    default:
      return 4;
  }
}

// Turns ILTAB, a length in bytes without the trailer, into the words of a block. The sign only
// marks variable length and is dropped, in 64 bits so that negating cannot overflow. The trailer
// adds one word and the result is made even: 20 bytes give 6 words, 24 give 7 and so 8.
int dsRecordWords(int ILTAB) {
  const long long mag = ILTAB < 0 ? -static_cast<long long>(ILTAB) : ILTAB;
  long long w = (mag - 1) / 4 + 2;
  if (w % 2 != 0) ++w;
  return static_cast<int>(w);
}

int dsDynamicKind(int IDFLD) {
  if (IDFLD < 1 || IDFLD > kDynamicKinds) return -1;
  return g_dynamicKind[static_cast<std::size_t>(IDFLD)];
}

void dsResetDynamicKinds() { g_dynamicKind.fill(-1); }

void DSTAB(int& IDTAB, std::string_view NMTAB, int INIST, std::string_view TXTAB) {
  dsNoteDescriptionEdit();
  const int slot = IC(kCCDIR);
  if (slot < 1) DSERRMSG(kDsNoCurrent, "DSTAB ", {});
  const int mxtab = DCT(kMXTAB);
  int ierr = 0;
  if (dsCheckLevel() >= 5 && PMDIR(slot) == JPARAM) {
    // A new directory requires the number to be still undefined, an old one open for writing needs
    // only a valid range, and otherwise the table must already exist.
    const int mode = DOSTA(slot) == JNEWRW ? 4 : (DOSTA(slot) == JOLDRW ? 3 : 2);
    DSICTB(mode, IDTAB, ierr);
    if (ierr != 0) countError();
  }
  if (INIST != JINIT && INIST != JNONE) report(kDsBadInist, "DSTAB ", {INIST, IDTAB});
  bool confirm = false;
  // A number given by the caller is used as it is; only a 0 outside JPARAM mode asks for one to be
  // found by name or handed out.
  if (PMDIR(slot) == JPARAM || IDTAB != 0) {
    if (IDTAB < 1 || IDTAB > mxtab) {
      // DSICTB may already have reported this number; a nonzero ierr keeps the same mistake from
      // being reported and counted twice.
      if (ierr == 0) report(kDsTableRange, "DSTAB ", {IDTAB, mxtab});
      return;
    }
    if (TAB(IDTAB, kICODE) != 0) {
      if (sameName(IC(kOFTAB) + 29LL * IDTAB + kNMTAB, 4, NMTAB)) {
        confirm = true;
      } else {
        report(kDsFieldChanged, "DSTAB ", {0, 0, IDTAB}, "NMTAB of IKTAB");
      }
    }
  } else {
    // Only JAPPL tables are matched by name. Index tables bear the name of their field and carry
    // its kind as ICODE, so they are passed over.
    int found = 0;
    for (int t = 1; t <= mxtab && found == 0; ++t)
      if (TAB(t, kICODE) == JAPPL && sameName(IC(kOFTAB) + 29LL * t + kNMTAB, 4, NMTAB)) found = t;
    if (found != 0) {
      confirm = true;
    } else {
      for (int t = 1; t <= mxtab && found == 0; ++t)
        if (TAB(t, kICODE) == 0) found = t;
      if (found == 0) {
        report(kDsTableRange, "DSTAB ", {mxtab + 1, mxtab});
        return;
      }
    }
    IDTAB = found;
  }
  // Fold the size of the table defined before into the smallest record length.
  const int before = DCT(kIDTBC);
  // The table before is folded in only now because its ILTAB grows with every DSFLD call and is
  // complete only when the next table starts.
  if (before >= 1 && before <= mxtab) {
    const int size = dsRecordWords(TAB(before, kILTAB));
    if (DCT(kSZMIN) == 6 || size < DCT(kSZMIN)) DCT(kSZMIN) = size;
  } else if (before == 0) {
    // No table was started before this one, so SZMIN gets the starting value that the next fold
    // replaces whatever the size.
    DCT(kSZMIN) = 6;
  }
  DCT(kIDTBC) = IDTAB;
  if (!confirm) {
    clearTable(IDTAB);
    // With no last field, the first DSFLD of this table links its field with predecessor 0.
    DCT(kIDFLC) = 0;
    // The five header words of a record take 20 bytes, so the first 4-byte field gets word offset
    // 5.
    TAB(IDTAB, kILTAB) = 20;
    TAB(IDTAB, kINIST) = INIST == JINIT ? JINIT : JNONE;
    TAB(IDTAB, kICODE) = JAPPL;
    icPackText(IC(kOFTAB) + 29LL * IDTAB + kNMTAB, 4, NMTAB);
    // The chain of records starts empty, with -1 as the address that means none; ISKEY below 1
    // tells putWordsAt that this is no key index.
    for (int k : {kIAFST, kIALST, kISKEY, kIATBL, kIATB2}) RCA(IDTAB, k) = -1;
  } else {
    if (INIST != TAB(IDTAB, kINIST)) report(kDsBadInist, "DSTAB ", {INIST, IDTAB});
    if (TAB(IDTAB, kICODE) != JAPPL)
      report(kDsTableChanged, "DSTAB ", {JAPPL, TAB(IDTAB, kICODE), IDTAB}, "ICODE");
    // New fields of a confirmed table are linked after its last field.
    int last = 0;
    // The guard bounds the walk by the number of fields, so a chain that loops back on itself
    // still ends.
    for (int f = TAB(IDTAB, kIFFLD), guard = 0; f >= 1 && f <= DCT(kMXFLD) && guard <= DCT(kMXFLD); ++guard) {
      last = f;
      f = FLD(f, kINFLD);
    }
    DCT(kIDFLC) = last;
  }
  icPackText(IC(kOFTAB) + 29LL * IDTAB + kTXTAB, 18, TXTAB);
}

void DSFLD(int& IDFLD, std::string_view NMFLD, int KDFLD, int& IKTAB, int LBLCK, int LAFLD, int LSFLD,
           std::string_view TXFLD) {
  dsNoteDescriptionEdit();
  const int slot = IC(kCCDIR);
  if (slot < 1) DSERRMSG(kDsNoCurrent, "DSFLD ", {});
  const int mxtab = DCT(kMXTAB);
  const int mxfld = DCT(kMXFLD);
  const int idtbc = DCT(kIDTBC);
  int ierr = 0;
  if (dsCheckLevel() >= 5 && PMDIR(slot) == JPARAM) {
    const int mode = DOSTA(slot) == JNEWRW ? 4 : (DOSTA(slot) == JOLDRW ? 3 : 2);
    DSICFL(mode, IDFLD, ierr);
    if (ierr != 0) countError();
  }
  if (idtbc < 1 || idtbc > mxtab) {
    if (ierr == 0) report(kDsNoTableYet, "DSFLD ", {});
    return;
  }
  if (KDFLD < 101 || KDFLD > 127) {
    report(kDsBadFieldKind, "DSFLD ", {KDFLD, IDFLD});
    return;
  }
  // Dynamic arrays need a table of their own just as keys do, so both kinds take IKTAB and LBLCK;
  // only key kinds are counted in NOKEY below.
  const bool keyed = dsIsKeyKind(KDFLD) || dsIsDynamicKind(KDFLD);
  int lblck = LBLCK;
  int lafld = LAFLD;
  int lsfld = LSFLD;
  if (keyed) {
    if (dsCheckLevel() >= 5 && PMDIR(slot) == JPARAM) {
      int e = 0;
      DSICTB(3, IKTAB, e);
      if (e != 0) countError();
    }
    if (LBLCK < 2) {
      report(kDsBlockTooSmall, "DSFLD ", {LBLCK, IDFLD});
      // As with the lengths below, a bad value is reported and then replaced by the nearest valid
      // one, so the remaining arguments are still checked in the same run.
      lblck = 2;
    }
    // Larger block factors are lowered without a message.
    if (lblck > JLNPAG - 6) lblck = JLNPAG - 6;
  } else {
    if (IKTAB != JNONE) report(kDsIndexTableGiven, "DSFLD ", {IKTAB, IDFLD});
    if (LBLCK != JNONE) report(kDsBlockGiven, "DSFLD ", {LBLCK, IDFLD});
    lblck = JNONE;
  }
  if (dsIsFixedArrayKind(KDFLD)) {
    if (LAFLD < 1) {
      report(kDsArrayTooShort, "DSFLD ", {LAFLD, IDFLD});
      lafld = 1;
    }
  } else {
    if (LAFLD != JNONE) report(kDsArrayGiven, "DSFLD ", {LAFLD, IDFLD});
    lafld = JNONE;
  }
  if (KDFLD == JCKEY && (LSFLD < 1 || LSFLD > JMXCKY)) {
    report(kDsKeyTextRange, "DSFLD ", {LSFLD, JMXCKY, IDFLD});
    lsfld = LSFLD < 1 ? 1 : JMXCKY;
  } else if (dsIsStringKind(KDFLD)) {
    if (LSFLD < 1) {
      report(kDsTextTooShort, "DSFLD ", {LSFLD, IDFLD});
      lsfld = 1;
    }
  } else {
    if (LSFLD != JNONE) report(kDsTextGiven, "DSFLD ", {LSFLD, IDFLD});
    lsfld = JNONE;
  }
  // Numbering.
  bool confirm = false;
  if (PMDIR(slot) == JPARAM || IDFLD != 0) {
    if (IDFLD < 1 || IDFLD > mxfld) {
      if (ierr == 0) report(kDsFieldRange, "DSFLD ", {IDFLD, mxfld});
      return;
    }
    // A kind of 0 marks a field number that is still free.
    if (FLD(IDFLD, kKDFLD) != 0) {
      if (sameName(IC(kOFFLD) + 31LL * IDFLD + kNMFLD, 4, NMFLD)) {
        confirm = true;
      } else {
        report(kDsFieldChanged, "DSFLD ", {0, 0, IDFLD}, "NMFLD of IDFLD");
      }
    }
  } else {
    int found = 0;
    for (int f = 1; f <= mxfld && found == 0; ++f)
      if (FLD(f, kKDFLD) != 0 && sameName(IC(kOFFLD) + 31LL * f + kNMFLD, 4, NMFLD)) found = f;
    if (found != 0) {
      confirm = true;
    } else {
      for (int f = 1; f <= mxfld && found == 0; ++f)
        if (FLD(f, kKDFLD) == 0) found = f;
      if (found == 0) {
        report(kDsFieldRange, "DSFLD ", {mxfld + 1, mxfld});
        return;
      }
    }
    IDFLD = found;
  }
  if (confirm) {
    // Confirming a field leaves its stored description as it is: each difference is reported and
    // counted, and the call returns before anything is written.
    auto compare = [&](std::string_view what, int now, int old) {
      if (now != old) report(kDsFieldChanged, "DSFLD ", {now, old, IDFLD}, what);
    };
    compare("KDFLD", KDFLD, FLD(IDFLD, kKDFLD));
    compare("IDTBC", idtbc, FLD(IDFLD, kIDTBF));
    compare("LAFLD", lafld, FLD(IDFLD, kLAFLD));
    compare("LSFLD", lsfld, FLD(IDFLD, kLSFLD));
    if (keyed) {
      const int stored = FLD(IDFLD, kIKTAB);
      // The index table was named after its field when it was defined, so its name must still
      // match NMFLD.
      if (stored >= 1 && stored <= mxtab && !sameName(IC(kOFTAB) + 29LL * stored + kNMTAB, 4, NMFLD))
        report(kDsFieldChanged, "DSFLD ", {0, 0, IDFLD}, "NMTAB of IKTAB");
      // Where numbers are handed out, the caller passes 0 and gets the stored table number back;
      // setting it before the comparison keeps that 0 from being reported as a change.
      if (PMDIR(slot) == JCOMON && IKTAB == 0) IKTAB = stored;
      compare("IKTAB", IKTAB, stored);
      compare("LBLCK", lblck, FLD(IDFLD, kLBLCK));
    }
    return;
  }
  // The key-index table is settled first, so that a failure defines nothing.
  int iktab = JNONE;
  if (keyed) {
    if (PMDIR(slot) == JPARAM || IKTAB != 0) {
      if (IKTAB < 1 || IKTAB > mxtab) {
        report(kDsTableRange, "DSFLD ", {IKTAB, mxtab});
        return;
      }
      if (TAB(IKTAB, kICODE) != 0) report(kDsTableDefined, "DSFLD ", {IKTAB});
      iktab = IKTAB;
    } else {
      int found = 0;
      for (int t = 1; t <= mxtab && found == 0; ++t)
        if (TAB(t, kICODE) != 0 && sameName(IC(kOFTAB) + 29LL * t + kNMTAB, 4, NMFLD)) found = t;
      if (found != 0) {
        report(kDsFieldChanged, "DSFLD ", {0, 0, IDFLD}, "NMTAB of IKTAB");
      } else {
        for (int t = 1; t <= mxtab && found == 0; ++t)
          if (TAB(t, kICODE) == 0 && t != idtbc) found = t;
        if (found == 0) {
          report(kDsTableRange, "DSFLD ", {mxtab + 1, mxtab});
          return;
        }
      }
      iktab = found;
      IKTAB = found;
    }
  }
  // The links must be cleared before the field is chained, since a reused number could otherwise
  // bring old ones along.
  for (int k = 0; k < 31; ++k) FLD(IDFLD, k) = 0;
  if (TAB(idtbc, kIFFLD) == 0) TAB(idtbc, kIFFLD) = IDFLD;
  FLD(IDFLD, kKDFLD) = KDFLD;
  // Inserts the field into the table's two-way chain behind the last one. If field 3 was last and
  // 7 is new, 3 gets next 7, and 7 gets previous 3 and next 0. A successor that is out of range or
  // the field itself is dropped.
  const int after = DCT(kIDFLC);
  int successor = 0;
  if (after >= 1 && after <= mxfld) {
    successor = FLD(after, kINFLD);
    FLD(after, kINFLD) = IDFLD;
  }
  FLD(IDFLD, kIPFLD) = after;
  FLD(IDFLD, kINFLD) = successor >= 1 && successor <= mxfld && successor != IDFLD ? successor : 0;
  if (FLD(IDFLD, kINFLD) != 0) FLD(FLD(IDFLD, kINFLD), kIPFLD) = IDFLD;
  DCT(kIDFLC) = IDFLD;
  FLD(IDFLD, kIDTBF) = idtbc;
  FLD(IDFLD, kLAFLD) = lafld;
  FLD(IDFLD, kLSFLD) = lsfld;
  FLD(IDFLD, kIKTAB) = iktab;
  FLD(IDFLD, kLBLCK) = lblck;
  icPackText(IC(kOFFLD) + 31LL * IDFLD + kNMFLD, 4, NMFLD);
  icPackText(IC(kOFFLD) + 31LL * IDFLD + kTXFLD, 18, TXFLD);
  // Offset and record length.
  const long long align = dsKindAlign(KDFLD);
  const long long iltab = TAB(idtbc, kILTAB);
  long long mag = iltab < 0 ? -iltab : iltab;
  // Rounds the present length up to the field's alignment and stores the offset in that unit. A
  // double after the bare header moves from byte 20 to 24, gets IOFLD 3 and ends at 32; an integer
  // after it gets IOFLD 8.
  mag = (mag + align - 1) / align * align;
  FLD(IDFLD, kIOFLD) = static_cast<int>(mag / align);
  const long long bytes = dsKindBytes(KDFLD, lafld, lsfld);
  const long long limit = 4LL * MSDIR(slot);
  // The length is capped at the bytes of the directory's data space.
  const long long grown = mag + bytes > limit ? limit : mag + bytes;
  // Once a table has a variable field its ILTAB stays negative, even when fixed fields follow.
  // DSRECN and DSRECV tell the tables apart by this sign, and DSRECV starts the variable parts at
  // its magnitude.
  if (dsIsVariableKind(KDFLD) || iltab < 0) {
    TAB(idtbc, kILTAB) = static_cast<int>(-grown);
    // DSRECV demands exactly this many sizes and field numbers.
    if (dsIsVariableKind(KDFLD)) TAB(idtbc, kIVFLD) += 1;
  } else {
    TAB(idtbc, kILTAB) = static_cast<int>(grown);
  }
  if (dsIsKeyKind(KDFLD)) {
    // A NOKEY above 0 is what makes record creation and deletion work on the key indexes.
    TAB(idtbc, kNOKEY) += 1;
    if (TAB(idtbc, kIFKEY) == 0) TAB(idtbc, kIFKEY) = IDFLD;
  }
  if (keyed && iktab >= 1) {
    clearTable(iktab);
    TAB(iktab, kINIST) = JNONE;
    // The field's kind in place of JAPPL marks this as an index table, and IFFLD leads back to the
    // field it serves.
    TAB(iktab, kICODE) = KDFLD;
    TAB(iktab, kILTAB) = 20;
    TAB(iktab, kIFFLD) = IDFLD;
    icPackText(IC(kOFTAB) + 29LL * iktab + kNMTAB, 4, NMFLD);
    // A value of 1 or more is what lets putWordsAt move a changed key in this index.
    RCA(iktab, kISKEY) = (KDFLD == JIAK2 || KDFLD == JAAK2) ? 3 : 1;
    for (int k : {kIAFST, kIALST, kIATBL, kIATB2}) RCA(iktab, k) = -1;
  }
}

// Defines a plain integer array of 6 words and notes the element kind beside it. IDFLD always goes
// in as 0, so the number comes from the search by name or the first free one; if DSFLD gives none,
// it stays 0 and nothing is noted.
void DSDYFLD(int& IDFLD, std::string_view NMFLD, int ELEMENT, std::string_view TXFLD) {
  IDFLD = 0;
  int iktab = JNONE;
  DSFLD(IDFLD, NMFLD, JIARF, iktab, JNONE, 6, JNONE, TXFLD);
  if (IDFLD >= 1 && IDFLD <= kDynamicKinds) g_dynamicKind[static_cast<std::size_t>(IDFLD)] = ELEMENT;
}

// Declared and used lengths are the same for fixed kinds and come from the description; for
// variable kinds they come from the descriptor in the record itself.
void DSFLDL(int IDTAB, int IAREC, int IDFLD, int& LADEC, int& LAUSE, int& LSDEC, int& LSUSE) {
  const int level = dsCheckLevel();
  int ierr = 0;
  if (level >= 5) {
    DSICTB(1, IDTAB, ierr);
    DSICFL(1, IDFLD, ierr);
  }
  if (level >= 2) DSICAD(IDTAB, IAREC, ierr);
  const long long c = dsLocate(IAREC, 0, "DSFLDL");
  const int kind = FLD(IDFLD, kKDFLD);
  const long long o = FLD(IDFLD, kIOFLD);
  const int la = FLD(IDFLD, kLAFLD);
  const int ls = FLD(IDFLD, kLSFLD);
  // Lengths that do not apply to the kind keep this value, so plain scalars return it in all four.
  LADEC = LAUSE = LSDEC = LSUSE = JNONE;
  switch (kind) {
    case JIVAR:
    case JIKEY:
    case JAVAR:
    case JAKEY:
    case JRVAR:
    case JDVAR:
      break;
    case JIARF:
    case JIAKY:
    case JIAK2:
    case JAARF:
    case JAAKY:
    case JAAK2:
    case JRARF:
    case JDARF:
      LADEC = LAUSE = la;
      break;
    case JIARV:
    case JAARV:
      LADEC = IC(c + o);
      // The used length is -1 in a new record until something is stored there.
      LAUSE = IC(c + o + 1);
      break;
    case JRARV:
      // Real and double arrays keep their descriptor in their own number type, so the values are
      // rounded back to integers.
      LADEC = static_cast<int>(std::lround(icReal(c + o)));
      LAUSE = static_cast<int>(std::lround(icReal(c + o + 1)));
      break;
    case JDARV:
      // The offset counts double words, hence twice o in words, and the used length lies one
      // double, or two words, further on.
      LADEC = static_cast<int>(std::llround(icDouble(c + 2 * o)));
      LAUSE = static_cast<int>(std::llround(icDouble(c + 2 * o + 2)));
      break;
    case JCVAF:
    case JCKEY:
      LSDEC = LSUSE = ls;
      break;
    case JCVAV:
      LSDEC = IC(c + o);
      LSUSE = IC(c + o + 1);
      break;
    case JCAFF:
      LADEC = LAUSE = la;
      LSDEC = LSUSE = ls;
      break;
    case JCAVF:
      LADEC = IC(c + o);
      LAUSE = IC(c + o + 1);
      LSDEC = LSUSE = ls;
      break;
    // Dynamic-array kinds have no case above, so they end here too.
    default: {
      const std::array<int, 2> v = {kind, IDFLD};
      DSERRMSG(kDsKindNotImplemented, "DSFLDL", v);
    }
  }
}

}  // namespace kestra
