/*
 * cvanoise.cpp - eleven Algorithm tests of the library's noise generator.
 *
 * Every test walks over generated data sets that vary shape, ROI, data
 * order, mask, tiling and depth, fills each set's image through
 * vekNoiseImage and judges the values by a statistic with fixed bounds:
 * first matches, moments, chi-square, a pi estimate, overlapping pairs and
 * serial correlation. The library's seed comes from the suite's generator,
 * so a run with a given "seed" and "setNumber" hands the library the same
 * seeds again.
 *
 * The statistics read the values in walk order: inside the ROI (clipped to
 * the image), the channel of interest or every channel but the alpha
 * channel (taken to be the last one), pixel order row by row, pixel by
 * pixel, channel by channel; plane order plane by plane, row by row. The
 * mask selects every element, so every walked value is a sample. The data
 * sets, the walk and the run's frame are in cvnframe.cpp.
 */
#include "tst.h"
#include "tstrand.h"
#include "cm_tile.h"
#include "cvanoise.h"
#include "cvnframe.h"

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

int cvRandUniFirstMatch(void);
int cvRandGaussFirstMatch(void);
int cvRandUniMu(void);
int cvRandGaussMu(void);
int cvRandUniMuRand(void);
int cvRandGaussMuRand(void);
int cvRandUniChi2Percent(void);
int cvRandGaussChi2Percent(void);
int cvRandUniPi(void);
int cvRandUniOverlap(void);
int cvRandUniSerialCorr(void);

void tstRegCvanoise(void)
{
    cvRandUniFirstMatch();
    cvRandGaussFirstMatch();
    cvRandUniMu();
    cvRandGaussMu();
    cvRandUniMuRand();
    cvRandGaussMuRand();
    cvRandUniChi2Percent();
    cvRandGaussChi2Percent();
    cvRandUniPi();
    cvRandUniOverlap();
    cvRandUniSerialCorr();
}

/* ---- First match ------------------------------------------------------------ */

/* Walk position of the first later value equal to the first one (as a
   32-bit float), or 0. */
int cvRandFirstMatchIndex(VekImage* image)
{
    float reference = 0.0f;
    long position = 0;
    int match = 0;
    cvnWalkValues(image, [&](double v) {
        if (position == 0)
            reference = (float)v;
        else if (match == 0 && (float)v == reference)
            match = (int)position;
        ++position;
    });
    return match;
}

static void initMatchUniform(VekNoiseParam* param, int, double*, double*)
{
    vekNoiseUniformInitFP(param, (unsigned)tstRand(), 0.0f, 1.0f);
}

static void initMatchGauss(VekNoiseParam* param, int, double*, double*)
{
    vekNoiseGaussianInitFP(param, (unsigned)tstRand(), 0.0f, 1.0f);
}

static int firstMatchTest(CvnInit init)
{
    CvnRun run;
    if (!cvnStartRun(CVN_KIND_MATCH, &run)) return TST_UNDEF;
    for (int set = run.first; set <= run.last; ++set) {
        cvnSetLine(set);
        int matches = 0;
        for (int trial = 0; trial < 4; ++trial) {
            double c, d;
            VekImage* image = cvnNoisyImage(set, CVN_KIND_MATCH, false, init, &c, &d);
            if (!image) return cvnOutOfMemory();
            if (cvRandFirstMatchIndex(image) != 0) ++matches;
            tvekDeleteImage(image);
        }
        if (matches > 2) {
            char detail[64];
            snprintf(detail, sizeof detail, "Match in %d cases from %d\n", matches, 4);
            if (cvnFailSet(&run, set, detail)) break;
        }
    }
    return cvnFinishRun(&run);
}

TST_BODY_LINE(cvRandUniFirstMatch);
/* Finds first match of value in series of pseudorandom numbers. */
int cvRandUniFirstMatch(void)
{
    if (!tstRegisterTest("vekNoiseImage",
                         "Finds first match of value in series of pseudorandom numbers",
                         "Algorithm", cvRandUniFirstMatch, "cvRandUniFirstMatch",
                         __FILE__, cvRandUniFirstMatchLine))
        return TST_UNDEF;
    return firstMatchTest(initMatchUniform);
}

