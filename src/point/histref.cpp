/*
 * histref.cpp - references of the histogram algorithm test.
 */
#include "histref.h"
#include "tst.h"
#include "imgbasic.h"
#include "remapkit.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

// Computes expected results for histograms, contrast stretching and histogram equalization with
// plain loops over pixels, to set against what the library calls give. The loops share one
// addressing scheme: hrStart finds where a ROI begins, hrAt steps from there to a channel, column
// and row, and hrLoad and hrStore move one 8- or 16-bit element. Histogram counting reads the
// source's own mask, while stretching and equalization take an explicit mask, which combineMasks
// can build. The two "WithReference" functions run the library into one image and the reference
// into another, and compareHistImages then counts and prints the differing elements.
#define HR_OUT (TW_RUN | TW_CON | TW_LST)

/* The channel of interest's offset (0-based), 0 without one. */
static int hrChannelOffset(const VekImage* img)
{
    return img->roi && img->roi->coi ? img->roi->coi - 1 : 0;
}

/* Byte offset of the ROI's top-left element of channel 0 of the walk,
   element size es, pixel order taking n channels a pixel. */
static int64_t hrStart(const VekImage* img, int es, int n, int pixelOrder)
{
    // Worked example for pixel order: yOffset 2, widthStep 100, xOffset 5, 3 channels and 2-byte
    // elements give 200 + 5 * 3 * 2 = 230. In plane order a column is one element wide, so the
    // same ROI starts at 210 within its plane.
    int64_t off = 0;
    if (img->roi) {
        off = (int64_t)img->roi->yOffset * img->widthStep;
        off += (int64_t)img->roi->xOffset * es * (pixelOrder ? n : 1);
    }
    // Planes lie one after another, each height * widthStep bytes long, so the channel of interest
    // skips whole planes here. In pixel order hrAt adds that channel instead; adding it in both
    // places would count it twice.
    if (!pixelOrder) off += (int64_t)hrChannelOffset(img) * img->height * img->widthStep;
    return off;
}

/* Byte offset of channel c, column x, row r from the walk's start. */
static int64_t hrAt(const VekImage* img, int es, int n, int pixelOrder, int c, int x, int r)
{
    int64_t off = (int64_t)r * img->widthStep;
    // With 3 channels, 1-byte elements and coi 2, column 4 of walk channel 0 is at 4 * 3 + 1 + 0 =
    // 13 bytes into the row.
    if (pixelOrder)
        return off + ((int64_t)x * n + hrChannelOffset(img) + c) * es;
    return off + (int64_t)c * img->height * img->widthStep + (int64_t)x * es;
}

/* The source mask of the histogram references: its first row and bit. */
typedef struct {
    // Points into the mask image's data, which stays the image's own. The step is in bytes, and
    // bit0, from 0 to 7, is the bit within the first byte where column 0 lies.
    const unsigned char* row0;
    int step, bit0;
} HrSrcMask;

// Returns 0 and leaves the record untouched when the source has no mask. The mask's own ROI places
// it, not the image's: an xOffset of 13 moves row0 on by one byte and sets bit0 to 5.
static int hrSrcMask(const VekImage* src, HrSrcMask* m)
{
    const VekImage* mask = src->maskROI;
    if (!mask) return 0;
    m->row0 = (const unsigned char*)mask->imageData;
    m->step = mask->widthStep;
    m->bit0 = 0;
    if (mask->roi) {
        m->row0 += (int64_t)mask->roi->yOffset * mask->widthStep + mask->roi->xOffset / 8;
        m->bit0 = mask->roi->xOffset % 8;
    }
    return 1;
}

static int hrSrcMaskBit(const HrSrcMask* m, int x, int r)
{
    // The leftmost pixel is the highest bit of a byte. With bit0 = 5, column 2 is bit 7 of the
    // first byte (0x01) and column 3 moves on to bit 0 of the next (0x80).
    int bit = m->bit0 + x;
    return (m->row0[(int64_t)r * m->step + bit / 8] & (0x80 >> (bit % 8))) != 0;
}

