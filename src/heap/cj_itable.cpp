/*
 * cj_itable.cpp - the bad-arguments engine's function table: a row for
 * each library function, with the preparations and releases of its other
 * arguments (cj_itable.h; the engine is cj_ihead.cpp).
 */
#include "cj_itable.h"
#include "cj_ihead.h"
#include "cm_tile.h"
#include "tst.h"

#include <string.h>

// The 4 x 4 matrix passes three rows through unchanged, with ones at indexes 0, 5 and 10, and its
// last row is all zeros. cjPrepareTwist and the vekCreateColorTwist and vekSetColorTwist rows read
// it.
static const int cjTwistMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
static float cjTwistMatrixFP[12] = {1, 2, 3, 4, 4, 3, 2, 1, 5, 6, 7, 8};
static const double cjBilinearCoeffs[2][4] = {{0, 1, 6, 7}, {4, 5, 2, 3}};
static const double cjPerspectiveCoeffs[3][3] = {{0, 1, 8}, {6, 7, 2}, {3, 4, 5}};
// This array also serves the vekWarpAffine row, which has no identity of its own. Taken as x' = 0x
// + 1y + 2 and y' = 3x + 4y + 5, the determinant is 0 * 4 - 1 * 3 = -3, so the map is not
// degenerate.
static const double cjAffineCoeffs[2][3] = {{0, 1, 2}, {3, 4, 5}};
// The four points form a parallelogram: the edges are (-5, 1), (3, 2), (5, -1) and (-3, -2), with
// an area of 13. Keep it non-degenerate when changing a point, since both the Q warps and the
// transform getters read it.
static const double cjQuad[4][2] = {{7.1, 3.8}, {2.1, 4.8}, {5.1, 6.8}, {10.1, 5.8}};
/* The warps take coefficients of their own: the shared arrays above, which
   the quadrangle and bound rows read, map the image onto a degenerate
   quadrangle, a call the library rightly refuses. These map it onto
   itself. */
static const double cjBilinearIdentity[2][4] = {{0, 1, 0, 0}, {0, 0, 1, 0}};
// In homogeneous form the bottom row keeps the divisor at 0x + 0y + 1 = 1, so a point such as (5,
// 9) maps to (5, 9).
static const double cjPerspectiveIdentity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

/* ---- Preparations ------------------------------------------------------ */

/* The header's model fields are four characters with no terminator of their
 * own: a shorter name is padded with zeros. */
static void cjSetModel(VekImage* image, const char* model)
{
    // The limit of 4 keeps the copies inside the two fields: "RGB" copies three characters and
    // leaves a zero, while "YCrC" fills all four and leaves no terminator. A name longer than four
    // would be cut.
    const size_t n = strnlen(model, 4);
    // Both fields are cleared first, because a three-letter name written over "RGBA" would
    // otherwise keep the old 'A'.
    memset(image->colorModel, 0, 4);
    memset(image->channelSeq, 0, 4);
    memcpy(image->colorModel, model, n);
    memcpy(image->channelSeq, model, n);
}

static void cjSetModels(const char* src, const char* dst)
{
    // Slots 0 and 1 must both hold an image by now, so this is for rows whose slots are 0 to 2. A
    // row with slot 0 alone calls cjSetModel directly, as cjPrepareRgbDib does.
    cjSetModel(cjSlot[0], src);
    cjSetModel(cjSlot[1], dst);
}

static void* cjZeroAlloc(int bytes)
{
    // The file and line recorded are those of this call, so blocks made through this helper are
    // logged under this one place and not under their callers.
    void* block = tstmAlloc(bytes, __FILE__, __LINE__);
    // Callers depend on the zeros: the LUT cleanup looks for NULL entries, the kernels take zero
    // values, and the DIB leaves the fields it does not set at 0.
    if (block) memset(block, 0, bytes);
    return block;
}

static int cjNoKernelMemory(void)
{
    tstWrite(CJ_FLAGS, "Not enough memory for allocation \"values\""
                       "                             for kernel matrix \n");
    // The -1 is the failure value of a row's prepare, so a preparation can return this function's
    // result directly.
    return -1;
}

/* count LUTs of three entries: keys 1, 3, 5, values 2, 5, 8, factors 3, 7, 11. */
static VekLUT** cjCreateLutArray(int count)
{
    // The pointer array starts as all NULL, which lets the cleanup below tell the LUTs that were
    // made from those never reached.
    VekLUT** luts = (VekLUT**)cjZeroAlloc(count * (int)sizeof(VekLUT*));
    if (!luts) return NULL;
    for (int c = 0; c < count; c++) {
        VekLUT* lut = (VekLUT*)cjZeroAlloc(sizeof(VekLUT));
        // The pointer is stored before it is checked and before its arrays are made, so a LUT that
        // fails halfway is already in the array and the cleanup finds it.
        luts[c] = lut;
        if (!lut) break;
        lut->num = 3;
        lut->key = (int*)cjZeroAlloc(3 * sizeof(int));
        lut->value = (int*)cjZeroAlloc(3 * sizeof(int));
        lut->factor = (int*)cjZeroAlloc(3 * sizeof(int));
        // Any of the three may be NULL here. The break leads to the cleanup, which passes all
        // three to tstFree and so relies on it accepting NULL.
        if (!lut->key || !lut->value || !lut->factor) break;
        for (int k = 0; k < 3; k++) {
            lut->key[k] = 1 + 2 * k;
            lut->value[k] = 2 + 3 * k;
            lut->factor[k] = 3 + 4 * k;
        }
        // Only a completed last pass leaves with the array. A break, or a count of 0 that never
        // enters the loop, falls through to the cleanup and returns NULL.
        if (c == count - 1) return luts;
    }
    for (int c = 0; c < count; c++) {
        // LUTs are made in order, so the first NULL marks the end. With count 4 and a failure
        // while filling the third, entries 0 to 2 are released and entry 3 stops the loop.
        if (!luts[c]) break;
        tstFree(luts[c]->key);
        tstFree(luts[c]->value);
        tstFree(luts[c]->factor);
        tstFree(luts[c]);
    }
    tstFree(luts);
    return NULL;
}

static void cjDeleteLutArray(int count)
{
    // The array is NULL when cjPrepareLuts failed. Otherwise it is complete, since
    // cjCreateLutArray never returns a partly filled one, and the loop needs no checks on single
    // entries.
    if (!cjStore.luts) return;
    for (int c = 0; c < count; c++) {
        tstFree(cjStore.luts[c]->key);
        tstFree(cjStore.luts[c]->value);
        tstFree(cjStore.luts[c]->factor);
        tstFree(cjStore.luts[c]);
    }
    cjStore.luts = (VekLUT**)tstFree(cjStore.luts);
}

