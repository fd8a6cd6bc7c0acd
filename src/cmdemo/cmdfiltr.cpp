/*
 * cmdfiltr.cpp - demonstration of the neighbourhood filters: the eleven
 * fixed filters, and blur, median, colour median, maximum and minimum with
 * 3 x 3 and 5 x 5 neighbourhoods anchored in the middle, on a natural
 * picture and a grid, re-run by the expert over the layouts the functions
 * take.  Also the call, settings and listing that the border demonstration
 * shares.
 */
#include "cmdemo.h"
#include "cmdshow.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>

#include "tst.h"
#include "tstreg.h"
#include "cm_misc.h"
#include "cm_print.h"
#include "cm_tile.h"
#include "fltwindow.h"

/* ---- Shared with the border demonstration ---- */

static const char* const cmdfiltrNames[DEMO_FILTER_COUNT] = {
    "vekFixedFilter", "vekBlur", "vekMedianFilter", "vekColorMedianFilter", "vekMaxFilter",
    "vekMinFilter"};

// The position in the name table is the kind, so that table must keep the order of the DEMO_FILTER
// constants. An unknown name gives -1, which callers have to refuse before indexing with it.
int demoFilterKind(const char* name)
{
    for (int i = 0; i < DEMO_FILTER_COUNT; i++)
        if (strcmp(cmdfiltrNames[i], name) == 0) return i;
    return -1;
}

// The kind indexes the depth table unchecked, so it must come from a successful demoFilterKind. A
// further filter needs an entry here as well as in the name table.
void demoFilterSettings(int kind)
{
    static const int depths[DEMO_FILTER_COUNT] = {63, 127, 63, 30, 63, 63};
    demoSetExpertMask(31);
    demoSetSupportedDepths(depths[kind]);
    demoSetExpertWarnings(1);
}

// Turns the kind into the matching library call. The fixed filter takes its selector and ignores
// sides and anchor, while the others take sides and anchor and ignore the selector. A kind without
// a case of its own runs the minimum filter.
void demoFilterCall(const DemoFilterParms* p, const VekImage* src, VekImage* dst)
{
    switch (p->kind) {
    case DEMO_FILTER_FIXED: vekFixedFilter(src, dst, p->filter); break;
    case DEMO_FILTER_BLUR: vekBlur(src, dst, p->nCols, p->nRows, p->anchorX, p->anchorY); break;
    case DEMO_FILTER_MEDIAN:
        vekMedianFilter(src, dst, p->nCols, p->nRows, p->anchorX, p->anchorY);
        break;
    case DEMO_FILTER_COLORMEDIAN:
        vekColorMedianFilter(src, dst, p->nCols, p->nRows, p->anchorX, p->anchorY);
        break;
    case DEMO_FILTER_MAX: vekMaxFilter(src, dst, p->nCols, p->nRows, p->anchorX, p->anchorY); break;
    default: vekMinFilter(src, dst, p->nCols, p->nRows, p->anchorX, p->anchorY); break;
    }
}

const char* demoFilterParmText(const DemoFilterParms* p)
{
    // A fixed filter is described by its name alone, since the sides and anchor in the parameters
    // play no part in its call.
    if (p->kind == DEMO_FILTER_FIXED) return tvekTextFixedFilter(p->filter);
    char* text = tvekTempString(96);
    if (!text) return "";
    snprintf(text, 97, "nRows=%d nCols=%d anchorX=%d anchorY=%d", p->nRows, p->nCols,
             p->anchorX, p->anchorY);
    return text;
}

// Writes the choice straight into the parameters. The default is passed as text and has to be one
// of the names in the list.
int demoFilterReadFixed(DemoFilterParms* p, const char* def)
{
    return tvekReadSelect(&p->filter, "&filter",
                          "/prewitt_3x3_v/prewitt_3x3_h/sobel_3x3_v/sobel_3x3_h/laplacian_3x3/"
                          "laplacian_5x5/gaussian_3x3/gaussian_5x5/hipass_3x3/hipass_5x5/"
                          "sharpen_3x3",
                          def, "");
}

