/*
 * cjamorf.cpp - vekOpen and vekClose against their composition: an opening
 * must equal vekErode then vekDilate through a plain copy of the source, a
 * closing vekDilate then vekErode, over 8u and 16u, sixteen geometries and
 * every mix of plain and tiled source and destinations (nine tile sizes),
 * within 1 in every value.
 *
 * The mask tables name one row, no mask, so every run goes without masks;
 * the mask images a run could give its images are made by cjCreateMaskImage.
 */
#include "cjamorf.h"

#include "tst.h"
#include "tstrand.h"
#include "tstreg.h"
#include "tstread.h"
#include "imgdata.h"
#include "tolcompare.h"
#include "cm_tile.h"

#include <limits.h>

#define CJ_OUT (TW_RUN | TW_CON | TW_SUM)

// The shape shared by vekOpen, vekClose and the two steps of a composition: source, destination,
// iteration count. Nothing is returned, so cjRunCase can judge a call only by the pixels it
// leaves.
typedef void (*CjFunc)(const VekImage*, VekImage*, int);
/* A composition: source to intermediate, intermediate to destination. */
typedef void (*CjCompose)(const VekImage*, VekImage*, VekImage*, int);

typedef struct {
    int depth;
    const char* text;
} CjDepthRow;
// cjBody runs indices 1 and 2 of this table, 8U and 16U. A row inserted ahead of them would change
// which depths are run.
static const CjDepthRow cjDepthTable[] = {
    {VEK_DEPTH_1U, " 1U"}, {VEK_DEPTH_8U, " 8U"}, {VEK_DEPTH_16U, "16U"}};

typedef struct {
    int code;
    const char* text;
} CjCodeRow;
// The first letter stands for the source and the second for the destinations, t for tiled: code 2,
// "tn", reads a tiled source and writes plain images. cjBody counts four rows by a literal, so a
// new row needs that loop changed too.
static const CjCodeRow cjTilingTable[] = {{0, "nn"}, {1, "nt"}, {2, "tn"}, {3, "tt"}};
static const CjCodeRow cjMaskTable[] = {{0, "nn"}};

typedef struct {
    int width, height;
} CjTileSize;
// The nine pairs of 8, 16 and 24. A plain run is given the first row only, because cjRunCase reads
// the tile size just where it makes a tiled image.
static const CjTileSize cjTileSizeTable[] = {{8, 8},   {8, 16},  {8, 24},  {16, 8}, {16, 16},
                                             {16, 24}, {24, 8},  {24, 16}, {24, 24}};

// With hasRoi 0 the fields from coi on are not read and the images keep no ROI.
typedef struct {
    int nChannels, alphaChannel, dataOrder, align, width, height;
    int hasRoi, coi, x, y, w, h;
} CjGeometry;

const CjMaskImageRow cjMaskImageTable[CJ_MASK_IMAGE_ROWS] = {{4, 7, 7, 1, 0, 1, 2, 2, 3},
                                                              {8, 13, 37, 1, 0, 1, 4, 8, 8}};

#define PX VEK_DATA_ORDER_PIXEL
#define PL VEK_DATA_ORDER_PLANE
// Rows 0 to 7 have one channel and rows 8 to 15 three; in both halves the last four carry a ROI.
// Row 7 puts a ROI 4 wide at x = 4 in an image 8 wide, so it covers columns 4 to 7 and touches the
// right edge, where neighbours have to come from the border mode.
static const CjGeometry cjGeometryTable[16] = {
    {1, 0, PX, 4, 12, 15, 0, 0, 0, 0, 0, 0}, {1, 0, PL, 4, 12, 15, 0, 0, 0, 0, 0, 0},
    {1, 0, PX, 8, 12, 15, 0, 0, 0, 0, 0, 0}, {1, 0, PL, 8, 12, 15, 0, 0, 0, 0, 0, 0},
    {1, 0, PX, 4, 8, 8, 1, 0, 1, 2, 2, 3},   {1, 0, PL, 4, 57, 54, 1, 0, 3, 2, 4, 4},
    {1, 0, PX, 8, 14, 38, 1, 0, 1, 4, 8, 8}, {1, 0, PL, 8, 8, 99, 1, 0, 4, 8, 4, 5},
    {3, 0, PX, 4, 12, 15, 0, 0, 0, 0, 0, 0}, {3, 0, PL, 4, 12, 15, 0, 0, 0, 0, 0, 0},
    {3, 0, PX, 8, 12, 15, 0, 0, 0, 0, 0, 0}, {3, 0, PL, 8, 12, 15, 0, 0, 0, 0, 0, 0},
    {3, 0, PX, 4, 66, 67, 1, 1, 1, 2, 2, 3}, {3, 0, PL, 4, 57, 54, 1, 1, 3, 2, 4, 4},
    {3, 0, PX, 8, 14, 38, 1, 1, 1, 4, 8, 8}, {3, 0, PL, 8, 8, 99, 1, 1, 4, 8, 4, 5},
};
#undef PX
#undef PL

