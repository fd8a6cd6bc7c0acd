/*
 * layout.h - depths, row layout and single-element access.
 *
 * Layout of an image (and of one tile, which is laid out as an image of the
 * tile's size): a row holds width elements (times nChannels in pixel order);
 * widthStep is the row's bits rounded up to 8 x align bits, in bytes; plane
 * order holds nChannels planes of height rows, channel after channel; row 0
 * is the first row in memory whatever the origin.  A 1u element is one bit,
 * the most significant bit of a byte first; 1u images have one channel.
 *
 * Pixel data may start at any address (callers move imageData), so every
 * multi-byte element is read and written with memcpy.
 */
#ifndef VEK_SRC_LAYOUT_H
#define VEK_SRC_LAYOUT_H

#include <cmath>
#include <cstdint>
#include <cstring>

#include "vek.h"

namespace vk {

inline bool depthValid(int depth)
{
    switch (depth) {
    case VEK_DEPTH_1U: case VEK_DEPTH_8U: case VEK_DEPTH_8S:
    case VEK_DEPTH_16U: case VEK_DEPTH_16S: case VEK_DEPTH_32S:
    case VEK_DEPTH_32F:
        return true;
    }
    return false;
}

/* Bits of one element: 1, 8, 16 or 32 (valid depths only). */
inline int depthBits(int depth) { return depth & 0xFF; }

/* Bytes of one element; 0 for 1u, whose elements are bits. */
inline int depthBytes(int depth) { return depthBits(depth) / 8; }

inline bool alignValid(int align)
{
    return align == 4 || align == 8 || align == 16 || align == 32;
}

/* Range of an integer depth; 32f has none (returns +-infinity). */
inline double depthMin(int depth)
{
    switch (depth) {
    case VEK_DEPTH_1U: case VEK_DEPTH_8U: case VEK_DEPTH_16U: return 0;
    case VEK_DEPTH_8S:  return -128;
    case VEK_DEPTH_16S: return -32768;
    case VEK_DEPTH_32S: return -2147483648.0;
    }
    return -(double)INFINITY;
}

inline double depthMax(int depth)
{
    switch (depth) {
    case VEK_DEPTH_1U:  return 1;
    case VEK_DEPTH_8U:  return 255;
    case VEK_DEPTH_16U: return 65535;
    case VEK_DEPTH_8S:  return 127;
    case VEK_DEPTH_16S: return 32767;
    case VEK_DEPTH_32S: return 2147483647.0;
    }
    return INFINITY;
}

/* Bytes a row of the layout needs, before alignment (width and nChannels
 * positive).  Exact for a row of at most INT32_MAX elements; a longer row
 * (width and nChannels both large, whose bits can pass even 64 bits) gives
 * its number of elements, still more than an int holds, since only 1u has
 * elements below a byte and 1u has one channel. */
inline int64_t rowBytes(int width, int depth, int nChannels, int dataOrder)
{
    int64_t elements = width;
    if (dataOrder == VEK_DATA_ORDER_PIXEL) elements *= nChannels;
    if (elements > INT32_MAX) return elements;
    return (elements * depthBits(depth) + 7) / 8;
}

inline int64_t alignUp(int64_t bytes, int align)
{
    return (bytes + align - 1) / align * align;
}

inline int64_t widthStepOf(int width, int depth, int nChannels, int dataOrder, int align)
{
    return alignUp(rowBytes(width, depth, nChannels, dataOrder), align);
}

/* Number of planes of rows: nChannels in plane order, else 1. */
inline int planesOf(int nChannels, int dataOrder)
{
    return dataOrder == VEK_DATA_ORDER_PLANE ? nChannels : 1;
}

/* widthStep and imageSize of a valid layout of width x height, or false
 * when either does not fit an int.  Each product is checked before the next
 * is taken: all three factors may be near 2^31. */
inline bool layoutSizes(int width, int height, int depth, int nChannels, int dataOrder,
                        int align, int* widthStep, int* imageSize)
{
    int64_t step = widthStepOf(width, depth, nChannels, dataOrder, align);
    if (step > INT32_MAX) return false;
    int64_t size = step * height;
    if (size > INT32_MAX) return false;
    size *= planesOf(nChannels, dataOrder);
    if (size > INT32_MAX) return false;
    *widthStep = (int)step;
    *imageSize = (int)size;
    return true;
}

/* A value limited to the depth's range and truncated toward zero; NaN
 * becomes the maximum.  32f values pass unchanged. */
inline double saturate(double v, int depth)
{
    if (depth == VEK_DEPTH_32F) return v;
    double lo = depthMin(depth), hi = depthMax(depth);
    if (v < lo) return lo;
    if (!(v <= hi)) return hi;
    return std::trunc(v);
}

/* One element: p is its first byte; for 1u, bit is the element's mask
 * within that byte (0x80 for the leftmost column). */

inline int64_t loadBits(const char* p, uint8_t bit, int depth)
{
    switch (depth) {
    case VEK_DEPTH_1U: return (*(const uint8_t*)p & bit) ? 1 : 0;
    case VEK_DEPTH_8U: return *(const uint8_t*)p;
    case VEK_DEPTH_8S: return *(const int8_t*)p;
    case VEK_DEPTH_16U: { uint16_t v; std::memcpy(&v, p, 2); return v; }
    case VEK_DEPTH_16S: { int16_t v; std::memcpy(&v, p, 2); return v; }
    case VEK_DEPTH_32S:
    case VEK_DEPTH_32F: { int32_t v; std::memcpy(&v, p, 4); return v; }
    }
    return 0;
}

inline double loadValue(const char* p, uint8_t bit, int depth)
{
    if (depth == VEK_DEPTH_32F) {
        float f;
        std::memcpy(&f, p, 4);
        return f;
    }
    return (double)loadBits(p, bit, depth);
}

/* Stores the low bits of v (for 32f: v is the bit pattern). */
inline void storeBits(char* p, uint8_t bit, int depth, int64_t v)
{
    switch (depth) {
    case VEK_DEPTH_1U:
        if (v & 1) *(uint8_t*)p |= bit; else *(uint8_t*)p &= (uint8_t)~bit;
        return;
    case VEK_DEPTH_8U: case VEK_DEPTH_8S:
        *(uint8_t*)p = (uint8_t)v;
        return;
    case VEK_DEPTH_16U: case VEK_DEPTH_16S: {
        uint16_t w = (uint16_t)v;
        std::memcpy(p, &w, 2);
        return;
    }
    case VEK_DEPTH_32S: case VEK_DEPTH_32F: {
        uint32_t w = (uint32_t)v;
        std::memcpy(p, &w, 4);
        return;
    }
    }
}

/* Stores v saturated to the depth (see saturate); 32f stores the float. */
inline void storeValue(char* p, uint8_t bit, int depth, double v)
{
    if (depth == VEK_DEPTH_32F) {
        float f = (float)v;
        std::memcpy(p, &f, 4);
        return;
    }
    storeBits(p, bit, depth, (int64_t)saturate(v, depth));
}

} // namespace vk

#endif
