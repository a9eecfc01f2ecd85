#include "print/process_setup.h"

#include <QByteArray>
#include <QtGlobal>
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
  // The IPA fonts have no bold face, so Qt makes bold up from the regular one: in a PDF at any
  // size (each glyph drawn twice, a little apart), but on the panel only for fonts below 64
  // pixels, and the surfaces size their fonts in twips (a 16 point font is 320). Lifting that
  // limit makes bold show on the panel too. Qt reads it when it first makes a font engine.
  qputenv("QT_NO_SYNTHESIZED_BOLD_LIMIT", QByteArray("1"));
}

}  // namespace pomeki::print