static int cjPrepareLuts(void)
{
    // One LUT is made for each channel of the image in slot 0, so that image must exist before the
    // preparation runs.
    cjStore.luts = cjCreateLutArray(cjSlot[0]->nChannels);
    if (cjStore.luts) return 1;
    tstWrite(CJ_FLAGS, "Not enough memory for lookup table\n");
    return -1;
}

static void cjReleaseLuts(void)
{
    // The count is read from the image again, not remembered. nChannels must therefore hold the
    // value it had in cjPrepareLuts: a smaller one would leave LUTs unreleased, and a larger one
    // would read past the end of the array.
    cjDeleteLutArray(cjSlot[0]->nChannels);
}

/* A 256 x 256 1-bit DIB with two black palette entries; its bits are 0. */
static BITMAPINFOHEADER* cjCreateDib(void)
{
    // The size is 40 bytes of header, 2 * 4 bytes of palette and 8192 bytes of bits: 40 + 8 + 8192
    // = 8240. Change it together with the width, height, bit count or palette below.
    BITMAPINFOHEADER* dib = (BITMAPINFOHEADER*)cjZeroAlloc(8240);
    if (!dib) return NULL;
    dib->biSize = 40;
    dib->biWidth = 256;
    dib->biHeight = 256;
    dib->biPlanes = 1;
    dib->biBitCount = 1;
    // Zero is BI_RGB, uncompressed rows.
    dib->biCompression = 0;
    // A row of 256 one-bit pixels takes 256 / 8 = 32 bytes, already a multiple of the four bytes
    // DIB rows are aligned to, and 256 rows give 32 * 256 = 8192.
    dib->biSizeImage = 8192;
    dib->biClrUsed = 2;
    return dib;
}

static int cjPrepareDib(void)
{
    // The DIB is kept in the store because the row's call and cjReleaseDib are separate functions
    // that share nothing else.
    cjStore.dib = cjCreateDib();
    if (cjStore.dib) return 1;
    tstWrite(CJ_FLAGS, "Not enough memory for DIB\n");
    return -1;
}

static void cjReleaseDib(void)
{
    cjStore.dib = (BITMAPINFOHEADER*)tstFree(cjStore.dib);
}

static int cjPrepareRgbDib(void)
{
    // The DIB rows have only slot 0, so its model is set here. The result of cjPrepareDib is
    // passed on, so a failed allocation still reaches the caller as -1.
    cjSetModel(cjSlot[0], "RGB");
    return cjPrepareDib();
}

static void cjSetInts(int i1, int i2, int i3, int i4, int i5)
{
    // All five fields are overwritten. A row that wants to leave some alone passes their present
    // values back, as in cjSetInts(3, 3, 1, 1, cjStore.i5); i6 and i7 are out of reach and are set
    // separately.
    cjStore.i1 = i1;
    cjStore.i2 = i2;
    cjStore.i3 = i3;
    cjStore.i4 = i4;
    cjStore.i5 = i5;
}

/* The square kernels of the 2-D convolutions and the two one-line kernels
   of the separable ones; value buffers are freed once the kernels exist. */
static int cjPrepareKernels(void)
{
    // Nine zeros fill one 3 x 3 kernel, and both kernels are built from this same buffer.
    cjStore.values = (int*)cjZeroAlloc(9 * sizeof(int));
    if (!cjStore.values) return cjNoKernelMemory();
    cjStore.kernels[0] = vekCreateConvKernel(3, 3, 1, 1, cjStore.values, 2);
    cjStore.kernels[1] = vekCreateConvKernel(3, 3, 1, 1, cjStore.values, 2);
    cjStore.values = (int*)tstFree(cjStore.values);
    // i1 and i2 are the two numbers that vekConvolve2D takes after the kernel array.
    cjStore.i1 = 1;
    cjStore.i2 = 0;
    return 1;
}

static void cjReleaseKernels(void)
{
    for (int k = 0; k < 2; k++) {
        // Both kernels are released whatever i1 says, since cjPrepareKernels creates two. The
        // pointers are then cleared so that no later row finds a released kernel in the store.
        vekDeleteConvKernel(cjStore.kernels[k]);
        cjStore.kernels[k] = NULL;
    }
}

static int cjPrepareSepKernels(void)
{
    cjStore.values = (int*)cjZeroAlloc(3 * sizeof(int));
    cjStore.values2 = (int*)cjZeroAlloc(3 * sizeof(int));
    // Both buffers are requested before either is checked, so one may exist without the other.
    // Passing both to tstFree covers each combination and leaves nothing behind on the failure
    // path.
    if (!cjStore.values || !cjStore.values2) {
        cjStore.values = (int*)tstFree(cjStore.values);
        cjStore.values2 = (int*)tstFree(cjStore.values2);
        return cjNoKernelMemory();
    }
    /* Each anchor lies inside its kernel: a kernel anchored outside is
       refused, and the valid call with it. */
    cjStore.kernel = vekCreateConvKernel(1, 3, 0, 1, cjStore.values, 2);
    // The second kernel is the first one turned: 3 by 1 anchored at (1, 0) against 1 by 3 anchored
    // at (0, 1). Each has three values and its anchor on the middle one.
    cjStore.kernel2 = vekCreateConvKernel(3, 1, 1, 0, cjStore.values2, 2);
    cjStore.values = (int*)tstFree(cjStore.values);
    cjStore.values2 = (int*)tstFree(cjStore.values2);
    return 1;
}

static void cjReleaseSepKernels(void)
{
    // kernel is also the field the vekCreateConvKernel row fills, so it is cleared below along
    // with kernel2.
    vekDeleteConvKernel(cjStore.kernel);
    vekDeleteConvKernel(cjStore.kernel2);
    cjStore.kernel = cjStore.kernel2 = NULL;
}

static int cjPrepareKernelsFP(void)
{
    // This is the float twin of cjPrepareKernels, with the same sizes and anchors;
    // vekCreateConvKernelFP takes no number after the values.
    cjStore.valuesFP = (float*)cjZeroAlloc(9 * sizeof(float));
    if (!cjStore.valuesFP) return cjNoKernelMemory();
    cjStore.kernelsFP[0] = vekCreateConvKernelFP(3, 3, 1, 1, cjStore.valuesFP);
    cjStore.kernelsFP[1] = vekCreateConvKernelFP(3, 3, 1, 1, cjStore.valuesFP);
    cjStore.valuesFP = (float*)tstFree(cjStore.valuesFP);
    cjStore.i1 = 1;
    cjStore.i2 = 0;
    return 1;
}

