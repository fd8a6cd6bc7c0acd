/*
 * cjbfft2d.cpp - bad-argument tests of the 2-D FFTs: the engine's header
 * checks, then flags with both directions, none, or both kinds of
 * arithmetic; source and destination that disagree in their channel count
 * or alpha channel, a channel count of 0 and an alpha channel above it;
 * and a 1u image on either side, in either data order, with integer and
 * with floating-point arithmetic, all else valid. The cases print no
 * "Bad args: " lines: only the verdict tells a missed case.
 */
#include "cj_body.h"
#include "tstreg.h"

/* What a case writes and shows. The shown values are those in force at
   the call; CJBFFT2D_FLAGS shows the flags passed. */
enum {
    CJBFFT2D_SRC_CH, CJBFFT2D_SRC_ALPHA, CJBFFT2D_SRC_ORDER, CJBFFT2D_SRC_DEPTH,
    CJBFFT2D_DST_CH, CJBFFT2D_DST_ALPHA, CJBFFT2D_DST_ORDER, CJBFFT2D_DST_DEPTH,
    CJBFFT2D_FLAGS
};

static const char* const cjbfft2dFieldName[] = {
    "srcImage->nChannels", "srcImage->alphaChannel", "srcImage->dataOrder", "srcImage->depth",
    "dstImage->nChannels", "dstImage->alphaChannel", "dstImage->dataOrder", "dstImage->depth",
    "flags"};

/* A case writes its fields in order and keeps what earlier cases wrote. */
typedef struct CjbFft2dCase {
    int nSets;
    struct { int field, value; } sets[6];
    int flags;
    int nShows;
    int shows[3];
} CjbFft2dCase;

enum {
    CJBFFT2D_FORW = VEK_FFT_Forw,
    CJBFFT2D_INT = VEK_FFT_Forw | VEK_FFT_UseInt,
    CJBFFT2D_FLOAT = VEK_FFT_Forw | VEK_FFT_UseFloat
};

static const CjbFft2dCase cjbfft2dCases[15] = {
    {0, {}, VEK_FFT_Forw | VEK_FFT_Inv, 1, {CJBFFT2D_FLAGS}},
    {0, {}, 0, 1, {CJBFFT2D_FLAGS}},
    {0, {}, VEK_FFT_UseInt | VEK_FFT_UseFloat, 1, {CJBFFT2D_FLAGS}},
    {3, {{CJBFFT2D_SRC_CH, 1}, {CJBFFT2D_SRC_ALPHA, 1}, {CJBFFT2D_DST_ALPHA, 1}},
     CJBFFT2D_FORW, 2, {CJBFFT2D_SRC_CH, CJBFFT2D_DST_CH}},
    {4, {{CJBFFT2D_SRC_CH, 0}, {CJBFFT2D_SRC_ALPHA, 0}, {CJBFFT2D_DST_CH, 0},
         {CJBFFT2D_DST_ALPHA, 0}},
     CJBFFT2D_FORW, 2, {CJBFFT2D_SRC_CH, CJBFFT2D_DST_CH}},
    {4, {{CJBFFT2D_SRC_CH, 1}, {CJBFFT2D_DST_CH, 1}, {CJBFFT2D_SRC_ALPHA, 1},
         {CJBFFT2D_DST_ALPHA, 3}},
     CJBFFT2D_FORW, 2, {CJBFFT2D_SRC_ALPHA, CJBFFT2D_DST_ALPHA}},
    {4, {{CJBFFT2D_SRC_CH, 2}, {CJBFFT2D_DST_CH, 2}, {CJBFFT2D_SRC_ALPHA, 3},
         {CJBFFT2D_DST_ALPHA, 3}},
     CJBFFT2D_FORW, 2, {CJBFFT2D_SRC_CH, CJBFFT2D_SRC_ALPHA}},
    {6, {{CJBFFT2D_SRC_CH, 3}, {CJBFFT2D_DST_CH, 3}, {CJBFFT2D_SRC_ALPHA, 3},
         {CJBFFT2D_DST_ALPHA, 3}, {CJBFFT2D_SRC_ORDER, VEK_DATA_ORDER_PIXEL},
         {CJBFFT2D_SRC_DEPTH, VEK_DEPTH_1U}},
     CJBFFT2D_INT, 3, {CJBFFT2D_SRC_ORDER, CJBFFT2D_SRC_DEPTH, CJBFFT2D_FLAGS}},
    {2, {{CJBFFT2D_SRC_ORDER, VEK_DATA_ORDER_PLANE}, {CJBFFT2D_SRC_DEPTH, VEK_DEPTH_1U}},
     CJBFFT2D_INT, 3, {CJBFFT2D_SRC_ORDER, CJBFFT2D_SRC_DEPTH, CJBFFT2D_FLAGS}},
    {3, {{CJBFFT2D_SRC_DEPTH, VEK_DEPTH_8U}, {CJBFFT2D_DST_ORDER, VEK_DATA_ORDER_PIXEL},
         {CJBFFT2D_DST_DEPTH, VEK_DEPTH_1U}},
     CJBFFT2D_INT, 3, {CJBFFT2D_DST_ORDER, CJBFFT2D_DST_DEPTH, CJBFFT2D_FLAGS}},
    {2, {{CJBFFT2D_DST_ORDER, VEK_DATA_ORDER_PLANE}, {CJBFFT2D_DST_DEPTH, VEK_DEPTH_1U}},
     CJBFFT2D_INT, 3, {CJBFFT2D_DST_ORDER, CJBFFT2D_DST_DEPTH, CJBFFT2D_FLAGS}},
    {3, {{CJBFFT2D_DST_DEPTH, VEK_DEPTH_8U}, {CJBFFT2D_SRC_ORDER, VEK_DATA_ORDER_PIXEL},
         {CJBFFT2D_SRC_DEPTH, VEK_DEPTH_1U}},
     CJBFFT2D_FLOAT, 3, {CJBFFT2D_SRC_ORDER, CJBFFT2D_SRC_DEPTH, CJBFFT2D_FLAGS}},
    {2, {{CJBFFT2D_SRC_ORDER, VEK_DATA_ORDER_PLANE}, {CJBFFT2D_SRC_DEPTH, VEK_DEPTH_1U}},
     CJBFFT2D_FLOAT, 3, {CJBFFT2D_SRC_ORDER, CJBFFT2D_SRC_DEPTH, CJBFFT2D_FLAGS}},
    {3, {{CJBFFT2D_SRC_DEPTH, VEK_DEPTH_8U}, {CJBFFT2D_DST_ORDER, VEK_DATA_ORDER_PIXEL},
         {CJBFFT2D_DST_DEPTH, VEK_DEPTH_1U}},
     CJBFFT2D_FLOAT, 3, {CJBFFT2D_DST_ORDER, CJBFFT2D_DST_DEPTH, CJBFFT2D_FLAGS}},
    {2, {{CJBFFT2D_DST_ORDER, VEK_DATA_ORDER_PLANE}, {CJBFFT2D_DST_DEPTH, VEK_DEPTH_1U}},
     CJBFFT2D_FLOAT, 3, {CJBFFT2D_DST_ORDER, CJBFFT2D_DST_DEPTH, CJBFFT2D_FLAGS}},
};

