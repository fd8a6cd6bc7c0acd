// User processes: the caller's function per value (saturated to the depth)
// and per pixel (across depths and layouts), over ROIs, channels of
// interest, masks, tiles and in place, a function that raises an error, and
// the calls the library refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

#include "vek_testimg.h"

namespace vek_user_test {

using namespace testimg;

namespace {

// ---- Functions handed to the library -------------------------------------------------

// f of the value as a double, truncated to 64 bits, low 32 bits returned.
int wrapped(double v) { return (int)(uint32_t)(int64_t)std::trunc(v); }

// The sum is formed as a double because int overflow is undefined: 2147483647 + 33 becomes
// 2147483680, whose low 32 bits read as -2147483616.
int add33(int v) { return wrapped(v + 33.0); }
int sub33(int v) { return wrapped(v - 33.0); }
// Even the square of -2147483648 is 2^62, which still fits the 64-bit step inside wrapped().
int square(int v) { return wrapped((double)v * v); }
// Truncation decides the result: 255 gives 170.0085 and so 170, while 1 gives 0.6667 and so 0.
int twoThirds(int v) { return wrapped(v * 0.6667); }
float add33FP(float v) { return (float)(v + 33.0); }
float plus07FP(float v) { return (float)(v + 0.7); }
float cubeFP(float v) { return v * v * v; }

// ---- One value ---------------------------------------------------------------------

struct ValueCase {
    int depth;
    int (*f)(int);
    float (*fp)(float);   // used when f is NULL
    // A double holds the 32-bit integers and the floats exactly, so one pair of fields serves the
    // integer and the floating-point rows and can be compared for equality.
    double in, out;
};

void PrintTo(const ValueCase& c, std::ostream* os)
{
    *os << "depth " << c.depth << ", " << c.in << " -> " << c.out;
}

class Value : public VekTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(Value, IsTheFunctionsResultSaturatedToTheDepth)
{
    const ValueCase& c = GetParam();
    // Three pixels under an alignment of 8 leave padding at the end of an 8-bit row, so the second
    // row is reached correctly only by way of the row step.
    VekImage* s = image(1, 0, c.depth, P, TL, 8, 3, 2);
    VekImage* d = image(1, 0, c.depth, P, TL, 8, 3, 2);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++) put(s, x, y, 0, c.in);
    // f takes precedence; a row for the floating-point call has to leave it null.
    if (c.f) vekUserProcess(s, d, c.f);
    else vekUserProcessFP(s, d, c.fp);
    EXPECT_EQ(vekGetErrStatus(), 0);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++) EXPECT_EQ(get(d, x, y), c.out) << x << ", " << y;
    release({s, d});
}

// The function's int result is clamped to the depth, not cut: -200 squared is 40000 and is stored
// in 16s as 32767. In 1u, 0 + 33 becomes 1 and 1 - 33 becomes 0. The 32s row uses 46340 because
// its square is the largest that still fits an int.
INSTANTIATE_TEST_SUITE_P(Int, Value, ::testing::Values(
    ValueCase{U8, add33, nullptr, 250, 255},
    ValueCase{U8, sub33, nullptr, 10, 0},
    ValueCase{U8, twoThirds, nullptr, 255, 170},
    ValueCase{U8, twoThirds, nullptr, 1, 0},
    ValueCase{S8, add33, nullptr, 120, 127},
    ValueCase{S8, sub33, nullptr, -120, -128},
    ValueCase{U16, add33, nullptr, 65530, 65535},
    ValueCase{U16, square, nullptr, 300, 65535},
    ValueCase{S16, add33, nullptr, 32760, 32767},
    ValueCase{S16, square, nullptr, -200, 32767},
    ValueCase{S16, sub33, nullptr, -32760, -32768},
    ValueCase{S32, square, nullptr, -46340, 2147395600},
    ValueCase{S32, sub33, nullptr, -7, -40},
    ValueCase{U1, add33, nullptr, 0, 1},
    ValueCase{U1, sub33, nullptr, 1, 0}));

