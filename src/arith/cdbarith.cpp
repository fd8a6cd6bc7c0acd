/*
 * cdbarith.cpp - bad-argument tests of the arithmetic: the engine's header
 * checks, then sources and destinations that disagree in depth or data
 * order. The library must refuse every call.
 */
#include "cj_body.h"
#include "cdbcases.h"
#include "tstreg.h"

// Feeds eleven arithmetic functions images whose depths or data orders they must refuse. A test
// body hands cjBadArgsTest one constant def: the function's name, the body with its file and line,
// the starting images, a callback that makes the library call, and a case list with its length.
// The callbacks find the images in r->img in the order in which the def names them. tstRegCdbarith
// calls the bodies in turn; the case lists come from here and from cdbcases.h.
#define CDBARITH_PAIR(depth) {{"srcImage", depth}, {"dstImage", depth}}
// The order fixes the image numbers that the cases use: srcImageA is 0, srcImageB 1, dstImage 2. A
// def has room for these three, so a pair leaves the third entry zero-initialised.
#define CDBARITH_TRIPLE(depth) {{"srcImageA", depth}, {"srcImageB", depth}, {"dstImage", depth}}

/* Floating-point sources: 16u source, 16u destination, then unequal data
   orders of two 32f images. */
static const CjFieldCase cdbarithFloatCases[3] = {
    {1, {{0, CJ_DEPTH, VEK_DEPTH_16U}}, 1, {{0, CJ_DEPTH, CJ_SHOW_PLAIN}}},
    {2, {{0, CJ_DEPTH, VEK_DEPTH_32F}, {1, CJ_DEPTH, VEK_DEPTH_16U}},
     2, {{0, CJ_DEPTH, CJ_SHOW_PLAIN}, {1, CJ_DEPTH, CJ_SHOW_PLAIN}}},
    {2, {{1, CJ_DEPTH, VEK_DEPTH_32F}, {1, CJ_DATAORDER, VEK_DATA_ORDER_PIXEL}},
     2, {{0, CJ_DATAORDER, CJ_SHOW_PLAIN}, {1, CJ_DATAORDER, CJ_SHOW_PLAIN}}},
};

/* The product of packed spectra takes 8s only with 8s: an 8s, 16s, 8s
   triple and three 8u images are both refused. */
static const CjFieldCase cdbarithMpyCases[2] = {
    {3, {{0, CJ_DEPTH, VEK_DEPTH_8S}, {1, CJ_DEPTH, VEK_DEPTH_16S}, {2, CJ_DEPTH, VEK_DEPTH_8S}},
     3, {{0, CJ_DEPTH, CJ_SHOW_DEPTHNAME}, {1, CJ_DEPTH, CJ_SHOW_DEPTHNAME},
         {2, CJ_DEPTH, CJ_SHOW_DEPTHNAME}}},
    {3, {{0, CJ_DEPTH, VEK_DEPTH_8U}, {1, CJ_DEPTH, VEK_DEPTH_8U}, {2, CJ_DEPTH, VEK_DEPTH_8U}},
     3, {{0, CJ_DEPTH, CJ_SHOW_DEPTHNAME}, {1, CJ_DEPTH, CJ_SHOW_DEPTHNAME},
         {2, CJ_DEPTH, CJ_SHOW_DEPTHNAME}}},
};

// The callbacks bring functions of different signatures to the one form a def takes. They return
// nothing, so a refusal has to reach the engine by some other way than a return value. Scalars are
// fixed, so only the images vary between cases.
static void cdbAddSCall(CjBadArgsRun* r) { vekAddS(r->img[0], r->img[1], 0); }
static void cdbSubtractSCall(CjBadArgsRun* r) { vekSubtractS(r->img[0], r->img[1], 0, 1); }
static void cdbMultiplySCall(CjBadArgsRun* r) { vekMultiplyS(r->img[0], r->img[1], 0); }
static void cdbSquareCall(CjBadArgsRun* r) { vekSquare(r->img[0], r->img[1]); }
static void cdbAddCall(CjBadArgsRun* r) { vekAdd(r->img[0], r->img[1], r->img[2]); }
static void cdbSubtractCall(CjBadArgsRun* r) { vekSubtract(r->img[0], r->img[1], r->img[2]); }
static void cdbMultiplyCall(CjBadArgsRun* r) { vekMultiply(r->img[0], r->img[1], r->img[2]); }
static void cdbAddSFPCall(CjBadArgsRun* r) { vekAddSFP(r->img[0], r->img[1], 0.0f); }
static void cdbSubtractSFPCall(CjBadArgsRun* r)
{
    vekSubtractSFP(r->img[0], r->img[1], 0.0f, 1);
}
static void cdbMultiplySFPCall(CjBadArgsRun* r) { vekMultiplySFP(r->img[0], r->img[1], 0.0f); }
static void cdbMpyRCPack2DCall(CjBadArgsRun* r)
{
    vekMpyRCPack2D(r->img[0], r->img[1], r->img[2]);
}

