// Generic record access of the paged database: the one way to read and
// write field values of records, through the entries DSXIS1 ... DSXM25 in
// front of DSXXXX. An entry names the operation (JPUT writes the caller's
// values into the record; every other code reads the record into them), the
// table, the record address and one to six fields, each followed by the
// caller's variables of the entry's value class at that position:
//
//   integer / real / double scalar   the variable (in for JPUT, out otherwise)
//   integer / real / double array    the array (its size is the declared
//                                    length) and the used count N (in/out)
//   character scalar                 the text and the used length L (in/out);
//                                    the text's size() on entry is its width
//                                    (a get fills exactly that many
//                                    characters, blank-padded or cut)
//   character array                  the texts (the span's size is the
//                                    declared count, each text's size() its
//                                    width), the used count N and the element
//                                    length LS (in/out)
//
// A field number JNONE leaves its position out: its variables are neither
// read nor written. Errors are fatal DS errors (programming class) raised
// under the name "DSXXXX"; how much is tested depends on the check level.
// Nothing ever reads or writes beyond the caller's array or text, nor beyond
// the field in the record.
//
// Texts are stored four characters to a word, 7 bits each: a text read back
// has every character's top bit cleared.
//
// The record services that go with the access (DSNREC, DSADAD, DSRECD) are
// declared in database/records/records.hpp and the closing of database files
// (DSDBFS) in database/paged_file/file_closing.hpp; both are included here.
#pragma once

#include <array>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "database/constants.hpp"
#include "database/paged_file/file_closing.hpp"
#include "database/records/records.hpp"

namespace kestra {

// Value classes of the entries' field positions.
enum DsxClass : int {
  // The members count up from 0, and the entry blocks below run through the classes in this same
  // order, six entries to a class. So for entries 1 to 48 the class is (ENTRY - 1) / 6 + 1 and the
  // field count (ENTRY - 1) % 6 + 1. For entry 45, 44 / 6 + 1 = 8 is kDsxDoubleArray and 44 % 6 +
  // 1 = 3 fields, which is DSXDA3. Inserting or moving a member breaks this match.
  kDsxNone = 0,
  kDsxIntScalar,
  kDsxIntArray,
  kDsxRealScalar,
  kDsxRealArray,
  kDsxCharScalar,
  kDsxCharArray,
  // The double classes follow the character ones instead of standing beside the reals, in step
  // with the entry numbers: DSXCA6 is 36 and DSXDS1 is 37.
  kDsxDoubleScalar,
  kDsxDoubleArray
};

// One field position of an entry: the field number and the caller's
// variables of the position's class (the other members stay empty).
struct DsxField {
  // A default-built field is a left-out position: JNONE, no class, null pointers and empty spans.
  // A caller can also hand JNONE to a maker below; then the class and the pointers are set, but
  // the position still counts as left out, so test this number before using them.
  int IDFLD = JNONE;
  // The tag that tells which members below are set. Branch on it before touching them: for
  // kDsxRealArray, reals and n are set while rval is null and ints is empty.
  DsxClass cls = kDsxNone;
  // The pointers and spans are borrowed: a field owns nothing, and copying one copies addresses,
  // so both copies reach the same caller's variables. Those variables must outlive the field.
  int* ival = nullptr;
  float* rval = nullptr;
  double* dval = nullptr;
  // Points to the string object and not to its characters, because the string's size() carries the
  // width. A default-constructed string has width 0 and so takes no characters in a get; size it
  // first, for example std::string(8, ' ') for eight.
  std::string* text = nullptr;
  // The size of a span is the room in the array, not the part in use, which travels separately in
  // n. An array of 10 with 3 values in use has ints.size() 10 and *n 3.
  std::span<int> ints{};
  std::span<float> reals{};
  std::span<double> doubles{};
  // Each string has its own size(), so the widths within one array can differ, while a single ls
  // serves the whole array.
  std::span<std::string> texts{};
  // Stays null for the integer, real and double scalars, which have no count, so look at cls
  // before dereferencing it.
  int* n = nullptr;   // used count (arrays) or used length (character scalar)
  // The makers set this for kDsxCharArray alone; in the fields of the other classes it is null.
  int* ls = nullptr;  // element length (character array)
};

// The variable is taken by non-const reference because the maker does not know the direction,
// which lies in JXXX. A literal or a temporary therefore does not bind, even for a JPUT: put the
// value in a named variable first.
inline DsxField dsxInt(int IDFLD, int& v) {
  DsxField f;
  f.IDFLD = IDFLD;
  f.cls = kDsxIntScalar;
  f.ival = &v;
  return f;
}
// Passing the span by value copies just an address and a length, and the elements stay in the
// caller's array. The count is bound by reference so that a new count can come back. A const array
// does not convert to std::span<int>, not even for a JPUT.
inline DsxField dsxInts(int IDFLD, std::span<int> a, int& n) {
  DsxField f;
  f.IDFLD = IDFLD;
  f.cls = kDsxIntArray;
  f.ints = a;
  f.n = &n;
  return f;
}
// A double variable cannot bind to float&, so a value of the wrong precision is stopped by the
// compiler here and not silently narrowed.
inline DsxField dsxReal(int IDFLD, float& v) {
  DsxField f;
  f.IDFLD = IDFLD;
  f.cls = kDsxRealScalar;
  f.rval = &v;
  return f;
}
inline DsxField dsxReals(int IDFLD, std::span<float> a, int& n) {
  DsxField f;
  f.IDFLD = IDFLD;
  f.cls = kDsxRealArray;
  f.reals = a;
  f.n = &n;
  return f;
}
// Sets dval and leaves rval null. Code that handles both precisions has to branch on cls, since
// neither pointer can stand in for the other.
inline DsxField dsxDouble(int IDFLD, double& v) {
  DsxField f;
  f.IDFLD = IDFLD;
  f.cls = kDsxDoubleScalar;
  f.dval = &v;
  return f;
}
// The span's size counts double elements, not bytes or record words: an array of four doubles
// gives 4.
inline DsxField dsxDoubles(int IDFLD, std::span<double> a, int& n) {
  DsxField f;
  f.IDFLD = IDFLD;
  f.cls = kDsxDoubleArray;
  f.doubles = a;
  f.n = &n;
  return f;
}
// The used length goes into n, not into ls, so n means characters for this class and elements for
// the array classes. A 12-wide text holding BEAM has size() 12 and a used length of 4.
inline DsxField dsxText(int IDFLD, std::string& t, int& l) {
  DsxField f;
  f.IDFLD = IDFLD;
  f.cls = kDsxCharScalar;
  f.text = &t;
  f.n = &l;
  return f;
}
// The last two parameters are both int&, the count first and the element length second. Swapping
// them compiles without complaint, so keep this order in each call.
inline DsxField dsxTexts(int IDFLD, std::span<std::string> t, int& n, int& ls) {
  DsxField f;
  f.IDFLD = IDFLD;
  f.cls = kDsxCharArray;
  f.texts = t;
  f.n = &n;
  f.ls = &ls;
  return f;
}

// The generic routine. ENTRY is the entry number (1 to 73: DSXIS1 is 1,
// DSXM25 73); FIELDS holds the entry's positions in order.
void DSXXXX(int ENTRY, int JXXX, int IDTAB, int IAREC, std::span<const DsxField> FIELDS);

// Counts N accesses of table IDTAB as N calls of DSXXXX count them (from check
// level 4 on, in the table's NAREC): a caller that moves several fields in one
// call counts the calls it stands for.
void dsCountAccesses(int IDTAB, int N);

// A number that changes whenever a record of table IDTAB is created, deleted
// or written (a field, a key, a dynamic array), in any directory: an answer
// read from the table's records and kept stays true while the stamp is the
// one it was kept with. Tables of other directories with the same number
// raise it too, which only makes a kept answer be read again.
long long dsTableWriteStamp(int IDTAB);

// The model's record accesses counted from start to stop, table by table (the
// counts run from check level 4 on): an answer kept from those reads and given
// again without them counts them again, so that the counts stay as the reads
// would leave them. Nothing is counted while no directory is current.
class RecordReadCounts {
 public:
  // Call this before the first read whose answer is to be kept; accesses made earlier are not
  // among those that replay counts again.
  void start();
  // Call this after the last read that belongs to the answer, and before empty() or replay().
  // Since empty() looks at counted_ alone, it is also true for a fresh object and for reads made
  // below check level 4, so it does not prove that nothing was read.
  void stop();
  // Being const, it leaves counted_ as it is, so one object can be replayed once for each time the
  // kept answer is given out again.
  void replay() const;
  // Whether the reads counted nothing.
  bool empty() const { return counted_.empty(); }

