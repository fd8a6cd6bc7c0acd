/*
 * cjbbitnl.cpp - bad-argument test of the bitonal-to-grey conversion: the
 * engine's header checks, then a source that is not one-channel 1u, sizes
 * that differ, a 1u destination, and grey values just outside the range of
 * each destination depth.
 */
#include "cj_body.h"
#include "cjbshare.h"
#include "tstreg.h"

#include <initializer_list>

static int cjbbitnlZero, cjbbitnlOne;

static void cjbBitonalToGrayCall(CjBadArgsRun* r)
{
    vekBitonalToGray(r->img[0], r->img[1], cjbbitnlZero, cjbbitnlOne);
}

static const CjFieldCase cjbbitnlChannelCases[2] = {
    {1, {{0, CJ_NCHANNELS, 3}}, 1, {{0, CJ_NCHANNELS, CJ_SHOW_PLAIN}}},
    {2, {{0, CJ_NCHANNELS, 1}, {1, CJ_NCHANNELS, -1}}, 1, {{1, CJ_NCHANNELS, CJ_SHOW_PLAIN}}},
};

/* The destination depths, each with the grey value just above its largest
   value and the one just below its smallest. */
static const struct { int depth, above, below; } cjbbitnlRange[4] = {
    {VEK_DEPTH_8S, 128, -129},
    {VEK_DEPTH_8U, 256, -258},
    {VEK_DEPTH_16S, 32768, -32896},
    {VEK_DEPTH_16U, 65536, -65792},
};

static void cjbbitnlScaleCase(CjBadArgsRun* r, int zero, int one)
{
    cjbbitnlZero = zero;
    cjbbitnlOne = one;
    cjCaseLine(r, "dstImage->depth = %d\n", r->img[1]->depth);
    if (zero != 0)
        cjCaseLine(r, "ZeroScale = %d\n", zero);
    else
        cjCaseLine(r, "OneScale = %d\n", one);
    cjCaseCall(r, cjbBitonalToGrayCall);
}

static void cjbBitonalToGrayCases(CjBadArgsRun* r)
{
    VekImage* src = r->img[0];
    VekImage* dst = r->img[1];
    cjbbitnlZero = cjbbitnlOne = 0;
    cjRunFieldCases(r, cjbbitnlChannelCases, 2, cjbBitonalToGrayCall);

    dst->nChannels = 3;
    cjbSizeCases(r, 0, 255, 255, cjbBitonalToGrayCall);

    src->width = 256;
    src->depth = VEK_DEPTH_8U;
    cjCaseLine(r, "srcImage->depth = %d\n", src->depth);
    cjCaseCall(r, cjbBitonalToGrayCall);

    src->depth = VEK_DEPTH_1U;
    dst->depth = VEK_DEPTH_1U;
    cjCaseLine(r, "dstImage->depth = %d\n", dst->depth);
    cjCaseCall(r, cjbBitonalToGrayCall);

    for (const auto& range : cjbbitnlRange) {
        dst->depth = range.depth;
        for (int value : {range.above, range.below}) {
            cjbbitnlScaleCase(r, value, 0);
            cjbbitnlScaleCase(r, 0, value);
        }
    }
    cjbbitnlZero = cjbbitnlOne = 0;
}

TST_BODY_LINE(cjbBitonalToGray);
static int cjbBitonalToGray(void)
{
    static const CjBadArgsDef def = {
        "vekBitonalToGray", "cjbBitonalToGray", cjbBitonalToGray, __FILE__, cjbBitonalToGrayLine,
        {{"srcImage", VEK_DEPTH_1U, 1}, {"dstImage", VEK_DEPTH_16U}}, cjbBitonalToGrayCall,
        NULL, 0, CJ_TEXT_TEST, 0, cjbBitonalToGrayCases};
    return cjBadArgsTest(&def);
}

void tstRegCjbbitnl(void)
{
    cjbBitonalToGray();
}
