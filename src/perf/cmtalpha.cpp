/*
 * cmtalpha.cpp - timing of alpha premultiplication and compositing: three
 * tests, each timed on every layout of its data set; the composites once
 * per entry of their operation, channel and flag lists. On a layout with
 * an alpha channel the images carry their alphas; on one without, the
 * composite with alpha images gets one-channel alpha images.
 */
#include "cm_perf.h"
#include "cm_misc.h"
#include "cm_print.h"
#include "cm_tile.h"
#include "tst.h"
#include "tstread.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Times three libvek alpha functions through a table of callbacks that tvekPerfBody gets along
// with the function's name. alphaReadParms reads the data set and, for the composites, lists
// paired by position; alphaCreateCase turns one layout and one list index into images and scalars
// kept in file-level variables. The ctl wrappers take no arguments, so these variables carry the
// case to the library call, and alphaPrintCase reads them again to label the result. A case has to
// be created before it is timed and printed, and released only afterwards; the lists have to
// outlive the cases that index them.
extern const tvekPerfModule cmtalphaModule;

TST_BODY_LINE(alphaPerfTest);
/* Performance Test for Alpha Composite Functions
   Times the named alpha function on every layout and parameter set. */
static int alphaPerfTest(intptr_t name)
{
    return tvekPerfBody(&cmtalphaModule, (const char*)name);
}

// NULL means that the current case has no such image. alphaPrintCase tests alphaImgB and alphaImgD
// this way, so a pointer left from an earlier case would mislabel the row.
static VekImage* alphaA = NULL;
static VekImage* alphaB = NULL;
static VekImage* alphaD = NULL;
static VekImage* alphaImgA = NULL;
static VekImage* alphaImgB = NULL;
static VekImage* alphaImgD = NULL;
static int alphaOp = 0, alphaPremul = 0, alphaDivide = 0;
static int alphaValueA = 0, alphaValueB = 0;
// Parallel lists: entry i of each belongs to the same parameter set. A list that the current
// function does not use stays NULL.
static int* alphaOpList = NULL;
static int* alphaBChannelList = NULL;
static int* alphaDChannelList = NULL;
static int* alphaPremulList = NULL;
static int* alphaDivideList = NULL;

static void ctlPreMultiplyAlpha(void) { vekPreMultiplyAlpha(alphaA, alphaValueA); }
static void ctlAlphaComposite(void)
{
    vekAlphaComposite(alphaA, alphaB, alphaD, alphaOp, alphaImgA, alphaImgB, alphaImgD,
                      alphaPremul, alphaDivide);
}
static void ctlAlphaCompositeC(void)
{
    vekAlphaCompositeC(alphaA, alphaB, alphaD, alphaOp, alphaValueA, alphaValueB, alphaPremul,
                       alphaDivide);
}

static const tvekPerfCall alphaCalls[] = {
    TVEK_PERF_CALL(vekPreMultiplyAlpha, ctlPreMultiplyAlpha),
    TVEK_PERF_CALL(vekAlphaComposite, ctlAlphaComposite),
    TVEK_PERF_CALL(vekAlphaCompositeC, ctlAlphaCompositeC),
};

/* Operation names to the library's codes; an unknown name is over. */
static int perfParseCompositeList(const char* text, int** list)
{
    static const tvekPerfWord ops[] = {{"over", 0}, {"in", 1},  {"out", 2},
                                       {"atop", 3}, {"xor", 4}, {"plus", 5}};
    // The 6 is the number of rows in ops and has to change with it.
    static const tvekPerfWords words = {ops, 6, 0};
    return tvekParseWordList(text, list, &words);
}

static void alphaFreeParms(tvekTimingDataSet* ds)
{
    tvekFreeDataSet(ds);
    tvekFreeParsedList(alphaOpList);
    tvekFreeParsedList(alphaBChannelList);
    tvekFreeParsedList(alphaDChannelList);
    tvekFreeParsedList(alphaPremulList);
    tvekFreeParsedList(alphaDivideList);
    // Cleared because the next function may read fewer lists: vekAlphaCompositeC reads no channel
    // lists and vekPreMultiplyAlpha reads none at all, so their pointers arrive here as NULL.
    alphaOpList = alphaBChannelList = alphaDChannelList = NULL;
    alphaPremulList = alphaDivideList = NULL;
}

