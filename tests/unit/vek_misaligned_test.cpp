// Pixel data at an odd address: every kernel family of libvek on 16u, 32s
// and 32f images (and the 32f outputs of 8u sources) whose data starts 3
// bytes past a 32-byte boundary, as the timing runs' cacheLineOffset puts
// it, gives the bytes and values of the same call on data at the boundary.
// Results agree on x86 either way; what the table is for is the sanitized
// run of libvek (tests/asan/asan.cmake), whose alignment check fails a
// kernel that reads or writes such data through a typed pointer that
// assumes the type's alignment.
#include "vek_testimg.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vek_misaligned_test {

namespace {

using namespace testimg;

// Runs each library call of a table twice, once on image data at a 32-byte boundary and once on
// data kOdd bytes past it, and compares what the two runs leave behind. cases() holds the calls,
// rows() pairs each with its depths, and OddAddress runs one such pair per test. A call gets its
// images from the Trial it is handed and reports scalar results through note(), and the test
// matches both by position. A call must therefore make its images and notes in the same sequence
// in both runs; the aligned run is the only reference.
const int kOdd = 3;
const int W = 37, H = 11;   // rows long enough for every vector loop and a tail

// The images and values of one run of a case: every image made here lives
// in a buffer of its own, its data kOdd bytes past a 32-byte boundary (or
// on it), and goes on the list that the two runs compare.
class Trial {
public:
    explicit Trial(int offset) : offset_(offset) {}
    ~Trial()
    {
        // The destructor body runs before the members are destroyed, so the buffers in bufs_ still
        // exist while the headers that point into them are released.
        for (VekImage* img : imgs_) vekDeallocate(img, VEK_IMAGE_ALL);
    }

    // A pixel-order image of the depth, filled with a pattern of moderate
    // values (the same in both runs) unless blank.
    VekImage* make(int nChannels, int depth, int w = W, int h = H, int alpha = 0,
                   bool blank = false, const char* model = "RGB", const char* seq = "RGB")
    {
        VekImage* img = vekCreateImageHeader(nChannels, alpha, depth, model, seq, P, TL, 4, w, h,
                                             nullptr, nullptr, nullptr, nullptr);
        if (!img) return nullptr;
        // The 64 spare bytes cover the worst case: up to 31 to reach the boundary, then the
        // imageSize + 32 bytes cleared below, which makes imageSize + 63. A larger offset than 32
        // would need more.
        bufs_.emplace_back(new char[(size_t)img->imageSize + 64]);
        char* base = bufs_.back().get();
        // Rounds up to the next multiple of 32: an address that leaves 16 moves on by 16, and the
        // outer % 32 turns the 32 of an already aligned address into 0.
        base += (32 - (uintptr_t)base % 32) % 32;
        // The test compares whole rows, padding included, and a kernel may leave parts of a blank
        // destination alone. Without the clearing those bytes would be whatever the heap held and
        // differ between the runs.
        std::memset(base, 0, (size_t)img->imageSize + 32);
        img->imageData = base + offset_;
        img->imageDataOrigin = nullptr;   // the buffer is the run's
        imgs_.push_back(img);
        if (!blank) {
            // Taken after the push, so the first image of a run has seed 1 and two sources of one
            // case differ. Where several make() calls are arguments of one library call, the
            // compiler picks their order and with it the seeds; that is harmless because no result
            // is checked against a fixed number.
            const int seed = (int)imgs_.size();
            for (int c = 0; c < nChannels; c++)
                for (int y = 0; y < h; y++)
                    for (int x = 0; x < w; x++) put(img, x, y, c, value(depth, x, y, c, seed));
        }
        return img;
    }

    // For results that live outside the images, such as return values and output parameters. The
    // position in the list is what pairs a value with its counterpart in the other run.
    void note(double v) { values_.push_back(v); }

    // Sources are on this list as well as destinations, so a kernel that writes to its source in
    // one run alone is noticed too.
    const std::vector<VekImage*>& images() const { return imgs_; }
    const std::vector<double>& values() const { return values_; }