int cjCreateMaskImage(VekImage* image, const CjMaskImageRow* row)
{
    if (!image || !row) return -1;
    VekImage* mask = vekCreateImageHeader(1, 0, VEK_DEPTH_1U, "TEST", "test",
                                          VEK_DATA_ORDER_PIXEL, VEK_ORIGIN_TL, row->align,
                                          row->width, row->height, 0, 0, 0, 0);
    if (!mask) return -1;
    vekAllocateImage(mask, 1, 0);
    // The ROI is tried only once the data exists, so the one test below covers both failures and
    // releases whatever part was made.
    if (mask->imageData && row->hasRoi)
        mask->roi = vekCreateROI(row->coi, row->x, row->y, row->w, row->h);
    if (!mask->imageData || (row->hasRoi && !mask->roi)) {
        vekDeallocate(mask, VEK_IMAGE_ALL);
        return -1;
    }
    // The old mask goes only now that the new one is complete; freeing it earlier would leave the
    // image without a mask on a failure above.
    vekDeallocate(image, VEK_IMAGE_MASK);
    image->maskROI = mask;
    return 1;
}

// The opening's reference. mid is the destination of the first call and the source of the second,
// so it must be an image apart from src and dst, and the order of the calls is what sets it apart
// from cjDilateErode.
static void cjErodeDilate(const VekImage* src, VekImage* mid, VekImage* dst, int n)
{
    vekErode(src, mid, n);
    vekDilate(mid, dst, n);
}

static void cjDilateErode(const VekImage* src, VekImage* mid, VekImage* dst, int n)
{
    vekDilate(src, mid, n);
    vekErode(mid, dst, n);
}

static void cjFree(VekImage** images)
{
    // Empty entries are skipped, so this serves after a partly failed creation too, provided the
    // four entries have been set. Tiled images are not in the array and are deleted separately.
    for (int i = 0; i < 4; ++i)
        if (images[i]) vekDeallocate(images[i], VEK_IMAGE_ALL);
}

