/*
 * cqacomp.cpp - algorithm tests of the library's eleven compare functions.
 *
 * One body, registered sixteen times (a group of functions and a depth
 * each), draws image sizes, then runs every function of its group over 63
 * layouts of regions of interest, channel of interest, data order, masks
 * and tiled operands.  The file's own reference comparison fills the
 * sources with random values and computes the expected result bits for the
 * same case; the library's result must agree bit by bit.  The first case
 * that differs ends the test.
 */
#include "tst.h"
#include "tstreg.h"
#include "tstrand.h"
#include "tstread.h"
#include "tstview.h"
#include "cm_tile.h"
#include "cm_cmp.h"
#include "fltrandom.h"
#include "cqacomp.h"

#include <math.h>
#include <stdint.h>
#include <string.h>
#include <time.h>

/* ---- Reference comparisons --------------------------------------------------- */

/* The processed region of one reference comparison. */
typedef struct {
    int c0, c1;          /* channel range, 1-based, inclusive */
    // The size common to all images and masks of the case, as worked out by compRegion.
    int w, h;
    // Top-left corners of the region in the first source, the second source and the result. The
    // pair for the second source stays 0 when there is none.
    int xA, yA, xB, yB, xD, yD;
    VekImage* mask;      /* combined mask, or NULL */
} CompRegion;

// Tells the two meanings of a 3 from tCompCheck apart: lack of memory, or a first difference at
// position 2, which is also returned as 2 + 1.
static int compCheckNoMemory;

static VekImage* compNewMask(int w, int h)
{
    VekImage* m = vekCreateImageHeader(1, 0, VEK_DEPTH_1U, "GRAY", "GRAY",
                                       VEK_DATA_ORDER_PIXEL, VEK_ORIGIN_TL, 4, w, h,
                                       NULL, NULL, NULL, NULL);
    if (!m) return NULL;
    vekAllocateImage(m, 1, 1);
    // The header can exist without pixel data. It is released here, so callers get either a usable
    // mask or NULL.
    if (!m->imageData) {
        vekDeallocate(m, 31);
        return NULL;
    }
    return m;
}

// Shrinks the size to what img offers, which is its ROI if it has one and otherwise the whole
// image. It never enlarges, so the order of the calls does not matter.
static void compLower(int* w, int* h, const VekImage* img)
{
    int iw = img->roi ? img->roi->width : img->width;
    int ih = img->roi ? img->roi->height : img->height;
    if (iw < *w) *w = iw;
    if (ih < *h) *h = ih;
}

static void compOrigin(const VekImage* img, int* x, int* y)
{
    *x = img->roi ? img->roi->xOffset : 0;
    *y = img->roi ? img->roi->yOffset : 0;
}

/* Steps 2 and 3 of a reference comparison: region, origins, combined mask.
   0 when the combined mask could not be made. */
static int compRegion(VekImage* a, VekImage* b, VekImage* d, CompRegion* r)
{
    // Channels are taken from the first source alone: all of them, or the single one its ROI
    // names. Channel settings in the other images' ROIs are not read.
    r->c0 = 1;
    r->c1 = a->nChannels;
    r->w = a->width;
    r->h = a->height;
    if (a->roi) {
        if (a->roi->coi != 0) r->c0 = r->c1 = a->roi->coi;
        r->w = a->roi->width;
        r->h = a->roi->height;
    }
    compOrigin(a, &r->xA, &r->yA);
    r->xB = r->yB = 0;
    if (b) {
        // The region ends up as the smallest extent of all operands. Widths of 90 for the first
        // source, 74 for the second and 50 for the result give 50, and a 60-wide mask changes
        // nothing.
        compLower(&r->w, &r->h, b);
        compOrigin(b, &r->xB, &r->yB);
    }
    compLower(&r->w, &r->h, d);
    compOrigin(d, &r->xD, &r->yD);
    if (a->maskROI) compLower(&r->w, &r->h, a->maskROI);
    if (d->maskROI) compLower(&r->w, &r->h, d->maskROI);
    if (b && b->maskROI) compLower(&r->w, &r->h, b->maskROI);

    r->mask = NULL;
    // The combined mask is a new image even when only one mask exists, so the caller can free it
    // without touching the masks that belong to the images.
    if (a->maskROI || d->maskROI) {
        r->mask = compNewMask(r->w, r->h);
        if (!r->mask) return 0;
        if (a->maskROI && d->maskROI)
            vekAnd(a->maskROI, d->maskROI, r->mask);
        else
            vekCopy(a->maskROI ? a->maskROI : d->maskROI, r->mask);
    }
    if (b && b->maskROI) {
        if (r->mask) {
            // The AND is done in place, adding the third mask to the combination of the first two.
            vekAnd(r->mask, b->maskROI, r->mask);
        } else {
            r->mask = compNewMask(r->w, r->h);
            // Nothing needs freeing on this failure, because this branch is reached only when no
            // combined mask existed yet.
            if (!r->mask) return 0;
            vekCopy(b->maskROI, r->mask);
        }
    }
    return 1;
}

