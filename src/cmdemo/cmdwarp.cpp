/*
 * cmdwarp.cpp - demonstration of the warps: affine, bilinear and
 * perspective warps by coefficients or by a destination quadrangle,
 * rotation and shear. Where a getter is named with the warp, it computes
 * the warp's parameters first; the rotation and the bilinear and
 * perspective warps then warp their result back into a third image, once
 * the expert re-run of the forward warp has passed.
 */
#include "cmdemo.h"
#include "cmdshow.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>

#include "tst.h"
#include "tstreg.h"
#include "cm_in.h"
#include "cm_misc.h"
#include "cm_numbers.h"
#include "cm_pattern.h"
#include "cm_print.h"
#include "cm_tile.h"

// Shows each registered warp on a series of data sets, with the images and parameters kept in
// static slots because the call wrappers take no arguments. For one data set, warpDataSet builds
// the images and asks for the parameters, then cmdwarpRunDataSet calls the getter if one is named,
// the forward warp, its expert re-run and, where a backward wrapper exists, the warp back into a
// third image. Whoever changes a slot changes what the next wrapper call works on, so the steps
// must keep their order. The test body frees the slots after each data set and once more after its
// loop.
#define CMDWARP_OUT (TW_RUN | TW_CON | TW_LST)
#define CMDWARP_WORD 256

/* Slots and parameter values the call wrappers read. */
static VekImage* cmdwarpSrc = NULL;
static VekImage* cmdwarpDst = NULL;
// Made like the source, since it receives the source warped forward and back again.
static VekImage* cmdwarpBack = NULL;
// Copies of the two targets taken just before a call, so that the re-run can start from the same
// pixels. cmdwarpRerun deletes them and sets them back to NULL.
static VekImage* cmdwarpDstCopy = NULL;
static VekImage* cmdwarpBackCopy = NULL;
static double cmdwarpAffine[2][3];
static double cmdwarpBilinear[2][4];
static double cmdwarpPerspective[3][3];
// Corners in the order asked: on the left, top, right and bottom edge of the destination. For the
// affine warp the fourth corner is computed, not asked.
static double cmdwarpQuad[4][2];
static double cmdwarpAngle = 0, cmdwarpXCenter = 0, cmdwarpYCenter = 0;
// For the rotation, the two shifts hold the typed values only until vekGetRotateShift overwrites
// them with its result.
static double cmdwarpXShift = 0, cmdwarpYShift = 0, cmdwarpXShear = 0, cmdwarpYShear = 0;
// Index into the choice list "/nn/linear/cubic", so 0 is nn.
static int cmdwarpInterpolation = 0;
// 0 for the forward call and 1 for the way back; the coefficients or the quadrangle stay the same
// for both.
static int cmdwarpFlag = 0;
/* The display title; windows keep the text they are given by name. */
static char cmdwarpTitle[CMDWARP_WORD + 64];

