/*
 * cdamorft.cpp - vekErode, vekDilate, vekOpen and vekClose on tiled images:
 * the same call on plain images and on tiled copies of them (32 x 32 tiles,
 * served by the checked tile callback) must leave the same destination.
 * Three drivers: single-channel 1u images without ROI, 8u images without
 * ROI, and 24 ROI cases of 1u, 8u and 16u images.
 *
 * A run whose images cannot be made is skipped: it counts neither as
 * agreeing nor as failing.
 */
#include "tst.h"
#include "tstreg.h"
#include "imgbasic.h"
#include "cm_tile.h"

// A driver makes a plain source and destination for each run, and cdtCompareRun fills the source,
// takes tiled copies of both, applies the function to each pair and compares the plain destination
// with the tiled one converted back. Two drivers step through combinations of listed values, the
// third through a table of ROI cases. A mismatch clears cdtFlag and dumps the run's parameters
// while its images still exist; then the images are released and the next run starts. cdtBodyRun
// puts one function through all three drivers and passes only if none of them saw a mismatch.
#define CDT_OUT (TW_RUN | TW_CON | TW_SUM)
// Leaves out TW_CON, so the parameter dump of a mismatch goes to fewer outputs than the ordinary
// messages.
#define CDT_DUMP (TW_RUN | TW_SUM)

typedef void (*CdtFunc)(const VekImage*, VekImage*, int);

static const char* const cdtClass[] = {"Algorithm"};
// cdtFunction, cdtBody and the funcs array in cdtBodyRun share one order; a changed position must
// be changed in all three and in the index each body passes.
static const char* const cdtFunction[] = {"vekErode", "vekDilate", "vekOpen", "vekClose"};
static const char* const cdtBody[] = {"Algorithm_Erode", "Algorithm_Dilate", "Algorithm_Open",
                                      "Algorithm_Close"};
static const char* const cdtMessage[] = {"Not enough memory", "Algorithm test for tiled function",
                                         "Test found some errors", "Test was successful"};

/* The images of the current run. */
typedef struct {
    // The structure owns all five images. Between runs the pointers are null, which is how
    // cdtFreeRun knows what there is to release.
    VekImage* src;
    VekImage* dst;
    VekImage* plain;   /* plain copy of the tiled destination */
    VekImage* tSrc;
    VekImage* tDst;
} tst_info;

/* ---- Value lists of the drivers without ROI ------------------------------ */

enum { L_NCH, L_ALPHA, L_DEPTH, L_CM, L_CS, L_ORDER, L_ORIGIN, L_ALIGN, L_HEIGHT, L_WIDTH,
       // L_LISTS comes last and so equals the number of lists; it sizes the arrays. The order of
       // the names is also the order of the initialisers in both drivers.
       L_BM, L_BV, L_ITER, L_LISTS };

// Only the first count values take part: {PL, PX} with a count of 1 uses PL alone.
typedef struct {
    int values[4];
    int count;
} CdtList;

// runs has to equal the product of all the counts. A smaller number would leave combinations out,
// a larger one would repeat them.
typedef struct {
    CdtList list[L_LISTS];
    int runs;
    const char* message;
} CdtDriver;

#define PL VEK_DATA_ORDER_PLANE
#define PX VEK_DATA_ORDER_PIXEL
// The counts above 1 are 2 origins, 2 alignments, 3 heights, 3 widths, 4 border modes and 2
// iteration counts, and 2 * 2 * 3 * 3 * 4 * 2 is 288. Against 32 x 32 tiles, side 7 is less than
// one tile, 128 is exactly four and 129 needs a fifth for its last pixel.
static const CdtDriver cdtDriver1u = {
    {{{1}, 1}, {{0}, 1}, {{VEK_DEPTH_1U}, 1}, {{0}, 1}, {{0}, 1}, {{PL, PX}, 1},
     {{VEK_ORIGIN_TL, VEK_ORIGIN_BL}, 2}, {{4, 8}, 2}, {{7, 128, 129}, 3}, {{7, 128, 129}, 3},
     {{0, 1, 2, 3}, 4}, {{0}, 1}, {{1, 3}, 2}},
    288, "test 1u without roi:%d\n"};