/* The explicit mask of the look-up and equalization references. */
static int hrMaskBit(const VekImage* mask, int x, int r)
{
    // No mask means that each position takes part. A mask given here is read from its first row
    // and bit, and a ROI on it is ignored, so its position (0, 0) must match the top-left corner
    // of the image's ROI.
    if (!mask) return 1;
    const unsigned char* row = (const unsigned char*)mask->imageData + (int64_t)r * mask->widthStep;
    return (row[x / 8] & (0x80 >> (x % 8))) != 0;
}

// Elements are read as unsigned, so the result can index a table of 256 or 65536 entries directly.
static unsigned hrLoad(const char* p, int es)
{
    return es == 1 ? *(const uint8_t*)p : *(const uint16_t*)p;
}

static void hrStore(char* p, int es, unsigned v)
{
    if (es == 1) *(uint8_t*)p = (uint8_t)v;
    else *(uint16_t*)p = (uint16_t)v;
}

// Fills one table per channel with a bin for every level. Tables are picked by the real channel
// number, so with coi 2 the first one filled is luts[1]. Each needs room for levels values and
// levels + 1 keys.
static void hrComputeHisto(const VekImage* src, int width, int height, int channels,
                           VekLUT** luts, int levels, int es)
{
    HrSrcMask m = {NULL, 0, 0};
    const int masked = hrSrcMask(src, &m);
    const int pixelOrder = src->dataOrder == 0;
    const int n = src->nChannels;
    const char* start = src->imageData + hrStart(src, es, n, pixelOrder);
    const int off = hrChannelOffset(src);
    for (int c = 0; c < channels; c++) {
        VekLUT* t = luts[off + c];
        int* counts = (int*)vekMalloc(levels * (int)sizeof(int));
        // When this fails, the current table and those of later channels keep their old contents,
        // while earlier channels are already done.
        if (!counts) return;
        memset(counts, 0, (size_t)levels * sizeof(int));
        memset(t->value, 0, (size_t)levels * sizeof(int));
        // Bin j covers the values from key[j] up to but not including key[j + 1], so the last bin
        // needs one closing key, which is why the loop runs to levels inclusive.
        for (int j = 0; j <= levels; j++) t->key[j] = j;
        for (int r = 0; r < height; r++)
            for (int x = 0; x < width; x++)
                if (!masked || hrSrcMaskBit(&m, x, r))
                    counts[hrLoad(start + hrAt(src, es, n, pixelOrder, c, x, r), es)]++;
        for (int j = 0; j < levels; j++) t->value[j] += counts[j];
        vekFree(counts);
    }
}

void computeHistoReference8u(const VekImage* src, int width, int height, int channels,
                             VekLUT** luts)
{
    hrComputeHisto(src, width, height, channels, luts, 256, 1);
}

void computeHistoReference16u(const VekImage* src, int width, int height, int channels,
                              VekLUT** luts)
{
    hrComputeHisto(src, width, height, channels, luts, 65536, 2);
}

// Counts the zero and one bits into luts[0]; a channel of interest plays no part here. The
// source's bits are addressed like the mask's, by whole bytes plus a bit remainder, because a ROI
// may begin inside a byte. Image and mask keep separate start bits, as their ROIs can differ.
void computeHistoReference1u(const VekImage* src, int width, int height, VekLUT** luts)
{
    HrSrcMask m = {NULL, 0, 0};
    const int masked = hrSrcMask(src, &m);
    const unsigned char* row0 = (const unsigned char*)src->imageData;
    int bit0 = 0;
    if (src->roi) {
        row0 += (int64_t)src->roi->yOffset * src->widthStep + src->roi->xOffset / 8;
        bit0 = src->roi->xOffset % 8;
    }
    VekLUT* t = luts[0];
    int* counts = (int*)vekMalloc(2 * (int)sizeof(int));
    if (!counts) return;
    counts[0] = counts[1] = 0;
    t->value[0] = t->value[1] = 0;
    for (int j = 0; j <= 2; j++) t->key[j] = j;
    for (int r = 0; r < height; r++)
        for (int x = 0; x < width; x++) {
            if (masked && !hrSrcMaskBit(&m, x, r)) continue;
            int bit = bit0 + x;
            int v = (row0[(int64_t)r * src->widthStep + bit / 8] & (0x80 >> (bit % 8))) != 0;
            counts[v]++;
        }
    t->value[0] += counts[0];
    t->value[1] += counts[1];
    vekFree(counts);
}

