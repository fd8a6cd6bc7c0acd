/*
 * cdblogic.cpp - bad-argument tests of the logic and shift functions: the
 * engine's header checks, then sources and destinations of unequal
 * depths. A missed case shows only in the full listing (&tstSilentMode Y).
 */
#include "cj_body.h"
#include "cdbcases.h"
#include "tstreg.h"

// Gives nine logic and shift functions images of unequal depths, which they must refuse. Each body
// passes cjBadArgsTest one constant def that joins the starting images, the callback making the
// call and a shared case list from cdbcases.h. Functions of two images use the pair list, those of
// three the "Entry" triples. tstRegCdblogic calls the bodies in turn.
#define CDBLOGIC_PAIR {{"srcImage", VEK_DEPTH_8U}, {"dstImage", VEK_DEPTH_8U}}
#define CDBLOGIC_TRIPLE \
    {{"srcImageA", VEK_DEPTH_8U}, {"srcImageB", VEK_DEPTH_8U}, {"dstImage", VEK_DEPTH_8U}}

static void cdbAndSCall(CjBadArgsRun* r) { vekAndS(r->img[0], r->img[1], 0); }
static void cdbOrSCall(CjBadArgsRun* r) { vekOrS(r->img[0], r->img[1], 0); }
static void cdbXorSCall(CjBadArgsRun* r) { vekXorS(r->img[0], r->img[1], 0); }
// A shift by 1 stays within an 8-bit pixel, so the count gives no ground for refusal beside the
// depths.
static void cdbRShiftSCall(CjBadArgsRun* r) { vekRShiftS(r->img[0], r->img[1], 1); }
static void cdbLShiftSCall(CjBadArgsRun* r) { vekLShiftS(r->img[0], r->img[1], 1); }
static void cdbAndCall(CjBadArgsRun* r) { vekAnd(r->img[0], r->img[1], r->img[2]); }
static void cdbOrCall(CjBadArgsRun* r) { vekOr(r->img[0], r->img[1], r->img[2]); }
static void cdbXorCall(CjBadArgsRun* r) { vekXor(r->img[0], r->img[1], r->img[2]); }
// With a single source the destination is img[1], as in the scalar calls, so cdbNot takes the pair
// list and not the triples.
static void cdbNotCall(CjBadArgsRun* r) { vekNot(r->img[0], r->img[1]); }

TST_BODY_LINE(cdbAndS);
static int cdbAndS(void)
{
    // The one case sets the source to 8u and the destination to 8s. Both are eight bits wide and
    // differ only in sign, so a check of the pixel size alone would let the call through.
    static const CjBadArgsDef def = {"vekAndS", "cdbAndS", cdbAndS, __FILE__, cdbAndSLine,
                                     CDBLOGIC_PAIR, cdbAndSCall, cdbDepthPairCases, 1,
                                     CJ_TEXT_TEST, 0};
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cdbOrS);
static int cdbOrS(void)
{
    static const CjBadArgsDef def = {"vekOrS", "cdbOrS", cdbOrS, __FILE__, cdbOrSLine,
                                     CDBLOGIC_PAIR, cdbOrSCall, cdbDepthPairCases, 1,
                                     CJ_TEXT_LOWER, 0};
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cdbXorS);
static int cdbXorS(void)
{
    static const CjBadArgsDef def = {"vekXorS", "cdbXorS", cdbXorS, __FILE__, cdbXorSLine,
                                     CDBLOGIC_PAIR, cdbXorSCall, cdbDepthPairCases, 1,
                                     CJ_TEXT_LOWER, 0};
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cdbRShiftsS);
static int cdbRShiftsS(void)
{
    // The body name has an "s" after "Shift" that vekRShiftS lacks. cdbLShiftS repeats the string
    // letter for letter, so a new spelling must go into both defs, or one name no longer selects
    // both tests.
    static const CjBadArgsDef def = {"vekRShiftS", "cdbRShiftsS", cdbRShiftsS, __FILE__,
                                     cdbRShiftsSLine, CDBLOGIC_PAIR, cdbRShiftSCall,
                                     cdbDepthPairCases, 1, CJ_TEXT_TEST, 0};
    return cjBadArgsTest(&def);
}

/* Registered under the body name of the right shift, as it always was, so
   that one body name selects both shift tests. */
TST_BODY_LINE(cdbLShiftS);
static int cdbLShiftS(void)
{
    // Only the second string is the right shift's; the function name, body pointer, line and
    // callback are the left shift's own.
    static const CjBadArgsDef def = {"vekLShiftS", "cdbRShiftsS", cdbLShiftS, __FILE__,
                                     cdbLShiftSLine, CDBLOGIC_PAIR, cdbLShiftSCall,
                                     cdbDepthPairCases, 1, CJ_TEXT_TEST, 0};
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cdbAnd);
static int cdbAnd(void)
{
    // The 2 is the length of cdbTripleEntryCases and must follow it. In its second case both
    // sources are 8u and only the destination is 8s, so refusing it takes a look at the
    // destination.
    static const CjBadArgsDef def = {"vekAnd", "cdbAnd", cdbAnd, __FILE__, cdbAndLine,
                                     CDBLOGIC_TRIPLE, cdbAndCall, cdbTripleEntryCases, 2,
                                     CJ_TEXT_TEST, 0};
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cdbOr);
static int cdbOr(void)
{
    static const CjBadArgsDef def = {"vekOr", "cdbOr", cdbOr, __FILE__, cdbOrLine,
                                     CDBLOGIC_TRIPLE, cdbOrCall, cdbTripleEntryCases, 2,
                                     CJ_TEXT_TEST, 0};
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cdbXor);
static int cdbXor(void)
{
    static const CjBadArgsDef def = {"vekXor", "cdbXor", cdbXor, __FILE__, cdbXorLine,
                                     CDBLOGIC_TRIPLE, cdbXorCall, cdbTripleEntryCases, 2,
                                     CJ_TEXT_TEST, 0};
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cdbNot);
static int cdbNot(void)
{
    static const CjBadArgsDef def = {"vekNot", "cdbNot", cdbNot, __FILE__, cdbNotLine,
                                     CDBLOGIC_PAIR, cdbNotCall, cdbDepthPairCases, 1,
                                     CJ_TEXT_LOWER, 0};
    return cjBadArgsTest(&def);
}

// Both shift bodies need their own call here: sharing a body name does not make one call reach the
// other.
void tstRegCdblogic(void)
{
    cdbAndS();
    cdbOrS();
    cdbXorS();
    cdbRShiftsS();
    cdbLShiftS();
    cdbAnd();
    cdbOr();
    cdbXor();
    cdbNot();
}
