/*
 * pixref.cpp - the pixel access test's reference pixel read and write and
 * its random integers.
 */
#include "pixref.h"
#include "fltrandom.h"
#include "tstrand.h"

#include <string.h>

// The result never leaves the int32_t range, because the width of the range and the final sum are
// both worked out in 64 bits.
int32_t randomIntAtLeast(int32_t a, int32_t b)
{
    // After this return b is greater than a, so the range below is at least 1 and range - 1 cannot
    // wrap around.
    if (a >= b) return b;
    // b - 1 cannot overflow here: b is greater than a, so it is not the smallest int32_t.
    if (a >= 0 && b - 1 <= TST_RAND_MAX) return fltRandomInRange(a, b);
    // The width can exceed an int32_t: a = -2147483648 and b = 2147483647 give 4294967295.
    uint64_t range = (uint64_t)((int64_t)b - a);
    // bits becomes the smallest count that can hold range - 1. A range of 100000 gives 17, since
    // 99999 lies between 65536 and 131072. A range of 1 gives 0, so r stays 0 and the loop below
    // ends on its first pass.
    int bits = 0;
    while (bits < 64 && ((range - 1) >> bits) != 0) bits++;
    // A shift by 64 is undefined in C++, so a full-width mask is written out separately.
    uint64_t keep = bits >= 64 ? ~(uint64_t)0 : ((uint64_t)1 << bits) - 1;
    uint64_t r;
    // Numbers at or above range are drawn again instead of reduced with a modulo, which would
    // favour the low values. With range 100000 two draws give 30 bits, the mask keeps 17 of them,
    // and 100000 to 131071 are rejected.
    do {
        r = 0;
        for (int got = 0; got < bits; got += 15) r = (r << 15) | (uint64_t)tstRand();
        r &= keep;
    } while (r >= range);
    // r may be above INT32_MAX, so the sum is made in 64 bits: -2147483648 + 4294967294 is
    // 2147483646, which fits again.
    return (int32_t)((int64_t)a + (int64_t)r);
}

/* Element index of value c of pixel (x, row) in a step-wide layout. */
static int64_t elementAt(const VekImage* image, int n, int x, int row, int step, int c)
{
    // Planes lie a whole image height apart, whatever the ROI. With height 4 and step 8, value 1
    // of pixel (3, 2) is element (1 x 4 + 2) x 8 + 3 = 51.
    if (image->dataOrder == VEK_DATA_ORDER_PLANE)
        return ((int64_t)c * image->height + row) * step + x;
    // With n = 3 and step 12, value 1 of pixel (3, 2) is element 24 + 9 + 1 = 34.
    return (int64_t)row * step + (int64_t)x * n + c;
}

// The element index is scaled to bytes here, so step must already be in elements of T. memcpy
// copies the bits without asking for an aligned address.
template <class T>
static void refGet(const VekImage* image, int n, int x, int row, int step, T* buffer)
{
    const char* data = image->imageData;
    for (int c = 0; c < n; c++)
        memcpy(&buffer[c], data + elementAt(image, n, x, row, step, c) * (int64_t)sizeof(T),
               sizeof(T));
}

// The mirror of refGet through the same elementAt, so a put followed by a get at the same
// coordinates returns the same bits.
template <class T>
static void refPut(VekImage* image, int n, int x, int row, int step, const T* buffer)
{
    char* data = image->imageData;
    for (int c = 0; c < n; c++)
        memcpy(data + elementAt(image, n, x, row, step, c) * (int64_t)sizeof(T), &buffer[c],
               sizeof(T));
}

void refGetPixel1U(const VekImage* image, int x, int row, void* buffer)
{
    // The leftmost pixel is the highest bit of its byte: x = 10 is byte 1 and mask 128 >> 2 = 32.
    // No channel enters the address, so the row is counted from the start of the data.
    const unsigned char* byte =
        (const unsigned char*)image->imageData + (int64_t)row * image->widthStep + x / 8;
    *(unsigned char*)buffer = (*byte & (128 >> (x % 8))) ? 1 : 0;
}

void refPutPixel1U(VekImage* image, int x, int row, const void* buffer)
{
    unsigned char* byte =
        (unsigned char*)image->imageData + (int64_t)row * image->widthStep + x / 8;
    // The byte is read, changed in one bit and written back, so the seven neighbouring pixels keep
    // their values.
    unsigned char bit = (unsigned char)(128 >> (x % 8));
    if (*(const unsigned char*)buffer & 1)
        *byte = (unsigned char)(*byte | bit);
    else
        *byte = (unsigned char)(*byte & ~bit);
}

