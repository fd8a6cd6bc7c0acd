/*
 * testimage.cpp - test images with colour waves, colour bars and LUV
 * waves.
 */
#include "testimage.h"
#include "tstcore.h"

#include <math.h>

// Creates test images and paints patterns into them: colour waves, colour bars or LUV waves.
// createTestImage makes the header, allocates the data and then calls the fill that was asked for.
// Each fill checks the depth first, then borrows the image through a PaintRegion and sets one
// vertical strip of one channel at a time. The caller's ROI is back in place when the fill
// returns, and unsupported depths leave the image unpainted.
#define TEST_OUT (TW_RUN | TW_CON | TW_SUM)

namespace {

/* Lends the image a region of its own and gives the old ROI back. */
struct PaintRegion {
    VekImage* image;
    // The ROI the image came with, possibly NULL. It stays untouched while the image points at roi
    // instead.
    VekROI* saved;
    VekROI* roi;
    explicit PaintRegion(VekImage* im) : image(im), saved(im->roi), roi(nullptr)
    {
        roi = vekCreateROI(0, 0, 0, im->width, im->height);
        // Set even when the creation failed. The fills then see ok() false and return, and the
        // destructor puts the old ROI back.
        image->roi = roi;
    }
    ~PaintRegion()
    {
        // The image gets its old ROI before the borrowed one is deleted, so it does not keep a
        // pointer to freed memory.
        image->roi = saved;
        if (roi) vekDeleteROI(roi);
    }
    bool ok() const { return roi != nullptr; }
    void set(int coi, int x, int width, int value)
    {
        // The strip runs over the full height from row 0; coi 0 selects no single channel.
        vekSetROI(roi, coi, x, 0, width, image->height);
        vekSet(image, value);
    }
    void setFP(int coi, int x, int width, float value)
    {
        vekSetROI(roi, coi, x, 0, width, image->height);
        vekSetFP(image, value);
    }
};

}  // namespace

void fillImageColorWaves(VekImage* image)
{
    double amplitude, offset = 0;
    switch (image->depth) {
    case VEK_DEPTH_8U: amplitude = 255.0; break;
    case VEK_DEPTH_16U: amplitude = 65535.0; break;
    // The offset moves the wave into the signed range: a sine of 0 gives -2147483648 and a sine of
    // 1 gives 2147483647, so the cast to int does not overflow.
    case VEK_DEPTH_32S: amplitude = 4294967295.0; offset = -2147483648.0; break;
    case VEK_DEPTH_1U:
        if (image->nChannels != 1) return;
        amplitude = 0;
        break;
    default: return;
    }
    PaintRegion paint(image);
    if (!paint.ok()) return;
    int width = image->width;
    if (image->depth == VEK_DEPTH_1U) {
        // Even columns are set and odd ones cleared: five columns read 1 0 1 0 1.
        for (int x = 0; x < width; ++x) paint.set(0, x, 1, x % 2 == 0 ? 1 : 0);
        return;
    }
    double p1 = TEST_WAVE_P, p2 = TEST_WAVE_P / 3.56, p3 = TEST_WAVE_P / 1.5643;
    double step = TEST_WAVE_P / width;
    int nChannels = image->nChannels;
    for (int x = 0; x < width; ++x) {
        // The absolute value folds the negative half waves up, so values run from offset to offset
        // + amplitude. At 8u a sine of -0.5 gives 127.5, stored as 127.
        paint.set(nChannels == 1 ? 0 : 1, x, 1, (int)(fabs(sin(p1)) * amplitude + offset));
        p1 -= step;
        if (nChannels > 1) {
            paint.set(2, x, 1, (int)(fabs(sin(p3)) * amplitude + offset));
            p3 += step;
        }
        if (nChannels > 2) {
            paint.set(3, x, 1, (int)(fabs(sin(p2)) * amplitude + offset));
            p2 -= step;
        }
        // A fourth channel gets the depth's lowest value: 0 for 8u and 16u, -2147483648 for 32s.
        if (nChannels == 4) paint.set(4, x, 1, (int)offset);
    }
}

