// The three work areas of an analysis: integers, doubles and characters.
#include "work_areas/work_areas.hpp"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <string>

#include "base/messages/messages.hpp"
#include "platform/address_space.hpp"

namespace kestra {

namespace work_area_detail {
constinit AreaState g_areas;
}  // namespace work_area_detail

namespace {

using work_area_detail::g_areas;

constexpr long long kLastPosition = WORK_AREA_LAST_POSITION;

// What the module keeps beside the bookkeeping words: how much of each
// reservation is committed and the tests' bounds of growth.
struct AreaRoom {
  long long committed = 0;  // positions usable without asking the system again
  long long reserved = 0;   // positions of address space reserved
  int bound = 0;            // a test's largest capacity; 0 for none
};
struct WorkAreaRooms {
  AreaRoom integer;
  AreaRoom real;
  AreaRoom character;
  bool setUp = false;
};
WorkAreaRooms g_rooms;

// One area's view of its words, so that the three allocators, releases and
// growths share one body.
struct AreaWords {
  const char* allocator;  // "IVEC"
  const char* releaser;   // "STFRIV"
  int& capacity;
  int& firstFree;
  int& highestUse;
  AreaRoom& room;
  void* base;
  std::size_t elementSize;
};

void setUpAreas();

AreaWords integerArea() {
  setUpAreas();
  WKCAPS& c = g_areas.caps;
  return {"IVEC", "STFRIV", c.intCapacity, c.IFIVEC, c.MXUSIV, g_rooms.integer, g_areas.iwork, sizeof(int)};
}
AreaWords realArea() {
  setUpAreas();
  WKCAPS& c = g_areas.caps;
  return {"RVEC", "STFRRV", c.realCapacity, c.IFRVEC, c.MXUSRV, g_rooms.real, g_areas.rwork, sizeof(double)};
}
AreaWords charArea() {
  setUpAreas();
  WKCAPS& c = g_areas.caps;
  return {"CVEC",   "STFRCV",          c.charCapacity, c.IFCVEC,
          c.MXUSCV, g_rooms.character, g_areas.cwork,  sizeof(char)};
}
AreaWords areaWords(WorkArea area) {
  switch (area) {
    case WorkArea::Integer:
      return integerArea();
    case WorkArea::Real:
      return realArea();
    case WorkArea::Character:
      break;
  }
  return charArea();
}

// The address space of the largest area, or, where the process may not
// reserve that much, the largest part of it the system grants (never less
// than the initial capacity, without which the program cannot run).
template <typename T>
T* reserve(AreaRoom& room, int initial) {
  long long positions = kLastPosition;
  void* base = nullptr;
  while ((base = platform::reserveAddressSpace(static_cast<std::size_t>(positions) * sizeof(T))) == nullptr &&
         positions > initial)
    positions = std::max<long long>(positions / 2, initial);
  if (base == nullptr ||
      !platform::commitAddressSpace(base, 0, static_cast<std::size_t>(initial) * sizeof(T))) {
    MSGPUT("The work areas cannot be reserved");
    MSGSYSERR("WORK AREAS");
  }
  room.reserved = positions;
  room.committed = initial;
  return static_cast<T*>(base);
}

void setUpAreas() {
  if (g_rooms.setUp) return;
  g_rooms.setUp = true;
  g_areas.iwork = reserve<int>(g_rooms.integer, IWORK_SIZE);
  g_areas.rwork = reserve<double>(g_rooms.real, RWORK_SIZE);
  g_areas.cwork = reserve<char>(g_rooms.character, CWORK_SIZE);
  STWKCP();
}

// Makes positions up to LAST usable. Committed memory is taken in steps that
// at least double it, so a run that grows an area block by block commits
// memory a logarithmic number of times; when the system refuses a step, only
// what is asked for is tried.
bool growTo(const AreaWords& a, long long last) {
  if (last <= a.capacity) return true;
  long long limit = std::min(a.room.reserved, kLastPosition);
  if (a.room.bound > 0) limit = std::min<long long>(limit, a.room.bound);
  if (last > limit) return false;
  if (last > a.room.committed) {
    const long long step = std::min(limit, std::max(last, 2 * a.room.committed));
    const auto bytes = [&](long long positions) {
      return static_cast<std::size_t>(positions) * a.elementSize;
    };
    const std::size_t from = bytes(a.room.committed);
    if (platform::commitAddressSpace(a.base, from, bytes(step))) {
      a.room.committed = step;
    } else if (platform::commitAddressSpace(a.base, from, bytes(last))) {
      a.room.committed = last;
    } else {
      return false;
    }
  }
  a.capacity = static_cast<int>(std::max<long long>(a.capacity, last));
  return true;
}

// The refusal of an allocation or growth: the three lines of an exhausted
// area and the size the area could not grow to.
void sayRefused(const AreaWords& a, int first, long long n, std::string_view label) {
  const std::string name = a.allocator;
  MSGPUT(name + ": Not enough space: First free: $$$$$$$$");
  MSGFLDINT(first);
  MSGPUT("                      Needed space: $$$$$$$$");
  MSGFLDINT(static_cast<int>(std::min<long long>(n, INT_MAX)));
  MSGPUT("Called from                       : $$$$$$$$$$");
  MSGFLDTXT(label);
  const long long last = first + n - 1;
  MSGPUT(last > kLastPosition ? "The work area cannot address " + std::to_string(last) + " positions"
                              : "The system refused the memory for " + std::to_string(last) + " positions (" +
                                    std::to_string(last * static_cast<long long>(a.elementSize)) + " bytes)");
  MSGUSE(5);
}

bool allocate(const AreaWords& a, int n, int& p, std::string_view label) {
  if (n <= 0) {
    MSGPUT(std::string(a.allocator) + ": Needed space is not positive: $$$$$$$$$$$");
    MSGFLDINT(n);
    MSGSYSERR(label);
  }
  const int first = a.firstFree;
  // 64-bit sum: a huge request must not wrap around and look as if it fitted.
  const long long last = static_cast<long long>(first) + n - 1;
  if (!growTo(a, last)) {
    sayRefused(a, first, n, label);
    return false;
  }
  p = first;
  a.firstFree = first + n;
  a.highestUse = std::max(a.highestUse, static_cast<int>(last));
  return true;
}

// The character release also raises the high-water mark to the mark; the
// integer and real releases leave it as the allocations left it.
// A mark is a first free position, and an area filled to its last position
// has capacity + 1 as its first free position: a routine that took its mark
// then must be able to release to it.
void releaseArea(const AreaWords& a, int mark, std::string_view label, bool raiseHighWater) {
  if (mark <= 0 || mark > a.capacity + 1) {
    MSGPUT(std::string(a.releaser) + " Pointer is wrong: $$$$$$$$$$");
    MSGFLDINT(mark);
    MSGSYSERR(label);
  }
  a.firstFree = mark;
  if (raiseHighWater) a.highestUse = std::max(a.highestUse, mark);
}

bool inside(int p, int n, int capacity) {
  return n >= 0 && p >= 1 && static_cast<long long>(p) + n - 1 <= capacity;
}

[[noreturn]] void positionFault(char area, int p) {
  MSGPUT(std::string("Work area ") + area + "WORK position out of range: $$$$$$$$$$$");
  MSGFLDINT(p);
  MSGSYSERR(std::string(1, area) + "WORK");
}

}  // namespace

namespace work_area_detail {
int& integerOutside(int p) {
  if (!inside(p, 1, integerArea().capacity)) positionFault('I', p);
  return g_areas.iwork[p - 1];
}
double& realOutside(int p) {
  if (!inside(p, 1, realArea().capacity)) positionFault('R', p);
  return g_areas.rwork[p - 1];
}
char& characterOutside(int p) {
  if (!inside(p, 1, charArea().capacity)) positionFault('C', p);
  return g_areas.cwork[p - 1];
}
}  // namespace work_area_detail

WKCAPS& WkCaps() {
  setUpAreas();
  return g_areas.caps;
}

void STWKCP() {
  setUpAreas();
  for (const WorkArea area : {WorkArea::Integer, WorkArea::Real, WorkArea::Character}) {
    const AreaWords a = areaWords(area);
    const int initial = area == WorkArea::Integer ? IWORK_SIZE
                        : area == WorkArea::Real  ? RWORK_SIZE
                                                  : CWORK_SIZE;
    a.capacity = a.room.bound > 0 ? std::min(initial, a.room.bound) : initial;
  }
}

void WkResetUse() {
  WKCAPS& c = WkCaps();
  c.IFIVEC = c.IFRVEC = c.IFCVEC = 1;
  c.MXUSIV = c.MXUSRV = c.MXUSCV = 0;
}

int GTFRIV(int& mark) {
  mark = WkCaps().IFIVEC;
  return mark;
}
int GTFRRV(int& mark) {
  mark = WkCaps().IFRVEC;
  return mark;
}
void GTFRCV(int& mark) { mark = WkCaps().IFCVEC; }

bool IVEC(int n, int& p, std::string_view label) { return allocate(integerArea(), n, p, label); }
bool RVEC(int n, int& p, std::string_view label) { return allocate(realArea(), n, p, label); }

bool takeZeroedInts(int n, int& p, std::string_view label) {
  if (!IVEC(n, p, label)) return false;
  std::ranges::fill(IWS(p, n), 0);
  return true;
}

bool takeZeroedReals(int n, int& p, std::string_view label) {
  if (!RVEC(n, p, label)) return false;
  std::ranges::fill(RWS(p, n), 0.0);
  return true;
}
bool CVEC(int n, int& p, std::string_view label) { return allocate(charArea(), n, p, label); }

bool WkGrowTo(WorkArea area, long long n, std::string_view label) {
  const AreaWords a = areaWords(area);
  if (growTo(a, n)) return true;
  sayRefused(a, 1, n, label);
  return false;
}

void WkSetGrowthBound(WorkArea area, int positions) {
  const AreaWords a = areaWords(area);
  a.room.bound = std::max(positions, 0);
  if (a.room.bound > 0) a.capacity = std::min(a.capacity, a.room.bound);
}

void STFRIV(int mark, std::string_view label) { releaseArea(integerArea(), mark, label, false); }
void STFRRV(int mark, std::string_view label) { releaseArea(realArea(), mark, label, false); }
void STFRCV(int mark, std::string_view label) { releaseArea(charArea(), mark, label, true); }

bool IwInside(int p, int n) { return inside(p, n, WkCaps().intCapacity); }
bool RwInside(int p, int n) { return inside(p, n, WkCaps().realCapacity); }
bool CwInside(int p, int n) { return inside(p, n, WkCaps().charCapacity); }

std::span<int> IWS(int p, int n) {
  if (!IwInside(p, n)) positionFault('I', p);
  return {g_areas.iwork + (p - 1), static_cast<std::size_t>(n)};
}
std::span<double> RWS(int p, int n) {
  if (!RwInside(p, n)) positionFault('R', p);
  return {g_areas.rwork + (p - 1), static_cast<std::size_t>(n)};
}
std::span<char> CWS(int p, int n) {
  if (!CwInside(p, n)) positionFault('C', p);
  return {g_areas.cwork + (p - 1), static_cast<std::size_t>(n)};
}

}  // namespace kestra
