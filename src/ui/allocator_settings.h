#pragma once

namespace pomeki::ui {

// Tells the C library's allocator to keep freed memory for the next request instead of
// returning it to the system at once. Qt's PDF writer sets up, for every page, a compressor
// (about 256 KB of scratch memory) and two 8 MB buffers; returned after each page, that memory
// is mapped and zeroed again by the kernel for the next one. Called first thing in main.
void keepFreedMemoryForReuse();

}  // namespace pomeki::ui
