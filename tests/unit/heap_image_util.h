// Shared pieces of the tests of test images: a fixture that puts the run
// state into its start condition, and small image helpers.
#ifndef HEAP_IMAGE_UTIL_H
#define HEAP_IMAGE_UTIL_H

#include <gtest/gtest.h>

#include <string>

#include "cm_misc.h"
#include "cm_pixel.h"
#include "cm_tile.h"
#include "tst.h"

class HeapImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tvekInitSettings();
        tvekSetExitUnsupported(0);
        tstErrStatus = 0;
        vekSetErrStatus(0);
    }
    void TearDown() override
    {
        tvekSetExitUnsupported(0);
        tvekTempStringsFree();
    }
};

/* A plain image with unfilled data; NULL when the library refuses it. */
inline VekImage* newImage(int nChannels, int alpha, int depth, int order, int align, int width,
                          int height, const char* model = "RGB", const char* seq = "BGR")
{
    VekImage* image = vekCreateImageHeader(nChannels, alpha, depth, model, seq, order,
                                           VEK_ORIGIN_TL, align, width, height, nullptr,
                                           nullptr, nullptr, nullptr);
    if (image) tvekAllocateImage(image, 1, 0);
    return image;
}

inline int pixelInt(const VekImage* image, int channel, int y, int x)
{
    int v = 0;
    EXPECT_EQ(tvekGetPixelInt(image, channel, y, x, &v), 1)
        << "c=" << channel << " y=" << y << " x=" << x;
    return v;
}

inline double pixelValue(const VekImage* image, int channel, int y, int x)
{
    double v = 0;
    EXPECT_EQ(tvekGetPixel(image, channel, y, x, &v), 1)
        << "c=" << channel << " y=" << y << " x=" << x;
    return v;
}

/* "" when every element of a and b (whole images, plain or tiled) agrees,
   else where the first difference lies. */
inline std::string firstDifference(const VekImage* a, const VekImage* b)
{
    VekImage* pa = tvekCreateNonTiledImage(a);
    VekImage* pb = tvekCreateNonTiledImage(b);
    std::string where;
    if (!pa || !pb)
        where = "no plain copy";
    else if (pa->width != pb->width || pa->height != pb->height ||
             pa->nChannels != pb->nChannels || pa->depth != pb->depth)
        where = "different headers";
    for (int c = 0; where.empty() && c < pa->nChannels; c++)
        for (int y = 0; where.empty() && y < pa->height; y++)
            for (int x = 0; where.empty() && x < pa->width; x++) {
                int va, vb;
                tvekGetPixelInt(pa, c, y, x, &va);
                tvekGetPixelInt(pb, c, y, x, &vb);
                if (va != vb)
                    where = "c=" + std::to_string(c) + " y=" + std::to_string(y) +
                            " x=" + std::to_string(x) + ": " + std::to_string(va) +
                            " != " + std::to_string(vb);
            }
    if (pa) tvekDeleteImage(pa);
    if (pb) tvekDeleteImage(pb);
    return where;
}

#endif
