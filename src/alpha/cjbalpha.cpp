/*
 * cjbalpha.cpp - bad-argument tests of the compositing functions: the
 * engine's header checks, then signed depths on every image or on one,
 * alpha channels that are not the last channel, an alpha destination that
 * names no alpha channel, a composite type out of range and the two flags
 * at 2. The library must refuse every call. All images are made 16u; the
 * cases then write depths and alpha channels into the headers, and each
 * case starts from what the one before it left.
 */
#include "cj_rows.h"
#include "tstreg.h"

#define CJBALPHA_IMG(name, n, alpha) {name, VEK_DEPTH_16U, n, alpha}

/* ---- vekMultiplySScale ---- */

static const double cjbalphaSScaleValid[1] = {0};

static const CjRow cjbalphaSScaleRows[3] = {
    {2, {{0, CJ_DEPTH, VEK_DEPTH_8S}, {1, CJ_DEPTH, VEK_DEPTH_8S}}, 0, {},
     1, {{"dstImage->depth = %d\n", 1, CJ_DEPTH}}},
    {2, {{0, CJ_DEPTH, VEK_DEPTH_16S}, {1, CJ_DEPTH, VEK_DEPTH_16S}}, 0, {},
     1, {{"dstImage->depth = %d\n", 1, CJ_DEPTH}}},
    {2, {{0, CJ_DEPTH, VEK_DEPTH_16S}, {1, CJ_DEPTH, VEK_DEPTH_16U}}, 0, {},
     2, {{"srcImage->depth = %d\n", 0, CJ_DEPTH}, {"dstImage->depth = %d\n", 1, CJ_DEPTH}}},
};

static void cjbMultiplySScaleCall(CjBadArgsRun* r, const double* a)
{
    vekMultiplySScale(r->img[0], r->img[1], (int)a[0]);
}

static void cjbMultiplySScaleCases(CjBadArgsRun* r)
{
    cjRunRows(r, cjbalphaSScaleRows, 3, cjbalphaSScaleValid, 1, cjbMultiplySScaleCall);
}

/* ---- vekMultiplyScale (its images keep 8u over 16u data from case 3 on) ---- */

static const CjRow cjbalphaScaleRows[4] = {
    {3, {{0, CJ_DEPTH, VEK_DEPTH_8S}, {1, CJ_DEPTH, VEK_DEPTH_8S}, {2, CJ_DEPTH, VEK_DEPTH_8S}},
     0, {}, 1, {{"dstImage->depth = %d\n", 2, CJ_DEPTH}}},
    {3, {{0, CJ_DEPTH, VEK_DEPTH_16S}, {1, CJ_DEPTH, VEK_DEPTH_16S},
         {2, CJ_DEPTH, VEK_DEPTH_16S}},
     0, {}, 1, {{"dstImage->depth = %d\n", 2, CJ_DEPTH}}},
    {3, {{0, CJ_DEPTH, VEK_DEPTH_8S}, {1, CJ_DEPTH, VEK_DEPTH_8U}, {2, CJ_DEPTH, VEK_DEPTH_8U}},
     0, {}, 2, {{"srcImageA->depth = %d\n", 0, CJ_DEPTH}, {"dstImage->depth = %d\n", 2, CJ_DEPTH}}},
    {3, {{0, CJ_DEPTH, VEK_DEPTH_8U}, {1, CJ_DEPTH, VEK_DEPTH_8S}, {2, CJ_DEPTH, VEK_DEPTH_8U}},
     0, {}, 2, {{"srcImageB->depth = %d\n", 1, CJ_DEPTH}, {"dstImage->depth = %d\n", 2, CJ_DEPTH}}},
};

static void cjbMultiplyScaleCall(CjBadArgsRun* r, const double*)
{
    vekMultiplyScale(r->img[0], r->img[1], r->img[2]);
}

static void cjbMultiplyScaleCases(CjBadArgsRun* r)
{
    cjRunRows(r, cjbalphaScaleRows, 4, cjbalphaSScaleValid, 0, cjbMultiplyScaleCall);
}

/* ---- vekPreMultiplyAlpha ---- */

