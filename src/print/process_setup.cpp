#include "print/process_setup.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pomeki::print {

void setUpProcess() {
#if defined(__GLIBC__)
  // Keep freed memory for the next request instead of returning it to the system at once. Qt's
  // PDF writer sets up, for every page, a compressor (about 256 KB of scratch memory) and two
  // 8 MB buffers; returned after each page, that memory is mapped and zeroed again by the kernel
  // for the next one. Blocks up to this size (the page buffers among them) come from the heap
  // and stay there when freed; larger ones are mapped on their own and returned whole.
  constexpr int kMappedFrom = 32 * 1024 * 1024;
  // Free memory at the top of the heap is returned only beyond this much.
  constexpr int kReturnedBeyond = 64 * 1024 * 1024;
  mallopt(M_MMAP_THRESHOLD, kMappedFrom);
  mallopt(M_TRIM_THRESHOLD, kReturnedBeyond);
#endif
}

}  // namespace pomeki::print