 private:
  // Plain numbers without a table beside them, unlike counted_, where a pair such as (12, 3)
  // stands for three accesses of table 12. It is working state of this class and does not enter
  // into empty().
  std::vector<int> before_;
  // (table, accesses) of the tables read.
  std::vector<std::pair<int, int>> counted_;
};

// The value class of position POS (1 to 6) of entry ENTRY; kDsxNone beyond
// the entry's fields.
DsxClass dsxEntryClass(int ENTRY, int POS);
// The number of fields of entry ENTRY (0 outside 1 to 73).
int dsxEntryFields(int ENTRY);
// The value class of a field kind; kDsxNone for kinds without one (the
// dynamic kinds and anything outside 101 to 127).
DsxClass dsxKindClass(int KIND);

// ---- The entries -----------------------------------------------------------
inline void DSXIS1(int JXXX, int IDTAB, int IAREC, int IDFLD1, int& IVAL1) {
  // The pattern of the entries below: the fields are built in a local array that converts to the
  // span DSXXXX takes. The const covers the descriptions only, not the variables they point to, so
  // a get can still store into IVAL1. The array ends with this function, so the span must not be
  // kept beyond the call.
  const std::array<DsxField, 1> f = {dsxInt(IDFLD1, IVAL1)};
  // The literal entry number has to agree with the array above: dsxEntryFields and dsxEntryClass
  // describe the same entry by number, so for 1 they must give one field of class kDsxIntScalar.
  // Change the number, the array and those answers together.
  DSXXXX(1, JXXX, IDTAB, IAREC, f);
}
// One call moves both fields but is one access in the table's count. Replacing two DSXIS1 calls by
// one DSXIS2 thus counts one less, which dsCountAccesses(IDTAB, 1) makes up for where the counts
// must stay the same.
inline void DSXIS2(int JXXX, int IDTAB, int IAREC, int IDFLD1, int& IVAL1, int IDFLD2, int& IVAL2) {
  const std::array<DsxField, 2> f = {dsxInt(IDFLD1, IVAL1), dsxInt(IDFLD2, IVAL2)};
  DSXXXX(2, JXXX, IDTAB, IAREC, f);
}
inline void DSXIS3(int JXXX, int IDTAB, int IAREC, int IDFLD1, int& IVAL1, int IDFLD2, int& IVAL2, int IDFLD3,
                   int& IVAL3) {
  // Field numbers and values are both int and alternate in the argument list. If variables are
  // passed for the field numbers too, a list shifted by one place still compiles, so check the
  // pairs by eye.
  const std::array<DsxField, 3> f = {dsxInt(IDFLD1, IVAL1), dsxInt(IDFLD2, IVAL2), dsxInt(IDFLD3, IVAL3)};
  DSXXXX(3, JXXX, IDTAB, IAREC, f);
}
inline void DSXIS4(int JXXX, int IDTAB, int IAREC, int IDFLD1, int& IVAL1, int IDFLD2, int& IVAL2, int IDFLD3,
                   int& IVAL3, int IDFLD4, int& IVAL4) {
  // A caller with fewer fields can pass JNONE at the spare positions. The reference there must
  // still be bound to something, and because it is neither read nor written, one scratch variable
  // can serve several spare positions.
  const std::array<DsxField, 4> f = {dsxInt(IDFLD1, IVAL1), dsxInt(IDFLD2, IVAL2), dsxInt(IDFLD3, IVAL3),
                                     dsxInt(IDFLD4, IVAL4)};
  DSXXXX(4, JXXX, IDTAB, IAREC, f);
}
inline void DSXIS5(int JXXX, int IDTAB, int IAREC, int IDFLD1, int& IVAL1, int IDFLD2, int& IVAL2, int IDFLD3,
                   int& IVAL3, int IDFLD4, int& IVAL4, int IDFLD5, int& IVAL5) {
  // A JPUT changes the table's write stamp just as other writes do, so an answer kept under
  // dsTableWriteStamp has to be read again afterwards, even if the values written equal the old
  // ones.
  const std::array<DsxField, 5> f = {dsxInt(IDFLD1, IVAL1), dsxInt(IDFLD2, IVAL2), dsxInt(IDFLD3, IVAL3),
                                     dsxInt(IDFLD4, IVAL4), dsxInt(IDFLD5, IVAL5)};
  DSXXXX(5, JXXX, IDTAB, IAREC, f);
}
inline void DSXIS6(int JXXX, int IDTAB, int IAREC, int IDFLD1, int& IVAL1, int IDFLD2, int& IVAL2, int IDFLD3,
                   int& IVAL3, int IDFLD4, int& IVAL4, int IDFLD5, int& IVAL5, int IDFLD6, int& IVAL6) {
  // Six is the largest number of positions an entry takes. Eight integer fields need a second
  // call, for example DSXIS6 and DSXIS2, and that makes two accesses in the count.
  const std::array<DsxField, 6> f = {dsxInt(IDFLD1, IVAL1), dsxInt(IDFLD2, IVAL2), dsxInt(IDFLD3, IVAL3),
                                     dsxInt(IDFLD4, IVAL4), dsxInt(IDFLD5, IVAL5), dsxInt(IDFLD6, IVAL6)};
  DSXXXX(6, JXXX, IDTAB, IAREC, f);
}
// Integer arrays are numbered 6 plus the number of fields, here 7. Set NI1 before a JPUT, as it
// carries the used count: with a span of 20 and NI1 at 5, five elements are in use and 20 is
// merely the limit.
inline void DSXIA1(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::span<int> IARR1, int& NI1) {
  const std::array<DsxField, 1> f = {dsxInts(IDFLD1, IARR1, NI1)};
  DSXXXX(7, JXXX, IDTAB, IAREC, f);
}
inline void DSXIA2(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::span<int> IARR1, int& NI1, int IDFLD2,
                   std::span<int> IARR2, int& NI2) {
  // Each array needs a count variable of its own. On a get two counts come back, and with one
  // variable bound to both positions one of them would be lost.
  const std::array<DsxField, 2> f = {dsxInts(IDFLD1, IARR1, NI1), dsxInts(IDFLD2, IARR2, NI2)};
  DSXXXX(8, JXXX, IDTAB, IAREC, f);
}
inline void DSXIA3(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::span<int> IARR1, int& NI1, int IDFLD2,
                   std::span<int> IARR2, int& NI2, int IDFLD3, std::span<int> IARR3, int& NI3) {
  // The arrays are independent of each other: IARR1 may have room for 3 values and IARR2 for 200,
  // since each span brings its own limit.
  const std::array<DsxField, 3> f = {dsxInts(IDFLD1, IARR1, NI1), dsxInts(IDFLD2, IARR2, NI2),
                                     dsxInts(IDFLD3, IARR3, NI3)};
  DSXXXX(9, JXXX, IDTAB, IAREC, f);
}
inline void DSXIA4(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::span<int> IARR1, int& NI1, int IDFLD2,
                   std::span<int> IARR2, int& NI2, int IDFLD3, std::span<int> IARR3, int& NI3, int IDFLD4,
                   std::span<int> IARR4, int& NI4) {
  // A std::vector<int> converts to the span by itself, but it is its size() that becomes the
  // limit, not its capacity(). A vector that was only reserved offers no room, so resize it before
  // a get.
  const std::array<DsxField, 4> f = {dsxInts(IDFLD1, IARR1, NI1), dsxInts(IDFLD2, IARR2, NI2),
                                     dsxInts(IDFLD3, IARR3, NI3), dsxInts(IDFLD4, IARR4, NI4)};
  DSXXXX(10, JXXX, IDTAB, IAREC, f);
}
inline void DSXIA5(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::span<int> IARR1, int& NI1, int IDFLD2,
                   std::span<int> IARR2, int& NI2, int IDFLD3, std::span<int> IARR3, int& NI3, int IDFLD4,
                   std::span<int> IARR4, int& NI4, int IDFLD5, std::span<int> IARR5, int& NI5) {
  const std::array<DsxField, 5> f = {dsxInts(IDFLD1, IARR1, NI1), dsxInts(IDFLD2, IARR2, NI2),
                                     dsxInts(IDFLD3, IARR3, NI3), dsxInts(IDFLD4, IARR4, NI4),
                                     dsxInts(IDFLD5, IARR5, NI5)};
  DSXXXX(11, JXXX, IDTAB, IAREC, f);
}
inline void DSXIA6(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::span<int> IARR1, int& NI1, int IDFLD2,
                   std::span<int> IARR2, int& NI2, int IDFLD3, std::span<int> IARR3, int& NI3, int IDFLD4,
                   std::span<int> IARR4, int& NI4, int IDFLD5, std::span<int> IARR5, int& NI5, int IDFLD6,
                   std::span<int> IARR6, int& NI6) {
  // Each position takes three arguments here, the number, the array and the count, after the three
  // leading ones: 3 + 6 * 3 = 21. The scalar families take two for each position and the character
  // arrays four.
  const std::array<DsxField, 6> f = {dsxInts(IDFLD1, IARR1, NI1), dsxInts(IDFLD2, IARR2, NI2),
                                     dsxInts(IDFLD3, IARR3, NI3), dsxInts(IDFLD4, IARR4, NI4),
                                     dsxInts(IDFLD5, IARR5, NI5), dsxInts(IDFLD6, IARR6, NI6)};
  DSXXXX(12, JXXX, IDTAB, IAREC, f);
}
// The real scalars are numbered 12 plus the number of fields. dsxKindClass gives the value class
// that belongs to a field kind, which is how to find out whether a field suits this family or,
// say, the double one.
inline void DSXRS1(int JXXX, int IDTAB, int IAREC, int IDFLD1, float& RVAL1) {
  const std::array<DsxField, 1> f = {dsxReal(IDFLD1, RVAL1)};
  DSXXXX(13, JXXX, IDTAB, IAREC, f);
}
inline void DSXRS2(int JXXX, int IDTAB, int IAREC, int IDFLD1, float& RVAL1, int IDFLD2, float& RVAL2) {
  // Unlike in the integer entries, a shifted argument list fails to compile here, because an int
  // field number cannot bind to float&.
  const std::array<DsxField, 2> f = {dsxReal(IDFLD1, RVAL1), dsxReal(IDFLD2, RVAL2)};
  DSXXXX(14, JXXX, IDTAB, IAREC, f);
}
inline void DSXRS3(int JXXX, int IDTAB, int IAREC, int IDFLD1, float& RVAL1, int IDFLD2, float& RVAL2,
                   int IDFLD3, float& RVAL3) {
  // The direction lies in JXXX alone, so the same argument list can read three values and, once
  // the caller has changed them, write them back with JPUT. A position that should not be written
  // back gets JNONE in the second call.
  const std::array<DsxField, 3> f = {dsxReal(IDFLD1, RVAL1), dsxReal(IDFLD2, RVAL2), dsxReal(IDFLD3, RVAL3)};
  DSXXXX(15, JXXX, IDTAB, IAREC, f);
}
inline void DSXRS4(int JXXX, int IDTAB, int IAREC, int IDFLD1, float& RVAL1, int IDFLD2, float& RVAL2,
                   int IDFLD3, float& RVAL3, int IDFLD4, float& RVAL4) {
  const std::array<DsxField, 4> f = {dsxReal(IDFLD1, RVAL1), dsxReal(IDFLD2, RVAL2), dsxReal(IDFLD3, RVAL3),
                                     dsxReal(IDFLD4, RVAL4)};
  DSXXXX(16, JXXX, IDTAB, IAREC, f);
}
inline void DSXRS5(int JXXX, int IDTAB, int IAREC, int IDFLD1, float& RVAL1, int IDFLD2, float& RVAL2,
                   int IDFLD3, float& RVAL3, int IDFLD4, float& RVAL4, int IDFLD5, float& RVAL5) {
  // The position in the array is the position meant by POS in dsxEntryClass, counted from 1: f[0]
  // is position 1 and f[4] is position 5. Keep the makers in the order of the parameters.
  const std::array<DsxField, 5> f = {dsxReal(IDFLD1, RVAL1), dsxReal(IDFLD2, RVAL2), dsxReal(IDFLD3, RVAL3),
                                     dsxReal(IDFLD4, RVAL4), dsxReal(IDFLD5, RVAL5)};
  DSXXXX(17, JXXX, IDTAB, IAREC, f);
}
inline void DSXRS6(int JXXX, int IDTAB, int IAREC, int IDFLD1, float& RVAL1, int IDFLD2, float& RVAL2,
                   int IDFLD3, float& RVAL3, int IDFLD4, float& RVAL4, int IDFLD5, float& RVAL5, int IDFLD6,
                   float& RVAL6) {
  const std::array<DsxField, 6> f = {dsxReal(IDFLD1, RVAL1), dsxReal(IDFLD2, RVAL2), dsxReal(IDFLD3, RVAL3),
                                     dsxReal(IDFLD4, RVAL4), dsxReal(IDFLD5, RVAL5), dsxReal(IDFLD6, RVAL6)};
  DSXXXX(18, JXXX, IDTAB, IAREC, f);
}
// The real arrays are numbered 18 plus the number of fields, here 19. A single float does not
// convert to a span, so even one value for an array field needs an array or a span of length 1,
// and a count.
inline void DSXRA1(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::span<float> RARR1, int& NR1) {
  const std::array<DsxField, 1> f = {dsxReals(IDFLD1, RARR1, NR1)};
  DSXXXX(19, JXXX, IDTAB, IAREC, f);
}
inline void DSXRA2(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::span<float> RARR1, int& NR1, int IDFLD2,
                   std::span<float> RARR2, int& NR2) {
  const std::array<DsxField, 2> f = {dsxReals(IDFLD1, RARR1, NR1), dsxReals(IDFLD2, RARR2, NR2)};
  DSXXXX(20, JXXX, IDTAB, IAREC, f);
}
inline void DSXRA3(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::span<float> RARR1, int& NR1, int IDFLD2,
                   std::span<float> RARR2, int& NR2, int IDFLD3, std::span<float> RARR3, int& NR3) {
  const std::array<DsxField, 3> f = {dsxReals(IDFLD1, RARR1, NR1), dsxReals(IDFLD2, RARR2, NR2),
                                     dsxReals(IDFLD3, RARR3, NR3)};
  DSXXXX(21, JXXX, IDTAB, IAREC, f);
}
inline void DSXRA4(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::span<float> RARR1, int& NR1, int IDFLD2,
                   std::span<float> RARR2, int& NR2, int IDFLD3, std::span<float> RARR3, int& NR3, int IDFLD4,
                   std::span<float> RARR4, int& NR4) {
  // The spans may be parts of one buffer, such as elements 0 to 9 for RARR1 and 10 to 19 for
  // RARR2. They must not overlap on a get, or two fields would store into the same elements.
  const std::array<DsxField, 4> f = {dsxReals(IDFLD1, RARR1, NR1), dsxReals(IDFLD2, RARR2, NR2),
                                     dsxReals(IDFLD3, RARR3, NR3), dsxReals(IDFLD4, RARR4, NR4)};
  DSXXXX(22, JXXX, IDTAB, IAREC, f);
}
inline void DSXRA5(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::span<float> RARR1, int& NR1, int IDFLD2,
                   std::span<float> RARR2, int& NR2, int IDFLD3, std::span<float> RARR3, int& NR3, int IDFLD4,
                   std::span<float> RARR4, int& NR4, int IDFLD5, std::span<float> RARR5, int& NR5) {
  const std::array<DsxField, 5> f = {dsxReals(IDFLD1, RARR1, NR1), dsxReals(IDFLD2, RARR2, NR2),
                                     dsxReals(IDFLD3, RARR3, NR3), dsxReals(IDFLD4, RARR4, NR4),
                                     dsxReals(IDFLD5, RARR5, NR5)};
  DSXXXX(23, JXXX, IDTAB, IAREC, f);
}
inline void DSXRA6(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::span<float> RARR1, int& NR1, int IDFLD2,
                   std::span<float> RARR2, int& NR2, int IDFLD3, std::span<float> RARR3, int& NR3, int IDFLD4,
                   std::span<float> RARR4, int& NR4, int IDFLD5, std::span<float> RARR5, int& NR5, int IDFLD6,
                   std::span<float> RARR6, int& NR6) {
  const std::array<DsxField, 6> f = {dsxReals(IDFLD1, RARR1, NR1), dsxReals(IDFLD2, RARR2, NR2),
                                     dsxReals(IDFLD3, RARR3, NR3), dsxReals(IDFLD4, RARR4, NR4),
                                     dsxReals(IDFLD5, RARR5, NR5), dsxReals(IDFLD6, RARR6, NR6)};
  DSXXXX(24, JXXX, IDTAB, IAREC, f);
}
// Before a get, give TEXT1 the width wanted. If the field holds PLATE, a text of size 3 ends up as
// PLA and one of size 8 as PLATE with three blanks. The string stays that wide, so do not compare
// all of it with an unpadded name.
inline void DSXCS1(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::string& TEXT1, int& L1) {
  const std::array<DsxField, 1> f = {dsxText(IDFLD1, TEXT1, L1)};
  DSXXXX(25, JXXX, IDTAB, IAREC, f);
}
inline void DSXCS2(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::string& TEXT1, int& L1, int IDFLD2,
                   std::string& TEXT2, int& L2) {
  // A string literal cannot bind to std::string&. For a JPUT copy it into a std::string and set
  // the used length beside it; the length is not taken from size() here.
  const std::array<DsxField, 2> f = {dsxText(IDFLD1, TEXT1, L1), dsxText(IDFLD2, TEXT2, L2)};
  DSXXXX(26, JXXX, IDTAB, IAREC, f);
}
inline void DSXCS3(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::string& TEXT1, int& L1, int IDFLD2,
                   std::string& TEXT2, int& L2, int IDFLD3, std::string& TEXT3, int& L3) {
  // At four characters to a word, a text of nine characters takes up three words, the last of them
  // holding a single character. Field sizes in words therefore grow in steps of four characters.
  const std::array<DsxField, 3> f = {dsxText(IDFLD1, TEXT1, L1), dsxText(IDFLD2, TEXT2, L2),
                                     dsxText(IDFLD3, TEXT3, L3)};
  DSXXXX(27, JXXX, IDTAB, IAREC, f);
}
inline void DSXCS4(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::string& TEXT1, int& L1, int IDFLD2,
                   std::string& TEXT2, int& L2, int IDFLD3, std::string& TEXT3, int& L3, int IDFLD4,
                   std::string& TEXT4, int& L4) {
  // Because 7 bits are stored for each character, text outside ASCII does not survive a write and
  // a read: the byte 0xE9 comes back as 0x69, the letter i.
  const std::array<DsxField, 4> f = {dsxText(IDFLD1, TEXT1, L1), dsxText(IDFLD2, TEXT2, L2),
                                     dsxText(IDFLD3, TEXT3, L3), dsxText(IDFLD4, TEXT4, L4)};
  DSXXXX(28, JXXX, IDTAB, IAREC, f);
}
inline void DSXCS5(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::string& TEXT1, int& L1, int IDFLD2,
                   std::string& TEXT2, int& L2, int IDFLD3, std::string& TEXT3, int& L3, int IDFLD4,
                   std::string& TEXT4, int& L4, int IDFLD5, std::string& TEXT5, int& L5) {
  const std::array<DsxField, 5> f = {dsxText(IDFLD1, TEXT1, L1), dsxText(IDFLD2, TEXT2, L2),
                                     dsxText(IDFLD3, TEXT3, L3), dsxText(IDFLD4, TEXT4, L4),
                                     dsxText(IDFLD5, TEXT5, L5)};
  DSXXXX(29, JXXX, IDTAB, IAREC, f);
}
inline void DSXCS6(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::string& TEXT1, int& L1, int IDFLD2,
                   std::string& TEXT2, int& L2, int IDFLD3, std::string& TEXT3, int& L3, int IDFLD4,
                   std::string& TEXT4, int& L4, int IDFLD5, std::string& TEXT5, int& L5, int IDFLD6,
                   std::string& TEXT6, int& L6) {
  // The width and the used length are separate for each of the six texts. After a get into a text
  // that is to be used again as a target, do not shorten the string, since its new size() would be
  // the width of the next get.
  const std::array<DsxField, 6> f = {dsxText(IDFLD1, TEXT1, L1), dsxText(IDFLD2, TEXT2, L2),
                                     dsxText(IDFLD3, TEXT3, L3), dsxText(IDFLD4, TEXT4, L4),
                                     dsxText(IDFLD5, TEXT5, L5), dsxText(IDFLD6, TEXT6, L6)};
  DSXXXX(30, JXXX, IDTAB, IAREC, f);
}
// Ten labels of width 8, four of them in use, are passed as a span of 10 strings that each have
// size() 8, with NC1 at 4. NC1 counts elements and LS1 characters, and the two must not change
// places.
inline void DSXCA1(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::span<std::string> TEXTS1, int& NC1,
                   int& LS1) {
  const std::array<DsxField, 1> f = {dsxTexts(IDFLD1, TEXTS1, NC1, LS1)};
  DSXXXX(31, JXXX, IDTAB, IAREC, f);
}
inline void DSXCA2(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::span<std::string> TEXTS1, int& NC1,
                   int& LS1, int IDFLD2, std::span<std::string> TEXTS2, int& NC2, int& LS2) {
  // Each array has one element length for all its texts, so NC1 and LS1 belong to TEXTS1 alone and
  // NC2 and LS2 to TEXTS2. On a get, four separate variables are needed to receive them.
  const std::array<DsxField, 2> f = {dsxTexts(IDFLD1, TEXTS1, NC1, LS1), dsxTexts(IDFLD2, TEXTS2, NC2, LS2)};
  DSXXXX(32, JXXX, IDTAB, IAREC, f);
}
inline void DSXCA3(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::span<std::string> TEXTS1, int& NC1,
                   int& LS1, int IDFLD2, std::span<std::string> TEXTS2, int& NC2, int& LS2, int IDFLD3,
                   std::span<std::string> TEXTS3, int& NC3, int& LS3) {
  // The span covers string objects, not one block of characters, so each element must be given its
  // width before a get. A std::vector<std::string>(10) has ten texts of width 0, while
  // std::vector<std::string>(10, std::string(8, ' ')) has ten of width 8.
  const std::array<DsxField, 3> f = {dsxTexts(IDFLD1, TEXTS1, NC1, LS1), dsxTexts(IDFLD2, TEXTS2, NC2, LS2),
                                     dsxTexts(IDFLD3, TEXTS3, NC3, LS3)};
  DSXXXX(33, JXXX, IDTAB, IAREC, f);
}
inline void DSXCA4(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::span<std::string> TEXTS1, int& NC1,
                   int& LS1, int IDFLD2, std::span<std::string> TEXTS2, int& NC2, int& LS2, int IDFLD3,
                   std::span<std::string> TEXTS3, int& NC3, int& LS3, int IDFLD4,
                   std::span<std::string> TEXTS4, int& NC4, int& LS4) {
  const std::array<DsxField, 4> f = {dsxTexts(IDFLD1, TEXTS1, NC1, LS1), dsxTexts(IDFLD2, TEXTS2, NC2, LS2),
                                     dsxTexts(IDFLD3, TEXTS3, NC3, LS3), dsxTexts(IDFLD4, TEXTS4, NC4, LS4)};
  DSXXXX(34, JXXX, IDTAB, IAREC, f);
}
inline void DSXCA5(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::span<std::string> TEXTS1, int& NC1,
                   int& LS1, int IDFLD2, std::span<std::string> TEXTS2, int& NC2, int& LS2, int IDFLD3,
                   std::span<std::string> TEXTS3, int& NC3, int& LS3, int IDFLD4,
                   std::span<std::string> TEXTS4, int& NC4, int& LS4, int IDFLD5,
                   std::span<std::string> TEXTS5, int& NC5, int& LS5) {
  const std::array<DsxField, 5> f = {dsxTexts(IDFLD1, TEXTS1, NC1, LS1), dsxTexts(IDFLD2, TEXTS2, NC2, LS2),
                                     dsxTexts(IDFLD3, TEXTS3, NC3, LS3), dsxTexts(IDFLD4, TEXTS4, NC4, LS4),
                                     dsxTexts(IDFLD5, TEXTS5, NC5, LS5)};
  DSXXXX(35, JXXX, IDTAB, IAREC, f);
}
inline void DSXCA6(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::span<std::string> TEXTS1, int& NC1,
                   int& LS1, int IDFLD2, std::span<std::string> TEXTS2, int& NC2, int& LS2, int IDFLD3,
                   std::span<std::string> TEXTS3, int& NC3, int& LS3, int IDFLD4,
                   std::span<std::string> TEXTS4, int& NC4, int& LS4, int IDFLD5,
                   std::span<std::string> TEXTS5, int& NC5, int& LS5, int IDFLD6,
                   std::span<std::string> TEXTS6, int& NC6, int& LS6) {
  // The last of the character entries: block 6 of six entries ends at 36. No mixed entry takes a
  // character array, so a record's text arrays need one of these six entries, apart from its other
  // fields.
  const std::array<DsxField, 6> f = {dsxTexts(IDFLD1, TEXTS1, NC1, LS1), dsxTexts(IDFLD2, TEXTS2, NC2, LS2),
                                     dsxTexts(IDFLD3, TEXTS3, NC3, LS3), dsxTexts(IDFLD4, TEXTS4, NC4, LS4),
                                     dsxTexts(IDFLD5, TEXTS5, NC5, LS5), dsxTexts(IDFLD6, TEXTS6, NC6, LS6)};
  DSXXXX(36, JXXX, IDTAB, IAREC, f);
}
// The double scalars are numbered 36 plus the number of fields, here 37.
inline void DSXDS1(int JXXX, int IDTAB, int IAREC, int IDFLD1, double& DVAL1) {
  const std::array<DsxField, 1> f = {dsxDouble(IDFLD1, DVAL1)};
  DSXXXX(37, JXXX, IDTAB, IAREC, f);
}
inline void DSXDS2(int JXXX, int IDTAB, int IAREC, int IDFLD1, double& DVAL1, int IDFLD2, double& DVAL2) {
  // A float variable cannot bind to double&. A caller that works in float has to read into a
  // double and convert it afterwards, and for a JPUT copy its value into a double first.
  const std::array<DsxField, 2> f = {dsxDouble(IDFLD1, DVAL1), dsxDouble(IDFLD2, DVAL2)};
  DSXXXX(38, JXXX, IDTAB, IAREC, f);
}
inline void DSXDS3(int JXXX, int IDTAB, int IAREC, int IDFLD1, double& DVAL1, int IDFLD2, double& DVAL2,
                   int IDFLD3, double& DVAL3) {
  const std::array<DsxField, 3> f = {dsxDouble(IDFLD1, DVAL1), dsxDouble(IDFLD2, DVAL2),
                                     dsxDouble(IDFLD3, DVAL3)};
  DSXXXX(39, JXXX, IDTAB, IAREC, f);
}
inline void DSXDS4(int JXXX, int IDTAB, int IAREC, int IDFLD1, double& DVAL1, int IDFLD2, double& DVAL2,
                   int IDFLD3, double& DVAL3, int IDFLD4, double& DVAL4) {
  const std::array<DsxField, 4> f = {dsxDouble(IDFLD1, DVAL1), dsxDouble(IDFLD2, DVAL2),
                                     dsxDouble(IDFLD3, DVAL3), dsxDouble(IDFLD4, DVAL4)};
  DSXXXX(40, JXXX, IDTAB, IAREC, f);
}
inline void DSXDS5(int JXXX, int IDTAB, int IAREC, int IDFLD1, double& DVAL1, int IDFLD2, double& DVAL2,
                   int IDFLD3, double& DVAL3, int IDFLD4, double& DVAL4, int IDFLD5, double& DVAL5) {
  // Doubles have no place in the mixed entries, so a record with both integer and double fields
  // takes at least two calls, each of them an access in the count.
  const std::array<DsxField, 5> f = {dsxDouble(IDFLD1, DVAL1), dsxDouble(IDFLD2, DVAL2),
                                     dsxDouble(IDFLD3, DVAL3), dsxDouble(IDFLD4, DVAL4),
                                     dsxDouble(IDFLD5, DVAL5)};
  DSXXXX(41, JXXX, IDTAB, IAREC, f);
}
inline void DSXDS6(int JXXX, int IDTAB, int IAREC, int IDFLD1, double& DVAL1, int IDFLD2, double& DVAL2,
                   int IDFLD3, double& DVAL3, int IDFLD4, double& DVAL4, int IDFLD5, double& DVAL5,
                   int IDFLD6, double& DVAL6) {
  const std::array<DsxField, 6> f = {dsxDouble(IDFLD1, DVAL1), dsxDouble(IDFLD2, DVAL2),
                                     dsxDouble(IDFLD3, DVAL3), dsxDouble(IDFLD4, DVAL4),
                                     dsxDouble(IDFLD5, DVAL5), dsxDouble(IDFLD6, DVAL6)};
  DSXXXX(42, JXXX, IDTAB, IAREC, f);
}
// The double arrays are numbered 42 plus the number of fields, here 43. The count ND1 is an int as
// in the other array families and counts doubles.
inline void DSXDA1(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::span<double> DARR1, int& ND1) {
  const std::array<DsxField, 1> f = {dsxDoubles(IDFLD1, DARR1, ND1)};
  DSXXXX(43, JXXX, IDTAB, IAREC, f);
}
inline void DSXDA2(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::span<double> DARR1, int& ND1, int IDFLD2,
                   std::span<double> DARR2, int& ND2) {
  const std::array<DsxField, 2> f = {dsxDoubles(IDFLD1, DARR1, ND1), dsxDoubles(IDFLD2, DARR2, ND2)};
  DSXXXX(44, JXXX, IDTAB, IAREC, f);
}
inline void DSXDA3(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::span<double> DARR1, int& ND1, int IDFLD2,
                   std::span<double> DARR2, int& ND2, int IDFLD3, std::span<double> DARR3, int& ND3) {
  const std::array<DsxField, 3> f = {dsxDoubles(IDFLD1, DARR1, ND1), dsxDoubles(IDFLD2, DARR2, ND2),
                                     dsxDoubles(IDFLD3, DARR3, ND3)};
  DSXXXX(45, JXXX, IDTAB, IAREC, f);
}
inline void DSXDA4(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::span<double> DARR1, int& ND1, int IDFLD2,
                   std::span<double> DARR2, int& ND2, int IDFLD3, std::span<double> DARR3, int& ND3,
                   int IDFLD4, std::span<double> DARR4, int& ND4) {
  const std::array<DsxField, 4> f = {dsxDoubles(IDFLD1, DARR1, ND1), dsxDoubles(IDFLD2, DARR2, ND2),
                                     dsxDoubles(IDFLD3, DARR3, ND3), dsxDoubles(IDFLD4, DARR4, ND4)};
  DSXXXX(46, JXXX, IDTAB, IAREC, f);
}
inline void DSXDA5(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::span<double> DARR1, int& ND1, int IDFLD2,
                   std::span<double> DARR2, int& ND2, int IDFLD3, std::span<double> DARR3, int& ND3,
                   int IDFLD4, std::span<double> DARR4, int& ND4, int IDFLD5, std::span<double> DARR5,
                   int& ND5) {
  const std::array<DsxField, 5> f = {dsxDoubles(IDFLD1, DARR1, ND1), dsxDoubles(IDFLD2, DARR2, ND2),
                                     dsxDoubles(IDFLD3, DARR3, ND3), dsxDoubles(IDFLD4, DARR4, ND4),
                                     dsxDoubles(IDFLD5, DARR5, ND5)};
  DSXXXX(47, JXXX, IDTAB, IAREC, f);
}
inline void DSXDA6(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::span<double> DARR1, int& ND1, int IDFLD2,
                   std::span<double> DARR2, int& ND2, int IDFLD3, std::span<double> DARR3, int& ND3,
                   int IDFLD4, std::span<double> DARR4, int& ND4, int IDFLD5, std::span<double> DARR5,
                   int& ND5, int IDFLD6, std::span<double> DARR6, int& ND6) {
  // Entry 48 closes the regular blocks: (48 - 1) / 6 + 1 = 8 and (48 - 1) % 6 + 1 = 6, six double
  // arrays. From 49 on, neither formula holds.
  const std::array<DsxField, 6> f = {dsxDoubles(IDFLD1, DARR1, ND1), dsxDoubles(IDFLD2, DARR2, ND2),
                                     dsxDoubles(IDFLD3, DARR3, ND3), dsxDoubles(IDFLD4, DARR4, ND4),
                                     dsxDoubles(IDFLD5, DARR5, ND5), dsxDoubles(IDFLD6, DARR6, ND6)};
  DSXXXX(48, JXXX, IDTAB, IAREC, f);
}
// The mixed entries are numbered 48 plus their suffix, here 49, and their classes differ from
// position to position, so ask dsxEntryClass for each: (49, 3) gives kDsxIntScalar, (49, 4)
// kDsxIntArray and (49, 5) kDsxNone.
inline void DSXM01(int JXXX, int IDTAB, int IAREC, int IDFLD1, int& IVAL1, int IDFLD2, int& IVAL2, int IDFLD3,
                   int& IVAL3, int IDFLD4, std::span<int> IARR4, int& NI4) {
  const std::array<DsxField, 4> f = {dsxInt(IDFLD1, IVAL1), dsxInt(IDFLD2, IVAL2), dsxInt(IDFLD3, IVAL3),
                                     dsxInts(IDFLD4, IARR4, NI4)};
  DSXXXX(49, JXXX, IDTAB, IAREC, f);
}
inline void DSXM02(int JXXX, int IDTAB, int IAREC, int IDFLD1, int& IVAL1, int IDFLD2, int& IVAL2, int IDFLD3,
                   int& IVAL3, int IDFLD4, float& RVAL4, int IDFLD5, float& RVAL5, int IDFLD6, float& RVAL6) {
  // Within a mixed entry the classes come in the order of DsxClass: integers before reals before
  // text, and scalars before the array of the same type. This is the one mixed entry that fills
  // all six positions.
  const std::array<DsxField, 6> f = {dsxInt(IDFLD1, IVAL1),  dsxInt(IDFLD2, IVAL2),  dsxInt(IDFLD3, IVAL3),
                                     dsxReal(IDFLD4, RVAL4), dsxReal(IDFLD5, RVAL5), dsxReal(IDFLD6, RVAL6)};
  DSXXXX(50, JXXX, IDTAB, IAREC, f);
}
inline void DSXM03(int JXXX, int IDTAB, int IAREC, int IDFLD1, int& IVAL1, int IDFLD2, int& IVAL2, int IDFLD3,
                   int& IVAL3, int IDFLD4, std::span<float> RARR4, int& NR4) {
  const std::array<DsxField, 4> f = {dsxInt(IDFLD1, IVAL1), dsxInt(IDFLD2, IVAL2), dsxInt(IDFLD3, IVAL3),
                                     dsxReals(IDFLD4, RARR4, NR4)};
  DSXXXX(51, JXXX, IDTAB, IAREC, f);
}
inline void DSXM04(int JXXX, int IDTAB, int IAREC, int IDFLD1, int& IVAL1, int IDFLD2, int& IVAL2, int IDFLD3,
                   int& IVAL3, int IDFLD4, std::string& TEXT4, int& L4, int IDFLD5, std::string& TEXT5,
                   int& L5) {
  // Two texts bring the field count to five, and each has its own used length. The array size 5 is
  // also what dsxEntryFields(52) has to return.
  const std::array<DsxField, 5> f = {dsxInt(IDFLD1, IVAL1), dsxInt(IDFLD2, IVAL2), dsxInt(IDFLD3, IVAL3),
                                     dsxText(IDFLD4, TEXT4, L4), dsxText(IDFLD5, TEXT5, L5)};
  DSXXXX(52, JXXX, IDTAB, IAREC, f);
}
inline void DSXM05(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::span<int> IARR1, int& NI1, int IDFLD2,
                   float& RVAL2, int IDFLD3, float& RVAL3, int IDFLD4, float& RVAL4) {
  // The integer array comes first although it is the longer item, because integer classes precede
  // the real ones; the three scalars fill positions 2 to 4.
  const std::array<DsxField, 4> f = {dsxInts(IDFLD1, IARR1, NI1), dsxReal(IDFLD2, RVAL2),
                                     dsxReal(IDFLD3, RVAL3), dsxReal(IDFLD4, RVAL4)};
  DSXXXX(53, JXXX, IDTAB, IAREC, f);
}
inline void DSXM06(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::span<int> IARR1, int& NI1, int IDFLD2,
                   std::span<float> RARR2, int& NR2) {
  // The two counts are independent: four integers may go with twelve reals, so NI1 must not be
  // taken as the count of RARR2.
  const std::array<DsxField, 2> f = {dsxInts(IDFLD1, IARR1, NI1), dsxReals(IDFLD2, RARR2, NR2)};
  DSXXXX(54, JXXX, IDTAB, IAREC, f);
}
inline void DSXM07(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::span<int> IARR1, int& NI1, int IDFLD2,
                   std::string& TEXT2, int& L2, int IDFLD3, std::string& TEXT3, int& L3) {
  const std::array<DsxField, 3> f = {dsxInts(IDFLD1, IARR1, NI1), dsxText(IDFLD2, TEXT2, L2),
                                     dsxText(IDFLD3, TEXT3, L3)};
  DSXXXX(55, JXXX, IDTAB, IAREC, f);
}
inline void DSXM08(int JXXX, int IDTAB, int IAREC, int IDFLD1, float& RVAL1, int IDFLD2, float& RVAL2,
                   int IDFLD3, float& RVAL3, int IDFLD4, std::span<float> RARR4, int& NR4) {
  // Differs from DSXRS4 in position 4, which is a real array with a count. A field of the scalar
  // class belongs in one of the first three positions.
  const std::array<DsxField, 4> f = {dsxReal(IDFLD1, RVAL1), dsxReal(IDFLD2, RVAL2), dsxReal(IDFLD3, RVAL3),
                                     dsxReals(IDFLD4, RARR4, NR4)};
  DSXXXX(56, JXXX, IDTAB, IAREC, f);
}
inline void DSXM09(int JXXX, int IDTAB, int IAREC, int IDFLD1, float& RVAL1, int IDFLD2, float& RVAL2,
                   int IDFLD3, float& RVAL3, int IDFLD4, std::string& TEXT4, int& L4, int IDFLD5,
                   std::string& TEXT5, int& L5) {
  // The counterpart of DSXM04 with three reals in place of the three integers; the text positions
  // 4 and 5 are the same in both.
  const std::array<DsxField, 5> f = {dsxReal(IDFLD1, RVAL1), dsxReal(IDFLD2, RVAL2), dsxReal(IDFLD3, RVAL3),
                                     dsxText(IDFLD4, TEXT4, L4), dsxText(IDFLD5, TEXT5, L5)};
  DSXXXX(57, JXXX, IDTAB, IAREC, f);
}
inline void DSXM10(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::span<float> RARR1, int& NR1, int IDFLD2,
                   std::string& TEXT2, int& L2, int IDFLD3, std::string& TEXT3, int& L3) {
  const std::array<DsxField, 3> f = {dsxReals(IDFLD1, RARR1, NR1), dsxText(IDFLD2, TEXT2, L2),
                                     dsxText(IDFLD3, TEXT3, L3)};
  DSXXXX(58, JXXX, IDTAB, IAREC, f);
}
inline void DSXM11(int JXXX, int IDTAB, int IAREC, int IDFLD1, int& IVAL1, int IDFLD2, int& IVAL2, int IDFLD3,
                   std::span<int> IARR3, int& NI3, int IDFLD4, float& RVAL4) {
  // DSXM11, DSXM12 and DSXM13 share their first three positions and differ in the fourth: a real,
  // a real array and a text, under the numbers 59, 60 and 61.
  const std::array<DsxField, 4> f = {dsxInt(IDFLD1, IVAL1), dsxInt(IDFLD2, IVAL2),
                                     dsxInts(IDFLD3, IARR3, NI3), dsxReal(IDFLD4, RVAL4)};
  DSXXXX(59, JXXX, IDTAB, IAREC, f);
}
inline void DSXM12(int JXXX, int IDTAB, int IAREC, int IDFLD1, int& IVAL1, int IDFLD2, int& IVAL2, int IDFLD3,
                   std::span<int> IARR3, int& NI3, int IDFLD4, std::span<float> RARR4, int& NR4) {
  const std::array<DsxField, 4> f = {dsxInt(IDFLD1, IVAL1), dsxInt(IDFLD2, IVAL2),
                                     dsxInts(IDFLD3, IARR3, NI3), dsxReals(IDFLD4, RARR4, NR4)};
  DSXXXX(60, JXXX, IDTAB, IAREC, f);
}
inline void DSXM13(int JXXX, int IDTAB, int IAREC, int IDFLD1, int& IVAL1, int IDFLD2, int& IVAL2, int IDFLD3,
                   std::span<int> IARR3, int& NI3, int IDFLD4, std::string& TEXT4, int& L4) {
  const std::array<DsxField, 4> f = {dsxInt(IDFLD1, IVAL1), dsxInt(IDFLD2, IVAL2),
                                     dsxInts(IDFLD3, IARR3, NI3), dsxText(IDFLD4, TEXT4, L4)};
  DSXXXX(61, JXXX, IDTAB, IAREC, f);
}
inline void DSXM14(int JXXX, int IDTAB, int IAREC, int IDFLD1, int& IVAL1, int IDFLD2, int& IVAL2, int IDFLD3,
                   float& RVAL3, int IDFLD4, std::span<float> RARR4, int& NR4) {
  // DSXM14 and DSXM15 keep two integers and a real in front and end in a real array or a text.
  // DSXM16 has the real array at position 3, so the two kinds of real stand at different places.
  const std::array<DsxField, 4> f = {dsxInt(IDFLD1, IVAL1), dsxInt(IDFLD2, IVAL2), dsxReal(IDFLD3, RVAL3),
                                     dsxReals(IDFLD4, RARR4, NR4)};
  DSXXXX(62, JXXX, IDTAB, IAREC, f);
}
inline void DSXM15(int JXXX, int IDTAB, int IAREC, int IDFLD1, int& IVAL1, int IDFLD2, int& IVAL2, int IDFLD3,
                   float& RVAL3, int IDFLD4, std::string& TEXT4, int& L4) {
  const std::array<DsxField, 4> f = {dsxInt(IDFLD1, IVAL1), dsxInt(IDFLD2, IVAL2), dsxReal(IDFLD3, RVAL3),
                                     dsxText(IDFLD4, TEXT4, L4)};
  DSXXXX(63, JXXX, IDTAB, IAREC, f);
}
inline void DSXM16(int JXXX, int IDTAB, int IAREC, int IDFLD1, int& IVAL1, int IDFLD2, int& IVAL2, int IDFLD3,
                   std::span<float> RARR3, int& NR3, int IDFLD4, std::string& TEXT4, int& L4) {
  const std::array<DsxField, 4> f = {dsxInt(IDFLD1, IVAL1), dsxInt(IDFLD2, IVAL2),
                                     dsxReals(IDFLD3, RARR3, NR3), dsxText(IDFLD4, TEXT4, L4)};
  DSXXXX(64, JXXX, IDTAB, IAREC, f);
}
inline void DSXM17(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::span<int> IARR1, int& NI1, int IDFLD2,
                   float& RVAL2, int IDFLD3, std::span<float> RARR3, int& NR3) {
  // With DSXM17 the three-field group begins, entries 65 to 68, so dsxEntryClass gives kDsxNone
  // for their position 4.
  const std::array<DsxField, 3> f = {dsxInts(IDFLD1, IARR1, NI1), dsxReal(IDFLD2, RVAL2),
                                     dsxReals(IDFLD3, RARR3, NR3)};
  DSXXXX(65, JXXX, IDTAB, IAREC, f);
}
inline void DSXM18(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::span<int> IARR1, int& NI1, int IDFLD2,
                   float& RVAL2, int IDFLD3, std::string& TEXT3, int& L3) {
  const std::array<DsxField, 3> f = {dsxInts(IDFLD1, IARR1, NI1), dsxReal(IDFLD2, RVAL2),
                                     dsxText(IDFLD3, TEXT3, L3)};
  DSXXXX(66, JXXX, IDTAB, IAREC, f);
}
inline void DSXM19(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::span<int> IARR1, int& NI1, int IDFLD2,
                   std::span<float> RARR2, int& NR2, int IDFLD3, std::string& TEXT3, int& L3) {
  const std::array<DsxField, 3> f = {dsxInts(IDFLD1, IARR1, NI1), dsxReals(IDFLD2, RARR2, NR2),
                                     dsxText(IDFLD3, TEXT3, L3)};
  DSXXXX(67, JXXX, IDTAB, IAREC, f);
}
inline void DSXM20(int JXXX, int IDTAB, int IAREC, int IDFLD1, float& RVAL1, int IDFLD2,
                   std::span<float> RARR2, int& NR2, int IDFLD3, std::string& TEXT3, int& L3) {
  // The one entry of this group without an integer array: it takes a real scalar, a real array and
  // a text.
  const std::array<DsxField, 3> f = {dsxReal(IDFLD1, RVAL1), dsxReals(IDFLD2, RARR2, NR2),
                                     dsxText(IDFLD3, TEXT3, L3)};
  DSXXXX(68, JXXX, IDTAB, IAREC, f);
}
inline void DSXM21(int JXXX, int IDTAB, int IAREC, int IDFLD1, int& IVAL1, int IDFLD2, std::span<int> IARR2,
                   int& NI2, int IDFLD3, float& RVAL3, int IDFLD4, std::span<float> RARR4, int& NR4) {
  // Entries 69 to 72 start with one integer scalar. Only one position of each class is offered, so
  // a second integer of the same record needs another entry, such as DSXM12 with its two integers.
  const std::array<DsxField, 4> f = {dsxInt(IDFLD1, IVAL1), dsxInts(IDFLD2, IARR2, NI2),
                                     dsxReal(IDFLD3, RVAL3), dsxReals(IDFLD4, RARR4, NR4)};
  DSXXXX(69, JXXX, IDTAB, IAREC, f);
}
inline void DSXM22(int JXXX, int IDTAB, int IAREC, int IDFLD1, int& IVAL1, int IDFLD2, std::span<int> IARR2,
                   int& NI2, int IDFLD3, float& RVAL3, int IDFLD4, std::string& TEXT4, int& L4) {
  const std::array<DsxField, 4> f = {dsxInt(IDFLD1, IVAL1), dsxInts(IDFLD2, IARR2, NI2),
                                     dsxReal(IDFLD3, RVAL3), dsxText(IDFLD4, TEXT4, L4)};
  DSXXXX(70, JXXX, IDTAB, IAREC, f);
}
inline void DSXM23(int JXXX, int IDTAB, int IAREC, int IDFLD1, int& IVAL1, int IDFLD2, std::span<int> IARR2,
                   int& NI2, int IDFLD3, std::span<float> RARR3, int& NR3, int IDFLD4, std::string& TEXT4,
                   int& L4) {
  // The real scalar is missing here, which moves the real array to position 3; in DSXM21 it stands
  // at position 4. Changing a call from one to the other means moving the arguments as well as
  // renaming the entry.
  const std::array<DsxField, 4> f = {dsxInt(IDFLD1, IVAL1), dsxInts(IDFLD2, IARR2, NI2),
                                     dsxReals(IDFLD3, RARR3, NR3), dsxText(IDFLD4, TEXT4, L4)};
  DSXXXX(71, JXXX, IDTAB, IAREC, f);
}
inline void DSXM24(int JXXX, int IDTAB, int IAREC, int IDFLD1, int& IVAL1, int IDFLD2, float& RVAL2,
                   int IDFLD3, std::span<float> RARR3, int& NR3, int IDFLD4, std::string& TEXT4, int& L4) {
  const std::array<DsxField, 4> f = {dsxInt(IDFLD1, IVAL1), dsxReal(IDFLD2, RVAL2),
                                     dsxReals(IDFLD3, RARR3, NR3), dsxText(IDFLD4, TEXT4, L4)};
  DSXXXX(72, JXXX, IDTAB, IAREC, f);
}
inline void DSXM25(int JXXX, int IDTAB, int IAREC, int IDFLD1, std::span<int> IARR1, int& NI1, int IDFLD2,
                   float& RVAL2, int IDFLD3, std::span<float> RARR3, int& NR3, int IDFLD4, std::string& TEXT4,
                   int& L4) {
  // With JNONE at position 1 this moves the same fields as DSXM20, a real, a real array and a
  // text, but passes 73 and not 68 to DSXXXX, and its positions are one higher.
  const std::array<DsxField, 4> f = {dsxInts(IDFLD1, IARR1, NI1), dsxReal(IDFLD2, RVAL2),
                                     dsxReals(IDFLD3, RARR3, NR3), dsxText(IDFLD4, TEXT4, L4)};
  // The highest entry number. A further entry would be 74, for which dsxEntryFields returns 0, so
  // the descriptions behind it and dsxEntryClass have to be extended along with a new wrapper
  // here.
  DSXXXX(73, JXXX, IDTAB, IAREC, f);
}

}  // namespace kestra