// Float results are truncated toward zero for integer depths, and two rows pin this down together:
// 10.7 gives 10, which rules out rounding to nearest, and -4.3 gives -4, which rules out rounding
// down. Values beyond the depth saturate, as -8000000000 does to -2147483648.
INSTANTIATE_TEST_SUITE_P(FP, Value, ::testing::Values(
    ValueCase{F32, nullptr, cubeFP, 1.5, 3.375},
    ValueCase{F32, nullptr, add33FP, -1e30, -1e30f},
    ValueCase{U8, nullptr, add33FP, 250, 255},
    ValueCase{U8, nullptr, plus07FP, 10, 10},
    ValueCase{S8, nullptr, plus07FP, -5, -4},
    ValueCase{S8, nullptr, cubeFP, -6, -128},
    ValueCase{U16, nullptr, cubeFP, 41, 65535},
    ValueCase{S16, nullptr, add33FP, -32768, -32735},
    ValueCase{S32, nullptr, cubeFP, 1000, 1000000000},
    ValueCase{S32, nullptr, cubeFP, -2000, -2147483648.0}));

// ---- Regions, channels, masks, tiles, in place ------------------------------------

// Where the process applies: the same regions, channels and masks as the
// library's own scalar addition, which serves as the expected result.
struct Where {
    const char* what;
    int order, nChannels, alpha;
    bool srcRoi, dstRoi;
    int coi;              // of both ROIs
    bool srcMask, dstMask;
    bool srcTiled, dstTiled, inPlace;
};

void PrintTo(const Where& w, std::ostream* os) { *os << w.what; }

// Neither side is a multiple of the tile sizes used below, so the last column and row of tiles are
// partly filled: 19 splits into 8 + 8 + 3.
const int kW = 19, kH = 13;

VekImage* operand(const Where& w, int depth, bool src)
{
    VekImage* img = image(w.nChannels, w.alpha, depth, w.order, TL, 8, kW, kH);
    fill(img);
    // The destination's ROI reaches past the image and is cut to 13 x 10 from (6, 3); the source's
    // is 11 x 9 from (2, 1), so the call covers 11 x 9 pixels with different origins.
    if (src ? w.srcRoi : w.dstRoi)
        img->roi = src ? vekCreateROI(w.coi, 2, 1, 11, 9) : vekCreateROI(w.coi, 6, 3, 20, 20);
    if (src ? w.srcMask : w.dstMask) {
        VekImage* m = image(1, 0, U1, P, TL, 8, kW, kH);
        // The two masks follow different rules, so taking one for the other is noticed: at (0, 2)
        // the source's sum is 2 and selects, the destination's is 4 and does not. Both leave out
        // about a quarter of the pixels.
        for (int y = 0; y < kH; y++)
            for (int x = 0; x < kW; x++) put(m, x, y, 0, (x * 3 + y * (src ? 1 : 2)) % 4 != 0);
        img->maskROI = m;
    }
    return img;
}

class Process : public VekTest, public ::testing::WithParamInterface<Where> {};

