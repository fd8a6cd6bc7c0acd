/*
 * cjbsceco.cpp - bad-argument tests of filling, copying, exchanging and
 * converting whole images: the engine's header checks, then images that
 * disagree in depth, data order or size, and the depth, channel and
 * channel-of-interest pairings that the conversion must refuse.
 */
#include "cj_body.h"
#include "cjbshare.h"
#include "tstreg.h"

/* The names handed to the engine, in body order. */
static const char* const cjbscecoFunc[4] = {"vekSet", "vekCopy", "vekExchange", "vekConvert"};

#define CJBSCECO_PAIR {{"srcImage", VEK_DEPTH_8U}, {"dstImage", VEK_DEPTH_8U}}

/* Copy and exchange: an 8u and an 8s image, then equal depths in unequal
   data orders. */
static const CjFieldCase cjbscecoPairCases[2] = {
    {2, {{0, CJ_DEPTH, VEK_DEPTH_8U}, {1, CJ_DEPTH, VEK_DEPTH_8S}},
     2, {{0, CJ_DEPTH, CJ_SHOW_PLAIN}, {1, CJ_DEPTH, CJ_SHOW_PLAIN}}},
    {4, {{0, CJ_DEPTH, VEK_DEPTH_8U}, {1, CJ_DEPTH, VEK_DEPTH_8U},
         {0, CJ_DATAORDER, VEK_DATA_ORDER_PLANE}, {1, CJ_DATAORDER, VEK_DATA_ORDER_PIXEL}},
     2, {{0, CJ_DATAORDER, CJ_SHOW_PLAIN}, {1, CJ_DATAORDER, CJ_SHOW_PLAIN}}},
};

static void cjbCopyCall(CjBadArgsRun* r) { vekCopy(r->img[0], r->img[1]); }
static void cjbExchangeCall(CjBadArgsRun* r) { vekExchange(r->img[0], r->img[1]); }
static void cjbConvertCall(CjBadArgsRun* r) { vekConvert(r->img[0], r->img[1]); }

/* The conversion's cases run with an 8 x 8 region of channel 1 on the
   source, set aside in case 3 and put back in case 4; the source is
   released with it at the end. */
static void cjbConvertCases(CjBadArgsRun* r)
{
    VekImage* src = r->img[0];
    VekImage* dst = r->img[1];
    src->roi = vekCreateROI(1, 0, 0, 8, 8);

    cjbSizeCases(r, 1, 128, 128, cjbConvertCall);

    dst->width = 256;
    dst->depth = VEK_DEPTH_1U;
    VekROI* roi = src->roi;
    src->roi = NULL;
    cjCaseLine(r, "srcImage->depth = %d\n", src->depth);
    cjCaseLine(r, "dstImage->depth = %d\n", dst->depth);
    cjCaseLine(r, "srcImage->nChannels = %d\n", src->nChannels);
    cjCaseLine(r, "srcImage->roi = %p\n", (void*)src->roi);
    cjCaseCall(r, cjbConvertCall);

    src->roi = roi;
    if (roi) roi->coi = 0;
    cjCaseLine(r, "srcImage->depth = %d\n", src->depth);
    cjCaseLine(r, "dstImage->depth = %d\n", dst->depth);
    cjCaseLine(r, "srcImage->nChannels = %d\n", src->nChannels);
    cjCaseLine(r, "srcImage->roi->coi = %d\n", roi ? roi->coi : 0);
    cjCaseCall(r, cjbConvertCall);

    if (roi) roi->coi = 1;
    dst->depth = VEK_DEPTH_8U;
    src->nChannels = 3;
    dst->nChannels = 1;
    cjCaseLine(r, "srcImage->nChannels = %d\n", src->nChannels);
    cjCaseLine(r, "dstImage->nChannels = %d\n", dst->nChannels);
    cjCaseCall(r, cjbConvertCall);

    src->nChannels = 1;
    src->depth = VEK_DEPTH_1U;
    dst->depth = VEK_DEPTH_8U;
    cjCaseLine(r, "srcImage->depth = %d\n", src->depth);
    cjCaseLine(r, "dstImage->depth = %d\n", dst->depth);
    cjCaseCall(r, cjbConvertCall);

    vekDeleteROI(src->roi);
    src->roi = NULL;
}

TST_BODY_LINE(cjbSet);
static int cjbSet(void)
{
    static const CjBadArgsDef def = {
        cjbscecoFunc[0], "cjbSet", cjbSet, __FILE__, cjbSetLine, {{"image", VEK_DEPTH_8U}}};
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cjbCopy);
static int cjbCopy(void)
{
    static const CjBadArgsDef def = {
        cjbscecoFunc[1], "cjbCopy", cjbCopy, __FILE__, cjbCopyLine, CJBSCECO_PAIR, cjbCopyCall,
        cjbscecoPairCases, 2};
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cjbExchange);
static int cjbExchange(void)
{
    static const CjBadArgsDef def = {
        cjbscecoFunc[2], "cjbExchange", cjbExchange, __FILE__, cjbExchangeLine, CJBSCECO_PAIR,
        cjbExchangeCall, cjbscecoPairCases, 2};
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cjbConvert);
static int cjbConvert(void)
{
    static const CjBadArgsDef def = {
        cjbscecoFunc[3], "cjbConvert", cjbConvert, __FILE__, cjbConvertLine, CJBSCECO_PAIR,
        cjbConvertCall, NULL, 0, CJ_TEXT_TEST, 0, cjbConvertCases};
    return cjBadArgsTest(&def);
}

void tstRegCjbsceco(void)
{
    cjbSet();
    cjbCopy();
    cjbExchange();
    cjbConvert();
}