TST_BODY_LINE(cvRandGaussFirstMatch);
/* Finds first match of value in series of pseudorandom numbers. */
int cvRandGaussFirstMatch(void)
{
    if (!tstRegisterTest("vekNoiseImage",
                         "Finds first match of value in series of pseudorandom numbers",
                         "Algorithm", cvRandGaussFirstMatch, "cvRandGaussFirstMatch",
                         __FILE__, cvRandGaussFirstMatchLine))
        return TST_UNDEF;
    return firstMatchTest(initMatchGauss);
}

/* ---- Moments ---------------------------------------------------------------- */

/* Mean over the walk of ((v - c) / d - b) to the power p. */
double cvRandMoment(VekImage* image, int p, double b, double c, double d)
{
    double sum = 0.0;
    long n = cvnWalkValues(image, [&](double v) {
        double x = (v - c) / d - b;
        double power = 1.0;
        for (int k = 0; k < p; ++k) power *= x;
        sum += power;
    });
    return sum / (double)n;
}

typedef struct {
    double expected[4];   /* mean, second, fourth, sixth central moment */
    double bound[4];
    int orders;           /* 3 without the sixth moment */
} MomentBounds;

static const MomentBounds uniformFixed = {
    { 0.5, 0.0833333, 0.0125, 0 }, { 0.015, 0.003333332, 0.00075, 0 }, 3
};
static const MomentBounds uniformRandom = {
    { 0.5, 0.0833333, 0.0125, 0 }, { 0.05, 0.00833333, 0.0012500000000000002, 0 }, 3
};
static const MomentBounds normal = {
    { 0, 1, 3, 15 }, { 0.1, 0.2, 0.8999999999999999, 6 }, 4
};

static void initGaussFixed(VekNoiseParam* param, int depth, double* c, double* d)
{
    double mean = 0, sd = 30;
    switch (depth) {
    case VEK_DEPTH_8U:  mean = 127;   sd = 30; break;
    case VEK_DEPTH_8S:  mean = 0;     sd = 30; break;
    case VEK_DEPTH_16U: mean = 32767; sd = 7740; break;
    case VEK_DEPTH_16S: mean = 0;     sd = 7740; break;
    case VEK_DEPTH_32S: mean = 0;     sd = 507319548; break;
    default:            mean = 0.0;   sd = 120.0; break;
    }
    cvnGaussianInit(param, depth, mean, sd, c, d);
}

static void initUniformRandom(VekNoiseParam* param, int depth, double* c, double* d)
{
    double r1 = tstRand();
    double r2 = tstRand();
    double lo, hi;
    if (depth == VEK_DEPTH_32F) {
        lo = r1 * 100 / 32767;
        hi = lo + 1 + r2 * 100 / 32767;
        vekNoiseUniformInitFP(param, (unsigned)tstRand(), (float)lo, (float)hi);
    } else {
        double range = 255, shift = 0;
        switch (depth) {
        case VEK_DEPTH_8S:  range = 255;        shift = 0.5; break;
        case VEK_DEPTH_16U: range = 65535;      shift = 0; break;
        case VEK_DEPTH_16S: range = 65535;      shift = 0.5; break;
        case VEK_DEPTH_32S: range = 4294967295.0; shift = 0.5; break;
        }
        lo = (r1 / 32767) * (range / 2) - shift * range;
        hi = (r2 / 32767) * (range / 2) + range / 2 + fabs(lo);
        if (hi > range - shift * range) hi = range - shift * range;
        vekNoiseUniformInit(param, (unsigned)tstRand(), (int)lo, (int)hi);
    }
    *c = lo;
    *d = hi - lo;
}

static void initGaussRandom(VekNoiseParam* param, int depth, double* c, double* d)
{
    double range = 1000, base = 0;
    switch (depth) {
    case VEK_DEPTH_8U:  range = 255;          base = 0; break;
    case VEK_DEPTH_8S:  range = 255;          base = -128; break;
    case VEK_DEPTH_16U: range = 65535;        base = 0; break;
    case VEK_DEPTH_16S: range = 65535;        base = -32768; break;
    case VEK_DEPTH_32S: range = 4294967295.0; base = -2147483648.0; break;
    }
    double r1 = tstRand();
    double r2 = tstRand();
    double k = range * 0.5 / 6;
    double mean = (r1 / 16383.5 - 1) * k + range * 0.5 + base;
    double sd = (r2 / 32767) * k + k;
    cvnGaussianInit(param, depth, mean, sd, c, d);
}