TEST_P(Process, MatchesTheScalarArithmetic)
{
    const Where& w = GetParam();
    for (int depth : {U8, S16, S32, F32}) {
        VekImage* s = operand(w, depth, true);
        VekImage* d = w.inPlace ? s : operand(w, depth, false);
        // The clone and the scalar addition must come before the user process, which overwrites s
        // when it works in place. The clone also carries the destination's old pixels, the
        // expected values wherever nothing may be written.
        VekImage* want = vekCloneImage(d);
        if (depth == F32) vekAddSFP(s, want, 33.0f);
        else vekAddS(s, want, 33);
        TileStore* ts = w.srcTiled ? new TileStore(s, 8, 8) : nullptr;
        // In place, source and destination must share one store, otherwise the call would read one
        // copy and write another. An in-place row therefore sets both tiled flags or neither.
        TileStore* td = w.dstTiled ? (w.inPlace ? ts : new TileStore(d, 16, 8)) : nullptr;
        VekImage* src = ts ? ts->tiled() : s;
        VekImage* dst = td ? td->tiled() : d;
        // A tiled header is created without ROI and mask and borrows those of the plain image
        // here. The plain image keeps ownership; the store's destructor names just the header and
        // the tile record.
        for (VekImage* t : {src, dst}) {
            const VekImage* plain = t == src ? s : d;
            t->roi = plain->roi;
            t->maskROI = plain->maskROI;
        }
        if (depth == F32) vekUserProcessFP(src, dst, add33FP);
        else vekUserProcess(src, dst, add33);
        EXPECT_EQ(vekGetErrStatus(), 0) << "depth " << depth;
        if (td) {
            EXPECT_EQ(td->open(), 0);
            // The results are still in the tiles; the comparison reads d, so they are copied back
            // first.
            td->flush();
        }
        // Compares whole images, so a write outside the ROI, under a cleared mask bit or into a
        // channel that is not addressed fails too.
        for (int c = 0; c < w.nChannels; c++)
            for (int y = 0; y < kH; y++)
                for (int x = 0; x < kW; x++)
                    ASSERT_EQ(get(d, x, y, c), get(want, x, y, c))
                        << "depth " << depth << ": " << x << ", " << y << ", " << c;
        // In place td is ts, and d is s below; the comparisons keep either from being released
        // twice.
        if (td != ts) delete td;
        delete ts;
        release({want, s});
        if (d != s) release({d});
    }
}

// In the in-place rows the destination is the source image itself, so the destination's ROI and
// mask flags are not consulted.
INSTANTIATE_TEST_SUITE_P(Layouts, Process, ::testing::Values(
    Where{"whole images", P, 1, 0, false, false, 0, false, false, false, false, false},
    Where{"ROIs, plane order", L, 3, 0, true, true, 0, false, false, false, false, false},
    Where{"channel of interest", P, 3, 0, true, true, 2, false, false, false, false, false},
    Where{"alpha channel kept", P, 4, 4, true, true, 0, false, false, false, false, false},
    Where{"both masks", L, 3, 0, true, true, 0, true, true, false, false, false},
    Where{"tiled source", P, 3, 0, true, true, 0, false, true, true, false, false},
    Where{"tiled destination", L, 4, 4, true, true, 0, true, false, false, true, false},
    Where{"in place", P, 3, 0, true, false, 0, false, false, false, false, true},
    Where{"in place, tiled", L, 3, 0, true, false, 3, true, false, true, true, true}));

// ---- Per pixel ----------------------------------------------------------------------

double readElement(const VekImage* img, const void* pixel, int c)
{
    const char* p = (const char*)pixel;
    switch (img->depth) {
    case U8: return ((const uint8_t*)p)[c];
    case S8: return ((const int8_t*)p)[c];
    case U16: return ((const uint16_t*)p)[c];
    case S16: return ((const int16_t*)p)[c];
    case S32: return ((const int32_t*)p)[c];
    }
    return ((const float*)p)[c];
}

void writeElement(const VekImage* img, void* pixel, int c, double v)
{
    char* p = (char*)pixel;
    // Clamps to the range from -2^31 to 2^32 - 1 and drops the fraction before the depth's own
    // limits apply. The conversions below are thus made from values in range; 300.9 ends as 255 in
    // 8u. Since fmin prefers a number to a NaN, a NaN ends as the depth's maximum.
    if (img->depth != F32) v = std::trunc(std::fmax(std::fmin(v, 4294967295.0), -2147483648.0));
    switch (img->depth) {
    case U8: ((uint8_t*)p)[c] = (uint8_t)std::fmin(std::fmax(v, 0), 255); return;
    case S8: ((int8_t*)p)[c] = (int8_t)std::fmin(std::fmax(v, -128), 127); return;
    case U16: ((uint16_t*)p)[c] = (uint16_t)std::fmin(std::fmax(v, 0), 65535); return;
    case S16: ((int16_t*)p)[c] = (int16_t)std::fmin(std::fmax(v, -32768), 32767); return;
    case S32: ((int32_t*)p)[c] = (int32_t)std::fmin(v, 2147483647); return;
    }
    ((float*)p)[c] = (float)v;
}