// Like the wrappers below, it reads the slots at the moment of the call, which lets cmdwarpRerun
// aim it at another image just by swapping a slot.
static int cmdwarpAffineFwd(void)
{
    vekWarpAffine(cmdwarpSrc, cmdwarpDst, cmdwarpAffine, cmdwarpInterpolation);
    return 1;
}
static int cmdwarpAffineGet(void)
{
    vekGetAffineTransform(cmdwarpSrc, cmdwarpAffine, cmdwarpQuad);
    return 1;
}
static int cmdwarpShearFwd(void)
{
    vekShear(cmdwarpSrc, cmdwarpDst, cmdwarpXShear, cmdwarpYShear, cmdwarpXShift, cmdwarpYShift,
             cmdwarpInterpolation);
    return 1;
}
static int cmdwarpRotateFwd(void)
{
    vekRotate(cmdwarpSrc, cmdwarpDst, cmdwarpAngle, cmdwarpXShift, cmdwarpYShift,
              cmdwarpInterpolation);
    return 1;
}
// Uses the same angle and shift variables as the forward call, so cmdwarpRunDataSet must have
// replaced them with the reverse rotation first.
static int cmdwarpRotateBack(void)
{
    vekRotate(cmdwarpDst, cmdwarpBack, cmdwarpAngle, cmdwarpXShift, cmdwarpYShift,
              cmdwarpInterpolation);
    return 1;
}
// The shift goes in by address and comes back changed; a caller that still needs the typed shift
// must save it before this call.
static int cmdwarpRotateGet(void)
{
    vekGetRotateShift(cmdwarpXCenter, cmdwarpYCenter, cmdwarpAngle, &cmdwarpXShift,
                      &cmdwarpYShift);
    return 1;
}
static int cmdwarpBilinearFwd(void)
{
    vekWarpBilinear(cmdwarpSrc, cmdwarpDst, cmdwarpBilinear, cmdwarpFlag, cmdwarpInterpolation);
    return 1;
}
static int cmdwarpBilinearBack(void)
{
    vekWarpBilinear(cmdwarpDst, cmdwarpBack, cmdwarpBilinear, cmdwarpFlag, cmdwarpInterpolation);
    return 1;
}
static int cmdwarpBilinearGet(void)
{
    vekGetBilinearTransform(cmdwarpSrc, cmdwarpBilinear, cmdwarpQuad);
    return 1;
}
// Takes the quadrangle itself, so this warp is registered without a getter.
static int cmdwarpBilinearQFwd(void)
{
    vekWarpBilinearQ(cmdwarpSrc, cmdwarpDst, cmdwarpQuad, cmdwarpFlag, cmdwarpInterpolation);
    return 1;
}
static int cmdwarpBilinearQBack(void)
{
    vekWarpBilinearQ(cmdwarpDst, cmdwarpBack, cmdwarpQuad, cmdwarpFlag, cmdwarpInterpolation);
    return 1;
}
static int cmdwarpPerspectiveFwd(void)
{
    vekWarpPerspective(cmdwarpSrc, cmdwarpDst, cmdwarpPerspective, cmdwarpFlag,
                       cmdwarpInterpolation);
    return 1;
}
static int cmdwarpPerspectiveBack(void)
{
    vekWarpPerspective(cmdwarpDst, cmdwarpBack, cmdwarpPerspective, cmdwarpFlag,
                       cmdwarpInterpolation);
    return 1;
}
static int cmdwarpPerspectiveGet(void)
{
    vekGetPerspectiveTransform(cmdwarpSrc, cmdwarpPerspective, cmdwarpQuad);
    return 1;
}
static int cmdwarpPerspectiveQFwd(void)
{
    vekWarpPerspectiveQ(cmdwarpSrc, cmdwarpDst, cmdwarpQuad, cmdwarpFlag, cmdwarpInterpolation);
    return 1;
}
static int cmdwarpPerspectiveQBack(void)
{
    vekWarpPerspectiveQ(cmdwarpDst, cmdwarpBack, cmdwarpQuad, cmdwarpFlag, cmdwarpInterpolation);
    return 1;
}

/* Forward wrappers under the warp's name, backward ones under the name
   followed by "_Fro", getters under their own name. */
typedef struct _CmdwarpWrapper {
    const char* name;
    DemoWrapper wrapper;
} CmdwarpWrapper;

// The names are matched whole by cmdwarpWrapperOf. The affine warp and the shear have no "_Fro"
// entry, and so they get no backward step.
static const CmdwarpWrapper cmdwarpWrappers[] = {
    {"vekWarpAffine", cmdwarpAffineFwd},
    {"vekGetAffineTransform", cmdwarpAffineGet},
    {"vekShear", cmdwarpShearFwd},
    {"vekRotate", cmdwarpRotateFwd},
    {"vekRotate_Fro", cmdwarpRotateBack},
    {"vekGetRotateShift", cmdwarpRotateGet},
    {"vekWarpBilinear", cmdwarpBilinearFwd},
    {"vekWarpBilinear_Fro", cmdwarpBilinearBack},
    {"vekGetBilinearTransform", cmdwarpBilinearGet},
    {"vekWarpBilinearQ", cmdwarpBilinearQFwd},
    {"vekWarpBilinearQ_Fro", cmdwarpBilinearQBack},
    {"vekWarpPerspective", cmdwarpPerspectiveFwd},
    {"vekWarpPerspective_Fro", cmdwarpPerspectiveBack},
    {"vekGetPerspectiveTransform", cmdwarpPerspectiveGet},
    {"vekWarpPerspectiveQ", cmdwarpPerspectiveQFwd},
    {"vekWarpPerspectiveQ_Fro", cmdwarpPerspectiveQBack},
};

// NULL for an unknown name. The test body treats that as an error for the forward warp, but as "no
// such step" for the backward one.
static DemoWrapper cmdwarpWrapperOf(const char* name)
{
    for (size_t i = 0; i < sizeof cmdwarpWrappers / sizeof cmdwarpWrappers[0]; i++)
        if (strcmp(cmdwarpWrappers[i].name, name) == 0) return cmdwarpWrappers[i].wrapper;
    return NULL;
}

