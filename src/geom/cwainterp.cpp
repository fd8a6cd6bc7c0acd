/*
 * cwainterp.cpp - the suite's own interpolation formulas (cwageom.h), each
 * in a floating-point form and in an integer fixed-point form, and the test
 * that holds the fixed forms against the floating ones: extreme samples on
 * a grid of fractions, then random samples for linear, central cubic and
 * extrapolating cubic interpolation.
 */
#include "tst.h"
#include "geopixel.h"
#include "cwaframe.h"
#include "cwageom.h"

#include <math.h>
#include <stdlib.h>

/* ---- Interpolation formulas ----------------------------------------------------- */

double bilinearFloat(int p00, int p01, int p10, int p11, double fx, double fy)
{
    // Interpolates along x in the upper and the lower row, then along y between the two results.
    // bilinearFixed takes the same steps in the same order, so a change to one must be made in the
    // other too.
    double top = (double)(p01 - p00) * fx + p00;
    double bottom = (double)(p11 - p10) * fx + p10;
    return top + (bottom - top) * fy;
}

// With samples in 0..255 and fractions in [0, 1] no product exceeds 255 * 64 * 65536 = 1069547520,
// which fits a 32-bit int. Four times that no longer does, so two more fraction bits on either
// factor would overflow.
double bilinearFixed(int p00, int p01, int p10, int p11, double fx, double fy)
{
    int ix = (int)(fx * 65536), iy = (int)(fy * 65536);
    int P00 = p00 * 64, P01 = p01 * 64, P10 = p10 * 64, P11 = p11 * 64;
    // For p00 = 0, p01 = 255, fx = 0.5: P01 is 16320, ix is 32768, the shifted product is 8160,
    // and 8160 / 64 gives 127.5.
    int top = P00 + (((P01 - P00) * ix) >> 16);
    int bottom = P10 + (((P11 - P10) * ix) >> 16);
    int v = top + (((bottom - top) * iy) >> 16);
    return v / 64.0;
}

double linearFloat(int p0, int p1, double t)
{
    return (double)(p1 - p0) * t + p0;
}

double linearFixed(int p0, int p1, double t)
{
    int it = (int)(t * 65536);
    int P0 = p0 * 64, P1 = p1 * 64;
    // A falling step rounds down, away from zero: for 255 to 0 at t = 0.01, it is 655 and -16320 *
    // 655 >> 16 is -164 (exactly -163.11), so the result is 252.4375 against 252.45 in floating
    // point.
    return (P0 + (((P1 - P0) * it) >> 16)) / 64.0;
}

/* The cubic through (-1, s0), (0, s1), (1, s2), (2, s3) at t. */
static double cubicValue(double s0, double s1, double s2, double s3, double t)
{
    // The polynomial's coefficients from the four nodes. Samples 0, 1, 8, 27 give c3 = 1, c2 = 3,
    // c1 = 3, c0 = 1, which is (t + 1) cubed and meets all four.
    double c3 = (s3 - s0) * (1.0 / 6.0) + (s1 - s2) * 0.5;
    double c2 = (s0 + s2) * 0.5 - s1;
    double c1 = s0 * (-1.0 / 3.0) - s1 * 0.5 + s2 - s3 * (1.0 / 6.0);
    double c0 = s1;
    return c3 * t * t * t + c2 * t * t + c1 * t + c0;
}

double cubicFloat(int s0, int s1, int s2, int s3, double t)
{
    return cubicValue(s0, s1, s2, s3, t);
}

double bicubicFloat(const int p[16], double fx, double fy)
{
    double r[4];
    // Each row is reduced at fx first; the four row values then act as the samples of one column
    // at fy.
    for (int i = 0; i < 4; i++) r[i] = cubicValue(p[4 * i], p[4 * i + 1], p[4 * i + 2], p[4 * i + 3], fx);
    return cubicValue(r[0], r[1], r[2], r[3], fy);
}

/* Half away from zero; 0 goes through the negative branch. */
static int roundWeight(double w)
{
    return w > 0 ? (int)(w + 0.5) : (int)(w - 0.5);
}

