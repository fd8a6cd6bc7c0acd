/*
 * fltcompare.cpp - the filter tests' per-depth comparison of a library
 * result with a reference result.
 */
#include "fltcompare.h"
#include "fltpixel.h"
#include "tstcore.h"

#include <math.h>

#include <type_traits>

// Judges a library result against a reference result value by value and reports the first
// mismatch. The public functions for 8U to 32F each pass their pixel accessor and element type to
// one template, which asks a shared rule about each value; 1U has its own loop because a bit has
// no address of its own. In both loops the running result doubles as the "nothing reported yet"
// flag, so it must drop to 0 only after the report. Scanning goes on after a mismatch, so that the
// difference image and the error maxima cover the whole image.
#define FLT_OUT (TW_RUN | TW_CON | TW_SUM)

/* The mask's bit at (row, col) of its ROI; positions beyond the mask's
   region select nothing and read 0, so a report never reads past it. */
static int maskBit(const VekImage* mask, int row, int col)
{
    int width, height;
    fltRoiSize(mask, &width, &height);
    if (row >= height || col >= width) return 0;
    unsigned bit = fltPixelAddr1U(mask, row, col, 1);
    const unsigned char* data = (const unsigned char*)mask->imageData;
    // Bits count from the most significant end: bit 10 lies in byte 1 and is shifted down by 5.
    return (data[bit / 8] >> (7 - bit % 8)) & 1;
}

// Applies the same row and col to each mask, counted from that mask's own ROI. Images without a
// mask add no line.
static void writeMaskLines(const VekImage* src, const VekImage* standard,
                           const VekImage* actual, int row, int col)
{
    if (src->maskROI)
        tstWrite(FLT_OUT, "src->maskROI value =%d\n", maskBit(src->maskROI, row, col));
    if (standard->maskROI)
        tstWrite(FLT_OUT, "standard dst maskROI value =%d\n",
                 maskBit(standard->maskROI, row, col));
    if (actual->maskROI)
        tstWrite(FLT_OUT, "actual dst maskROI value =%d\n",
                 maskBit(actual->maskROI, row, col));
}

// Leaves the depth to the caller: the member of the family that was called already fixes the
// element type used for both images.
static bool sameSize(const VekImage* a, const VekImage* b)
{
    return a->width == b->width && a->height == b->height && a->nChannels == b->nChannels;
}

/* Holds both results without their ROIs while it lives. */
struct RoiDetach {
    VekImage* standard;
    VekImage* actual;
    VekROI* standardRoi;
    VekROI* actualRoi;
    // The initialisers save both ROI pointers before the body clears them. The images stay the
    // caller's; only their roi fields are borrowed.
    RoiDetach(VekImage* s, VekImage* a)
        : standard(s), actual(a), standardRoi(s->roi), actualRoi(a->roi)
    {
        s->roi = nullptr;
        a->roi = nullptr;
    }
    // Runs at every return after construction, so no exit of a comparison has to put the ROIs back
    // by hand.
    ~RoiDetach()
    {
        standard->roi = standardRoi;
        actual->roi = actualRoi;
    }
};

/* Whether actual value a differs from standard value s, by the rule of the
   source's depth; updates the error outputs. */
static bool valueDiffers(bool floatRule, double a, double s, double absTol,
                         double relThreshold, double relTol, double* maxAbsErr,
                         double* maxRelErrPct)
{
    // Relative errors are taken against the actual value, not the standard one, so swapping the
    // two arguments can change the verdict.
    double e = fabs(a - s), m = fabs(a);
    // A NaN fails every > test, so it needs its own check to be recorded. Once stored it stays,
    // because no later e compares greater than NaN.
    if (isnan(e) || e > *maxAbsErr) *maxAbsErr = e;
    if (isnan(e)) return true;

    if (!floatRule) {
        // With threshold 10000 and relTol 0.001, a = 20000 against s = 20010 gives r = 0.0005 and
        // matches, although e is 10.
        if (m > relThreshold) {
            double r = e / m;
            if (r * 100.0 > *maxRelErrPct) *maxRelErrPct = r * 100.0;
            return r > relTol;
        }
        // Small values fall back to the absolute limit: with absTol 1, 100 against 102 differs and
        // 100 against 101 does not.
        return e > absTol;
    }
    // Here relTol serves first as an absolute limit; absTol plays no part for a 32F source. With
    // 0.001, a = 0.5 against s = 0.502 differs.
    bool differs = e > relTol;
    // For a relTol of 0 or more this also keeps a zero a out of the division.
    if (m > relTol) {
        double r = e / m;
        if (r * 100.0 > *maxRelErrPct) *maxRelErrPct = r * 100.0;
        // Large values get a second chance: 20000 against 20010 fails the absolute test, but r =
        // 0.0005 clears it again when the threshold is 10000. A value that already matched is
        // never turned into a difference here.
        if (differs && m > relThreshold) differs = r > relTol;
    }
    return differs;
}

