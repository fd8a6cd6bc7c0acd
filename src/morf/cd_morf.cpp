/*
 * cd_morf.cpp - the reference erosion and dilation of the morphology tests.
 *
 * The source is copied whole into the interior of an image two pixels
 * wider and higher whose outer frame holds what the source's border modes
 * say lies beyond its edges; a 3 x 3 window around each source pixel of
 * the region is then read from that copy with vekGetPixel and its minimum
 * or maximum written with vekPutPixel into one channel of the destination.
 */
#include "cd_morf.h"
#include "tst.h"
#include "cm_numbers.h"

#include <stdint.h>
#include <string.h>
#include <algorithm>

#define CD_OUT (TW_RUN | TW_CON | TW_LST)

namespace {

enum { CD_ERODE = 1, CD_DILATE = 2 };

/* Bytes of one vekGetPixel buffer: 5 channels of 16 bits at most here, the
   rest of the depths kept room for. */
const int kPixelBytes = 64;


unsigned channelValue(const VekImage* image, const uint8_t* pixel, int c)
{
    switch (image->depth) {
    case VEK_DEPTH_1U: return pixel[0] & 1u;
    case VEK_DEPTH_8U: return pixel[c];
    case VEK_DEPTH_16U: {
        uint16_t v;
        memcpy(&v, pixel + 2 * c, 2);
        return v;
    }
    }
    return 0;
}

void setChannel(const VekImage* image, uint8_t* pixel, int c, unsigned value)
{
    switch (image->depth) {
    case VEK_DEPTH_1U: pixel[0] = (uint8_t)(value & 1u); break;
    case VEK_DEPTH_8U: pixel[c] = (uint8_t)value; break;
    case VEK_DEPTH_16U: {
        uint16_t v = (uint16_t)value;
        memcpy(pixel + 2 * c, &v, 2);
        break;
    }
    }
}

/* Every channel of the buffer set to the constant in the depth's width. */
void constantPixel(const VekImage* image, uint8_t* pixel, int value)
{
    memset(pixel, 0, kPixelBytes);
    if (image->depth == VEK_DEPTH_1U) {
        pixel[0] = (uint8_t)(value & 1);
        return;
    }
    for (int c = 0; c < image->nChannels; c++) {
        if (image->depth == VEK_DEPTH_8U) pixel[c] = (uint8_t)value;
        else if (image->depth == VEK_DEPTH_16U) setChannel(image, pixel, c, (unsigned)value & 0xFFFFu);
    }
}

/* Frame pixel (fx, fy) of side s from interior pixel (ix, iy) when the
   side's mode is replicate or reflect, (wx, wy) when it is wrap. */
void framePixel(VekImage* b, int s, int fx, int fy, int ix, int iy, int wx, int wy)
{
    uint8_t pixel[kPixelBytes];
    switch (b->BorderMode[s]) {
    case VEK_BORDER_CONSTANT: constantPixel(b, pixel, b->BorderConst[s]); break;
    case VEK_BORDER_REPLICATE:
    case VEK_BORDER_REFLECT: memset(pixel, 0, sizeof pixel); vekGetPixel(b, ix, iy, pixel); break;
    case VEK_BORDER_WRAP: memset(pixel, 0, sizeof pixel); vekGetPixel(b, wx, wy, pixel); break;
    default: return;
    }
    vekPutPixel(b, fx, fy, pixel);
}

/* The frame of a bordered copy; sides 0 top, 1 bottom, 2 left, 3 right.
   No frame pixel reads another. */
void cd_fill_border(VekImage* b)
{
    const int W = b->width, H = b->height;
    framePixel(b, 0, 0, 0, 1, 1, W - 2, H - 2);
    for (int x = 1; x <= W - 2; x++) framePixel(b, 0, x, 0, x, 1, x, H - 2);
    framePixel(b, 0, W - 1, 0, W - 2, 1, 1, H - 2);
    for (int y = 1; y <= H - 2; y++) framePixel(b, 2, 0, y, 1, y, W - 2, y);
    for (int y = 1; y <= H - 2; y++) framePixel(b, 3, W - 1, y, W - 2, y, 1, y);
    framePixel(b, 1, 0, H - 1, 1, H - 2, W - 2, 1);
    for (int x = 1; x <= W - 2; x++) framePixel(b, 1, x, H - 1, x, H - 2, x, 1);
    framePixel(b, 1, W - 1, H - 1, W - 2, H - 2, 1, 1);
}

void cd_put_morfology_result(VekImage* image, int x, int y, int channel, const unsigned* values,
                             int operation)
{
    uint8_t pixel[kPixelBytes];
    unsigned v = values[0];
    for (int k = 1; k < 9; k++) {
        if (operation == CD_ERODE) v = std::min(v, values[k]);
        else v = std::max(v, values[k]);
    }
    if (operation != CD_ERODE && operation != CD_DILATE) {
        tstWrite(CD_OUT, "\nUnexpected morfological operation...\n");
        v = ~0u;
    }
    memset(pixel, 0, sizeof pixel);
    vekGetPixel(image, x, y, pixel);
    setChannel(image, pixel, channel, v);
    vekPutPixel(image, x, y, pixel);
}

/* The extent of a clipped ROI along one axis. */
int extent(int offset, int size, int imageSize)
{
    if (offset > imageSize) return 0;
    return std::max(0, std::min(size, imageSize - offset));
}

void cd_morfology_pass(VekImage* b, VekImage* dst, int operation)
{
    const int W = b->width - 2, H = b->height - 2;
    int sx = 0, sy = 0, sw = W, sh = H, coi = 0;
    if (b->roi) {
        sx = b->roi->xOffset - 1;
        sy = b->roi->yOffset - 1;
        sw = b->roi->width;
        sh = b->roi->height;
        coi = b->roi->coi;
    }
    int dx = 0, dy = 0, dw = dst->width, dh = dst->height;
    if (dst->roi) {
        dx = dst->roi->xOffset;
        dy = dst->roi->yOffset;
        dw = dst->roi->width;
        dh = dst->roi->height;
    }
    const int w = std::min(extent(sx, sw, W), extent(dx, dw, dst->width));
    const int h = std::min(extent(sy, sh, H), extent(dy, dh, dst->height));
    if (w <= 0 || h <= 0) return;
    const int first = coi ? coi - 1 : 0, last = coi ? coi - 1 : b->nChannels - 1;
    uint8_t pixel[kPixelBytes];
    unsigned values[9];
    for (int c = first; c <= last; c++)
        for (int j = 0; j < h; j++)
            for (int i = 0; i < w; i++) {
                int k = 0;
                for (int r = 0; r < 3; r++)
                    for (int q = 0; q < 3; q++) {
                        memset(pixel, 0, sizeof pixel);
                        vekGetPixel(b, sx + i + q, sy + j + r, pixel);
                        values[k++] = channelValue(b, pixel, c);
                    }
                cd_put_morfology_result(dst, dx + i, dy + j, c, values, operation);
            }
}

void cdMorph(const char* name, VekImage* src, VekImage* dst, int nIteration, int operation,
             int line)
{
    const char* context = 0;
    int at = line;
    if (!src) context = "srcImage==0";
    else if (!dst) context = "dstImage==0";
    else if (!src->imageData) context = "srcImage->imageData==0", at = line + 1;
    else if (!dst->imageData) context = "dstImage->imageData==0", at = line + 2;
    else if (nIteration < 0) context = "nIteration<0", at = line + 3;
    else if (src->nChannels != dst->nChannels)
        context = "srcImage->nChannels != dstImage->nChannels", at = line + 6;
    else if (src->depth != dst->depth) context = "srcImage->depth != dstImage->depth", at = line + 7;
    if (context) {
        tstError(-105, name, context, __FILE__, at);
        return;
    }
    VekImage* b = cd_make_bordered_copy(src);
    if (!b) return;
    if (nIteration > 1)
        tstError(-105, name, "nIteration>1", __FILE__, line + 22);
    else
        cd_morfology_pass(b, dst, operation);
    vekDeallocate(b, VEK_IMAGE_ALL);
}

} // namespace

