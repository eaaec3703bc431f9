// The three work areas of an analysis: integers, doubles and characters.
//
// The whole working model of a run and every intermediate array live at
// positions inside these areas and refer to one another by position, never by
// address, so that the used part of each area can be stored with a result and
// read back to continue the run. Space is taken in stack order: a routine takes
// the mark of each area it allocates in on entry (GTFRIV, GTFRRV, GTFRCV),
// allocates with a trace label ("DRALLO  1") and releases to its marks on every
// exit with a label of its name and END ("DRPRDI END"). A block that outlives
// its routine (a table of the working model) is simply not released; the
// caller's later release takes it back.
//
// Every area starts a run with its initial capacity and grows, in place, to
// what the run asks for: each lies in address space reserved for the largest
// area a 32-bit position can address, and a growth only commits more of it.
// No element ever moves, so positions, and spans and references taken from
// them, stay valid across every growth. An area stops growing only when the
// system refuses the memory (or at the largest position).
//
// Addressing: an allocation of N elements returns P, the position (1-based) of
// its first element; element k of the block is at P + k - 1. Word w of entry n
// of a table of L-word entries at P is at P + L*(n-1) + (w-1). A position in
// the character area is that of a text's first character.
#pragma once

#include <span>
#include <string_view>

namespace kestra {

enum class WorkArea { Integer, Real, Character };

// The capacities every run starts with.
inline constexpr int IWORK_SIZE = 400000;
inline constexpr int RWORK_SIZE = 400000;
inline constexpr int CWORK_SIZE = 50000;
// The largest position of any area: its first free position, one beyond, must
// still be a 32-bit integer.
inline constexpr int WORK_AREA_LAST_POSITION = 2147483646;

// The bookkeeping words. They are stored with a result and restored with it.
// A capacity is the number of positions usable now (0 until the areas are
// first used).
struct WKCAPS {
  int realCapacity = 0;
  int intCapacity = 0;
  int charCapacity = 0;
  int IFIVEC = 1;  // first free position of the integer area
  int MXUSIV = 0;  // highest integer position used in this run
  int IFRVEC = 1;
  int MXUSRV = 0;
  int IFCVEC = 1;
  int MXUSCV = 0;
};

WKCAPS& WkCaps();

// Sets the three capacities to the initial ones (a run grows them again as it
// needs; the memory committed before is kept for that).
void STWKCP();
// First free positions 1 and highest uses 0 in all three areas (start of a run).
// Contents are not cleared.
void WkResetUse();

// The first free position of the integer / real area, as result and in MARK.
int GTFRIV(int& mark);
int GTFRRV(int& mark);
// The first free position of the character area, in MARK only.
void GTFRCV(int& mark);

// Allocates N elements, growing the area when it is full; on success P
// receives the first position and the result is true. N <= 0 is a programming
// error: message and fatal system-error report naming LABEL. An area that
// cannot grow to hold N more elements (the system refuses the memory, or the
// last position would pass 2^31 - 2) gives the three-line "Not enough space"
// message and a fourth line naming the size refused, at severity 5, and
// false; nothing changes.
bool IVEC(int n, int& p, std::string_view label);
bool RVEC(int n, int& p, std::string_view label);
bool CVEC(int n, int& p, std::string_view label);
// IVEC / RVEC whose N new elements are set to 0.
bool takeZeroedInts(int n, int& p, std::string_view label);
bool takeZeroedReals(int n, int& p, std::string_view label);

// Grows the area, when needed, so that positions 1 .. N are usable (a stored
// result read back to the positions it was taken from). True when they are;
// false, with the message of a refused allocation naming LABEL, when the area
// cannot grow that far.
bool WkGrowTo(WorkArea area, long long n, std::string_view label);

// For tests: the capacity an area may grow to at most, as if the system
// refused the memory beyond it; 0 lifts the bound. The capacity is cut to it
// at once, so a test that sets the initial capacities sees the areas of a
// fresh run whatever ran before it.
void WkSetGrowthBound(WorkArea area, int positions);

// For tests: every area bounded at its initial capacity while this lives, so
// that a test can fill an area and see how a refusal is handled; the bounds
// are lifted when it goes.
class WorkAreasAtInitialCapacity {
 public:
  WorkAreasAtInitialCapacity() { bound(IWORK_SIZE, RWORK_SIZE, CWORK_SIZE); }
  ~WorkAreasAtInitialCapacity() { bound(0, 0, 0); }
  WorkAreasAtInitialCapacity(const WorkAreasAtInitialCapacity&) = delete;
  WorkAreasAtInitialCapacity& operator=(const WorkAreasAtInitialCapacity&) = delete;