// The new mask takes its layout from an existing one but carries no ROI, so its first bit is
// position (0, 0), as hrMaskBit expects.
static VekImage* hrMaskImage(const VekImage* like, int width, int height)
{
    VekImage* img = vekCreateImageHeader(1, 0, VEK_DEPTH_1U, "G", "G", like->dataOrder,
                                         like->origin, like->align, width, height, NULL, NULL,
                                         NULL, NULL);
    if (!img) return NULL;
    vekAllocateImage(img, 1, 0);
    if (!img->imageData) {
        vekDeallocate(img, 31);
        return NULL;
    }
    return img;
}

// Gives a mask of the size passed in: both masks combined with AND, or a copy of the single one
// present. With no mask on either image the result is NULL, which hrMaskBit takes as everything
// taking part. A returned image is new and the caller has to release it; width and height are only
// read.
VekImage* combineMasks(const VekImage* src, const VekImage* dst, const int* width,
                       const int* height)
{
    if (src->maskROI) {
        VekImage* img = hrMaskImage(src->maskROI, *width, *height);
        if (!img) return NULL;
        if (dst->maskROI) vekAnd(src->maskROI, dst->maskROI, img);
        else vekCopy(src->maskROI, img);
        return img;
    }
    if (dst->maskROI) {
        VekImage* img = hrMaskImage(dst->maskROI, *width, *height);
        if (!img) return NULL;
        vekCopy(dst->maskROI, img);
        return img;
    }
    return NULL;
}

/* Walks every taking-part position of the common extent in channels c0 to
   c1 - 1 of the walk and calls f(source element, destination element,
   channel). */
template <class F>
static void hrWalkPair(const VekImage* src, VekImage* dst, const VekImage* mask, int width,
                       int height, int c0, int c1, int es, F f)
{
    // Channel count and data order come from the source and are applied to the destination too, so
    // both images must share them. Row step, height, ROI and channel of interest are taken from
    // each image separately.
    const int pixelOrder = src->dataOrder == 0;
    const int n = src->nChannels;
    const char* s0 = src->imageData + hrStart(src, es, n, pixelOrder);
    char* d0 = dst->imageData + hrStart(dst, es, n, pixelOrder);
    for (int c = c0; c < c1; c++)
        for (int r = 0; r < height; r++)
            for (int x = 0; x < width; x++)
                if (hrMaskBit(mask, x, r))
                    f(s0 + hrAt(src, es, n, pixelOrder, c, x, r),
                      d0 + hrAt(dst, es, n, pixelOrder, c, x, r), c);
}