VekImage* cd_make_bordered_copy(VekImage* src)
{
    const int W = src->width, H = src->height;
    /* A side near INT_MAX has no bordered copy. */
    int bW, bH;
    if (!tvekSumOfProducts(W, 1, 2, 1, &bW) || !tvekSumOfProducts(H, 1, 2, 1, &bH)) return 0;
    VekImage* b = vekCreateImageHeader(src->nChannels, src->alphaChannel, src->depth,
                                       src->colorModel, src->channelSeq, src->dataOrder,
                                       src->origin, src->align, bW, bH, 0, 0, 0, 0);
    if (!b) return 0;
    vekAllocateImage(b, 0, 0);
    if (!b->imageData) {
        vekDeallocate(b, VEK_IMAGE_ALL);
        return 0;
    }
    b->roi = vekCreateROI(0, 1, 1, W, H);
    if (!b->roi) {
        vekDeallocate(b, VEK_IMAGE_ALL);
        return 0;
    }
    VekROI saved;
    const int hadRoi = src->roi != 0;
    if (hadRoi) {
        saved = *src->roi;
        vekSetROI(src->roi, 0, 0, 0, W, H);
    }
    vekCopy(src, b);
    if (hadRoi) *src->roi = saved;
    if (vekGetErrStatus() != 0) {
        vekDeallocate(b, VEK_IMAGE_ALL);
        return 0;
    }
    vekSetBorderMode(b, src->BorderMode[0], VEK_SIDE_TOP, src->BorderConst[0]);
    vekSetBorderMode(b, src->BorderMode[2], VEK_SIDE_LEFT, src->BorderConst[2]);
    vekSetBorderMode(b, src->BorderMode[3], VEK_SIDE_RIGHT, src->BorderConst[3]);
    vekSetBorderMode(b, src->BorderMode[1], VEK_SIDE_BOTTOM, src->BorderConst[1]);
    /* A ROI that starts at INT_MAX lies past the image either way: its
       shifted start stays at INT_MAX. */
    if (hadRoi)
        vekSetROI(b->roi, saved.coi, tvekClampInt((int64_t)saved.xOffset + 1),
                  tvekClampInt((int64_t)saved.yOffset + 1), saved.width, saved.height);
    cd_fill_border(b);
    return b;
}