 private:
  static void bound(int integers, int reals, int characters) {
    WkSetGrowthBound(WorkArea::Integer, integers);
    WkSetGrowthBound(WorkArea::Real, reals);
    WkSetGrowthBound(WorkArea::Character, characters);
  }
};

// Releases the area to MARK (everything from MARK up becomes free; contents
// stay until allocated again). A mark outside 1 .. capacity + 1 is a
// programming error: message and fatal system-error report naming LABEL.
void STFRIV(int mark, std::string_view label);
void STFRRV(int mark, std::string_view label);
void STFRCV(int mark, std::string_view label);

// The first-free positions of the integer and real areas when it is made,
// given back to both by release(label): the entry marks of a routine that
// allocates in both areas.
struct AreaMarks {
  int integer = 0;
  int real = 0;
  AreaMarks() {
    GTFRIV(integer);
    GTFRRV(real);
  }
  void release(std::string_view label) const {
    STFRIV(integer, label);
    STFRRV(real, label);
  }
};

// Entry marks of both work areas given back when the scope ends, whichever
// way it ends: the routines with many exits release with their END label.
// keep() hands the blocks taken since the marks to the caller (a table of the
// working model built here): the scope then releases nothing and the caller's
// own release takes them back.
class ScopedAreaMarks {
 public:
  explicit ScopedAreaMarks(std::string_view label) : label_(label) {}
  ~ScopedAreaMarks() {
    if (!kept_) marks_.release(label_);
  }
  ScopedAreaMarks(const ScopedAreaMarks&) = delete;
  ScopedAreaMarks& operator=(const ScopedAreaMarks&) = delete;

  // Releases now (a routine that goes on after giving its space back); the
  // scope's end then releases again to the same marks, which frees nothing more.
  void release() const { marks_.release(label_); }
  void keep() { kept_ = true; }
  int integerMark() const { return marks_.integer; }
  int realMark() const { return marks_.real; }

 private:
  AreaMarks marks_;
  std::string_view label_;
  bool kept_ = false;
};

// The entry mark of one work area given back when the scope ends (the
// routines that allocate in one area only), with keep() and release() as
// above. take(n) gives N zeroed doubles of the real area (at least one
// element is asked for, so that no block of length 0 is taken); an empty span,
// and ok() false from then on, when the area cannot hold them.
template <WorkArea Area>
class ScopedAreaMark {
 public:
  explicit ScopedAreaMark(std::string_view label) : label_(label) {
    if constexpr (Area == WorkArea::Integer) GTFRIV(mark_);
    if constexpr (Area == WorkArea::Real) GTFRRV(mark_);
    if constexpr (Area == WorkArea::Character) GTFRCV(mark_);
  }
  ~ScopedAreaMark() {
    if (!kept_) release();
  }
  ScopedAreaMark(const ScopedAreaMark&) = delete;
  ScopedAreaMark& operator=(const ScopedAreaMark&) = delete;

  void release() const;
  void keep() { kept_ = true; }
  int mark() const { return mark_; }
  std::span<double> take(int n) requires(Area == WorkArea::Real);
  bool ok() const { return ok_; }

 private:
  std::string_view label_;
  int mark_ = 0;
  bool kept_ = false;
  bool ok_ = true;
};
using ScopedIntegerMark = ScopedAreaMark<WorkArea::Integer>;
using ScopedRealMark = ScopedAreaMark<WorkArea::Real>;
using ScopedCharacterMark = ScopedAreaMark<WorkArea::Character>;

// Element access by position. A position outside 1 .. capacity is a
// programming error (fatal system-error report); a position read from a stored
// result must be checked by its reader before it gets here.
// Inline because the methods read the working model in their innermost loops.
namespace work_area_detail {
// Where the areas lie (element 0 is position 1) and their bookkeeping words,
// read by the inline accessors. Constant-initialised, empty: the areas are set
// up by their first use, so that no other file's start-up code sees them unset.
struct AreaState {
  int* iwork = nullptr;
  double* rwork = nullptr;
  char* cwork = nullptr;
  WKCAPS caps;
};
extern constinit AreaState g_areas;
// A position beyond the usable capacity: the areas set up when this is their
// first use, otherwise a fatal system-error report.
int& integerOutside(int p);
double& realOutside(int p);
char& characterOutside(int p);
}  // namespace work_area_detail

inline int& IW(int p) {
  const work_area_detail::AreaState& a = work_area_detail::g_areas;
  if (p < 1 || p > a.caps.intCapacity) [[unlikely]]
    return work_area_detail::integerOutside(p);
  return a.iwork[p - 1];
}
inline double& RW(int p) {
  const work_area_detail::AreaState& a = work_area_detail::g_areas;
  if (p < 1 || p > a.caps.realCapacity) [[unlikely]]
    return work_area_detail::realOutside(p);
  return a.rwork[p - 1];
}
inline char& CW(int p) {
  const work_area_detail::AreaState& a = work_area_detail::g_areas;
  if (p < 1 || p > a.caps.charCapacity) [[unlikely]]
    return work_area_detail::characterOutside(p);
  return a.cwork[p - 1];
}

// N consecutive elements from position P (N >= 0; the block must lie inside the
// area, otherwise a fatal system-error report).
std::span<int> IWS(int p, int n);
std::span<double> RWS(int p, int n);
std::span<char> CWS(int p, int n);

// True when the N elements from position P lie inside the area (N >= 0).
bool IwInside(int p, int n);
bool RwInside(int p, int n);
bool CwInside(int p, int n);

template <WorkArea Area>
void ScopedAreaMark<Area>::release() const {
  if constexpr (Area == WorkArea::Integer) STFRIV(mark_, label_);
  if constexpr (Area == WorkArea::Real) STFRRV(mark_, label_);
  if constexpr (Area == WorkArea::Character) STFRCV(mark_, label_);
}

template <WorkArea Area>
std::span<double> ScopedAreaMark<Area>::take(int n) requires(Area == WorkArea::Real) {
  const int count = n > 1 ? n : 1;
  int p = 0;
  if (!ok_ || !takeZeroedReals(count, p, label_)) {
    ok_ = false;
    return {};
  }
  return RWS(p, count);
}

}  // namespace kestra