// The same lists with two channel counts, hence 576 runs; the depth list's count of 1 keeps it to
// VEK_DEPTH_8U.
static const CdtDriver cdtDriver8u = {
    {{{1, 4}, 2}, {{0}, 1}, {{VEK_DEPTH_8U, VEK_DEPTH_16U}, 1}, {{0}, 1}, {{0}, 1},
     {{PL, PX}, 1}, {{VEK_ORIGIN_TL, VEK_ORIGIN_BL}, 2}, {{4, 8}, 2}, {{7, 128, 129}, 3},
     {{7, 128, 129}, 3}, {{0, 1, 2, 3}, 4}, {{0}, 1}, {{1, 3}, 2}},
    576, "test 8u and 16u without roi:%d\n"};

/* ---- ROI cases ------------------------------------------------------------ */

typedef struct {
    // Heights stand before widths here and in the ROI extents, while the library calls in
    // cdTestTiledRoi take the width first; the offsets are x, then y.
    int srcH, srcW, dstH, dstW;
    int sx, sy, sh, sw;
    int dx, dy, dh, dw;
    int srcCoi, dstCoi, nChannels, depth, order;
} CdtRoiCase;

// Both ROIs begin past the last pixel, 127, so they do not touch the images at all.
#define G0 128, 128, 128, 128, 129, 129, 64, 64, 130, 130, 73, 73, 0, 0
#define G1 128, 128, 128, 128, 0, 0, 128, 128, 0, 0, 128, 128, 0, 0
// The source ROI covers pixels 7 to 120 and crosses tile borders, while the destination ROI, 32 to
// 63, is exactly one tile; the next geometry swaps the two.
#define G2 128, 128, 128, 128, 7, 7, 114, 114, 32, 32, 32, 32, 1, 1
#define G3 128, 128, 128, 128, 32, 32, 32, 32, 7, 7, 114, 114, 1, 1
// G stands for the first 14 fields and is passed as a single argument that expands to its commas
// inside the braces. The 1u rows ignore n8 and n16 because such images have one channel.
#define ROWS(G, n8, n16)                                                                      \
    {G, 1, VEK_DEPTH_1U, PL}, {G, 1, VEK_DEPTH_1U, PX}, {G, n8, VEK_DEPTH_8U, PL},              \
        {G, n8, VEK_DEPTH_8U, PX}, {G, n16, VEK_DEPTH_16U, PL}, {G, n16, VEK_DEPTH_16U, PX}
// Four geometries of six rows each. Run 14 is row 2 of G2, counting from 0: the 8u image in plane
// order.
static const CdtRoiCase cdtRoiCases[24] = {ROWS(G0, 1, 1), ROWS(G1, 2, 3), ROWS(G2, 2, 3),
                                           ROWS(G3, 2, 3)};
#undef ROWS
#undef G0
#undef G1
#undef G2
#undef G3
#undef PL
#undef PX

/* Shared by the drivers and the dump. */
static int cdtRun;
// Written only by cdTestTiledNoRoi; the dump reads it only for runs without ROI.
static int cdtIndex[L_LISTS];
static int cdtMismatch;
static int cdtFlag;

/* ---- Names of the dump ----------------------------------------------------- */

static const char* cdtDepthName(int depth)
{
    switch (depth) {
    case VEK_DEPTH_1U: return "VEK_DEPTH_1U";
    case VEK_DEPTH_8U: return "VEK_DEPTH_8U";
    case VEK_DEPTH_16U: return "VEK_DEPTH_16U";
    case VEK_DEPTH_8S: return "VEK_DEPTH_8S";
    case VEK_DEPTH_16S: return "VEK_DEPTH_16S";
    case VEK_DEPTH_32S: return "VEK_DEPTH_32S";
    }
    return "Unreconized depth";
}

static const char* cdtOrderName(int order)
{
    return order == 0 ? "VEK_DATA_ORDER_PIXEL" : order == 1 ? "VEK_DATA_ORDER_PLANE"
                                                            : "Unrecognized dataOrder";
}