// Leaves the alpha channel out of the count. Callers then use indices 0 to n - 1 as colours, which
// holds while alpha is the last channel.
int colourChannels(const VekImage* img) { return img->nChannels - (img->alphaChannel ? 1 : 0); }

// Channel i of the destination becomes 0.6 of source channel i and 0.4 of
// the next source channel, saturated to the destination's depth.
void mixPixel(VekImage* src, void* sp, VekImage* dst, void* dp)
{
    int n = colourChannels(dst);
    // The index below wraps by the destination's count, so it fits the source only when both have
    // as many colours. A callback has no return value to fail with and reports through vekError.
    if (colourChannels(src) != n) {
        vekError(-5, "mixPixel", "src->nChannels != dst->nChannels", __FILE__, __LINE__);
        return;
    }
    // For 10, 20, 30 this gives 6 + 8 = 14, 12 + 12 = 24 and 18 + 4 = 22. The last channel reads
    // source channel 0 after destination channel 0 was written, so sp and dp must be separate
    // storage.
    for (int i = 0; i < n; i++)
        writeElement(dst, dp, i,
                     readElement(src, sp, i) * 0.6 + readElement(src, sp, (i + 1) % n) * 0.4);
}

// 100 added to source channel coi - 1 (or to every colour channel) into the
// destination's, saturated to the destination's depth.
void add100Pixel(VekImage* src, void* sp, VekImage* dst, void* dp)
{
    // A channel of interest counts from 1, and 0 means that none is chosen. Both images must
    // choose one or neither may.
    int a = src->roi ? src->roi->coi : 0, b = dst->roi ? dst->roi->coi : 0;
    if ((a == 0) != (b == 0)) {
        vekError(-5, "add100Pixel", "roi->coi is bad", __FILE__, __LINE__);
        return;
    }
    // The library hands over the whole pixel and leaves the selection to the function. With 2 into
    // 1, source element 1 holds -2000 and destination element 0 becomes -1900.
    if (a) {
        writeElement(dst, dp, b - 1, readElement(src, sp, a - 1) + 100);
        return;
    }
    for (int i = 0; i < colourChannels(dst); i++)
        writeElement(dst, dp, i, readElement(src, sp, i) + 100);
}

struct PixelCase {
    const char* what;
    int srcDepth, srcOrder, srcChannels, srcAlpha, srcCoi;
    int dstDepth, dstOrder, dstChannels, dstAlpha, dstCoi;
    void (*f)(VekImage*, void*, VekImage*, void*);
    // The lengths must match srcChannels and dstChannels, since the test indexes them without a
    // check. An expected 9 marks a channel the function has to leave alone.
    std::vector<double> in, out;   // source pixel; destination pixel from 9, 9, ...
};

void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.what; }

class PixelProcess : public VekTest, public ::testing::WithParamInterface<PixelCase> {};

TEST_P(PixelProcess, HandsTheWholePixelsToTheFunction)
{
    const PixelCase& c = GetParam();
    VekImage* s = image(c.srcChannels, c.srcAlpha, c.srcDepth, c.srcOrder, TL, 8, 5, 3);
    VekImage* d = image(c.dstChannels, c.dstAlpha, c.dstDepth, c.dstOrder, TL, 8, 5, 3);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++) {
            for (int ch = 0; ch < c.srcChannels; ch++) put(s, x, y, ch, c.in[ch]);
            for (int ch = 0; ch < c.dstChannels; ch++) put(d, x, y, ch, 9);
        }
    // The ROI covers the whole image, so it brings in the channel of interest and nothing else.
    if (c.srcCoi) s->roi = vekCreateROI(c.srcCoi, 0, 0, 5, 3);
    if (c.dstCoi) d->roi = vekCreateROI(c.dstCoi, 0, 0, 5, 3);
    vekUserProcessPixel(s, d, c.f);
    EXPECT_EQ(vekGetErrStatus(), 0);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++)
            for (int ch = 0; ch < c.dstChannels; ch++)
                EXPECT_EQ(get(d, x, y, ch), c.out[ch]) << x << ", " << y << ", " << ch;
    release({s, d});
}

