/*
 * cwageom.cpp - the warp-geometry tests' registration: the library's
 * rotation shift, the bound, quadrangle and transform functions of its
 * affine, bilinear and perspective warps with their ROI forms (cwamap.cpp),
 * the suite's own fixed-point interpolation formulas (cwainterp.cpp), the
 * warps against each other and the reference warp (cwawarp.cpp) and the
 * library's remap against the test remap (cwaremap.cpp), over the body
 * frame of cwaframe.h.
 *
 * Every body reads the print mode "&tstPrintMode" first: S prints nothing
 * through tstWrite, E the reports of failed trials, F every report. Library
 * calls run in guarded regions: a processor exception that the filter names
 * prints two lines straight on the standard output (in every mode), sets the
 * result message naming it and ends the test FAIL; one the filter does not
 * name goes on to the driver.
 */
#include "tst.h"
#include "tstreg.h"
#include "cwaframe.h"

/* ---- Registration ---------------------------------------------------------------------- */

static void tstRegGetRotateShift(void)
{
    tstRegisterTest("vekGetRotateShift", "check vekGetRotateShift", "Algorithm",
                    tstGetRotateShift, "tstGetRotateShift", __FILE__, __LINE__);
}

static void tstRegCmpAffineBilinearBound(void)
{
    tstRegisterTest("vekGetAffineBound, vekGetBilinearBound",
                    "compare vekGetAffineBound with vekGetBilinearBound", "Algorithm",
                    tstCmpAffineBilinearBound, "tstCmpAffineBilinearBound", __FILE__, __LINE__);
}

static void tstRegCmpAffinePerspectiveBound(void)
{
    tstRegisterTest("vekGetAffineBound, vekGetPerspectiveBound",
                    "compare vekGetAffineBound with vekGetPerspectiveBound", "Algorithm",
                    tstCmpAffinePerspectiveBound, "tstCmpAffinePerspectiveBound", __FILE__,
                    __LINE__);
}

static void tstRegCmpAffineBilinearQuad(void)
{
    tstRegisterTest("vekGetAffineQuad, vekGetBilinearQuad",
                    "compare vekGetAffineQuad with vekGetBilinearQuad", "Algorithm",
                    tstCmpAffineBilinearQuad, "tstCmpAffineBilinearQuad", __FILE__, __LINE__);
}

static void tstRegCmpAffinePerspectiveQuad(void)
{
    tstRegisterTest("vekGetAffineQuad, vekGetPerspectiveQuad",
                    "compare vekGetAffineQuad with vekGetPerspectiveQuad", "Algorithm",
                    tstCmpAffinePerspectiveQuad, "tstCmpAffinePerspectiveQuad", __FILE__,
                    __LINE__);
}

static void tstRegCmpAffineBilinearTransform(void)
{
    tstRegisterTest("vekGetAffineTransform, vekGetBilinearTransform",
                    "compare vekGetAffineTransform with vekGetBilinearTransform", "Algorithm",
                    tstCmpAffineBilinearTransform, "tstCmpAffineBilinearTransform", __FILE__,
                    __LINE__);
}

static void tstRegCmpAffinePerspectiveTransform(void)
{
    tstRegisterTest("vekGetAffineTransform, vekGetPerspectiveTransform",
                    "compare vekGetAffineTransform with vekGetPerspectiveTransform", "Algorithm",
                    tstCmpAffinePerspectiveTransform, "tstCmpAffinePerspectiveTransform",
                    __FILE__, __LINE__);
}

static void tstRegCmpAffineQuadTransform(void)
{
    tstRegisterTest("vekGetAffineQuad, vekGetAffineTransform",
                    "check vekGetAffineQuad and vekGetAffineTransform", "Algorithm",
                    tstCmpAffineQuadTransform, "tstCmpAffineQuadTransform", __FILE__, __LINE__);
}

static void tstRegCmpBilinearQuadTransform(void)
{
    tstRegisterTest("vekGetBilinearQuad, vekGetBilinearTransform",
                    "check vekGetBilinearQuad and vekGetBilinearTransform", "Algorithm",
                    tstCmpBilinearQuadTransform, "tstCmpBilinearQuadTransform", __FILE__,
                    __LINE__);
}