/* A corner of the quadrangle: two numbers x,y, each a pixel position of
   the int range, past which the warp's image arithmetic has nothing to
   map. */
static int cmdwarpCheckCorner(const char* text, const void* context, char* item, int itemSize,
                              char* reason, int reasonSize)
{
    (void)context;
    double v[2] = {0, 0};
    // Exactly two numbers must be read. The comparisons are written so that a NaN fails them too,
    // and the int range keeps the printed corners short enough for the buffer in cmdwarpCheckQuad.
    if (tvekReadDoubles(text, v, 2) == 2 && v[0] >= INT_MIN && v[0] <= INT_MAX &&
        v[1] >= INT_MIN && v[1] <= INT_MAX)
        return 1;
    snprintf(item, (size_t)itemSize, "%s", text);
    snprintf(reason, (size_t)reasonSize, "a corner is two numbers x,y from %d to %d", INT_MIN,
             INT_MAX);
    return 0;
}

/* One corner of the quadrangle, offered on the box x0..x1, y0..y1 at the
   data set's fraction: 1 read, 0 the operator quit. */
static int warpReadCorner(int corner, int dataSet, double x0, double x1, double y0, double y1)
{
    // One row per data set, one column per corner. For a 200x100 destination, row 0 offers 0,60
    // then 60,0 then 200,4 then 160,100, which turns the same way at all four corners.
    static const double fractions[4][4] = {
        {0.6, 0.3, 0.04, 0.8}, {0.5, 0.8, 0.2, 0.3}, {0.1, 0.1, 0.1, 0.1}, {0.4, 0.5, 0.5, 0.6}};
    double f = fractions[dataSet < 4 ? dataSet : 3][corner];
    char def[80], name[16], text[80];
    snprintf(def, sizeof def, "%.1f,%.1f", x0 + (x1 - x0) * f, y0 + (y1 - y0) * f);
    snprintf(name, sizeof name, "quadr[%d]", corner);
    // The check runs on the text before it is accepted, so the second parse below finds two
    // numbers.
    if (!tstReadBoundText(text, sizeof text, name, def, "", tvekReadText, cmdwarpCheckCorner,
                          NULL))
        return 0;
    tvekReadDoubles(text, cmdwarpQuad[corner], 2);
    return 1;
}

/* Whether the warps and their getters take the quadrangle: going round
   it, every side bends into the next one the same way and none runs
   straight on (three corners on a line, a crossed or a dented quadrangle
   have no map). */
static int cmdwarpConvex(const double q[4][2])
{
    double first = 0;
    for (int k = 0; k < 4; k++) {
        // The indices wrap round, so the last two passes test the corners where the outline
        // closes.
        const int m = (k + 1) % 4, n = (k + 2) % 4;
        const double ex = q[m][0] - q[k][0], ey = q[m][1] - q[k][1];
        const double fx = q[n][0] - q[m][0], fy = q[n][1] - q[m][1];
        // Cross product of two successive sides; its sign tells which way the outline bends. Sides
        // (60,-60) and (140,4) give 60*4 + 60*140 = 8640, a positive turn.
        const double turn = ex * fy - ey * fx;
        // Rejects zero, which means three corners on a line or two equal neighbours, and also NaN,
        // which is neither above nor below zero.
        if (!(turn > 0) && !(turn < 0)) return 0;
        if (k == 0) first = turn;
        else if ((turn > 0) != (first > 0)) return 0;
    }
    return 1;
}

/* 1 when the warp takes the quadrangle read; otherwise 0 after a line that
   names its corners (the first corners of them asked). */
static int cmdwarpCheckQuad(int corners)
{
    if (cmdwarpConvex(cmdwarpQuad)) return 1;
    // Room for four corners: with values held to the int range, each takes at most 37 characters,
    // the separating blank included.
    char named[4 * 64] = "";
    for (int k = 0; k < corners; k++) {
        size_t used = strlen(named);
        snprintf(named + used, sizeof named - used, "%squadr[%d]=%.1f,%.1f", k ? " " : "", k,
                 cmdwarpQuad[k][0], cmdwarpQuad[k][1]);
    }
    // For an affine warp only the three typed corners are named, since the fourth was derived from
    // them.
    tstWrite(CMDWARP_OUT, "The values typed do not suit the test: %s: %s; the data set is skipped\n",
             named,
             corners == 3 ? "an affine warp takes three corners not on one line"
                          : "a warp takes a convex quadrangle, its corners turning one way with "
                            "no three on a line");
    return 0;
}

