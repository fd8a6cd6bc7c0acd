/*
 * fltpixel.cpp - channel values by depth, border reading and saturation
 * for the filter tests.
 */
#include "fltpixel.h"

// Turns a position into an address, a value or a border value, and limits doubles to a depth's
// range. A border read goes through readBorder, which tests the position against the whole image's
// size, then returns the side's constant or moves the position inside and hands it to the depth's
// plain reader. From 8 bits up that reader dereferences the address from elementAddr, where the
// ROI origin is added. The 1-bit family computes its own positions, and only its address function
// adds the origin. Nothing is kept between calls, so their order is free.
static void roiOrigin(const VekImage* image, intptr_t* y0, intptr_t* x0)
{
    *y0 = image->roi ? image->roi->yOffset : 0;
    *x0 = image->roi ? image->roi->xOffset : 0;
}

/* Plane order puts a channel's plane widthStep x height bytes after the
   previous one, the whole image's height even when the ROI is smaller. */
template <typename T>
static T* elementAddr(const VekImage* image, int row, int col, int channel)
{
    intptr_t y0, x0;
    roiOrigin(image, &y0, &x0);
    intptr_t size = (intptr_t)sizeof(T);
    intptr_t colStep = size * image->nChannels, chanStep = size;
    // Interleaved channels lie one element apart and columns nChannels elements apart. With
    // widthStep 32, 8-bit data, three channels and no ROI, row 2, column 5, channel 3 is at byte
    // 64 + 15 + 2 = 81; in plane order with height 10 it is at 64 + 5 + 640 = 709.
    if (image->dataOrder == VEK_DATA_ORDER_PLANE) {
        colStep = size;
        chanStep = (intptr_t)image->widthStep * image->height;
    }
    return (T*)(image->imageData + (row + y0) * (intptr_t)image->widthStep +
                colStep * (col + x0) + chanStep * (channel - 1));
}

void fltRoiSize(const VekImage* image, int* width, int* height)
{
    /* A ROI's offsets may be anything a header holds: the room right of and
       below them is taken in 64 bits. */
    int64_t w = image->width, h = image->height;
    // With image width 10 and xOffset 7, a ROI width of 5 is cut to 3; with xOffset 12 the room is
    // -2, which ends as 0.
    if (image->roi) {
        const VekROI* roi = image->roi;
        if (roi->width < w - roi->xOffset) w = roi->width;
        else w -= roi->xOffset;
        if (roi->height < h - roi->yOffset) h = roi->height;
        else h -= roi->yOffset;
    }
    *width = w < 0 ? 0 : (int)w;
    *height = h < 0 ? 0 : (int)h;
}

// Rows and columns are tested apart, so a corner carries two bits: row -1, column 12 against a 10
// x 10 area gives 1 | 8 = 9.
int fltBorderRegion(int row, int col, int height, int width)
{
    int region = 0;
    if (row < 0) region |= FLT_REGION_TOP;
    if (row >= height) region |= FLT_REGION_BOTTOM;
    if (col < 0) region |= FLT_REGION_LEFT;
    if (col >= width) region |= FLT_REGION_RIGHT;
    return region;
}

unsigned fltPixelAddr1U(const VekImage* image, int row, int col, int channel)
{
    (void)channel;
    intptr_t y0, x0;
    roiOrigin(image, &y0, &x0);
    // widthStep counts bytes, hence the factor 8. Row 2, column 5 with widthStep 4 and no ROI
    // gives 64 + 5 = 69, which is byte 8, mask 0x80 >> 5.
    return (unsigned)((row + y0) * (intptr_t)image->widthStep * 8 + (col + x0));
}

uint8_t* fltPixelAddr8U(const VekImage* image, int row, int col, int channel)
{
    return elementAddr<uint8_t>(image, row, col, channel);
}

int8_t* fltPixelAddr8S(const VekImage* image, int row, int col, int channel)
{
    return elementAddr<int8_t>(image, row, col, channel);
}