// addr returns a pointer to one element, with row and col from 0 and channels from 1. Values are
// widened to double before they are subtracted, so extreme 32S values cannot overflow.
template <typename T>
static int compareImages(const VekImage* src, VekImage* standard, VekImage* actual,
                         VekImage* diffImage, double absTol, double relThreshold,
                         double relTol, double* maxAbsErr, double* maxRelErrPct,
                         T* (*addr)(const VekImage*, int, int, int), T mark)
{
    if (!sameSize(standard, actual)) return 0;
    RoiDetach detach(standard, actual);
    *maxAbsErr = 0;
    *maxRelErrPct = 0;
    // Taken from src and not from T, so integer results made from a 32F source are judged by the
    // float rule.
    bool floatRule = src->depth == VEK_DEPTH_32F;
    int result = 1;
    for (int row = 0; row < standard->height; ++row)
        for (int col = 0; col < standard->width; ++col)
            for (int ch = 1; ch <= standard->nChannels; ++ch) {
                T s = *addr(standard, row, col, ch);
                T a = *addr(actual, row, col, ch);
                // Called for each value, even after the first mismatch, as it also keeps the error
                // maxima up to date.
                if (!valueDiffers(floatRule, (double)a, (double)s, absTol, relThreshold,
                                  relTol, maxAbsErr, maxRelErrPct))
                    continue;
                if (result) {
                    // The value is printed as a double or as an unsigned, and each branch has the
                    // format that fits. Going through int sign-extends first, so an 8S value of -1
                    // is printed as FFFFFFFF.
                    if constexpr (std::is_floating_point<T>::value)
                        tstWrite(FLT_OUT,
                                 "diff. image data: channel=%d string=%d colomn=%d: "
                                 "it is %g  instead of %g\n",
                                 ch, row, col, (double)a, (double)s);
                    else
                        tstWrite(FLT_OUT,
                                 "diff. image data: channel=%d string=%d colomn=%d: "
                                 "it is %X  instead of %X\n",
                                 ch, row, col, (unsigned)(int)a, (unsigned)(int)s);
                    writeMaskLines(src, standard, actual, row, col);
                }
                // A pixel that differs in several channels is simply marked again with the same
                // values.
                if (diffImage) {
                    *addr(diffImage, row, col, 1) = mark;
                    for (int c = 2; c <= standard->nChannels; ++c)
                        *addr(diffImage, row, col, c) = 0;
                }
                result = 0;
            }
    return result;
}