void cd_Erode(VekImage* srcImage, VekImage* dstImage, int nIteration)
{
    cdMorph("cd_Erode", srcImage, dstImage, nIteration, CD_ERODE, 1138);
}

void cd_Dilate(VekImage* srcImage, VekImage* dstImage, int nIteration)
{
    cdMorph("cd_Dilate", srcImage, dstImage, nIteration, CD_DILATE, 1207);
}

/* ---- Frame filling in place --------------------------------------------- */

namespace {

/* Raw element access in the image data: rows widthStep apart, plane order
   plane after plane of height rows, 1u bits from the most significant bit. */
struct FrameData {
    VekImage* image;
    int bytes;   /* of one element; 0 for 1u */

    uint8_t* at(int x, int y, int c) const
    {
        const VekImage* im = image;
        if (im->dataOrder == VEK_DATA_ORDER_PLANE)
            return (uint8_t*)im->imageData + ((int64_t)c * im->height + y) * im->widthStep
                   + (int64_t)x * bytes;
        return (uint8_t*)im->imageData + (int64_t)y * im->widthStep
               + ((int64_t)x * im->nChannels + c) * bytes;
    }
    int64_t get(int x, int y, int c) const
    {
        if (bytes == 0) {
            const uint8_t* row = (const uint8_t*)image->imageData + (int64_t)y * image->widthStep;
            return (row[x >> 3] >> (7 - (x & 7))) & 1;
        }
        int64_t v = 0;
        memcpy(&v, at(x, y, c), bytes);
        return v;
    }
    void put(int x, int y, int c, int64_t v) const
    {
        if (bytes == 0) {
            uint8_t* row = (uint8_t*)image->imageData + (int64_t)y * image->widthStep;
            const uint8_t bit = (uint8_t)(0x80 >> (x & 7));
            row[x >> 3] = (uint8_t)((v & 1) ? row[x >> 3] | bit : row[x >> 3] & ~bit);
            return;
        }
        memcpy(at(x, y, c), &v, bytes);
    }
};

/* Side s (0 top, 1 bottom, 2 left, 3 right): its frame line's pixel k
   (0 .. n - 1 along the side) and the inner pixel it copies. */
void fillSide(const FrameData& f, int s)
{
    VekImage* im = f.image;
    const int W = im->width, H = im->height;
    const bool row = s < 2;
    const int n = row ? W : H;
    const int mode = im->BorderMode[s];
    /* The frame line, the adjacent inner line and the inner line next to
       the opposite side. */
    const int line = s == 0 || s == 2 ? 0 : (row ? H - 1 : W - 1);
    const int adjacent = s == 0 ? 1 : s == 1 ? H - 2 : s == 2 ? 1 : W - 2;
    const int opposite = s == 0 ? H - 2 : s == 1 ? 1 : s == 2 ? W - 2 : 1;
    const int channels = f.bytes == 0 ? 1 : im->nChannels;
    for (int c = 0; c < channels; c++)
        for (int k = 0; k < n; k++) {
            const int along = std::min(std::max(k, 1), n - 2);   /* ends from inner corners */
            int64_t v;
            if (mode == VEK_BORDER_CONSTANT) v = im->BorderConst[s];
            else if (mode == VEK_BORDER_REPLICATE || mode == VEK_BORDER_REFLECT)
                v = row ? f.get(along, adjacent, c) : f.get(adjacent, along, c);
            else if (mode == VEK_BORDER_WRAP)
                v = row ? f.get(along, opposite, c) : f.get(opposite, along, c);
            else return;
            if (row) f.put(k, line, c, v);
            else f.put(line, k, c, v);
        }
}

} // namespace

void cd_fill_frame(VekImage* image)
{
    if (!image || !image->imageData || image->width < 3 || image->height < 3) return;
    switch (image->depth) {
    case VEK_DEPTH_1U:
        if (image->dataOrder != VEK_DATA_ORDER_PLANE) return;
        break;
    case VEK_DEPTH_8U: case VEK_DEPTH_8S: case VEK_DEPTH_16U: case VEK_DEPTH_16S:
    case VEK_DEPTH_32S:
        break;
    default:
        return;
    }
    FrameData f{image, (image->depth & 0xFF) / 8};
    static const int order[4] = {0, 2, 3, 1};
    for (int s : order) fillSide(f, s);
}
