#include "ui/allocator_settings.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pomeki::ui {

void keepFreedMemoryForReuse() {
#if defined(__GLIBC__)
  // Blocks up to this size (Qt's 8 MB page buffers among them) come from the heap and stay
  // there when freed; larger ones are mapped on their own and returned whole.
  constexpr int kMappedFrom = 32 * 1024 * 1024;
  // Free memory at the top of the heap is returned only beyond this much.
  constexpr int kReturnedBeyond = 64 * 1024 * 1024;
  mallopt(M_MMAP_THRESHOLD, kMappedFrom);
  mallopt(M_TRIM_THRESHOLD, kReturnedBeyond);
#endif
}

}  // namespace pomeki::ui
