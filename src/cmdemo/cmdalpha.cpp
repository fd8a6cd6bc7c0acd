/*
 * cmdalpha.cpp - demonstrations of alpha compositing: alphas from
 * separate one-channel alpha images or the images' own alpha channels
 * (vekAlphaComposite), or constant alphas (vekAlphaCompositeC), one data
 * set per composite operation. The expert re-run converts each alpha
 * image like the image it belongs to.
 */
#include "cmdemo.h"
#include "cmdshow.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>

#include "tst.h"
#include "tstreg.h"
#include "cm_misc.h"
#include "cm_in.h"
#include "cm_print.h"
#include "cm_tile.h"

// Shows alpha compositing in six data sets, one per operation. t_DemoAlpha picks the wrapper from
// the function's name, and the callbacks in cmdalphaModule do the rest: cmdalphaDataSet makes the
// images and reads the alphas and the operation, then listing, re-run, display and clean-up use
// the same static slots. The two functions part at the source of their alphas: the constant form
// reads two numbers, while the other makes an alpha image for each image that has no alpha channel
// of its own.
static VekImage* cmdalphaSrcA = NULL;
static VekImage* cmdalphaSrcB = NULL;
static VekImage* cmdalphaDst = NULL;
static VekImage* cmdalphaAlphaA = NULL;
static VekImage* cmdalphaAlphaB = NULL;
static VekImage* cmdalphaAlphaDst = NULL;
static VekImage* cmdalphaDstCopy = NULL;
// Set by cmdalphaDataSet for each data set and passed by both wrappers.
static int cmdalphaType = 0;
// Used by the constant form only.
static int cmdalphaA = 1;
static int cmdalphaB = 1;
/* Premultiplied alphas and division by the result alpha: never used. */
static const int cmdalphaPremul = 0;
static const int cmdalphaDivide = 0;

static int cmdalphaComposite(void)
{
    vekAlphaComposite(cmdalphaSrcA, cmdalphaSrcB, cmdalphaDst, cmdalphaType, cmdalphaAlphaA,
                      cmdalphaAlphaB, cmdalphaAlphaDst, cmdalphaPremul, cmdalphaDivide);
    return 1;
}
static int cmdalphaCompositeC(void)
{
    vekAlphaCompositeC(cmdalphaSrcA, cmdalphaSrcB, cmdalphaDst, cmdalphaType, cmdalphaA, cmdalphaB,
                       cmdalphaPremul, cmdalphaDivide);
    return 1;
}

// The length of every table below as well as the number of data sets; index n selects one entry
// from each. Set 1, for example, is "in" with constants 255 and 63, or with the pictures
// band_h_255 and star.
#define CMDALPHA_SETS 6
/* Defaults by data set. */
static const char* const cmdalphaTypes[CMDALPHA_SETS] = {"over", "in",   "out",
                                                         "atop", "xor", "plus"};
// Kept as text because the question readers take their defaults as strings.
static const char* const cmdalphaADefaults[CMDALPHA_SETS] = {"170", "255", "255",
                                                             "170", "170", "170"};
static const char* const cmdalphaBDefaults[CMDALPHA_SETS] = {"85", "63", "63", "85", "85", "85"};
static const char* const cmdalphaPictA[CMDALPHA_SETS] = {
    "pict=band", "pict=band_h_255", "pict=band_h_255", "pict=band", "pict=band", "pict=band"};
static const char* const cmdalphaPictB[CMDALPHA_SETS] = {
    "pict=band_h_191", "pict=star", "pict=star", "pict=band_h_191", "pict=band_h_191",
    "pict=band_h_191"};

static int cmdalphaIsConst(const char* name) { return strcmp(name, "vekAlphaCompositeC") == 0; }

/* A ROI whose channel of interest is the image's alpha channel. */
static int cmdalphaRoiOnAlpha(const VekImage* image)
{
    // An alphaChannel of 0 means the image has none, so it is tested first; otherwise a ROI with
    // coi 0 would match it.
    return image->roi && image->alphaChannel && image->roi->coi == image->alphaChannel;
}

/* The separate alpha image of image, NULL when it has an alpha channel of
   its own; 0 when one is due and cannot be made. */