/* A pair that the warp takes: one number keeps the second value. */
typedef struct {
    double a, b;
    // Set only for the pair named "shear"; centre and shift pairs may have any product.
    int shear;   /* libvek refuses a shear whose xShear * yShear is 1 */
} CmdwarpPair;

static int cmdwarpCheckPair(const char* text, const void* context, char* item, int itemSize,
                            char* reason, int reasonSize)
{
    const CmdwarpPair* p = (const CmdwarpPair*)context;
    // Starts from the present values, so the product is tested with the pair that will really be
    // used: typing 2 alone while y is 0.5 is refused just as 2,.5 is.
    double values[2] = {p->a, p->b};
    int count = tvekReadDoubles(text, values, 2);
    if (count > 0 && !(p->shear && 1 - values[0] * values[1] == 0)) return 1;
    snprintf(item, (size_t)itemSize, "%s", text);
    snprintf(reason, (size_t)reasonSize, "%s",
             count == 0 ? "a pair is one or two numbers x,y (x alone keeps y)"
                        : "a shear takes xShear * yShear other than 1");
    return 0;
}

/* A pair of numbers into *a and *b: 1, or 0 the operator quit. */
static int cmdwarpReadPair(const char* name, const char* def, const char* help, double* a,
                           double* b)
{
    char text[80];
    // Takes the values before the question, and cmdwarpReadPair starts from the same ones when it
    // parses again. Both must agree, or a pair could pass the check and then be stored
    // differently.
    const CmdwarpPair pair = {*a, *b, strcmp(name, "shear") == 0};
    if (!tstReadBoundText(text, sizeof text, name, def, help, tvekReadText, cmdwarpCheckPair,
                          &pair))
        return 0;
    double values[2] = {*a, *b};
    tvekReadDoubles(text, values, 2);
    *a = values[0];
    *b = values[1];
    return 1;
}

/* The rotation's and the shear's parameters, around the source's centre. */
static int cmdwarpReadCentred(const char* name, int dataSet)
{
    static const double addX[4] = {0, 50, 0, -50}, addY[4] = {0, 0, 50, -50};
    // The centre is that of the source's region of interest if it has one, otherwise that of the
    // whole image.
    int x0 = 0, y0 = 0, x1 = cmdwarpSrc->width, y1 = cmdwarpSrc->height;
    if (cmdwarpSrc->roi) {
        x0 = cmdwarpSrc->roi->xOffset;
        y0 = cmdwarpSrc->roi->yOffset;
        x1 = x0 + cmdwarpSrc->roi->width;
        y1 = y0 + cmdwarpSrc->roi->height;
    }
    double sx = (x0 + x1) * 0.5, sy = (y0 + y1) * 0.5;
    int d = dataSet < 4 ? dataSet : 3;
    char centre[80], shift[80];
    snprintf(centre, sizeof centre, "%.1f,%.1f", sx, sy);
    // The default shift moves the source's centre onto the destination's, plus an offset per data
    // set. With a 256x256 source, a 200x100 destination and data set 1 it is 100-128+50 = 22 and
    // 50-128+0 = -78.
    snprintf(shift, sizeof shift, "%.1f,%.1f", cmdwarpDst->width * 0.5 - sx + addX[d],
             cmdwarpDst->height * 0.5 - sy + addY[d]);
    int r;
    // Only the rotation needs a centre, which is an input of its getter; the shear is asked for
    // its two factors instead. Both then share the shift question.
    if (strcmp(name, "vekRotate") == 0) {
        static const char* const angles[4] = {"30", "45", "60", "90"};
        if (!tvekReadDouble(&cmdwarpAngle, "&angle", angles[d], "angle")) return 0;
        r = cmdwarpReadPair("center", centre, "center for vekGetRotateShift", &cmdwarpXCenter,
                            &cmdwarpYCenter);
    } else {
        static const char* const shears[4] = {"-.2,.2", ".25,-.5", ".4,.1", "-.1,-.3"};
        r = cmdwarpReadPair("shear", shears[d], "", &cmdwarpXShear, &cmdwarpYShear);
    }
    if (r != 1) return r;
    return cmdwarpReadPair("shift", shift, "", &cmdwarpXShift, &cmdwarpYShift);
}