static const CjRow cjbalphaPreRows[3] = {
    {1, {{0, CJ_DEPTH, VEK_DEPTH_8S}}, 0, {}, 1, {{"image->depth (8S)= %d\n", 0, CJ_DEPTH}}},
    {1, {{0, CJ_DEPTH, VEK_DEPTH_16S}}, 0, {}, 1, {{"image->depth (16S)= %d\n", 0, CJ_DEPTH}}},
    {2, {{0, CJ_DEPTH, VEK_DEPTH_16U}, {0, CJ_ALPHACHANNEL, 3}}, 0, {},
     2, {{"image->alphaChannel = %d\n", 0, CJ_ALPHACHANNEL},
         {"image->nChannels = %d\n", 0, CJ_NCHANNELS}}},
};

static void cjbPreMultiplyAlphaCall(CjBadArgsRun* r, const double* a)
{
    vekPreMultiplyAlpha(r->img[0], (int)a[0]);
}

static void cjbPreMultiplyAlphaCases(CjBadArgsRun* r)
{
    cjRunRows(r, cjbalphaPreRows, 3, cjbalphaSScaleValid, 1, cjbPreMultiplyAlphaCall);
}

/* ---- The two compositions: compositeType, alpha of A, alpha of B (of
   the constant composition alone), premulAlpha, divideMode ---- */

static const double cjbalphaCValid[5] = {0, 0, 0, 0, 0};

/* The first two cases of both: every image signed. */
static const CjRow cjbalphaSignedRows[2] = {
    {3, {{0, CJ_DEPTH, VEK_DEPTH_8S}, {1, CJ_DEPTH, VEK_DEPTH_8S}, {2, CJ_DEPTH, VEK_DEPTH_8S}},
     0, {}, 1, {{"dstImage->depth (8S)= %d\n", 2, CJ_DEPTH}}},
    {3, {{0, CJ_DEPTH, VEK_DEPTH_16S}, {1, CJ_DEPTH, VEK_DEPTH_16S},
         {2, CJ_DEPTH, VEK_DEPTH_16S}},
     0, {}, 1, {{"dstImage->depth (16S)= %d\n", 2, CJ_DEPTH}}},
};

/* Their last five: B's and the destination's alpha channel 3 (A's back at
   4 before), then the composite type and the two flags. */
static const CjRow cjbalphaTailRows[5] = {
    {2, {{0, CJ_ALPHACHANNEL, 4}, {1, CJ_ALPHACHANNEL, 3}}, 0, {},
     2, {{"srcImageB->alphaChannel = %d\n", 1, CJ_ALPHACHANNEL},
         {"srcImageB->nChannels = %d\n", 1, CJ_NCHANNELS}}},
    {2, {{1, CJ_ALPHACHANNEL, 4}, {2, CJ_ALPHACHANNEL, 3}}, 0, {},
     2, {{"dstImage->alphaChannel = %d\n", 2, CJ_ALPHACHANNEL},
         {"dstImage->nChannels = %d\n", 2, CJ_NCHANNELS}}},
    {1, {{2, CJ_ALPHACHANNEL, 4}}, 1, {{0, 7}}, 1, {{"compositeType = %d\n", 0, CJ_ROW_ARG}}},
    {0, {}, 1, {{3, 2}}, 1, {{"premulAlpha = %d\n", 3, CJ_ROW_ARG}}},
    {0, {}, 1, {{4, 2}}, 1, {{"divideMode = %d\n", 4, CJ_ROW_ARG}}},
};

/* vekAlphaCompositeC between them: one 8s image of 8u ones (which keep 8u
   over 16u data from here on), then A's alpha channel 3. */
static const CjRow cjbalphaCRows[3] = {
    {3, {{0, CJ_DEPTH, VEK_DEPTH_8S}, {1, CJ_DEPTH, VEK_DEPTH_8U}, {2, CJ_DEPTH, VEK_DEPTH_8U}},
     0, {}, 2, {{"srcImageA->depth = %d\n", 0, CJ_DEPTH}, {"dstImage->depth = %d\n", 2, CJ_DEPTH}}},
    {3, {{0, CJ_DEPTH, VEK_DEPTH_8U}, {1, CJ_DEPTH, VEK_DEPTH_8S}, {2, CJ_DEPTH, VEK_DEPTH_8U}},
     0, {}, 2, {{"srcImageB->depth = %d\n", 1, CJ_DEPTH}, {"dstImage->depth = %d\n", 2, CJ_DEPTH}}},
    {2, {{1, CJ_DEPTH, VEK_DEPTH_8U}, {0, CJ_ALPHACHANNEL, 3}}, 0, {},
     2, {{"srcImageA->alphaChannel = %d\n", 0, CJ_ALPHACHANNEL},
         {"srcImageA->nChannels = %d\n", 0, CJ_NCHANNELS}}},
};