/* Token index of a list as the text writes it. */
static void alphaToken(const char* text, int index, char* item, int itemSize)
{
    const char* p = text;
    for (int k = 0;; k++) {
        // A run of separators counts as one. In "a4, 3," index 1 skips past "a4", then over the
        // comma and blank, and copies "3"; index 2 reaches the end of the text and yields an empty
        // item.
        p += strspn(p, ",+ ");
        const size_t len = strcspn(p, ",+ ");
        if (k == index || !*p) {
            snprintf(item, (size_t)itemSize, "%.*s", (int)len, p);
            return;
        }
        p += len;
    }
}

/* The channels libvek composites in an image: all but the alpha channel
   (the test's images have no channel of interest). */
static int alphaColourChannels(int channels, int alpha) { return channels - (alpha ? 1 : 0); }

/* Channel counts (aN: N channels, the last alpha) the library can lay out:
   1 or more, and an image of each size read, in the widest depth read, of
   that many channels within the 2 GB this test allows. Where the data set's
   images have an alpha channel the test gives B and the destination these
   counts, and libvek refuses operands of differing colour channels. */
static int alphaCheckChannels(const char* text, const void* context, char* item, int itemSize,
                              char* reason, int reasonSize)
{
    const tvekTimingDataSet* ds = (const tvekTimingDataSet*)context;
    int* codes = NULL;
    int n = tvekParseChannelList(text ? text : "", &codes);
    // Starting at 8 sizes narrower depths as 8 bits a channel; the widest depth read decides
    // otherwise.
    int depthBits = 8;
    for (int k = 0; k < ds->nDepths; k++)
        if ((ds->depths[k] & 0xff) > depthBits) depthBits = ds->depths[k] & 0xff;
    int fits = 1;
    for (int i = 0; i < n && fits; i++) {
        // Negative codes stand for counts with alpha. Widening before the negation keeps the
        // lowest int from overflowing.
        const long long channels = codes[i] < 0 ? -(long long)codes[i] : codes[i];
        // Written before the checks, so that a refusal names the entry as the user typed it.
        alphaToken(text, i, item, itemSize);
        if (channels < 1) {
            fits = 0;
            snprintf(reason, (size_t)reasonSize, "an image has 1 channel or more");
            break;
        }
        for (int k = 0; k < ds->nSizes && fits; k++) {
            // The product is compared as a long long first, so the cast to int on the next line
            // cannot lose bits.
            if (channels * depthBits <= INT32_MAX
                && tstImageFits(ds->widths[k], ds->heights[k], (int)(channels * depthBits)))
                continue;
            fits = 0;
            snprintf(reason, (size_t)reasonSize,
                     "an image of %dx%d pixels of %lld channels of %d bits passes the 2 GB this"
                     " test allows, counting 128 bytes of padding a row",
                     ds->widths[k], ds->heights[k], channels, depthBits);
        }
        // No image is made from this copy; it only turns the code into a channel count and an
        // alpha flag, by the same call that alphaCreateComposite uses.
        tvekTimingDataSet image;
        tvekDataSetCopy(ds, &image);
        tvekSetChannelSet(&image, -1, codes[i]);
        const int colours = alphaColourChannels(image.nChannels, image.alphaChannel);
        // With A4 in the data set (3 colours), a4 gives 4 - 1 = 3 and 3 gives 3 - 0 = 3, so both
        // pass, while a3 gives 2 and is refused. Sets without alpha are skipped, because
        // alphaCreateComposite uses just the sign of the code there.
        for (int k = 0; k < ds->nChannelSets && k < 7 && fits; k++) {
            const int setColours = alphaColourChannels(ds->setChannels[k], ds->setAlpha[k]);
            if (ds->setAlpha[k] == 0 || setColours == colours) continue;
            fits = 0;
            snprintf(reason, (size_t)reasonSize,
                     "libvek composites images of as many channels besides the alpha channel,"
                     " and the images of %d channels with alpha have %d",
                     ds->setChannels[k], setColours);
        }
    }
    tvekFreeParsedList(codes);
    return fits;
}

