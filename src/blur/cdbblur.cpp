/*
 * cdbblur.cpp - bad-argument test of the box blur: the engine's header
 * checks, then negative kernel sizes and anchors, anchors beyond their
 * kernel, unequal depths and 1u images.
 */
#include "cj_rows.h"
#include "tstreg.h"

/* nCols, nRows, anchorX, anchorY */
static const double cdbblurValid[4] = {3, 3, 1, 1};

#define CDBBLUR_SIZE_LINES {{"nRows = %2d\n", 1, CJ_ROW_ARG}, {"nCols = %2d\n", 0, CJ_ROW_ARG}}
#define CDBBLUR_ANCHOR_LINES {{"anchX = %2d\n", 2, CJ_ROW_ARG}, {"anchY = %2d\n", 3, CJ_ROW_ARG}}

static const CjRow cdbblurRows[8] = {
    {0, {}, 1, {{1, -1}}, 2, CDBBLUR_SIZE_LINES},
    {0, {}, 1, {{0, -1}}, 2, CDBBLUR_SIZE_LINES},
    {0, {}, 1, {{2, -1}}, 2, CDBBLUR_ANCHOR_LINES},
    {0, {}, 1, {{3, -1}}, 2, CDBBLUR_ANCHOR_LINES},
    {0, {}, 2, {{0, 1}, {2, 3}}, 2, {{"anchX = %2d\n", 2, CJ_ROW_ARG}, {"nCols = %2d\n", 0, CJ_ROW_ARG}}},
    {0, {}, 2, {{1, 1}, {3, 3}}, 2, {{"anchY = %2d\n", 3, CJ_ROW_ARG}, {"nRows = %2d\n", 1, CJ_ROW_ARG}}},
    {2, {{0, CJ_DEPTH, VEK_DEPTH_8U}, {1, CJ_DEPTH, VEK_DEPTH_8S}}, 0, {}, 2, {CJ_ROW_DEPTH_PAIR}},
    {2, {{0, CJ_DEPTH, VEK_DEPTH_1U}, {1, CJ_DEPTH, VEK_DEPTH_1U}}, 0, {}, 2, {CJ_ROW_DEPTH_PAIR}},
};

static void cdbBlurCall(CjBadArgsRun* r, const double* a)
{
    vekBlur(r->img[0], r->img[1], (int)a[0], (int)a[1], (int)a[2], (int)a[3]);
}

static void cdbBlurCases(CjBadArgsRun* r)
{
    cjRunRows(r, cdbblurRows, 8, cdbblurValid, 4, cdbBlurCall);
}

TST_BODY_LINE(cdbBlur);
static int cdbBlur(void)
{
    static const CjBadArgsDef def = {
        "vekBlur", "cdbBlur", cdbBlur, __FILE__, cdbBlurLine,
        {{"srcImage", VEK_DEPTH_8U, 3, 0, "TEST", "BLUR"},
         {"dstImage", VEK_DEPTH_8U, 3, 0, "TEST", "BLUR"}},
        NULL, NULL, 0, CJ_TEXT_WAS, 0, cdbBlurCases};
    /* Its description is not the common one. */
    if (!tstRegisterTest(def.funcName, "test of bad argumets for vekBlur()", "BadArgs", cdbBlur,
                         def.bodyName, def.file, def.line))
        return TST_UNDEF;
    return cjBadArgsBody(&def);
}

void tstRegCdbblur(void)
{
    cdbBlur();
}