static int* cjbfft2dField(CjBadArgsRun* r, int field)
{
    VekImage* image = r->img[field < CJBFFT2D_DST_CH ? 0 : 1];
    switch (field % 4) {
    case 0: return &image->nChannels;
    case 1: return &image->alphaChannel;
    case 2: return &image->dataOrder;
    default: return &image->depth;
    }
}

/* The function under test and the flags of the case. */
static void (*cjbfft2dFunc)(const VekImage*, VekImage*, int);
static int cjbfft2dFlags;

static void cjbfft2dCall(CjBadArgsRun* r) { cjbfft2dFunc(r->img[0], r->img[1], cjbfft2dFlags); }

static void cjbfft2dRunCases(CjBadArgsRun* r, void (*func)(const VekImage*, VekImage*, int))
{
    cjbfft2dFunc = func;
    for (const CjbFft2dCase& c : cjbfft2dCases) {
        for (int i = 0; i < c.nSets; i++) *cjbfft2dField(r, c.sets[i].field) = c.sets[i].value;
        cjbfft2dFlags = c.flags;
        for (int s = 0; s < c.nShows; s++) {
            const int f = c.shows[s];
            cjCaseLine(r, "%s = %d\n", cjbfft2dFieldName[f],
                       f == CJBFFT2D_FLAGS ? c.flags : *cjbfft2dField(r, f));
        }
        cjCaseCall(r, cjbfft2dCall);
    }
}

static void cjbRealFft2DCases(CjBadArgsRun* r) { cjbfft2dRunCases(r, vekRealFft2D); }
static void cjbCcsFft2DCases(CjBadArgsRun* r) { cjbfft2dRunCases(r, vekCcsFft2D); }

/* Source and destination: three channels, alpha channel 3. */
#define CJBFFT2D_IMAGES {{"srcImage", VEK_DEPTH_8U, 3, 3}, {"dstImage", VEK_DEPTH_8U, 3, 3}}

TST_BODY_LINE(cjbRealFft2D);
static int cjbRealFft2D(void)
{
    static const CjBadArgsDef def = {
        "vekRealFft2D", "cjbRealFft2D", cjbRealFft2D, __FILE__, cjbRealFft2DLine,
        CJBFFT2D_IMAGES, NULL, NULL, 0, CJ_TEXT_TEST, 0, cjbRealFft2DCases};
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cjbCcsFft2D);
static int cjbCcsFft2D(void)
{
    static const CjBadArgsDef def = {
        "vekCcsFft2D", "cjbCcsFft2D", cjbCcsFft2D, __FILE__, cjbCcsFft2DLine,
        CJBFFT2D_IMAGES, NULL, NULL, 0, CJ_TEXT_TEST, 0, cjbCcsFft2DCases};
    return cjBadArgsTest(&def);
}

void tstRegCjbfft2d(void)
{
    cjbRealFft2D();
    cjbCcsFft2D();
}