int fltCompareImages1U(const VekImage* src, VekImage* standard, VekImage* actual,
                       VekImage* diffImage, double absTol, double relThreshold,
                       double relTol, double* maxAbsErr, double* maxRelErrPct)
{
    (void)absTol;
    (void)relThreshold;
    (void)relTol;
    if (!sameSize(standard, actual)) return 0;
    RoiDetach detach(standard, actual);
    *maxAbsErr = 0;
    *maxRelErrPct = 0;
    const unsigned char* sData = (const unsigned char*)standard->imageData;
    const unsigned char* aData = (const unsigned char*)actual->imageData;
    // A null dData later stands for "no marking".
    unsigned char* dData = diffImage ? (unsigned char*)diffImage->imageData : NULL;
    int result = 1;
    for (int row = 0; row < standard->height; ++row)
        for (int col = 0; col < standard->width; ++col)
            for (int ch = 1; ch <= standard->nChannels; ++ch) {
                // Each image gets its own bit position, since rows may be laid out differently in
                // the two.
                unsigned sBit = fltPixelAddr1U(standard, row, col, ch);
                unsigned aBit = fltPixelAddr1U(actual, row, col, ch);
                unsigned char sByte = sData[sBit / 8], aByte = aData[aBit / 8];
                if (((sByte >> (7 - sBit % 8)) & 1) == ((aByte >> (7 - aBit % 8)) & 1))
                    continue;
                if (result) {
                    tstWrite(FLT_OUT,
                             "diff. image data: channel=%d string=%d colomn=%d: "
                             "it is %X  instead of %X\n",
                             ch, row, col, (unsigned)aByte, (unsigned)sByte);
                    writeMaskLines(src, standard, actual, row, col);
                }
                if (dData) {
                    unsigned dBit = fltPixelAddr1U(diffImage, row, col, 1);
                    // Sets one bit and keeps its neighbours: for dBit 10 the value 0x20 is ORed
                    // into byte 1. Nothing is cleared, so marks show only where the bit was 0
                    // before.
                    dData[dBit / 8] = (unsigned char)(dData[dBit / 8] | (0x80 >> (dBit % 8)));
                }
                result = 0;
            }
    return result;
}

int fltCompareImages8U(const VekImage* src, VekImage* standard, VekImage* actual,
                       VekImage* diffImage, double absTol, double relThreshold,
                       double relTol, double* maxAbsErr, double* maxRelErrPct)
{
    return compareImages<uint8_t>(src, standard, actual, diffImage, absTol, relThreshold,
                                  relTol, maxAbsErr, maxRelErrPct, fltPixelAddr8U,
                                  FLT_DIFF_MARK);
}

int fltCompareImages8S(const VekImage* src, VekImage* standard, VekImage* actual,
                       VekImage* diffImage, double absTol, double relThreshold,
                       double relTol, double* maxAbsErr, double* maxRelErrPct)
{
    // The mark of 127 is the largest int8_t value, so it fits this type as well as the wider ones.
    return compareImages<int8_t>(src, standard, actual, diffImage, absTol, relThreshold,
                                 relTol, maxAbsErr, maxRelErrPct, fltPixelAddr8S,
                                 FLT_DIFF_MARK);
}

int fltCompareImages16U(const VekImage* src, VekImage* standard, VekImage* actual,
                        VekImage* diffImage, double absTol, double relThreshold,
                        double relTol, double* maxAbsErr, double* maxRelErrPct)
{
    return compareImages<uint16_t>(src, standard, actual, diffImage, absTol, relThreshold,
                                   relTol, maxAbsErr, maxRelErrPct, fltPixelAddr16U,
                                   FLT_DIFF_MARK);
}

int fltCompareImages16S(const VekImage* src, VekImage* standard, VekImage* actual,
                        VekImage* diffImage, double absTol, double relThreshold,
                        double relTol, double* maxAbsErr, double* maxRelErrPct)
{
    return compareImages<int16_t>(src, standard, actual, diffImage, absTol, relThreshold,
                                  relTol, maxAbsErr, maxRelErrPct, fltPixelAddr16S,
                                  FLT_DIFF_MARK);
}

int fltCompareImages32S(const VekImage* src, VekImage* standard, VekImage* actual,
                        VekImage* diffImage, double absTol, double relThreshold,
                        double relTol, double* maxAbsErr, double* maxRelErrPct)
{
    return compareImages<int32_t>(src, standard, actual, diffImage, absTol, relThreshold,
                                  relTol, maxAbsErr, maxRelErrPct, fltPixelAddr32S,
                                  FLT_DIFF_MARK);
}

int fltCompareImages32F(const VekImage* src, VekImage* standard, VekImage* actual,
                        VekImage* diffImage, double absTol, double relThreshold,
                        double relTol, double* maxAbsErr, double* maxRelErrPct)
{
    return compareImages<float>(src, standard, actual, diffImage, absTol, relThreshold,
                                relTol, maxAbsErr, maxRelErrPct, fltPixelAddr32F,
                                (float)FLT_DIFF_MARK);
}