// Maps each element through the table of its source channel. The table's num counts keys, so there
// are num - 1 intervals, and the keys should rise so that a value falls into just one of them.
static void hrStretch(const VekImage* src, VekImage* dst, const VekImage* mask, int width,
                      int height, int channels, VekLUT** luts, int es)
{
    const int off = hrChannelOffset(src);
    const uint32_t low = es == 1 ? 0xFFu : 0xFFFFu;
    hrWalkPair(src, dst, mask, width, height, 0, channels, es,
               [&](const char* ps, char* pd, int c) {
        const VekLUT* t = luts[off + c];
        const int32_t v = (int32_t)hrLoad(ps, es);
        const int last = t->num - 1;
        uint32_t d = (uint32_t)v;
        // Values below the first key or at or above the last one are copied unchanged. With keys
        // 50 and 200, the value 200 itself is copied while 199 is mapped.
        if (v >= t->key[last] || v < t->key[0]) {
            hrStore(pd, es, d);
            return;
        }
        for (int i = 0; i < last; i++)
            if (t->key[i] <= v && v < t->key[i + 1]) {
                // A lookup table gives the interval's value as it is; otherwise the factor is
                // applied to the distance from the interval's lower key. With key 100, value 10
                // and factor 3, input 104 gives 10 + 3 * 4 = 22.
                if (t->interpolateType == VEK_LUT_LOOKUP)
                    d = (uint32_t)t->value[i];
                else   /* 32-bit arithmetic; only the low bits are kept */
                    d = (uint32_t)t->value[i] + (uint32_t)t->factor[i] * (uint32_t)(v - t->key[i]);
            }
        // Results wrap instead of saturating: 300 is stored as 44 in an 8-bit image. The unsigned
        // arithmetic above keeps this wrapping well defined for negative values and factors as
        // well.
        hrStore(pd, es, d & low);
    });
}

void contrastStretchReference8u(const VekImage* src, VekImage* dst, const VekImage* mask,
                                int width, int height, int channels, VekLUT** luts)
{
    hrStretch(src, dst, mask, width, height, channels, luts, 1);
}

void contrastStretchReference16u(const VekImage* src, VekImage* dst, const VekImage* mask,
                                 int width, int height, int channels, VekLUT** luts)
{
    hrStretch(src, dst, mask, width, height, channels, luts, 2);
}

void contrastStretchWithReference(VekImage* src, VekImage* dst, VekImage* ref, int unused,
                                  int width, int height, int channels, VekLUT** luts)
{
    (void)unused;
    // Both runs read the same source and tables but write to different images. The reference is
    // given no mask, so it covers the whole extent, and for depths other than 8U and 16U ref is
    // left as it was.
    vekContrastStretch(src, dst, luts);
    if (src->depth == VEK_DEPTH_8U)
        contrastStretchReference8u(src, ref, NULL, width, height, channels, luts);
    else if (src->depth == VEK_DEPTH_16U)
        contrastStretchReference16u(src, ref, NULL, width, height, channels, luts);
}