static int cmdalphaMakeAlpha(VekImage** alpha, const VekImage* image, const char* picture)
{
    *alpha = NULL;
    // The NULL set above stays, and 1 still reports success: compositing then has no separate
    // alpha image for this image.
    if (image->alphaChannel) return 1;
    char definition[DEMO_DEF_SIZE];
    // For pict=star this gives "nc=1,pict=star,rc=0" when the image has a ROI and
    // "nc=1,pict=star," when it has none. The destination passes an empty picture, which leaves
    // nothing between the two commas.
    snprintf(definition, sizeof definition, "nc=1,%s,%s", picture, image->roi ? "rc=0" : "");
    *alpha = tvekCreateImageLike(image, definition);
    if (!*alpha) return 0;
    // Only the ROI of the mask image is freed; the mask itself stays attached. The mask pointer is
    // tested first because an image need not have one.
    if ((*alpha)->maskROI && (*alpha)->maskROI->roi) vekDeallocate((*alpha)->maskROI, VEK_IMAGE_ROI);
    (*alpha)->alphaChannel = 1;
    return 1;
}

/* A constant alpha of src: libvek takes a negative one as "use the
   alpha channel" and refuses it on a source without one. */
static int cmdalphaReadConst(int* value, const char* name, const char* def, const char* help,
                             const VekImage* src, const char* srcName)
{
    // Room for the whole sentence: with aA and srcImageA it takes fewer than 70 characters.
    char rule[96];
    // name + 1 skips the leading & of the question's name, so "&aA" appears as aA.
    snprintf(rule, sizeof rule, "a negative %s takes the alpha channel of %s, which has none",
             name + 1, srcName);
    // The lower limit depends on the source: INT_MIN when it has an alpha channel, 0 when it has
    // none, so a negative answer is refused only where it could not work.
    return demoReadIntWithin(value, name, def, help, src->alphaChannel ? INT_MIN : 0, INT_MAX,
                             rule);
}

static int cmdalphaDataSet(const char* name, int* dataSet)
{
    int count = CMDALPHA_SETS;
    if (!demoNextDataSet(dataSet, count)) return 0;
    int n = *dataSet;
    // Every data set uses 8U; the sets differ in operation, alphas and pictures, not in depth.
    if (!demoChooseDepth(DEMO_8U)) return 2;
    if (!demoCheckAllChannels(DEMO_C3 | DEMO_AC4)) return 2;
    int constant = cmdalphaIsConst(name);
    cmdalphaSrcA = demoCreateSrcA("pict=band_v_127");
    if (!cmdalphaSrcA) return 2;
    cmdalphaSrcB = demoCreateSrcB(constant ? "pict=band" : "pict=band_h_127");
    if (!cmdalphaSrcB) return 2;
    cmdalphaDst = demoCreateDst(NULL);
    if (!cmdalphaDst) return 2;
    cmdalphaDstCopy = tvekCloneImage(cmdalphaDst);
    if (!cmdalphaDstCopy) return 2;
    // A region restricted to the alpha channel gives 0, as do a missing answer and the end of the
    // data sets, whereas a failed creation gives 2. The test has to wait until all three images
    // exist.
    if (cmdalphaRoiOnAlpha(cmdalphaSrcA) || cmdalphaRoiOnAlpha(cmdalphaSrcB) ||
        cmdalphaRoiOnAlpha(cmdalphaDst))
        return 0;
    if (constant) {
        // The second constant is asked only after the first was answered; each is checked against
        // its own source, since one may have an alpha channel and the other not.
        if (!cmdalphaReadConst(&cmdalphaA, "&aA", cmdalphaADefaults[n], "alpha value for srcImageA",
                               cmdalphaSrcA, "srcImageA") ||
            !cmdalphaReadConst(&cmdalphaB, "&aB", cmdalphaBDefaults[n], "alpha value for srcImageB",
                               cmdalphaSrcB, "srcImageB"))
            return 0;
    } else if (!cmdalphaMakeAlpha(&cmdalphaAlphaA, cmdalphaSrcA, cmdalphaPictA[n]) ||
               !cmdalphaMakeAlpha(&cmdalphaAlphaB, cmdalphaSrcB, cmdalphaPictB[n]) ||
               !cmdalphaMakeAlpha(&cmdalphaAlphaDst, cmdalphaDst, "")) {
        return 2;
    }
    // Asked last, once images and alphas are ready, with the data set's own operation as the
    // default; a different answer changes the operation but not the pictures already made.
    if (!tvekReadSelect(&cmdalphaType, "&compositeType", "/over/in/out/atop/xor/plus",
                        cmdalphaTypes[n], "alpha composite type"))
        return 0;
    return 1;
}