// Builds the images and reads the parameters of the next data set. Returns 1 when it is ready to
// run, 2 when it is to be skipped, and 0 when there are no more or the operator quit. Images
// already created stay in their slots in every case, and the caller frees them.
static int warpDataSet(const char* name, int* dataSet)
{
    static const char* const interpolations[4] = {"nn", "linear", "cubic", "nn"};
    // The fourth data set, the 1-bit star picture, is left out when the input comes from a file.
    if (!demoNextDataSet(dataSet, demoGetFileInput() ? 3 : 4)) return 0;
    int depth = *dataSet < 3 ? DEMO_8U : DEMO_1U;
    if (!demoChooseDepth(depth)) return 2;
    if (!demoCheckSrcDstChannels(0)) return 2;
    cmdwarpSrc = demoCreateSrcA(depth == DEMO_1U ? "pict=star" : "pict=jaehne");
    if (!cmdwarpSrc) return 2;
    cmdwarpDst = demoCreateDst("pict=mono_3");
    if (!cmdwarpDst) return 2;
    cmdwarpBack = tvekCreateImageLike(cmdwarpSrc, "pict=mono_0");
    if (!cmdwarpBack) return 2;
    /* The warp always writes the whole destination. */
    if (cmdwarpDst->roi) {
        // A region that selects a channel is stretched over the whole image rather than dropped,
        // because dropping it would lose the channel selection as well.
        if (cmdwarpDst->roi->coi != 0) {
            cmdwarpDst->roi->xOffset = cmdwarpDst->roi->yOffset = 0;
            cmdwarpDst->roi->width = cmdwarpDst->width;
            cmdwarpDst->roi->height = cmdwarpDst->height;
        } else {
            vekDeallocate(cmdwarpDst, VEK_IMAGE_ROI);
        }
    }
    // Filled after the region was widened or removed, so that the pattern is laid on the
    // destination in the form the warp will see.
    tvekPatternMono(cmdwarpDst, 3, 0, 0);
    int d = *dataSet < 4 ? *dataSet : 3;
    double w = cmdwarpDst->width, h = cmdwarpDst->height;
    int r = 1;
    if (strcmp(name, "vekRotate") == 0 || strcmp(name, "vekShear") == 0) {
        r = cmdwarpReadCentred(name, d);
    } else {
        /* Each corner slides along one edge of the destination. */
        if (r == 1) r = warpReadCorner(0, d, 0, 0, 0, h);
        if (r == 1) r = warpReadCorner(1, d, 0, w, 0, 0);
        if (r == 1) r = warpReadCorner(2, d, w, w, 0, h);
        // The affine warp has only three free corners. Its fourth closes the parallelogram as
        // corner 0 + corner 2 - corner 1: 0,60 and 60,0 and 200,4 give 140,64. The convexity test
        // then fails only if the three typed corners lie on one line.
        if (r == 1 && strcmp(name, "vekWarpAffine") != 0) r = warpReadCorner(3, d, 0, w, h, h);
        if (r == 1 && strcmp(name, "vekWarpAffine") == 0)
            for (int k = 0; k < 2; k++)
                cmdwarpQuad[3][k] = cmdwarpQuad[0][k] + cmdwarpQuad[2][k] - cmdwarpQuad[1][k];
    }
    // A quit must leave here, before the quadrangle is judged, as some corners may still hold
    // values of an earlier data set.
    if (r != 1) return r;
    if (strcmp(name, "vekRotate") != 0 && strcmp(name, "vekShear") != 0 &&
        !cmdwarpCheckQuad(strcmp(name, "vekWarpAffine") == 0 ? 3 : 4))
        return 2;
    if (!tvekReadSelect(&cmdwarpInterpolation, "&interpolate", "/nn/linear/cubic",
                        interpolations[d], "interpolate type"))
        return 0;
    // 1-bit images are run with nn only; another choice skips the data set instead of ending the
    // test.
    if (depth == DEMO_1U && cmdwarpInterpolation != 0) return 2;
    return 1;
}

