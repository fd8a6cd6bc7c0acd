/*
 * fftcore.h - the complex discrete Fourier transform of any length, in
 * double, that the fast real transforms and the fast DCT are built on.
 *
 * A length whose prime factors are 2, 3 and 5 runs a self-sorting
 * (Stockham) mixed-radix transform, radix 4 first, then 2, 3 and 5; any
 * other length runs Bluestein's chirp transform through a convolution at
 * the next length of that kind at or above 2n - 1.  A plan holds every
 * table one length needs and is never changed after it is made, so any
 * number of threads may run one plan at once, each with its own work
 * array.
 */
#ifndef VEK_SRC_FFTCORE_H
#define VEK_SRC_FFTCORE_H

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace vk {
namespace fftcore {

/* A complex number in double: a plain pair, so that products are the
 * four multiplications and two additions they look like. */
struct Cx {
    double re, im;
};

/* One pass of the mixed-radix transform: radix p over sub-transforms of
 * length p * m, with the twiddles w^(j t) (w = e^(-2 pi i / (p m)), j < m,
 * 1 <= t < p) at tw[j * (p - 1) + t - 1]. */
struct Stage {
    int p = 0, m = 0;
    std::vector<Cx> tw;
};

struct Plan {
    int n = 0;
    std::vector<Stage> stages;       /* empty for n = 1 and for Bluestein */
    /* Bluestein: the convolution's plan, the chirp e^(-pi i j^2 / n) for
     * j < n and the transformed conjugate chirp over the convolution's
     * length, divided by that length. */
    std::shared_ptr<const Plan> conv;
    std::vector<Cx> chirp, filter;
    /* How many Cx the work array of run() must hold. */
    size_t workSize = 0;
};

/* Whether a plan of length n can be made: n >= 1 whose Bluestein
 * convolution (for a length with another prime factor than 2, 3 and 5)
 * counts in an int. */
bool plannable(int n);

/* The plan of length n, which plannable() takes (else std::length_error). */
std::shared_ptr<const Plan> makePlan(int n);

/* The transform of x (p.n values) in place with the kernel e^(-2 pi i jk/n)
 * (or e^(+...) when inverse), unscaled; work holds p.workSize values. */
void run(const Plan& p, Cx* x, Cx* work, bool inverse);

/* A work array of n values of T (plain data, left uninitialised) for one
 * call.  Large arrays are laid on whole 2 MB pages where the system offers
 * them on request, so that a transform of a large image does not spend
 * its time taking thousands of small pages one fault at a time; a few of
 * them (up to 64 MB in all), given back with their size, are kept for the
 * next calls, which then take no new pages at all, until scratchRelease().
 * The kept arrays hold whatever their last user left. */
void* scratchAlloc(size_t bytes);
void scratchFree(void* p);
/* p of scratchAlloc(bytes) back, kept for reuse where there is room. */
void scratchFree(void* p, size_t bytes);
/* Frees every kept array. */
void scratchRelease();

template <class T> class Scratch {
public:
    explicit Scratch(size_t n) : p_((T*)scratchAlloc(n * sizeof(T))), bytes_(n * sizeof(T)) {}
    ~Scratch() { scratchFree(p_, bytes_); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    T* get() const { return p_; }

private:
    T* p_;
    size_t bytes_;
};

/* Things made once per size and kept until clear(), shared between
 * threads: a caller holds its own reference, so a clear() from another
 * thread never pulls one from under it. */
template <class T> class KeptBySize {
public:
    template <class Make> std::shared_ptr<const T> get(int n, Make make)
    {
        std::lock_guard<std::mutex> hold(lock_);
        std::shared_ptr<const T>& kept = kept_[n];
        if (!kept) kept = make(n);
        return kept;
    }
    void clear()
    {
        std::lock_guard<std::mutex> hold(lock_);
        kept_.clear();
    }

private:
    std::mutex lock_;
    std::map<int, std::shared_ptr<const T>> kept_;
};

/* The plans of the lengths in use. */
class PlanCache : public KeptBySize<Plan> {
public:
    std::shared_ptr<const Plan> get(int n) { return KeptBySize<Plan>::get(n, makePlan); }
};

} // namespace fftcore
} // namespace vk

#endif
