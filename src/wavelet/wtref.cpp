/*
 * wtref.cpp - the reference one-level wavelet transform: the sampling
 * phase, odd sizes, periodic borders and the sub-band assignment are fixed
 * here; every filtering is the library's vekConvolve2DFP with a one-row or
 * one-column kernel on wrap-bordered 32f temporaries, conversions are
 * vekScaleFP and sums vekAdd.
 */
#include "tst.h"
#include "wtsupport.h"
#include "tplimage.h"

#include <string.h>

// Computes one level of the wavelet transform and its inverse in 32-bit float, as the yardstick
// for the library's own transform. Decomposition filters along x, keeps the even columns, filters
// along y and keeps the even rows; reconstruction puts zeros between the samples and filters along
// y first, then along x. Both work in temporaries from wtTemp, whose border mode supplies the
// samples a filter reads past an edge.
#define WT_TEMP_FLAGS (7 | TPL_NO_ROI)

// Gives NULL when the image cannot be made. Both callers create their whole set first and check it
// afterwards, which is why wtRelease accepts empty slots.
static VekImage* wtTemp(const VekImage* tpl, int w, int h)
{
    VekImage* img = tplCreateImage(tpl, w, h, WT_TEMP_FLAGS);
    if (img) vekSetBorderMode(img, 3, 15, 0);
    return img;
}

static void wtRelease(VekImage** imgs, int n)
{
    for (int i = 0; i < n; i++)
        if (imgs[i]) {
            vekDeallocate(imgs[i], 3);
            imgs[i] = NULL;
        }
}

static float* wtRow(const VekImage* img, int y)
{
    // The product is taken in size_t so that a tall image does not overflow int. A ROI is ignored:
    // y counts from the top of the image.
    return (float*)(img->imageData + (size_t)y * img->widthStep);
}

static void wtFilter(const VekImage* src, VekImage* dst, const VekWtFilter* f, int alongRows)
{
    // The filter's offset is the anchor on the filtered axis, and the other anchor is 0: 12 taps
    // with offset 11 make a 12 by 1 kernel anchored at column 11, or a 1 by 12 kernel anchored at
    // row 11.
    VekConvKernelFP* k = alongRows
                             ? vekCreateConvKernelFP(f->length, 1, f->offset, 0, f->taps)
                             : vekCreateConvKernelFP(1, f->length, 0, f->offset, f->taps);
    vekConvolve2DFP(src, dst, &k, 1, 0);
    vekDeleteConvKernelFP(k);
}

void wtRefDecompose(const VekWtKernel* kernel, const VekImage* src, VekImage* approx,
                    VekImage* xDetail, VekImage* yDetail, VekImage* dDetail)
{
    int w, h;
    wtsRegionSize(src, &w, &h);
    // Odd sides are padded to even ones, so that keeping every second sample gives half the side
    // rounded up: 33 becomes 34 and yields 17.
    const int we = w + (w & 1), he = h + (h & 1);
    VekImage* t[4] = {wtTemp(src, we, h), wtTemp(src, we, h), wtTemp(src, we / 2, he),
                      wtTemp(src, we / 2, he)};
    if (!t[0] || !t[1] || !t[2] || !t[3]) {
        wtRelease(t, 4);
        tstRaiseException(TST_EXC_NOMEM);
    }
    VekImage *A = t[0], *B = t[1], *C = t[2], *D = t[3];
    vekScaleFP(src, A, 0.0f, 255.0f);
    // The padding column repeats the last real one; it must be filled before the row filter, which
    // reads it directly and through the wrapped border.
    if (w & 1)
        for (int y = 0; y < h; y++) wtRow(A, y)[we - 1] = wtRow(A, y)[we - 2];
    const VekWtFilter* low = &kernel->filtDecLow;
    const VekWtFilter* high = &kernel->filtDecHigh;
    for (int pass = 0; pass < 2; pass++) {
        wtFilter(A, B, pass == 0 ? low : high, 1);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < we; x += 2) wtRow(C, y)[x / 2] = wtRow(B, y)[x];
        // The padding row can wait until after the row filter: rows are filtered independently, so
        // a copied input row would have given this same output row.
        if (h & 1) memcpy(wtRow(C, he - 1), wtRow(C, he - 2), sizeof(float) * (we / 2));
        /* low along x: approx, xDetail; high along x: dDetail, yDetail */
        const VekWtFilter* first = pass == 0 ? low : high;
        const VekWtFilter* second = pass == 0 ? high : low;
        VekImage* outFirst = pass == 0 ? approx : dDetail;
        VekImage* outSecond = pass == 0 ? xDetail : yDetail;
        // D is reused by the second filter below, so its even rows are copied out before that
        // call.
        wtFilter(C, D, first, 0);
        for (int y = 0; y < he; y += 2)
            memcpy(wtRow(outFirst, y / 2), wtRow(D, y), sizeof(float) * (we / 2));
        wtFilter(C, D, second, 0);
        for (int y = 0; y < he; y += 2)
            memcpy(wtRow(outSecond, y / 2), wtRow(D, y), sizeof(float) * (we / 2));
    }
    wtRelease(t, 4);
}

