/*
 * tstmem.cpp - allocators that report exhausted memory, and guarded blocks
 *.
 *
 * A guarded block of n elements of size s, in 32-bit words:
 *   count - 1 low pairs (pattern ^ 0xAAAAAAAA, pattern)
 *   the header pair (count, n * s)
 *   one more low pair, whose second word the check reads the pattern from
 *   the user bytes, zeroed
 *   count high pairs (pattern ^ 0x55555555, ~pattern), unaligned
 */
#include "tstmem.h"
#include "tstcore.h"

#include <stdlib.h>
#include <string.h>

// Wraps zeroed blocks in guard words and checks those words on request and again before a block is
// freed. Allocation writes the guard count, the size and the pattern into the block itself, so
// checking and freeing need nothing but the user pointer. guardedBytes is the shared tally, raised
// by guardcAlloc and lowered by guardFree. The plain allocators below add no guards: they forward
// to the C heap and turn a NULL result into a TST_ERR_NOMEM report.
static uint32_t guardPattern = 0xFFFFFFFFu;
static int guardCount = 3;
static int guardedBytes = 0;

static const uint32_t kLowMix = 0xAAAAAAAAu;
static const uint32_t kHighMix = 0x55555555u;

void guardSetParams(int pattern, int count)
{
    // New settings reach later blocks alone. Blocks already handed out keep the count and pattern
    // stored in them.
    if (count < 1 || count > 16) return;
    guardPattern = (uint32_t)pattern;
    guardCount = count;
}

static uint32_t readWord(const unsigned char* at)
{
    uint32_t word;
    // The high guards start right after the user bytes, for example at offset 5 of a 5-byte block,
    // so words are copied rather than read through a uint32_t pointer.
    memcpy(&word, at, sizeof word);
    return word;
}

static void writeWord(unsigned char* at, uint32_t word)
{
    memcpy(at, &word, sizeof word);
}

void* guardcAlloc(int n, int s, const char* file, int line)
{
    if (n < 0 || s <= 0) {
        tstError(TST_ERR_NOMEM, "guardcAlloc", "", file, line);
        return NULL;
    }
    int count = guardCount;
    uint32_t pattern = guardPattern;
    // The guards and header take 16 * count + 8 bytes, rounded up here to whole elements. With n =
    // 3, s = 4 and count = 3 that is 56 bytes or 14 elements, so 17 elements are requested:
    // exactly 12 + 56 = 68 bytes.
    size_t elements = (size_t)n + ((size_t)s + 16 * (size_t)count + 7) / (size_t)s;
    unsigned char* base = (unsigned char*)calloc(elements, (size_t)s);
    if (!base) {
        tstError(TST_ERR_NOMEM, "guardcAlloc", "", file, line);
        return NULL;
    }
    size_t bytes = (size_t)n * (size_t)s;
    unsigned char* p = base;
    for (int i = 0; i < count - 1; i++, p += 8) {
        writeWord(p, pattern ^ kLowMix);
        writeWord(p + 4, pattern);
    }
    writeWord(p, (uint32_t)count);
    writeWord(p + 4, (uint32_t)bytes);
    p += 8;
    // This pair sits at a fixed distance below the user bytes whatever the count is, which lets
    // guardCheck find the pattern at user - 4 and the header at user - 16.
    writeWord(p, pattern ^ kLowMix);
    writeWord(p + 4, pattern);
    p += 8;
    unsigned char* user = p;
    p += bytes;
    for (int i = 0; i < count; i++, p += 8) {
        writeWord(p, pattern ^ kHighMix);
        writeWord(p + 4, ~pattern);
    }
    guardedBytes += (int)bytes;
    return user;
}