// The parameter line for the listing, made from the current slot values. It must therefore be
// called after the getter and after cmdwarpFlag is set for the direction to be listed.
static const char* warpParamText(const char* name)
{
    if (strcmp(name, "vekRotate") == 0)
        return tvekTextRotate(cmdwarpAngle, cmdwarpXShift, cmdwarpYShift, cmdwarpInterpolation);
    if (strcmp(name, "vekShear") == 0)
        return tvekTextShear(cmdwarpXShear, cmdwarpYShear, cmdwarpXShift, cmdwarpYShift,
                             cmdwarpInterpolation);
    if (strcmp(name, "vekWarpAffine") == 0)
        return tvekTextWarpAffine(cmdwarpAffine, cmdwarpInterpolation);
    if (strcmp(name, "vekWarpBilinear") == 0)
        return tvekTextWarpBilinear(cmdwarpBilinear, cmdwarpFlag, cmdwarpInterpolation);
    if (strcmp(name, "vekWarpPerspective") == 0)
        return tvekTextWarpPerspective(cmdwarpPerspective, cmdwarpFlag, cmdwarpInterpolation);
    if (strcmp(name, "vekWarpBilinearQ") == 0 || strcmp(name, "vekWarpPerspectiveQ") == 0)
        return tvekTextWarpQuad(cmdwarpQuad, cmdwarpFlag, cmdwarpInterpolation);
    return "???";
}

// Called once before and once after the getter. The shift of a rotation appears in both listings,
// as the getter reads it and writes it, while the transform getters show the quadrangle first and
// their coefficients afterwards.
static void warpGetterList(const char* getter, int after)
{
    int rotate = strcmp(getter, "vekGetRotateShift") == 0;
    int transform = strcmp(getter, "vekGetAffineTransform") == 0 ||
                    strcmp(getter, "vekGetBilinearTransform") == 0 ||
                    strcmp(getter, "vekGetPerspectiveTransform") == 0;
    if (!after) {
        tstWrite(CMDWARP_OUT, "\n    %s:\n", getter);
        if (rotate) {
            tstWrite(CMDWARP_OUT,
                     "Input  parameters: angle=%.1f, xCenter=%.1f, yCenter=%.1f\n"
                     "                   xShift=%.1f, yShift=%.1f\n",
                     cmdwarpAngle, cmdwarpXCenter, cmdwarpYCenter, cmdwarpXShift,
                     cmdwarpYShift);
        } else if (transform) {
            char summary[160];
            const VekROI* roi = cmdwarpSrc->roi;
            snprintf(summary, sizeof summary, "%s: %dx%d%s%s", "image", cmdwarpSrc->width,
                     cmdwarpSrc->height, roi ? " " : "", roi ? tvekTextRoi(roi) : "");
            tstWrite(CMDWARP_OUT, "Input  parameters: %s\n                   quadr:\n%s\n",
                     summary, tvekTextQuad(cmdwarpQuad));
        } else {
            tstWrite(CMDWARP_OUT, "Input  parameters: ???\n");
        }
        return;
    }
    if (rotate)
        tstWrite(CMDWARP_OUT, "Output parameters: xShift=%.1f, yShift=%.1f\n", cmdwarpXShift,
                 cmdwarpYShift);
    else if (strcmp(getter, "vekGetBilinearTransform") == 0)
        tstWrite(CMDWARP_OUT, "Output parameters: coeffs:\n%s\n",
                 tvekTextBilinearCoeffs(cmdwarpBilinear));
    else if (strcmp(getter, "vekGetPerspectiveTransform") == 0)
        tstWrite(CMDWARP_OUT, "Output parameters: coeffs:\n%s\n",
                 tvekTextPerspectiveCoeffs(cmdwarpPerspective));
    else if (strcmp(getter, "vekGetAffineTransform") == 0)
        tstWrite(CMDWARP_OUT, "Output parameters: coeffs:\n%s\n",
                 tvekTextAffineCoeffs(cmdwarpAffine));
    else
        tstWrite(CMDWARP_OUT, "Output parameters: ???\n");
}

// Reads the flag and angle as they are now: after the way back of a 30 degree rotation the title
// ends in "-30 deg".
static const char* cmdwarpTitleOf(const char* name)
{
    if (strstr(name, "Warp"))
        snprintf(cmdwarpTitle, sizeof cmdwarpTitle, "%s %s", name, tvekTextWarpFlag(cmdwarpFlag));
    else if (strstr(name, "Rotate"))
        snprintf(cmdwarpTitle, sizeof cmdwarpTitle, "%s %.0f deg", name, cmdwarpAngle);
    else
        snprintf(cmdwarpTitle, sizeof cmdwarpTitle, "%s", name);
    return cmdwarpTitle;
}

/* The getter's call between its two listings: its result. */
static int cmdwarpCallGetter(const char* getter, DemoWrapper wrapper)
{
    warpGetterList(getter, 0);
    int r = tvekCall(getter, wrapper);
    if (r == 1) warpGetterList(getter, 1);
    return r;
}