static int cubicWeightedSum(double s0, double s1, double s2, double s3, double t, int steps)
{
    // Adding 1 moves t from [-1, 2] to [0, 3], where truncation after + 0.5 rounds to the nearest
    // step. With 512 steps t = 0.3 gives n = 666, so q = 0.30078125.
    int n = (int)((t + 1) * steps + 0.5);
    double q = (double)n / steps - 1;
    double q2 = q * q, q3 = q2 * q;
    // The Lagrange weights of the nodes -1, 0, 1, 2 at q, each rounded on its own. At q = 0.5 they
    // are -1024, 9216, 9216, -1024; their sum 16384 stands for 1, so equal samples reproduce
    // themselves.
    int w0 = roundWeight((-q3 / 6 + q2 / 2 - q / 3) * 16384);
    int w1 = roundWeight((q3 / 2 - q2 - q / 2 + 1) * 16384);
    int w2 = roundWeight((-q3 / 2 + q2 / 2 + q) * 16384);
    int w3 = roundWeight((q3 / 6 - q / 6) * 16384);
    return w0 * (int)s0 + w1 * (int)s1 + w2 * (int)s2 + w3 * (int)s3;
}

int cubicRowFixed(double s0, double s1, double s2, double s3, double t, int steps)
{
    // Takes the 14 weight bits down to 6: a sample 255 at t = 0 gives 255 * 16384 = 4177920,
    // shifted to 16320 = 255 * 64. Without this shift the column pass would overflow an int.
    return cubicWeightedSum(s0, s1, s2, s3, t, steps) >> 8;
}

int cubicColumnFixed(double s0, double s1, double s2, double s3, double t, int steps)
{
    return cubicWeightedSum(s0, s1, s2, s3, t, steps);
}

double bicubicFixed(const int p[16], double fx, double fy)
{
    int s[4];
    for (int i = 0; i < 4; i++)
        s[i] = cubicRowFixed(p[4 * i], p[4 * i + 1], p[4 * i + 2], p[4 * i + 3], fx, 512);
    // Row values carry 6 fraction bits and the weights add 14, hence the divisor 2^20 = 1048576.
    return cubicColumnFixed(s[0], s[1], s[2], s[3], fy, 512) / 1048576.0;
}

double cubicFixed(int s0, int s1, int s2, int s3, double t)
{
    int it = (int)(t * 65536);
    // 699050 / 2^18 is 16/6 and 1398101 / 2^18 is 16/3, just under: the 1/6 and 1/3 of cubicValue
    // with 4 fraction bits. The factors 8 and 16 are its 0.5 and 1.
    int c3 = (((s3 - s0) * 699050) >> 18) + (s1 - s2) * 8;
    int c2 = (s0 + s2) * 8 - s1 * 16;
    int c1 = ((s0 * (-1398101) - s3 * 699050) >> 18) + s2 * 16 - s1 * 8;
    int a = ((c3 * it) >> 16) + c2;
    int b = ((a * it) >> 16) + c1;
    int v = ((b * it) >> 16) + s1 * 16;
    return v / 16.0;
}

/* ---- Interpolation test ------------------------------------------------------------ */

static int geoRoundResult(double r)
{
    // The extra 1e-7 lifts a value that floating-point error left just below a half: 127.49999999
    // becomes 128, as an exact 127.5 does.
    return (int)(r + 0.5 + 1e-7);
}

