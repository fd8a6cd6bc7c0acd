/*
 * cjbrotat.cpp - bad-argument test of the rotation: the engine's header
 * checks, then a source and destination of unequal depths or data orders,
 * and two 8s images, which the rotation refuses although they agree.
 */
#include "cj_rows.h"
#include "tstreg.h"

static const char* const cjbrotatName = "vekRotate";

/* angle, xShift, yShift, interpolate */
static const double cjbrotatValid[4] = {0.0, 0.0, 0.0, VEK_INTER_LINEAR};

static const CjRow cjbrotatRows[3] = {
    {1, {{1, CJ_DEPTH, VEK_DEPTH_8S}}, 0, {}, 2, {CJ_ROW_DEPTH_PAIR}},
    {4, {{0, CJ_DEPTH, VEK_DEPTH_8U}, {1, CJ_DEPTH, VEK_DEPTH_8U},
         {0, CJ_DATAORDER, VEK_DATA_ORDER_PLANE}, {1, CJ_DATAORDER, VEK_DATA_ORDER_PIXEL}},
     0, {}, 2, {CJ_ROW_ORDER_PAIR}},
    {4, {{0, CJ_DATAORDER, VEK_DATA_ORDER_PLANE}, {1, CJ_DATAORDER, VEK_DATA_ORDER_PLANE},
         {0, CJ_DEPTH, VEK_DEPTH_8S}, {1, CJ_DEPTH, VEK_DEPTH_8S}},
     0, {}, 2, {CJ_ROW_DEPTH_PAIR}},
};

static void cjbRotateCall(CjBadArgsRun* r, const double* a)
{
    vekRotate(r->img[0], r->img[1], a[0], a[1], a[2], (int)a[3]);
}

static void cjbRotateCases(CjBadArgsRun* r)
{
    cjRunRows(r, cjbrotatRows, 3, cjbrotatValid, 4, cjbRotateCall);
}

TST_BODY_LINE(cjbRotate);
static int cjbRotate(void)
{
    static const CjBadArgsDef def = {
        cjbrotatName, "cjbRotate", cjbRotate, __FILE__, cjbRotateLine,
        {{"srcImage", VEK_DEPTH_8U}, {"dstImage", VEK_DEPTH_8U}},
        NULL, NULL, 0, CJ_TEXT_TEST, 0, cjbRotateCases};
    return cjBadArgsTest(&def);
}

void tstRegCjbrotat(void)
{
    cjbRotate();
}