static void cjReleaseKernelsFP(void)
{
    for (int k = 0; k < 2; k++) {
        // These kernels need the FP delete function, the partner of the one that created them.
        vekDeleteConvKernelFP(cjStore.kernelsFP[k]);
        cjStore.kernelsFP[k] = NULL;
    }
}

static int cjPrepareSepKernelsFP(void)
{
    cjStore.valuesFP = (float*)cjZeroAlloc(3 * sizeof(float));
    cjStore.valuesFP2 = (float*)cjZeroAlloc(3 * sizeof(float));
    if (!cjStore.valuesFP || !cjStore.valuesFP2) {
        cjStore.valuesFP = (float*)tstFree(cjStore.valuesFP);
        cjStore.valuesFP2 = (float*)tstFree(cjStore.valuesFP2);
        return cjNoKernelMemory();
    }
    // The sizes and anchors match those in cjPrepareSepKernels, so the rule that an anchor lies
    // inside its kernel holds here too.
    cjStore.kernelFP = vekCreateConvKernelFP(1, 3, 0, 1, cjStore.valuesFP);
    cjStore.kernelFP2 = vekCreateConvKernelFP(3, 1, 1, 0, cjStore.valuesFP2);
    cjStore.valuesFP = (float*)tstFree(cjStore.valuesFP);
    cjStore.valuesFP2 = (float*)tstFree(cjStore.valuesFP2);
    return 1;
}

static void cjReleaseSepKernelsFP(void)
{
    vekDeleteConvKernelFP(cjStore.kernelFP);
    vekDeleteConvKernelFP(cjStore.kernelFP2);
    cjStore.kernelFP = cjStore.kernelFP2 = NULL;
}

static int cjPrepareTwist(void)
{
    // Only the vekApplyColorTwist row is prepared here. The vekCreateColorTwist row makes its own
    // twist in the same field, and cjReleaseTwist serves both.
    cjStore.twist = vekCreateColorTwist(cjTwistMatrix, 1);
    cjStore.i1 = 0;
    return 1;
}

static void cjReleaseTwist(void)
{
    vekDeleteColorTwist(cjStore.twist);
    cjStore.twist = NULL;
}

static int cjPrepareI1(int v)
{
    // Returning 1 lets a row's preparation be the single statement "return cjPrepareI1(v);".
    cjStore.i1 = v;
    return 1;
}

static int cjPrepareWarp(void)
{
    // The four bilinear and perspective warp rows pass i1 and i2 as their last two arguments.
    // vekWarpAffine takes only one number and uses cjPrepareI1 instead.
    cjStore.i1 = 0;
    cjStore.i2 = 1;
    return 1;
}

static int cjPrepareMoment(void)
{
    // The moment rows pass this pair to their calls, and cjPreparePixel reuses it as the two
    // numbers the pixel calls take before the pixel pointer.
    cjStore.i1 = 1;
    cjStore.i2 = 1;
    return 1;
}

/* The pixel and the minimum and maximum the calls read or write: a null
   pointer there is refused before any image field is looked at. */
static int cjPreparePixel(void)
{
    // The buffer is cleared for each pixel row, so vekPutPixel writes zeros and not what an
    // earlier vekGetPixel left there.
    memset(cjStore.pixelValue, 0, sizeof cjStore.pixelValue);
    cjStore.pixel = cjStore.pixelValue;
    return cjPrepareMoment();
}

// pixel points into the store itself, not at a block from tstmAlloc, so it is only cleared and
// must not be passed to tstFree.
static void cjReleasePixel(void) { cjStore.pixel = NULL; }

static int cjPrepareMinMax(void)
{
    // The two float pointers are borrowed here to point at members of the store. Elsewhere they
    // hold allocated kernel values, so they must not reach tstFree while they are set like this.
    cjStore.valuesFP = &cjStore.minValue;
    cjStore.valuesFP2 = &cjStore.maxValue;
    return 1;
}

// Clearing the pointers matters because the vekCreateConvKernelFP row passes on whatever valuesFP
// holds.
static void cjReleaseMinMax(void) { cjStore.valuesFP = cjStore.valuesFP2 = NULL; }

/* ---- The function table ------------------------------------------------ */


#define U8 VEK_DEPTH_8U
// The two short names serve the depth column and are undefined after the table. The rows for
// signed bytes spell out VEK_DEPTH_8S.
#define F32 VEK_DEPTH_32F

