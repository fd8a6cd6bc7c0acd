/*
 * noise.cpp - uniform and Gaussian noise added to the elements of a region.
 *
 * The generator is counter based: the k-th random word of a record is a
 * 64-bit mix of (base + k x golden gamma), base coming from the seed - the
 * sequence of a SplitMix64-style generator, taken at any position.  The
 * element at run column x, row y and channel position q has the number
 * n = (y x width + x) x channels + q, with width and channels those of the
 * image's ROI, and draws its noise from word n (uniform) or words 2n and
 * 2n + 1 (Gaussian).  So the noise of an element does not depend on tiles,
 * masks or the order of the walk, and a record gives the same noise on
 * every call.
 */
#include <cmath>
#include <cstdint>

#include "vek.h"
#include "walk.h"
#include "rowkernel.h"

namespace {

const uint64_t kGamma = 0x9E3779B97F4A7C15ull;

uint64_t mix64(uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

struct Stream {
    uint64_t base;
    uint64_t word(uint64_t k) const { return mix64(base + (k + 1) * kGamma); }
};

/* Distinct seeds give unrelated bases, so their streams do not run along
 * each other. */
Stream streamOf(unsigned int seed)
{
    return Stream{mix64((uint64_t)seed * kGamma + 0x6A09E667F3BCC909ull)};
}

/* 53 random bits as a double in (0, 1] (for the logarithm) or [0, 1). */
double openLow(uint64_t w) { return (double)((w >> 11) + 1) * 0x1p-53; }
double closedLow(uint64_t w) { return (double)(w >> 11) * 0x1p-53; }

double gaussian(const Stream& s, uint64_t n)
{
    const double kTwoPi = 6.283185307179586476925286766559;
    double r = std::sqrt(-2.0 * std::log(openLow(s.word(2 * n))));
    return r * std::cos(kTwoPi * closedLow(s.word(2 * n + 1)));
}

/* Adds sample(k) to every element of the walk's one operand, k numbering
 * the elements of the region row by row, pixel by pixel, channel by
 * channel, so that an element's noise does not depend on how the walk
 * visits it.  The sum goes to the depth rounded to the nearest integer and
 * saturated, or to a float; integer samples add in integer arithmetic. */
template <class Sample> void addNoise(vk::Walk& walk, Sample sample)
{
    const uint64_t width = (uint64_t)walk.op(0).region.w;
    const uint64_t channels = walk.op(0).channels.size();
    const int depth = walk.op(0).img->depth;
    walk.spans([&](const vk::Span& sp) {
        vk::byDepth(depth, [&](auto zero) {
            using T = decltype(zero);
            vk::Ptr<T> p = vk::at<T>(sp, 0);
            const int64_t step = sp.step[0];
            const uint64_t k0 = ((uint64_t)sp.y * width + (uint64_t)sp.x) * channels;
            const uint64_t kstep = sp.q < 0 ? 1 : channels;
            const uint64_t kfirst = sp.q < 0 ? k0 : k0 + sp.q;
            for (int i = 0; i < sp.n; i++) {
                auto noise = sample(kfirst + i * kstep);
                if constexpr (std::is_floating_point<T>::value)
                    p[i * step] = (T)((double)p[i * step] + (double)noise);
                else if constexpr (std::is_integral<decltype(noise)>::value)
                    p[i * step] = vk::sat<T>((int64_t)p[i * step] + noise);
                else
                    p[i * step] = vk::satReal<T>(std::round((double)p[i * step] + noise));
            }
        });
    });
}

void refuse(vk::Call& call, VekNoiseParam* param, const char* context)
{
    if (param) param->noise = 0;
    VEK_RAISE(call, vk::kStsBadArg, context);
}

void fill(VekNoiseParam* param, int noise, bool fp, unsigned int seed, double first,
          double second)
{
    param->noise = noise;
    param->isFP = fp ? 1 : 0;
    param->seed = seed;
    param->first = first;
    param->second = second;
}

/* What the initialisers can have left in a record; anything else is a
 * record that was never initialised or was changed since. */
bool usable(const VekNoiseParam* p)
{
    double a = p->first, b = p->second;
    if (!std::isfinite(a) || !std::isfinite(b)) return false;
    if (p->noise == VEK_NOISE_GAUSSIAN) return b >= 0;
    if (p->noise != VEK_NOISE_UNIFORM) return false;
    if (p->isFP) return a < b;
    return a == std::trunc(a) && b == std::trunc(b) && a >= INT32_MIN && b <= INT32_MAX
           && a <= b;
}

} // namespace

extern "C" {

VEK_API void vekNoiseUniformInit(VekNoiseParam* param, unsigned int seed, int low, int high)
{
    vk::Call call("vekNoiseUniformInit");
    if (!param) return refuse(call, param, "param == NULL");
    if (low > high) return refuse(call, param, "low > high");
    fill(param, VEK_NOISE_UNIFORM, false, seed, low, high);
}

/* Values fall in [low, high), so the range may not be empty. */
VEK_API void vekNoiseUniformInitFP(VekNoiseParam* param, unsigned int seed, float low,
                                   float high)
{
    vk::Call call("vekNoiseUniformInitFP");
    if (!param) return refuse(call, param, "param == NULL");
    if (!std::isfinite(low) || !std::isfinite(high))
        return refuse(call, param, "low or high is not finite");
    if (!(low < high)) return refuse(call, param, "low >= high");
    fill(param, VEK_NOISE_UNIFORM, true, seed, low, high);
}

/* A deviation of 0 adds the mean alone. */
VEK_API void vekNoiseGaussianInit(VekNoiseParam* param, unsigned int seed, int mean,
                                  int stDev)
{
    vk::Call call("vekNoiseGaussianInit");
    if (!param) return refuse(call, param, "param == NULL");
    if (stDev < 0) return refuse(call, param, "stDev < 0");
    fill(param, VEK_NOISE_GAUSSIAN, false, seed, mean, stDev);
}

VEK_API void vekNoiseGaussianInitFP(VekNoiseParam* param, unsigned int seed, float mean,
                                    float stDev)
{
    vk::Call call("vekNoiseGaussianInitFP");
    if (!param) return refuse(call, param, "param == NULL");
    if (!std::isfinite(mean) || !std::isfinite(stDev))
        return refuse(call, param, "mean or stDev is not finite");
    if (stDev < 0) return refuse(call, param, "stDev < 0");
    fill(param, VEK_NOISE_GAUSSIAN, true, seed, mean, stDev);
}

VEK_API void vekNoiseImage(VekImage* image, const VekNoiseParam* param)
{
    vk::Call call("vekNoiseImage");
    if (!param) {
        VEK_RAISE(call, vk::kStsBadArg, "param == NULL");
        return;
    }
    if (!usable(param)) {
        VEK_RAISE(call, vk::kStsBadArg, "param is not initialised");
        return;
    }
    vk::Walk walk(call);
    if (walk.dest(image, "image") < 0) return;
    if (image->depth == VEK_DEPTH_1U) {
        VEK_RAISE(call, vk::kStsBadArg, "image->depth == VEK_DEPTH_1U");
        return;
    }

    const Stream s = streamOf(param->seed);
    const bool fp = image->depth == VEK_DEPTH_32F;
    const double first = param->first, second = param->second;
    if (param->noise == VEK_NOISE_GAUSSIAN) {
        addNoise(walk, [&](uint64_t k) {
            double g = first + second * gaussian(s, k);
            return fp ? (double)(float)g : g;
        });
    } else if (param->isFP) {
        /* 24 random bits, the resolution of a float in [0, 1); a sample that
         * rounds up to high is taken back to the float below it. */
        const float high = (float)second;
        const float top = std::nextafter(high, -INFINITY);
        addNoise(walk, [&](uint64_t k) {
            double u = (double)(s.word(k) >> 40) * 0x1p-24;
            float f = (float)(first + u * (second - first));
            return (double)(f < high ? f : top);
        });
    } else {
        /* The high 32 bits scaled to the count of integers, which is at most
         * 2^32, so the product fits 64 bits. */
        const int64_t low = (int64_t)first;
        const uint64_t count = (uint64_t)((int64_t)second - low + 1);
        addNoise(walk, [&](uint64_t k) {
            uint64_t offset = ((s.word(k) >> 32) * count) >> 32;
            return low + (int64_t)offset;
        });
    }
}

} // extern "C"
