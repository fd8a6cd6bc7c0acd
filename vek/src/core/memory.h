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

} // namespace vk

#endif
