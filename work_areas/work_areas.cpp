#include "work_areas/work_areas.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "base/messages/messages.hpp"

namespace kestra {
namespace {

struct WorkAreas {
  std::array<int, IWORK_SIZE> IWORK{};
  std::array<double, RWORK_SIZE> RWORK{};
  std::array<char, CWORK_SIZE> CWORK{};
  WKCAPS caps;
};

WorkAreas g_workAreas;

// One area's view of the bookkeeping words, so that the three allocators and
// releases share one body.
struct AreaWords {
  const char* allocator;  // "IVEC"
  const char* releaser;   // "STFRIV"
  int capacity;
  int& firstFree;
  int& highestUse;
};

AreaWords integerArea() {
  WKCAPS& c = g_workAreas.caps;
  return {"IVEC", "STFRIV", IWORK_SIZE, c.IFIVEC, c.MXUSIV};
}
AreaWords realArea() {
  WKCAPS& c = g_workAreas.caps;
  return {"RVEC", "STFRRV", RWORK_SIZE, c.IFRVEC, c.MXUSRV};
}
AreaWords charArea() {
  WKCAPS& c = g_workAreas.caps;
  return {"CVEC", "STFRCV", CWORK_SIZE, c.IFCVEC, c.MXUSCV};
}

bool allocate(const AreaWords& a, int n, int& p, std::string_view label) {
  const std::string name = a.allocator;
  if (n <= 0) {
    MSGPUT(name + ": Needed space is not positive: $$$$$$$$$$$");
    MSGFLDINT(n);
    MSGSYSERR(label);
  }
  const int first = a.firstFree;
  // 64-bit sum: a huge request must not wrap around and look as if it fitted.
  const long long last = static_cast<long long>(first) + n - 1;
  if (last > a.capacity) {
    MSGPUT(name + ": Not enough space: First free: $$$$$$$$");
    MSGFLDINT(first);
    MSGPUT("                      Needed space: $$$$$$$$");
    MSGFLDINT(n);
    MSGPUT("Called from                       : $$$$$$$$$$");
    MSGFLDTXT(label);
    MSGUSE(5);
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

}  // namespace

namespace work_area_detail {
// Constant-initialised, so that no other file's start-up code sees them unset.
constinit int* const iwork = g_workAreas.IWORK.data();
constinit double* const rwork = g_workAreas.RWORK.data();
constinit char* const cwork = g_workAreas.CWORK.data();

void positionFault(char area, int p) {
  MSGPUT(std::string("Work area ") + area + "WORK position out of range: $$$$$$$$$$$");
  MSGFLDINT(p);
  MSGSYSERR(std::string(1, area) + "WORK");
}
}  // namespace work_area_detail

WKCAPS& WkCaps() { return g_workAreas.caps; }

void STWKCP() {
  WKCAPS& c = g_workAreas.caps;
  c.realCapacity = RWORK_SIZE;
  c.intCapacity = IWORK_SIZE;
  c.charCapacity = CWORK_SIZE;
}

void WkResetUse() {
  WKCAPS& c = g_workAreas.caps;
  c.IFIVEC = c.IFRVEC = c.IFCVEC = 1;
  c.MXUSIV = c.MXUSRV = c.MXUSCV = 0;
}

int GTFRIV(int& mark) {
  mark = g_workAreas.caps.IFIVEC;
  return mark;
}
int GTFRRV(int& mark) {
  mark = g_workAreas.caps.IFRVEC;
  return mark;
}
void GTFRCV(int& mark) { mark = g_workAreas.caps.IFCVEC; }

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

void STFRIV(int mark, std::string_view label) { releaseArea(integerArea(), mark, label, false); }
void STFRRV(int mark, std::string_view label) { releaseArea(realArea(), mark, label, false); }
void STFRCV(int mark, std::string_view label) { releaseArea(charArea(), mark, label, true); }

bool IwInside(int p, int n) { return inside(p, n, IWORK_SIZE); }
bool RwInside(int p, int n) { return inside(p, n, RWORK_SIZE); }
bool CwInside(int p, int n) { return inside(p, n, CWORK_SIZE); }

std::span<int> IWS(int p, int n) {
  if (!IwInside(p, n)) work_area_detail::positionFault('I', p);
  return {g_workAreas.IWORK.data() + (p - 1), static_cast<std::size_t>(n)};
}
std::span<double> RWS(int p, int n) {
  if (!RwInside(p, n)) work_area_detail::positionFault('R', p);
  return {g_workAreas.RWORK.data() + (p - 1), static_cast<std::size_t>(n)};
}
std::span<char> CWS(int p, int n) {
  if (!CwInside(p, n)) work_area_detail::positionFault('C', p);
  return {g_workAreas.CWORK.data() + (p - 1), static_cast<std::size_t>(n)};
}

}  // namespace kestra