// Supplies cdbAddSLine, which the def passes beside __FILE__; the name given here must match the
// body's and come before it.
TST_BODY_LINE(cdbAddS);
static int cdbAddS(void)
{
    // Static, so the def outlives this call. The 1 after cdbDepthPairCases is the number of cases:
    // the array arrives as a bare pointer, so a case added to the list goes unseen until this
    // number grows in each def that uses it.
    static const CjBadArgsDef def = {
        "vekAddS", "cdbAddS", cdbAddS, __FILE__, cdbAddSLine, CDBARITH_PAIR(VEK_DEPTH_8U),
        cdbAddSCall, cdbDepthPairCases, 1, CJ_TEXT_TEST, 1};
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cdbSubtractS);
static int cdbSubtractS(void)
{
    static const CjBadArgsDef def = {
        "vekSubtractS", "cdbSubtractS", cdbSubtractS, __FILE__, cdbSubtractSLine,
        CDBARITH_PAIR(VEK_DEPTH_8U), cdbSubtractSCall, cdbDepthPairCases, 1, CJ_TEXT_LOWER, 1};
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cdbMultiplyS);
static int cdbMultiplyS(void)
{
    static const CjBadArgsDef def = {
        "vekMultiplyS", "cdbMultiplyS", cdbMultiplyS, __FILE__, cdbMultiplySLine,
        CDBARITH_PAIR(VEK_DEPTH_8U), cdbMultiplySCall, cdbDepthPairCases, 1, CJ_TEXT_LOWER, 1};
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cdbSquare);
static int cdbSquare(void)
{
    static const CjBadArgsDef def = {
        "vekSquare", "cdbSquare", cdbSquare, __FILE__, cdbSquareLine,
        CDBARITH_PAIR(VEK_DEPTH_8U), cdbSquareCall, cdbDepthPairCases, 1, CJ_TEXT_TEST, 1};
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cdbAdd);
static int cdbAdd(void)
{
    // The two cases are 8u, 8s, 8u and 8u, 8u, 8s. A check that compared only the sources would
    // miss the second, and one that compared only source A with the destination would miss the
    // first.
    static const CjBadArgsDef def = {
        "vekAdd", "cdbAdd", cdbAdd, __FILE__, cdbAddLine, CDBARITH_TRIPLE(VEK_DEPTH_8U),
        cdbAddCall, cdbTripleCases, 2, CJ_TEXT_TEST, 1};
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cdbSubtract);
static int cdbSubtract(void)
{
    // Makes the same header changes as cdbTripleCases does for cdbAdd; only the form in which
    // image 1's depth is shown differs.
    static const CjBadArgsDef def = {
        "vekSubtract", "cdbSubtract", cdbSubtract, __FILE__, cdbSubtractLine,
        CDBARITH_TRIPLE(VEK_DEPTH_8U), cdbSubtractCall, cdbTripleEntryCases, 2, CJ_TEXT_TEST, 1};
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cdbMultiply);
static int cdbMultiply(void)
{
    static const CjBadArgsDef def = {
        "vekMultiply", "cdbMultiply", cdbMultiply, __FILE__, cdbMultiplyLine,
        CDBARITH_TRIPLE(VEK_DEPTH_8U), cdbMultiplyCall, cdbTripleEntryCases, 2, CJ_TEXT_TEST, 1};
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cdbAddSFP);
static int cdbAddSFP(void)
{
    // The images start as 32f, and the cases keep returning to that: the first sets image 0 to
    // 16u, the second writes 32f there again and sets image 1 to 16u, the third writes 32f to
    // image 1 and changes only its data order.
    static const CjBadArgsDef def = {
        "vekAddSFP", "cdbAddSFP", cdbAddSFP, __FILE__, cdbAddSFPLine,
        CDBARITH_PAIR(VEK_DEPTH_32F), cdbAddSFPCall, cdbarithFloatCases, 3, CJ_TEXT_TEST, 1};
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cdbSubtractSFP);
static int cdbSubtractSFP(void)
{
    static const CjBadArgsDef def = {
        "vekSubtractSFP", "cdbSubtractSFP", cdbSubtractSFP, __FILE__, cdbSubtractSFPLine,
        CDBARITH_PAIR(VEK_DEPTH_32F), cdbSubtractSFPCall, cdbarithFloatCases, 3, CJ_TEXT_LOWER,
        1};
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cdbMultiplySFP);
static int cdbMultiplySFP(void)
{
    static const CjBadArgsDef def = {
        "vekMultiplySFP", "cdbMultiplySFP", cdbMultiplySFP, __FILE__, cdbMultiplySFPLine,
        CDBARITH_PAIR(VEK_DEPTH_32F), cdbMultiplySFPCall, cdbarithFloatCases, 3, CJ_TEXT_LOWER,
        1};
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cdbMpyRCPack2D);
static int cdbMpyRCPack2D(void)
{
    // Starts from 8s because 8u images would already be refused here, even with equal depths, as
    // the second case shows.
    static const CjBadArgsDef def = {
        "vekMpyRCPack2D", "cdbMpyRCPack2D", cdbMpyRCPack2D, __FILE__, cdbMpyRCPack2DLine,
        CDBARITH_TRIPLE(VEK_DEPTH_8S), cdbMpyRCPack2DCall, cdbarithMpyCases, 2, CJ_TEXT_TEST, 1};
    return cjBadArgsTest(&def);
}

// The bodies are static, so a new test does nothing until it is called here. Results are not
// looked at: no body's outcome keeps the next from being called.
void tstRegCdbarith(void)
{
    cdbAddS();
    cdbSubtractS();
    cdbMultiplyS();
    cdbSquare();
    cdbAdd();
    cdbSubtract();
    cdbMultiply();
    cdbAddSFP();
    cdbSubtractSFP();
    cdbMultiplySFP();
    cdbMpyRCPack2D();
}