uint16_t* fltPixelAddr16U(const VekImage* image, int row, int col, int channel)
{
    return elementAddr<uint16_t>(image, row, col, channel);
}

int16_t* fltPixelAddr16S(const VekImage* image, int row, int col, int channel)
{
    return elementAddr<int16_t>(image, row, col, channel);
}

int32_t* fltPixelAddr32S(const VekImage* image, int row, int col, int channel)
{
    return elementAddr<int32_t>(image, row, col, channel);
}

float* fltPixelAddr32F(const VekImage* image, int row, int col, int channel)
{
    return elementAddr<float>(image, row, col, channel);
}

static int sideConst(const VekImage* image, int side)
{
    return image->BorderConst[side & 3];
}

int fltBorderConst1U(const VekImage* image, int side)
{
    return sideConst(image, side) & 1;
}

uint8_t fltBorderConst8U(const VekImage* image, int side)
{
    return (uint8_t)sideConst(image, side);
}

int8_t fltBorderConst8S(const VekImage* image, int side)
{
    return (int8_t)(uint8_t)sideConst(image, side);
}

uint16_t fltBorderConst16U(const VekImage* image, int side)
{
    return (uint16_t)sideConst(image, side);
}

int16_t fltBorderConst16S(const VekImage* image, int side)
{
    return (int16_t)(uint16_t)sideConst(image, side);
}

int32_t fltBorderConst32S(const VekImage* image, int side)
{
    return sideConst(image, side);
}

float fltBorderConst32F(const VekImage* image, int side)
{
    return (float)sideConst(image, side);
}

int fltGetPixel1U(const VekImage* image, int row, int col, int channel)
{
    (void)channel;
    // The leftmost pixel is the byte's highest bit: column 10 is in byte 1 under a shift of 7 - 2
    // = 5.
    const unsigned char* byte = (const unsigned char*)image->imageData +
                                (intptr_t)row * image->widthStep + col / 8;
    return (*byte >> (7 - col % 8)) & 1;
}

uint8_t fltGetPixel8U(const VekImage* image, int row, int col, int channel)
{
    return *fltPixelAddr8U(image, row, col, channel);
}

int8_t fltGetPixel8S(const VekImage* image, int row, int col, int channel)
{
    return *fltPixelAddr8S(image, row, col, channel);
}

uint16_t fltGetPixel16U(const VekImage* image, int row, int col, int channel)
{
    return *fltPixelAddr16U(image, row, col, channel);
}

int16_t fltGetPixel16S(const VekImage* image, int row, int col, int channel)
{
    return *fltPixelAddr16S(image, row, col, channel);
}

int32_t fltGetPixel32S(const VekImage* image, int row, int col, int channel)
{
    return *fltPixelAddr32S(image, row, col, channel);
}

float fltGetPixel32F(const VekImage* image, int row, int col, int channel)
{
    return *fltPixelAddr32F(image, row, col, channel);
}

/* Period 2n with the edge value repeated: -1 reads 0, n reads n - 1. */
static int foldReflect(int v, int n)
{
    // The remainder keeps the sign of v, so the period is added and the remainder taken again. For
    // n = 4, -1 gives m = 7 and reads 0, and 5 gives m = 5 and reads 2. 64 bits keep 2n from
    // overflowing.
    long long period = 2LL * n;
    long long m = ((long long)v % period + period) % period;
    return (int)(m < n ? m : period - 1 - m);
}

static int foldWrap(int v, int n)
{
    long long m = ((long long)v % n + n) % n;
    return (int)m;
}

static int clampTo(int v, int n)
{
    return v < 0 ? 0 : v >= n ? n - 1 : v;
}