INSTANTIATE_TEST_SUITE_P(Layouts, PixelProcess, ::testing::Values(
    PixelCase{"mix, 8u pixel order", U8, P, 3, 0, 0, U8, P, 3, 0, 0, mixPixel,
              {10, 20, 30}, {14, 24, 22}},
    PixelCase{"mix, 8u plane order", U8, L, 3, 0, 0, U8, L, 3, 0, 0, mixPixel,
              {10, 20, 30}, {14, 24, 22}},
    PixelCase{"mix, alpha source into three channels", U8, L, 4, 4, 0, U8, P, 3, 0, 0,
              mixPixel, {10, 20, 30, 77}, {14, 24, 22}},
    PixelCase{"mix keeps the destination's alpha", S16, P, 3, 0, 0, S16, L, 4, 4, 0,
              mixPixel, {-10, 20, 30}, {2, 24, 14, 9}},
    PixelCase{"8u into 8u saturates", U8, P, 3, 0, 0, U8, P, 3, 0, 0, add100Pixel,
              {200, 1, 155}, {255, 101, 255}},
    PixelCase{"8u into 8s", U8, P, 3, 0, 0, S8, L, 3, 0, 0, add100Pixel,
              {200, 1, 0}, {127, 101, 100}},
    PixelCase{"8u into 16u", U8, L, 3, 0, 0, U16, P, 3, 0, 0, add100Pixel,
              {200, 1, 0}, {300, 101, 100}},
    PixelCase{"8u into 32f", U8, P, 3, 0, 0, F32, P, 3, 0, 0, add100Pixel,
              {200, 1, 0}, {300, 101, 100}},
    PixelCase{"8s into 8u", S8, P, 3, 0, 0, U8, P, 3, 0, 0, add100Pixel,
              {-100, -128, 27}, {0, 0, 127}},
    PixelCase{"channel 2 into channel 1", S32, L, 3, 0, 2, F32, P, 3, 0, 1, add100Pixel,
              {1, -2000, 3}, {-1900, 9, 9}}));

// ---- A function that raises an error ------------------------------------------------

int gCalls = 0;

int failOnThird(int v)
{
    // The third call raises the error and still returns a usable value, 13 for the input 12. The 0
    // expected at that place therefore shows that the library looks at the status before it
    // stores.
    if (++gCalls == 3) vekError(-5, "failOnThird", "the third value", __FILE__, __LINE__);
    return v + 1;
}

// Shares the counter with the int version, so the same expectations hold for both.
float failOnThirdFP(float v) { return (float)failOnThird((int)v); }

// Writes dp even on the failing call, yet the test expects that pixel to stay 0. This holds only
// if dp is not the destination's own memory and is stored after the status was looked at.
void failOnThirdPixel(VekImage*, void* sp, VekImage*, void* dp)
{
    ((uint8_t*)dp)[0] = (uint8_t)failOnThird(((uint8_t*)sp)[0]);
}