static const char* cdtOriginName(int origin)
{
    return origin == 0 ? "VEK_ORIGIN_TL" : origin == 1 ? "VEK_ORIGIN_BL" : "Unrecognized origin";
}

static const char* cdtAlignName(int align)
{
    return align == 4 ? "VEK_ALIGN_DWORD" : align == 8 ? "VEK_ALIGN_QWORD" : "Unrecognized align";
}

static const char* cdtBorderName(int mode)
{
    // The numbers are those of the L_BM lists, which go to vekSetBorderMode unchanged.
    switch (mode) {
    case 0: return "VEK_BORDER_CONSTANT";
    case 1: return "VEK_BORDER_REPLICATE";
    case 2: return "VEK_BORDER_REFLECT";
    case 3: return "VEK_BORDER_WRAP";
    }
    return "Unrecognized BorderMode";
}

// driver may be null when withRoi is set, since that path never reads it. What the two images have
// in common is taken from the source.
static void cdtPrintTiledError(const tst_info* info, const CdtDriver* driver, int withRoi)
{
    const VekImage* s = info->src;
    const VekImage* d = info->dst;
    tstWrite(CDT_DUMP, "\nerr data no  : %d\n", cdtRun);
    tstWrite(CDT_DUMP, "mismatch     : %d\n", cdtMismatch);
    tstWrite(CDT_DUMP, "nChannels    : %d\n", s->nChannels);
    tstWrite(CDT_DUMP, "alphaChannel : %d\n", s->alphaChannel);
    tstWrite(CDT_DUMP, "depth        : %s\n", cdtDepthName(s->depth));
    // The precision stops the output after four characters, so the field needs no terminating
    // zero.
    tstWrite(CDT_DUMP, "colorModel   : %.4s\n", s->colorModel);
    tstWrite(CDT_DUMP, "channelSeq   : %.4s\n", s->channelSeq);
    tstWrite(CDT_DUMP, "dataOrder    : %s\n", cdtOrderName(s->dataOrder));
    tstWrite(CDT_DUMP, "origin       : %s\n", cdtOriginName(s->origin));
    tstWrite(CDT_DUMP, "align        : %s\n", cdtAlignName(s->align));
    tstWrite(CDT_DUMP, "             : src     dst\n");
    tstWrite(CDT_DUMP, "height       : %d      %d\n", s->height, d->height);
    tstWrite(CDT_DUMP, "width        : %d      %d\n", s->width, d->width);
    if (!withRoi) {
        tstWrite(CDT_DUMP, "BorderMode   : %s\n",
                 cdtBorderName(driver->list[L_BM].values[cdtIndex[L_BM]]));
        tstWrite(CDT_DUMP, "BorderValue  : %d\n", driver->list[L_BV].values[cdtIndex[L_BV]]);
        tstWrite(CDT_DUMP, "nIteration   : %d\n\n", driver->list[L_ITER].values[cdtIndex[L_ITER]]);
        return;
    }
    tstWrite(CDT_DUMP, "roi->xOffset : %d      %d\n", s->roi ? s->roi->xOffset : 0,
             d->roi ? d->roi->xOffset : 0);
    tstWrite(CDT_DUMP, "roi->yOffset : %d      %d\n", s->roi ? s->roi->yOffset : 0,
             d->roi ? d->roi->yOffset : 0);
    tstWrite(CDT_DUMP, "roi->coi     : %d\n", s->roi ? s->roi->coi : 0);
    // These three lines repeat the fixed arguments that cdTestTiledRoi passes to cdtCompareRun and
    // have to change together with them.
    tstWrite(CDT_DUMP, "BorderMode   : VEK_BORDER_CONSTANT\n");
    tstWrite(CDT_DUMP, "BorderValue  : 0\n");
    tstWrite(CDT_DUMP, "nIteration   : 2\n\n");
}

/* ---- One run ---------------------------------------------------------------- */