/* One run: 1 equal within 1, 0 different, -1 images not made. */
static int cjRunCase(CjFunc single, CjCompose compose, const CjGeometry* g, const CjDepthRow* d,
                     const CjCodeRow* t, const CjTileSize* ts, const CjCodeRow* m,
                     int borderMode, int borderValue, int nIteration)
{
    tstWrite(TW_RUN | TW_CON, " %s %s %s", d->text, t->text, m->text);
    // A 1u image is made with one channel whatever the geometry says.
    const int channels = d->depth == VEK_DEPTH_1U ? 1 : g->nChannels;
    VekImage* im[4]; /* A source, B single, C intermediate, D composition */
    for (int i = 0; i < 4; ++i)
        im[i] = vekCreateImageHeader(channels, g->alphaChannel, d->depth, "TEST", "test",
                                     g->dataOrder, VEK_ORIGIN_TL, g->align, g->width, g->height,
                                     0, 0, 0, 0);
    // The four headers are tested together after the loop, so by now each entry holds an image or
    // null and cjFree can read the whole array.
    if (!im[0] || !im[1] || !im[2] || !im[3]) {
        cjFree(im);
        tstWrite(CJ_OUT, "\nNot enough memory for image header...\n");
        return -1;
    }
    for (int i = 0; i < 4; ++i) vekAllocateImage(im[i], 1, 0);
    if (!im[0]->imageData || !im[1]->imageData || !im[2]->imageData || !im[3]->imageData) {
        cjFree(im);
        tstWrite(CJ_OUT, "\nNot enough memory for image data...\n");
        return -1;
    }
    if (g->hasRoi) {
        // Each image gets a ROI of its own, since cjFree deallocates the images one by one and a
        // shared ROI would be released more than once.
        for (int i = 0; i < 4; ++i) im[i]->roi = vekCreateROI(g->coi, g->x, g->y, g->w, g->h);
        if (!im[0]->roi || !im[1]->roi || !im[2]->roi || !im[3]->roi) {
            cjFree(im);
            tstWrite(CJ_OUT, "\nNot enough memory for image roi...\n");
            return -1;
        }
    }
    for (int i = 0; i < 4; ++i) vekSetBorderMode(im[i], borderMode, VEK_SIDE_ALL, borderValue);
    fillImageNoise(im[0]);
    // B, C and D start as copies of the source noise, so pixels that a call leaves unwritten, such
    // as those outside a ROI, hold the same values on both sides of the comparison.
    for (int i = 1; i < 4; ++i) copyImageBuffer(im[i], im[0]);

    // Codes 2 and 3 tile the source, 1 and 3 the destinations. The tiled images are made only
    // here, after the ROI, border mode and pixels of the plain ones are set, as they are created
    // from those.
    const int tiledSrc = t->code == 2 || t->code == 3;
    const int tiledDst = t->code == 1 || t->code == 3;
    VekImage* ta = tiledSrc ? tvekCreateTiledImage(im[0], 0, ts->width, ts->height) : 0;
    VekImage* tb = tiledDst ? tvekCreateTiledImage(im[1], 0, ts->width, ts->height) : 0;
    VekImage* td = tiledDst ? tvekCreateTiledImage(im[3], 0, ts->width, ts->height) : 0;
    // A null counts as a failure only where a tiled image was asked for; in a plain run these
    // pointers are null by design.
    if ((tiledSrc && !ta) || (tiledDst && (!tb || !td))) {
        if (ta) tvekDeleteImage(ta);
        if (tb) tvekDeleteImage(tb);
        if (td) tvekDeleteImage(td);
        cjFree(im);
        tstWrite(CJ_OUT, "\nNot enough memory for tiled image...\n");
        return -1;
    }
    // A null tiled pointer selects the plain image. Both sides read this same source with the same
    // count, and the intermediate stays plain even when source and destination are tiled.
    const VekImage* src = ta ? ta : im[0];
    single(src, tb ? tb : im[1], nIteration);
    compose(src, im[2], td ? td : im[3], nIteration);
    if (tiledDst) {
        VekImage* b = tvekCreateNonTiledImage(tb);
        VekImage* dd = tvekCreateNonTiledImage(td);
        // The tiled results are deleted before the conversions are checked, so the failure path
        // has only ta, the plain images and whichever conversion succeeded left to release.
        tvekDeleteImage(tb);
        tvekDeleteImage(td);
        if (!b || !dd) {
            if (b) vekDeallocate(b, VEK_IMAGE_ALL);
            if (dd) vekDeallocate(dd, VEK_IMAGE_ALL);
            if (ta) tvekDeleteImage(ta);
            cjFree(im);
            tstWrite(CJ_OUT, "\nNot enough memory for image data...\n");
            return -1;
        }
        // The converted results take the places of B and D, so the comparison reads them and
        // cjFree releases them; the images they replace must be freed first or they would leak.
        vekDeallocate(im[1], VEK_IMAGE_ALL);
        vekDeallocate(im[3], VEK_IMAGE_ALL);
        im[1] = b;
        im[3] = dd;
    }
    if (ta) tvekDeleteImage(ta);

    diffPosition pos = {0, 0, 0};
    const int same = compareImagesTolerance(im[1], im[3], 1, 0.0, 0.0f, TOL_MODE_ABSOLUTE, &pos);
    if (!same) {
        // The case is named again because the line at the start of the run does not go to TW_SUM,
        // where this failure is also written.
        tstWrite(CJ_OUT, " %s %s %s", d->text, t->text, m->text);
        tstWrite(CJ_OUT, "\nFAIL: w=%d h=%d x=%d y=%d c=%d\n", im[1]->width, im[1]->height,
                 pos.x, pos.y, pos.c);
    }
    cjFree(im);
    return same ? 1 : 0;
}

/* The only mask code, 0, gives no image a mask, so the mask-image row
   (mi) is not read. */
static int cjRunOpenCase(const CjGeometry* g, const CjDepthRow* d, const CjCodeRow* t,
                         const CjTileSize* ts, const CjCodeRow* m, const CjMaskImageRow* mi,
                         int borderMode, int borderValue, int nIteration)
{
    (void)mi;
    // The library call and its composition must be paired here: vekOpen with erosion first,
    // vekClose with dilation first.
    return cjRunCase(vekOpen, cjErodeDilate, g, d, t, ts, m, borderMode, borderValue,
                     nIteration);
}