static int alphaReadChannels(int* count, const char* name, const char* def,
                             const tvekTimingDataSet* ds, int** list)
{
    char text[1024];
    if (!tstReadBoundText(text, (int)sizeof text - 1, name, def, "", tvekReadText,
                          alphaCheckChannels, ds))
        return 0;
    int n = tvekParseChannelList(text, list);
    // Lowers the caller's count to the shortest list so far, so that an index below it is valid in
    // this list too.
    if (n < *count) *count = n;
    return tvekChosen(n, name) > 0;
}

static int alphaReadParms(const char* name, tvekTimingDataSet* ds)
{
    int multiply = strstr(name, "Multiply") != NULL;
    int constant = strstr(name, "CompositeC") != NULL;
    if (!tvekReadDataSet(ds, "8u,16u", multiply ? "3,A4" : constant ? "3" : "A4", "pixel,plane",
                         "8", "64x64,256x256", "no,yes", "no,yes", "no,64x64"))
        return 0;
    if (multiply) return 1;
    // Starts at the maximum so that the first list read sets the count. The default lists of
    // vekAlphaComposite hold 14 entries: six plain operations, then over and xor with
    // premultiplied alpha, with divide mode, with a B without alpha, and with a destination
    // without alpha. vekAlphaCompositeC names only the first 10 operations.
    int n = INT32_MAX;
    if (!tvekReadParmList(&n, "compositeType",
                          constant ? "over,in,out,atop,xor,plus,over,xor,over,xor,"
                                   : "over,in,out,atop,xor,plus,over,xor,over,xor,over,xor,over,"
                                     "xor,",
                          "", perfParseCompositeList, &alphaOpList))
        return 0;
    // Has to follow tvekReadDataSet: the check of these lists reads the sizes, depths and channel
    // sets of ds.
    if (!constant
        && (!alphaReadChannels(&n, "srcB_nChannels",
                               "a4, a4, a4, a4, a4, a4,a4, a4, a4, a4, 3,  3, a4, a4,", ds,
                               &alphaBChannelList)
            || !alphaReadChannels(&n, "dst_nChannels",
                                  "a4, a4, a4, a4, a4, a4,a4, a4, a4, a4,a4, a4,  3,  3,", ds,
                                  &alphaDChannelList)))
        return 0;
    if (!tvekReadParmList(&n, "premulAlpha",
                          " false, false, false, false, false, false, true, true, false, false, "
                          "false, false, false, false,",
                          "", tvekParseYesNoList, &alphaPremulList)
        || !tvekReadParmList(&n, "divideMode",
                             " false, false, false, false, false, false, false, false, true, "
                             "true, false, false, false, false,",
                             "", tvekParseYesNoList, &alphaDivideList))
        return 0;
    return n;
}

static void alphaFreeCase(void)
{
    VekImage** images[] = {&alphaA, &alphaB, &alphaD, &alphaImgA, &alphaImgB, &alphaImgD};
    for (VekImage** image : images) {
        tvekDeleteImage(*image);
        *image = NULL;
    }
}

/* A one-channel image of the layout that is its own alpha channel. */
static VekImage* alphaImage(const tvekTimingDataSet* ds)
{
    tvekTimingDataSet copy;
    tvekDataSetCopy(ds, &copy);
    tvekSetChannelSet(&copy, -1, -1);
    return tvekCreateTimingImage(&copy);
}