void fillImageLuvWaves(VekImage* image)
{
    if (image->depth != VEK_DEPTH_32F || image->nChannels < 3) return;
    PaintRegion paint(image);
    if (!paint.ok()) return;
    double p1 = TEST_WAVE_P, p2 = TEST_WAVE_P / 3.56, p3 = TEST_WAVE_P / 1.5643;
    double step = TEST_WAVE_P / image->width;
    for (int x = 0; x < image->width; ++x) {
        // sin / 2 + 0.5 lies in 0..1, so the three channels span 0..100, -134..220 and -140..122.
        // A sine of 0 gives 50, 43 and -9.
        paint.setFP(1, x, 1, (float)((sin(p1) / 2 + 0.5) * 100));
        p1 -= step;
        paint.setFP(2, x, 1, (float)((sin(p2) / 2 + 0.5) * 354 - 134));
        p2 += step;
        paint.setFP(3, x, 1, (float)((sin(p3) / 2 + 0.5) * 262 - 140));
        p3 -= step;
    }
}

void fillImageColorBars(VekImage* image)
{
    // The bars from left to right: white, cyan, yellow, green, magenta, blue, red and black.
    static const struct { bool red, green, blue; } bars[8] = {
        {true, true, true},   {false, true, true},  {true, true, false},
        {false, true, false}, {true, false, true},  {false, false, true},
        {true, false, false}, {false, false, false}};
    int high, low;
    float highFP = 0.921875f, lowFP = 0.0625f;
    switch (image->depth) {
    case VEK_DEPTH_8U: high = 235; low = 16; break;
    case VEK_DEPTH_16U: high = 60415; low = 4096; break;
    case VEK_DEPTH_32S: high = 1811939327; low = -1879048193; break;
    // The integer levels are not used for 32f, which paints with highFP and lowFP.
    case VEK_DEPTH_32F: high = low = 0; break;
    default: return;
    }
    int w8 = image->width / 8, rem = image->width % 8;
    // With fewer than eight columns nothing is painted.
    if (w8 == 0) return;
    PaintRegion paint(image);
    if (!paint.ok()) return;
    bool redFirst = image->channelSeq[0] == 'R';
    int x = 0;
    for (int i = 0; i < 8; ++i) {
        // The first rem bars take one extra column each so that the bars fill the width: 83
        // columns make three bars of 11 and five of 10.
        int barWidth = i < rem ? w8 + 1 : w8;
        // Entry 0 is a filler that lets c serve both as index and as channel of interest, which
        // counts from 1. Any sequence that does not start with R is painted with blue in channel
        // 1.
        bool on[4] = {false, redFirst ? bars[i].red : bars[i].blue, bars[i].green,
                      redFirst ? bars[i].blue : bars[i].red};
        for (int c = 3; c >= 1; --c) {
            // A one-channel image gets the pattern of channel 1 only, and a fourth channel is not
            // painted.
            if (c > image->nChannels) continue;
            if (image->depth == VEK_DEPTH_32F)
                paint.setFP(c, x, barWidth, on[c] ? highFP : lowFP);
            else
                paint.set(c, x, barWidth, on[c] ? high : low);
        }
        x += barWidth;
    }
}

VekImage* createTestImage(const char* colorModel, const char* channelSeq, int nChannels,
                          int alphaChannel, int depth, int dataOrder, int align, int width,
                          int height, int fill)
{
    VekImage* image = vekCreateImageHeader(nChannels, alphaChannel, depth, colorModel,
                                           channelSeq, dataOrder, VEK_ORIGIN_TL, align, width,
                                           height, nullptr, nullptr, nullptr, nullptr);
    if (!image) {
        tstWrite(TEST_OUT, "\nNot enough memory for image header...\n");
        return nullptr;
    }
    if (depth == VEK_DEPTH_32F)
        vekAllocateImageFP(image, 1, 0.0f);
    else
        vekAllocateImage(image, 1, 0);
    if (!image->imageData) {
        // Header and data are enough here, as the header was created without ROI, mask or tile
        // info.
        vekDeallocate(image, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
        tstWrite(TEST_OUT, "\nNot enough memory for image data...\n");
        return nullptr;
    }
    // Any other value leaves the image as allocated. A fill that does not suit the depth, such as
    // 3 on an 8u image, does the same without an error.
    switch (fill) {
    case 1: fillImageColorWaves(image); break;
    case 2: if (depth != VEK_DEPTH_1U) fillImageColorBars(image); break;
    case 3: fillImageLuvWaves(image); break;
    }
    return image;
}