// For each channel, spreads the binned counts over single levels, turns them into running sums,
// maps the pixels by these sums and finally rewrites the counts of the destination channel's
// table. Where source and destination use the same channel offset, that is the very table read at
// the start, so a repeated call needs refilled counts. Keys must lie between 0 and levels, since
// they index the level arrays.
static void hrEqualize(const VekImage* src, VekImage* dst, const VekImage* mask, int width,
                       int height, int channels, VekLUT** luts, int es)
{
    const int levels = es == 1 ? 256 : 65536;
    const int so = hrChannelOffset(src), dof = hrChannelOffset(dst);
    for (int c = 0; c < channels; c++) {
        const VekLUT* in = luts[so + c];
        const int last = in->num - 1;
        int* hist = (int*)calloc((size_t)levels, sizeof(int));
        int* newHist = (int*)calloc((size_t)levels, sizeof(int));
        unsigned* map = (unsigned*)calloc((size_t)levels, sizeof(unsigned));
        // A failed allocation ends the work at this channel; earlier channels have already been
        // written. Freeing a null pointer does nothing, so the three need no separate checks.
        if (!hist || !newHist || !map) {
            free(hist);
            free(newHist);
            free(map);
            return;
        }
        for (int j = 1; j <= last; j++) {
            const int lo = in->key[j - 1], hi = in->key[j], count = in->value[j - 1];
            const int w = hi - lo;
            if (w < 2) {
                hist[hi - 1] = count;
                continue;
            }
            // A bin's count is shared evenly and the remainder goes to its last level, so the sum
            // stays exact. A bin from 0 to 4 holding 10 gives 2, 2, 2 and 4.
            for (int l = lo; l <= hi - 2; l++) hist[l] = count / w;
            hist[hi - 1] = count / w + count % w;
        }
        // From here on hist holds running sums, so its last entry is the total and a single
        // level's count is the difference of two neighbours.
        for (int l = 1; l < levels; l++) hist[l] += hist[l - 1];
        const int total = hist[levels - 1];
        /* A histogram that counts nothing maps nothing: the destination
           stays as it was and the rewritten counts are 0. */
        if (total != 0) {
            // A level's new value is its share of the total, rounded down: with a sum of 4 out of
            // 10, an 8-bit level becomes 4 * 255 / 10 = 102. The 64-bit product is needed because
            // a sum above about 8.4 million times 255 overflows an int. The 16-bit form divides
            // first in floating point; changing that order can shift a truncated result by one.
            for (int l = 0; l < levels; l++)
                map[l] = es == 1 ? (unsigned)((int64_t)hist[l] * 255 / total)
                                 : (unsigned)((65535.0 / total) * hist[l]);
            hrWalkPair(src, dst, mask, width, height, c, c + 1, es,
                       [&](const char* ps, char* pd, int) {
                hrStore(pd, es, map[hrLoad(ps, es)]);
            });
            // Several old levels can map to one new level, so their counts are added up.
            for (int l = 1; l < levels; l++) newHist[map[l]] += hist[l] - hist[l - 1];
        }
        VekLUT* out = luts[dof + c];
        // The new counts are gathered into the bins that the destination's table already has; its
        // keys are not changed.
        for (int j = 0; j < out->num - 1; j++) {
            int sum = 0;
            for (int l = out->key[j]; l < out->key[j + 1]; l++) sum += newHist[l];
            out->value[j] = sum;
        }
        free(hist);
        free(newHist);
        free(map);
    }
}

void histoEqualizeReference8u(const VekImage* src, VekImage* dst, const VekImage* mask,
                              int width, int height, int channels, VekLUT** luts)
{
    hrEqualize(src, dst, mask, width, height, channels, luts, 1);
}

void histoEqualizeReference16u(const VekImage* src, VekImage* dst, const VekImage* mask,
                               int width, int height, int channels, VekLUT** luts)
{
    hrEqualize(src, dst, mask, width, height, channels, luts, 2);
}

void histoEqualizeWithReference(VekImage* src, VekImage* dst, VekImage* ref, int unused,
                                int width, int height, int channels, VekLUT** libLuts,
                                VekLUT** refLuts)
{
    (void)unused;
    // The reference rewrites the counts in refLuts, so it has a set of tables apart from the
    // library's. Both sets need the same keys and counts beforehand for the two images to be
    // comparable.
    vekHistoEqualize(src, dst, libLuts);
    if (src->depth == VEK_DEPTH_8U)
        histoEqualizeReference8u(src, ref, NULL, width, height, channels, refLuts);
    else if (src->depth == VEK_DEPTH_16U)
        histoEqualizeReference16u(src, ref, NULL, width, height, channels, refLuts);
}