static int alphaCreateComposite(const char* name, tvekTimingDataSet* ds, int i)
{
    tvekTimingDataSet b, d;
    tvekDataSetCopy(ds, &b);
    tvekDataSetCopy(ds, &d);
    if (strcmp(name, "vekAlphaComposite") == 0) {
        // With alpha in the layout, the lists give B and D their own channel counts. Without it, B
        // and D keep A's layout and a negative entry only asks for a separate alpha image; A gets
        // one in either case. So the default entry 10, whose B is "3", leaves alphaImgB NULL.
        // Images made before a failure stay in the variables for alphaFreeCase.
        if (ds->alphaChannel != 0) {
            tvekSetChannelSet(&b, -1, alphaBChannelList[i]);
            tvekSetChannelSet(&d, -1, alphaDChannelList[i]);
        } else {
            if (!(alphaImgA = alphaImage(ds))) return 0;
            if (alphaBChannelList[i] < 0 && !(alphaImgB = alphaImage(ds))) return 0;
            if (alphaDChannelList[i] < 0 && !(alphaImgD = alphaImage(ds))) return 0;
        }
    }
    alphaA = tvekCreateTimingImage(ds);
    alphaB = tvekCreateTimingImage(&b);
    alphaD = tvekCreateTimingImage(&d);
    if (!alphaA || !alphaB || !alphaD) return 0;
    alphaOp = alphaOpList[i];
    alphaPremul = alphaPremulList[i];
    alphaDivide = alphaDivideList[i];
    // An image with its own alpha channel is passed -1 in place of a constant. Otherwise A gets a
    // value from 0 to 255 and B its complement, for example 100 and 155.
    alphaValueA = alphaA->alphaChannel != 0 ? -1 : rand() & 0xff;
    alphaValueB = alphaValueA < 0 ? alphaValueA : 255 - alphaValueA;
    return 1;
}

static int alphaCreateCase(const char* name, tvekTimingDataSet* ds, int i)
{
    if (strstr(name, "Multiply")) {
        alphaA = tvekCreateTimingImage(ds);
        if (!alphaA) return 0;
        alphaValueA = alphaA->alphaChannel != 0 ? -1 : rand() & 0xff;
        return 1;
    }
    return alphaCreateComposite(name, ds, i);
}

static void alphaPrintCase(int index, const perfResult* result, const char* name)
{
    int multiply = strstr(name, "Multiply") != NULL;
    if (index < 0) {
        tvekTimingTableHead(multiply ? "" : "Type Keys", "px*ch", NULL);
        return;
    }
    tvekSetDataSet(index + 1);
    const char* parm1 = "";
    const char* parm2 = "";
    const char* parm3 = "";
    double units;
    if (multiply) {
        units = tvekWorkUnits(name, "px*ch", alphaA, 0, 0);
    } else {
        /* Which alphas the call was given: the images' own alpha channels,
           or the alpha images made for a layout without them. */
        int composite = strcmp(name, "vekAlphaComposite") == 0;
        int hasAlpha = alphaA->alphaChannel != 0;
        // The images' own flags count when the layout has alpha, even if the list gave B or D
        // none: a B of 3 channels has flag 0 and is passed to the label as NULL.
        int bFlag = !composite ? 0 : hasAlpha ? alphaB->alphaChannel : alphaImgB != NULL;
        int dFlag = !composite ? 0 : hasAlpha ? alphaD->alphaChannel : alphaImgD != NULL;
        units = tvekWorkUnits(name, "px*ch", alphaB, dFlag, 0);
        parm1 = tvekTextCompositeOp(alphaOp);
        parm2 = tvekTextAlphaOptions(name, alphaPremul, alphaDivide, bFlag ? alphaB : NULL,
                                     dFlag ? alphaD : NULL);
        if (composite && !hasAlpha) parm3 = "extraAlpha";
    }
    char text[256];
    snprintf(text, sizeof text, "%s %s %s", parm1, parm2, parm3);
    tvekTimingTableLine(result, name, alphaA, text, units, 0);
    // Without a result the table line is still written, but no CSV row.
    if (result)
        tvekTimingCsvRow(result, name, alphaA, units, "px*ch", parm1, parm2, parm3, NULL, NULL);
}

// The forward declaration at the top is needed because alphaPerfTest uses this table while the
// table points to alphaPerfTest. A const object at namespace scope would have internal linkage
// without extern.
extern const tvekPerfModule cmtalphaModule = {
    "Performance Test for Alpha Composite Functions",
    __FILE__,
    alphaPerfTestLine,
    alphaPerfTest,
    alphaCalls,
    (int)(sizeof alphaCalls / sizeof alphaCalls[0]),
    alphaReadParms,
    alphaCreateCase,
    alphaFreeCase,
    alphaPrintCase,
    alphaFreeParms,
    NULL,
};

void tstRegCmtalpha(void)
{
    tvekPerfRegister(&cmtalphaModule);
}
