// The colour conversions' tests of whole pixels against the per-pixel form:
// an image written in all three channels is converted whole pixels at a
// time, a channel of interest pixel by pixel, and both must store the same
// values.
#ifndef VEK_COLOURWHOLE_H
#define VEK_COLOURWHOLE_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "vek.h"
#include "vek_testimg.h"

typedef void (*ColourWholeFn)(const VekImage*, VekImage*);

enum ColourWholeLayout { kWholePlain, kWholeRegion, kWholeMask, kWholeTiles };

// Converts src into whole, all three channels at once in the layout given,
// and into byChannel one channel of interest at a time, and expects every
// stored value alike.  whole and byChannel start alike; mask is a 1u image
// of their size.
inline void expectWholeAsByChannel(ColourWholeFn fn, VekImage* src, VekImage* whole,
                                   VekImage* byChannel, VekImage* mask, ColourWholeLayout layout)
{
    using namespace testimg;
    const int w = whole->width, h = whole->height;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) put(mask, x, y, 0, (x * 5 + y * 3) % 7 < 4);
    if (layout == kWholeRegion) {
        src->roi = vekCreateROI(0, 3, 2, w - 5, h - 4);
        whole->roi = vekCreateROI(0, 1, 3, w - 2, h - 3);
    }
    if (layout == kWholeMask) whole->maskROI = mask;
    if (layout == kWholeTiles) {
        TileStore srcTiles(src, 8, 16), dstTiles(whole, 16, 8);
        fn(srcTiles.tiled(), dstTiles.tiled());
        EXPECT_EQ(srcTiles.open(), 0);
        EXPECT_EQ(dstTiles.open(), 0);
        dstTiles.flush();
    } else {
        fn(src, whole);
    }
    EXPECT_EQ(vekGetErrStatus(), 0);
    // The same conversion one destination channel at a time.
    byChannel->maskROI = whole->maskROI;
    for (int c = 1; c <= 3; c++) {
        const VekROI* r = whole->roi;
        byChannel->roi = r ? vekCreateROI(c, r->xOffset, r->yOffset, r->width, r->height)
                           : vekCreateROI(c, 0, 0, w, h);
        fn(src, byChannel);
        vekDeleteROI(byChannel->roi);
        byChannel->roi = nullptr;
    }
    whole->maskROI = byChannel->maskROI = nullptr;
    for (int c = 0; c < 3; c++)
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                // The same value and, at 32f, the same sign of a zero.
                const double a = get(whole, x, y, c), b = get(byChannel, x, y, c);
                ASSERT_EQ(a, b) << x << "," << y << "," << c;
                ASSERT_EQ(std::signbit(a), std::signbit(b)) << x << "," << y << "," << c;
            }
}

// A 4096 x 4096 8u image of pixel order holding every 8u pixel once.
inline VekImage* every8uPixel()
{
    const int w = 4096, h = 4096;
    VekImage* src = testimg::image(3, 0, testimg::U8, testimg::P, testimg::TL, 4, w, h, "RGB");
    if (!src) return nullptr;
    for (int i = 0; i < w * h; i++) {
        uint8_t* p = (uint8_t*)src->imageData + (int64_t)(i / w) * src->widthStep + (i % w) * 3;
        p[0] = (uint8_t)(i >> 16);
        p[1] = (uint8_t)(i >> 8);
        p[2] = (uint8_t)i;
    }
    return src;
}

// The stored values that differ between src converted whole and one
// channel of interest at a time (whole and byChannel: 8u, src's size).
inline int64_t wholeDiffersFromByChannel(ColourWholeFn fn, const VekImage* src, VekImage* whole,
                                         VekImage* byChannel)
{
    const int w = src->width, h = src->height;
    fn(src, whole);
    for (int c = 1; c <= 3; c++) {
        byChannel->roi = vekCreateROI(c, 0, 0, w, h);
        fn(src, byChannel);
        vekDeleteROI(byChannel->roi);
        byChannel->roi = nullptr;
    }
    EXPECT_EQ(vekGetErrStatus(), 0);
    int64_t differ = 0;
    for (int y = 0; y < h; y++) {
        const uint8_t* a = (const uint8_t*)whole->imageData + (int64_t)y * whole->widthStep;
        const uint8_t* b = (const uint8_t*)byChannel->imageData + (int64_t)y * byChannel->widthStep;
        for (int x = 0; x < w * 3; x++) differ += a[x] != b[x];
    }
    return differ;
}

#endif