static void cdtFreeRun(tst_info* info)
{
    VekImage** plain[3] = {&info->src, &info->dst, &info->plain};
    for (int i = 0; i < 3; ++i)
        if (*plain[i]) vekDeallocate(*plain[i], VEK_IMAGE_HEADER | VEK_IMAGE_DATA | VEK_IMAGE_ROI);
    if (info->tSrc) tvekDeleteImage(info->tSrc);
    if (info->tDst) tvekDeleteImage(info->tDst);
    // A skipped run is released by cdtCompareRun and then again by its driver; the cleared
    // pointers make the second call do nothing.
    info->src = info->dst = info->plain = info->tSrc = info->tDst = 0;
}

/* With info->src and info->dst made: fill, tile, call twice, compare.
   1 agreed, 0 a mismatch, -1 skipped. */
static int cdtCompareRun(tst_info* info, CdtFunc func, int mode, int value, int nIteration)
{
    // Also reached when a ROI could not be made, because cdTestTiledRoi then leaves the image
    // null.
    if (!info->src || !info->dst) {
        cdtFreeRun(info);
        tstWrite(CDT_OUT, "\nNot enough memory for image header...\n");
        return -1;
    }
    vekAllocateImage(info->src, 0, 0);
    vekAllocateImage(info->dst, 0, 0);
    if (!info->src->imageData || !info->dst->imageData) {
        cdtFreeRun(info);
        tstWrite(CDT_OUT, "\nNot enough memory for image data...\n");
        return -1;
    }
    vekSetBorderMode(info->src, mode, VEK_SIDE_ALL, value);
    fillImageRandom(info->src);
    // The tiled copies are taken after the border mode and the pixels are set and before func
    // runs, so both calls start from the same source and destination. Destination pixels that func
    // does not write therefore agree as well.
    info->tSrc = tvekCreateTiledImage(info->src, tvekCheckedCallBack, 32, 32);
    info->tDst = tvekCreateTiledImage(info->dst, tvekCheckedCallBack, 32, 32);
    if (!info->tSrc || !info->tDst) {
        cdtFreeRun(info);
        return -1;
    }
    func(info->src, info->dst, nIteration);
    func(info->tSrc, info->tDst, nIteration);
    // Brings the tiled result back to a plain image so that it can be compared with info->dst.
    info->plain = tvekCreateNonTiledImage(info->tDst);
    if (!info->plain) {
        cdtFreeRun(info);
        return -1;
    }
    // Stored in the static for the dump. The images stay alive on this path, as the caller may
    // still print them and releases them afterwards.
    cdtMismatch = countDifferentValues(info->dst, info->plain);
    return cdtMismatch == 0 ? 1 : 0;
}

static int cdTestTiledNoRoi(tst_info* info, CdtFunc func, const CdtDriver* driver)
{
    cdtFlag = 1;
    for (cdtRun = 0; cdtRun < driver->runs; ++cdtRun) {
        tstWrite(TW_RUN | TW_CON, driver->message, cdtRun);
        int divisor = 1;
        // Reads the run number as digits whose bases are the list counts, the first list changing
        // fastest. Run 100 of cdtDriver1u gives origin 100 % 2 = 0, alignment 50 % 2 = 0, height
        // 25 % 3 = 1, width 8 % 3 = 2, border mode 2 % 4 = 2 and iteration index 0: a 129 x 128
        // image, mode 2, one iteration.
        for (int k = 0; k < L_LISTS; ++k) {
            cdtIndex[k] = (cdtRun / divisor) % driver->list[k].count;
            divisor *= driver->list[k].count;
        }
#define V(k) driver->list[k].values[cdtIndex[k]]
        for (int i = 0; i < 2; ++i) {
            VekImage* im = vekCreateImageHeader(V(L_NCH), V(L_ALPHA), V(L_DEPTH), "_cd_", "TEST",
                                                V(L_ORDER), V(L_ORIGIN), V(L_ALIGN), V(L_WIDTH),
                                                V(L_HEIGHT), 0, 0, 0, 0);
            if (i == 0) info->src = im;
            else info->dst = im;
        }
        const int same = cdtCompareRun(info, func, V(L_BM), V(L_BV), V(L_ITER));
#undef V
        // A skipped run returns -1 and leaves the flag alone.
        if (same == 0) {
            cdtFlag = 0;
            cdtPrintTiledError(info, driver, 0);
        }
        cdtFreeRun(info);
    }
    return cdtFlag;
}