/* vekAlphaComposite between them, its images A, B, destination, then
   alphaImageA, alphaImageB, alphaImageDst: one 16s image of 16u ones, the
   alpha destination without an alpha channel and with channel 5 of 4, then
   A's alpha channel 3. */
static const CjRow cjbalphaRows[8] = {
    {3, {{0, CJ_DEPTH, VEK_DEPTH_16S}, {1, CJ_DEPTH, VEK_DEPTH_16U},
         {2, CJ_DEPTH, VEK_DEPTH_16U}},
     0, {}, 2, {{"srcImageA->depth = %d\n", 0, CJ_DEPTH}, {"dstImage->depth = %d\n", 2, CJ_DEPTH}}},
    {3, {{0, CJ_DEPTH, VEK_DEPTH_16U}, {1, CJ_DEPTH, VEK_DEPTH_16S},
         {2, CJ_DEPTH, VEK_DEPTH_16U}},
     0, {}, 2, {{"srcImageB->depth = %d\n", 1, CJ_DEPTH}, {"dstImage->depth = %d\n", 2, CJ_DEPTH}}},
    {3, {{1, CJ_DEPTH, VEK_DEPTH_16U}, {3, CJ_DEPTH, VEK_DEPTH_16S},
         {2, CJ_DEPTH, VEK_DEPTH_16U}},
     0, {}, 2, {{"alphaImageA->depth = %d\n", 3, CJ_DEPTH}, {"dstImage->depth = %d\n", 2, CJ_DEPTH}}},
    {3, {{3, CJ_DEPTH, VEK_DEPTH_16U}, {4, CJ_DEPTH, VEK_DEPTH_16S},
         {2, CJ_DEPTH, VEK_DEPTH_16U}},
     0, {}, 2, {{"alphaImageB->depth = %d\n", 4, CJ_DEPTH}, {"dstImage->depth = %d\n", 2, CJ_DEPTH}}},
    {3, {{4, CJ_DEPTH, VEK_DEPTH_16U}, {5, CJ_DEPTH, VEK_DEPTH_16S},
         {2, CJ_DEPTH, VEK_DEPTH_16U}},
     0, {}, 2, {{"alphaImageDst->depth = %d\n", 5, CJ_DEPTH},
                {"dstImage->depth = %d\n", 2, CJ_DEPTH}}},
    {2, {{5, CJ_DEPTH, VEK_DEPTH_16U}, {5, CJ_ALPHACHANNEL, 0}}, 0, {},
     2, {{"alphaImageDst = %p\n", 5, CJ_ROW_ADDRESS},
         {"alphaImageDst->alphaChannel = %d\n", 5, CJ_ALPHACHANNEL}}},
    {1, {{5, CJ_ALPHACHANNEL, 5}}, 0, {},
     3, {{"alphaImageDst = %p\n", 5, CJ_ROW_ADDRESS},
         {"alphaImageDst->alphaChannel = %d\n", 5, CJ_ALPHACHANNEL},
         {"alphaImageDst->nChannels = %d\n", 5, CJ_NCHANNELS}}},
    {3, {{5, CJ_ALPHACHANNEL, 4}, {1, CJ_ALPHACHANNEL, 4}, {0, CJ_ALPHACHANNEL, 3}}, 0, {},
     2, {{"srcImageA->alphaChannel = %d\n", 0, CJ_ALPHACHANNEL},
         {"srcImageA->nChannels = %d\n", 0, CJ_NCHANNELS}}},
};

static void cjbAlphaCompositeCCall(CjBadArgsRun* r, const double* a)
{
    vekAlphaCompositeC(r->img[0], r->img[1], r->img[2], (int)a[0], (int)a[1], (int)a[2],
                       (int)a[3], (int)a[4]);
}

