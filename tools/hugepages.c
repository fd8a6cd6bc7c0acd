/* Preloaded into the compilers by tools/hugepages.cmake: every anonymous
 * mapping of 2 MiB or more is marked for transparent huge pages.
 *
 * The compiler takes its memory from the system in mappings of a few
 * megabytes and touches each page once.  Where the system gives huge pages
 * only to memory that asks for them and a first touch of a 4 KiB page is
 * costly (a virtual machine), that first touch was a seventh of the build's
 * time; a huge page is touched once for 512 of them.  The marking is a hint:
 * what the compiler computes does not change, and where it is refused
 * nothing else happens. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stddef.h>
#include <sys/mman.h>
#include <sys/types.h>

typedef void* (*vektest_mmap_fn)(void*, size_t, int, int, int, off_t);

void* mmap(void* addr, size_t length, int prot, int flags, int fd, off_t offset)
{
    static vektest_mmap_fn next;
    if (!next) next = (vektest_mmap_fn)dlsym(RTLD_NEXT, "mmap");
    if (!next) {
        errno = ENOSYS;
        return MAP_FAILED;
    }
    void* p = next(addr, length, prot, flags, fd, offset);
    if (p != MAP_FAILED && (flags & MAP_ANONYMOUS) && length >= ((size_t)2 << 20)) {
        const int saved = errno;
        madvise(p, length, MADV_HUGEPAGE);
        errno = saved;
    }
    return p;
}

void* mmap64(void* addr, size_t length, int prot, int flags, int fd, off_t offset)
{
    return mmap(addr, length, prot, flags, fd, offset);
}
