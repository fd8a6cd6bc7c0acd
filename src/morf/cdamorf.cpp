/*
 * cdamorf.cpp - vekErode and vekDilate against the suite's reference
 * (cd_morf.h): one parameter set, drawn or typed, run over ten layouts
 * (1u, 8u and 16u; plane and pixel order; with and without ROIs) and
 * judged value by value.
 *
 * The ROI layouts of more than one channel give the source, destination
 * and expected images the typed or drawn channel of interest ("roi->coi"
 * of the parameter table), so the library and the reference each see one
 * channel on either side.
 */
#include "tst.h"
#include "tstreg.h"
#include "imgbasic.h"
#include "cd_morf.h"
#include "cdrandom.h"

#include <limits.h>
#include <stdint.h>

// Each body reads or draws one parameter set, maps its menu numbers to library constants and
// checks that every image can be laid out before making one. cdmRun then walks cdmLayouts; for
// each row cdmLayout builds one source and two matching destinations, lets the library write the
// first and the reference the second, and counts the values that differ. A difference fails the
// body but the later rows still run, while an image that cannot be made ends it without a verdict.
// The two bodies differ in their defaults and in the pair of functions they pass down.
#define CDM_OUT (TW_RUN | TW_CON | TW_SUM)

typedef void (*CdmTested)(const VekImage*, VekImage*, int);
// Kept apart from CdmTested because cd_Erode and cd_Dilate take a source that is not const, so
// their addresses do not fit the library's signature.
typedef void (*CdmReference)(VekImage*, VekImage*, int);

// bm is the menu number of the border mode and passes through cdmBorderMode before the library
// sees it; a nonzero align picks VEK_ALIGN_DWORD, zero VEK_ALIGN_QWORD. The destination has no
// channel of interest of its own, since cdmLayout gives coiSrc to all three ROIs.
typedef struct {
    int nIteration, nChan;
    int widthSrc, heightSrc, widthDst, heightDst;
    int xOffSrc, yOffSrc, wSrc, hSrc, coiSrc;
    int xOffDst, yOffDst, wDst, hDst;
    int bm, val, align;
} CdmParams;

// text is a format string: the rows with %d print nChan, and in the 1u rows the spare argument is
// ignored. oneChannel forces one channel and no channel of interest, whatever nChan says.
typedef struct {
    const char* text;
    int depth;
    int order;
    int useRoi;
    int oneChannel;
} CdmLayout;

#define PL VEK_DATA_ORDER_PLANE
#define PX VEK_DATA_ORDER_PIXEL
// The loops in cdmImagesFit and cdmRun end at a literal 10, so a row added here needs both of them
// changed.
static const CdmLayout cdmLayouts[10] = {
    {" PLANE        1U     No       1", VEK_DEPTH_1U, PL, 0, 1},
    {" PLANE        1U     Yes      1", VEK_DEPTH_1U, PL, 1, 1},
    {" PLANE        8U     No       %d", VEK_DEPTH_8U, PL, 0, 0},
    {" PIXEL        8U     No       %d", VEK_DEPTH_8U, PX, 0, 0},
    {" PLANE        8U     Yes      %d", VEK_DEPTH_8U, PL, 1, 0},
    {" PIXEL        8U     Yes      %d", VEK_DEPTH_8U, PX, 1, 0},
    {" PLANE       16U     No       %d", VEK_DEPTH_16U, PL, 0, 0},
    {" PIXEL       16U     No       %d", VEK_DEPTH_16U, PX, 0, 0},
    {" PLANE       16U     Yes      %d", VEK_DEPTH_16U, PL, 1, 0},
    {" PIXEL       16U     Yes      %d", VEK_DEPTH_16U, PX, 1, 0},
};
#undef PL
#undef PX

/* Shared by both bodies: 1 until a layout differs. */
static int cdmResult;

/* Defaults of one body, in the order of the reads. */
typedef struct {
    // Held as text because the readers take their defaults as strings. coiSrc is value[10],
    // between the two ROIs; moving a question in cdmReadParams means moving its entry in both
    // tables.
    const char* value[18];
} CdmDefaults;