// Reads the rows before the columns, because the column limit depends on the row count just
// accepted. A refused row count returns at once, leaving nCols as it was. The kind must be set
// beforehand, as it selects the function whose limits apply.
int demoFilterReadSize(DemoFilterParms* p, const char* def)
{
    static const char rule[] = "a neighbourhood side is 1 or more, and libvek holds windows"
                               " within its stated budgets";
    const char* function = cmdfiltrNames[p->kind];
    int rowsHigh = fltWindowMostRows(function);
    char rowsRule[160];
    // The bound is written into the rule text, so the message and the check use the same number.
    snprintf(rowsRule, sizeof rowsRule, "%s: at most %d rows", rule, rowsHigh);
    if (!demoReadIntWithin(&p->nRows, "&nRows", def, "Number of rows in the neighbourhood to use",
                           1, rowsHigh, rowsRule))
        return 0;
    // Asked for after the rows are known: a limit worked out from an older nRows could let through
    // a window that is too large.
    int colsHigh = (int)fltWindowMostCols(function, p->nRows);
    char colsRule[160];
    snprintf(colsRule, sizeof colsRule, "%s: at most %d columns of nRows=%d", rule, colsHigh,
             p->nRows);
    return demoReadIntWithin(&p->nCols, "&nCols", def,
                             "Number of columns in the neighbourhood to use", 1, colsHigh,
                             colsRule);
}

/* An anchor of the neighbourhood side read before it; the default, the
   middle, lies within any side. */
static int cmdfiltrReadAnchor(int* anchor, const char* name, const char* help, int side,
                              const char* sideKey)
{
    char def[16], rule[80];
    // Integer division puts the default in the middle of an odd side: 3 gives 1 and 5 gives 2. A
    // side of 1 gives 0, the one anchor it allows. Sides are read with a lower bound of 1, so the
    // range 0 to side - 1 is not empty.
    snprintf(def, sizeof def, "%d", side / 2);
    snprintf(rule, sizeof rule, "the anchor of %s=%d lies at 0 to %d", sideKey, side, side - 1);
    return demoReadIntWithin(anchor, name, def, help, 0, side - 1, rule);
}

int demoFilterRerun(const DemoFilterParms* p, const char* name, DemoWrapper wrapper,
                    VekImage** src, VekImage** dst)
{
    /* A fixed filter into 1u is re-run at its own depth only. */
    demoSetExpertMask(p->kind == DEMO_FILTER_FIXED && (*dst)->depth == VEK_DEPTH_1U ? 30 : 31);
    // The slots are passed by address, not the images. The mask is set afresh before each re-run,
    // so the narrower one for a 1u destination does not carry over to a later set of another
    // depth.
    return expertRunDst(name, wrapper, src, dst);
}

/* ---- The filter demonstration ---- */

static VekImage* cmdfiltrSrc = NULL;
static VekImage* cmdfiltrDst = NULL;
static VekImage* cmdfiltrDstCopy = NULL;
static DemoFilterParms cmdfiltrParms = {0, 0, 3, 3, 1, 1};

static int cmdfiltrCall(void)
{
    demoFilterCall(&cmdfiltrParms, cmdfiltrSrc, cmdfiltrDst);
    return 1;
}