int guardCheck(void* block, const char* file, int line)
{
    if (!block) return 0;
    unsigned char* user = (unsigned char*)block;
    // The pattern comes from the block, not from guardPattern, which may have changed since the
    // allocation.
    uint32_t pattern = readWord(user - 4);
    if (readWord(user - 8) != (pattern ^ kLowMix)) {
        tstError(TST_ERR_CORRUPT, "guardCheck", "Base(low) guard", file, line);
        return -1;
    }
    unsigned char* header = user - 16;
    int count = (int)readWord(header);
    int bytes = (int)readWord(header + 4);
    /* A header out of range is a broken low guard: nothing below it or
       above the user bytes can be found. */
    if (count < 1 || count > 16 || bytes < 0) {
        tstError(TST_ERR_CORRUPT, "guardCheck", "Low guard", file, line);
        return -1;
    }
    // Walks down from the header, which is trusted only after the range test above. For count = 3
    // the pairs are at user - 24 and user - 32.
    for (int i = 1; i < count; i++) {
        unsigned char* pair = header - 8 * i;
        if (readWord(pair) != (pattern ^ kLowMix) || readWord(pair + 4) != pattern) {
            tstError(TST_ERR_CORRUPT, "guardCheck", "Low guard", file, line);
            return -1;
        }
    }
    unsigned char* high = user + bytes;
    // Reached only with sound low guards, so a block damaged on both sides returns -1, not 1.
    for (int i = 0; i < count; i++, high += 8) {
        if (readWord(high) != (pattern ^ kHighMix) || readWord(high + 4) != ~pattern) {
            tstError(TST_ERR_CORRUPT, "guardCheck", "High guard", file, line);
            return 1;
        }
    }
    return 0;
}

void* guardFree(void* block, const char* file, int line)
{
    if (!block) return NULL;
    // A damaged block gives two reports, one from guardCheck and one from here, and stays counted
    // in guardedBytes.
    if (guardCheck(block, file, line) != 0) {
        tstError(TST_ERR_INTERNAL, "guardFree", "Unable to free corrupted memory",
                 file, line);
        return block;
    }
    unsigned char* user = (unsigned char*)block;
    unsigned char* header = user - 16;
    int count = (int)readWord(header);
    int bytes = (int)readWord(header + 4);
    // Steps back over the count - 1 pairs to the address calloc returned: user - 32 for count = 3.
    unsigned char* base = header - 8 * (count - 1);
    memset(base, 0, (size_t)(user - base));
    free(base);
    guardedBytes -= bytes;
    return NULL;
}

int guardAllocatedSince(int base)
{
    // Call with 0 to take a mark, then pass that mark later to get the change since then.
    return guardedBytes - base;
}

void* tstmAlloc(int bytes, const char* file, int line)
{
    // A size of 0 asks for one byte, because malloc(0) may return NULL and would look like
    // exhausted memory. A negative size is reported the same way as exhaustion.
    void* block = bytes >= 0 ? malloc(bytes > 0 ? (size_t)bytes : 1) : NULL;
    if (!block) tstError(TST_ERR_NOMEM, "tstmAlloc", "", file, line);
    return block;
}

void* tstreAlloc(void* block, int bytes, const char* file, int line)
{
    // Asking for one byte instead of 0 keeps realloc from possibly freeing the block and returning
    // NULL. Keep the old pointer until the result is known.
    void* grown = bytes >= 0 ? realloc(block, bytes > 0 ? (size_t)bytes : 1) : NULL;
    if (!grown) tstError(TST_ERR_NOMEM, "tstreAlloc", "", file, line);
    return grown;
}

void* tstFree(void* block)
{
    if (block) free(block);
    return NULL;
}

static void* zeroed(int n, size_t size, const char* name, int line)
{
    void* block = n >= 0 ? calloc(n > 0 ? (size_t)n : 1, size) : NULL;
    // The report carries the line of the typed wrapper in this file, not that of its caller.
    if (!block) tstError(TST_ERR_NOMEM, name, "", __FILE__, line);
    return block;
}

float* tstsbAllocate(int n)
{
    return (float*)zeroed(n, sizeof(float), "tstsbAllocate", __LINE__);
}

double* tstdbAllocate(int n)
{
    return (double*)zeroed(n, sizeof(double), "tstdbAllocate", __LINE__);
}

int16_t* tstwbAllocate(int n)
{
    return (int16_t*)zeroed(n, sizeof(int16_t), "tstwbAllocate", __LINE__);
}

int* tstibAllocate(int n)
{
    return (int*)zeroed(n, sizeof(int), "tstibAllocate", __LINE__);
}

int32_t* tstlbAllocate(int n)
{
    return (int32_t*)zeroed(n, sizeof(int32_t), "tstlbAllocate", __LINE__);
}