// Here the source ROI starts at (79, 96) in a 136 x 104 image and is clipped from 63 x 97 to 57 x
// 8, and the destination ROI at (48, 21) in 98 x 82 from 169 x 169 to 50 x 61. The ROI layouts
// therefore work on 50 x 8 pixels.
static const CdmDefaults cdmErodeDefaults = {
    {"1", "1", "136", "104", "98", "82", "79", "96", "63", "97", "1", "48", "21", "169", "169",
     "1", "26", "1"}};
// Both ROIs start outside their images: (112, 196) against a 16 x 20 source and (68, 67) against a
// 58 x 85 destination. The ROI layouts thus exercise the case in which clipping leaves no pixel to
// process.
static const CdmDefaults cdmDilateDefaults = {
    {"1", "3", "16", "20", "58", "85", "112", "196", "83", "105", "2", "68", "67", "61", "167",
     "4", "26", "0"}};

/* 1 when every value was set, 0 when a read was abandoned. */
static int cdmReadParams(CdmParams* p, const CdmDefaults* d)
{
    int random;
    if (!tstReadSelect(&random, "&Random_Param", "/N/Y", "Y", "Random parameters?")) return 0;
    // The drawn set asks no further question; the typed one below goes through all 18.
    if (random) {
        p->nIteration = 1;
        p->nChan = cdRandomInRange(1, 6);
        p->widthSrc = cdRandomInRange(1, 200);
        p->heightSrc = cdRandomInRange(1, 200);
        p->widthDst = cdRandomInRange(1, 200);
        p->heightDst = cdRandomInRange(1, 200);
        // Offsets and extents are drawn without regard to the image sizes, so a ROI may hang over
        // an edge or miss its image: offset 150 in an image 40 wide leaves no column.
        p->xOffSrc = cdRandomInRange(1, 200);
        p->yOffSrc = cdRandomInRange(1, 200);
        p->wSrc = cdRandomInRange(1, 200);
        p->hSrc = cdRandomInRange(1, 200);
        p->xOffDst = cdRandomInRange(1, 200);
        p->yOffDst = cdRandomInRange(1, 200);
        p->wDst = cdRandomInRange(1, 200);
        p->hDst = cdRandomInRange(1, 200);
        // Must follow the draw of nChan, which is its upper bound; the result then passes the
        // channel check in cdmImagesFit.
        p->coiSrc = cdRandomInRange(1, p->nChan);
        // 1 and 5 both end up as the constant border in cdmBorderMode, the other three numbers
        // each name a mode of their own.
        p->bm = cdRandomInRange(1, 5);
        p->val = cdRandomInRange(0, 255);
        // 1 to 100 holds 50 odd and 50 even numbers, so neither alignment is favoured by the
        // remainder.
        p->align = cdRandomInRange(1, 100) % 2;
        return 1;
    }
    // The reads below are joined by &&, so the first one abandoned skips the rest and the function
    // returns 0 with p only partly filled; cdmRun does not use p in that case.
    const char* const* v = d->value;
    /* The library refuses images of no channels or of a side below 1. */
    static const char side[] = "an image side is 1 or more";
    /* The reference makes one pass and declines more, so the test cannot
       judge more. */
    return tstReadWithin(&p->nIteration, "&nIteration", v[0], "number of iteration", INT_MIN, 1,
                         "this test's reference makes at most one pass")
        && tstReadWithin(&p->nChan, "&nChan", v[1], "number of channels", 1, INT_MAX,
                         "an image has 1 channel or more")
        && tstReadWithin(&p->widthSrc, "&widthSrc", v[2], "source image width", 1, INT_MAX, side)
        && tstReadWithin(&p->heightSrc, "&heightSrc", v[3], "source Image height", 1, INT_MAX,
                         side)
        && tstReadWithin(&p->widthDst, "&widthDst", v[4], "destination image width", 1, INT_MAX,
                         side)
        && tstReadWithin(&p->heightDst, "&heightDst", v[5], "destination Image height", 1,
                         INT_MAX, side)
        && tstReadRoiValue(&p->xOffSrc, "&xOffSrc", v[6], "Roi x offset", 0)
        && tstReadRoiValue(&p->yOffSrc, "&yOffSrc", v[7], "Roi y offset", 0)
        && tstReadRoiValue(&p->wSrc, "&wSrc", v[8], "Roi width", 1)
        && tstReadRoiValue(&p->hSrc, "&hSrc", v[9], "Roi height", 1)
        && tstReadInt(&p->coiSrc, "&coiSrc", v[10], "Number Coi")
        && tstReadRoiValue(&p->xOffDst, "&xOffDst", v[11], "Roi x offset", 0)
        && tstReadRoiValue(&p->yOffDst, "&yOffDst", v[12], "Roi y offset", 0)
        && tstReadRoiValue(&p->wDst, "&wDst", v[13], "Roi width", 1)
        && tstReadRoiValue(&p->hDst, "&hDst", v[14], "Roi height", 1)
        && tstReadInt(&p->bm, "&bm", v[15], "BorderMode")
        && tstReadInt(&p->val, "&val", v[16], "BorderValue")
        && tstReadInt(&p->align, "&align", v[17], "VEK_ALIGN_QWORD");
}

