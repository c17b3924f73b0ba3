// Room for long answers. A period of millions of terms passes through a few
// buffers of tens to hundreds of megabytes, each written once from start to
// end. On Linux the first write to every 4 KB page of such a buffer is a page
// fault, and those faults cost more than the writes themselves (about 0.2 s
// for 140 MB on a virtual machine). Backed by 2 MB pages the same buffer
// takes 512 times fewer faults.
#pragma once

#include <cstddef>

namespace ze {

// Asks the kernel to back the whole 2 MB pages inside [data, data + bytes)
// with huge pages. Only advice: smaller ranges are left alone, and a kernel
// without transparent huge pages (or another system) ignores it.
void advise_huge_pages(const void* data, std::size_t bytes);

// reserve(n) on a vector or string that is about to be filled, with the
// fresh room advised as above.
template <class Container>
void reserve_bulk(Container& c, std::size_t n) {
    c.reserve(n);
    advise_huge_pages(c.data() + c.size(), (c.capacity() - c.size()) * sizeof(*c.data()));
}

}  // namespace ze
