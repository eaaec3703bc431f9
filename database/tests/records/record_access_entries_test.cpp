// Table test of the 73 record-access entries: every entry, called by its own
// name, moves each of its positions to and from the field of that position's
// value class, with that field's length, and leaves every other field of the
// record as it was. The entry list (names, positions and classes) is written
// out here from the entries' description, not taken from the entry tables of
// the access routine, so that a wrong table shows.
#include <array>
#include <string>
#include <vector>

#include "database/common_area.hpp"
#include "database/records/record_access.hpp"
#include "testsupport/database/database_support.hpp"

namespace kestra {
namespace {

// Each entry is exercised on its own record: values derived from the entry's number are put, the
// caller's variables are overwritten with sentinels, and the same call then gets the values back
// for comparison. A second pass reads all 48 fields of the record through the one-field entries,
// so that a put and a get that agree on a wrong field are still noticed. The fixture defines the
// table and stores the field numbers in g_field, from which the entry calls read them, so SetUp
// has to run before an entry is called. The expected values are recomputed from seed, slot and
// element and are not stored anywhere.
enum class Cls { I, IA, R, RA, C, CA, D, DA };
// The enumerators of Cls serve directly as indexes into g_field, into the test's counters and into
// the names of className(), so this count, the order of the enumerators and that name table have
// to stay in step.
constexpr int kClasses = 8;
// Slot numbers k run from 0 to 5. The entries with six positions of one class, such as DSXIS6, use
// the whole range; the mixed ones use at most the first three slots of a class.
constexpr int kSlots = 6;  // an entry has at most six positions of one class
// SetUp defines fields for the classes listed here and no others. A class left out would keep
// field number 0 in g_field and would be skipped in both the background record and the final read.
constexpr std::array<Cls, kClasses> kAllClasses = {Cls::I, Cls::IA, Cls::R, Cls::RA,
                                                   Cls::C, Cls::CA, Cls::D, Cls::DA};

// Declared lengths of the k-th field (from 0) of a class: all different, so
// that a position that reached another field of its class shows in the
// length read back.
int arrayLength(int k) { return 3 + k; }     // arrays: elements; character arrays: element count
// For slots 0 to 5 this gives 5, 7, 9, 11, 13 and 15, against element counts of 3 to 8. Within one
// character-array field the count and the element length therefore differ in each slot, so a get
// that swapped the two would show.
int textLength(int k) { return 5 + 2 * k; }  // character scalars and character-array elements

// Slots, counts and positions are kept as int because they enter the value formulas and the int
// variables of the entries; this converts them where a container wants an unsigned index. The
// argument must not be negative, since -1 would become a huge index.
std::size_t at(int k) { return static_cast<std::size_t>(k); }

// The field numbers of the test table, by class and slot. The entries' calls
// below are plain functions, so they read the numbers from here.
std::array<std::array<int, kSlots>, kClasses> g_field{};

// The number is looked up when the call is made. The lambdas of the entry table can thus stay free
// of captures and still use the numbers that the latest SetUp stored, although the table itself is
// built once.
int id(Cls c, int k) { return g_field[static_cast<std::size_t>(c)][at(k)]; }

// The caller's variables of every class and slot.
struct Slots {
  // Scalars start at zero, texts and arrays empty. The arrays and texts get their size from
  // fillForPut or fillForGet, so one of these has to run for a slot before an entry is called with
  // it.
  std::array<int, kSlots> i{};
  std::array<float, kSlots> r{};
  std::array<double, kSlots> d{};
  std::array<std::string, kSlots> c;
  // Length of the text c with the same k: set to the declared length before a put, and to a wrong
  // value before a get so that the returned length can be checked.
  std::array<int, kSlots> lc{};
  std::array<std::vector<int>, kSlots> ia;
  // Element count that goes with ia of the same slot; nra, nda and nca do the same for their
  // arrays.
  std::array<int, kSlots> nia{};
  std::array<std::vector<float>, kSlots> ra;
  std::array<int, kSlots> nra{};
  std::array<std::vector<double>, kSlots> da;
  std::array<int, kSlots> nda{};
  std::array<std::vector<std::string>, kSlots> ca;
  std::array<int, kSlots> nca{};
  // A character array needs two numbers: nca holds how many elements it has and lsca how many
  // characters each element has.
  std::array<int, kSlots> lsca{};
};

// The value that a put with SEED writes into element J (from 0) of the k-th
// field of a class; texts use letters only, since texts are stored in 7 bits.
int intValue(int seed, int k, int j) { return seed * 1000 + k * 100 + j; }
// The steps of 1/8 and 1/64 are exact in binary, so a value must come back bit for bit and can be
// compared without a tolerance. The largest element number is 7, and 7/64 is less than 1/8, so
// elements of neighbouring slots do not collide. Seed 21, slot 1, element 3 gives 21 + 0.125 +
// 0.046875 = 21.171875.
float realValue(int seed, int k, int j) {
  return static_cast<float>(seed) + static_cast<float>(k) / 8 + static_cast<float>(j) / 64;
}
// The sign sets these apart from the integer and real values of the same seed, and the finer steps
// need more digits while still being exact in binary. Seed 44, slot 1, element 2 gives -(44 +
// 0.0625 + 0.001953125) = -44.064453125. With all arguments 0 the result is negative zero, which
// compares equal to zero.
double doubleValue(int seed, int k, int j) { return -(seed + k / 16.0 + j / 1024.0); }
// Builds a run of consecutive capital letters, going from Z back to A, whose first letter depends
// on seed, slot and element. Seed 25, slot 0, element 0 with length 5 starts at 175 % 26 = 19, the
// letter T, and gives TUVWX.
std::string textValue(int seed, int k, int j, int length) {
  std::string t(static_cast<std::size_t>(length), ' ');
  // Neighbouring characters differ by one letter, so a text that comes back shifted by a character
  // does not compare equal. Blanks and '#' cannot occur here, which leaves them free to mark
  // padding and untouched room.
  for (int p = 0; p < length; ++p) t[at(p)] = static_cast<char>('A' + (seed * 7 + k * 3 + j + p) % 26);
  return t;
}

// Sets the variables of slot k of class c for a put of SEED: whole fields,
// counts and lengths equal to the declared ones.
void fillForPut(Slots& s, Cls c, int k, int seed) {
  // The variables of other classes and slots stay as they are, so the positions of an entry can be
  // filled one after another in the same Slots. The scalar numeric classes use neither n nor l.
  const int n = arrayLength(k);
  const int l = textLength(k);
  switch (c) {
    case Cls::I:
      s.i[at(k)] = intValue(seed, k, 0);
      break;
    case Cls::R:
      s.r[at(k)] = realValue(seed, k, 0);
      break;
    case Cls::D:
      s.d[at(k)] = doubleValue(seed, k, 0);
      break;
    case Cls::C:
      // The text has exactly the declared length, so the put needs neither padding nor cutting,
      // and a difference in the read back text points to the access itself.
      s.c[at(k)] = textValue(seed, k, 0, l);
      s.lc[at(k)] = l;
      break;
    case Cls::IA:
      // The array is given exactly the field's element count before the loop sets each element.
      // For seed 9 and slot 2 that is five elements with the values 9200 to 9204.
      s.ia[at(k)].resize(at(n));
      for (int j = 0; j < n; ++j) s.ia[at(k)][at(j)] = intValue(seed, k, j);
      s.nia[at(k)] = n;
      break;
    case Cls::RA:
      s.ra[at(k)].resize(at(n));
      for (int j = 0; j < n; ++j) s.ra[at(k)][at(j)] = realValue(seed, k, j);
      s.nra[at(k)] = n;
      break;
    case Cls::DA:
      s.da[at(k)].resize(at(n));
      for (int j = 0; j < n; ++j) s.da[at(k)][at(j)] = doubleValue(seed, k, j);
      s.nda[at(k)] = n;
      break;
    case Cls::CA:
      s.ca[at(k)].resize(at(n));
      for (int j = 0; j < n; ++j) s.ca[at(k)][at(j)] = textValue(seed, k, j, l);
      // Count and element length are handed over separately from the strings; slot 1 passes 4 and
      // 7 for four strings of seven letters.
      s.nca[at(k)] = n;
      s.lsca[at(k)] = l;
      break;
  }
}

// Cannot be mistaken for a put value: integers and reals from the formulas are not negative, and
// the doubles stay above -74 because the seeds end at 73. It is exact in float and double, so one
// constant does for the three numeric types.
constexpr int kSentinel = -777;
constexpr int kRoom = 2;  // the get's arrays and texts are this much larger than the field

// Sets the variables of slot k of class c for a get: larger than the field,
// filled with a sentinel, counts and lengths wrong.
void fillForGet(Slots& s, Cls c, int k) {
  // Slot 0, declared with 3 elements, gets an array of 5, so a get that writes past the field
  // changes a sentinel that expectGot looks at.
  const std::size_t n = at(arrayLength(k) + kRoom);
  // The text is longer than the field as well, so that the get has to fill the tail with blanks; a
  // '#' left there shows that it did not.
  const std::string hashes(at(textLength(k) + kRoom), '#');
  switch (c) {
    case Cls::I:
      s.i[at(k)] = kSentinel;
      break;
    case Cls::R:
      s.r[at(k)] = kSentinel;
      break;
    case Cls::D:
      s.d[at(k)] = kSentinel;
      break;
    case Cls::C:
      s.c[at(k)] = hashes;
      // A length that no field has, so a get that fails to return the length is noticed.
      s.lc[at(k)] = kSentinel;
      break;
    case Cls::IA:
      // assign replaces the old contents completely. Nothing of an earlier put is left in the
      // variables, so correct values after the get can only have come from the record.
      s.ia[at(k)].assign(n, kSentinel);
      s.nia[at(k)] = kSentinel;
      break;
    case Cls::RA:
      s.ra[at(k)].assign(n, kSentinel);
      s.nra[at(k)] = kSentinel;
      break;
    case Cls::DA:
      s.da[at(k)].assign(n, kSentinel);
      s.nda[at(k)] = kSentinel;
      break;
    case Cls::CA:
      // Each element starts as a full row of '#', including the two elements beyond the field,
      // which the get is expected to leave alone.
      s.ca[at(k)].assign(n, hashes);
      s.nca[at(k)] = kSentinel;
      s.lsca[at(k)] = kSentinel;
      break;
  }
}

// Checks what a get left in slot k of class c against a put of SEED: the
// field's values, its declared count or length, blanks after a text and the
// caller's room beyond the field untouched.
void expectGot(const Slots& s, Cls c, int k, int seed, const std::string& where) {
  // Count and length are computed from the slot and not taken from s, so a wrong count returned by
  // the get cannot shorten the comparison.
  const int n = arrayLength(k);
  const int l = textLength(k);
  const std::string blanks(at(kRoom), ' ');
  switch (c) {
    case Cls::I:
      EXPECT_EQ(s.i[at(k)], intValue(seed, k, 0)) << where;
      break;
    case Cls::R:
      // Exact comparison is intended here and for the doubles, because the formulas give values
      // that both types hold without rounding.
      EXPECT_EQ(s.r[at(k)], realValue(seed, k, 0)) << where;
      break;
    case Cls::D:
      EXPECT_EQ(s.d[at(k)], doubleValue(seed, k, 0)) << where;
      break;
    case Cls::C:
      // The comparison covers the whole string and its size. In slot 0 the caller's seven
      // characters must be five letters and two blanks, so a get that resized the string would
      // fail too.
      EXPECT_EQ(s.c[at(k)], textValue(seed, k, 0, l) + blanks) << where;
      EXPECT_EQ(s.lc[at(k)], l) << where;
      break;
    case Cls::IA:
      // The loop runs two elements past the field, where the sentinel must still stand. Texts
      // behave differently: their spare characters are blanked, while the spare elements of an
      // array keep their contents.
      for (int j = 0; j < n + kRoom; ++j)
        EXPECT_EQ(s.ia[at(k)][at(j)], j < n ? intValue(seed, k, j) : kSentinel) << where << " element " << j;
      EXPECT_EQ(s.nia[at(k)], n) << where;
      break;
    case Cls::RA:
      for (int j = 0; j < n + kRoom; ++j)
        EXPECT_EQ(s.ra[at(k)][at(j)], j < n ? realValue(seed, k, j) : kSentinel) << where << " element " << j;
      EXPECT_EQ(s.nra[at(k)], n) << where;
      break;
    case Cls::DA:
      for (int j = 0; j < n + kRoom; ++j)
        EXPECT_EQ(s.da[at(k)][at(j)], j < n ? doubleValue(seed, k, j) : kSentinel)
            << where << " element " << j;
      EXPECT_EQ(s.nda[at(k)], n) << where;
      break;
    case Cls::CA:
      for (int j = 0; j < n + kRoom; ++j) {
        // Both rules for spare room meet here. In slot 0, elements 0 to 2 must hold five letters
        // and two blanks each, while elements 3 and 4 must still be seven '#' characters.
        const std::string expected =
            j < n ? textValue(seed, k, j, l) + blanks : std::string(at(l + kRoom), '#');
        EXPECT_EQ(s.ca[at(k)][at(j)], expected) << where << " element " << j;
      }
      // The returned numbers must be the declared ones, not the larger size of the caller's array
      // and strings.
      EXPECT_EQ(s.nca[at(k)], n) << where;
      EXPECT_EQ(s.lsca[at(k)], l) << where;
      break;
  }
}

// One line of the expected description. The number starts at 1 and also serves as the seed of the
// entry's values; the classes stand in the order of the entry's positions.
struct Entry {
  int number;
  const char* name;
  // A class appears once for each position that has it, so the size of this list is the entry's
  // field count and repeats matter.
  std::vector<Cls> classes;
  // The same function is used for put and get, with op telling which, so both directions pass
  // identical fields and variables. Being a plain function pointer, it accepts only lambdas
  // without captures.
  void (*call)(int op, int tab, int rec, Slots& s);
};

// Every entry, called by its name. Position p of class c passes the k-th
// field of c, where k counts the entry's earlier positions of that class.
const std::vector<Entry>& entries() {
  static const std::vector<Entry> table = {
      {1, "DSXIS1", {Cls::I},
       [](int op, int tab, int rec, Slots& s) { DSXIS1(op, tab, rec, id(Cls::I, 0), s.i[0]); }},
      {2, "DSXIS2", {Cls::I, Cls::I},
       [](int op, int tab, int rec, Slots& s) { DSXIS2(op, tab, rec, id(Cls::I, 0), s.i[0], id(Cls::I, 1), s.i[1]); }},
      {3, "DSXIS3", {Cls::I, Cls::I, Cls::I},
       [](int op, int tab, int rec, Slots& s) { DSXIS3(op, tab, rec, id(Cls::I, 0), s.i[0], id(Cls::I, 1), s.i[1], id(Cls::I, 2), s.i[2]); }},
      {4, "DSXIS4", {Cls::I, Cls::I, Cls::I, Cls::I},
       [](int op, int tab, int rec, Slots& s) { DSXIS4(op, tab, rec, id(Cls::I, 0), s.i[0], id(Cls::I, 1), s.i[1], id(Cls::I, 2), s.i[2], id(Cls::I, 3), s.i[3]); }},
      {5, "DSXIS5", {Cls::I, Cls::I, Cls::I, Cls::I, Cls::I},
       [](int op, int tab, int rec, Slots& s) { DSXIS5(op, tab, rec, id(Cls::I, 0), s.i[0], id(Cls::I, 1), s.i[1], id(Cls::I, 2), s.i[2], id(Cls::I, 3), s.i[3], id(Cls::I, 4), s.i[4]); }},
      {6, "DSXIS6", {Cls::I, Cls::I, Cls::I, Cls::I, Cls::I, Cls::I},
       [](int op, int tab, int rec, Slots& s) { DSXIS6(op, tab, rec, id(Cls::I, 0), s.i[0], id(Cls::I, 1), s.i[1], id(Cls::I, 2), s.i[2], id(Cls::I, 3), s.i[3], id(Cls::I, 4), s.i[4], id(Cls::I, 5), s.i[5]); }},
      {7, "DSXIA1", {Cls::IA},
       [](int op, int tab, int rec, Slots& s) { DSXIA1(op, tab, rec, id(Cls::IA, 0), s.ia[0], s.nia[0]); }},
      {8, "DSXIA2", {Cls::IA, Cls::IA},
       [](int op, int tab, int rec, Slots& s) { DSXIA2(op, tab, rec, id(Cls::IA, 0), s.ia[0], s.nia[0], id(Cls::IA, 1), s.ia[1], s.nia[1]); }},
      {9, "DSXIA3", {Cls::IA, Cls::IA, Cls::IA},
       [](int op, int tab, int rec, Slots& s) { DSXIA3(op, tab, rec, id(Cls::IA, 0), s.ia[0], s.nia[0], id(Cls::IA, 1), s.ia[1], s.nia[1], id(Cls::IA, 2), s.ia[2], s.nia[2]); }},
      {10, "DSXIA4", {Cls::IA, Cls::IA, Cls::IA, Cls::IA},
       [](int op, int tab, int rec, Slots& s) { DSXIA4(op, tab, rec, id(Cls::IA, 0), s.ia[0], s.nia[0], id(Cls::IA, 1), s.ia[1], s.nia[1], id(Cls::IA, 2), s.ia[2], s.nia[2], id(Cls::IA, 3), s.ia[3], s.nia[3]); }},
      {11, "DSXIA5", {Cls::IA, Cls::IA, Cls::IA, Cls::IA, Cls::IA},
       [](int op, int tab, int rec, Slots& s) { DSXIA5(op, tab, rec, id(Cls::IA, 0), s.ia[0], s.nia[0], id(Cls::IA, 1), s.ia[1], s.nia[1], id(Cls::IA, 2), s.ia[2], s.nia[2], id(Cls::IA, 3), s.ia[3], s.nia[3], id(Cls::IA, 4), s.ia[4], s.nia[4]); }},
      {12, "DSXIA6", {Cls::IA, Cls::IA, Cls::IA, Cls::IA, Cls::IA, Cls::IA},
       [](int op, int tab, int rec, Slots& s) { DSXIA6(op, tab, rec, id(Cls::IA, 0), s.ia[0], s.nia[0], id(Cls::IA, 1), s.ia[1], s.nia[1], id(Cls::IA, 2), s.ia[2], s.nia[2], id(Cls::IA, 3), s.ia[3], s.nia[3], id(Cls::IA, 4), s.ia[4], s.nia[4], id(Cls::IA, 5), s.ia[5], s.nia[5]); }},
      {13, "DSXRS1", {Cls::R},
       [](int op, int tab, int rec, Slots& s) { DSXRS1(op, tab, rec, id(Cls::R, 0), s.r[0]); }},
      {14, "DSXRS2", {Cls::R, Cls::R},
       [](int op, int tab, int rec, Slots& s) { DSXRS2(op, tab, rec, id(Cls::R, 0), s.r[0], id(Cls::R, 1), s.r[1]); }},
      {15, "DSXRS3", {Cls::R, Cls::R, Cls::R},
       [](int op, int tab, int rec, Slots& s) { DSXRS3(op, tab, rec, id(Cls::R, 0), s.r[0], id(Cls::R, 1), s.r[1], id(Cls::R, 2), s.r[2]); }},
      {16, "DSXRS4", {Cls::R, Cls::R, Cls::R, Cls::R},
       [](int op, int tab, int rec, Slots& s) { DSXRS4(op, tab, rec, id(Cls::R, 0), s.r[0], id(Cls::R, 1), s.r[1], id(Cls::R, 2), s.r[2], id(Cls::R, 3), s.r[3]); }},
      {17, "DSXRS5", {Cls::R, Cls::R, Cls::R, Cls::R, Cls::R},
       [](int op, int tab, int rec, Slots& s) { DSXRS5(op, tab, rec, id(Cls::R, 0), s.r[0], id(Cls::R, 1), s.r[1], id(Cls::R, 2), s.r[2], id(Cls::R, 3), s.r[3], id(Cls::R, 4), s.r[4]); }},
      {18, "DSXRS6", {Cls::R, Cls::R, Cls::R, Cls::R, Cls::R, Cls::R},
       [](int op, int tab, int rec, Slots& s) { DSXRS6(op, tab, rec, id(Cls::R, 0), s.r[0], id(Cls::R, 1), s.r[1], id(Cls::R, 2), s.r[2], id(Cls::R, 3), s.r[3], id(Cls::R, 4), s.r[4], id(Cls::R, 5), s.r[5]); }},
      {19, "DSXRA1", {Cls::RA},
       [](int op, int tab, int rec, Slots& s) { DSXRA1(op, tab, rec, id(Cls::RA, 0), s.ra[0], s.nra[0]); }},
      {20, "DSXRA2", {Cls::RA, Cls::RA},
       [](int op, int tab, int rec, Slots& s) { DSXRA2(op, tab, rec, id(Cls::RA, 0), s.ra[0], s.nra[0], id(Cls::RA, 1), s.ra[1], s.nra[1]); }},
      {21, "DSXRA3", {Cls::RA, Cls::RA, Cls::RA},
       [](int op, int tab, int rec, Slots& s) { DSXRA3(op, tab, rec, id(Cls::RA, 0), s.ra[0], s.nra[0], id(Cls::RA, 1), s.ra[1], s.nra[1], id(Cls::RA, 2), s.ra[2], s.nra[2]); }},
      {22, "DSXRA4", {Cls::RA, Cls::RA, Cls::RA, Cls::RA},
       [](int op, int tab, int rec, Slots& s) { DSXRA4(op, tab, rec, id(Cls::RA, 0), s.ra[0], s.nra[0], id(Cls::RA, 1), s.ra[1], s.nra[1], id(Cls::RA, 2), s.ra[2], s.nra[2], id(Cls::RA, 3), s.ra[3], s.nra[3]); }},
      {23, "DSXRA5", {Cls::RA, Cls::RA, Cls::RA, Cls::RA, Cls::RA},
       [](int op, int tab, int rec, Slots& s) { DSXRA5(op, tab, rec, id(Cls::RA, 0), s.ra[0], s.nra[0], id(Cls::RA, 1), s.ra[1], s.nra[1], id(Cls::RA, 2), s.ra[2], s.nra[2], id(Cls::RA, 3), s.ra[3], s.nra[3], id(Cls::RA, 4), s.ra[4], s.nra[4]); }},
      {24, "DSXRA6", {Cls::RA, Cls::RA, Cls::RA, Cls::RA, Cls::RA, Cls::RA},
       [](int op, int tab, int rec, Slots& s) { DSXRA6(op, tab, rec, id(Cls::RA, 0), s.ra[0], s.nra[0], id(Cls::RA, 1), s.ra[1], s.nra[1], id(Cls::RA, 2), s.ra[2], s.nra[2], id(Cls::RA, 3), s.ra[3], s.nra[3], id(Cls::RA, 4), s.ra[4], s.nra[4], id(Cls::RA, 5), s.ra[5], s.nra[5]); }},
      {25, "DSXCS1", {Cls::C},
       [](int op, int tab, int rec, Slots& s) { DSXCS1(op, tab, rec, id(Cls::C, 0), s.c[0], s.lc[0]); }},
      {26, "DSXCS2", {Cls::C, Cls::C},
       [](int op, int tab, int rec, Slots& s) { DSXCS2(op, tab, rec, id(Cls::C, 0), s.c[0], s.lc[0], id(Cls::C, 1), s.c[1], s.lc[1]); }},
      {27, "DSXCS3", {Cls::C, Cls::C, Cls::C},
       [](int op, int tab, int rec, Slots& s) { DSXCS3(op, tab, rec, id(Cls::C, 0), s.c[0], s.lc[0], id(Cls::C, 1), s.c[1], s.lc[1], id(Cls::C, 2), s.c[2], s.lc[2]); }},
      {28, "DSXCS4", {Cls::C, Cls::C, Cls::C, Cls::C},
       [](int op, int tab, int rec, Slots& s) { DSXCS4(op, tab, rec, id(Cls::C, 0), s.c[0], s.lc[0], id(Cls::C, 1), s.c[1], s.lc[1], id(Cls::C, 2), s.c[2], s.lc[2], id(Cls::C, 3), s.c[3], s.lc[3]); }},
      {29, "DSXCS5", {Cls::C, Cls::C, Cls::C, Cls::C, Cls::C},
       [](int op, int tab, int rec, Slots& s) { DSXCS5(op, tab, rec, id(Cls::C, 0), s.c[0], s.lc[0], id(Cls::C, 1), s.c[1], s.lc[1], id(Cls::C, 2), s.c[2], s.lc[2], id(Cls::C, 3), s.c[3], s.lc[3], id(Cls::C, 4), s.c[4], s.lc[4]); }},
      {30, "DSXCS6", {Cls::C, Cls::C, Cls::C, Cls::C, Cls::C, Cls::C},
       [](int op, int tab, int rec, Slots& s) { DSXCS6(op, tab, rec, id(Cls::C, 0), s.c[0], s.lc[0], id(Cls::C, 1), s.c[1], s.lc[1], id(Cls::C, 2), s.c[2], s.lc[2], id(Cls::C, 3), s.c[3], s.lc[3], id(Cls::C, 4), s.c[4], s.lc[4], id(Cls::C, 5), s.c[5], s.lc[5]); }},
      {31, "DSXCA1", {Cls::CA},
       [](int op, int tab, int rec, Slots& s) { DSXCA1(op, tab, rec, id(Cls::CA, 0), s.ca[0], s.nca[0], s.lsca[0]); }},
      {32, "DSXCA2", {Cls::CA, Cls::CA},
       [](int op, int tab, int rec, Slots& s) { DSXCA2(op, tab, rec, id(Cls::CA, 0), s.ca[0], s.nca[0], s.lsca[0], id(Cls::CA, 1), s.ca[1], s.nca[1], s.lsca[1]); }},
      {33, "DSXCA3", {Cls::CA, Cls::CA, Cls::CA},
       [](int op, int tab, int rec, Slots& s) { DSXCA3(op, tab, rec, id(Cls::CA, 0), s.ca[0], s.nca[0], s.lsca[0], id(Cls::CA, 1), s.ca[1], s.nca[1], s.lsca[1], id(Cls::CA, 2), s.ca[2], s.nca[2], s.lsca[2]); }},
      {34, "DSXCA4", {Cls::CA, Cls::CA, Cls::CA, Cls::CA},
       [](int op, int tab, int rec, Slots& s) { DSXCA4(op, tab, rec, id(Cls::CA, 0), s.ca[0], s.nca[0], s.lsca[0], id(Cls::CA, 1), s.ca[1], s.nca[1], s.lsca[1], id(Cls::CA, 2), s.ca[2], s.nca[2], s.lsca[2], id(Cls::CA, 3), s.ca[3], s.nca[3], s.lsca[3]); }},
      {35, "DSXCA5", {Cls::CA, Cls::CA, Cls::CA, Cls::CA, Cls::CA},
       [](int op, int tab, int rec, Slots& s) { DSXCA5(op, tab, rec, id(Cls::CA, 0), s.ca[0], s.nca[0], s.lsca[0], id(Cls::CA, 1), s.ca[1], s.nca[1], s.lsca[1], id(Cls::CA, 2), s.ca[2], s.nca[2], s.lsca[2], id(Cls::CA, 3), s.ca[3], s.nca[3], s.lsca[3], id(Cls::CA, 4), s.ca[4], s.nca[4], s.lsca[4]); }},
      {36, "DSXCA6", {Cls::CA, Cls::CA, Cls::CA, Cls::CA, Cls::CA, Cls::CA},
       [](int op, int tab, int rec, Slots& s) { DSXCA6(op, tab, rec, id(Cls::CA, 0), s.ca[0], s.nca[0], s.lsca[0], id(Cls::CA, 1), s.ca[1], s.nca[1], s.lsca[1], id(Cls::CA, 2), s.ca[2], s.nca[2], s.lsca[2], id(Cls::CA, 3), s.ca[3], s.nca[3], s.lsca[3], id(Cls::CA, 4), s.ca[4], s.nca[4], s.lsca[4], id(Cls::CA, 5), s.ca[5], s.nca[5], s.lsca[5]); }},
      {37, "DSXDS1", {Cls::D},
       [](int op, int tab, int rec, Slots& s) { DSXDS1(op, tab, rec, id(Cls::D, 0), s.d[0]); }},
      {38, "DSXDS2", {Cls::D, Cls::D},
       [](int op, int tab, int rec, Slots& s) { DSXDS2(op, tab, rec, id(Cls::D, 0), s.d[0], id(Cls::D, 1), s.d[1]); }},
      {39, "DSXDS3", {Cls::D, Cls::D, Cls::D},
       [](int op, int tab, int rec, Slots& s) { DSXDS3(op, tab, rec, id(Cls::D, 0), s.d[0], id(Cls::D, 1), s.d[1], id(Cls::D, 2), s.d[2]); }},
      {40, "DSXDS4", {Cls::D, Cls::D, Cls::D, Cls::D},
       [](int op, int tab, int rec, Slots& s) { DSXDS4(op, tab, rec, id(Cls::D, 0), s.d[0], id(Cls::D, 1), s.d[1], id(Cls::D, 2), s.d[2], id(Cls::D, 3), s.d[3]); }},
      {41, "DSXDS5", {Cls::D, Cls::D, Cls::D, Cls::D, Cls::D},
       [](int op, int tab, int rec, Slots& s) { DSXDS5(op, tab, rec, id(Cls::D, 0), s.d[0], id(Cls::D, 1), s.d[1], id(Cls::D, 2), s.d[2], id(Cls::D, 3), s.d[3], id(Cls::D, 4), s.d[4]); }},
      {42, "DSXDS6", {Cls::D, Cls::D, Cls::D, Cls::D, Cls::D, Cls::D},
       [](int op, int tab, int rec, Slots& s) { DSXDS6(op, tab, rec, id(Cls::D, 0), s.d[0], id(Cls::D, 1), s.d[1], id(Cls::D, 2), s.d[2], id(Cls::D, 3), s.d[3], id(Cls::D, 4), s.d[4], id(Cls::D, 5), s.d[5]); }},
      {43, "DSXDA1", {Cls::DA},
       [](int op, int tab, int rec, Slots& s) { DSXDA1(op, tab, rec, id(Cls::DA, 0), s.da[0], s.nda[0]); }},
      {44, "DSXDA2", {Cls::DA, Cls::DA},
       [](int op, int tab, int rec, Slots& s) { DSXDA2(op, tab, rec, id(Cls::DA, 0), s.da[0], s.nda[0], id(Cls::DA, 1), s.da[1], s.nda[1]); }},
      {45, "DSXDA3", {Cls::DA, Cls::DA, Cls::DA},
       [](int op, int tab, int rec, Slots& s) { DSXDA3(op, tab, rec, id(Cls::DA, 0), s.da[0], s.nda[0], id(Cls::DA, 1), s.da[1], s.nda[1], id(Cls::DA, 2), s.da[2], s.nda[2]); }},
      {46, "DSXDA4", {Cls::DA, Cls::DA, Cls::DA, Cls::DA},
       [](int op, int tab, int rec, Slots& s) { DSXDA4(op, tab, rec, id(Cls::DA, 0), s.da[0], s.nda[0], id(Cls::DA, 1), s.da[1], s.nda[1], id(Cls::DA, 2), s.da[2], s.nda[2], id(Cls::DA, 3), s.da[3], s.nda[3]); }},
      {47, "DSXDA5", {Cls::DA, Cls::DA, Cls::DA, Cls::DA, Cls::DA},
       [](int op, int tab, int rec, Slots& s) { DSXDA5(op, tab, rec, id(Cls::DA, 0), s.da[0], s.nda[0], id(Cls::DA, 1), s.da[1], s.nda[1], id(Cls::DA, 2), s.da[2], s.nda[2], id(Cls::DA, 3), s.da[3], s.nda[3], id(Cls::DA, 4), s.da[4], s.nda[4]); }},
      {48, "DSXDA6", {Cls::DA, Cls::DA, Cls::DA, Cls::DA, Cls::DA, Cls::DA},
       [](int op, int tab, int rec, Slots& s) { DSXDA6(op, tab, rec, id(Cls::DA, 0), s.da[0], s.nda[0], id(Cls::DA, 1), s.da[1], s.nda[1], id(Cls::DA, 2), s.da[2], s.nda[2], id(Cls::DA, 3), s.da[3], s.nda[3], id(Cls::DA, 4), s.da[4], s.nda[4], id(Cls::DA, 5), s.da[5], s.nda[5]); }},
      {49, "DSXM01", {Cls::I, Cls::I, Cls::I, Cls::IA},
       [](int op, int tab, int rec, Slots& s) { DSXM01(op, tab, rec, id(Cls::I, 0), s.i[0], id(Cls::I, 1), s.i[1], id(Cls::I, 2), s.i[2], id(Cls::IA, 0), s.ia[0], s.nia[0]); }},
      {50, "DSXM02", {Cls::I, Cls::I, Cls::I, Cls::R, Cls::R, Cls::R},
       [](int op, int tab, int rec, Slots& s) { DSXM02(op, tab, rec, id(Cls::I, 0), s.i[0], id(Cls::I, 1), s.i[1], id(Cls::I, 2), s.i[2], id(Cls::R, 0), s.r[0], id(Cls::R, 1), s.r[1], id(Cls::R, 2), s.r[2]); }},
      {51, "DSXM03", {Cls::I, Cls::I, Cls::I, Cls::RA},
       [](int op, int tab, int rec, Slots& s) { DSXM03(op, tab, rec, id(Cls::I, 0), s.i[0], id(Cls::I, 1), s.i[1], id(Cls::I, 2), s.i[2], id(Cls::RA, 0), s.ra[0], s.nra[0]); }},
      {52, "DSXM04", {Cls::I, Cls::I, Cls::I, Cls::C, Cls::C},
       [](int op, int tab, int rec, Slots& s) { DSXM04(op, tab, rec, id(Cls::I, 0), s.i[0], id(Cls::I, 1), s.i[1], id(Cls::I, 2), s.i[2], id(Cls::C, 0), s.c[0], s.lc[0], id(Cls::C, 1), s.c[1], s.lc[1]); }},
      {53, "DSXM05", {Cls::IA, Cls::R, Cls::R, Cls::R},
       [](int op, int tab, int rec, Slots& s) { DSXM05(op, tab, rec, id(Cls::IA, 0), s.ia[0], s.nia[0], id(Cls::R, 0), s.r[0], id(Cls::R, 1), s.r[1], id(Cls::R, 2), s.r[2]); }},
      {54, "DSXM06", {Cls::IA, Cls::RA},
       [](int op, int tab, int rec, Slots& s) { DSXM06(op, tab, rec, id(Cls::IA, 0), s.ia[0], s.nia[0], id(Cls::RA, 0), s.ra[0], s.nra[0]); }},
      {55, "DSXM07", {Cls::IA, Cls::C, Cls::C},
       [](int op, int tab, int rec, Slots& s) { DSXM07(op, tab, rec, id(Cls::IA, 0), s.ia[0], s.nia[0], id(Cls::C, 0), s.c[0], s.lc[0], id(Cls::C, 1), s.c[1], s.lc[1]); }},
      {56, "DSXM08", {Cls::R, Cls::R, Cls::R, Cls::RA},
       [](int op, int tab, int rec, Slots& s) { DSXM08(op, tab, rec, id(Cls::R, 0), s.r[0], id(Cls::R, 1), s.r[1], id(Cls::R, 2), s.r[2], id(Cls::RA, 0), s.ra[0], s.nra[0]); }},
      {57, "DSXM09", {Cls::R, Cls::R, Cls::R, Cls::C, Cls::C},
       [](int op, int tab, int rec, Slots& s) { DSXM09(op, tab, rec, id(Cls::R, 0), s.r[0], id(Cls::R, 1), s.r[1], id(Cls::R, 2), s.r[2], id(Cls::C, 0), s.c[0], s.lc[0], id(Cls::C, 1), s.c[1], s.lc[1]); }},
      {58, "DSXM10", {Cls::RA, Cls::C, Cls::C},
       [](int op, int tab, int rec, Slots& s) { DSXM10(op, tab, rec, id(Cls::RA, 0), s.ra[0], s.nra[0], id(Cls::C, 0), s.c[0], s.lc[0], id(Cls::C, 1), s.c[1], s.lc[1]); }},
      {59, "DSXM11", {Cls::I, Cls::I, Cls::IA, Cls::R},
       [](int op, int tab, int rec, Slots& s) { DSXM11(op, tab, rec, id(Cls::I, 0), s.i[0], id(Cls::I, 1), s.i[1], id(Cls::IA, 0), s.ia[0], s.nia[0], id(Cls::R, 0), s.r[0]); }},
      {60, "DSXM12", {Cls::I, Cls::I, Cls::IA, Cls::RA},
       [](int op, int tab, int rec, Slots& s) { DSXM12(op, tab, rec, id(Cls::I, 0), s.i[0], id(Cls::I, 1), s.i[1], id(Cls::IA, 0), s.ia[0], s.nia[0], id(Cls::RA, 0), s.ra[0], s.nra[0]); }},
      {61, "DSXM13", {Cls::I, Cls::I, Cls::IA, Cls::C},
       [](int op, int tab, int rec, Slots& s) { DSXM13(op, tab, rec, id(Cls::I, 0), s.i[0], id(Cls::I, 1), s.i[1], id(Cls::IA, 0), s.ia[0], s.nia[0], id(Cls::C, 0), s.c[0], s.lc[0]); }},
      {62, "DSXM14", {Cls::I, Cls::I, Cls::R, Cls::RA},
       [](int op, int tab, int rec, Slots& s) { DSXM14(op, tab, rec, id(Cls::I, 0), s.i[0], id(Cls::I, 1), s.i[1], id(Cls::R, 0), s.r[0], id(Cls::RA, 0), s.ra[0], s.nra[0]); }},
      {63, "DSXM15", {Cls::I, Cls::I, Cls::R, Cls::C},
       [](int op, int tab, int rec, Slots& s) { DSXM15(op, tab, rec, id(Cls::I, 0), s.i[0], id(Cls::I, 1), s.i[1], id(Cls::R, 0), s.r[0], id(Cls::C, 0), s.c[0], s.lc[0]); }},
      {64, "DSXM16", {Cls::I, Cls::I, Cls::RA, Cls::C},
       [](int op, int tab, int rec, Slots& s) { DSXM16(op, tab, rec, id(Cls::I, 0), s.i[0], id(Cls::I, 1), s.i[1], id(Cls::RA, 0), s.ra[0], s.nra[0], id(Cls::C, 0), s.c[0], s.lc[0]); }},
      {65, "DSXM17", {Cls::IA, Cls::R, Cls::RA},
       [](int op, int tab, int rec, Slots& s) { DSXM17(op, tab, rec, id(Cls::IA, 0), s.ia[0], s.nia[0], id(Cls::R, 0), s.r[0], id(Cls::RA, 0), s.ra[0], s.nra[0]); }},
      {66, "DSXM18", {Cls::IA, Cls::R, Cls::C},
       [](int op, int tab, int rec, Slots& s) { DSXM18(op, tab, rec, id(Cls::IA, 0), s.ia[0], s.nia[0], id(Cls::R, 0), s.r[0], id(Cls::C, 0), s.c[0], s.lc[0]); }},
      {67, "DSXM19", {Cls::IA, Cls::RA, Cls::C},
       [](int op, int tab, int rec, Slots& s) { DSXM19(op, tab, rec, id(Cls::IA, 0), s.ia[0], s.nia[0], id(Cls::RA, 0), s.ra[0], s.nra[0], id(Cls::C, 0), s.c[0], s.lc[0]); }},
      {68, "DSXM20", {Cls::R, Cls::RA, Cls::C},
       [](int op, int tab, int rec, Slots& s) { DSXM20(op, tab, rec, id(Cls::R, 0), s.r[0], id(Cls::RA, 0), s.ra[0], s.nra[0], id(Cls::C, 0), s.c[0], s.lc[0]); }},
      {69, "DSXM21", {Cls::I, Cls::IA, Cls::R, Cls::RA},
       [](int op, int tab, int rec, Slots& s) { DSXM21(op, tab, rec, id(Cls::I, 0), s.i[0], id(Cls::IA, 0), s.ia[0], s.nia[0], id(Cls::R, 0), s.r[0], id(Cls::RA, 0), s.ra[0], s.nra[0]); }},
      {70, "DSXM22", {Cls::I, Cls::IA, Cls::R, Cls::C},
       [](int op, int tab, int rec, Slots& s) { DSXM22(op, tab, rec, id(Cls::I, 0), s.i[0], id(Cls::IA, 0), s.ia[0], s.nia[0], id(Cls::R, 0), s.r[0], id(Cls::C, 0), s.c[0], s.lc[0]); }},
      {71, "DSXM23", {Cls::I, Cls::IA, Cls::RA, Cls::C},
       [](int op, int tab, int rec, Slots& s) { DSXM23(op, tab, rec, id(Cls::I, 0), s.i[0], id(Cls::IA, 0), s.ia[0], s.nia[0], id(Cls::RA, 0), s.ra[0], s.nra[0], id(Cls::C, 0), s.c[0], s.lc[0]); }},
      {72, "DSXM24", {Cls::I, Cls::R, Cls::RA, Cls::C},
       [](int op, int tab, int rec, Slots& s) { DSXM24(op, tab, rec, id(Cls::I, 0), s.i[0], id(Cls::R, 0), s.r[0], id(Cls::RA, 0), s.ra[0], s.nra[0], id(Cls::C, 0), s.c[0], s.lc[0]); }},
      {73, "DSXM25", {Cls::IA, Cls::R, Cls::RA, Cls::C},
       [](int op, int tab, int rec, Slots& s) { DSXM25(op, tab, rec, id(Cls::IA, 0), s.ia[0], s.nia[0], id(Cls::R, 0), s.r[0], id(Cls::RA, 0), s.ra[0], s.nra[0], id(Cls::C, 0), s.c[0], s.lc[0]); }},
  };
  return table;
}

// The one-field entries of each class (entries 1, 7, 13, ... 43), used to
// read or write a single field around the entry under test.
void oneField(int op, int tab, int rec, Cls c, int k, Slots& s) {
  // k selects both the field and the caller's variables, so a slot filled for a class is moved to
  // or from the field of that class and slot. The caller has to fill the slot first, for a get as
  // well as for a put.
  const int f = id(c, k);
  switch (c) {
    case Cls::I:
      DSXIS1(op, tab, rec, f, s.i[at(k)]);
      break;
    case Cls::IA:
      DSXIA1(op, tab, rec, f, s.ia[at(k)], s.nia[at(k)]);
      break;
    case Cls::R:
      DSXRS1(op, tab, rec, f, s.r[at(k)]);
      break;
    case Cls::RA:
      DSXRA1(op, tab, rec, f, s.ra[at(k)], s.nra[at(k)]);
      break;
    case Cls::C:
      DSXCS1(op, tab, rec, f, s.c[at(k)], s.lc[at(k)]);
      break;
    case Cls::CA:
      // The number of caller's variables depends on the class: one for a numeric scalar, two for a
      // text or numeric array, three here. This is why each class needs its own call.
      DSXCA1(op, tab, rec, f, s.ca[at(k)], s.nca[at(k)], s.lsca[at(k)]);
      break;
    case Cls::D:
      DSXDS1(op, tab, rec, f, s.d[at(k)]);
      break;
    case Cls::DA:
      DSXDA1(op, tab, rec, f, s.da[at(k)], s.nda[at(k)]);
      break;
  }
}

// Used in the names of the fields and in failure messages, so a message such as "field IA3" can be
// matched with the field ENT.IA3.
const char* className(Cls c) {
  // Must follow the order of the enumerators, because the class value is the index.
  static const char* const kNames[] = {"I", "IA", "R", "RA", "C", "CA", "D", "DA"};
  return kNames[static_cast<std::size_t>(c)];
}

// A table with six fields of every value class, each of its own declared
// length, at the strictest check level, so that a position passing the
// wrong class for its field stops the program.
class RecordAccessEntriesTest : public dstest::DsTest {
 protected:
  // The order matters: the base class and the new database come first, then the table and its
  // fields, then the end of the schema, and the records are created later by the test itself.
  void SetUp() override {
    DsTest::SetUp();
    newDatabase();
    DSTAB(tab_, "ENT", JINIT, "");
    for (Cls c : kAllClasses) {
      for (int k = 0; k < kSlots; ++k) {
        // Names count from 1 while slots count from 0, so slot 2 of class IA becomes ENT.IA3.
        // DSFLD is given no table number; the table shows only in this prefix.
        const std::string name = "ENT." + std::string(className(c)) + std::to_string(k + 1);
        // Declared inside the loop, so each field definition starts from JNONE whatever an earlier
        // call may have done with the variable.
        int none = JNONE;
        // A reference into the shared table, so the field number that DSFLD stores is at once the
        // one that id() returns.
        int& f = g_field[static_cast<std::size_t>(c)][at(k)];
        // The class decides which sizes are declared: numeric scalars none, texts a length,
        // numeric arrays an element count, character arrays both. The sizes come from the same two
        // functions that the fill and check routines use, so declaration and expectation cannot
        // drift apart.
        switch (c) {
          case Cls::I:
            DSFLD(f, name, JIVAR, none, JNONE, JNONE, JNONE, "");
            break;
          case Cls::R:
            DSFLD(f, name, JRVAR, none, JNONE, JNONE, JNONE, "");
            break;
          case Cls::D:
            DSFLD(f, name, JDVAR, none, JNONE, JNONE, JNONE, "");
            break;
          case Cls::C:
            DSFLD(f, name, JCVAF, none, JNONE, JNONE, textLength(k), "");
            break;
          case Cls::IA:
            DSFLD(f, name, JIARF, none, JNONE, arrayLength(k), JNONE, "");
            break;
          case Cls::RA:
            DSFLD(f, name, JRARF, none, JNONE, arrayLength(k), JNONE, "");
            break;
          case Cls::DA:
            DSFLD(f, name, JDARF, none, JNONE, arrayLength(k), JNONE, "");
            break;
          case Cls::CA:
            // The element count stands before the element length; ENT.CA2 is declared with 4
            // elements of 7 characters.
            DSFLD(f, name, JCAFF, none, JNONE, arrayLength(k), textLength(k), "");
            break;
        }
      }
    }
    endSchema();
    // Comes last, so that this level applies to the record accesses of the test, whatever level
    // the steps before it ran with.
    IC(kICHCK) = 5;
  }