// nChan fills both columns because source and destination share it. The border mode and the
// alignment are missing here, as cdmBorderMode and cdmRun write them while translating them.
static void cdmWriteParams(const CdmParams* p)
{
    tstWrite(CDM_OUT, "Parameter       srcImage dstImage\n");
    tstWrite(CDM_OUT, "width              %3d      %3d\n", p->widthSrc, p->widthDst);
    tstWrite(CDM_OUT, "height             %3d      %3d\n", p->heightSrc, p->heightDst);
    tstWrite(CDM_OUT, "roi->xOffset       %3d      %3d\n", p->xOffSrc, p->xOffDst);
    tstWrite(CDM_OUT, "roi->yOffset       %3d      %3d\n", p->yOffSrc, p->yOffDst);
    tstWrite(CDM_OUT, "roi->width         %3d      %3d\n", p->wSrc, p->wDst);
    tstWrite(CDM_OUT, "roi->height        %3d      %3d\n", p->hSrc, p->hDst);
    tstWrite(CDM_OUT, "nChannels          %3d      %3d\n", p->nChan, p->nChan);
    tstWrite(CDM_OUT, "roi->coi           %3d\n", p->coiSrc);
    tstWrite(CDM_OUT, "nIteration         %3d\n", p->nIteration);
    tstWrite(CDM_OUT, "Border value       %3d\n", p->val);
}

/* The library's mode for &bm, its message written. */
static int cdmBorderMode(int bm)
{
    // A typed bm has no range check, so anything but 2, 3 and 4, negative numbers included, drops
    // through to the constant border.
    switch (bm) {
    case 2: tstWrite(CDM_OUT, "BorderMode VEK_BORDER_REPLICATE\n"); return VEK_BORDER_REPLICATE;
    case 3: tstWrite(CDM_OUT, "BorderMode VEK_BORDER_REFLECT\n"); return VEK_BORDER_REFLECT;
    case 4: tstWrite(CDM_OUT, "BorderMode VEK_BORDER_WRAP\n"); return VEK_BORDER_WRAP;
    }
    tstWrite(CDM_OUT, "BorderMode VEK_BORDER_CONSTANT\n");
    return VEK_BORDER_CONSTANT;
}

// Takes exactly three entries and skips null ones, so cdmLayout can call it from any stage once
// its first loop has set all the pointers. The ROIs go with their images.
static void cdmRelease(VekImage** images)
{
    for (int i = 0; i < 3; ++i)
        if (images[i]) vekDeallocate(images[i], VEK_IMAGE_HEADER | VEK_IMAGE_DATA | VEK_IMAGE_ROI);
}

