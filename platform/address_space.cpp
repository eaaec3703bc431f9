// Memory reserved from the operating system, for large arrays that are touched only where used (the
// database's page area) and for arrays that grow in place (the analysis work areas).
#include "platform/address_space.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace kestra::platform {

void* reserveZeroedMemory(std::size_t bytes) {
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) {
    std::fprintf(stderr, "Cannot reserve %zu bytes of memory\n", bytes);
    std::abort();
  }
  // Large pages where the system offers them: reads spread over a large
  // region (the database's page area) then rarely miss the processor's
  // address-translation cache. Only advice: the region works without it.
  madvise(p, bytes, MADV_HUGEPAGE);
  return p;
}

void* reserveAddressSpace(std::size_t bytes) {
  // Inaccessible and without MAP_NORESERVE: the system promises no memory for
  // it now, and checks each later commitment against what it can give, so a
  // refusal comes back from commitAddressSpace instead of killing the process
  // at a first touch.
  void* p = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  // Large pages where the system offers them: a run that fills a large area
  // (the dense matrices of a search over thousands of variables) then takes
  // one fault per large page instead of one per small page. Only advice.
  madvise(p, bytes, MADV_HUGEPAGE);
  return p;
}

bool commitAddressSpace(void* region, std::size_t from, std::size_t to) {
  if (to <= from) return true;
  const std::size_t page = memoryPageSize();
  const std::size_t first = from / page * page;
  const std::size_t last = (to + page - 1) / page * page;
  return mprotect(static_cast<char*>(region) + first, last - first, PROT_READ | PROT_WRITE) == 0;
}

std::size_t memoryPageSize() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

}  // namespace kestra::platform