// In each row prepare fills cjStore and adjusts the slot images, call makes the library call from
// them, and release frees what prepare made. The lambdas capture nothing, as a plain function
// pointer requires, so values pass between them only through cjStore and cjSlot. A call must fetch
// its images through cjImg, which can put NULL in place of one, and use only slots first to end -
// 1: a row with 2, 5 uses 2, 3 and 4. Some rows read values left by earlier ones, so their order
// matters.
const CjRow cjRows[] = {
    {"vekAddS", 0, 2, U8, [] { return cjPrepareI1(0); },
     [] { vekAddS(cjImg(0), cjImg(1), cjStore.i1); }, NULL},
    {"vekSubtractS", 0, 2, U8, [] { cjStore.iFlip = 0; return cjPrepareI1(0); },
     [] { vekSubtractS(cjImg(0), cjImg(1), cjStore.i1, cjStore.iFlip); }, NULL},
    {"vekMultiplyS", 0, 2, U8, [] { return cjPrepareI1(0); },
     [] { vekMultiplyS(cjImg(0), cjImg(1), cjStore.i1); }, NULL},
    {"vekSquare", 0, 2, U8, NULL, [] { vekSquare(cjImg(0), cjImg(1)); }, NULL},
    {"vekAndS", 0, 2, U8, [] { cjStore.iValue = 0; return 1; },
     [] { vekAndS(cjImg(0), cjImg(1), cjStore.iValue); }, NULL},
    {"vekOrS", 0, 2, U8, [] { cjStore.iValue = 0; return 1; },
     [] { vekOrS(cjImg(0), cjImg(1), cjStore.iValue); }, NULL},
    {"vekXorS", 0, 2, U8, [] { cjStore.iValue = 0; return 1; },
     [] { vekXorS(cjImg(0), cjImg(1), cjStore.iValue); }, NULL},
    {"vekNot", 0, 2, U8, NULL, [] { vekNot(cjImg(0), cjImg(1)); }, NULL},
    {"vekRShiftS", 0, 2, U8, [] { cjStore.iValue = 0; return 1; },
     [] { vekRShiftS(cjImg(0), cjImg(1), (unsigned)cjStore.iValue); }, NULL},
    {"vekLShiftS", 0, 2, U8, [] { cjStore.iValue = 0; return 1; },
     [] { vekLShiftS(cjImg(0), cjImg(1), (unsigned)cjStore.iValue); }, NULL},
    {"vekAdd", 2, 5, U8, NULL, [] { vekAdd(cjImg(2), cjImg(3), cjImg(4)); }, NULL},
    {"vekSubtract", 2, 5, U8, [] { cjStore.iFlip = 0; return 1; },
     [] { vekSubtract(cjImg(2), cjImg(3), cjImg(4)); }, NULL},
    {"vekMultiply", 2, 5, U8, NULL, [] { vekMultiply(cjImg(2), cjImg(3), cjImg(4)); }, NULL},
    {"vekAnd", 2, 5, U8, NULL, [] { vekAnd(cjImg(2), cjImg(3), cjImg(4)); }, NULL},
    {"vekOr", 2, 5, U8, NULL, [] { vekOr(cjImg(2), cjImg(3), cjImg(4)); }, NULL},
    {"vekXor", 2, 5, U8, NULL, [] { vekXor(cjImg(2), cjImg(3), cjImg(4)); }, NULL},
    {"vekMultiplySScale", 0, 2, U8, [] { cjStore.iValue = 0; return 1; },
     [] { vekMultiplySScale(cjImg(0), cjImg(1), cjStore.iValue); }, NULL},
    {"vekMultiplyScale", 2, 5, U8, NULL,
     [] { vekMultiplyScale(cjImg(2), cjImg(3), cjImg(4)); }, NULL},
    {"vekPreMultiplyAlpha", 0, 1, U8, [] { return cjPrepareI1(0); },
     [] { vekPreMultiplyAlpha(cjImg(0), cjStore.i1); }, NULL},
    {"vekAlphaCompositeC", 2, 5, U8,
     [] {
         // The first three numbers become 0, while i4 and i5 are handed back to themselves and
         // keep their values.
         cjSetInts(0, 0, 0, cjStore.i4, cjStore.i5);
         cjStore.iFlip = cjStore.iDivide = 0;
         return 1;
     },
     [] {
         vekAlphaCompositeC(cjImg(2), cjImg(3), cjImg(4), cjStore.i1, cjStore.i2, cjStore.i3,
                            cjStore.iFlip, cjStore.iDivide);
     },
     NULL},
    {"vekAlphaComposite", 2, 8, U8,
     [] {
         cjStore.i1 = cjStore.iFlip = cjStore.iDivide = 0;
         return 1;
     },
     [] {
         // Slots 5 to 7 are three further images, passed after i1, which is why this row ends at 8
         // where vekAlphaCompositeC ends at 5.
         vekAlphaComposite(cjImg(2), cjImg(3), cjImg(4), cjStore.i1, cjImg(5), cjImg(6),
                           cjImg(7), cjStore.iFlip, cjStore.iDivide);
     },
     NULL},
    /* The source stays 8u like its destination and the kernel is 3 x 3
       about its centre: a 1u source or an empty kernel is refused before
       any field is looked at. */
    {"vekBlur", 0, 2, U8, [] { cjSetInts(3, 3, 1, 1, cjStore.i5); return 1; },
     [] { vekBlur(cjImg(0), cjImg(1), cjStore.i1, cjStore.i2, cjStore.i3, cjStore.i4); },
     NULL},
    {"vekCreateConvKernel", 0, 0, U8,
     [] {
         // A row without images makes its library call in the preparation. This one sets no
         // arguments of its own: in table order, i1 to i4 still hold the 3, 3, 1, 1 of the vekBlur
         // row, and no row above sets i5 or values.
         cjStore.kernel = vekCreateConvKernel(cjStore.i1, cjStore.i2, cjStore.i3, cjStore.i4,
                                              cjStore.values, cjStore.i5);
         return 1;
     },
     NULL,
     [] {
         vekDeleteConvKernel(cjStore.kernel);
         // The next two rows read this field, so clearing it decides what they pass.
         cjStore.kernel = NULL;
     }},
    {"vekGetConvKernel", 0, 0, U8,
     [] {
         // In table order kernel is NULL here, cleared by the release of the row above. The NULLs
         // after it stand for the results, none of which are wanted.
         vekGetConvKernel(cjStore.kernel, NULL, NULL, NULL, NULL, NULL, NULL);
         return 1;
     },
     NULL, NULL},
    {"vekDeleteConvKernel", 0, 0, U8,
     [] {
         // In table order kernel is still NULL, since the vekGetConvKernel row does not set it. A
         // row that leaves a kernel in the store must not be placed between these.
         vekDeleteConvKernel(cjStore.kernel);
         return 1;
     },
     NULL, NULL},
    {"vekConvolve2D", 0, 2, U8, cjPrepareKernels,
     [] { vekConvolve2D(cjImg(0), cjImg(1), cjStore.kernels, cjStore.i1, cjStore.i2); },
     cjReleaseKernels},
    {"vekConvolveSep2D", 0, 2, U8, cjPrepareSepKernels,
     [] { vekConvolveSep2D(cjImg(0), cjImg(1), cjStore.kernel, cjStore.kernel2); },
     cjReleaseSepKernels},
    {"vekMedianFilter", 0, 2, U8, [] { cjSetInts(3, 3, 1, 1, cjStore.i5); return 1; },
     [] { vekMedianFilter(cjImg(0), cjImg(1), cjStore.i1, cjStore.i2, cjStore.i3, cjStore.i4); },
     NULL},
    {"vekMaxFilter", 0, 2, U8, [] { cjSetInts(3, 3, 1, 1, cjStore.i5); return 1; },
     [] { vekMaxFilter(cjImg(0), cjImg(1), cjStore.i1, cjStore.i2, cjStore.i3, cjStore.i4); },
     NULL},
    {"vekMinFilter", 0, 2, U8, [] { cjSetInts(3, 3, 1, 1, cjStore.i5); return 1; },
     [] { vekMinFilter(cjImg(0), cjImg(1), cjStore.i1, cjStore.i2, cjStore.i3, cjStore.i4); },
     NULL},
    {"vekRealFft2D", 0, 2, U8, [] { return cjPrepareI1(1); },
     [] { vekRealFft2D(cjImg(0), cjImg(1), cjStore.i1); }, NULL},
    {"vekCcsFft2D", 0, 2, U8, [] { return cjPrepareI1(1); },
     [] { vekCcsFft2D(cjImg(0), cjImg(1), cjStore.i1); }, NULL},
    {"vekDCT2D", 0, 2, U8, [] { return cjPrepareI1(1); },
     [] { vekDCT2D(cjImg(0), cjImg(1), cjStore.i1); }, NULL},
    {"vekErode", 0, 2, U8, [] { return cjPrepareI1(1); },
     [] { vekErode(cjImg(0), cjImg(1), cjStore.i1); }, NULL},
    {"vekDilate", 0, 2, U8, [] { return cjPrepareI1(1); },
     [] { vekDilate(cjImg(0), cjImg(1), cjStore.i1); }, NULL},
    {"vekOpen", 0, 2, U8, [] { return cjPrepareI1(1); },
     [] { vekOpen(cjImg(0), cjImg(1), cjStore.i1); }, NULL},
    {"vekClose", 0, 2, U8, [] { return cjPrepareI1(1); },
     [] { vekClose(cjImg(0), cjImg(1), cjStore.i1); }, NULL},
    {"vekBitonalToGray", 0, 2, U8,
     [] {
         // The source is turned into a 1-bit image with one channel and no alpha channel, while
         // the destination keeps the row's 8u depth. The row has no release, so nothing in it puts
         // these fields back.
         cjSlot[0]->nChannels = 1;
         cjSlot[0]->alphaChannel = 0;
         cjSlot[0]->depth = VEK_DEPTH_1U;
         cjStore.i1 = cjStore.i2 = 255;
         return 1;
     },
     [] { vekBitonalToGray(cjImg(0), cjImg(1), cjStore.i1, cjStore.i2); }, NULL},
    {"vekReduceBits", 0, 2, U8, [] { cjSetInts(0, 1, 1, cjStore.i4, cjStore.i5); return 1; },
     [] { vekReduceBits(cjImg(0), cjImg(1), cjStore.i1, cjStore.i2, cjStore.i3); }, NULL},
    {"vekColorToGray", 0, 2, U8,
     [] {
         // The header fields must agree with the models set below: four channels for "RGBA" and,
         // in the destination, one channel without alpha for "GRAY".
         cjSlot[0]->nChannels = 4;
         cjSlot[1]->nChannels = 1;
         cjSlot[1]->alphaChannel = 0;
         cjSetModels("RGBA", "GRAY");
         return 1;
     },
     [] { vekColorToGray(cjImg(0), cjImg(1)); }, NULL},
    {"vekGrayToColor", 0, 2, U8,
     [] {
         // This is the vekColorToGray setup turned round: slot 0 is now the single-channel image
         // and slot 1 the one with four channels.
         cjSlot[0]->nChannels = 1;
         cjSlot[0]->alphaChannel = 0;
         cjSlot[1]->nChannels = 4;
         cjSetModels("GRAY", "RGBA");
         cjStore.f1 = cjStore.f2 = cjStore.f3 = 0.5f;
         return 1;
     },
     [] { vekGrayToColor(cjImg(0), cjImg(1), cjStore.f1, cjStore.f2, cjStore.f3); }, NULL},
    {"vekRGB2HSV", 0, 2, U8, [] { cjSetModels("RGB", "HSV"); return 1; },
     [] { vekRGB2HSV(cjImg(0), cjImg(1)); }, NULL},
    {"vekHSV2RGB", 0, 2, U8, [] { cjSetModels("HSV", "RGB"); return 1; },
     [] { vekHSV2RGB(cjImg(0), cjImg(1)); }, NULL},
    {"vekRGB2HLS", 0, 2, U8, [] { cjSetModels("RGB", "HLS"); return 1; },
     [] { vekRGB2HLS(cjImg(0), cjImg(1)); }, NULL},
    {"vekHLS2RGB", 0, 2, U8, [] { cjSetModels("HLS", "RGB"); return 1; },
     [] { vekHLS2RGB(cjImg(0), cjImg(1)); }, NULL},
    {"vekThreshold", 0, 2, U8, [] { return cjPrepareI1(0); },
     [] { vekThreshold(cjImg(0), cjImg(1), cjStore.i1); }, NULL},
    {"vekContrastStretch", 0, 2, U8, cjPrepareLuts,
     [] { vekContrastStretch(cjImg(0), cjImg(1), cjStore.luts); }, cjReleaseLuts},
    {"vekComputeHisto", 0, 1, U8, cjPrepareLuts,
     [] { vekComputeHisto(cjImg(0), cjStore.luts); }, cjReleaseLuts},
    {"vekHistoEqualize", 0, 2, U8, cjPrepareLuts,
     [] { vekHistoEqualize(cjImg(0), cjImg(1), cjStore.luts); }, cjReleaseLuts},
    {"vekCreateColorTwist", 0, 0, U8,
     [] {
         // The second argument is whatever i2 holds. In table order vekReduceBits was the last row
         // to set it, to 1, which is also the value cjPrepareTwist passes; moving rows can change
         // it.
         cjStore.twist = vekCreateColorTwist(cjTwistMatrix, cjStore.i2);
         return 1;
     },
     NULL, cjReleaseTwist},
    {"vekSetColorTwist", 0, 0, U8,
     [] {
         // In table order twist is NULL here, because the row above released its twist and cleared
         // the field.
         vekSetColorTwist(cjStore.twist, cjTwistMatrix, cjStore.i1);
         return 1;
     },
     NULL, NULL},
    {"vekApplyColorTwist", 0, 2, U8, cjPrepareTwist,
     [] { vekApplyColorTwist(cjImg(0), cjImg(1), cjStore.twist, cjStore.i1); }, cjReleaseTwist},
    {"vekZoom", 0, 2, U8, [] { cjSetInts(2, 1, 2, 1, 0); return 1; },
     [] {
         // i1 / i2 and i3 / i4 are the two scale fractions, here 2 / 1 each, so the image doubles
         // both ways; i5 is the last argument.
         vekZoom(cjImg(0), cjImg(1), cjStore.i1, cjStore.i2, cjStore.i3, cjStore.i4, cjStore.i5);
     },
     NULL},
    {"vekDecimate", 0, 2, U8, [] { cjSetInts(1, 2, 1, 2, 0); return 1; },
     [] {
         // The fractions are 1 / 2 each, the inverse of the vekZoom row: 256 pixels would become
         // 128.
         vekDecimate(cjImg(0), cjImg(1), cjStore.i1, cjStore.i2, cjStore.i3, cjStore.i4,
                     cjStore.i5);
     },
     NULL},
    {"vekMirror", 0, 2, U8, [] { return cjPrepareI1(0); },
     [] { vekMirror(cjImg(0), cjImg(1), cjStore.i1); }, NULL},
    {"vekRotate", 0, 2, U8,
     [] {
         cjStore.d1 = 0.0;
         cjStore.d2 = cjStore.d3 = 128.0;
         // i4 is set by itself because cjSetInts would also overwrite i1 to i3, which this call
         // does not use.
         cjStore.i4 = 0;
         return 1;
     },
     [] { vekRotate(cjImg(0), cjImg(1), cjStore.d1, cjStore.d2, cjStore.d3, cjStore.i4); },
     NULL},
    /* The fill value is whatever the store holds. */
    {"vekSet", 0, 1, U8, NULL, [] { vekSet(cjImg(0), cjStore.i1); }, NULL},
    {"vekCopy", 0, 2, U8, NULL, [] { vekCopy(cjImg(0), cjImg(1)); }, NULL},
    {"vekExchange", 0, 2, U8, NULL, [] { vekExchange(cjImg(0), cjImg(1)); }, NULL},
    {"vekConvert", 0, 2, U8, NULL, [] { vekConvert(cjImg(0), cjImg(1)); }, NULL},
    {"vekTranslateDIB", 0, 0, U8, cjPrepareDib, NULL, cjReleaseDib},
    {"vekConvertFromDIB", 0, 1, U8, cjPrepareRgbDib,
     [] { vekConvertFromDIB(cjStore.dib, cjImg(0)); }, cjReleaseDib},
    {"vekConvertToDIB", 0, 1, U8,
     [] {
         // These two go to vekConvertToDIB after the DIB. They are set first so that the result of
         // cjPrepareRgbDib can be returned as it is, with its -1 when the DIB could not be made.
         cjStore.i1 = 1;
         cjStore.i2 = 0;
         return cjPrepareRgbDib();
     },
     [] { vekConvertToDIB(cjImg(0), cjStore.dib, cjStore.i1, cjStore.i2); }, cjReleaseDib},
    {"vekNorm", 2, 4, U8, [] { return cjPrepareI1(1); },
     [] { vekNorm(cjImg(2), cjImg(3), cjStore.i1); }, NULL},
    /* An absolute value takes signed depths only. */
    {"vekAbs", 0, 2, VEK_DEPTH_8S, NULL, [] { vekAbs(cjImg(0), cjImg(1)); }, NULL},
    {"vekFixedFilter", 0, 2, U8, [] { cjStore.iFilter = 0; return 1; },
     [] { vekFixedFilter(cjImg(0), cjImg(1), cjStore.iFilter); }, NULL},
    {"vekMoments", 0, 1, U8, NULL, [] { vekMoments(cjImg(0), &cjStore.momentState); }, NULL},
    {"vekSpatialMoment", 0, 1, U8, cjPrepareMoment,
     [] { cjStore.moment = vekSpatialMoment(cjImg(0), cjStore.i1, cjStore.i2); }, NULL},
    {"vekNormalizedSpatialMoment", 0, 1, U8, cjPrepareMoment,
     [] { cjStore.moment = vekNormalizedSpatialMoment(cjImg(0), cjStore.i1, cjStore.i2); },
     NULL},
    {"vekCentralMoment", 0, 1, U8, cjPrepareMoment,
     [] { cjStore.moment = vekCentralMoment(cjImg(0), cjStore.i1, cjStore.i2); }, NULL},
    {"vekNormalizedCentralMoment", 0, 1, U8, cjPrepareMoment,
     [] { cjStore.moment = vekNormalizedCentralMoment(cjImg(0), cjStore.i1, cjStore.i2); },
     NULL},
    /* The image of the four rows below is made and corrupted but is not an
       argument of the call. */
    {"vekGetSpatialMoment", 0, 1, U8, cjPrepareMoment,
     [] {
         // The state read here is the one the vekMoments row filled. That row has to stay above
         // the vekGet moment rows, and nothing between them may overwrite momentState.
         cjStore.moment = vekGetSpatialMoment(&cjStore.momentState, cjStore.i1, cjStore.i2);
     },
     NULL},
    {"vekGetNormalizedSpatialMoment", 0, 1, U8, cjPrepareMoment,
     [] {
         cjStore.moment =
             vekGetNormalizedSpatialMoment(&cjStore.momentState, cjStore.i1, cjStore.i2);
     },
     NULL},
    {"vekGetCentralMoment", 0, 1, U8, cjPrepareMoment,
     [] {
         cjStore.moment = vekGetCentralMoment(&cjStore.momentState, cjStore.i1, cjStore.i2);
     },
     NULL},
    {"vekGetNormalizedCentralMoment", 0, 1, U8, cjPrepareMoment,
     [] {
         cjStore.moment =
             vekGetNormalizedCentralMoment(&cjStore.momentState, cjStore.i1, cjStore.i2);
     },
     NULL},
    {"vekRGB2XYZ", 0, 2, U8, [] { cjSetModels("RGB", "XYZ"); return 1; },
     [] { vekRGB2XYZ(cjImg(0), cjImg(1)); }, NULL},
    {"vekXYZ2RGB", 0, 2, U8, [] { cjSetModels("XYZ", "RGB"); return 1; },
     [] { vekXYZ2RGB(cjImg(0), cjImg(1)); }, NULL},
    {"vekAddSFP", 0, 2, F32, [] { cjStore.f1 = 0.0f; return 1; },
     [] { vekAddSFP(cjImg(0), cjImg(1), cjStore.f1); }, NULL},
    {"vekSubtractSFP", 0, 2, F32,
     [] {
         cjStore.f1 = 0.0f;
         cjStore.iFlip = 0;
         return 1;
     },
     [] { vekSubtractSFP(cjImg(0), cjImg(1), cjStore.f1, cjStore.iFlip); }, NULL},
    {"vekMultiplySFP", 0, 2, F32, [] { cjStore.f1 = 0.0f; return 1; },
     [] { vekMultiplySFP(cjImg(0), cjImg(1), cjStore.f1); }, NULL},
    {"vekCreateConvKernelFP", 0, 0, F32,
     [] {
         // As in the integer row, the arguments are those left in the store. In table order i1 to
         // i4 are 1, 1, 1, 0: the moment rows set the first two, vekDecimate the third and
         // vekRotate the fourth. No row above sets valuesFP.
         cjStore.kernelFP = vekCreateConvKernelFP(cjStore.i1, cjStore.i2, cjStore.i3,
                                                  cjStore.i4, cjStore.valuesFP);
         return 1;
     },
     NULL,
     [] {
         vekDeleteConvKernelFP(cjStore.kernelFP);
         cjStore.kernelFP = NULL;
     }},
    {"vekGetConvKernelFP", 0, 0, F32,
     [] {
         // In table order kernelFP is NULL here, cleared by the release of the row above, and it
         // is still NULL for the vekDeleteConvKernelFP row that follows.
         vekGetConvKernelFP(cjStore.kernelFP, NULL, NULL, NULL, NULL, NULL);
         return 1;
     },
     NULL, NULL},
    {"vekDeleteConvKernelFP", 0, 0, F32,
     [] {
         vekDeleteConvKernelFP(cjStore.kernelFP);
         return 1;
     },
     NULL, NULL},
    {"vekConvolve2DFP", 0, 2, F32, cjPrepareKernelsFP,
     [] { vekConvolve2DFP(cjImg(0), cjImg(1), cjStore.kernelsFP, cjStore.i1, cjStore.i2); },
     cjReleaseKernelsFP},
    {"vekShear", 0, 2, U8,
     [] {
         // The four doubles go to the call in the order d1 to d4, so the equal pair 0.9 comes
         // before the equal pair 2.0.
         cjStore.d1 = cjStore.d2 = 0.9;
         cjStore.d3 = cjStore.d4 = 2.0;
         cjStore.i1 = 1;
         return 1;
     },
     [] {
         vekShear(cjImg(0), cjImg(1), cjStore.d1, cjStore.d2, cjStore.d3, cjStore.d4,
                  cjStore.i1);
     },
     NULL},
    {"vekWarpBilinear", 0, 2, U8, cjPrepareWarp,
     [] { vekWarpBilinear(cjImg(0), cjImg(1), cjBilinearIdentity, cjStore.i1, cjStore.i2); },
     NULL},
    {"vekWarpBilinearQ", 0, 2, U8, cjPrepareWarp,
     [] { vekWarpBilinearQ(cjImg(0), cjImg(1), cjQuad, cjStore.i1, cjStore.i2); }, NULL},
    {"vekGetBilinearTransform", 0, 1, U8, NULL,
     [] { vekGetBilinearTransform(cjImg(0), cjStore.bilinearOut, cjQuad); }, NULL},
    {"vekGetBilinearQuad", 0, 1, U8, NULL,
     [] { vekGetBilinearQuad(cjImg(0), cjBilinearCoeffs, cjStore.quadOut); }, NULL},
    {"vekGetBilinearBound", 0, 1, U8, NULL,
     [] { vekGetBilinearBound(cjImg(0), cjBilinearCoeffs, cjStore.boundOut); }, NULL},
    {"vekWarpPerspective", 0, 2, U8, cjPrepareWarp,
     [] {
         vekWarpPerspective(cjImg(0), cjImg(1), cjPerspectiveIdentity, cjStore.i1,
                            cjStore.i2);
     },
     NULL},
    {"vekWarpPerspectiveQ", 0, 2, U8, cjPrepareWarp,
     [] { vekWarpPerspectiveQ(cjImg(0), cjImg(1), cjQuad, cjStore.i1, cjStore.i2); }, NULL},
    {"vekGetPerspectiveTransform", 0, 1, U8, NULL,
     [] { vekGetPerspectiveTransform(cjImg(0), cjStore.perspectiveOut, cjQuad); }, NULL},
    {"vekGetPerspectiveQuad", 0, 1, U8, NULL,
     [] { vekGetPerspectiveQuad(cjImg(0), cjPerspectiveCoeffs, cjStore.quadOut); }, NULL},
    {"vekGetPerspectiveBound", 0, 1, U8, NULL,
     [] { vekGetPerspectiveBound(cjImg(0), cjPerspectiveCoeffs, cjStore.boundOut); }, NULL},
    {"vekWarpAffine", 0, 2, U8, [] { return cjPrepareI1(1); },
     [] { vekWarpAffine(cjImg(0), cjImg(1), cjAffineCoeffs, cjStore.i1); }, NULL},
    {"vekGetAffineBound", 0, 1, U8, NULL,
     [] { vekGetAffineBound(cjImg(0), cjAffineCoeffs, cjStore.boundOut); }, NULL},
    {"vekGetAffineQuad", 0, 1, U8, NULL,
     [] { vekGetAffineQuad(cjImg(0), cjAffineCoeffs, cjStore.quadOut); }, NULL},
    {"vekGetAffineTransform", 0, 1, U8, NULL,
     [] { vekGetAffineTransform(cjImg(0), cjStore.affineOut, cjQuad); }, NULL},
    /* LUV is a model of 32f images alone. */
    {"vekLUV2RGB", 0, 2, F32, [] { cjSetModels("LUV", "RGB"); return 1; },
     [] { vekLUV2RGB(cjImg(0), cjImg(1)); }, NULL},
    {"vekRGB2LUV", 0, 2, F32, [] { cjSetModels("RGB", "LUV"); return 1; },
     [] { vekRGB2LUV(cjImg(0), cjImg(1)); }, NULL},
    {"vekRGB2YUV", 0, 2, U8, [] { cjSetModels("RGB", "YUV"); return 1; },
     [] { vekRGB2YUV(cjImg(0), cjImg(1)); }, NULL},
    {"vekYUV2RGB", 0, 2, U8, [] { cjSetModels("YUV", "RGB"); return 1; },
     [] { vekYUV2RGB(cjImg(0), cjImg(1)); }, NULL},
    {"vekRGB2YCrCb", 0, 2, U8, [] { cjSetModels("RGB", "YCrC"); return 1; },
     [] { vekRGB2YCrCb(cjImg(0), cjImg(1)); }, NULL},
    {"vekYCrCb2RGB", 0, 2, U8, [] { cjSetModels("YCrC", "RGB"); return 1; },
     [] { vekYCrCb2RGB(cjImg(0), cjImg(1)); }, NULL},
    {"vekYCC2RGB", 0, 2, U8, [] { cjSetModels("YCC", "RGB"); return 1; },
     [] { vekYCC2RGB(cjImg(0), cjImg(1)); }, NULL},
    {"vekPutPixel", 0, 1, U8, cjPreparePixel,
     [] { vekPutPixel(cjImg(0), cjStore.i1, cjStore.i2, cjStore.pixel); }, cjReleasePixel},
    {"vekGetPixel", 0, 1, U8, cjPreparePixel,
     [] { vekGetPixel(cjImg(0), cjStore.i1, cjStore.i2, cjStore.pixel); }, cjReleasePixel},
    /* A clone made of a bad header is released at once, so that a library
       that does not refuse it leaks nothing. */
    {"vekCloneImage", 0, 1, U8, NULL,
     [] {
         cjStore.newImage = vekCloneImage(cjImg(0));
         vekDeallocate(cjStore.newImage, VEK_IMAGE_ALL);
         // The clone belongs to this call alone. Clearing the field keeps a released image from
         // staying reachable through the store.
         cjStore.newImage = NULL;
     },
     NULL},
    {"vekCreateImageJaehne", 0, 0, U8, [] { cjSetInts(8, 10, 10, cjStore.i4, cjStore.i5); return 1; },
     NULL, NULL},
    {"vekResize", 0, 2, U8, [] { cjSetInts(2, 3, 4, 2, 1); return 1; },
     [] {
         // As scale fractions the numbers are 2 / 3 and 4 / 2, so one direction shrinks while the
         // other doubles; the last argument is 1.
         vekResize(cjImg(0), cjImg(1), cjStore.i1, cjStore.i2, cjStore.i3, cjStore.i4,
                   cjStore.i5);
     },
     NULL},
    {"vekRemap", 11, 15, U8, [] { return cjPrepareI1(1); },
     [] { vekRemap(cjImg(11), cjImg(12), cjImg(13), cjImg(14), cjStore.i1); }, NULL},
    {"vekMpyRCPack2D", 2, 5, VEK_DEPTH_8S, [] { cjSetInts(8, 10, 10, cjStore.i4, cjStore.i5); return 1; },
     [] { vekMpyRCPack2D(cjImg(2), cjImg(3), cjImg(4)); }, NULL},
    {"vekConvolveSep2DFP", 0, 2, F32, cjPrepareSepKernelsFP,
     [] { vekConvolveSep2DFP(cjImg(0), cjImg(1), cjStore.kernelFP, cjStore.kernelFP2); },
     cjReleaseSepKernelsFP},
    {"vekGreater", 15, 18, U8, NULL, [] { vekGreater(cjImg(15), cjImg(16), cjImg(17)); }, NULL},
    {"vekLess", 15, 18, U8, NULL, [] { vekLess(cjImg(15), cjImg(16), cjImg(17)); }, NULL},
    {"vekEqual", 15, 18, U8, NULL, [] { vekEqual(cjImg(15), cjImg(16), cjImg(17)); }, NULL},
    {"vekEqualFPEps", 15, 18, F32, [] { cjStore.f1 = 1.0f; return 1; },
     [] { vekEqualFPEps(cjImg(15), cjImg(16), cjImg(17), cjStore.f1); }, NULL},
    {"vekScale", 20, 22, U8, NULL, [] { vekScale(cjImg(20), cjImg(21)); }, NULL},
    {"vekScaleFP", 18, 20, U8,
     [] {
         cjStore.f1 = 0.0f;
         cjStore.f2 = 1.0f;
         return 1;
     },
     [] { vekScaleFP(cjImg(18), cjImg(19), cjStore.f1, cjStore.f2); }, NULL},
    {"vekMinMaxFP", 0, 1, F32, cjPrepareMinMax,
     [] { vekMinMaxFP(cjImg(0), cjStore.valuesFP, cjStore.valuesFP2); }, cjReleaseMinMax},
    {"vekDecimateBlur", 0, 2, U8,
     [] {
         /* A decimation: the fractions are below 1. */
         cjSetInts(2, 5, 2, 5, 0);
         // cjSetInts covers only i1 to i5, so the last two arguments, 3 and 3, are set here.
         cjStore.i6 = cjStore.i7 = 3;
         return 1;
     },
     [] {
         vekDecimateBlur(cjImg(0), cjImg(1), cjStore.i1, cjStore.i2, cjStore.i3, cjStore.i4,
                         cjStore.i5, cjStore.i6, cjStore.i7);
     },
     NULL},
    {"vekGreaterS", 22, 24, U8, [] { return cjPrepareI1(1); },
     [] { vekGreaterS(cjImg(22), cjStore.i1, cjImg(23)); }, NULL},
    {"vekLessS", 22, 24, U8, [] { return cjPrepareI1(1); },
     [] { vekLessS(cjImg(22), cjStore.i1, cjImg(23)); }, NULL},
    {"vekEqualS", 22, 24, U8, [] { return cjPrepareI1(1); },
     [] { vekEqualS(cjImg(22), cjStore.i1, cjImg(23)); }, NULL},
    {"vekGreaterSFP", 22, 24, F32, [] { cjStore.f1 = 1.0f; return 1; },
     [] { vekGreaterSFP(cjImg(22), cjStore.f1, cjImg(23)); }, NULL},
    {"vekLessSFP", 22, 24, F32, [] { cjStore.f1 = 1.0f; return 1; },
     [] { vekLessSFP(cjImg(22), cjStore.f1, cjImg(23)); }, NULL},
    {"vekEqualSFP", 22, 24, F32, [] { cjStore.f1 = 1.0f; return 1; },
     [] { vekEqualSFP(cjImg(22), cjStore.f1, cjImg(23)); }, NULL},
    {"vekEqualSFPEps", 22, 24, F32,
     [] {
         // f1 is passed between the two images and f2 after the second one; the three float
         // comparison rows above use f1 alone.
         cjStore.f1 = 1.0f;
         cjStore.f2 = 0.0f;
         return 1;
     },
     [] { vekEqualSFPEps(cjImg(22), cjStore.f1, cjImg(23), cjStore.f2); }, NULL},
    {"vekColorTwistFP", 0, 2, F32, [] { return cjPrepareI1(1); },
     [] { vekColorTwistFP(cjImg(0), cjImg(1), cjTwistMatrixFP); }, NULL},
};

#undef U8
#undef F32

// The count is taken from the array itself, so adding a row needs no second change. It has to be
// computed here, where the initializer gives the array its size: the header declares cjRows
// without one, and sizeof would not compile there.
const int cjRowCount = (int)(sizeof cjRows / sizeof cjRows[0]);
