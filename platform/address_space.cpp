#include "platform/address_space.hpp"

#include <sys/mman.h>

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

}  // namespace kestra::platform