// Bits are stored with the leftmost pixel in the highest bit. For x = 10 the byte is 1 and the
// shift is 7 - 2 = 5. compPutBit uses the same order, with 0x80 >> 2 = 0x20 for that pixel.
static int compGetBit(const VekImage* img, int x, int y)
{
    const unsigned char* row = (const unsigned char*)img->imageData + (int64_t)y * img->widthStep;
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

static void compPutBit(VekImage* img, int x, int y, int v)
{
    unsigned char* row = (unsigned char*)img->imageData + (int64_t)y * img->widthStep;
    unsigned char bit = (unsigned char)(0x80 >> (x & 7));
    if (v)
        row[x >> 3] |= bit;
    else
        row[x >> 3] &= (unsigned char)~bit;
}

/* Channel c (1-based) of pixel (x, y). */
static char* compElem(const VekImage* img, int x, int y, int c)
{
    // The low byte of the depth is the number of bits per channel, so this gives the element size
    // in bytes. One-bit images do not fit this scheme and go through compGetBit and compPutBit
    // instead.
    int e = (img->depth & 0xFF) / 8;
    char* base = img->imageData + (int64_t)y * img->widthStep;
    // Interleaved data: for x = 5 and channel 2 of a three-channel 16-bit image, the offset in the
    // row is (5 * 3 + 1) * 2 = 32 bytes.
    if (img->dataOrder == VEK_DATA_ORDER_PIXEL)
        return base + ((int64_t)x * img->nChannels + (c - 1)) * e;
    // In plane order whole planes follow one another, each widthStep * height bytes long, so
    // channel 3 lies two planes further on.
    return base + (int64_t)(c - 1) * img->widthStep * img->height + (int64_t)x * e;
}

// Wider elements are written with memcpy, which asks for no alignment of p and breaks no aliasing
// rule. The default branch writes a full 32-bit integer.
static void compStore(const VekImage* img, char* p, int v)
{
    switch (img->depth) {
    case VEK_DEPTH_8U: *(uint8_t*)p = (uint8_t)v; break;
    case VEK_DEPTH_8S: *(int8_t*)p = (int8_t)v; break;
    case VEK_DEPTH_16U: {
        uint16_t u = (uint16_t)v;
        memcpy(p, &u, 2);
        break;
    }
    case VEK_DEPTH_16S: {
        int16_t s = (int16_t)v;
        memcpy(p, &s, 2);
        break;
    }
    default: memcpy(p, &v, 4); break;
    }
}

// Each depth is widened to int with its own signedness, so one integer comparison serves them all:
// a byte 0xFF is 255 as 8u and -1 as 8s.
static int compLoad(const VekImage* img, const char* p)
{
    uint16_t u16;
    int16_t s16;
    int32_t s32;
    switch (img->depth) {
    case VEK_DEPTH_8U: return *(const uint8_t*)p;
    case VEK_DEPTH_8S: return *(const int8_t*)p;
    case VEK_DEPTH_16U: memcpy(&u16, p, 2); return u16;
    case VEK_DEPTH_16S: memcpy(&s16, p, 2); return s16;
    default: memcpy(&s32, p, 4); return s32;
    }
}

/* 1 when the relation op fails between a and b. */
static int compFails(int a, int b, int op)
{
    // The operation codes are 0 for equal, 1 for less and 2 for greater. The same codes index the
    // function tables and the names in compGroups.
    if (op == 0) return a != b;
    if (op == 1) return !(a < b);
    return !(a > b);
}

static int compSelected(const CompRegion* r, int i, int j)
{
    // The mask is addressed from the corner of the region, not of an image. The arguments swap
    // places because i is the row and compGetBit takes x first.
    return !r->mask || compGetBit(r->mask, j, i);
}

// Fills the sources and works out the expected bits in the same pass. The result image supplies
// only geometry and its mask; its pixels are not touched. Returns 1 when done, 0 for an unknown
// operation and 3 when the combined mask could not be made. Bits of expected outside the region or
// the mask keep their earlier value, so expected and result must start out alike.
int tCompRef(VekImage* srcA, VekImage* srcB, VekImage* dst, VekImage* expected,
             int scalar, int op)
{
    CompRegion r;
    int i, j, c;
    if (op < 0 || op > 2) return 0;
    if (!compRegion(srcA, srcB, dst, &r)) return 3;
    for (i = 0; i < r.h; i++) {
        for (j = 0; j < r.w; j++) {
            int sel = compSelected(&r, i, j);
            if (srcA->depth == VEK_DEPTH_1U) {
                int a, b;
                // For one-bit sources a masked-out pixel is skipped before any random number is
                // drawn, so its source bits keep their old value. The deeper formats below fill
                // their sources first and test the mask afterwards.
                if (!sel) continue;
                compPutBit(srcA, r.xA + j, r.yA + i, !(tstRand() & 1));
                a = compGetBit(srcA, r.xA + j, r.yA + i);
                b = scalar;
                if (srcB) {
                    compPutBit(srcB, r.xB + j, r.yB + i, !(tstRand() & 1));
                    b = compGetBit(srcB, r.xB + j, r.yB + i);
                }
                compPutBit(expected, r.xD + j, r.yD + i, !compFails(a, b, op));
                continue;
            }
            // Depths outside this list, 32f among them, are passed over without being filled;
            // floating-point images have their own reference in compRefFloat.
            if (srcA->depth != VEK_DEPTH_8U && srcA->depth != VEK_DEPTH_16U
                && srcA->depth != VEK_DEPTH_32S && srcA->depth != VEK_DEPTH_8S
                && srcA->depth != VEK_DEPTH_16S)
                continue;
            for (c = r.c0; c <= r.c1; c++) {
                int v = tstRand();
                // The range is kept very small so that equal, smaller and greater pairs all turn
                // up often. For 8s and 16s the values 2 and 3 are negated, which leaves 0, 1, -2
                // and -3; the second source always gets 0 to 3.
                int a = v & 3;
                if ((srcA->depth == VEK_DEPTH_8S || srcA->depth == VEK_DEPTH_16S) && (v & 2))
                    a = -a;
                compStore(srcA, compElem(srcA, r.xA + j, r.yA + i, c), a);
                if (srcB) compStore(srcB, compElem(srcB, r.xB + j, r.yB + i, c), tstRand() & 3);
            }
            if (!sel) continue;
            // The bit starts at 1 and the first failing channel clears it, so a pixel passes only
            // if all compared channels do. Under equal, (1, 2, 3) against (1, 2, 0) gives 0
            // because of the third channel.
            compPutBit(expected, r.xD + j, r.yD + i, 1);
            for (c = r.c0; c <= r.c1; c++) {
                // The values are read back from the images, so what is compared is what the
                // storage type really holds.
                int a = compLoad(srcA, compElem(srcA, r.xA + j, r.yA + i, c));
                int b = srcB ? compLoad(srcB, compElem(srcB, r.xB + j, r.yB + i, c)) : scalar;
                if (compFails(a, b, op)) {
                    compPutBit(expected, r.xD + j, r.yD + i, 0);
                    break;
                }
            }
        }
    }
    if (r.mask) vekDeallocate(r.mask, 31);
    return 1;
}

/* The float reference: eps < 0 compares exactly by op, else within eps. */
static int compRefFloat(VekImage* srcA, VekImage* srcB, VekImage* dst, VekImage* expected,
                        float scalar, int op, double eps)
{
    CompRegion r;
    int i, j, c;
    if (op < 0 || op > 2) return 0;
    if (!compRegion(srcA, srcB, dst, &r)) return 3;
    for (i = 0; i < r.h; i++) {
        for (j = 0; j < r.w; j++) {
            for (c = r.c0; c <= r.c1; c++) {
                // The values are 0, 0.02, 0.04 and 0.06. Unequal ones are at least about 0.02
                // apart, twice the tolerance of 0.01, so rounding cannot tip a comparison across
                // the limit.
                float a = (float)(((tstRand() & 3) * 2) * 0.01);
                memcpy(compElem(srcA, r.xA + j, r.yA + i, c), &a, 4);
                if (srcB) {
                    float b = (float)(((tstRand() & 3) * 2) * 0.01);
                    memcpy(compElem(srcB, r.xB + j, r.yB + i, c), &b, 4);
                }
            }
            if (!compSelected(&r, i, j)) continue;
            compPutBit(expected, r.xD + j, r.yD + i, 1);
            for (c = r.c0; c <= r.c1; c++) {
                float a, b = scalar;
                int fails;
                memcpy(&a, compElem(srcA, r.xA + j, r.yA + i, c), 4);
                if (srcB) memcpy(&b, compElem(srcB, r.xB + j, r.yB + i, c), 4);
                // With a tolerance the operation code plays no part: a channel passes when the
                // difference, taken in double, is below eps. A negative eps leads to the exact
                // comparisons below.
                if (eps >= 0)
                    fails = fabs((double)a - (double)b) >= eps;
                else if (op == 0)
                    fails = a < b || a > b;
                else if (op == 1)
                    fails = a >= b;
                else
                    fails = !(a > b);
                if (fails) {
                    compPutBit(expected, r.xD + j, r.yD + i, 0);
                    break;
                }
            }
        }
    }
    if (r.mask) vekDeallocate(r.mask, 31);
    return 1;
}

int tCompRefFP(VekImage* srcA, VekImage* srcB, VekImage* dst, VekImage* expected,
               float scalar, int op)
{
    // Any negative tolerance would do; it only selects the exact comparison.
    return compRefFloat(srcA, srcB, dst, expected, scalar, op, -1.0);
}

int tCompRefEps(VekImage* srcA, VekImage* srcB, VekImage* dst, VekImage* expected,
                float scalar, int op)
{
    // Has to agree with the 0.01f that compCase passes to the library's tolerance functions.
    return compRefFloat(srcA, srcB, dst, expected, scalar, op, 0.01);
}

// Returns 0 when the images agree, otherwise 1 plus the position of the first difference. The
// whole image is compared, not just the ROI, so a write outside the region is noticed too. Where
// either image has a mask, only pixels it selects are looked at. After a nonzero result the caller
// must ask tCompCheckNoMemory whether the value is a position.
int tCompCheck(VekImage* result, VekImage* expected)
{
    int w = expected->width, h = expected->height, i, j;
    VekImage* mask = NULL;
    compCheckNoMemory = 0;
    if (expected->maskROI || result->maskROI) {
        mask = compNewMask(w, h);
        if (!mask) {
            compCheckNoMemory = 1;
            return 3;
        }
        if (expected->maskROI && result->maskROI)
            vekAnd(expected->maskROI, result->maskROI, mask);
        else
            vekCopy(expected->maskROI ? expected->maskROI : result->maskROI, mask);
    }
    for (i = 0; i < h; i++) {
        for (j = 0; j < w; j++) {
            if (mask && !compGetBit(mask, j, i)) continue;
            if (compGetBit(result, j, i) != compGetBit(expected, j, i)) {
                if (mask) vekDeallocate(mask, 31);
                // The position counts bits from the start of the data, including row padding. With
                // a widthStep of 16, a difference at row 2, column 5 gives 1 + 2 * 128 + 5 = 262.
                // The added 1 keeps position 0 apart from agreement.
                return 1 + i * 8 * expected->widthStep + j;
            }
        }
    }
    if (mask) vekDeallocate(mask, 31);
    return 0;
}

// Holds for the latest tCompCheck call only, since each call clears it first.
int tCompCheckNoMemory(void) { return compCheckNoMemory; }

/* ---- Group tests ------------------------------------------------------------------ */

static int FunctType[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

/* File-level state of the body and its group test. */
static int compGroup;
static int compShow;          /* 0: "Y" */
static unsigned compSeed;
static int compCount;
static int compOp;            /* 2 greater, 1 less, 0 equal */

// Chooses both the reference routine and the kind of library function called in compCase.
typedef enum { COMP_INT, COMP_FP, COMP_EPS } CompRefKind;

// One type for each signature: two images or an image and a scalar, integer or float, with or
// without a tolerance.
typedef int (*CompImageFn)(const VekImage*, const VekImage*, VekImage*);
typedef int (*CompImageEpsFn)(const VekImage*, const VekImage*, VekImage*, float);
typedef int (*CompIntFn)(const VekImage*, int, VekImage*);
typedef int (*CompFloatFn)(const VekImage*, float, VekImage*);
typedef int (*CompFloatEpsFn)(const VekImage*, float, VekImage*, float);

typedef struct {
    int depth;
    int scalar;               /* 1 for the groups that compare with a scalar */
    CompRefKind ref;
    const char* names[3];     /* by operation code 0, 1, 2 */
} CompGroupDef;

// The row number is the group index used by compGroupTest, compMembers and the registration. The
// tolerance rows repeat one name because the loop over operations still runs three times for them,
// each time with new random data.
static const CompGroupDef compGroups[16] = {
    {VEK_DEPTH_1U, 0, COMP_INT, {"vekEqual", "vekLess", "vekGreater"}},
    {VEK_DEPTH_8U, 0, COMP_INT, {"vekEqual", "vekLess", "vekGreater"}},
    {VEK_DEPTH_8S, 0, COMP_INT, {"vekEqual", "vekLess", "vekGreater"}},
    {VEK_DEPTH_16U, 0, COMP_INT, {"vekEqual", "vekLess", "vekGreater"}},
    {VEK_DEPTH_16S, 0, COMP_INT, {"vekEqual", "vekLess", "vekGreater"}},
    {VEK_DEPTH_32S, 0, COMP_INT, {"vekEqual", "vekLess", "vekGreater"}},
    {VEK_DEPTH_32F, 0, COMP_FP, {"vekEqual", "vekLess", "vekGreater"}},
    {VEK_DEPTH_32F, 0, COMP_EPS, {"vekEqualFPEps", "vekEqualFPEps", "vekEqualFPEps"}},
    {VEK_DEPTH_1U, 1, COMP_INT, {"vekEqualS", "vekLessS", "vekGreaterS"}},
    {VEK_DEPTH_8U, 1, COMP_INT, {"vekEqualS", "vekLessS", "vekGreaterS"}},
    {VEK_DEPTH_8S, 1, COMP_INT, {"vekEqualS", "vekLessS", "vekGreaterS"}},
    {VEK_DEPTH_16U, 1, COMP_INT, {"vekEqualS", "vekLessS", "vekGreaterS"}},
    {VEK_DEPTH_16S, 1, COMP_INT, {"vekEqualS", "vekLessS", "vekGreaterS"}},
    {VEK_DEPTH_32S, 1, COMP_INT, {"vekEqualS", "vekLessS", "vekGreaterS"}},
    {VEK_DEPTH_32F, 1, COMP_FP, {"vekEqualSFP", "vekLessSFP", "vekGreaterSFP"}},
    {VEK_DEPTH_32F, 1, COMP_EPS, {"vekEqualSFPEps", "vekEqualSFPEps", "vekEqualSFPEps"}},
};

// These three tables are indexed by operation code, so the order must stay equal, less, greater,
// as in the names above.
static const CompImageFn compImageFns[3] = {vekEqual, vekLess, vekGreater};
static const CompIntFn compIntFns[3] = {vekEqualS, vekLessS, vekGreaterS};
static const CompFloatFn compFloatFns[3] = {vekEqualSFP, vekLessSFP, vekGreaterSFP};

/* The images of one case. */
typedef struct {
    VekImage* a;      /* first source (the source of a scalar group) */
    VekImage* b;      /* second source, NULL in a scalar group */
    VekImage* d;      /* result image */
    VekImage* e;      /* expected image */
} CompImages;

// One-bit sources get a single channel, the others three. Bit 0 of the layout selects plane order,
// which applies only to the three-channel images.
static VekImage* compNewSource(const CompGroupDef* g, int oneChannel, int layout, int w, int h)
{
    VekImage* img = vekCreateImageHeader(
        oneChannel ? 1 : 3, 0, g->depth, oneChannel ? "GRAY" : "RGB", oneChannel ? "GRAY" : "RGB",
        oneChannel || !(layout & 1) ? VEK_DATA_ORDER_PIXEL : VEK_DATA_ORDER_PLANE, VEK_ORIGIN_TL,
        4, w, h, NULL, NULL, NULL, NULL);
    if (!img) return NULL;
    // The starting fill matters only outside the compared region, since the reference overwrites
    // the pixels inside it. The image is returned even if its data could not be allocated, so
    // callers test it with compMade.
    if (oneChannel)
        vekAllocateImage(img, 1, 1);
    else if (g->depth == VEK_DEPTH_32F)
        vekAllocateImageFP(img, 1, 100.0f);
    else
        vekAllocateImage(img, 1, 100);
    return img;
}

static VekImage* compNewBits(int w, int h)
{
    VekImage* img = vekCreateImageHeader(1, 0, VEK_DEPTH_1U, "GRAY", "GRAY",
                                         VEK_DATA_ORDER_PIXEL, VEK_ORIGIN_TL, 4, w, h,
                                         NULL, NULL, NULL, NULL);
    // The result and expected images both come from here and both start with all bits 1. Pixels
    // that neither the library nor the reference writes therefore agree in tCompCheck.
    if (img) vekAllocateImage(img, 1, 1);
    return img;
}

static int compMade(VekImage* img) { return img && img->imageData; }

/* A random quarter-disc mask of the result's size, given to owner. */
static int compAttachMask(VekImage* owner, int wd, int hd)
{
    VekImage* mask = compNewBits(wd, hd);
    if (!compMade(mask)) {
        if (mask) vekDeallocate(mask, 31);
        return 0;
    }
    fltRandomDiscMask(mask);
    // From here on the mask belongs to owner and is released along with it; compFree has no
    // separate step for masks.
    owner->maskROI = mask;
    return 1;
}

// Members that are still NULL are skipped, so a case that was only partly built can be released as
// well.
static void compFree(CompImages* im)
{
    if (im->a) vekDeallocate(im->a, 31);
    if (im->d) vekDeallocate(im->d, 31);
    if (im->e) vekDeallocate(im->e, 31);
    if (im->b) vekDeallocate(im->b, 31);
}

static int compIntScalar(void)
{
    int v = tstRand() & 7;
    // Half of the draws are replaced by the largest or the smallest int, to test scalars far
    // outside the range of the narrower depths.
    if (v & 4) v = (tstRand() & 1) ? 2147483647 : (int)(-2147483647 - 1);
    // The low bits are tested on the replaced value. The possible results are 0, -1, -2, -3,
    // -2147483647 from the largest int, and the smallest int, which stays as it is because its low
    // bits are 0. Negating as unsigned avoids signed overflow.
    if (v & 3) v = (int)(0u - (unsigned)v);
    return v;
}

static void compShowImages(const CompImages* im, int scalar)
{
    if (scalar) {
        tstVekViewer(im->a, "source image", TST_VIEWER_WAIT);
        if (im->a->maskROI) tstVekViewer(im->a->maskROI, "mask for source", TST_VIEWER_WAIT);
    } else {
        tstVekViewer(im->a, "first src", TST_VIEWER_WAIT);
        if (im->a->maskROI) tstVekViewer(im->a->maskROI, "mask for first src", TST_VIEWER_WAIT);
        tstVekViewer(im->b, "second src", TST_VIEWER_WAIT);
        if (im->b->maskROI) tstVekViewer(im->b->maskROI, "mask for second src", TST_VIEWER_WAIT);
    }
    tstVekViewer(im->d, "result image", TST_VIEWER_WAIT);
    if (im->d->maskROI) tstVekViewer(im->d->maskROI, "mask for result", TST_VIEWER_WAIT);
    tstVekViewer(im->e, "contemplate image", TST_VIEWER_WAIT);
}

/* One case of group g with layout compCount and operation compOp: 1 when
   the library agreed, 0 when it did not, 3 on lack of memory. */
static int compCase(const CompGroupDef* g, const int* sz)
{
    const int oneChannel = g->depth == VEK_DEPTH_1U;
    // Bit 0 is plane order, bit 1 the ROIs and the first source's mask, bit 2 the result's mask,
    // bit 3 the second source's mask and a tiled first source, bit 4 a tiled result, bit 5 a tiled
    // second source. Layout 13 = 8 + 4 + 1 thus means plane order, masks on the result and second
    // source, and a tiled first source.
    const int layout = compCount;
    // Heights come before widths in the size array.
    const int h1 = sz[0], w1 = sz[1], hd = sz[2], wd = sz[3], h2 = sz[4], w2 = sz[5];
    CompImages im = {NULL, NULL, NULL, NULL};
    VekImage* tiled[3] = {NULL, NULL, NULL};   /* first source, result, second source */
    VekImage *wa, *wb, *wd_;
    int result = 1, status = 0, iScalar = 0, k, v;
    float fScalar = 0.0f;

    im.a = compNewSource(g, oneChannel, layout, w1, h1);
    // Each image is made only if those before it succeeded, so the single test of the last one
    // covers them all.
    if (compMade(im.a) && !g->scalar) im.b = compNewSource(g, oneChannel, layout, w2, h2);
    if (compMade(im.a) && (g->scalar || compMade(im.b))) im.d = compNewBits(wd, hd);
    if (compMade(im.d)) im.e = compNewBits(wd, hd);
    if (!compMade(im.e)) {
        compFree(&im);
        return 3;
    }

    if (layout & 2) {
        // Bit 1 is set in this branch, so the channel is 2 in pixel order and 3 in plane order;
        // one-bit images use 0.
        int coi = oneChannel ? 0 : (layout & 3);
        // Offsets and sizes differ between the images, so a mixed-up origin shows. With extents of
        // at least 32 the regions stay inside: 2 + (32 - 10) = 24.
        im.a->roi = vekCreateROI(coi, 2, 1, w1 - 10, h1 - 10);
        if (im.b) im.b->roi = vekCreateROI(coi, 1, 3, w2 - 6, h2 - 8);
        im.d->roi = vekCreateROI(0, 4, 3, wd - 10, hd - 10);
        if (!im.a->roi || (im.b && !im.b->roi) || !im.d->roi) {
            compFree(&im);
            return 3;
        }
    }
    // The masks all have the result's full size, which the region never exceeds.
    if (((layout & 2) && !compAttachMask(im.a, wd, hd))
        || ((layout & 4) && !compAttachMask(im.d, wd, hd))
        || (!g->scalar && (layout & 8) && !compAttachMask(im.b, wd, hd))) {
        compFree(&im);
        return 3;
    }

    // The scalar is drawn once, before the reference runs, so the reference and the library
    // compare with the same value.
    if (g->scalar) {
        if (g->ref == COMP_INT)
            iScalar = compIntScalar();
        else
            fScalar = (float)(((tstRand() & 3) * 2) * 0.01);
    }
    if (g->ref == COMP_INT)
        v = tCompRef(im.a, im.b, im.d, im.e, iScalar, compOp);
    else if (g->ref == COMP_FP)
        v = tCompRefFP(im.a, im.b, im.d, im.e, fScalar, compOp);
    else
        v = tCompRefEps(im.a, im.b, im.d, im.e, fScalar, compOp);
    // The reference's own code is passed on unchanged: 3 for lack of memory.
    if (v != 1) {
        compFree(&im);
        return v;
    }

    /* A tiled working copy that cannot be made counts as lack of memory. */
    if (layout & 8) tiled[0] = tvekCreateTiledImage(im.a, tvekCheckedCallBack, 8, 16);
    // The tiled copies are made only now, after the reference has filled the sources, so they are
    // built from the final pixel values.
    if (layout & 16) tiled[1] = tvekCreateTiledImage(im.d, tvekCheckedCallBack, 8, 16);
    if (!g->scalar && (layout & 32)) tiled[2] = tvekCreateTiledImage(im.b, tvekCheckedCallBack, 8, 16);
    if (((layout & 8) && !tiled[0]) || ((layout & 16) && !tiled[1])
        || (!g->scalar && (layout & 32) && !tiled[2])) {
        for (k = 0; k < 3; k++)
            if (tiled[k]) tvekDeleteImage(tiled[k]);
        compFree(&im);
        return 3;
    }
    // Where no tiled copy was made, the plain image is used directly. In a scalar group wb is NULL
    // and goes unused.
    wa = tiled[0] ? tiled[0] : im.a;
    wd_ = tiled[1] ? tiled[1] : im.d;
    wb = tiled[2] ? tiled[2] : im.b;

    if (g->ref == COMP_EPS)
        status = g->scalar ? vekEqualSFPEps(wa, fScalar, wd_, 0.01f)
                           : vekEqualFPEps(wa, wb, wd_, 0.01f);
    else if (!g->scalar)
        status = compImageFns[compOp](wa, wb, wd_);
    else if (g->ref == COMP_INT)
        status = compIntFns[compOp](wa, iScalar, wd_);
    else
        status = compFloatFns[compOp](wa, fScalar, wd_);
    // An error status from the library fails the case without comparing any pixels.
    if (status != 0) result = 0;

    {
        // Must keep the order of tiled: first source, result, second source.
        VekImage* plain[3] = {im.a, im.d, im.b};
        for (k = 0; k < 3; k++) {
            if (!tiled[k]) continue;
            // Results are copied back because tCompCheck reads the pixels of im.d directly. After
            // a failed call the copy is skipped, but the tiled image is still deleted.
            if (result == 1) vekCopy(tiled[k], plain[k]);
            tvekDeleteImage(tiled[k]);
        }
    }

    if (result == 1) {
        v = tCompCheck(im.d, im.e);
        if (v != 0 && tCompCheckNoMemory()) {
            result = 3;
        } else if (v != 0) {
            if (compShow == 0) compShowImages(&im, g->scalar);
            // The 1 that tCompCheck added is taken off again, so the position counts from 0. The
            // seed is printed because it can be typed as IniRand for another run.
            tstWrite(TW_RUN | TW_CON | TW_SUM, "Bad %s, count=%d, Npixel=%d, IniRand=%u\n",
                     g->names[compOp], compCount, v - 1, compSeed);
            result = 0;
        }
    }
    compFree(&im);
    return result;
}

static int compGroupTest(int group)
{
    const CompGroupDef* g = &compGroups[group];
    int sz[6], k, result = 1;
    // The sizes are drawn once and shared by all cases of the group. A scalar group has no second
    // source, so its last two sizes are set to 0 without a draw.
    for (k = 0; k < (g->scalar ? 4 : 6); k++) sz[k] = tvekRandomInt(32, 512);
    if (g->scalar) sz[4] = sz[5] = 0;
    // Layouts 0 to 62 are each run with greater, less and equal, which makes 63 * 3 = 189 cases.
    // Any result other than 1 stops both loops and becomes the result of the group. The counters
    // are file-level because compCase reads the current layout and operation from them.
    for (compCount = 0; compCount < 63 && result == 1; compCount++)
        for (compOp = 2; compOp >= 0 && result == 1; compOp--) result = compCase(g, sz);
    return result;
}

/* The sixteen members, by group index. */
static int tCompImages1U(void) { return compGroupTest(0); }
// Each member only fixes a group index, which must fit the depth and kind in the matching row of
// compGroups.
static int tCompImages8U(void) { return compGroupTest(1); }
static int tCompImages8S(void) { return compGroupTest(2); }
static int tCompImages16U(void) { return compGroupTest(3); }
static int tCompImages16S(void) { return compGroupTest(4); }
static int tCompImages32S(void) { return compGroupTest(5); }
static int tCompImages32F(void) { return compGroupTest(6); }
static int tCompImagesEps(void) { return compGroupTest(7); }
static int tCompScalar1U(void) { return compGroupTest(8); }
static int tCompScalar8U(void) { return compGroupTest(9); }
static int tCompScalar8S(void) { return compGroupTest(10); }
static int tCompScalar16U(void) { return compGroupTest(11); }
static int tCompScalar16S(void) { return compGroupTest(12); }
static int tCompScalar32S(void) { return compGroupTest(13); }
static int tCompScalarFP(void) { return compGroupTest(14); }
static int tCompScalarEps(void) { return compGroupTest(15); }

// The position in this table must equal the index passed inside each member, as tComp picks the
// member by the registered number.
static int (*const compMembers[16])(void) = {
    tCompImages1U, tCompImages8U, tCompImages8S, tCompImages16U,
    tCompImages16S, tCompImages32S, tCompImages32F, tCompImagesEps,
    tCompScalar1U, tCompScalar8U, tCompScalar8S, tCompScalar16U,
    tCompScalar16S, tCompScalar32S, tCompScalarFP, tCompScalarEps,
};

/* ---- Body ---------------------------------------------------------------------------- */

/* Runs the group test that the argument points at: 1 every case agreed,
   0 a case failed, 3 not enough memory, 2 when a parameter read gave up. */
TST_BODY_LINE(tComp);
static int tComp(intptr_t arg)
{
    int seed = 0, result;
    // The argument is the address of an entry in FunctType, which is static and so still valid
    // when the test runs later.
    compGroup = *(const int*)arg;
    if (!tstReadSelect(&compShow, "&Show_Image", "/Y/N", "N",
                       "Y-You can see image on the screen,N-no"))
        return TST_WARNING;
    if (!tstReadInt(&seed, "&IniRand", "0", "value to initialize srand()")) return TST_WARNING;
    compSeed = (unsigned)seed;
    // A seed of 0 asks for one taken from the clock, so such runs differ from each other. The
    // value really used is kept in compSeed for the failure message.
    if (compSeed == 0) compSeed = (unsigned)time(NULL);
    tstSrand(compSeed);

    result = compMembers[compGroup]();

    if (result == 1)
        tstWrite(TW_RUN | TW_CON | TW_SUM, "Test was successful\n");
    else if (result == 3)
        tstWrite(TW_RUN | TW_CON | TW_SUM, "Not enough memory for test\n");
    else if (result == 0)
        tstWrite(TW_RUN | TW_CON | TW_SUM, "Test found some errors\n");
    return result;
}

/* ---- Registration ---------------------------------------------------------------- */

#define COMP_REGISTER(name, description, j)                                                  \
    tstRegisterTestArg(name, description, "Algorithm", (TstBody)(void (*)(void))tComp,       \
                       (intptr_t)&FunctType[j], "tComp(&FunctType[j])", __FILE__, tCompLine, 1)

void tstRegCqacomp(void)
{
    // The names follow the order of groups 0 to 6, and those in the next table groups 8 to 13.
    static const char* const imageNames[7] = {
        "vekLess, vekGreater, vekEqual  1U",  "vekLess, vekGreater, vekEqual  8U",
        "vekLess, vekGreater, vekEqual  8S",  "vekLess, vekGreater, vekEqual  16U",
        "vekLess, vekGreater, vekEqual  16S", "vekLess, vekGreater, vekEqual  32S",
        "vekLess, vekGreater, vekEqual  32F",
    };
    static const char* const scalarNames[6] = {
        "vekLessS, vekGreaterS, vekEqualS  1U",  "vekLessS, vekGreaterS, vekEqualS  8U",
        "vekLessS, vekGreaterS, vekEqualS  8S",  "vekLessS, vekGreaterS, vekEqualS  16U",
        "vekLessS, vekGreaterS, vekEqualS  16S", "vekLessS, vekGreaterS, vekEqualS  32S",
    };
    int j;
    // The indices must cover 0 to 15 without a gap: seven image groups, the image tolerance group
    // 7, six integer scalar groups whose names are found at j - 8, then the float scalar group 14
    // and its tolerance form 15.
    for (j = 0; j <= 6; j++) COMP_REGISTER(imageNames[j], "compare two images", j);
    COMP_REGISTER("vekEqualFPEps  32F", "vekEqualFPEps", 7);
    for (j = 8; j <= 13; j++) COMP_REGISTER(scalarNames[j - 8], "compare with integer scalar", j);
    COMP_REGISTER("vekLessSFP, vekGreaterSFP, vekEqualSFP", "compare with float point scalar", 14);
    COMP_REGISTER("vekEqualSFPEps  32F", "vekEqualSFPEps", 15);
}