void refGetPixel8U(const VekImage* i, int n, int x, int row, int step, uint8_t* b) { refGet(i, n, x, row, step, b); }
void refPutPixel8U(VekImage* i, int n, int x, int row, int step, const uint8_t* b) { refPut(i, n, x, row, step, b); }
void refGetPixel8S(const VekImage* i, int n, int x, int row, int step, int8_t* b) { refGet(i, n, x, row, step, b); }
void refPutPixel8S(VekImage* i, int n, int x, int row, int step, const int8_t* b) { refPut(i, n, x, row, step, b); }
void refGetPixel16U(const VekImage* i, int n, int x, int row, int step, uint16_t* b) { refGet(i, n, x, row, step, b); }
void refPutPixel16U(VekImage* i, int n, int x, int row, int step, const uint16_t* b) { refPut(i, n, x, row, step, b); }
void refGetPixel16S(const VekImage* i, int n, int x, int row, int step, int16_t* b) { refGet(i, n, x, row, step, b); }
void refPutPixel16S(VekImage* i, int n, int x, int row, int step, const int16_t* b) { refPut(i, n, x, row, step, b); }
void refGetPixel32S(const VekImage* i, int n, int x, int row, int step, int32_t* b) { refGet(i, n, x, row, step, b); }
void refPutPixel32S(VekImage* i, int n, int x, int row, int step, const int32_t* b) { refPut(i, n, x, row, step, b); }
// Moving the value as an integer word keeps every bit pattern, including those of NaNs, which a
// copy through floating point might change.
void refGetPixel32F(const VekImage* i, int n, int x, int row, int step, uint32_t* b) { refGet(i, n, x, row, step, b); }
void refPutPixel32F(VekImage* i, int n, int x, int row, int step, const uint32_t* b) { refPut(i, n, x, row, step, b); }

void refGetPixel(const VekImage* image, int x, int row, void* buffer)
{
    int n = image->nChannels, ws = image->widthStep;
    // widthStep is in bytes while the typed functions count in elements, hence the division by the
    // element size. A depth outside this list leaves buffer as it was.
    switch (image->depth) {
    case VEK_DEPTH_1U: refGetPixel1U(image, x, row, buffer); break;
    case VEK_DEPTH_8U: refGetPixel8U(image, n, x, row, ws, (uint8_t*)buffer); break;
    case VEK_DEPTH_8S: refGetPixel8S(image, n, x, row, ws, (int8_t*)buffer); break;
    case VEK_DEPTH_16U: refGetPixel16U(image, n, x, row, ws / 2, (uint16_t*)buffer); break;
    case VEK_DEPTH_16S: refGetPixel16S(image, n, x, row, ws / 2, (int16_t*)buffer); break;
    case VEK_DEPTH_32S: refGetPixel32S(image, n, x, row, ws / 4, (int32_t*)buffer); break;
    case VEK_DEPTH_32F: refGetPixel32F(image, n, x, row, ws / 4, (uint32_t*)buffer); break;
    }
}

void refPutPixel(VekImage* image, int x, int row, const void* buffer)
{
    int n = image->nChannels, ws = image->widthStep;
    // The divisors have to match those in refGetPixel, or a put and a get would address different
    // elements. An unlisted depth writes nothing.
    switch (image->depth) {
    case VEK_DEPTH_1U: refPutPixel1U(image, x, row, buffer); break;
    case VEK_DEPTH_8U: refPutPixel8U(image, n, x, row, ws, (const uint8_t*)buffer); break;
    case VEK_DEPTH_8S: refPutPixel8S(image, n, x, row, ws, (const int8_t*)buffer); break;
    case VEK_DEPTH_16U: refPutPixel16U(image, n, x, row, ws / 2, (const uint16_t*)buffer); break;
    case VEK_DEPTH_16S: refPutPixel16S(image, n, x, row, ws / 2, (const int16_t*)buffer); break;
    case VEK_DEPTH_32S: refPutPixel32S(image, n, x, row, ws / 4, (const int32_t*)buffer); break;
    case VEK_DEPTH_32F: refPutPixel32F(image, n, x, row, ws / 4, (const uint32_t*)buffer); break;
    }
}