static void tstRegCmpPerspectiveQuadTransform(void)
{
    tstRegisterTest("vekGetPerspectiveQuad, vekGetPerspectiveTransform",
                    "check vekGetPerspectiveQuad and vekGetPerspectiveTransform", "Algorithm",
                    tstCmpPerspectiveQuadTransform, "tstCmpPerspectiveQuadTransform", __FILE__,
                    __LINE__);
}

static void tstRegCmpAffineShear(void)
{
    tstRegisterTest("vekWarpAffine, vekShear", "compare vekWarpAffine and vekShear", "Algorithm",
                    tstCmpAffineShear, "tstCmpAffineShear", __FILE__, __LINE__);
}

static void tstRegCmpAffineRotate(void)
{
    tstRegisterTest("vekWarpAffine, vekRotate", "compare vekWarpAffine and vekRotate", "Algorithm",
                    tstCmpAffineRotate, "tstCmpAffineRotate", __FILE__, __LINE__);
}

static void tstRegCmpAffineBilinear(void)
{
    tstRegisterTest("vekWarpAffine, vekWarpBilinear",
                    "compare vekWarpAffine and vekWarpBilinear", "Algorithm",
                    tstCmpAffineBilinear, "tstCmpAffineBilinear", __FILE__, __LINE__);
}

static void tstRegCmpAffinePerspective(void)
{
    tstRegisterTest("vekWarpAffine, vekWarpPerspective",
                    "compare vekWarpAffine and vekWarpPerspective",
                    "Algorithm", tstCmpAffinePerspective, "tstCmpAffinePerspective", __FILE__,
                    __LINE__);
}

static void tstRegCheckAffine(void)
{
    tstRegisterTest("vekWarpAffine", "compare vekWarpAffine with test warp", "Algorithm",
                    tstCheckAffine, "tstCheckAffine", __FILE__, __LINE__);
}

static void tstRegCmpPerspectiveBilinear(void)
{
    tstRegisterTest("vekWarpPerspective, vekWarpBilinear",
                    "compare vekWarpPerspective and vekWarpBilinear (Q to R)", "Algorithm",
                    tstCmpPerspectiveBilinear, "tstCmpPerspectiveBilinear", __FILE__, __LINE__);
}

static void tstRegInterpolate(void)
{
    tstRegisterTest("Warp,Rotate,Shear,Remap", "check integer interpolate", "Algorithm",
                    tstInterpolate, "tstInterpolate", __FILE__, __LINE__);
}

static void tstRegCheckRemap(void)
{
    tstRegisterTest("vekRemap", "compare vekRemap with test remap", "Algorithm", tstCheckRemap,
                    "tstCheckRemap", __FILE__, __LINE__);
}

static void tstRegCmpQuadBoundTransformROI(void)
{
    tstRegisterTest("vekGetQuadBoundTransform, vekGetQuadBoundTransformROI",
                    "cmp vekGetQuadBoundTransform and vekGetQuadBoundTransformROI", "Algorithm",
                    tstCmpQuadBoundTransformROI, "tstCmpQuadBoundTransformROI", __FILE__,
                    __LINE__);
}

/* The module's rows in their order. */
void tstRegCwageom(void)
{
    tstRegGetRotateShift();               /* 1 */
    tstRegCmpAffineBilinearBound();       /* 2 */
    tstRegCmpAffinePerspectiveBound();    /* 3 */
    tstRegCmpAffineBilinearQuad();        /* 4 */
    tstRegCmpAffinePerspectiveQuad();     /* 5 */
    tstRegCmpAffineBilinearTransform();   /* 6 */
    tstRegCmpAffinePerspectiveTransform(); /* 7 */
    tstRegCmpAffineQuadTransform();       /* 8 */
    tstRegCmpBilinearQuadTransform();     /* 9 */
    tstRegCmpPerspectiveQuadTransform();  /* 10 */
    tstRegCmpAffineShear();               /* 11 */
    tstRegCmpAffineRotate();              /* 12 */
    tstRegCmpAffineBilinear();            /* 13 */
    tstRegCmpAffinePerspective();         /* 14 */
    tstRegCheckAffine();                  /* 15 */
    tstRegInterpolate();                  /* 16 */
    tstRegCheckRemap();                   /* 17 */
    tstRegCmpPerspectiveBilinear();       /* 18 */
    tstRegCmpQuadBoundTransformROI();     /* 19 */
}