static void cmdalphaList(const char* name, int dataSet, int after)
{
    if (after) return;
    const char* op = tvekTextCompositeOp(cmdalphaType);
    if (cmdalphaIsConst(name)) {
        // The string must hold 128 characters and the terminator, hence 129 below. When none is
        // available, text stays NULL and the listing goes on without it.
        char* text = tvekTempString(128);
        if (text) snprintf(text, 129, "aA=%d aB=%d %s", cmdalphaA, cmdalphaB, op);
        demoListImages3(dataSet, name, text, cmdalphaSrcA, "srcImageA", cmdalphaSrcB,
                        "srcImageB", cmdalphaDst, "dstImage");
        return;
    }
    demoListImages3(dataSet, name, NULL, cmdalphaSrcA, "srcImageA", cmdalphaSrcB, "srcImageB",
                    cmdalphaDst, "dstImage");
    // A second listing for the alpha images, with no name and -1 for the data set. The operation
    // is given here, while the constant form puts it into its text. A pointer is NULL where the
    // image has its own alpha channel.
    demoListImages3(-1, NULL, op, cmdalphaAlphaA, "alphaImageA", cmdalphaAlphaB, "alphaImageB",
                    cmdalphaAlphaDst, "alphaImageDst");
}

static int cmdalphaRerun(const char* name, DemoWrapper wrapper)
{
    // The three alpha slots follow in the order of the three images, so that each alpha image
    // stands at the same place as the image it belongs to. The constant form passes the alpha
    // slots too, although it makes no alpha images.
    return expertRun6(name, wrapper, &cmdalphaSrcA, &cmdalphaSrcB, &cmdalphaDst, &cmdalphaAlphaA,
                      &cmdalphaAlphaB, &cmdalphaAlphaDst);
}

static void cmdalphaShow(const char* name)
{
    if (cmdalphaIsConst(name)) {
        showObject("srcA", cmdalphaSrcA, 0);
        showObject("srcB", cmdalphaSrcB, 2);
    } else {
        // Each alpha image is shown just before its source and with the same last argument, 0 for
        // A and 2 for B; the destination's alpha and the result share 3.
        showObject("alphaA", cmdalphaAlphaA, 0);
        showObject("srcA", cmdalphaSrcA, 0);
        showObject("alphaB", cmdalphaAlphaB, 2);
        showObject("srcB", cmdalphaSrcB, 2);
        showObject("alphaDst", cmdalphaAlphaDst, 3);
    }
    showObject(name, cmdalphaDst, 3);
}

static void cmdalphaCleanUp(void)
{
    // The count given below must match this list, and the list must hold each image that
    // cmdalphaDataSet creates.
    VekImage** const slots[7] = {&cmdalphaSrcA,   &cmdalphaSrcB,   &cmdalphaDst,    &cmdalphaAlphaA,
                           &cmdalphaAlphaB, &cmdalphaAlphaDst, &cmdalphaDstCopy};
    demoFreeSlots(slots, 7);
}

static const DemoModule cmdalphaModule = {&cmdalphaDst, &cmdalphaDstCopy, cmdalphaDataSet,
                                          cmdalphaList, cmdalphaRerun, cmdalphaShow,
                                          cmdalphaCleanUp, NULL};

TST_BODY_LINE(t_DemoAlpha);
/* One compositing function shown with each composite operation, each call
   re-run over the layouts with the alpha images converted alongside. */
static int t_DemoAlpha(intptr_t arg)
{
    const char* name = (const char*)arg;
    DemoWrapper wrapper = NULL;
    if (strcmp(name, "vekAlphaComposite") == 0)
        wrapper = cmdalphaComposite;
    else if (cmdalphaIsConst(name))
        wrapper = cmdalphaCompositeC;
    // A name that is neither function leaves before demoSetup, so nothing has been set up for it.
    if (!wrapper) return TST_UNDEF;
    if (!demoSetup(name, 1, 1, 1)) return TST_UNDEF;
    demoSetExpertMask(30);
    // 16U is allowed for the function even though the data sets themselves ask for 8U.
    demoSetSupportedDepths(DEMO_8U | DEMO_16U);
    return demoRunDataSets(name, wrapper, &cmdalphaModule);
}

// Takes a literal only: the name is joined into the call text, and the test later receives its
// pointer back as the argument.
#define CMDALPHA_REGISTER(name)                                                            \
    tstRegisterTestArg(name, "Demo Test for VEK Alpha Composite Functions", "Demo",       \
                       (TstBody)(void (*)(void))t_DemoAlpha, (intptr_t)name,              \
                       "t_DemoAlpha(\"" name "\")", __FILE__, t_DemoAlphaLine, 1)

void tstRegCmdalpha(void)
{
    // These spellings decide the wrapper in t_DemoAlpha and, through cmdalphaIsConst, the path in
    // most callbacks.
    CMDALPHA_REGISTER("vekAlphaComposite");
    CMDALPHA_REGISTER("vekAlphaCompositeC");
}