/* The expert re-run of a warp into *target, which holds the warp's result:
   the re-run sees the target as it was before the call (*copy), and the
   copy is deleted after it. */
static int cmdwarpRerun(const char* name, DemoWrapper wrapper, VekImage** source,
                        VekImage** target, VekImage** copy)
{
    // The wrapper writes to whatever the slot holds, so target must be the address of the slot it
    // reads. The first result is set aside here and put back afterwards, to be displayed or warped
    // back.
    VekImage* result = *target;
    *target = *copy;
    // The slot is passed by address, so the image to delete is taken from the slot after the run,
    // not from the pointer held before it.
    int r = expertRunDst(name, wrapper, source, target);
    *copy = *target;
    *target = result;
    tvekDeleteImage(*copy);
    *copy = NULL;
    return r;
}

/* The names and wrappers of the running test. */
typedef struct _CmdwarpTest {
    char name[CMDWARP_WORD];
    char getter[CMDWARP_WORD];
    // backward and getterWrapper may be NULL, which leaves out that step; forward may not.
    DemoWrapper forward, backward, getterWrapper;
} CmdwarpTest;

/* The steps of one data set after its listing; *r the last status. 1 to
   go on with the next data set, 0 when a backward call failed (the test's
   data-set loop ends). */
static int cmdwarpRunDataSet(const CmdwarpTest* t, int dataSet, int* r, int* result)
{
    const char* name = t->name;
    if (t->getter[0])
        tstWrite(CMDWARP_OUT, "\nThis is the complex test for %s & %s\n", name, t->getter);
    // Does two jobs: 0 means no expert run was asked for, -1 that one is due, and after the re-run
    // it holds that run's status. Zero at the later test thus stops the way back both without an
    // expert run and after a failed one.
    int expert = demoGetExpertFlags() != 0 ? -1 : 0;
    int rotate = strcmp(name, "vekRotate") == 0;
    // The typed shift, saved before the getter replaces it; the reverse rotation is built from it.
    double keptX = cmdwarpXShift, keptY = cmdwarpYShift;
    if (t->getterWrapper) {
        *r = cmdwarpCallGetter(t->getter, t->getterWrapper);
        // Without valid parameters the warp is not called, but the test still goes on to the next
        // data set.
        if (*r != 1) return 1;
    }
    cmdwarpFlag = 0;
    tstWrite(CMDWARP_OUT, "\n");
    demoListImages2(dataSet, name, warpParamText(name), cmdwarpSrc, "srcImage", cmdwarpDst,
                    "dstImage");
    if (expert) {
        // Must be cloned before the forward call, while the destination still holds its fill
        // pattern.
        cmdwarpDstCopy = tvekCloneImage(cmdwarpDst);
        if (!cmdwarpDstCopy) return 1;
    }
    *r = tvekCall(name, t->forward);
    if (*r != 1) return 1;
    if (expert) {
        expert = cmdwarpRerun(name, t->forward, &cmdwarpSrc, &cmdwarpDst, &cmdwarpDstCopy);
        *r = expert;
        // Merges the status into the test's overall result, which lasts over all data sets, unlike
        // *r.
        tvekCombineStatus(result, expert);
    }
    if (t->backward && expert != 0) {
        if (rotate) {
            // The forward rotation carries its centre to centre plus typed shift, so the way back
            // turns about that point by the opposite angle and moves by the opposite shift. Centre
            // 128,128 with shift 22,-78 becomes centre 150,50 with shift -22,78, from which the
            // getter computes the shift to use.
            cmdwarpXCenter += keptX;
            cmdwarpYCenter += keptY;
            cmdwarpXShift = -keptX;
            cmdwarpYShift = -keptY;
            cmdwarpAngle = -cmdwarpAngle;
            *r = cmdwarpCallGetter("vekGetRotateShift", cmdwarpRotateGet);
            if (*r != 1) return 1;
        }
        cmdwarpFlag = 1;
        tstWrite(CMDWARP_OUT, "\n");
        demoListImages2(-1, name, warpParamText(name), cmdwarpDst, "srcImage", cmdwarpBack,
                        "dstImage");
        cmdwarpBackCopy = tvekCloneImage(cmdwarpBack);
        if (!cmdwarpBackCopy) return 1;
        *r = tvekCall(name, t->backward);
        // Unlike a failed forward call, this status ends the whole data-set loop.
        if (*r == 0) return 0;
        int s = cmdwarpRerun(name, t->backward, &cmdwarpDst, &cmdwarpBack, &cmdwarpBackCopy);
        *r = s;
        tvekCombineStatus(result, s);
        // After the way back only the third image is shown here; the source and the forward result
        // are shown in the branches that do without it.
        showObject(cmdwarpTitleOf(name), cmdwarpBack, 3);
    } else if (t->backward) {
        showObject("src", cmdwarpSrc, 0);
        showObject(cmdwarpTitleOf(name), cmdwarpDst, 2);
    } else {
        showObject("src", cmdwarpSrc, 0);
        showObject(name, cmdwarpDst, 3);
    }
    expertShowDiffs();
    return 1;
}

