/*
 * memory.h - the library's allocator.  Everything the library hands out
 * (headers, ROIs, tile infos, pixel data, vekMalloc blocks) comes from it,
 * so vekFree releases any of them.
 */
#ifndef VEK_SRC_MEMORY_H
#define VEK_SRC_MEMORY_H

#include <cstddef>
#include <cstdint>

#include "core/error.h"

namespace vk {

constexpr int kBlockAlign = 32;

/* A block of bytes aligned to kBlockAlign, or NULL after raising -4 (or
 * -5 for a negative size) through call. */
void* allocate(Call& call, int64_t bytes);
void release(void* block);

/* As allocate(), for pixels the caller is about to write whole: a block of
 * kLargeBlock bytes or more, which the C library maps afresh for every
 * request, is aligned to 2 MB and offered to the kernel's large pages.
 * Each 4 KB page of a fresh block faults on its first write, and for a
 * 64 MB clone those faults had taken 300 ms, against 4 ms for the copy. */
constexpr int64_t kLargeBlock = (int64_t)32 << 20;
void* allocateWhole(Call& call, int64_t bytes);

} // namespace vk

#endif