/* One layout: 1 equal, 0 a difference, -1 an image not made (its message
   written). */
static int cdmLayout(const CdmParams* p, const CdmLayout* l, int mode, int align,
                     CdmTested tested, CdmReference reference)
{
    // A 1u image has a single channel, so its ROI gets channel of interest 0, meaning none, rather
    // than a coiSrc that might exceed 1.
    const int channels = l->oneChannel ? 1 : p->nChan;
    const int coi = l->oneChannel ? 0 : p->coiSrc;
    VekImage* images[3];
    // Index 0 is the source, 1 the library's destination and 2 the reference's; the last two share
    // one size so that they can be compared value by value. All three are created before the test
    // below, since cdmRelease reads every entry.
    for (int i = 0; i < 3; ++i)
        images[i] = vekCreateImageHeader(channels, 0, l->depth, "TEST", "test", l->order,
                                         VEK_ORIGIN_TL, align, i ? p->widthDst : p->widthSrc,
                                         i ? p->heightDst : p->heightSrc, 0, 0, 0, 0);
    if (!images[0] || !images[1] || !images[2]) {
        cdmRelease(images);
        tstWrite(CDM_OUT, "\nNot enough memory for image header...\n");
        return -1;
    }
    for (int i = 0; i < 3; ++i) vekAllocateImage(images[i], 1, 0);
    if (!images[0]->imageData || !images[1]->imageData || !images[2]->imageData) {
        cdmRelease(images);
        tstWrite(CDM_OUT, "\nNot enough memory for image data...\n");
        return -1;
    }
    // The ROI is hung on the finished header, which from then on owns it. Each destination gets
    // its own ROI object with equal contents, because each image is released separately.
    if (l->useRoi) {
        images[0]->roi = vekCreateROI(coi, p->xOffSrc, p->yOffSrc, p->wSrc, p->hSrc);
        for (int i = 1; i < 3; ++i)
            images[i]->roi = vekCreateROI(coi, p->xOffDst, p->yOffDst, p->wDst, p->hDst);
        if (!images[0]->roi || !images[1]->roi || !images[2]->roi) {
            cdmRelease(images);
            tstWrite(CDM_OUT, "\nNot enough memory for image roi...\n");
            return -1;
        }
    }
    // Only the source needs a border mode: it alone is read beyond its edge by the 3 x 3
    // neighbourhood.
    vekSetBorderMode(images[0], mode, VEK_SIDE_ALL, p->val);
    fillImageRandom(images[0]);
    // Both functions read the same source, filled once, so a difference can come only from what
    // they write. The reference can go second because it leaves the source's ROI in place.
    tested(images[0], images[1], p->nIteration);
    reference(images[0], images[2], p->nIteration);
    const int n = countDifferentValues(images[1], images[2]);
    cdmRelease(images);
    return n == 0;
}

/* 1 when libvek can lay out the source and destination images of every
   layout and take the channel of interest of its ROI layouts; otherwise 0,
   after a line that names the settings it cannot take (the channel of
   interest is checked here, not at its question, because its default need
   not suit the channels typed before it). */
