#pragma once

namespace pomeki::ui {

// Tells the C library's allocator to keep freed memory for the next request instead of
// returning it to the system at once. Printing sets up a compressor (about 256 KB of scratch
// memory) for every page; returned after each page, that memory is fetched and zeroed again by
// the kernel for the next one. Called first thing in main, before anything is allocated.
void keepFreedMemoryForReuse();

}  // namespace pomeki::ui
