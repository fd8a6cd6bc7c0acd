/*
 * cjbcmps.cpp - bad-argument tests of the comparison of an image with a
 * scalar: the engine's header checks, then a result image that is not
 * one-channel 1u and, for the floating-point forms, an 8u source.
 */
#include "cj_body.h"
#include "tstreg.h"

/* Image 0 is the source, 1 the result image. */
static const CjFieldCase cjbcmpsIntCases[2] = {
    {1, {{1, CJ_NCHANNELS, 2}}, 1, {{1, CJ_NCHANNELS, CJ_SHOW_PLAIN}}},
    {2, {{1, CJ_NCHANNELS, 1}, {1, CJ_DEPTH, VEK_DEPTH_8U}}, 1, {{1, CJ_DEPTH, CJ_SHOW_PLAIN}}},
};
// The cases build on one another: each later one first puts back the field that the case before it
// spoiled, so only one fault is present at a time. The reused integer case fits last because it
// restores the channel count that the second case set to 2.
static const CjFieldCase cjbcmpsFPCases[3] = {
    {1, {{0, CJ_DEPTH, VEK_DEPTH_8U}}, 1, {{0, CJ_DEPTH, CJ_SHOW_PLAIN}}},
    {2, {{0, CJ_DEPTH, VEK_DEPTH_32F}, {1, CJ_NCHANNELS, 2}},
     1, {{1, CJ_NCHANNELS, CJ_SHOW_PLAIN}}},
    cjbcmpsIntCases[1],
};

// These adapters give the differing signatures one common form. Image 0 is always the source and
// image 1 the result, matching the order in CJBCMPS_DEF.
static void cjbGreaterSCall(CjBadArgsRun* r) { vekGreaterS(r->img[0], 1, r->img[1]); }
static void cjbLessSCall(CjBadArgsRun* r) { vekLessS(r->img[0], 1, r->img[1]); }
static void cjbEqualSCall(CjBadArgsRun* r) { vekEqualS(r->img[0], 1, r->img[1]); }
static void cjbGreaterSFPCall(CjBadArgsRun* r) { vekGreaterSFP(r->img[0], 1.0f, r->img[1]); }
static void cjbLessSFPCall(CjBadArgsRun* r) { vekLessSFP(r->img[0], 1.0f, r->img[1]); }
static void cjbEqualSFPCall(CjBadArgsRun* r) { vekEqualSFP(r->img[0], 1.0f, r->img[1]); }
static void cjbEqualSFPEpsCall(CjBadArgsRun* r)
{
    // The first 1.0f is the scalar compared with, the last one the tolerance.
    vekEqualSFPEps(r->img[0], 1.0f, r->img[1], 1.0f);
}

// The names are pasted together from body: cjbLessS needs cjbLessSLine and cjbLessSCall to be
// declared beforehand.
#define CJBCMPS_DEF(func, body, depth, cases, n)                                       \
    {func, #body, body, __FILE__, body##Line,                                         \
     {{"image", depth}, {"resImage", VEK_DEPTH_1U, 1}}, body##Call, cases, n, CJ_TEXT_TEST, 1}
// The counts 2 and 3 must match the lengths of the case tables, since only a pointer to the table
// is passed on.
#define CJBCMPS_INT(func, body) CJBCMPS_DEF(func, body, VEK_DEPTH_8U, cjbcmpsIntCases, 2)
#define CJBCMPS_FP(func, body) CJBCMPS_DEF(func, body, VEK_DEPTH_32F, cjbcmpsFPCases, 3)

TST_BODY_LINE(cjbGreaterS);
static int cjbGreaterS(void)
{
    // The definition is static, so its address stays valid after the body returns.
    static const CjBadArgsDef def = CJBCMPS_INT("vekGreaterS", cjbGreaterS);
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cjbLessS);
static int cjbLessS(void)
{
    static const CjBadArgsDef def = CJBCMPS_INT("vekLessS", cjbLessS);
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cjbEqualS);
static int cjbEqualS(void)
{
    static const CjBadArgsDef def = CJBCMPS_INT("vekEqualS", cjbEqualS);
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cjbGreaterSFP);
static int cjbGreaterSFP(void)
{
    static const CjBadArgsDef def = CJBCMPS_FP("vekGreaterSFP", cjbGreaterSFP);
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cjbLessSFP);
static int cjbLessSFP(void)
{
    static const CjBadArgsDef def = CJBCMPS_FP("vekLessSFP", cjbLessSFP);
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cjbEqualSFP);
static int cjbEqualSFP(void)
{
    static const CjBadArgsDef def = CJBCMPS_FP("vekEqualSFP", cjbEqualSFP);
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cjbEqualSFPEps);
static int cjbEqualSFPEps(void)
{
    static const CjBadArgsDef def = CJBCMPS_FP("vekEqualSFPEps", cjbEqualSFPEps);
    return cjBadArgsTest(&def);
}

void tstRegCjbcmps(void)
{
    // The bodies are called directly, and each passes its own definition, which also holds the
    // body's address, to cjBadArgsTest.
    cjbGreaterS();
    cjbLessS();
    cjbEqualS();
    cjbGreaterSFP();
    cjbLessSFP();
    cjbEqualSFP();
    cjbEqualSFPEps();
}
