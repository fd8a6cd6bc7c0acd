/*
 * kernel.cpp - convolution kernel records.
 *
 * A kernel is one block: the record, then its nCols x nRows values row by
 * row from the top, so that deleting it frees everything the library made.
 * The caller's values are copied in; the record never points at them.
 */
#include "vek.h"
#include "core/entry.h"
#include "core/error.h"
#include "core/memory.h"

#include <cstdint>
#include <cstring>

namespace {

/* Bytes of the record, rounded so that the values after it are aligned. */
template <class Record>
constexpr int64_t headBytes()
{
    return ((int64_t)sizeof(Record) + 15) / 16 * 16;
}

bool checkShape(vk::Call& call, int nCols, int nRows, int anchorX, int anchorY,
                const void* values)
{
    const char* bad = nullptr;
    if (nCols <= 0) bad = "nCols <= 0";
    else if (nRows <= 0) bad = "nRows <= 0";
    else if (anchorX < 0 || anchorX >= nCols) bad = "anchorX is not 0..nCols-1";
    else if (anchorY < 0 || anchorY >= nRows) bad = "anchorY is not 0..nRows-1";
    else if (!values) bad = "values == NULL";
    else if ((int64_t)nCols * nRows > INT32_MAX / 4) bad = "the kernel is too large";
    if (bad) VEK_RAISE(call, vk::kStsBadArg, bad);
    return !bad;
}

/* A new record of the shape, its values not yet set; NULL after an error. */
template <class Record, class Value>
Record* newKernel(vk::Call& call, int nCols, int nRows, int anchorX, int anchorY)
{
    int64_t count = (int64_t)nCols * nRows;
    char* block = (char*)vk::allocate(call, headBytes<Record>() + count * (int64_t)sizeof(Value));
    if (!block) return nullptr;
    Record* k = (Record*)block;
    std::memset(k, 0, sizeof(Record));
    k->nCols = nCols;
    k->nRows = nRows;
    k->anchorX = anchorX;
    k->anchorY = anchorY;
    k->values = (Value*)(block + headBytes<Record>());
    return k;
}

VekConvKernel* createInt(const char* func, int nCols, int nRows, int anchorX, int anchorY,
                         const void* values, bool eightBit, int nShiftR)
{
    vk::Call call(func);
    if (!checkShape(call, nCols, nRows, anchorX, anchorY, values)) return nullptr;
    if (nShiftR < 0) {
        VEK_RAISE(call, vk::kStsBadArg, "nShiftR < 0");
        return nullptr;
    }
    VekConvKernel* k = newKernel<VekConvKernel, int>(call, nCols, nRows, anchorX, anchorY);
    if (!k) return nullptr;
    int count = nCols * nRows;
    if (eightBit) {
        const signed char* v = (const signed char*)values;
        for (int i = 0; i < count; i++) k->values[i] = v[i];
    } else {
        std::memcpy(k->values, values, (size_t)count * sizeof(int));
    }
    k->nShiftR = nShiftR;
    return k;
}

/* The out-pointers of a read-back, refused when one is NULL; *values must
 * designate the caller's block of nCols x nRows values. */
bool checkOut(vk::Call& call, const void* kernel, const int* nCols, const int* nRows,
              const int* anchorX, const int* anchorY, void* const* values)
{
    const char* bad = nullptr;
    if (!kernel) bad = "kernel == NULL";
    else if (!nCols) bad = "nCols == NULL";
    else if (!nRows) bad = "nRows == NULL";
    else if (!anchorX) bad = "anchorX == NULL";
    else if (!anchorY) bad = "anchorY == NULL";
    else if (!values) bad = "values == NULL";
    else if (!*values) bad = "*values == NULL: no block to copy the values into";
    if (bad) VEK_RAISE(call, vk::kStsBadArg, bad);
    return !bad;
}

/* The record a read-back copies from: one the library made always holds;
 * one a caller made up may give no count to copy or nothing to copy from.
 * Checked before any field is written. */
template <class Record>
bool checkRecord(vk::Call& call, const Record* kernel)
{
    const char* bad = nullptr;
    if (kernel->nCols <= 0) bad = "kernel->nCols <= 0";
    else if (kernel->nRows <= 0) bad = "kernel->nRows <= 0";
    else if (!kernel->values) bad = "kernel->values == NULL";
    if (bad) VEK_RAISE(call, vk::kStsBadArg, bad);
    return !bad;
}

} // namespace