void wtRefReconstruct(const VekWtKernel* kernel, const VekImage* approx, const VekImage* xDetail,
                      const VekImage* yDetail, const VekImage* dDetail, VekImage* dst)
{
    const int W = approx->width, H = approx->height;
    VekImage* t[6] = {wtTemp(approx, W, 2 * H),     wtTemp(approx, W, 2 * H),
                      wtTemp(approx, W, 2 * H),     wtTemp(approx, 2 * W, 2 * H),
                      wtTemp(approx, 2 * W, 2 * H), wtTemp(approx, 2 * W, 2 * H)};
    for (int i = 0; i < 6; i++)
        if (!t[i]) {
            wtRelease(t, 6);
            tstRaiseException(TST_EXC_NOMEM);
        }
    VekImage *T1 = t[0], *T2 = t[1], *T3 = t[2], *T4 = t[3], *T5 = t[4], *T6 = t[5];
    const VekWtFilter* low = &kernel->filtRecLow;
    const VekWtFilter* high = &kernel->filtRecHigh;
    // Upsampling steps. Each puts input sample n at position 2n with a zero after it, then filters
    // along that axis: a row a, b becomes a, 0, b, 0. The scratch image is overwritten by each
    // call.
    struct Step {
        static void rows(const VekImage* in, VekImage* T1, VekImage* out, const VekWtFilter* f,
                         int W, int H)
        {
            for (int y = 0; y < H; y++) {
                memcpy(wtRow(T1, 2 * y), wtRow(in, y), sizeof(float) * W);
                memset(wtRow(T1, 2 * y + 1), 0, sizeof(float) * W);
            }
            wtFilter(T1, out, f, 0);
        }
        static void cols(const VekImage* in, VekImage* T4, VekImage* out, const VekWtFilter* f,
                         int W, int H)
        {
            for (int y = 0; y < 2 * H; y++)
                for (int x = 0; x < W; x++) {
                    wtRow(T4, y)[2 * x] = wtRow(in, y)[x];
                    wtRow(T4, y)[2 * x + 1] = 0.0f;
                }
            wtFilter(T4, out, f, 1);
        }
    };
    Step::rows(approx, T1, T2, low, W, H);
    Step::rows(xDetail, T1, T3, high, W, H);
    // T3 takes the sum in place, which frees T2 and T3 for the second pair of sub-bands; T5 holds
    // the first half until the last addition.
    vekAdd(T2, T3, T3);
    Step::cols(T3, T4, T5, low, W, H);
    Step::rows(yDetail, T1, T2, low, W, H);
    Step::rows(dDetail, T1, T3, high, W, H);
    vekAdd(T2, T3, T3);
    // The filters mirror the decomposition: yDetail and dDetail came from the high pass along x,
    // so their sum goes through the high pass here.
    Step::cols(T3, T4, T6, high, W, H);
    vekAdd(T5, T6, T6);
    vekScaleFP(T6, dst, 0.0f, 255.0f);
    wtRelease(t, 6);
}
