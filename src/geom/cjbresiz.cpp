/*
 * cjbresiz.cpp - bad-argument test of the resize: the engine's header
 * checks, then a source and destination of unequal depths or data orders,
 * each term of the two fractions at 0 and at -1, and an unknown
 * interpolation.
 */
#include "cj_rows.h"
#include "tstreg.h"

static const char* const cjbresizName = "vekResize";

/* xDst, xSrc, yDst, ySrc, interpolate */
static const double cjbresizValid[5] = {2, 3, 4, 2, VEK_INTER_LINEAR};

#define CJBRESIZ_TERM(arg, text)                                            \
    {0, {}, 1, {{arg, 0}}, 1, {{text, arg, CJ_ROW_ARG}}},                   \
    {0, {}, 1, {{arg, -1}}, 1, {{text, arg, CJ_ROW_ARG}}}

static const CjRow cjbresizRows[11] = {
    {1, {{1, CJ_DEPTH, VEK_DEPTH_8S}}, 0, {}, 2, {CJ_ROW_DEPTH_PAIR}},
    {4, {{0, CJ_DEPTH, VEK_DEPTH_8U}, {1, CJ_DEPTH, VEK_DEPTH_8U},
         {0, CJ_DATAORDER, VEK_DATA_ORDER_PLANE}, {1, CJ_DATAORDER, VEK_DATA_ORDER_PIXEL}},
     0, {}, 2, {CJ_ROW_ORDER_PAIR}},
    /* The data orders agree again from here on. */
    {2, {{0, CJ_DATAORDER, VEK_DATA_ORDER_PLANE}, {1, CJ_DATAORDER, VEK_DATA_ORDER_PLANE}},
     1, {{0, 0}}, 1, {{"xDst = %d\n", 0, CJ_ROW_ARG}}},
    {0, {}, 1, {{0, -1}}, 1, {{"xDst = %d\n", 0, CJ_ROW_ARG}}},
    CJBRESIZ_TERM(1, "xSrc = %d\n"),
    CJBRESIZ_TERM(2, "yDst = %d\n"),
    CJBRESIZ_TERM(3, "ySrc = %d\n"),
    {0, {}, 1, {{4, -1}}, 1, {{"interpolate = %d\n", 4, CJ_ROW_ARG}}},
};

static void cjbResizeCall(CjBadArgsRun* r, const double* a)
{
    vekResize(r->img[0], r->img[1], (int)a[0], (int)a[1], (int)a[2], (int)a[3], (int)a[4]);
}

static void cjbResizeCases(CjBadArgsRun* r)
{
    cjRunRows(r, cjbresizRows, 11, cjbresizValid, 5, cjbResizeCall);
}

TST_BODY_LINE(cjbResize);
static int cjbResize(void)
{
    static const CjBadArgsDef def = {
        cjbresizName, "cjbResize", cjbResize, __FILE__, cjbResizeLine,
        {{"srcImage", VEK_DEPTH_8U}, {"dstImage", VEK_DEPTH_8U}},
        NULL, NULL, 0, CJ_TEXT_TEST, 0, cjbResizeCases};
    return cjBadArgsTest(&def);
}

void tstRegCjbresiz(void)
{
    cjbResize();
}