static int cdTestTiledRoi(tst_info* info, CdtFunc func)
{
    cdtFlag = 1;
    for (cdtRun = 0; cdtRun < 24; ++cdtRun) {
        const CdtRoiCase* c = &cdtRoiCases[cdtRun];
        tstWrite(TW_RUN | TW_CON, "test 1u,8u,16u with roi:%d\n", cdtRun);
        VekROI* rs = vekCreateROI(c->srcCoi, c->sx, c->sy, c->sw, c->sh);
        info->src = rs ? vekCreateImageHeader(c->nChannels, 0, c->depth, "src ", "_cd_", c->order,
                                              VEK_ORIGIN_TL, 8, c->srcW, c->srcH, rs, 0, 0, 0)
                       : 0;
        // Without a header nobody else holds the ROI, so it is deleted here; once the header
        // exists, cdtFreeRun releases it with the image.
        if (rs && !info->src) vekDeleteROI(rs);
        VekROI* rd = vekCreateROI(c->dstCoi, c->dx, c->dy, c->dw, c->dh);
        info->dst = rd ? vekCreateImageHeader(c->nChannels, 0, c->depth, "dst ", "_cd_", c->order,
                                              VEK_ORIGIN_TL, 8, c->dstW, c->dstH, rd, 0, 0, 0)
                       : 0;
        if (rd && !info->dst) vekDeleteROI(rd);
        const int same = cdtCompareRun(info, func, VEK_BORDER_CONSTANT, 0, 2);
        if (same == 0) {
            cdtFlag = 0;
            cdtPrintTiledError(info, 0, 1);
        }
        cdtFreeRun(info);
    }
    return cdtFlag;
}

static int cdtBodyRun(int which)
{
    tst_info info = {0, 0, 0, 0, 0};
    CdtFunc funcs[4] = {vekErode, vekDilate, vekOpen, vekClose};
    // The three results are stored before they are combined, so a failing driver does not keep the
    // later ones from running and dumping their own mismatches.
    const int a = cdTestTiledNoRoi(&info, funcs[which], &cdtDriver1u);
    const int b = cdTestTiledNoRoi(&info, funcs[which], &cdtDriver8u);
    const int c = cdTestTiledRoi(&info, funcs[which]);
    if (a && b && c) {
        tstSetResult(TST_OK, "%s", cdtMessage[3]);
        return TST_OK;
    }
    tstSetResult(TST_FAIL, "%s", cdtMessage[2]);
    return TST_FAIL;
}

// As in the three bodies below, nothing is run unless tstRegisterTest returns nonzero; the number
// passed to cdtBodyRun picks the function from its table.
static int Algorithm_Erode(void)
{
    if (!tstRegisterTest(cdtFunction[0], cdtMessage[1], cdtClass[0], Algorithm_Erode, cdtBody[0],
                         __FILE__, __LINE__))
        return TST_UNDEF;
    return cdtBodyRun(0);
}

static int Algorithm_Dilate(void)
{
    if (!tstRegisterTest(cdtFunction[1], cdtMessage[1], cdtClass[0], Algorithm_Dilate,
                         cdtBody[1], __FILE__, __LINE__))
        return TST_UNDEF;
    return cdtBodyRun(1);
}

static int Algorithm_Open(void)
{
    if (!tstRegisterTest(cdtFunction[2], cdtMessage[1], cdtClass[0], Algorithm_Open, cdtBody[2],
                         __FILE__, __LINE__))
        return TST_UNDEF;
    return cdtBodyRun(2);
}

static int Algorithm_Close(void)
{
    if (!tstRegisterTest(cdtFunction[3], cdtMessage[1], cdtClass[0], Algorithm_Close,
                         cdtBody[3], __FILE__, __LINE__))
        return TST_UNDEF;
    return cdtBodyRun(3);
}

void tstRegCdamorft(void)
{
    Algorithm_Erode();
    Algorithm_Dilate();
    Algorithm_Open();
    Algorithm_Close();
}