static int cdmImagesFit(const CdmParams* p, int align)
{
    // 0 is allowed and selects every channel; with nChan 3 the accepted values are 0 to 3.
    if (p->coiSrc < 0 || p->coiSrc > p->nChan) {
        tstWrite(CDM_OUT, "\ncoiSrc=%d and nChan=%d cannot be used: libvek takes a channel of"
                          " interest of 0 to nChan\n", p->coiSrc, p->nChan);
        return 0;
    }
    for (int i = 0; i < 10; ++i) {
        const CdmLayout* l = &cdmLayouts[i];
        const int channels = l->oneChannel ? 1 : p->nChan;
        // The low byte of the depth constant is taken as the number of bits per value; higher bits
        // are masked off.
        const int bits = l->depth & 0xFF;
        for (int k = 0; k < 2; ++k) {
            const int width = k ? p->widthDst : p->widthSrc;
            const int height = k ? p->heightDst : p->heightSrc;
            // In pixel order a row holds width times channels values and the image counts as one
            // plane; in plane order the channels are passed as separate planes. The product is
            // widened first because typed values can overflow an int: 70000 columns of 70000
            // channels make 4900000000 values.
            const int fits = l->order == VEK_DATA_ORDER_PIXEL
                                 ? tstLayoutFits((int64_t)width * channels, height, bits, 1, align)
                                 : tstLayoutFits(width, height, bits, channels, align);
            if (fits) continue;
            const char* side = k ? "Dst" : "Src";
            tstWrite(CDM_OUT,
                     "\nwidth%s=%d, height%s=%d and nChan=%d make an image of %d channel%s of %d"
                     " bit%s in %s order larger than 2 GB: libvek cannot make it\n",
                     side, width, side, height, p->nChan, channels, channels == 1 ? "" : "s",
                     bits, bits == 1 ? "" : "s",
                     l->order == VEK_DATA_ORDER_PIXEL ? "pixel" : "plane");
            // The first image that does not fit settles it, so at most one message is written.
            return 0;
        }
    }
    return 1;
}

// Returns TST_UNDEF without setting a result when the parameters, the sizes or an allocation stop
// it; otherwise all ten layouts have run and the verdict is set from cdmResult.
static int cdmRun(const CdmDefaults* defaults, CdmTested tested, CdmReference reference)
{
    CdmParams p;
    if (!cdmReadParams(&p, defaults)) return TST_UNDEF;
    cdmWriteParams(&p);
    const int mode = cdmBorderMode(p.bm);
    int align = VEK_ALIGN_QWORD;
    if (p.align) {
        align = VEK_ALIGN_DWORD;
        tstWrite(CDM_OUT, "align      VEK_ALIGN_DWORD\n");
    } else {
        tstWrite(CDM_OUT, "align      VEK_ALIGN_QWORD\n");
    }
    // Checked before the table heading, so a refused set leaves no empty table behind.
    if (!cdmImagesFit(&p, align)) return TST_UNDEF;
    tstWrite(CDM_OUT, "\ndataOrder   depth    ROI  nChannels     Result\n");
    // The flag is static and shared, so a failure of the other body must be cleared here.
    cdmResult = 1;
    for (int i = 0; i < 10; ++i) {
        const CdmLayout* l = &cdmLayouts[i];
        // The row's label goes out before the work, so an allocation message from cdmLayout
        // appears next to the layout it concerns.
        tstWrite(CDM_OUT, l->text, p.nChan);
        const int same = cdmLayout(&p, l, mode, align, tested, reference);
        if (same < 0) return TST_UNDEF;
        if (!same) cdmResult = 0;
        tstWrite(CDM_OUT, same ? "           OK  \n" : "           FAIL\n");
    }
    if (cdmResult) tstSetResult(TST_OK, "Test was successful");
    else tstSetResult(TST_FAIL, "Test found some errors");
    return cdmResult;
}

// Hands its own address and names to tstRegisterTest and goes on only when that returns nonzero;
// on zero no question is asked.
static int Algorithm_Erode(void)
{
    if (!tstRegisterTest("vekErode", "Algorithm test of vekErode()", "Algorithm", Algorithm_Erode,
                         "Algorithm_Erode", __FILE__, __LINE__))
        return TST_UNDEF;
    return cdmRun(&cdmErodeDefaults, vekErode, cd_Erode);
}

static int Algorithm_Dilate(void)
{
    if (!tstRegisterTest("vekDilate", "Algorithm test of vekDilate()", "Algorithm",
                         Algorithm_Dilate, "Algorithm_Dilate", __FILE__, __LINE__))
        return TST_UNDEF;
    return cdmRun(&cdmDilateDefaults, vekDilate, cd_Dilate);
}

// Calls the bodies themselves, as registration is the first step of each.
void tstRegCdamorf(void)
{
    Algorithm_Erode();
    Algorithm_Dilate();
}