// Also serves data sets built only in part, so every image slot of the module must be listed here
// and the count kept in step.
static void cmdwarpCleanUp(void)
{
    VekImage** const slots[5] = {&cmdwarpSrc, &cmdwarpDst, &cmdwarpBack, &cmdwarpDstCopy,
                                 &cmdwarpBackCopy};
    demoFreeSlots(slots, 5);
}

TST_BODY_LINE(t_DemoWarp);
/* One warp shown on its data sets, its parameters first computed by the
   getter named with it; each call re-run over the layouts the warp takes. */
static int t_DemoWarp(intptr_t arg)
{
    CmdwarpTest t;
    const char* cursor = (const char*)arg;
    // The registered text is read word by word: the warp first, then its getter. For "vekShear"
    // the getter stays empty.
    tstGetWord(t.name, &cursor);
    tstGetWord(t.getter, &cursor);
    char backName[CMDWARP_WORD + 8];
    snprintf(backName, sizeof backName, "%s_Fro", t.name);
    t.forward = cmdwarpWrapperOf(t.name);
    t.backward = cmdwarpWrapperOf(backName);
    t.getterWrapper = t.getter[0] ? cmdwarpWrapperOf(t.getter) : NULL;
    if (!t.forward) return TST_UNDEF;
    if (!demoSetup(t.name, 1, 1, 0)) return TST_UNDEF;
    demoSetExpertMask(15);
    demoSetSupportedDepths(DEMO_1U | DEMO_8U | DEMO_16U);
    demoSetExpertWarnings(5);
    // Stays undefined until a status is merged in, so a run in which each data set is skipped does
    // not count as passed by itself.
    int result = TST_UNDEF;
    int r = -1;
    int dataSet = -1;
    for (;;) {
        int built = warpDataSet(t.name, &dataSet);
        if (built == 0) break;
        // A skipped data set counts as "go on", and r keeps the status of the one before.
        int goOn = built == 1 ? cmdwarpRunDataSet(&t, dataSet, &r, &result) : 1;
        waitAfterDataSet(r);
        cmdwarpCleanUp();
        if (!goOn) break;
    }
    // Reached also when the operator quits in the middle of the questions; the images created
    // until then are freed here, since the break passed over the clean-up in the loop.
    waitAfterDataSet(r);
    cmdwarpCleanUp();
    tvekCombineStatus(&result, r);
    return demoFinish(result);
}

// The text is both the test's name and, as a pointer in an integer, its argument; it must be a
// string literal so that it is still there when the test runs. The body has to be called with its
// real signature, int(intptr_t), whatever type it is stored under.
#define CMDWARP_REGISTER(text)                                                              \
    tstRegisterTestArg(text, "Demo Test for VEK Geometric Transform Functions", "Demo",    \
                       (TstBody)(void (*)(void))t_DemoWarp, (intptr_t)text,                \
                       "t_DemoWarp(fName)", __FILE__, t_DemoWarpLine, 1)

// The first word must match a forward entry of cmdwarpWrappers and the second, if there is one, a
// getter entry; an unknown warp makes the test return TST_UNDEF.
void tstRegCmdwarp(void)
{
    CMDWARP_REGISTER("vekWarpAffine & vekGetAffineTransform");
    CMDWARP_REGISTER("vekShear");
    CMDWARP_REGISTER("vekRotate & vekGetRotateShift");
    CMDWARP_REGISTER("vekWarpBilinear & vekGetBilinearTransform");
    CMDWARP_REGISTER("vekWarpBilinearQ");
    CMDWARP_REGISTER("vekWarpPerspective & vekGetPerspectiveTransform");
    CMDWARP_REGISTER("vekWarpPerspectiveQ");
}