static void cjbAlphaCompositeCall(CjBadArgsRun* r, const double* a)
{
    vekAlphaComposite(r->img[0], r->img[1], r->img[2], (int)a[0], r->img[3], r->img[4],
                      r->img[5], (int)a[3], (int)a[4]);
}

static void cjbalphaCompositions(CjBadArgsRun* r, const CjRow* middle, int nMiddle,
                                 CjRowCall call)
{
    cjRunRows(r, cjbalphaSignedRows, 2, cjbalphaCValid, 5, call);
    cjRunRows(r, middle, nMiddle, cjbalphaCValid, 5, call);
    cjRunRows(r, cjbalphaTailRows, 5, cjbalphaCValid, 5, call);
}

static void cjbAlphaCompositeCCases(CjBadArgsRun* r)
{
    cjbalphaCompositions(r, cjbalphaCRows, 3, cjbAlphaCompositeCCall);
}

static void cjbAlphaCompositeCases(CjBadArgsRun* r)
{
    cjbalphaCompositions(r, cjbalphaRows, 8, cjbAlphaCompositeCall);
}

/* ---- The five tests ---- */

TST_BODY_LINE(cjbMultiplySScale);
static int cjbMultiplySScale(void)
{
    static const CjBadArgsDef def = {
        "vekMultiplySScale", "cjbMultiplySScale", cjbMultiplySScale, __FILE__,
        cjbMultiplySScaleLine,
        {CJBALPHA_IMG("srcImage", 3, 0), CJBALPHA_IMG("dstImage", 3, 0)},
        NULL, NULL, 0, CJ_TEXT_TEST, 1, cjbMultiplySScaleCases};
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cjbMultiplyScale);
static int cjbMultiplyScale(void)
{
    static const CjBadArgsDef def = {
        "vekMultiplyScale", "cjbMultiplyScale", cjbMultiplyScale, __FILE__, cjbMultiplyScaleLine,
        {CJBALPHA_IMG("srcImageA", 3, 0), CJBALPHA_IMG("srcImageB", 3, 0),
         CJBALPHA_IMG("dstImage", 3, 0)},
        NULL, NULL, 0, CJ_TEXT_TEST, 1, cjbMultiplyScaleCases};
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cjbPreMultiplyAlpha);
static int cjbPreMultiplyAlpha(void)
{
    static const CjBadArgsDef def = {
        "vekPreMultiplyAlpha", "cjbPreMultiplyAlpha", cjbPreMultiplyAlpha, __FILE__,
        cjbPreMultiplyAlphaLine, {CJBALPHA_IMG("image", 4, 4)},
        NULL, NULL, 0, CJ_TEXT_TEST, 1, cjbPreMultiplyAlphaCases};
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cjbAlphaCompositeC);
static int cjbAlphaCompositeC(void)
{
    static const CjBadArgsDef def = {
        "vekAlphaCompositeC", "cjbAlphaCompositeC", cjbAlphaCompositeC, __FILE__,
        cjbAlphaCompositeCLine,
        {CJBALPHA_IMG("srcImageA", 4, 4), CJBALPHA_IMG("srcImageB", 4, 4),
         CJBALPHA_IMG("dstImage", 4, 4)},
        NULL, NULL, 0, CJ_TEXT_TEST, 1, cjbAlphaCompositeCCases};
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cjbAlphaComposite);
static int cjbAlphaComposite(void)
{
    static const CjBadArgsDef def = {
        "vekAlphaComposite", "cjbAlphaComposite", cjbAlphaComposite, __FILE__,
        cjbAlphaCompositeLine,
        {CJBALPHA_IMG("srcImageA", 4, 4), CJBALPHA_IMG("srcImageB", 4, 4),
         CJBALPHA_IMG("dstImage", 4, 4), CJBALPHA_IMG("alphaImageA", 4, 4),
         CJBALPHA_IMG("alphaImageB", 4, 4), CJBALPHA_IMG("alphaImageDst", 4, 4)},
        NULL, NULL, 0, CJ_TEXT_TEST, 1, cjbAlphaCompositeCases};
    return cjBadArgsTest(&def);
}

void tstRegCjbalpha(void)
{
    cjbMultiplySScale();
    cjbMultiplyScale();
    cjbPreMultiplyAlpha();
    cjbAlphaCompositeC();
    cjbAlphaComposite();
}
