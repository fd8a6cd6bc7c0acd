/*
 * cjbgetm.cpp - bad-argument tests of reading one moment out of a moment
 * state: moment orders outside 0..3 or of a sum above 3. They make no
 * image and run no engine, and pass a state that nothing has filled: the
 * library must refuse each order before it reads the state. main does not
 * register them; our own bad-argument program does.
 */
#include "cj_body.h"
#include "cjbmcase.h"
#include "tstreg.h"

/* Never filled. */
static const VekMomentState cjbgetmState = {};

static void cjbGSMomentCall(CjBadArgsRun*, int m, int n) { vekGetSpatialMoment(&cjbgetmState, m, n); }
static void cjbGNSMomentCall(CjBadArgsRun*, int m, int n)
{
    vekGetNormalizedSpatialMoment(&cjbgetmState, m, n);
}
static void cjbGCMomentCall(CjBadArgsRun*, int m, int n) { vekGetCentralMoment(&cjbgetmState, m, n); }
static void cjbGNCMomentCall(CjBadArgsRun*, int m, int n)
{
    vekGetNormalizedCentralMoment(&cjbgetmState, m, n);
}

/* The orders alone: the channel-of-interest case needs an image. */
static void cjbGSMomentCases(CjBadArgsRun* r) { cjbMomentOrderCases(r, 1, cjbGSMomentCall); }
static void cjbGNSMomentCases(CjBadArgsRun* r) { cjbMomentOrderCases(r, 1, cjbGNSMomentCall); }
static void cjbGCMomentCases(CjBadArgsRun* r) { cjbMomentOrderCases(r, 1, cjbGCMomentCall); }
static void cjbGNCMomentCases(CjBadArgsRun* r) { cjbMomentOrderCases(r, 1, cjbGNCMomentCall); }

/* No image, no field case, no engine; "Test was successfull". */
#define CJBGETM_DEF(func, body, cases) \
    {func, #body, body, __FILE__, body##Line, {}, NULL, NULL, 0, CJ_TEXT_WAS, 0, cases, 1}

TST_BODY_LINE(cjbGSMoment);
static int cjbGSMoment(void)
{
    static const CjBadArgsDef def =
        CJBGETM_DEF("vekGetSpatialMoment", cjbGSMoment, cjbGSMomentCases);
    return cjbMomentTest(&def, CJB_MOMENT_TEXT("vekGetSpatialMoment"));
}

TST_BODY_LINE(cjbGNSMoment);
static int cjbGNSMoment(void)
{
    static const CjBadArgsDef def =
        CJBGETM_DEF("vekGetNormalizedSpatialMoment", cjbGNSMoment, cjbGNSMomentCases);
    return cjbMomentTest(&def, CJB_MOMENT_TEXT("vekGetNormalizedSpatialMoment"));
}

TST_BODY_LINE(cjbGCMoment);
static int cjbGCMoment(void)
{
    static const CjBadArgsDef def =
        CJBGETM_DEF("vekGetCentralMoment", cjbGCMoment, cjbGCMomentCases);
    return cjbMomentTest(&def, CJB_MOMENT_TEXT("vekGetCentralMoment"));
}

TST_BODY_LINE(cjbGNCMoment);
static int cjbGNCMoment(void)
{
    static const CjBadArgsDef def =
        CJBGETM_DEF("vekGetNormalizedCentralMoment", cjbGNCMoment, cjbGNCMomentCases);
    return cjbMomentTest(&def, CJB_MOMENT_TEXT("vekGetNormalizedCentralMoment"));
}

void tstRegCjbgetm(void)
{
    cjbGSMoment();
    cjbGNSMoment();
    cjbGCMoment();
    cjbGNCMoment();
}
