/*
 * mpyref.cpp - reference product of packed real-complex spectra.
 */
#include "mpyref.h"

#include <math.h>
#include <stdint.h>

/* One channel of one image under its ROI: element (x, y) of the region at
   base[y * rowStep + x * colStep]. */
template <class T>
struct Channel {
    // Points at the region's element (0, 0), with the ROI offset and the channel already worked
    // in.
    T* base;
    intptr_t rowStep;
    intptr_t colStep;
    // The steps are intptr_t, so y * rowStep is computed at pointer width and does not overflow
    // int on large images.
    T& at(int x, int y) const { return base[y * rowStep + x * colStep]; }
};

template <class T>
static Channel<T> channelOf(const VekImage* image, int channel, int step)
{
    int x0 = image->roi ? image->roi->xOffset : 0;
    int y0 = image->roi ? image->roi->yOffset : 0;
    // The cast to T* comes before the addition, so step counts elements, not bytes.
    T* data = (T*)image->imageData + (intptr_t)y0 * step;
    Channel<T> c;
    c.rowStep = step;
    if (image->dataOrder == VEK_DATA_ORDER_PLANE) {
        // Channels count from 1 and each plane takes height * step elements: with height 10 and
        // step 16, channel 3 starts 2 * 10 * 16 = 320 elements after channel 1.
        c.base = data + (intptr_t)(channel - 1) * image->height * step + x0;
        c.colStep = 1;
    } else {
        // Channels lie side by side in a pixel: with 3 channels, x0 = 2 and channel 2, the base is
        // 2 * 3 + 1 = 7 elements into the row and the next column is at 10.
        c.base = data + (intptr_t)x0 * image->nChannels + (channel - 1);
        c.colStep = image->nChannels;
    }
    return c;
}

/* Saturated to the element's range and truncated toward zero; 32f stores
   the float. */
template <class T> static T store(double v);
template <> int8_t store<int8_t>(double v)
{
    // The range is tested before the cast, since converting an out-of-range double to an integer
    // is undefined. So 200 gives 127 and -3.7 gives -3.
    return (int8_t)(v < -128 ? -128 : v > 127 ? 127 : trunc(v));
}
template <> int16_t store<int16_t>(double v)
{
    return (int16_t)(v < -32768 ? -32768 : v > 32767 ? 32767 : trunc(v));
}
template <> int32_t store<int32_t>(double v)
{
    // Both limits are exactly representable as doubles, so the comparisons are exact.
    return (int32_t)(v < -2147483648.0 ? -2147483648.0 : v > 2147483647.0 ? 2147483647.0 : trunc(v));
}
template <> float store<float>(double v)
{
    return (float)v;
}

template <class T>
struct Product {
    Channel<T> a, b, r;

    void real(int x, int y) const
    {
        // The cast makes the multiplication a double one; two 32s elements multiplied as int could
        // overflow.
        r.at(x, y) = store<T>((double)a.at(x, y) * b.at(x, y));
    }
    /* (x1, y1) holds the real part, (x2, y2) the imaginary part. */
    void complex(int x1, int y1, int x2, int y2) const
    {
        // All four parts are read before either result is stored. For example (1 + 2i)(3 + 4i)
        // gives re = 3 - 8 = -5 and im = 6 + 4 = 10.
        double ar = a.at(x1, y1), ai = a.at(x2, y2);
        double br = b.at(x1, y1), bi = b.at(x2, y2);
        T re = store<T>(ar * br - ai * bi);
        T im = store<T>(ai * br + ar * bi);
        r.at(x1, y1) = re;
        r.at(x2, y2) = im;
    }
    /* The (re, im) pairs of row y between its real edge elements. */
    void pairs(int y, int w) const
    {
        // The last column that belongs to a pair. Width 7 gives 6, so the pairs are (1, 2), (3,
        // 4), (5, 6); width 8 also gives 6 and leaves column 7 to the caller. Widths 1 and 2 give
        // 0 and no pair.
        int last = w % 2 ? w - 1 : w - 2;
        for (int x = 1; x + 1 <= last; x += 2) complex(x, y, x + 1, y);
    }
    void realRow(int y, int w) const
    {
        real(0, y);
        if (w % 2 == 0 && w > 1) real(w - 1, y);
        pairs(y, w);
    }
    void rowPair(int y, int w) const
    {
        // The edge columns pair up vertically across rows y and y + 1, unlike the inner columns,
        // which pair within their row.
        complex(0, y, 0, y + 1);
        if (w % 2 == 0 && w > 1) complex(w - 1, y, w - 1, y + 1);
        pairs(y, w);
        pairs(y + 1, w);
    }
};

template <class T>
static void productRef(const VekImage* a, const VekImage* b, VekImage* ref, int channels,
                       int coiA, int coiB, int coiRef, int stepA, int stepB, int stepRef,
                       int w, int h)
{
    // Row 0 and column 0 are computed without a further test, so an empty region has to leave
    // here.
    if (w < 1 || h < 1) return;
    for (int k = 0; k < channels; ++k) {
        Product<T> p;
        // A channel of interest is used for every k; only 0 follows the loop, from channel 1. Each
        // image decides this for itself.
        p.a = channelOf<T>(a, coiA ? coiA : k + 1, stepA);
        p.b = channelOf<T>(b, coiB ? coiB : k + 1, stepB);
        p.r = channelOf<T>(ref, coiRef ? coiRef : k + 1, stepRef);
        p.realRow(0, w);
        // Height 5 gives row 0 and the pairs (1, 2), (3, 4). Height 6 gives the same pairs and
        // leaves row 5 to the line below as a row of its own.
        for (int y = 1; y < h - 1; y += 2) p.rowPair(y, w);
        if (h % 2 == 0) p.realRow(h - 1, w);
    }
}

void mpyRCPackRef8s(const VekImage* a, const VekImage* b, VekImage* ref, int channels,
                    int coiA, int coiB, int coiRef, int stepA, int stepB, int stepRef,
                    int width, int height)
{
    productRef<int8_t>(a, b, ref, channels, coiA, coiB, coiRef, stepA, stepB, stepRef,
                       width, height);
}

void mpyRCPackRef16s(const VekImage* a, const VekImage* b, VekImage* ref, int channels,
                     int coiA, int coiB, int coiRef, int stepA, int stepB, int stepRef,
                     int width, int height)
{
    productRef<int16_t>(a, b, ref, channels, coiA, coiB, coiRef, stepA, stepB, stepRef,
                        width, height);
}

void mpyRCPackRef32s(const VekImage* a, const VekImage* b, VekImage* ref, int channels,
                     int coiA, int coiB, int coiRef, int stepA, int stepB, int stepRef,
                     int width, int height)
{
    productRef<int32_t>(a, b, ref, channels, coiA, coiB, coiRef, stepA, stepB, stepRef,
                        width, height);
}

void mpyRCPackRef32f(const VekImage* a, const VekImage* b, VekImage* ref, int channels,
                     int coiA, int coiB, int coiRef, int stepA, int stepB, int stepRef,
                     int width, int height)
{
    productRef<float>(a, b, ref, channels, coiA, coiB, coiRef, stepA, stepB, stepRef,
                      width, height);
}