template <typename T>
static T readBorder(const VekImage* image, int row, int col, int channel,
                    T (*get)(const VekImage*, int, int, int),
                    T (*constant)(const VekImage*, int))
{
    int height = image->height, width = image->width;
    // The size is the whole image's, so a position beyond the ROI's size but within these bounds
    // is read as a plain value, not as border.
    int region = fltBorderRegion(row, col, height, width);
    if (region == 0) return get(image, row, col, channel);

    /* The corners take the top or the bottom side's mode. */
    int side = (region & FLT_REGION_TOP)      ? VEK_SIDE_TOP_INDEX
               : (region & FLT_REGION_BOTTOM) ? VEK_SIDE_BOTTOM_INDEX
               : (region & FLT_REGION_LEFT)   ? VEK_SIDE_LEFT_INDEX
                                              : VEK_SIDE_RIGHT_INDEX;

    // Stays null only on the paths that return from the switch, so the calls below always have a
    // function.
    int (*fold)(int, int) = nullptr;
    switch (image->BorderMode[side]) {
    case VEK_BORDER_REPLICATE:
        return get(image, clampTo(row, height), clampTo(col, width), channel);
    case VEK_BORDER_REFLECT: fold = foldReflect; break;
    case VEK_BORDER_WRAP: fold = foldWrap; break;
    default: return constant(image, side);
    }
    // Both coordinates of a corner are folded by the one mode chosen above: in a 4 x 4 image with
    // reflect on top, row -1, column 5 reads row 0, column 2, whatever the right side's mode.
    if (region & (FLT_REGION_TOP | FLT_REGION_BOTTOM)) row = fold(row, height);
    if (region & (FLT_REGION_LEFT | FLT_REGION_RIGHT)) col = fold(col, width);
    return get(image, row, col, channel);
}

int fltGetPixelBorder1U(const VekImage* image, int row, int col, int channel)
{
    return readBorder<int>(image, row, col, channel, fltGetPixel1U, fltBorderConst1U);
}

uint8_t fltGetPixelBorder8U(const VekImage* image, int row, int col, int channel)
{
    return readBorder<uint8_t>(image, row, col, channel, fltGetPixel8U, fltBorderConst8U);
}

int8_t fltGetPixelBorder8S(const VekImage* image, int row, int col, int channel)
{
    return readBorder<int8_t>(image, row, col, channel, fltGetPixel8S, fltBorderConst8S);
}

uint16_t fltGetPixelBorder16U(const VekImage* image, int row, int col, int channel)
{
    return readBorder<uint16_t>(image, row, col, channel, fltGetPixel16U,
                                fltBorderConst16U);
}

int16_t fltGetPixelBorder16S(const VekImage* image, int row, int col, int channel)
{
    return readBorder<int16_t>(image, row, col, channel, fltGetPixel16S,
                               fltBorderConst16S);
}

int32_t fltGetPixelBorder32S(const VekImage* image, int row, int col, int channel)
{
    return readBorder<int32_t>(image, row, col, channel, fltGetPixel32S,
                               fltBorderConst32S);
}

float fltGetPixelBorder32F(const VekImage* image, int row, int col, int channel)
{
    return readBorder<float>(image, row, col, channel, fltGetPixel32F, fltBorderConst32F);
}

template <typename T>
static T saturate(double x, double lo, double hi)
{
    // A NaN makes both comparisons false, which is why the lower test is negated; the cast then
    // only sees values within T's range. For 8U, 254.9 gives 254 and 300 gives 255.
    if (x > hi) return (T)hi;
    if (!(x >= lo)) return (T)lo;
    return (T)x;
}

uint8_t fltSaturate8U(double x)
{
    return saturate<uint8_t>(x, 0.0, 255.0);
}

int8_t fltSaturate8S(double x)
{
    return saturate<int8_t>(x, -128.0, 127.0);
}

uint16_t fltSaturate16U(double x)
{
    return saturate<uint16_t>(x, 0.0, 65535.0);
}

int16_t fltSaturate16S(double x)
{
    return saturate<int16_t>(x, -32768.0, 32767.0);
}

int32_t fltSaturate32S(double x)
{
    return saturate<int32_t>(x, -2147483648.0, 2147483647.0);
}