static int cmdfiltrDataSet(const char* name, int* dataSet)
{
    static const char* const filters[11] = {
        "prewitt_3x3_v", "prewitt_3x3_h", "sobel_3x3_v", "sobel_3x3_h", "laplacian_3x3",
        "laplacian_5x5", "gaussian_3x3", "gaussian_5x5", "hipass_3x3", "hipass_5x5",
        "sharpen_3x3"};
    // Entries come in twos, so sets 0 and 1 share a depth and differ in picture and neighbourhood
    // size.
    static const int depths[8] = {DEMO_8U, DEMO_8U, DEMO_8S, DEMO_8S,
                                  DEMO_1U, DEMO_1U, DEMO_32F, DEMO_32F};
    (void)name;
    int kind = cmdfiltrParms.kind;
    // The fixed filter has 33 sets, 11 filters at 3 depths. For the others the count decides how
    // far down the depth table they go: 4 stops before 1u, 6 includes it and 8 goes on to 32f.
    int count = kind == DEMO_FILTER_FIXED ? 33 : kind == DEMO_FILTER_COLORMEDIAN ? 4
                : kind == DEMO_FILTER_BLUR ? 8 : 6;
    // With file input one round is enough: the 11 fixed filters once, or the two neighbourhood
    // sizes.
    if (demoGetFileInput()) count = kind == DEMO_FILTER_FIXED ? 11 : 2;
    if (!demoNextDataSet(dataSet, count)) return 0;
    int fixed = kind == DEMO_FILTER_FIXED;
    // Fixed sets run through the 11 filters at one depth before moving to the next. Set 25 gives
    // 25 / 11 = 2, so entry 4, which is 1u; its filter is 25 % 11 = 3, sobel_3x3_h.
    int depth = fixed ? depths[2 * (*dataSet / 11)] : depths[*dataSet];
    if (!demoChooseDepth(depth)) return 2;
    if (!demoCheckSrcDstChannels(kind == DEMO_FILTER_COLORMEDIAN ? DEMO_C3 | DEMO_AC4 : 0))
        return 2;
    // The grid goes with the odd sets, which also default to sides of 5. Fixed filters stay with
    // the natural picture.
    cmdfiltrSrc = demoCreateSrcA(!fixed && *dataSet % 2 ? "pict=grid" : "pict=jaehne");
    if (!cmdfiltrSrc) return 2;
    cmdfiltrDst = demoCreateDst(NULL);
    if (!cmdfiltrDst) return 2;
    cmdfiltrDstCopy = tvekCloneImage(cmdfiltrDst);
    if (!cmdfiltrDstCopy) return 2;
    // Ends here for a fixed filter, whose window is part of its choice, so no sides or anchor are
    // asked for.
    if (fixed) return demoFilterReadFixed(&cmdfiltrParms, filters[*dataSet % 11]) ? 1 : 0;
    if (!demoFilterReadSize(&cmdfiltrParms, *dataSet % 2 ? "5" : "3")) return 0;
    // The anchors are read after the sides because the sides bound them. If the x anchor is
    // refused the y anchor is not asked for, and the result is 0.
    return cmdfiltrReadAnchor(&cmdfiltrParms.anchorX, "&anchorX", "anchor x",
                              cmdfiltrParms.nCols, "nCols")
        && cmdfiltrReadAnchor(&cmdfiltrParms.anchorY, "&anchorY", "anchor y",
                              cmdfiltrParms.nRows, "nRows");
}

static void cmdfiltrList(const char* name, int dataSet, int after)
{
    // The parameters and images are listed once, on the call made with after at 0.
    if (after) return;
    demoListImages2(dataSet, name, demoFilterParmText(&cmdfiltrParms), cmdfiltrSrc, "srcImage",
                    cmdfiltrDst, "dstImage");
}

static int cmdfiltrRerun(const char* name, DemoWrapper wrapper)
{
    return demoFilterRerun(&cmdfiltrParms, name, wrapper, &cmdfiltrSrc, &cmdfiltrDst);
}

static const DemoModule cmdfiltrModule = {&cmdfiltrDst, &cmdfiltrDstCopy, cmdfiltrDataSet,
                                          cmdfiltrList, cmdfiltrRerun, NULL,
                                          NULL, &cmdfiltrSrc};

TST_BODY_LINE(t_DemoFilter);
/* One neighbourhood filter shown on a natural picture and a grid, each
   call re-run over the layouts the function takes. */
static int t_DemoFilter(intptr_t arg)
{
    const char* name = (const char*)arg;
    int kind = demoFilterKind(name);
    if (kind < 0) return TST_UNDEF;
    if (!demoSetup(name, 1, 1, 1)) return TST_UNDEF;
    demoFilterSettings(kind);
    cmdfiltrParms.kind = kind;
    // The parameters outlive a test, so sizes left by an earlier filter are put back to 3 x 3 with
    // the middle anchor, 3 / 2 = 1.
    cmdfiltrParms.nRows = cmdfiltrParms.nCols = 3;
    cmdfiltrParms.anchorX = cmdfiltrParms.anchorY = 1;
    return demoRunDataSets(name, cmdfiltrCall, &cmdfiltrModule);
}

#define CMDFILTR_REGISTER(name)                                                              \
    tstRegisterTestArg(name, "Demo Test for VEK Linear and non Linear Filters", "Demo",     \
                       (TstBody)(void (*)(void))t_DemoFilter, (intptr_t)name,               \
                       "t_DemoFilter(\"" name "\")", __FILE__, t_DemoFilterLine, 1)

void tstRegCmdfiltr(void)
{
    CMDFILTR_REGISTER("vekFixedFilter");
    CMDFILTR_REGISTER("vekBlur");
    CMDFILTR_REGISTER("vekMedianFilter");
    CMDFILTR_REGISTER("vekColorMedianFilter");
    CMDFILTR_REGISTER("vekMaxFilter");
    CMDFILTR_REGISTER("vekMinFilter");
}