// Returns the number of differing elements, or -1 when either image's ROI geometry cannot be had.
// Only 8U and 16U are compared; other depths give 0 without a look at the data. The extent is the
// common size of the two ROIs, and the channel count is the expected image's.
int compareHistImages(const VekImage* expected, const VekImage* actual)
{
    int rb, rows, chE, chA;
    const int offE = getRoiGeometry(expected, &rb, &rows, &chE);
    const int offA = getRoiGeometry(actual, &rb, &rows, &chA);
    if (offE < 0 || offA < 0) return -1;
    int w, h;
    commonRoiSize(expected, actual, &w, &h);
    int es;
    if (expected->depth == VEK_DEPTH_8U) es = 1;
    else if (expected->depth == VEK_DEPTH_16U) es = 2;
    else return 0;
    const int plane = expected->dataOrder == 1;
    const int n = expected->nChannels;
    // Each format takes the same five integers in the same order, so the one print call below
    // serves them all.
    const char* format = plane ? (es == 1 ? "Test= %3d Function=%3d Channel=%d Line=%2d Column=%2d\n"
                                          : " Test= %3d Function=%5d Channel=%d Line=%2d Column=%2d\n")
                               : " Test= %5d Function=%5d Channel=%d Line=%2d Column=%2d\n";
    int count = 0;
    for (int ch = 0; ch < chE; ch++)
        for (int r = 0; r < h; r++)
            for (int x = 0; x < w; x++) {
                int64_t eo, ao;
                if (plane) {
                    // Each image is stepped with its own height and row step, so the two may
                    // differ in size or alignment. No channel of interest is added here, unlike in
                    // hrAt.
                    eo = offE + (int64_t)ch * expected->height * expected->widthStep
                       + (int64_t)r * expected->widthStep + (int64_t)x * es;
                    ao = offA + (int64_t)ch * actual->height * actual->widthStep
                       + (int64_t)r * actual->widthStep + (int64_t)x * es;
                } else {
                    eo = offE + (int64_t)r * expected->widthStep + ((int64_t)x * n + ch) * es;
                    ao = offA + (int64_t)r * actual->widthStep + ((int64_t)x * n + ch) * es;
                }
                unsigned a = hrLoad(expected->imageData + eo, es);
                unsigned b = hrLoad(actual->imageData + ao, es);
                if (a != b) {
                    count++;
                    // Channel, line and column are printed from 1 and relative to the compared
                    // area, not to the whole image.
                    tstWrite(HR_OUT, format, a, b, ch + 1, r + 1, x + 1);
                }
            }
    return count;
}

static void hrPrintOne(const VekImage* img, const char* name)
{
    if (img->tileInfo)
        tstWrite(HR_OUT, " %s is tiled image: width of tile=%d height of tile=%d \n", name,
                 img->tileInfo->width, img->tileInfo->height);
    else
        tstWrite(HR_OUT, " %s is not tiled image\n", name);
    if (img->roi) {
        tstWrite(HR_OUT, " %s: Width= %d Height=%d nChannels=%d coi=%d\n", name, img->width,
                 img->height, img->nChannels, img->roi->coi);
        tstWrite(HR_OUT, " roi use for %s: xOffset=%d yOffset=%d roiWidth=%d roiHeight=%d\n",
                 name, img->roi->xOffset, img->roi->yOffset, img->roi->width, img->roi->height);
    } else {
        tstWrite(HR_OUT, " %s: Width= %d Height=%d nChannels=%d \n", name, img->width,
                 img->height, img->nChannels);
        tstWrite(HR_OUT, " roi is absent\n");
    }
    if (img->alphaChannel) tstWrite(HR_OUT, " %s->alphaChannel=%d \n", name, img->alphaChannel);
}

// The destination may be NULL, as for a histogram, which has only a source. A depth outside the
// four cases prints no depth line.
void printHistConfig(const VekImage* src, const VekImage* dst)
{
    tstWrite(HR_OUT, src->dataOrder == 1 ? " dataOrder == Plane\n " : " dataOrder == Pixel\n ");
    switch (src->depth) {
    case VEK_DEPTH_8U: tstWrite(HR_OUT, "depth=8U\n"); break;
    case VEK_DEPTH_1U: tstWrite(HR_OUT, "depth=1U\n"); break;
    case VEK_DEPTH_16U: tstWrite(HR_OUT, "depth=16U\n"); break;
    case VEK_DEPTH_32S: tstWrite(HR_OUT, "depth=32S\n"); break;
    }
    hrPrintOne(src, "src");
    if (dst) hrPrintOne(dst, "dst");
    tstWrite(HR_OUT, " ---------------------------------------\n");
}
