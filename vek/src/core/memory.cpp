/*
 * memory.cpp - vekMalloc and its typed kin.
 */
#include "vek.h"
#include "core/entry.h"
#include "core/memory.h"

#include <cstdlib>

#include <sys/mman.h>

namespace vk {

// Hands out and frees the library's blocks. The typed entry points go through allocateCount(),
// which opens a Call under the function's name so that a refusal is raised there, and then through
// allocate(). Large pixel blocks take allocateWhole() instead, which falls back to allocate() for
// sizes it does not handle. Blocks from both paths go back through release().
void* allocate(Call& call, int64_t bytes)
{
    if (bytes < 0) {
        VEK_RAISE(call, kStsBadArg, "the size is negative");
        return nullptr;
    }
    // aligned_alloc wants a size that is a multiple of the alignment: 33 bytes become 64.
    int64_t rounded = (bytes + kBlockAlign - 1) / kBlockAlign * kBlockAlign;
    // A request for 0 bytes still gets a block of 32, so NULL means failure alone.
    if (rounded == 0) rounded = kBlockAlign;
    void* block = nullptr;
    if ((uint64_t)rounded <= SIZE_MAX)
        block = std::aligned_alloc(kBlockAlign, (size_t)rounded);
    if (!block) VEK_RAISE(call, kStsNoMem, "no memory for the block");
    return block;
}

void release(void* block)
{
    std::free(block);
}

void* allocateWhole(Call& call, int64_t bytes)
{
    constexpr int64_t kPage = (int64_t)2 << 20;
    // Negative sizes also leave here, and allocate() refuses them; the second test keeps the
    // rounding below within size_t.
    if (bytes < kLargeBlock || (uint64_t)bytes > SIZE_MAX - kPage) return allocate(call, bytes);
    const int64_t rounded = (bytes + kPage - 1) / kPage * kPage;
    void* block = std::aligned_alloc((size_t)kPage, (size_t)rounded);
    if (!block) {
        VEK_RAISE(call, kStsNoMem, "no memory for the block");
        return nullptr;
    }
    /* Only advice: where the kernel has no large pages the block is as
     * good as any. */
    madvise(block, (size_t)rounded, MADV_HUGEPAGE);
    return block;
}

} // namespace vk

namespace {

void* allocateCount(const char* name, int count, int size)
{
    vk::Call call(name);
    // Widened before multiplying: 2^30 doubles are 2^33 bytes, past an int. A negative count stays
    // negative and is refused.
    return vk::allocate(call, (int64_t)count * size);
}

} // namespace

extern "C" {

VEK_API void* vekMalloc(int length)
VEK_ENTRY {
    return allocateCount("vekMalloc", length, 1);
} VEK_EXIT_RETURN(nullptr)

VEK_API int16_t* vekwMalloc(int length)
VEK_ENTRY {
    return (int16_t*)allocateCount("vekwMalloc", length, sizeof(int16_t));
} VEK_EXIT_RETURN(nullptr)

VEK_API int32_t* vekiMalloc(int length)
VEK_ENTRY {
    return (int32_t*)allocateCount("vekiMalloc", length, sizeof(int32_t));
} VEK_EXIT_RETURN(nullptr)

VEK_API float* veksMalloc(int length)
VEK_ENTRY {
    return (float*)allocateCount("veksMalloc", length, sizeof(float));
} VEK_EXIT_RETURN(nullptr)

VEK_API double* vekdMalloc(int length)
VEK_ENTRY {
    return (double*)allocateCount("vekdMalloc", length, sizeof(double));
} VEK_EXIT_RETURN(nullptr)

VEK_API void vekFree(void* ptr)
VEK_ENTRY {
    vk::release(ptr);
} VEK_EXIT

} // extern "C"