static int cjRunCloseCase(const CjGeometry* g, const CjDepthRow* d, const CjCodeRow* t,
                          const CjTileSize* ts, const CjCodeRow* m, const CjMaskImageRow* mi,
                          int borderMode, int borderValue, int nIteration)
{
    (void)mi;
    return cjRunCase(vekClose, cjDilateErode, g, d, t, ts, m, borderMode, borderValue,
                     nIteration);
}

typedef int (*CjRun)(const CjGeometry*, const CjDepthRow*, const CjCodeRow*, const CjTileSize*,
                     const CjCodeRow*, const CjMaskImageRow*, int, int, int);

static int cjBody(CjRun run, const char* modeHelp)
{
    int errors = 0;
    // Seeded once ahead of the sweep and not per case.
    tstSrand((unsigned)randomSeedOfDay());
    int nIteration, bm, val;
    /* A count libvek refuses would leave every image as it was, and both
       sides of the comparison would agree on nothing having been done. */
    if (!tstReadWithin(&nIteration, "&nIteration", "1", "numbers of iteration", 1, INT_MAX,
                       "vekErode and vekDilate take 1 or more iterations"))
        return TST_UNDEF;
    if (!tstReadInt(&bm, "&bm", "0", modeHelp)) return TST_UNDEF;
    if (!tstReadInt(&val, "&val", "0", "constant value for VEK_BORDER_CONSTANT"))
        return TST_UNDEF;
    // An answer other than 1, 2 or 3 keeps the constant border, so 0 and 7 act alike. val is
    // handed to vekSetBorderMode in the other modes as well.
    int mode = VEK_BORDER_CONSTANT;
    switch (bm) {
    case 1: mode = VEK_BORDER_REPLICATE; tstWrite(CJ_OUT, "BorderMode VEK_BORDER_REPLICATE\n"); break;
    case 2: mode = VEK_BORDER_REFLECT; tstWrite(CJ_OUT, "BorderMode VEK_BORDER_REFLECT\n"); break;
    case 3: mode = VEK_BORDER_WRAP; tstWrite(CJ_OUT, "BorderMode VEK_BORDER_WRAP\n"); break;
    default: tstWrite(CJ_OUT, "BorderMode VEK_BORDER_CONSTANT\n"); break;
    }
    // Per depth, the plain mix makes 16 runs and the three tiled mixes 16 * 9 = 144 each, 448
    // together; two depths give 896. The counts 4, 16, 9 and 2 are literals and must follow the
    // tables. One differing run does not stop the sweep.
    for (int d = 1; d <= 2; ++d)
        for (int m = 0; m < (int)(sizeof cjMaskTable / sizeof cjMaskTable[0]); ++m)
            for (int t = 0; t < 4; ++t)
                for (int g = 0; g < 16; ++g)
                    for (int s = 0; s < (cjTilingTable[t].code ? 9 : 1); ++s)
                        for (int k = 0; k < (cjMaskTable[m].code ? 2 : 1); ++k)
                            if (run(&cjGeometryTable[g], &cjDepthTable[d], &cjTilingTable[t],
                                    &cjTileSizeTable[s], &cjMaskTable[m], &cjMaskImageTable[k],
                                    mode, val, nIteration) == 0)
                                errors++;
    if (errors) {
        tstSetResult(TST_FAIL, "Test found some errors");
        return TST_FAIL;
    }
    tstSetResult(TST_OK, "Test was successful");
    return TST_OK;
}

static int Algorithm_Open(void)
{
    // The function hands itself to the registry, and a 0 from the call ends it before a parameter
    // is read or an image is made.
    if (!tstRegisterTest("vekOpen", "Algorithm test of vekOpen()", "Algorithm", Algorithm_Open,
                         "Algorithm_Open", __FILE__, __LINE__))
        return TST_UNDEF;
    return cjBody(cjRunOpenCase, "border mode (from 0 to 3)");
}

static int Algorithm_Close(void)
{
    if (!tstRegisterTest("vekClose", "Algorithm test of vekClose()", "Algorithm", Algorithm_Close,
                         "Algorithm_Close", __FILE__, __LINE__))
        return TST_UNDEF;
    return cjBody(cjRunCloseCase, "border mode");
}

void tstRegCjamorf(void)
{
    Algorithm_Open();
    Algorithm_Close();
}