static int geoClamp255(int v)
{
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

/* One phase's running figures. */
typedef struct {
    double maxDiff;
    int count;
    int failed;
    double d, i;  /* the failing case's results */
} GeoPhase;

/* Judges one case; 0 when the phase must stop. */
static int geoJudge(GeoPhase* ph, double d, double i, int cubic, int limit)
{
    double diff = fabs(d - i);
    // Taken from the unrounded results and before the limit check, so the failing case counts as
    // well.
    if (diff > ph->maxDiff) ph->maxDiff = diff;
    int rd = geoRoundResult(d), ri = geoRoundResult(i);
    // A cubic can overshoot the sample range, so results such as -3 and -6 both count as 0 here.
    // Bilinear results with fractions in [0, 1] stay between the samples.
    if (cubic) {
        rd = geoClamp255(rd);
        ri = geoClamp255(ri);
    }
    if (rd != ri) ph->count++;
    if (abs(rd - ri) > limit) {
        ph->failed = 1;
        ph->d = d;
        ph->i = i;
        return 0;
    }
    return 1;
}

static void geoPhaseStart(GeoPhase* ph, const char* heading)
{
    tstWrite(GEO_FLAGS_ALL, "%s", heading);
    ph->maxDiff = 0;
    ph->count = 0;
    ph->failed = 0;
}

static void geoPhaseFailLines(const GeoPhase* ph, const int* p, int rows, int cols,
                              double fx, double fy, int flags)
{
    tstWrite(flags, "test FAIL: rounded difference > 1\n");
    for (int r = 0; r < rows; r++) {
        if (cols == 2) tstWrite(flags, "%3d %3d\n", p[2 * r], p[2 * r + 1]);
        else tstWrite(flags, "%3d %3d %3d %3d\n", p[4 * r], p[4 * r + 1], p[4 * r + 2], p[4 * r + 3]);
    }
    tstWrite(flags, "dx=%g dy=%g\n", fx, fy);
    tstWrite(flags, "dres=%g ires=%g\n", ph->d, ph->i);
}

/* The closing lines of a phase; 0 when it failed. */
static int geoPhaseEnd(const GeoPhase* ph, int cases, const int* p, int cubic, double fx,
                       double fy, int flags)
{
    tstWrite(GEO_FLAGS_ALL, "max difference from float version is  %g\n", ph->maxDiff);
    if (ph->failed) geoPhaseFailLines(ph, p, cubic ? 4 : 2, cubic ? 4 : 2, fx, fy, flags);
    // A failed linear phase leaves this line out; a cubic one prints it either way.
    if (cubic || !ph->failed)
        tstWrite(GEO_FLAGS_ALL, "the number of rounded different pixels is %g%%\n",
                 ph->count * 100.0 / cases);
    geoPrintSeparator(GEO_FLAGS_ALL);
    return !ph->failed;
}

static double geoRandomCubicFraction(void)
{
    return geoRandomInt(0, 1) == 1 ? geoRandomDouble(-1, 0) : geoRandomDouble(1, 2);
}

/* The phases on random data: 2 x 2 or 4 x 4 samples, fractions in the
   central cell or beyond it, the rounded difference allowed. */
typedef struct {
    const char* heading;
    int cubic, border, limit;
} GeoRandomPhase;

static const GeoRandomPhase geoRandomPhases[3] = {
    {"common linear interpolate test\n", 0, 0, 1},
    {"common center cubic interpolate test\n", 1, 0, 1},
    {"common border cubic interpolate test\n", 1, 1, 2},
};

int tstInterpolate(void)
{
    int mode, flags;
    if (!geoReadPrintMode(&mode, &flags)) return TST_UNDEF;
    int result = 1;
    GeoPhase ph;
    int p[16] = {};
    double fx = 0, fy = 0;

    /* Extreme samples on a grid of fractions: the products must not
       overflow. */
    geoPhaseStart(&ph, "linear interpolate test on overflow\n");
    for (int k = 0; k < 16 && !ph.failed; k++) {
        // The four bits of k choose the corners, covering all 16 patterns of 0 and 255; k = 5 sets
        // p[1] and p[3].
        p[0] = k & 8 ? 255 : 0;
        p[1] = k & 4 ? 255 : 0;
        p[2] = k & 2 ? 255 : 0;
        p[3] = k & 1 ? 255 : 0;
        for (int ky = 0; ky <= 100 && !ph.failed; ky++) {
            fy = ky / 100.0;
            for (int kx = 0; kx <= 100; kx++) {
                fx = kx / 100.0;
                // After a failure both outer loops test ph.failed before they write p or fy again,
                // so geoPhaseEnd still gets the failing case.
                if (!geoJudge(&ph, bilinearFloat(p[0], p[1], p[2], p[3], fx, fy),
                              bilinearFixed(p[0], p[1], p[2], p[3], fx, fy), 0, 1))
                    break;
            }
        }
    }
    // 16 patterns times 101 * 101 fraction pairs make 163216 cases; change this with the loop
    // bounds.
    result &= geoPhaseEnd(&ph, 163216, p, 0, fx, fy, flags);

    /* Random samples and fractions; beyond the central cell the cubic
       extrapolates: two units allowed. */
    for (const GeoRandomPhase& r : geoRandomPhases) {
        geoPhaseStart(&ph, r.heading);
        for (int n = 0; n < 1000000; n++) {
            for (int k = 0; k < (r.cubic ? 16 : 4); k++) p[k] = geoRandomInt(0, 255);
            fx = r.border ? geoRandomCubicFraction() : geoRandomDouble(0, 1);
            fy = r.border ? geoRandomCubicFraction() : geoRandomDouble(0, 1);
            double d, i;
            if (r.cubic) {
                d = bicubicFloat(p, fx, fy);
                i = bicubicFixed(p, fx, fy);
            } else {
                d = bilinearFloat(p[0], p[1], p[2], p[3], fx, fy);
                i = bilinearFixed(p[0], p[1], p[2], p[3], fx, fy);
            }
            // Leaving at once keeps p, fx and fy as the failing case for the report below.
            if (!geoJudge(&ph, d, i, r.cubic, r.limit)) break;
        }
        result &= geoPhaseEnd(&ph, 1000000, p, r.cubic, fx, fy, flags);
    }

    return geoFinish(result);
}
