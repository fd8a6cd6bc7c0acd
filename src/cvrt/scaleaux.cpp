/*
 * scaleaux.cpp - the description of a scaling pair and the reference
 * formulas of the integer scaling test.
 */
#include "scaleaux.h"
#include "tst.h"

// Describes a pair of images in the test's output and computes the expected image of an integer
// scaling. The reference walks a region common to both images: originOf finds each image's start,
// elementAt turns channel, row and column into an address, readValue widens the source element to
// 64 bits, applyRule converts it and storeLowBits writes it. The two 8-bit functions only supply a
// rule to scaleRefRule.
#define SCALE_OUT (TW_RUN | TW_CON | TW_SUM)

static const char* depthName(int depth)
{
    switch (depth) {
    case VEK_DEPTH_8U: return "8U";
    case VEK_DEPTH_8S: return "8S";
    case VEK_DEPTH_16U: return "16U";
    case VEK_DEPTH_16S: return "16S";
    case VEK_DEPTH_32S: return "32S";
    case VEK_DEPTH_32F: return "32F";
    }
    // The caller leaves out the depth line for a depth without a name.
    return NULL;
}

/* Lines 3 to 5 of an image's description ("src" or "dst"). */
static void printImage(const char* name, const VekImage* image)
{
    if (image->tileInfo)
        tstWrite(SCALE_OUT, " %s is tiled image: width of tile=%d height of tile=%d \n", name,
                 image->tileInfo->width, image->tileInfo->height);
    else
        tstWrite(SCALE_OUT, " %s is not tiled image\n", name);
    if (image->roi) {
        const VekROI* roi = image->roi;
        tstWrite(SCALE_OUT, " %s: Width= %d Height=%d nChannels=%d coi=%d\n", name,
                 image->width, image->height, image->nChannels, roi->coi);
        tstWrite(SCALE_OUT,
                 " roi use for %s: xOffset=%d yOffset=%d roiWidth=%d roiHeight=%d\n", name,
                 roi->xOffset, roi->yOffset, roi->width, roi->height);
    } else {
        tstWrite(SCALE_OUT, " %s: Width= %d Height=%d nChannels=%d \n", name, image->width,
                 image->height, image->nChannels);
        tstWrite(SCALE_OUT, " roi is absent\n");
    }
    if (image->alphaChannel)
        tstWrite(SCALE_OUT, " %s->alphaChannel=%d \n", name, image->alphaChannel);
}

void scalePrintImages(VekImage* src, VekImage* dst)
{
    // Only the data order of src is reported. The text ends with a space after its line break,
    // which is why the src depth line below starts without one.
    tstWrite(SCALE_OUT, src->dataOrder == VEK_DATA_ORDER_PLANE ? " dataOrder == Plane\n "
                                                               : " dataOrder == Pixel\n ");
    const char* name = depthName(src->depth);
    if (name) tstWrite(SCALE_OUT, "src->depth=%s\n", name);
    printImage("src", src);
    name = depthName(dst->depth);
    if (name) tstWrite(SCALE_OUT, " dst->depth=%s\n", name);
    printImage("dst", dst);
    tstWrite(SCALE_OUT, " ---------------------------------------\n");
}

/* Where the walk of an image starts: its ROI origin and first processed
   channel. */
typedef struct {
    const VekImage* image;
    int x, y, first, bytes;
} ScaleOrigin;

static ScaleOrigin originOf(const VekImage* image)
{
    // Without an ROI the walk starts at pixel (0, 0) of channel 0.
    ScaleOrigin o = {image, 0, 0, 0, (image->depth & 0xFF) / 8};
    if (image->roi) {
        o.x = image->roi->xOffset;
        o.y = image->roi->yOffset;
        // coi counts from 1, and 0 means that no single channel is chosen: a coi of 3 starts the
        // walk at channel 2.
        if (image->roi->coi) o.first = image->roi->coi - 1;
    }
    return o;
}

/* Processed channel i, row j, column k from the origin. */
static char* elementAt(const ScaleOrigin* o, int i, int j, int k)
{
    const VekImage* img = o->image;
    // Offsets are formed in 64 bits so that large images do not overflow an int.
    int64_t row = o->y + j, col = o->x + k, ch = o->first + i;
    if (img->dataOrder == VEK_DATA_ORDER_PLANE)
        return img->imageData + ch * img->height * (int64_t)img->widthStep
               + row * img->widthStep + col * o->bytes;
    return img->imageData + row * img->widthStep + (col * img->nChannels + ch) * o->bytes;
}

static int64_t readValue(const char* p, int depth)
{
    switch (depth) {
    case VEK_DEPTH_8U: return *(const uint8_t*)p;
    case VEK_DEPTH_8S: return *(const int8_t*)p;
    case VEK_DEPTH_16U: return *(const uint16_t*)p;
    case VEK_DEPTH_16S: return *(const int16_t*)p;
    // Every depth not listed above is read as a signed 32-bit integer, so float images do not
    // belong here.
    default: return *(const int32_t*)p;
    }
}

static void storeLowBits(char* p, int depth, int64_t v)
{
    // Only the width matters: the low bits of a signed and an unsigned value are the same, so one
    // unsigned store serves both and nothing saturates.
    switch (depth & 0xFF) {
    case 8: *(uint8_t*)p = (uint8_t)v; break;
    case 16: *(uint16_t*)p = (uint16_t)v; break;
    default: *(uint32_t*)p = (uint32_t)v; break;
    }
}

static int64_t applyRule(const ScaleRule* r, int64_t x)
{
    if (!r->shift) return x * r->mul + r->add;
    // The shift form approximates a division without multiplying. With c = 0, a = 8, z = 8 and b =
    // 0, 65535 gives 65535 - 255 = 65280, then 255. The rule's constants must keep both
    // differences within 32 bits.
    int32_t v = (int32_t)x;
    return ((v - ((v - r->c) >> r->a)) >> r->z) + r->b;
}

void scaleRefRule(const VekImage* src, VekImage* dst, int width, int height, int channels,
                  const ScaleRule* rule)
{
    // The origins are taken separately, so the two ROIs may lie at different offsets; width,
    // height and channels must fit inside both images.
    ScaleOrigin s = originOf(src), d = originOf(dst);
    for (int i = 0; i < channels; i++)
        for (int j = 0; j < height; j++)
            for (int k = 0; k < width; k++)
                storeLowBits(elementAt(&d, i, j, k), dst->depth,
                             applyRule(rule, readValue(elementAt(&s, i, j, k), src->depth)));
}

void scaleRef8uTo32s(const VekImage* src, VekImage* dst, int width, int height, int channels)
{
    // 16843009 is 0x01010101, which repeats the byte in all four bytes: 255 becomes 4294967295,
    // and the offset brings it to 2147483647, while 0 becomes -2147483648.
    ScaleRule rule = {0, 16843009, -2147483648LL, 0, 0, 0, 0};
    scaleRefRule(src, dst, width, height, channels, &rule);
}

void scaleRef8sTo32s(const VekImage* src, VekImage* dst, int width, int height, int channels)
{
    // The same factor with an offset that puts both ends on the limits: -128 gives -2155905152 +
    // 8421504 = -2147483648, and 127 gives 2147483647.
    ScaleRule rule = {0, 16843009, 8421504, 0, 0, 0, 0};
    scaleRefRule(src, dst, width, height, channels, &rule);
}
