/*
 * cjbmomen.cpp - bad-argument tests of the moments: the engine's header
 * checks, then a three-channel image whose ROI has no channel of interest,
 * and moment orders outside 0..3 or of a sum above 3. The cases print no
 * "Bad args: " lines: only the verdict tells a missed case.
 */
#include "cj_body.h"
#include "cjbmcase.h"
#include "tstreg.h"

/* The test's one image: three channels, with a 1 x 1 ROI on channel 1. */
#define CJBMOMEN_IMAGE {{"image", VEK_DEPTH_8U, 0, 0, "TEST", "TEST"}}

/* What vekMoments writes; nothing reads it. */
static VekMomentState cjbmomenState;

static int cjbmomenAttachRoi(CjBadArgsRun* r)
{
    r->img[0]->roi = vekCreateROI(1, 0, 0, 1, 1);
    if (r->img[0]->roi) return 1;
    tstWrite(TW_RUN | TW_CON | TW_SUM, "\nNot enough memory for image header...\n");
    return 0;
}

static void cjbMomentsCall(CjBadArgsRun* r) { vekMoments(r->img[0], &cjbmomenState); }

static void cjbMomentsCases(CjBadArgsRun* r)
{
    r->img[0]->roi->coi = 0;
    cjCaseLine(r, "image->roi->coi = %2d\n", 0);
    cjCaseCall(r, cjbMomentsCall);
}

static void cjbSMomentCall(CjBadArgsRun* r, int m, int n) { vekSpatialMoment(r->img[0], m, n); }
static void cjbNSMomentCall(CjBadArgsRun* r, int m, int n)
{
    vekNormalizedSpatialMoment(r->img[0], m, n);
}
static void cjbCMomentCall(CjBadArgsRun* r, int m, int n) { vekCentralMoment(r->img[0], m, n); }
static void cjbNCMomentCall(CjBadArgsRun* r, int m, int n)
{
    vekNormalizedCentralMoment(r->img[0], m, n);
}

static void cjbSMomentCases(CjBadArgsRun* r) { cjbMomentOrderCases(r, 0, cjbSMomentCall); }
static void cjbNSMomentCases(CjBadArgsRun* r) { cjbMomentOrderCases(r, 0, cjbNSMomentCall); }
static void cjbCMomentCases(CjBadArgsRun* r) { cjbMomentOrderCases(r, 0, cjbCMomentCall); }
static void cjbNCMomentCases(CjBadArgsRun* r) { cjbMomentOrderCases(r, 0, cjbNCMomentCall); }

/* The definition of one moment test: its image with the ROI, released
   with it, no field cases, and "Test was successfull". */
#define CJBMOMEN_DEF(func, body, cases)                                                     \
    {func, #body, body, __FILE__, body##Line, CJBMOMEN_IMAGE, NULL, NULL, 0, CJ_TEXT_WAS, 0, \
     cases, 0, 0, NULL, NULL, NULL, NULL, cjbmomenAttachRoi,                                 \
     VEK_IMAGE_HEADER | VEK_IMAGE_DATA | VEK_IMAGE_ROI}

TST_BODY_LINE(cjbMoments);
static int cjbMoments(void)
{
    static const CjBadArgsDef def = CJBMOMEN_DEF("vekMoments", cjbMoments, cjbMomentsCases);
    return cjbMomentTest(&def, CJB_MOMENT_TEXT("vekMoments"));
}

TST_BODY_LINE(cjbSMoment);
static int cjbSMoment(void)
{
    static const CjBadArgsDef def =
        CJBMOMEN_DEF("vekSpatialMoment", cjbSMoment, cjbSMomentCases);
    return cjbMomentTest(&def, CJB_MOMENT_TEXT("vekSpatialMoment"));
}

TST_BODY_LINE(cjbNSMoment);
static int cjbNSMoment(void)
{
    static const CjBadArgsDef def =
        CJBMOMEN_DEF("vekNormalizedSpatialMoment", cjbNSMoment, cjbNSMomentCases);
    return cjbMomentTest(&def, CJB_MOMENT_TEXT("vekNormalizedSpatialMoment"));
}

TST_BODY_LINE(cjbCMoment);
static int cjbCMoment(void)
{
    static const CjBadArgsDef def =
        CJBMOMEN_DEF("vekCentralMoment", cjbCMoment, cjbCMomentCases);
    return cjbMomentTest(&def, CJB_MOMENT_TEXT("vekCentralMoment"));
}

TST_BODY_LINE(cjbNCMoment);
static int cjbNCMoment(void)
{
    static const CjBadArgsDef def =
        CJBMOMEN_DEF("vekNormalizedCentralMoment", cjbNCMoment, cjbNCMomentCases);
    return cjbMomentTest(&def, CJB_MOMENT_TEXT("vekNormalizedCentralMoment"));
}

void tstRegCjbmomen(void)
{
    cjbMoments();
    cjbSMoment();
    cjbNSMoment();
    cjbCMoment();
    cjbNCMoment();
}