static int momentTest(CvnInit init, const MomentBounds* bounds)
{
    static const char* const labels[4] = { "Mean", "Mu2", "Mu4", "Mu6" };
    CvnRun run;
    if (!cvnStartRun(CVN_KIND_MOMENTS, &run)) return TST_UNDEF;
    bool full = false;
    for (int set = run.first; set <= run.last && !full; ++set) {
        cvnSetLine(set);
        double c, d;
        VekImage* image = cvnNoisyImage(set, CVN_KIND_MOMENTS, false, init, &c, &d);
        if (!image) return cvnOutOfMemory();
        double mean = cvRandMoment(image, 1, 0, c, d);
        for (int k = 0; k < bounds->orders && !full; ++k) {
            double value = k == 0 ? mean : cvRandMoment(image, 2 * k, mean, c, d);
            if (!cvnOutside(value, bounds->expected[k], bounds->bound[k])) continue;
            char detail[96];
            snprintf(detail, sizeof detail, "%s: true=%.5f false=%.5f\n", labels[k],
                     bounds->expected[k], value);
            full = cvnFailSet(&run, set, detail);
        }
        tvekDeleteImage(image);
    }
    return cvnFinishRun(&run);
}

TST_BODY_LINE(cvRandUniMu);
/* Checks the moments of uniform distribution. */
int cvRandUniMu(void)
{
    if (!tstRegisterTest("vekNoiseImage", "Checks the moments of uniform distribution",
                         "Algorithm", cvRandUniMu, "cvRandUniMu", __FILE__, cvRandUniMuLine))
        return TST_UNDEF;
    return momentTest(cvnInitFullUniform, &uniformFixed);
}

TST_BODY_LINE(cvRandGaussMu);
/* Checks the moments of normal distribution. */
int cvRandGaussMu(void)
{
    if (!tstRegisterTest("vekNoiseImage", "Checks the moments of normal distribution",
                         "Algorithm", cvRandGaussMu, "cvRandGaussMu", __FILE__, cvRandGaussMuLine))
        return TST_UNDEF;
    return momentTest(initGaussFixed, &normal);
}

TST_BODY_LINE(cvRandUniMuRand);
/* Checks the moments of uniform distribution U[rand, rand). */
int cvRandUniMuRand(void)
{
    if (!tstRegisterTest("vekNoiseImage",
                         "Checks the moments of uniform distribution U[rand, rand)",
                         "Algorithm", cvRandUniMuRand, "cvRandUniMuRand", __FILE__,
                         cvRandUniMuRandLine))
        return TST_UNDEF;
    return momentTest(initUniformRandom, &uniformRandom);
}

TST_BODY_LINE(cvRandGaussMuRand);
/* Checks the moments of normal distribution N[rand, rand). */
int cvRandGaussMuRand(void)
{
    if (!tstRegisterTest("vekNoiseImage",
                         "Checks the moments of normal distribution N[rand, rand)",
                         "Algorithm", cvRandGaussMuRand, "cvRandGaussMuRand", __FILE__,
                         cvRandGaussMuRandLine))
        return TST_UNDEF;
    return momentTest(initGaussRandom, &normal);
}

/* ---- Chi-square ------------------------------------------------------------- */

#define CHI2_LOW  29.72
#define CHI2_HIGH 76.11

/* 51 equal bins over [c, c + d); a value at or above the top falls in no
   bin but still counts in N. */
double cvRandChi2Uni(VekImage* image, double d, double c)
{
    const int bins = 51;
    double bound[bins + 1];
    long count[bins + 1] = { 0 };
    for (int q = 1; q <= bins; ++q) bound[q] = q * d / bins + c;
    long n = cvnWalkValues(image, [&](double v) {
        if (!(v < bound[bins])) return;
        /* A first guess, then the exact bin: the first bound above v. */
        double guess = (v - c) * bins / d + 1;
        int q = guess < 1 ? 1 : guess > bins ? bins : (int)guess;
        while (q < bins && !(v < bound[q])) ++q;
        while (q > 1 && v < bound[q - 1]) --q;
        ++count[q];
    });
    double expected = (double)n / bins;
    double x = 0.0;
    for (int q = 1; q <= bins; ++q)
        x += (count[q] - expected) * (count[q] - expected) / expected;
    return x;
}

/* 53 bins over mean +- 4 sd against a normal curve fitted to the binned
   values. */