  // A new record with every field written with seed 0 through the one-field entries.
  int backgroundRecord() {
    int rec = -1;
    int ierr = 0;
    DSRECN(tab_, rec, ierr);
    // An EXPECT and not an ASSERT, because the fatal form returns without a value and cannot be
    // used in a function that returns one. After a failure here the entry is still run, and the
    // HasFailure check at the end of the loop stops the test.
    EXPECT_EQ(ierr, 0);
    Slots s;
    for (Cls c : kAllClasses) {
      for (int k = 0; k < kSlots; ++k) {
        // Each slot is filled just before it is put. All 48 fields are written, so the final read
        // has a known value for those that the entry under test does not touch.
        fillForPut(s, c, k, 0);
        oneField(JPUT, tab_, rec, c, k, s);
      }
    }
    // Seed 0 is reserved for this background, since the entry numbers used as seeds start at 1.
    return rec;
  }

  // Number of the table ENT, handed to DSTAB in SetUp and then passed with each record access.
  int tab_ = 0;
};

// All entries run within one test and share the schema that SetUp defines once; what separates
// them is the new record made for each.
TEST_F(RecordAccessEntriesTest, EveryEntryReachesItsFieldsWithTheirClassAndLength) {
  // Fixes the size of the list, so an entry dropped from it by mistake cannot go unnoticed while
  // the remaining ones pass.
  ASSERT_EQ(entries().size(), 73U);
  for (std::size_t e = 0; e < entries().size(); ++e) {
    const Entry& entry = entries()[e];
    // The numbers must run from 1 without gaps or repeats, because each is used as a seed and as
    // the argument of dsxEntryFields. A wrong number ends the test at once, as the checks after it
    // would be misleading.
    ASSERT_EQ(entry.number, static_cast<int>(e) + 1);
    // Compares the number of fields that the access routine reports with the list here, for
    // example 5 for DSXM04, before values are moved.
    EXPECT_EQ(dsxEntryFields(entry.number), static_cast<int>(entry.classes.size())) << entry.name;
    // A fresh record for each entry keeps the values of earlier entries out of the comparison of
    // the untouched fields.
    const int rec = backgroundRecord();
    const int seed = entry.number;

    // The slot that each position uses, counted per class.
    std::vector<std::pair<Cls, int>> positions;
    std::array<int, kClasses> used{};
    // The counter is read as the slot and then raised. DSXM13 with I, I, IA, C gives the slots I
    // 0, I 1, IA 0 and C 0, and leaves used at 2 for I, 1 for IA and 1 for C, which the read back
    // below relies on.
    for (Cls c : entry.classes) positions.emplace_back(c, used[static_cast<std::size_t>(c)]++);

    Slots s;
    for (const auto& [c, k] : positions) fillForPut(s, c, k, seed);
    entry.call(JPUT, tab_, rec, s);
    // Has to stand between the put and the get: without it the variables would still hold the put
    // values, and a get that did nothing would pass.
    for (const auto& [c, k] : positions) fillForGet(s, c, k);
    entry.call(JGET, tab_, rec, s);
    for (std::size_t p = 0; p < positions.size(); ++p) {
      const auto& [c, k] = positions[p];
      // The message gives the position counted from 1 within the entry, which tells apart several
      // positions of one class.
      expectGot(s, c, k, seed, std::string(entry.name) + " position " + std::to_string(p + 1) + " get");
    }

    // Read back field by field: the entry's fields hold its values, every
    // other field its earlier value.
    for (Cls c : kAllClasses) {
      for (int k = 0; k < kSlots; ++k) {
        const bool written = k < used[static_cast<std::size_t>(c)];
        // A new set of variables for each field, so nothing from the entry's own get can pass for
        // a value read here.
        Slots one;
        fillForGet(one, c, k);
        oneField(JGET, tab_, rec, c, k, one);
        // The same check serves both cases, with the seed telling whether the entry's value or the
        // background value is expected. A put that strayed into a neighbouring field shows up as a
        // difference from seed 0.
        expectGot(one, c, k, written ? seed : 0,
                  std::string(entry.name) + " field " + className(c) + std::to_string(k + 1));
      }
    }
    // Covers the failures recorded by the helper functions as well. It stands after both passes,
    // so the failing entry still gets its full report, by position and by field.
    if (HasFailure()) break;  // one entry's report is enough to read
  }
}

}  // namespace
}  // namespace kestra