    static double value(int depth, int x, int y, int c, int seed)
    {
        // k lies in 0 .. 96, which gives 30 .. 222 for 8u, 500 .. 58100 for 16u and -40000 ..
        // 56000 for 32s, all inside their types. At x 5, y 3, c 1, seed 1 the sum is 35 + 39 + 29
        // + 5 + 3 = 111, so k is 14 and a 16u pixel gets 8900.
        const int k = (x * 7 + y * 13 + c * 29 + seed * 5 + (x * y) % 7 * 3) % 97;
        switch (depth) {
        case U8: return k * 2 + 30;
        case U16: return k * 600 + 500;
        case S16: return k * 300 - 14000;
        case S32: return k * 1000 - 40000;
        }
        // Reached for 32f, with values from -11.5 to 24.5. They are multiples of 1/8, so a float
        // holds them exactly.
        return k * 0.375 - 11.5;
    }

private:
    int offset_;
    // Growing the vector moves the pointers and not the blocks they own, so the imageData of
    // earlier images stays valid while a case makes more.
    std::vector<std::unique_ptr<char[]>> bufs_;
    std::vector<VekImage*> imgs_;
    std::vector<double> values_;
};

// One entry of the table. The name goes into the GoogleTest test name together with the depth, so
// it may hold only letters, digits and underscores, and must be unique among entries that share a
// depth. The call has to succeed at each depth listed, since the test stops on a nonzero status.
struct MisalignedCase {
    const char* name;
    std::vector<int> depths;
    std::function<void(Trial&, int depth)> call;
};

using Call2 = void (*)(const VekImage*, VekImage*);
using Call3 = void (*)(const VekImage*, const VekImage*, VekImage*);

// src -> dst of one format.
MisalignedCase unary(const char* name, std::vector<int> depths, Call2 f, int nChannels = 3)
{
    // Captures by value, because the lambda outlives this helper's parameters. The source is made
    // in a statement of its own, so it has seed 1 whatever order the compiler gives to arguments.
    return {name, depths, [f, nChannels](Trial& r, int d) {
                VekImage* s = r.make(nChannels, d);
                f(s, r.make(nChannels, d, W, H, 0, true));
            }};
}

MisalignedCase binary(const char* name, std::vector<int> depths, Call3 f)
{
    // The operands get seeds 1 and 2 and so different contents; with equal ones a subtract or xor
    // would give zeros throughout.
    return {name, depths, [f](Trial& r, int d) {
                VekImage* a = r.make(3, d);
                VekImage* b = r.make(3, d);
                f(a, b, r.make(3, d, W, H, 0, true));
            }};
}

// Smaller kernels are cut out of this array by pointer: kernel5x5 + 3 supplies the nine values -1,
// 3, 0, 1, 2, 1, 0, 2, 0 of a 3 x 3 kernel, and + 5 the column 0, 1, 2, 1, 0. Changing or
// shortening the array changes those cases as well.
int kernel5x5[25] = {1, 2, 0, -1, 3, 0, 1, 2, 1, 0, 2, 0, 4, 0, 1,
                     1, -1, 0, 2, 1, 3, 0, 1, 0, 2};
float kernel5x5f[25] = {0.5f, 1, 0, -1, 0.25f, 0, 1, 2, 1, 0, 2, 0, 4, 0, 1,
                        1, -1.5f, 0, 2, 1, 0.75f, 0, 1, 0, 2};

// The length of a depth list is the number of tests an entry turns into, so an entry with kAll
// runs three times.
const std::vector<int> kAll = {U16, S32, F32};
const std::vector<int> kInts = {U16, S32};
const std::vector<int> k16and32f = {U16, F32};
const std::vector<int> kFloat = {F32};

const double kAffine[2][3] = {{0.9, 0.2, 1.5}, {-0.15, 1.1, 0.5}};
const double kBilinear[2][4] = {{0.001, 0.9, 0.1, 1.0}, {0.002, -0.1, 1.05, 0.5}};
const double kPerspective[3][3] = {{0.9, 0.1, 1.0}, {-0.1, 1.0, 0.5}, {0.001, 0.002, 1.0}};

// To add an entry, take its images from the Trial, so that they get the offset and are compared
// and released, and note any scalar result. Other library objects, such as kernels, twists and
// wavelet tables, are the entry's own to delete.
std::vector<MisalignedCase> cases()
{
    std::vector<MisalignedCase> v = {
        // Element-wise arithmetic, logic, set and copy.
        binary("add", kAll, vekAdd),
        binary("subtract", kAll, vekSubtract),
        binary("multiply", kAll, vekMultiply),
        binary("and", kInts, vekAnd),
        binary("xor", kInts, vekXor),
        binary("multiplyscale", {U16}, vekMultiplyScale),
        unary("abs", {S32, F32}, vekAbs),
        unary("square", kAll, vekSquare),
        unary("copy", kAll, vekCopy),
        unary("not", kInts, vekNot),
        {"adds", kInts, [](Trial& r, int d) { vekAddS(r.make(3, d), r.make(3, d, W, H, 0, true), 7); }},
        {"multiplysfp", kFloat,
         [](Trial& r, int d) { vekMultiplySFP(r.make(3, d), r.make(3, d, W, H, 0, true), 1.5f); }},
        {"lshifts", kInts, [](Trial& r, int d) { vekLShiftS(r.make(3, d), r.make(3, d, W, H, 0, true), 2); }},
        {"rshifts", kInts, [](Trial& r, int d) { vekRShiftS(r.make(3, d), r.make(3, d, W, H, 0, true), 3); }},
        {"multiplysscale", {U16},
         [](Trial& r, int d) { vekMultiplySScale(r.make(3, d), r.make(3, d, W, H, 0, true), 40000); }},
        {"set", kInts, [](Trial& r, int d) { vekSet(r.make(3, d), 1234); }},
        {"setfp", kFloat, [](Trial& r, int d) { vekSetFP(r.make(3, d), 2.5f); }},
        {"exchange", kAll, [](Trial& r, int d) { vekExchange(r.make(3, d), r.make(3, d)); }},
        {"threshold", kInts,
         [](Trial& r, int d) { vekThreshold(r.make(3, d), r.make(3, d, W, H, 0, true), 20000); }},
        {"greater", kAll,
         [](Trial& r, int d) { r.note(vekGreater(r.make(3, d), r.make(3, d), r.make(1, U1, W, H, 0, true))); }},
        {"minmaxfp", kFloat, [](Trial& r, int d) {
             // The call reads its image and delivers through these variables, so without the notes
             // nothing it computes would be compared.
             float lo = 0, hi = 0;
             r.note(vekMinMaxFP(r.make(1, d), &lo, &hi));
             r.note(lo);
             r.note(hi);
         }},
        {"userprocessfp", kFloat, [](Trial& r, int d) {
             vekUserProcessFP(r.make(3, d), r.make(3, d, W, H, 0, true),
                              [](float v) { return v * 2 - 1; });
         }},
        {"pixelio", kAll, [](Trial& r, int d) {
             VekImage* img = r.make(3, d);
             // Room for the widest pixel used here: three channels of four bytes take 12 of the
             // 16.
             char pixel[16];
             vekGetPixel(img, 5, 3, pixel);
             vekPutPixel(img, 9, 4, pixel);
         }},
        // Conversion, scaling, bit reduction, twists, tables, noise.
        {"convert", kInts, [](Trial& r, int d) {
             // The destination has the other integer depth, so the two rows of this entry cover
             // 16u to 32s and 32s to 16u.
             vekConvert(r.make(3, d), r.make(3, d == U16 ? S32 : U16, W, H, 0, true));
         }},
        {"scale", kInts, [](Trial& r, int d) {
             vekScale(r.make(3, d), r.make(3, d == U16 ? S32 : U16, W, H, 0, true));
         }},
        {"scalefp_to", kInts, [](Trial& r, int d) {
             vekScaleFP(r.make(3, d), r.make(3, F32, W, H, 0, true), -2.0f, 5.0f);
         }},
        {"scalefp_from", {U16}, [](Trial& r, int d) {
             // The pattern starts at -11.5, slightly below the -11 passed here, so a few source
             // pixels (k of 0 and 1, the latter -11.125) lie outside the range while the top
             // value, 24.5, stays inside 25.
             vekScaleFP(r.make(3, F32), r.make(3, d, W, H, 0, true), -11.0f, 25.0f);
         }},
        {"reducebits", kInts, [](Trial& r, int d) {
             vekReduceBits(r.make(3, d), r.make(3, d, W, H, 0, true), 0, VEK_DITHER_FS, 7);
         }},
        {"reducebits_8u", kInts, [](Trial& r, int d) {
             vekReduceBits(r.make(3, d), r.make(3, U8, W, H, 0, true), 10, VEK_DITHER_BAYER, 5);
         }},
        {"applycolortwist", {U16}, [](Trial& r, int d) {
             const int m[16] = {3, 1, 0, 100, 0, 2, 1, -50, 1, 0, 2, 0, 0, 0, 0, 0};
             VekColorTwist* t = vekCreateColorTwist(m, 2);
             vekApplyColorTwist(r.make(3, d), r.make(3, d, W, H, 0, true), t, 0);
             vekDeleteColorTwist(t);
         }},
        {"colortwistfp", kFloat, [](Trial& r, int d) {
             const float m[12] = {0.5f, 0.25f, 0, 1, 0, 1, 0.5f, -2, 0.125f, 0, 0.75f, 0};
             vekColorTwistFP(r.make(3, d), r.make(3, d, W, H, 0, true), m);
         }},
        {"contraststretch", {U16}, [](Trial& r, int d) {
             // The last key is one past the largest 16u value, and the pattern's 500 .. 58100
             // falls on both sides of the middle key, so pixels use both intervals. The table
             // points at these local arrays, which must live until the call returns.
             int key[3] = {0, 30000, 65536}, value[3] = {100, 60000, 0}, factor[3] = {1, 0, 0};
             VekLUT lut = {3, key, value, factor, VEK_LUT_INTER};
             VekLUT* luts[3] = {&lut, &lut, &lut};
             vekContrastStretch(r.make(3, d), r.make(3, d, W, H, 0, true), luts);
         }},
        {"computehisto", {U16}, [](Trial& r, int d) {
             // Four keys bound three intervals. The array of values is the output here and starts
             // at zero; it belongs to no image, which is why its elements are noted one by one.
             int key[4] = {0, 10000, 40000, 65536}, value[4] = {0, 0, 0, 0};
             VekLUT lut = {4, key, value, nullptr, VEK_LUT_LOOKUP};
             VekLUT* luts[1] = {&lut};
             vekComputeHisto(r.make(1, d), luts);
             for (int i = 0; i < 4; i++) r.note(value[i]);
         }},
        {"noise", kAll, [](Trial& r, int d) {
             // Built anew in each run from the same seed, 17, so both runs can draw the same
             // noise. A parameter shared by the runs could carry generator state from one into the
             // other.
             VekNoiseParam p;
             if (d == F32) vekNoiseGaussianInitFP(&p, 17, 1.0f, 3.0f);
             else vekNoiseUniformInit(&p, 17, -20, 300);
             vekNoiseImage(r.make(3, d), &p);
         }},
        // Colour models and grey.
        unary("rgb2hsv", kInts, vekRGB2HSV),
        unary("hls2rgb", kInts, vekHLS2RGB),
        unary("rgb2xyz", kAll, vekRGB2XYZ),
        unary("rgb2yuv", kAll, vekRGB2YUV),
        unary("ycrcb2rgb", kAll, vekYCrCb2RGB),
        unary("rgb2luv", kFloat, vekRGB2LUV),
        {"colortogray", kInts, [](Trial& r, int d) {
             vekColorToGray(r.make(3, d), r.make(1, d, W, H, 0, true, "GRAY", "GRAY"));
         }},
        {"graytocolor", kInts, [](Trial& r, int d) {
             vekGrayToColor(r.make(1, d, W, H, 0, false, "GRAY", "GRAY"), r.make(3, d, W, H, 0, true),
                            0.25f, 0.5f, 0.125f);
         }},
        // Alpha compositing.
        {"alphacomposite", {U16}, [](Trial& r, int d) {
             // The pattern fills the alpha channel like the others, so alpha runs from 500 to
             // 58100: neither fully transparent nor fully opaque, and the compositing has to
             // blend. Separate statements fix which operand has which seed.
             VekImage* a = r.make(4, d, W, H, 4, false, "RGBA", "RGBA");
             VekImage* b = r.make(4, d, W, H, 4, false, "RGBA", "RGBA");
             vekAlphaComposite(a, b, r.make(4, d, W, H, 4, true, "RGBA", "RGBA"), VEK_COMPOSITE_OVER,
                               nullptr, nullptr, nullptr, 1, 0);
         }},
        {"alphacomposite_atop", {U16}, [](Trial& r, int d) {
             VekImage* a = r.make(4, d, W, H, 4, false, "RGBA", "RGBA");
             VekImage* b = r.make(4, d, W, H, 4, false, "RGBA", "RGBA");
             vekAlphaComposite(a, b, r.make(4, d, W, H, 4, true, "RGBA", "RGBA"), VEK_COMPOSITE_ATOP,
                               nullptr, nullptr, nullptr, 1, 1);
         }},
        {"alphacompositec", {U16}, [](Trial& r, int d) {
             VekImage* a = r.make(4, d, W, H, 4, false, "RGBA", "RGBA");
             VekImage* b = r.make(4, d, W, H, 4, false, "RGBA", "RGBA");
             vekAlphaCompositeC(a, b, r.make(4, d, W, H, 4, true, "RGBA", "RGBA"), VEK_COMPOSITE_XOR,
                                30000, 50000, 0, 0);
         }},
        {"premultiplyalpha", {U16}, [](Trial& r, int d) {
             // Works in place on the one image, so the comparison of that image is the comparison
             // of the result.
             vekPreMultiplyAlpha(r.make(4, d, W, H, 4, false, "RGBA", "RGBA"), -1);
         }},
        // Filters and convolutions.
        {"blur", kAll, [](Trial& r, int d) { vekBlur(r.make(3, d), r.make(3, d, W, H, 0, true), 5, 3, 2, 1); }},
        {"blur_wide", kAll, [](Trial& r, int d) { vekBlur(r.make(1, d), r.make(1, d, W, H, 0, true), 11, 3, 5, 1); }},
        {"fixed_gaussian", kAll, [](Trial& r, int d) {
             r.note(vekFixedFilter(r.make(3, d), r.make(3, d, W, H, 0, true), VEK_GAUSSIAN_5x5));
         }},
        {"fixed_sobel", kAll, [](Trial& r, int d) {
             r.note(vekFixedFilter(r.make(1, d), r.make(1, d, W, H, 0, true), VEK_SOBEL_3x3_V));
         }},
        {"convolve2d", kInts, [](Trial& r, int d) {
             VekConvKernel* k = vekCreateConvKernel(5, 5, 2, 2, kernel5x5, 2);
             VekConvKernel* k2 = vekCreateConvKernel(3, 3, 1, 1, kernel5x5 + 3, 1);
             // The first call combines both kernels, the second passes a count of 1 and so uses k
             // alone, this time on a single channel.
             VekConvKernel* ks[2] = {k, k2};
             vekConvolve2D(r.make(3, d), r.make(3, d, W, H, 0, true), ks, 2, VEK_SUMSQROOT);
             vekConvolve2D(r.make(1, d), r.make(1, d, W, H, 0, true), ks, 1, VEK_SUM);
             vekDeleteConvKernel(k);
             vekDeleteConvKernel(k2);
         }},
        {"convolvesep2d", kInts, [](Trial& r, int d) {
             // A row of five with its anchor at x 2 and a column of five with its anchor at y 2,
             // together a 5 x 5 window centred on the pixel.
             VekConvKernel* x = vekCreateConvKernel(5, 1, 2, 0, kernel5x5, 1);
             VekConvKernel* y = vekCreateConvKernel(1, 5, 0, 2, kernel5x5 + 5, 1);
             vekConvolveSep2D(r.make(3, d), r.make(3, d, W, H, 0, true), x, y);
             vekDeleteConvKernel(x);
             vekDeleteConvKernel(y);
         }},
        {"convolve2dfp", kFloat, [](Trial& r, int d) {
             VekConvKernelFP* k = vekCreateConvKernelFP(5, 5, 2, 2, kernel5x5f);
             vekConvolve2DFP(r.make(3, d), r.make(3, d, W, H, 0, true), &k, 1, VEK_SUM);
             vekDeleteConvKernelFP(k);
         }},
        {"convolvesep2dfp", kFloat, [](Trial& r, int d) {
             VekConvKernelFP* x = vekCreateConvKernelFP(5, 1, 2, 0, kernel5x5f);
             VekConvKernelFP* y = vekCreateConvKernelFP(1, 5, 0, 2, kernel5x5f + 5);
             vekConvolveSep2DFP(r.make(1, d), r.make(1, d, W, H, 0, true), x, y);
             vekDeleteConvKernelFP(x);
             vekDeleteConvKernelFP(y);
         }},
        {"maxfilter", kInts, [](Trial& r, int d) { vekMaxFilter(r.make(3, d), r.make(3, d, W, H, 0, true), 3, 5, 1, 2); }},
        {"minfilter", kInts, [](Trial& r, int d) { vekMinFilter(r.make(1, d), r.make(1, d, W, H, 0, true), 7, 3, 3, 1); }},
        {"median", kInts, [](Trial& r, int d) { vekMedianFilter(r.make(3, d), r.make(3, d, W, H, 0, true), 3, 3, 1, 1); }},
        {"median_wide", kInts, [](Trial& r, int d) { vekMedianFilter(r.make(1, d), r.make(1, d, W, H, 0, true), 7, 5, 3, 2); }},
        {"colormedian", k16and32f, [](Trial& r, int d) {
             vekColorMedianFilter(r.make(3, d), r.make(3, d, W, H, 0, true), 3, 3, 1, 1);
         }},
        // Morphology.
        {"erode", {U16}, [](Trial& r, int d) { vekErode(r.make(3, d), r.make(3, d, W, H, 0, true), 2); }},
        {"dilate", {U16}, [](Trial& r, int d) { vekDilate(r.make(1, d), r.make(1, d, W, H, 0, true), 1); }},
        {"open", {U16}, [](Trial& r, int d) { vekOpen(r.make(3, d), r.make(3, d, W, H, 0, true), 1); }},
        {"close", {U16}, [](Trial& r, int d) { vekClose(r.make(1, d), r.make(1, d, W, H, 0, true), 2); }},
        // Geometry and resampling.
        {"mirror", kAll, [](Trial& r, int d) { vekMirror(r.make(3, d), r.make(3, d, W, H, 0, true), -1); }},
        {"resize_nn", k16and32f, [](Trial& r, int d) {
             // The destination is 71 x 22, three columns narrower than the 74 that doubling 37
             // gives, so the scaled image does not fit exactly. The next cases use sizes that miss
             // or meet the factor in other ways: 46 x 15 for 3/2, and 18 x 5 for 1/2.
             vekResize(r.make(3, d), r.make(3, d, 2 * W - 3, 2 * H, 0, true), 2, 1, 2, 1, VEK_INTER_NN);
         }},
        {"resize_linear", k16and32f, [](Trial& r, int d) {
             vekResize(r.make(3, d), r.make(3, d, W + 9, H + 4, 0, true), 3, 2, 3, 2, VEK_INTER_LINEAR);
         }},
        {"resize_cubic", k16and32f, [](Trial& r, int d) {
             vekResize(r.make(1, d), r.make(1, d, 2 * W, H + 5, 0, true), 2, 1, 3, 2, VEK_INTER_CUBIC);
         }},
        {"resize_super", k16and32f, [](Trial& r, int d) {
             vekResize(r.make(3, d), r.make(3, d, W / 2, H / 2, 0, true), 1, 2, 1, 2,
                       VEK_INTER_SUPER_SAMPLING);
         }},
        {"zoom", k16and32f, [](Trial& r, int d) {
             vekZoom(r.make(3, d), r.make(3, d, 2 * W, 2 * H, 0, true), 2, 1, 2, 1, VEK_INTER_LINEAR);
         }},
        {"decimate", k16and32f, [](Trial& r, int d) {
             vekDecimate(r.make(3, d), r.make(3, d, W / 2, H / 2, 0, true), 1, 2, 1, 2, VEK_INTER_CUBIC);
         }},
        {"decimateblur", k16and32f, [](Trial& r, int d) {
             vekDecimateBlur(r.make(3, d), r.make(3, d, W / 2, H / 2, 0, true), 1, 2, 1, 2,
                             VEK_INTER_LINEAR, 3, 3);
         }},
        {"warpaffine_nn", k16and32f, [](Trial& r, int d) {
             vekWarpAffine(r.make(3, d), r.make(3, d, W, H, 0, true), kAffine, VEK_INTER_NN);
         }},
        {"warpaffine_linear", k16and32f, [](Trial& r, int d) {
             vekWarpAffine(r.make(3, d), r.make(3, d, W, H, 0, true), kAffine, VEK_INTER_LINEAR);
         }},
        {"warpaffine_cubic", k16and32f, [](Trial& r, int d) {
             vekWarpAffine(r.make(1, d), r.make(1, d, W, H, 0, true), kAffine, VEK_INTER_CUBIC);
         }},
        {"rotate", k16and32f, [](Trial& r, int d) {
             vekRotate(r.make(3, d), r.make(3, d, W, H, 0, true), 17.0, 3.0, -2.0, VEK_INTER_LINEAR);
         }},
        {"shear", k16and32f, [](Trial& r, int d) {
             vekShear(r.make(1, d), r.make(1, d, W, H, 0, true), 0.2, 0.1, -1.0, 0.5, VEK_INTER_CUBIC);
         }},
        {"warpbilinear", k16and32f, [](Trial& r, int d) {
             vekWarpBilinear(r.make(3, d), r.make(3, d, W, H, 0, true), kBilinear, 1, VEK_INTER_LINEAR);
         }},
        {"warpperspective", k16and32f, [](Trial& r, int d) {
             vekWarpPerspective(r.make(3, d), r.make(3, d, W, H, 0, true), kPerspective, 1,
                                VEK_INTER_CUBIC);
         }},
        {"remap", k16and32f, [](Trial& r, int d) {
             VekImage* src = r.make(3, d);
             // The maps are 32f whatever the depth of the case, and as images of the Trial they
             // too sit at the odd address in the second run.
             VekImage* xm = r.make(1, F32, W, H, 0, true);
             VekImage* ym = r.make(1, F32, W, H, 0, true);
             for (int y = 0; y < H; y++)
                 for (int x = 0; x < W; x++) {
                     put(xm, x, y, 0, x * 0.9 + 0.3 + (y % 3) * 0.1);
                     // Row 0 maps to -0.2 and row 10 to 10.3, just outside the source's rows 0 ..
                     // 10, while x stays within 0.3 .. 32.9. The interpolation therefore meets the
                     // top and bottom edges as well as the interior.
                     put(ym, x, y, 0, y * 1.05 - 0.2);
                 }
             vekRemap(src, xm, ym, r.make(3, d, W, H, 0, true), VEK_INTER_LINEAR);
             vekRemap(src, xm, ym, r.make(3, d, W, H, 0, true), VEK_INTER_CUBIC);
         }},
        // Statistics.
        {"norm", kAll, [](Trial& r, int d) {
             VekImage* a = r.make(3, d);
             VekImage* b = r.make(3, d);
             // Three norm types, each for the difference of two images and for one image alone,
             // make six values.
             for (int t : {VEK_NORM_C, VEK_NORM_L1, VEK_NORM_L2})
                 r.note(vekNorm(a, b, t)), r.note(vekNorm(a, nullptr, t));
         }},
        {"moments", kAll, [](Trial& r, int d) {
             VekMomentState st;
             vekMoments(r.make(1, d), &st);
             // The ten pairs with m + n up to 3, each with its plain and its central moment, make
             // twenty values. Other elements of the arrays are not read, as nothing here sets them
             // before the call.
             for (int m = 0; m < 4; m++)
                 for (int n = 0; m + n < 4; n++) r.note(st.m[m][n]), r.note(st.mu[m][n]);
         }},
        {"normcrosscorr", kAll, [](Trial& r, int d) {
             VekImage* tpl = r.make(3, d, 5, 4);
             vekNormCrossCorr(tpl, r.make(3, d), r.make(3, d, W, H, 0, true));
         }},
        // Transforms.
        {"dct", kFloat, [](Trial& r, int d) {
             VekImage* s = r.make(1, d, 16, 8);
             // Both directions start from the pattern itself; the inverse is not applied to the
             // forward result, unlike in the FFT case below.
             vekDCT2D(s, r.make(1, d, 16, 8, 0, true), VEK_DCT_Forward);
             vekDCT2D(s, r.make(1, d, 16, 8, 0, true), VEK_DCT_Inverse);
         }},
        {"realfft", kFloat, [](Trial& r, int d) {
             VekImage* s = r.make(1, d, 16, 8);
             VekImage* f = r.make(1, d, 16, 8, 0, true);
             // The order matters: f is blank until this call fills it, and the inverse then reads
             // it from the odd address.
             vekRealFft2D(s, f, VEK_FFT_Forw);
             vekCcsFft2D(f, r.make(1, d, 16, 8, 0, true), VEK_FFT_Inv);
         }},
        {"mpyrcpack", {S32, F32}, [](Trial& r, int d) {
             vekMpyRCPack2D(r.make(1, d, 16, 8), r.make(1, d, 16, 8), r.make(1, d, 16, 8, 0, true));
         }},
        // Wavelets: 8u sources, 32f sub-bands.
        {"wavelet", kFloat, [](Trial& r, int d) {
             VekWtKernel k;
             vekWtInit(VEK_WT_DAUBLET, 2, 0, &k);
             VekImage* src = r.make(1, U8, 16, 8);
             VekImage* band[4];
             // The loop variable is a reference to the array element, so the assignment fills
             // band[]. The sub-bands are 8 x 4, half the 16 x 8 source each way.
             for (VekImage*& b : band) b = r.make(1, d, 8, 4, 0, true);
             // Must come before the reconstruction, whose input is the sub-bands written here.
             r.note(vekWtDecompose(&k, src, band[0], band[1], band[2], band[3]));
             r.note(vekWtReconstruct(&k, band[0], band[1], band[2], band[3],
                                     r.make(1, U8, 16, 8, 0, true)));
             vekWtFree(&k);
         }},
    };
    return v;
}

// Holds a copy of the case, so a test parameter does not depend on the vector that cases()
// returned.
struct Row {
    MisalignedCase k;
    int depth;
};

std::vector<Row> rows()
{
    std::vector<Row> out;
    for (const MisalignedCase& k : cases())
        for (int d : k.depths) out.push_back({k, d});
    return out;
}

// GoogleTest finds this through the type's namespace when it prints a parameter; without it a
// failure would show the raw bytes of the Row.
void PrintTo(const Row& r, std::ostream* os)
{
    *os << r.k.name;
}

class OddAddress : public VekTest, public ::testing::WithParamInterface<Row> {};

TEST_P(OddAddress, GivesTheResultsOfAlignedData)
{
    const Row& row = GetParam();
    // Both live until the end of the test, because the comparisons read their buffers.
    Trial aligned(0), odd(kOdd);
    row.k.call(aligned, row.depth);
    // Checked before the second run: two refused calls would leave equal images and the comparison
    // would pass without having tested a kernel.
    ASSERT_EQ(0, vekGetErrStatus()) << "the aligned call was refused";
    row.k.call(odd, row.depth);
    ASSERT_EQ(0, vekGetErrStatus());
    ASSERT_EQ(aligned.images().size(), odd.images().size());
    for (size_t i = 0; i < odd.images().size(); i++) {
        const VekImage* a = aligned.images()[i];
        const VekImage* b = odd.images()[i];
        // Confirms that the image is still at the odd address after the call; if its data had
        // moved to a boundary, the run would show nothing about odd ones.
        ASSERT_EQ((uintptr_t)b->imageData % 32, (uintptr_t)kOdd);
        // Bytes, so that NaNs and signed zeros count too.
        int differing = 0;
        // Takes the full widthStep, so a write into the padding at the end of a row counts as a
        // difference.
        for (int y = 0; y < a->height; y++)
            if (std::memcmp(a->imageData + (int64_t)y * a->widthStep,
                            b->imageData + (int64_t)y * b->widthStep, (size_t)a->widthStep) != 0)
                differing++;
        EXPECT_EQ(0, differing) << "rows of image " << i << " differ";
    }
    ASSERT_EQ(aligned.values().size(), odd.values().size());
    // A NaN never equals itself, hence the second test. Unlike the byte comparison of the images,
    // == lets 0.0 match -0.0.
    for (size_t i = 0; i < odd.values().size(); i++)
        EXPECT_TRUE(aligned.values()[i] == odd.values()[i]
                    || (std::isnan(aligned.values()[i]) && std::isnan(odd.values()[i])))
            << "value " << i << ": " << odd.values()[i] << " expected " << aligned.values()[i];
}

INSTANTIATE_TEST_SUITE_P(Families, OddAddress, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& i) {
                             const int d = i.param.depth;
                             // The suffix keeps the names of one entry's rows apart. Anything but
                             // 16u and 32s is labelled 32f, which holds for the depth lists above;
                             // a new depth needs a suffix of its own.
                             return std::string(i.param.k.name)
                                    + (d == U16 ? "_16u" : d == S32 ? "_32s" : "_32f");
                         });

} // namespace

}  // namespace vek_misaligned_test