double cvRandChi2Gauss(VekImage* image, double sd, double mean)
{
    const int bins = 53;
    double h = 8.0 / bins;
    double w = sd * h;
    double e = mean - 4 * sd;
    double edge[bins + 1];
    long count[bins] = { 0 };
    for (int q = 0; q <= bins; ++q) edge[q] = e + q * w;
    long n = 0;
    cvnWalkValues(image, [&](double v) {
        if (!(v >= edge[0] && v < edge[bins])) return;
        double guess = (v - e) / w;
        int q = guess < 0 ? 0 : guess > bins - 1 ? bins - 1 : (int)guess;
        while (q < bins - 1 && !(v < edge[q + 1])) ++q;
        while (q > 0 && v < edge[q]) --q;
        ++count[q];
        ++n;
    });
    double sum = 0, sumSq = 0;
    for (int q = 0; q < bins; ++q) {
        double x = -4 + h / 2 + q * h;
        sum += count[q] * x;
        sumSq += count[q] * x * x;
    }
    double m = sum / n;
    double var = (sumSq - sum * sum / n) / n;
    double chi = 0.0;
    for (int q = 0; q < bins; ++q) {
        double x = -4 + h / 2 + q * h;
        double ex = exp(-0.5 * (x - m) * (x - m) / var) * h * n / 2.5066;
        /* A NaN or a count beyond int cannot stand for a bin. */
        if (!(ex > 3)) continue;
        int expected = ex < 2147483647.0 ? (int)ex : 2147483647;
        if (expected <= 3) continue;
        chi += (count[q] - expected) * (double)(count[q] - expected) / expected;
    }
    return chi;
}

static void initChi2Uniform(VekNoiseParam* param, int depth, double* c, double* d)
{
    if (depth == VEK_DEPTH_32F) {
        vekNoiseUniformInitFP(param, (unsigned)tstRand(), 0.0f, 4080.0f);
        *c = 0;
        *d = 4080;
    } else {
        cvnInitFullUniform(param, depth, c, d);
    }
}

static void initChi2Gauss(VekNoiseParam* param, int depth, double* c, double* d)
{
    double mean = 0, sd = 120.0;
    switch (depth) {
    case VEK_DEPTH_16U: mean = 32767; sd = 7000; break;
    case VEK_DEPTH_16S: mean = 0;     sd = 7740; break;
    case VEK_DEPTH_32S: mean = 0;     sd = 507319548; break;
    }
    cvnGaussianInit(param, depth, mean, sd, c, d);
}

/* 4 batches of 10 trials per set; a set fails when more than 2 batches
   fail. */
static int chi2Test(int kind, bool gauss)
{
    CvnRun run;
    if (!cvnStartRun(kind, &run)) return TST_UNDEF;
    for (int set = run.first; set <= run.last; ++set) {
        cvnSetLine(set);
        int failedBatches = 0;
        for (int batch = 0; batch < 4; ++batch) {
            int out = 0;
            for (int trial = 0; trial < 10; ++trial) {
                double c, d;
                VekImage* image = cvnNoisyImage(set, kind, true,
                                             gauss ? initChi2Gauss : initChi2Uniform,
                                             &c, &d);
                if (!image) return cvnOutOfMemory();
                double x = gauss ? cvRandChi2Gauss(image, d, c) : cvRandChi2Uni(image, d, c);
                tvekDeleteImage(image);
                /* A NaN statistic counts as out of range. */
                if (gauss ? !(x <= CHI2_HIGH) : !(x >= CHI2_LOW && x <= CHI2_HIGH)) ++out;
            }
            if (out * 100 / 10 > (gauss ? 5 : 10)) ++failedBatches;
        }
        if (failedBatches > 2) {
            char detail[64];
            snprintf(detail, sizeof detail, "Error in %d cases from 4", failedBatches);
            if (cvnFailSet(&run, set, detail)) break;
        }
    }
    return cvnFinishRun(&run);
}

TST_BODY_LINE(cvRandUniChi2Percent);
/* Checks trials number out of range 95% and 5% probability level. */
int cvRandUniChi2Percent(void)
{
    if (!tstRegisterTest("vekNoiseImage",
                         "Checks trials number out of range 95% and 5% probability level",
                         "Algorithm", cvRandUniChi2Percent, "cvRandUniChi2Percent",
                         __FILE__, cvRandUniChi2PercentLine))
        return TST_UNDEF;
    return chi2Test(CVN_KIND_MOMENTS, false);
}

