#include "platform/memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void KeepMemoryGivenBack() {
#if defined(__GLIBC__)
  // Fixed thresholds: glibc otherwise raises them to the size of each large
  // block freed, after which blocks of that size come from the heap and
  // stay resident once freed.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
#endif
}

void ReleaseFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace platform