TEST_F(VekTest, AFunctionsErrorStopsTheCallWithItsStatus)
{
    for (int kind = 0; kind < 3; kind++) {
        VekImage* s = image(1, 0, U8, P, TL, 8, 4, 2);
        VekImage* d = image(1, 0, U8, P, TL, 8, 4, 2);
        for (int x = 0; x < 4; x++) put(s, x, 0, 0, 10 + x);
        gCalls = 0;
        if (kind == 0) vekUserProcess(s, d, failOnThird);
        else if (kind == 1) vekUserProcessFP(s, d, failOnThirdFP);
        else vekUserProcessPixel(s, d, failOnThirdPixel);
        EXPECT_EQ(vekGetErrStatus(), -5) << "kind " << kind;
        // The image has eight pixels, so a count of 3 proves that the rest were skipped, the
        // second row included.
        EXPECT_EQ(gCalls, 3) << "kind " << kind << ": no call after the error";
        EXPECT_EQ(get(d, 0, 0), 11);
        EXPECT_EQ(get(d, 1, 0), 12);
        EXPECT_EQ(get(d, 2, 0), 0) << "the failing value is not stored";
        EXPECT_EQ(get(d, 3, 0), 0);
        release({s, d});
        // Clears the -5 so that the next kind starts from 0 and has to raise its own error.
        vekSetErrStatus(0);
    }
}

TEST_F(VekTest, ACorrectCallLeavesTheStatusAsItWas)
{
    VekImage* s = image(1, 0, U8, P, TL, 8, 4, 2);
    // An error left from earlier must not be taken for one raised by the function: the three calls
    // have to do their work and keep the -2.
    vekSetErrStatus(-2);
    vekUserProcess(s, s, add33);
    EXPECT_EQ(vekGetErrStatus(), -2);
    vekUserProcessFP(s, s, add33FP);
    EXPECT_EQ(vekGetErrStatus(), -2);
    vekUserProcessPixel(s, s, add100Pixel);
    EXPECT_EQ(vekGetErrStatus(), -2);
    // The zeroed image went through the calls in place: 0 + 33 + 33 + 100 = 166, so none was
    // skipped.
    EXPECT_EQ(get(s, 3, 1), 166);
    release({s});
}

TEST_F(VekTest, RefusesUserProcessesWithoutAFunctionOrOnMismatchedImages)
{
    VekImage* u8 = image(3, 0, U8, P, TL, 8, 4, 4);
    VekImage* s8 = image(3, 0, S8, P, TL, 8, 4, 4);
    VekImage* f32 = image(3, 0, F32, P, TL, 8, 4, 4);
    VekImage* c1 = image(1, 0, U8, P, TL, 8, 4, 4);
    VekImage* plane = image(3, 0, U8, L, TL, 8, 4, 4);
    struct Case {
        const char* what;
        int kind;
        const VekImage* s;
        VekImage* d;
        bool noFunction;
    } cases[] = {
        {"no function", 0, u8, u8, true},
        {"no FP function", 1, f32, f32, true},
        {"no pixel function", 2, u8, s8, true},
        {"no source", 0, nullptr, u8, false},
        {"no destination", 2, u8, nullptr, false},
        {"32f to the int function", 0, f32, f32, false},
        {"depths differ", 0, u8, s8, false},
        {"FP depths differ", 1, u8, f32, false},
        {"channels differ", 0, u8, c1, false},
        {"orders differ", 1, u8, plane, false},
    };
    for (const Case& c : cases) {
        vekSetErrStatus(0);
        if (c.kind == 0) vekUserProcess(c.s, c.d, c.noFunction ? nullptr : add33);
        else if (c.kind == 1) vekUserProcessFP(c.s, c.d, c.noFunction ? nullptr : add33FP);
        else vekUserProcessPixel(c.s, c.d, c.noFunction ? nullptr : add100Pixel);
        EXPECT_EQ(vekGetErrStatus(), -5) << c.what;
    }
    // The images start at zero and the functions add 33 or 100, so a pixel processed in spite of
    // the refusal would show here.
    for (const VekImage* img : {u8, s8, f32, c1, plane})
        for (int i = 0; i < img->imageSize; i++) ASSERT_EQ(img->imageData[i], 0);
    release({u8, s8, f32, c1, plane});
}

} // namespace

}  // namespace vek_user_test