TST_BODY_LINE(cvRandGaussChi2Percent);
/* Checks trials number out of range 95% and 5% probability level. */
int cvRandGaussChi2Percent(void)
{
    if (!tstRegisterTest("vekNoiseImage",
                         "Checks trials number out of range 95% and 5% probability level",
                         "Algorithm", cvRandGaussChi2Percent, "cvRandGaussChi2Percent",
                         __FILE__, cvRandGaussChi2PercentLine))
        return TST_UNDEF;
    return chi2Test(CVN_KIND_GAUSS, true);
}

/* ---- Pi --------------------------------------------------------------------- */

/* Fraction of the points of dim consecutive values that lie inside the unit
   ball; an incomplete last group is ignored. */
double cvRandPiFraction(VekImage* image, int dim, double d, double c)
{
    long inside = 0;
    int k = 0;
    double sum = 0.0;
    long n = cvnWalkValues(image, [&](double v) {
        double u = (v - c) / d;
        sum += u * u;
        if (++k == dim) {
            if (sum < 1) ++inside;
            sum = 0.0;
            k = 0;
        }
    });
    long points = n / dim;
    return points ? (double)inside / points : 0.0;
}

#define PI_VALUE 3.141592653589793

TST_BODY_LINE(cvRandUniPi);
/* Computes PI-value in 2, 3 and 4 dimension space. */
int cvRandUniPi(void)
{
    if (!tstRegisterTest("vekNoiseImage", "Computes PI-value in 2, 3 and 4 dimension space",
                         "Algorithm", cvRandUniPi, "cvRandUniPi", __FILE__, cvRandUniPiLine))
        return TST_UNDEF;
    CvnRun run;
    if (!cvnStartRun(CVN_KIND_MOMENTS, &run)) return TST_UNDEF;
    for (int set = run.first; set <= run.last; ++set) {
        cvnSetLine(set);
        double c, d;
        VekImage* image = cvnNoisyImage(set, CVN_KIND_MOMENTS, false, cvnInitFullUniform, &c, &d);
        if (!image) return cvnOutOfMemory();
        double f2 = cvRandPiFraction(image, 2, d, c);
        double f3 = cvRandPiFraction(image, 3, d, c);
        double f4 = cvRandPiFraction(image, 4, d, c);
        tvekDeleteImage(image);
        double mean = (4 * f2 + 6 * f3 + sqrt(32 * f4)) / 3;
        if (cvnOutside(mean, PI_VALUE, 0.15)) {
            char detail[64];
            snprintf(detail, sizeof detail, "true=%.5f false=%.5f\n", PI_VALUE, mean);
            if (cvnFailSet(&run, set, detail)) break;
        }
    }
    return cvnFinishRun(&run);
}

/* ---- Overlapping pairs ------------------------------------------------------ */

#define GRID_SIDE  1024
#define GRID_CELLS (GRID_SIDE * GRID_SIDE)

/* Row or column of the grid for x. The top of the range (c + d) scales to
   GRID_SIDE itself and goes to the last row or column, as does anything
   beyond the grid from a faulty image: nothing is marked cvnOutside it. */
static int gridIndex(double x)
{
    if (!(x >= 0)) return 0;
    if (x >= GRID_SIDE) return GRID_SIDE - 1;
    return (int)x;
}

/* Cells of the 1024 x 1024 grid that the overlapping pairs of walked values
   leave empty. */
int cvRandEmptyCells(VekImage* image, double c, double d, char* grid)
{
    memset(grid, 0, GRID_CELLS);
    double scale = GRID_SIDE / d;
    int marked = 0;
    int previous = -1;
    cvnWalkValues(image, [&](double v) {
        int x = gridIndex((v - c) * scale);
        if (previous >= 0) {
            char* cell = grid + x * GRID_SIDE + previous;
            if (!*cell) {
                *cell = 1;
                ++marked;
            }
        }
        previous = x;
    });
    return GRID_CELLS - marked;
}

#define EMPTY_EXPECTED 141909
#define EMPTY_BOUND    580