extern "C" {

VEK_API VekConvKernel* vekCreateConvKernel(int nCols, int nRows, int anchorX, int anchorY,
                                           const int* values, int nShiftR)
VEK_ENTRY {
    return createInt("vekCreateConvKernel", nCols, nRows, anchorX, anchorY, values, false,
                     nShiftR);
} VEK_EXIT_RETURN(nullptr)

VEK_API VekConvKernel* vekCreateConvKernelChar(int nCols, int nRows, int anchorX, int anchorY,
                                               const char* values, int nShiftR)
VEK_ENTRY {
    return createInt("vekCreateConvKernelChar", nCols, nRows, anchorX, anchorY, values, true,
                     nShiftR);
} VEK_EXIT_RETURN(nullptr)

VEK_API VekConvKernelFP* vekCreateConvKernelFP(int nCols, int nRows, int anchorX, int anchorY,
                                               const float* values)
VEK_ENTRY {
    vk::Call call("vekCreateConvKernelFP");
    if (!checkShape(call, nCols, nRows, anchorX, anchorY, values)) return nullptr;
    VekConvKernelFP* k = newKernel<VekConvKernelFP, float>(call, nCols, nRows, anchorX, anchorY);
    if (k) std::memcpy(k->values, values, (size_t)nCols * nRows * sizeof(float));
    return k;
} VEK_EXIT_RETURN(nullptr)

VEK_API void vekGetConvKernel(const VekConvKernel* kernel, int* nCols, int* nRows,
                              int* anchorX, int* anchorY, int** values, int* nShiftR)
VEK_ENTRY {
    vk::Call call("vekGetConvKernel");
    if (!checkOut(call, kernel, nCols, nRows, anchorX, anchorY, (void* const*)values)) return;
    if (!nShiftR) {
        VEK_RAISE(call, vk::kStsBadArg, "nShiftR == NULL");
        return;
    }
    if (!checkRecord(call, kernel)) return;
    *nCols = kernel->nCols;
    *nRows = kernel->nRows;
    *anchorX = kernel->anchorX;
    *anchorY = kernel->anchorY;
    std::memcpy(*values, kernel->values, (size_t)kernel->nCols * kernel->nRows * sizeof(int));
    *nShiftR = kernel->nShiftR;
} VEK_EXIT

VEK_API void vekGetConvKernelFP(const VekConvKernelFP* kernel, int* nCols, int* nRows,
                                int* anchorX, int* anchorY, float** values)
VEK_ENTRY {
    vk::Call call("vekGetConvKernelFP");
    if (!checkOut(call, kernel, nCols, nRows, anchorX, anchorY, (void* const*)values)
        || !checkRecord(call, kernel))
        return;
    *nCols = kernel->nCols;
    *nRows = kernel->nRows;
    *anchorX = kernel->anchorX;
    *anchorY = kernel->anchorY;
    std::memcpy(*values, kernel->values, (size_t)kernel->nCols * kernel->nRows * sizeof(float));
} VEK_EXIT

/* NULL is no kernel and nothing to do, as free(NULL). */
VEK_API void vekDeleteConvKernel(VekConvKernel* kernel)
VEK_ENTRY {
    vk::release(kernel);
} VEK_EXIT

VEK_API void vekDeleteConvKernelFP(VekConvKernelFP* kernel)
VEK_ENTRY {
    vk::release(kernel);
} VEK_EXIT

} // extern "C"