TST_BODY_LINE(cvRandUniOverlap);
/* Overlapping-points test of uniformly distributed numbers. */
int cvRandUniOverlap(void)
{
    if (!tstRegisterTest("vekNoiseImage",
                         "Overlapping-points test of uniformly distributed numbers",
                         "Algorithm", cvRandUniOverlap, "cvRandUniOverlap", __FILE__,
                         cvRandUniOverlapLine))
        return TST_UNDEF;
    CvnRun run;
    int seed;
    if (!cvnReadParameters(CVN_KIND_PAIRS, &run, &seed)) return TST_UNDEF;
    char* grid = (char*)guardcAlloc(GRID_CELLS, 1, __FILE__, __LINE__);
    if (!grid) return TST_UNDEF;
    cvnSeedRun(seed);
    for (int set = run.first; set <= run.last; ++set) {
        cvnSetLine(set);
        int sum = 0;
        for (int trial = 0; trial < 4; ++trial) {
            double c, d;
            VekImage* image = cvnNoisyImage(set, CVN_KIND_PAIRS, false, cvnInitFullUniform, &c, &d);
            if (!image) {
                guardFree(grid, __FILE__, __LINE__);
                return cvnOutOfMemory();
            }
            sum += cvRandEmptyCells(image, c, d, grid);
            tvekDeleteImage(image);
        }
        int mean = sum / 4;
        if (mean - EMPTY_EXPECTED > EMPTY_BOUND || EMPTY_EXPECTED - mean > EMPTY_BOUND) {
            char detail[64];
            snprintf(detail, sizeof detail, "false = %d (true = 141909 +- 290)\n", mean);
            if (cvnFailSet(&run, set, detail)) break;
        }
    }
    cvnListFails(&run);
    guardFree(grid, __FILE__, __LINE__);
    return cvnRunResult(&run);
}

/* ---- Serial correlation ----------------------------------------------------- */

/* Correlation of each value with the next one, the last paired with the
   first; the number of values goes to *n. The sums are taken of u less the
   first u: with the last value paired with the first, n P - S^2 and
   n Q - S^2 do not change under such a shift, and equal values then give
   D = 0 exactly instead of a rounding residue. */
double cvRandSerialCoef(VekImage* image, double c, double d, double* n)
{
    double s = 0, q = 0, p = 0;
    double shift = 0, previous = 0;
    long count = 0;
    cvnWalkValues(image, [&](double v) {
        double u = (v - c) / d;
        if (count == 0) shift = u;
        u -= shift;
        if (count > 0) p += previous * u;
        s += u;
        q += u * u;
        previous = u;
        ++count;
    });
    /* The first shifted value is 0, and so its product with the last. */
    double values = (double)count;
    *n = values;
    double denominator = values * q - s * s;
    return fabs(denominator) > 1e-24 ? (values * p - s * s) / denominator : 0.0;
}

TST_BODY_LINE(cvRandUniSerialCorr);
/* Checks serial correlation of the uniformly distributed numbers. */
int cvRandUniSerialCorr(void)
{
    if (!tstRegisterTest("vekNoiseImage",
                         "Checks serial correlation of the uniformly distributed numbers",
                         "Algorithm", cvRandUniSerialCorr, "cvRandUniSerialCorr", __FILE__,
                         cvRandUniSerialCorrLine))
        return TST_UNDEF;
    CvnRun run;
    if (!cvnStartRun(CVN_KIND_MOMENTS, &run)) return TST_UNDEF;
    for (int set = run.first; set <= run.last; ++set) {
        cvnSetLine(set);
        double sum = 0, n = 0;
        for (int trial = 0; trial < 10; ++trial) {
            double c, d;
            VekImage* image = cvnNoisyImage(set, CVN_KIND_MOMENTS, false, cvnInitFullUniform, &c, &d);
            if (!image) return cvnOutOfMemory();
            sum += cvRandSerialCoef(image, c, d, &n);
            tvekDeleteImage(image);
        }
        double coef = sum / 10;
        double mu = -1 / (n - 1);
        double sigma = 2 * sqrt(n * (n - 3) / (n + 1)) / (n - 1);
        if (!(mu - sigma < coef && coef < mu + sigma)) {
            char detail[80];
            snprintf(detail, sizeof detail, "fact=%8.5f true=[%8.5f,%8.5f]\n", coef,
                     mu - sigma, mu + sigma);
            if (cvnFailSet(&run, set, detail)) break;
        }
    }
    return cvnFinishRun(&run);
}
