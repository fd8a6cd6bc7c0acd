// The table of libvek's entry points the fuzzer calls: for each, how its
// arguments are built from the input and the call made. An entry calls
// c.begin() right before the library's function (the comma in
// `(c.begin(), fn)(...)` makes it so after every argument is built), and
// c.status(r) with a status the function returns.
//
// Adding an entry point: a row of kEntries below (or an X line saying why
// it is left out); vekapi_table.cmake fails while vek.h declares a VEK_API
// function in neither.
#include "entries.h"

#include <stddef.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "builders.h"
#include "work.h"

namespace vekapi {
namespace {

// Each row becomes a braced Entry: the name as a string, then a lambda that captures nothing and
// works on the Ctx it is handed. The body is variadic because braces do not shield commas from the
// preprocessor: a body such as `int a = 1, b = 2;` arrives as several macro arguments, and
// __VA_ARGS__ joins them again with their commas.
#define E(fn, ...) {#fn, [](Ctx& c) { __VA_ARGS__; }}
// The forms that take images only, or images and one scalar.
#define SD(fn) E(fn, { auto s = c.image(); auto d = c.image(); (c.begin(), fn)(s, d); })
// The source is drawn before the destination, in statements of their own. C++ leaves the order in
// which one call's arguments are evaluated open, so two draws inside a single argument list could
// swap their input bytes between compilers; the images therefore go into locals first.
#define SDI(fn) E(fn, { auto s = c.image(); auto d = c.image(); (c.begin(), fn)(s, d, c.i()); })
// Morphology: its passes of a 3 x 3 window, one kind after another (at
// most as many of one kind as a value can travel: the region's longer side, or its pixels under a source mask).
#define MORPH(fn) \
    E(fn, { auto s = c.image(); auto d = c.image(); int n = c.i(); \
            c.work.src = s; c.work.dst = d; c.work.passes = n; (c.begin(), fn)(s, d, n); })
// The float counterpart of SDI: the scalar comes from c.f() where SDI takes it from c.i(), so the
// two forms read the input differently even for the same pair of images.
#define SDF(fn) E(fn, { auto s = c.image(); auto d = c.image(); (c.begin(), fn)(s, d, c.f()); })
// Both operands and the destination are drawn independently, in the order of the parameters;
// nothing here makes their sizes or depths agree. Arguments that do agree are the business of the
// AGREE rows.
#define ABD(fn) E(fn, { auto a = c.image(); auto b = c.image(); auto d = c.image(); (c.begin(), fn)(a, b, d); })
// As ABD, for functions that return a status: the result goes to c.status. A status-returning
// function put under ABD would compile just as well, but its result would be dropped unseen.
#define ABDS(fn) \
    E(fn, { auto a = c.image(); auto b = c.image(); auto d = c.image(); c.status((c.begin(), fn)(a, b, d)); })
// The scalar is drawn between the two images, which matches the parameter order (source, value,
// destination). Moving the draw would give the same input bytes another meaning.
#define SID(fn) \
    E(fn, { auto s = c.image(); int v = c.i(); auto d = c.image(); c.status((c.begin(), fn)(s, v, d)); })
// SID with a float scalar; it too hands the returned status to c.status.
#define SFD(fn) \
    E(fn, { auto s = c.image(); float v = c.f(); auto d = c.image(); c.status((c.begin(), fn)(s, v, d)); })
// The window sides are drawn first because each anchor is derived from its own side: ax from w and
// ay from h. The images and the window size are also noted in c.work (cols is the width, rows the
// height) before the call is made.
#define RANK(fn) \
    E(fn, { auto s = c.image(); auto d = c.image(); int w = c.side(), h = c.side(); \
            int ax = anchorOf(c, w), ay = anchorOf(c, h); \
            c.work.src = s; c.work.dst = d; c.work.cols = w; c.work.rows = h; \
            (c.begin(), fn)(s, d, w, h, ax, ay); })
// The four integers are drawn by the declarators of one declaration, which C++ evaluates left to
// right, so a, b, e and g keep their places in the input. The last argument is a pick among five
// values, 0 to 4.
#define RESAMPLE(fn) \
    E(fn, { auto s = c.image(); auto d = c.image(); int a = c.i(), b = c.i(), e = c.i(), \
            g = c.i(); (c.begin(), fn)(s, d, a, b, e, g, (int)c.in.pick(5)); })
// One integer is drawn and dropped, so n and m come from the input that follows it; removing that
// draw would shift both. n is drawn before m, yet the call takes m first.
#define MOMENT(fn) E(fn, { auto s = c.image(); c.i(); int n = c.small(), m = c.small(); (c.begin(), fn)(s, m, n); })
// The state is filled element by element from the input, m first and then mu, and not by
// vekMoments. The getters therefore also meet combinations of moments that no image need have
// produced. st lives on the stack for the length of the call.
#define MOMENTSTATE(fn) \
    E(fn, { VekMomentState st; for (auto& r : st.m) for (auto& v : r) v = c.d(); \
            for (auto& r : st.mu) for (auto& v : r) v = c.d(); int n = c.small(), m = c.small(); \
            (c.begin(), fn)(&st, m, n); })
// The result is four points of two doubles, so the block holds 8 * 8 = 64 bytes. It is filled
// before the call and registered with c.out over exactly that length; the size in get, the 64 in
// fillBytes and the 64 in c.out have to change together. R and C are the shape of the coefficient
// matrix that goes in.
#define QUAD(fn, R, C) \
    E(fn, { auto s = c.image(); double m[R][C]; coeffs(c, m); \
            double* q = (double*)c.blocks.get(8 * sizeof(double)); c.fillBytes(q, 64); \
            c.out(q, 64, "the quad"); (c.begin(), fn)(s, m, (double(*)[2])q); })
// A bound is two points of two doubles, 4 * 8 = 32 bytes, and otherwise follows QUAD. The cast to
// double(*)[2] gives the flat block the row type the function expects.
#define BOUND(fn, R, C) \
    E(fn, { auto s = c.image(); double m[R][C]; coeffs(c, m); \
            double* q = (double*)c.blocks.get(4 * sizeof(double)); c.fillBytes(q, 32); \
            c.out(q, 32, "the bound"); (c.begin(), fn)(s, m, (double(*)[2])q); })
// The reverse of QUAD: four points go in and an R x C matrix comes out. The block is sized from
// the shape, so a 2 x 3 transform gets 6 * 8 = 48 bytes and a 3 x 3 one 72. R and C stand
// unparenthesised in these products, so pass plain numbers.
#define TRANSFORM(fn, R, C) \
    E(fn, { auto s = c.image(); double q[4][2]; coeffs(c, q); \
            double* m = (double*)c.blocks.get(R * C * sizeof(double)); \
            c.fillBytes(m, R * C * 8); c.out(m, R * C * 8, "the coefficients"); \
            (c.begin(), fn)(s, (double(*)[C])m, q); })
// QUAD for the functions that take a region instead of an image. roiArg may give a null pointer,
// as the check in the vekSetROI row shows, and it is passed on as it is.
#define QUADROI(fn, R, C) \
    E(fn, { auto r = roiArg(c); double m[R][C]; coeffs(c, m); \
            double* q = (double*)c.blocks.get(8 * sizeof(double)); c.fillBytes(q, 64); \
            c.out(q, 64, "the quad"); (c.begin(), fn)(r, m, (double(*)[2])q); })
// BOUND with a region in place of the image; the 32-byte result and its registration are the same.
#define BOUNDROI(fn, R, C) \
    E(fn, { auto r = roiArg(c); double m[R][C]; coeffs(c, m); \
            double* q = (double*)c.blocks.get(4 * sizeof(double)); c.fillBytes(q, 32); \
            c.out(q, 32, "the bound"); (c.begin(), fn)(r, m, (double(*)[2])q); })
// TRANSFORM with a region in place of the image; the size of the result again follows from R and
// C.
#define TRANSFORMROI(fn, R, C) \
    E(fn, { auto r = roiArg(c); double q[4][2]; coeffs(c, q); \
            double* m = (double*)c.blocks.get(R * C * sizeof(double)); \
            c.fillBytes(m, R * C * 8); c.out(m, R * C * 8, "the coefficients"); \
            (c.begin(), fn)(r, (double(*)[C])m, q); })
// No block past 256 MB: the sanitizers' allocators take a second or more to
// free a larger one.
#define MALLOC(fn, T) \
    E(fn, { int n = c.i(); if ((int64_t)n * (int64_t)sizeof(T) > (256ll << 20)) return; T* p = (T*)(c.begin(), fn)(n); \
            if (p && n > 0) { memset(p, 1, sizeof(T)); ((volatile char*)p)[(size_t)n * sizeof(T) - 1] = 2; } \
            vekFree(p); })

// Builds a wavelet kernel from filters the caller supplies, in one of three forms: 0 passes raw
// taps with their lengths and offsets, 1 passes four filters as separate pointers, and any other
// value passes the four as one array. All forms share the kernel block, the handling of the status
// and the release at the end.
void wtUser(Ctx& c, int form)
{
    // The kernel record is filled and registered before the form is looked at, so all three forms
    // start from the same state and leave the same input for their filters.
    VekWtKernel* k = (VekWtKernel*)c.blocks.get(sizeof(VekWtKernel));
    c.fillBytes(k, sizeof *k);
    c.out(k, sizeof *k, "the wavelet kernel");
    int r;
    if (form == 0) {
        // One slot per filter: t[j], lens[j] and offs[j] describe the same filter, and the
        // initialiser receives the three arrays side by side.
        float* t[4];
        int lens[4], offs[4];
        for (int j = 0; j < 4; j++) {
            // The length is taken from a table and settles the other two draws of this round: taps
            // builds that many values, and the offset on the last line is derived from the same
            // length.
            lens[j] = kTapLengths[c.in.pick(count(kTapLengths))];
            t[j] = taps(c, lens[j]);
            offs[j] = anchorOf(c, lens[j]);
        }
        r = (c.begin(), vekWtInitUserTaps)(t, lens, offs, k);
    } else {
        VekWtFilter f[4];
        // x is a reference, so wtFilter fills the array element itself; with a copy the filters
        // handed to the library would stay uninitialised.
        for (auto& x : f) wtFilter(c, &x);
        // begin() stands as its own statement here because the function to call is chosen by the
        // conditional below; this one call serves both branches.
        c.begin();
        r = form == 1 ? vekWtInitUserFilter(&f[0], &f[1], &f[2], &f[3], k)
                      : vekWtInitUserFilter4(f, k);
    }
    c.status(r);
    // A status of 0 means the initialiser has filled the kernel, so the registration of its bytes
    // no longer holds and is dropped. vekWtFree then releases what the initialiser made. With any
    // other status the registration stays, and there is nothing to release.
    if (r == 0) {
        c.outs.clear();
        vekWtFree(k);
    }
}

// Calls the initialiser that picks a wavelet by type and two parameters. The kernel block and the
// treatment of the result are those of wtUser.
void wtInit(Ctx& c)
{
    VekWtKernel* k = (VekWtKernel*)c.blocks.get(sizeof(VekWtKernel));
    c.fillBytes(k, sizeof *k);
    c.out(k, sizeof *k, "the wavelet kernel");
    // The pick gives 0 to 11, so the type runs from -1 to 10: a pick of 0 becomes -1, which puts a
    // negative type among the candidates.
    int type = (int)c.in.pick(12) - 1;
    // Two picks in three give a small parameter, 0 to 9; the third takes any integer from c.i().
    // p2 is drawn the same way, and independently, so one parameter can be small while the other
    // is far out of range.
    int p1 = c.in.pick(3) ? (int)c.in.pick(10) : c.i();
    int p2 = c.in.pick(3) ? (int)c.in.pick(10) : c.i();
    int r = (c.begin(), vekWtInit)(type, p1, p2, k);
    c.status(r);
    // As in wtUser, success ends the registration of the kernel's bytes before the kernel is
    // freed.
    if (r == 0) {
        c.outs.clear();
        vekWtFree(k);
    }
}

// Converts an image to a DIB. With sep the header and the bits are two arguments, without it the
// header alone is passed; dib() is told which layout to build, so its argument and the branch at
// the end must agree.
void toDib(Ctx& c, bool sep)
{
    auto s = c.image();
    Dib d = dib(c, sep);
    // dib() can decline the input by setting c.skip. The header and bits must not be used then, so
    // the function leaves before begin() and the library is not called.
    if (c.skip) return;
    // The named dithers stand beside the plain values 0, -1 and 3, so the draw is not confined to
    // the named constants. The count comes from the array itself, so a new value needs no other
    // change.
    static const int dithers[] = {VEK_DITHER_NONE, 0, VEK_DITHER_FS, VEK_DITHER_JJH,
                                  VEK_DITHER_STUCKEY, VEK_DITHER_BAYER, -1, 3};
    int dither = dithers[c.in.pick(count(dithers))];
    // Normally the pick gives 0 to 3, and a 3 is only a marker that the next line replaces with
    // any integer. When gWantRunLength is set, forced is asked for 1 + (0 or 1), that is 1 or 2,
    // which avoids the marker.
    int pal = (int)(gWantRunLength ? c.in.forced(4, 1 + c.in.gen() % 2) : c.in.pick(4));
    if (pal == 3) pal = c.i();
    c.begin();
    if (sep) vekConvertToDIBSep(s, d.h, d.bits, dither, pal);
    else vekConvertToDIB(s, d.h, dither, pal);
}

// The opposite direction of toDib. The DIB, being the source, is drawn before the image here, so
// the same input bytes do not describe the same pair in the two functions.
void fromDib(Ctx& c, bool sep)
{
    Dib d = dib(c, sep);
    // A skipped DIB returns before the image is drawn, so the rest of the input is left unread.
    if (c.skip) return;
    auto img = c.image();
    c.begin();
    if (sep) vekConvertFromDIBSep(d.h, d.bits, img);
    else vekConvertFromDIB(d.h, img);
}

// Turns a DIB into an image header and releases the result according to who owns the pixels, which
// the library reports through the clone flag.
void translateDib(Ctx& c)
{
    Dib d = dib(c, false);
    if (c.skip) return;
    // The start value is neither 0 nor 1 but counts as true. When the null pointer is passed
    // below, the library cannot report anything, clone keeps its 7, and the release takes the
    // branch that frees everything.
    int clone = 7;
    int* cp = c.in.pick(16) == 15 ? nullptr : &clone;
    VekImage* m = (c.begin(), vekTranslateDIB)(d.h, cp);
    // A null result means there is nothing to release. Otherwise a nonzero clone says the image
    // has pixels of its own, and all of it is freed. With 0 the pixels are still the DIB's, so
    // only the header, the ROI and the mask go; freeing the data as well would release memory the
    // image does not own.
    if (m) {
        if (clone) vekDeallocate(m, VEK_IMAGE_ALL);
        else vekDeallocate(m, VEK_IMAGE_HEADER | VEK_IMAGE_ROI | VEK_IMAGE_MASK);
    }
}

// The library's own header: nothing a dry run looks for.
void allocate(Ctx& c, bool fp)
{
    if (c.dry) return;
    VekImage* m = libHeader(c);
    if (!m) return;
    // The limit is 64 << 20 = 67108864 bytes. A larger image is given up before its data is
    // allocated, and its header still has to be released here because nothing later does it.
    if (m->imageSize > (64 << 20)) {
        vekDeallocate(m, VEK_IMAGE_ALL);
        return;
    }
    // Either 0 or 1: whether the new data is to be filled. The fill value itself is drawn only in
    // the branch taken, as a float for the FP function and as an integer for the other.
    int fill = (int)c.in.pick(2);
    c.begin();
    if (fp) vekAllocateImageFP(m, fill, c.f());
    else vekAllocateImage(m, fill, c.i());
    // The write to the last byte checks that the allocation really reaches imageSize: in a
    // sanitizer build a block that is one byte short is reported here. The volatile access keeps
    // the compiler from dropping a store nobody reads. An image left without data, or with a size
    // of 0 or less, has no last byte and is passed over.
    if (m->imageData && m->imageSize > 0)
        ((volatile char*)m->imageData)[m->imageSize - 1] = 1;
    vekDeallocate(m, VEK_IMAGE_ALL);
}

// Exercises the three ways of releasing an image: form 0 passes a flag set, form 1 calls
// vekDeallocateImage, and form 2 releases the contents first and the header by its own function.
// The header comes from the library, because these calls free it, and a block of the harness's own
// could not be given to them.
void deallocate(Ctx& c, int form)
{
    if (c.dry) return;
    VekImage* m = libHeader(c);
    if (!m) return;
    // Data is attached only for sizes from 1 byte to 1 << 20 = 1048576 bytes; other headers go to
    // the release without it. The allocation is preparation and so stands before begin().
    if (m->imageSize > 0 && m->imageSize <= (1 << 20)) vekAllocateImage(m, 0, 0);
    // Three picks in four ask for everything; the fourth passes any integer, so that partial and
    // meaningless flag sets occur too. The flag is drawn for all three forms although only form 0
    // uses it.
    int flag = c.in.pick(4) ? VEK_IMAGE_ALL : c.i();
    c.begin();
    if (form == 0) vekDeallocate(m, flag);
    else if (form == 1) vekDeallocateImage(m);
    else {
        // The contents go first, while the header that points to them still exists. Once
        // vekDeallocateHeader has run, m is gone, so this branch returns and does not reach the
        // cleanup below.
        vekDeallocate(m, VEK_IMAGE_DATA | VEK_IMAGE_ROI);
        vekDeallocateHeader(m);
        return;
    }
    // Releases what the call left behind, on the condition that m itself still exists. In form 0 a
    // flag with VEK_IMAGE_HEADER has already freed it, and touching it again would be a use after
    // free. With VEK_IMAGE_DATA alone, or after form 1, the header remains and is freed here.
    if (!(form == 0 && (flag & VEK_IMAGE_HEADER))) vekDeallocate(m, VEK_IMAGE_ALL);
}

// Convolves with a set of kernels, in floating point or in integers. The branches differ in the
// kernel type and the function called; the images, the count and the combination mode are drawn
// once for both.
void convolve2D(Ctx& c, bool fp)
{
    auto s = c.image();
    auto d = c.image();
    // Gives 0 to 3, or any integer when the pick is 4. This is only the count the library is told:
    // three kernels are built below whatever it says, so the input they consume does not depend on
    // n.
    int n = (int)c.in.pick(5);
    if (n == 4) n = c.i();
    int comb = (int)c.in.pick(6);
    // The combination mode follows the same pattern: 0 to 4 as picked, and 5 stands for any
    // integer.
    if (comb == 5) comb = c.i();
    c.work.src = s;
    c.work.dst = d;
    if (fp) {
        // The array belongs to this call's stack frame, and the kernels are built before the
        // decision to pass a null array, so that decision does not change how much input they
        // take.
        VekConvKernelFP* ks[3];
        for (auto& k : ks) k = kernelFP(c);
        bool none = c.in.pick(16) == 15;
        // The kernels are noted in c.work only when the library will see them. With a null array
        // there are none to account for, although they were built.
        if (!none) noteKernels(c.work, ks, n);
        c.begin();
        vekConvolve2DFP(s, d, none ? nullptr : ks, n, comb);
    } else {
        VekConvKernel* ks[3];
        for (auto& k : ks) k = kernel(c);
        bool none = c.in.pick(16) == 15;
        if (!none) noteKernels(c.work, ks, n);
        c.begin();
        vekConvolve2D(s, d, none ? nullptr : ks, n, comb);
    }
}

// Adds noise to an image from a parameter record that is either set up by one of the four
// initialisers or written field by field. The initialiser calls are preparation and come before
// begin(); vekNoiseImage is the call this entry is about.
void noiseImage(Ctx& c)
{
    auto m = c.image();
    VekNoiseParam p;
    switch (c.in.pick(5)) {
    // b is drawn before a, yet a is passed first. The seed is the only draw left inside the
    // argument list, so its place in the input does not depend on the order in which arguments are
    // evaluated.
    case 0: { int b = c.i(), a = c.i(); vekNoiseUniformInit(&p, c.in.u32(), a, b); break; }
    case 1: { float b = c.f(), a = c.f(); vekNoiseUniformInitFP(&p, c.in.u32(), a, b); break; }
    case 2: { int b = c.i(), a = c.i(); vekNoiseGaussianInit(&p, c.in.u32(), a, b); break; }
    case 3: { float b = c.f(), a = c.f(); vekNoiseGaussianInitFP(&p, c.in.u32(), a, b); break; }
    // The fields are set directly, so the record may name a kind of noise the initialisers do not
    // write, or combine isFP with parameters that do not suit it.
    default:
        p.noise = c.small();
        p.isFP = c.small();
        p.seed = c.in.u32();
        p.first = c.d();
        p.second = c.d();
        break;
    }
    // One pick in 16 replaces the record by a null pointer; the record has been built all the
    // same, so the input is read alike in both cases.
    bool none = c.in.pick(16) == 15;
    c.begin();
    vekNoiseImage(m, none ? nullptr : &p);
}

// One body for the four initialisers: Init is the function and T is int or float, deduced from
// both a and b, which must therefore have the same type. The caller draws a and b and this
// function draws the seed, so the input holds the parameters first and the seed after them.
template <class Init, class T> void noiseInit(Ctx& c, Init init, T a, T b)
{
    // The registration below starts at isFP and runs to the end of the record, so it leaves out
    // whatever lies before that field. This depends on noise being placed ahead of isFP in
    // VekNoiseParam; a field moved in front of isFP would fall out of it as well.
    VekNoiseParam* p = (VekNoiseParam*)c.blocks.get(sizeof(VekNoiseParam));
    c.fillBytes(p, sizeof *p);
    // A refused initialiser marks the record unusable (noise 0), as vek.h
    // says of that field; the rest stays.
    c.out(&p->isFP, sizeof *p - offsetof(VekNoiseParam, isFP), "the noise record");
    bool none = c.in.pick(16) == 15;
    uint32_t seed = c.in.u32();
    c.begin();
    init(none ? nullptr : p, seed, a, b);
}

// ---- The error protocol -------------------------------------------------------

// A status: the library's own codes (0 to -9), or any other.
int statusOf(Ctx& c)
{
    // The cast stands inside the minus, so that a signed value is negated: a pick of 9 gives -9,
    // and a pick of 0 gives 0.
    return c.in.pick(3) ? -(int)c.in.pick(10) : c.i();
}

// A text argument of a report: a name, an empty text or none.
const char* textOf(Ctx& c, const char* name)
{
    // Of the four picks, 0 and 3 give the name, 1 the empty text and 2 the null pointer, so half
    // of them carry a usable text.
    switch (c.in.pick(4)) {
    case 1: return "";
    case 2: return nullptr;
    default: return name;
    }
}

// The arguments of a report, as a caller passes them to vekError or to a
// handler.
struct Report {
    int status;
    // These pointers refer to string literals or are null, so a Report owns nothing and may be
    // copied freely.
    const char *func, *context, *file;
    int line;
};
// Draws the five arguments one statement at a time, which fixes their order in the input.
// raiseStatus and report both build their calls from it, so the same bytes mean the same report to
// either.
Report reportOf(Ctx& c)
{
    Report r;
    r.status = statusOf(c);
    r.func = textOf(c, "vekapiCaller");
    r.context = textOf(c, "a context");
    r.file = textOf(c, "caller.c");
    r.line = c.small();
    return r;
}

// Checks the text of one status. For example, -3 is compared with the texts of 0, -1, -2 and -4 to
// -8, itself left out; a status outside 0 to -8 needs only a text that is not empty. t is held
// across the later calls of vekErrorStr, so the check counts on each text staying valid after the
// next one is asked for.
void errorStr(Ctx& c)
{
    const int status = statusOf(c);
    const char* t = (c.begin(), vekErrorStr)(status);
    if (!t || !*t) fail("vekErrorStr(%d) gave no text", status);
    // The text goes into every report line: a known code has a text of its
    // own, and the texts of two known codes differ.
    if (status <= 0 && status >= -8)
        for (int other = 0; other >= -8; other--)
            if (other != status && strcmp(vekErrorStr(other), t) == 0)
                fail("vekErrorStr(%d) and vekErrorStr(%d) are both \"%s\"", status, other, t);
}

void libVersion(Ctx& c)
{
    const VekLibVersion* v = (c.begin(), vekGetLibVersion)();
    if (!v) fail("no version record");
    // The five texts are checked together for being present and not empty before Name is compared
    // below; strcmp must not be given a null pointer.
    const char* texts[] = {v->Name, v->Version, v->InternalVersion, v->BuildDate, v->CallConv};
    for (const char* t : texts)
        if (!t || !*t) fail("a text of the version record is missing");
    if (strcmp(v->Name, "libvek.so") != 0) fail("the version record names \"%s\"", v->Name);
    if (v->major < 0 || v->minor < 0 || v->build < 0)
        fail("version %d.%d.%d has a negative field", v->major, v->minor, v->build);
    // The pointers are compared, not the contents: the record must be one and the same object on
    // each call, so a fresh copy with equal fields would fail.
    if (vekGetLibVersion() != v) fail("a second call gave another record");
}

// The mode set is the mode read back; a mode other than 0, 1 and 2 is
// refused and leaves the mode as it was. The harness's silent mode is
// restored before anything else can refuse (mode 0 ends the program on a
// refusal).
void errMode(Ctx& c)
{
    // Half the picks choose one of the modes 0 to 2, the other half any integer, which may of
    // course be a valid mode too; validity is therefore judged below from the value and not from
    // the branch.
    const int mode = c.in.pick(2) ? (int)c.in.pick(3) : c.i();
    // The mode before the call is read here because it is the expected result when the new mode is
    // refused.
    const int was = vekGetErrMode();
    (c.begin(), vekSetErrMode)(mode);
    // The result has to be read before the silent mode is set again; one line later it would be
    // lost.
    const int now = vekGetErrMode();
    vekSetErrMode(VEK_ERRMODE_SILENT);
    const bool valid = mode >= VEK_ERRMODE_LEAF && mode <= VEK_ERRMODE_SILENT;
    // A valid mode must now be in force, and any other must have left the old one. With was = 2,
    // setting 1 has to read back 1, while setting 7 has to read back 2.
    if (now != (valid ? mode : was))
        fail("vekSetErrMode(%d) left the mode %d (was %d)", mode, now, was);
    // gCalls above 0 means that an error was raised. The two sides must differ: a valid mode with
    // one report makes both true and fails as "refused", and an invalid mode without a report
    // makes both false and fails as "taken".
    if (valid == (gCalls > 0)) fail("vekSetErrMode(%d) was %s", mode, valid ? "refused" : "taken");
}

// vekError raises the status through the installed handler, whose result
// becomes the status; a backtrace entry (-1, -8) leaves the status.
void raiseStatus(Ctx& c)
{
    const Report a = reportOf(c);
    // The arguments were collected beforehand, so nothing is drawn between begin() and the call,
    // and r is what the installed handler gave back through vekError.
    const int r = (c.begin(), vekError)(a.status, a.func, a.context, a.file, a.line);
    if (a.status != -1 && a.status != -8) c.status(r);
}

// Standard error sent to a file, in the reporting mode, while it stands.
// Both come back however the call ends: begin() throws past the handler
// when it declines the input (a dry run, a skipped input), and every later
// line of the process, a failure's message among them, went into the file.
// The silent mode comes back first, so that no report reaches the stream
// in between.
class CaughtStdErr {
public:
    // Members are initialised in the order of their declaration, so file_ is ready when saved_
    // tests it; declaring saved_ first would read file_ before it has a value. saved_ is a second
    // descriptor of the original stream, kept so that it can be put back, and is -1 when nothing
    // is caught.
    explicit CaughtStdErr(bool on) : file_(on ? tmpfile() : nullptr), saved_(file_ ? dup(2) : -1)
    {
        // Without a file there is nothing to redirect: descriptor 2 and the error mode stay as
        // they are, and end() does nothing later.
        if (!file_) return;
        // Text still held in the stream's buffer belongs to the original destination, so it is
        // flushed before descriptor 2 is changed.
        fflush(stderr);
        // The descriptor is replaced, not the FILE object, so that output from the library reaches
        // the file even if it does not go through this program's stderr buffer.
        dup2(fileno(file_), 2);
        vekSetErrMode(VEK_ERRMODE_REPORT);
    }
    // A copy would hold the same file and descriptor, and its destructor would restore and close
    // them a second time.
    CaughtStdErr(const CaughtStdErr&) = delete;
    CaughtStdErr& operator=(const CaughtStdErr&) = delete;
    // The path for a call that ends in an exception. After an explicit end() file_ is null and
    // this does nothing, so the two can follow each other.
    ~CaughtStdErr() { end(nullptr, 0); }
    // Gives standard error back; what was written goes to text, when given.
    void end(char* text, size_t size)
    {
        // True when nothing was redirected and also after an earlier call, which makes a repeated
        // end() harmless.
        if (!file_) return;
        vekSetErrMode(VEK_ERRMODE_SILENT);
        // The flush comes while descriptor 2 still leads to the file; after the next line,
        // buffered text would go to the real standard error and be missing from the text returned.
        fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        if (text) {
            // Descriptor 2 was a duplicate of the file's own, and duplicates share one file
            // offset, so the position now stands after the last byte written. Without going back
            // to the start the read would find nothing.
            rewind(file_);
            // One byte is kept for the terminator, so size must be at least 1: a buffer of 512
            // takes up to 511 characters and longer output is cut. An empty file gives n = 0 and
            // an empty text.
            const size_t n = fread(text, 1, size - 1, file_);
            text[n] = 0;
        }
        // Closing a file made by tmpfile() also deletes it.
        fclose(file_);
        file_ = nullptr;
    }

private:
    // Null while nothing is being caught; end() takes this as its sign that there is nothing left
    // to undo.
    FILE* file_;
    int saved_;
};

// A standard handler, called as a caller calls it: it returns the status,
// and in the reporting mode writes one line to the standard error stream
// (caught in a file here): "VEK Error: TEXT in function NAME", or "\tcalled
// from NAME" for a backtrace entry.
void report(Ctx& c, int (*handler)(int, const char*, const char*, const char*, int), bool prints)
{
    const Report a = reportOf(c);
    const int status = a.status;
    const char* func = a.func;
    // A handler that does not print stops at the first operand, so nothing is drawn for it. For
    // the others, half the picks leave the silent mode in force and check the returned status
    // alone.
    const bool reporting = prints && c.in.pick(2);
    // The object is made before begin(), so if begin() throws, the destructor still puts the
    // stream and the mode back.
    CaughtStdErr caught(reporting);
    const int r = (c.begin(), handler)(status, func, a.context, a.file, a.line);
    char text[512] = "";
    // Standard error is given back before the first check, because the message of a failure has to
    // reach the real stream and not the file.
    caught.end(text, sizeof text);
    if (r != status) fail("the handler returned %d for status %d", r, status);
    if (!reporting) return;
    // A null and an empty name are both expected to be reported as "<unknown>".
    const char* name = func && *func ? func : "<unknown>";
    char head[300];
    // Status -1 and -8 are backtrace entries and have the "called from" form without an error
    // text; the other codes take theirs from vekErrorStr. For -5 and a null name the line must
    // begin "VEK Error: ", continue with the text of -5, and end this part with " in function
    // <unknown>".
    if (status == -1 || status == -8) snprintf(head, sizeof head, "\tcalled from %s", name);
    else snprintf(head, sizeof head, "VEK Error: %s in function %s", vekErrorStr(status), name);
    // Only the beginning of the line is compared, so the handler may add more after the name, such
    // as the context or the file. The rest of the condition demands exactly one newline at the
    // very end: none, or one with text after it, is a failure.
    if (strncmp(text, head, strlen(head)) != 0 || !strchr(text, '\n') ||
        strchr(text, '\n') != text + strlen(text) - 1)
        fail("reported \"%s\" for status %d, not one line \"%s...\"", text, status, head);
}

} // namespace

// The agreeing forms: arguments that meet every condition vek.h states for
// the entry, and the relations the oracle checks on its results
// (builders.h, oracle.h). A row's name is the entry's with ".agree".
#define AGREE(fn, ...) {#fn ".agree", [](Ctx& c) { __VA_ARGS__; }}
// Plain and agreeing rows share this one array, and a row is found through its name, so the name
// must be unique. wholeImage takes a finished row and gives back a row. A row that creates an
// object releases it with the matching function after a null check, since a refusal gives no
// object. Where a row draws several values it puts them into locals first, often in another order
// than the parameters; changing that order changes what existing inputs mean.
const Entry kEntries[] = {
    // Image headers and data.
    // The error protocol and the version record.
    E(vekErrorStr, errorStr(c)),
    E(vekGetLibVersion, libVersion(c)),
    E(vekSetErrMode, errMode(c)),
    E(vekError, raiseStatus(c)),
    E(vekNulDevReport, report(c, vekNulDevReport, false)),
    E(vekStdErrReport, report(c, vekStdErrReport, true)),
    E(vekGuiBoxReport, report(c, vekGuiBoxReport, true)),
    E(vekCreateImageHeader, {
        int nch = kChannels[c.in.pick(count(kChannels))], alpha = c.small();
        int depth = kDepths[c.in.pick(count(kDepths))];
        int order = c.small(), origin = c.small(), align = kAligns[c.in.pick(count(kAligns))];
        int w = c.side(), h = c.side();
        VekImage* m = (c.begin(), vekCreateImageHeader)(nch, alpha, depth, "RGB", "BGR", order, origin, align,
                                           w, h, nullptr, nullptr, nullptr, nullptr);
        if (m) vekDeallocate(m, VEK_IMAGE_HEADER);
    }),
    E(vekAllocateImage, allocate(c, false)),
    E(vekAllocateImageFP, allocate(c, true)),
    E(vekDeallocate, deallocate(c, 0)),
    E(vekDeallocateImage, deallocate(c, 1)),
    E(vekDeallocateHeader, deallocate(c, 2)),
    E(vekCheckImageHeader, { auto m = c.image(); c.status((c.begin(), vekCheckImageHeader)(m)); }),
    E(vekCreateROI, {
        int h = c.side(), w = c.side(), y = c.i(), x = c.i(), coi = c.i();
        VekROI* r = (c.begin(), vekCreateROI)(coi, x, y, w, h);
        if (r) vekDeleteROI(r);
    }),
    E(vekSetROI, {
        VekROI* r = roiArg(c);
        if (r) c.out(r, sizeof *r, "the ROI");
        int h = c.side(), w = c.side(), y = c.i(), x = c.i(), coi = c.i();
        (c.begin(), vekSetROI)(r, coi, x, y, w, h);
    }),
    E(vekCreateTileInfo, {
        int h = c.side(), w = c.side();
        VekCallBack call = c.in.pick(4) ? tileCallBack : nullptr;
        VekTileInfo* t = (c.begin(), vekCreateTileInfo)(call, nullptr, w, h);
        if (t) vekDeleteTileInfo(t);
    }),
    // Setting and copying.
    E(vekSet, { auto m = c.image(); (c.begin(), vekSet)(m, c.i()); }),
    E(vekSetFP, { auto m = c.image(); (c.begin(), vekSetFP)(m, c.f()); }),
    SD(vekCopy),
    E(vekExchange, { auto a = c.image(); auto b = c.image(); (c.begin(), vekExchange)(a, b); }),
    // Arithmetic and logic.
    SDI(vekAddS),
    E(vekSubtractS, { auto s = c.image(); auto d = c.image(); int f = c.small(), v = c.i(); (c.begin(), vekSubtractS)(s, d, v, f); }),
    SDI(vekMultiplyS),
    SDF(vekAddSFP),
    E(vekSubtractSFP, { auto s = c.image(); auto d = c.image(); int f = c.small(); float v = c.f(); (c.begin(), vekSubtractSFP)(s, d, v, f); }),
    SDF(vekMultiplySFP),
    SD(vekAbs), SD(vekSquare), ABD(vekAdd), ABD(vekSubtract), ABD(vekMultiply),
    SD(vekNot), SDI(vekAndS), SDI(vekOrS), SDI(vekXorS),
    E(vekLShiftS, { auto s = c.image(); auto d = c.image(); (c.begin(), vekLShiftS)(s, d, (unsigned)c.i()); }),
    E(vekRShiftS, { auto s = c.image(); auto d = c.image(); (c.begin(), vekRShiftS)(s, d, (unsigned)c.i()); }),
    ABD(vekAnd), ABD(vekOr), ABD(vekXor),
    // Memory.
    MALLOC(vekMalloc, char), MALLOC(vekwMalloc, int16_t), MALLOC(vekiMalloc, int32_t),
    MALLOC(veksMalloc, float), MALLOC(vekdMalloc, double),
    // Noise.
    E(vekNoiseUniformInit, { int b = c.i(), a = c.i(); noiseInit(c, vekNoiseUniformInit, a, b); }),
    E(vekNoiseUniformInitFP, { float b = c.f(), a = c.f(); noiseInit(c, vekNoiseUniformInitFP, a, b); }),
    E(vekNoiseGaussianInit, { int b = c.i(), a = c.i(); noiseInit(c, vekNoiseGaussianInit, a, b); }),
    E(vekNoiseGaussianInitFP, { float b = c.f(), a = c.f(); noiseInit(c, vekNoiseGaussianInitFP, a, b); }),
    E(vekNoiseImage, noiseImage(c)),
    // Alpha.
    E(vekPreMultiplyAlpha, { auto m = c.image(); (c.begin(), vekPreMultiplyAlpha)(m, c.i()); }),
    E(vekAlphaCompositeC, {
        auto a = c.image(); auto b = c.image(); auto d = c.image();
        int t = c.small(), aa = c.i(), ab = c.i(), pm = c.small(), dm = c.small();
        (c.begin(), vekAlphaCompositeC)(a, b, d, t, aa, ab, pm, dm);
    }),
    E(vekAlphaComposite, {
        auto a = c.image(); auto b = c.image(); auto d = c.image();
        int t = c.small();
        auto aa = c.image(); auto ab = c.image(); auto ad = c.image();
        int divide = c.small(), premul = c.small();
        (c.begin(), vekAlphaComposite)(a, b, d, t, aa, ab, ad, premul, divide);
    }),
    ABD(vekMultiplyScale), SDI(vekMultiplySScale),
    // Conversions.
    wholeImage(SD(vekConvert)),
    E(vekBitonalToGray, { auto s = c.image(); auto d = c.image(); int one = c.i(), zero = c.i(); (c.begin(), vekBitonalToGray)(s, d, zero, one); }),
    SD(vekScale),
    E(vekScaleFP, { auto s = c.image(); auto d = c.image(); float hi = c.f(), lo = c.f(); (c.begin(), vekScaleFP)(s, d, lo, hi); }),
    E(vekCreateImageJaehne, {
        int depth = kDepths[c.in.pick(count(kDepths))];
        int w = c.side(), h = c.side();
        // A valid picture of more than 64 MB is left out: its time is the fill's.
        if (w > 0 && h > 0 && (int64_t)w * h > (16 << 20)) return;
        VekImage* m = (c.begin(), vekCreateImageJaehne)(depth, w, h);
        if (m) vekDeallocate(m, VEK_IMAGE_ALL);
    }),
    E(vekSetBorderMode, {
        auto m = c.image();
        if (m) c.out(m, sizeof *m, "the header");
        int value = c.i(), border = c.i(), mode = c.i();
        (c.begin(), vekSetBorderMode)(m, mode, border, value);
    }),
    wholeImage(E(vekCloneImage, {
        auto s = c.image();
        VekImage* m = (c.begin(), vekCloneImage)(s);
        if (m) vekDeallocate(m, VEK_IMAGE_ALL);
    })),
    // Colour models.
    SD(vekRGB2HSV), SD(vekHSV2RGB), SD(vekRGB2HLS), SD(vekHLS2RGB), SD(vekRGB2XYZ), SD(vekXYZ2RGB),
    SD(vekRGB2YUV), SD(vekYUV2RGB), SD(vekRGB2YCrCb), SD(vekYCrCb2RGB), SD(vekRGB2LUV),
    SD(vekLUV2RGB), SD(vekYCC2RGB), SD(vekColorToGray),
    E(vekGrayToColor, { auto s = c.image(); auto d = c.image(); float z = c.f(), y = c.f(), x = c.f(); (c.begin(), vekGrayToColor)(s, d, x, y, z); }),
    // DIBs.
    E(vekTranslateDIB, translateDib(c)),
    wholeImage(E(vekConvertFromDIB, fromDib(c, false))),
    wholeImage(E(vekConvertFromDIBSep, fromDib(c, true))),
    wholeImage(E(vekConvertToDIB, toDib(c, false))),
    wholeImage(E(vekConvertToDIBSep, toDib(c, true))),
    wholeImage(E(vekReduceBits, {
        auto s = c.image(); auto d = c.image();
        int noise = c.i(), dither = c.i(), levels = c.i();
        (c.begin(), vekReduceBits)(s, d, noise, dither, levels);
    })),
    // Norms, moments, correlation.
    E(vekNorm, { auto a = c.image(); auto b = c.image(); (c.begin(), vekNorm)(a, b, c.i()); }),
    E(vekMoments, {
        auto m = c.image();
        VekMomentState* st = (VekMomentState*)c.blocks.get(sizeof(VekMomentState));
        c.fillBytes(st, sizeof *st);
        c.out(st, sizeof *st, "the moment state");
        (c.begin(), vekMoments)(m, c.in.pick(16) == 15 ? nullptr : st);
    }),
    MOMENTSTATE(vekGetSpatialMoment), MOMENTSTATE(vekGetNormalizedSpatialMoment),
    MOMENTSTATE(vekGetCentralMoment), MOMENTSTATE(vekGetNormalizedCentralMoment),
    MOMENT(vekSpatialMoment), MOMENT(vekNormalizedSpatialMoment), MOMENT(vekCentralMoment),
    MOMENT(vekNormalizedCentralMoment),
    E(vekNormCrossCorr, {
        auto t = c.image(); auto s = c.image(); auto d = c.image();
        c.work.tmpl = t; c.work.src = s; c.work.dst = d;
        (c.begin(), vekNormCrossCorr)(t, s, d);
    }),
    E(vekMinMaxFP, {
        auto m = c.image();
        float* mm = (float*)c.blocks.get(8);
        c.fillBytes(mm, 8);
        c.out(mm, 8, "the extremes");
        c.status((c.begin(), vekMinMaxFP)(m, mm, mm + 1));
    }),
    wholeImage(ABD(vekMpyRCPack2D)),
    wholeImage(E(vekRealFft2D, { auto s = c.image(); auto d = c.image(); (c.begin(), vekRealFft2D)(s, d, c.in.pick(4) ? (int)c.in.byte() : c.i()); })),
    wholeImage(E(vekCcsFft2D, { auto s = c.image(); auto d = c.image(); (c.begin(), vekCcsFft2D)(s, d, c.in.pick(4) ? (int)c.in.byte() : c.i()); })),
    // Pixels.
    E(vekGetPixel, {
        auto m = c.image();
        int x = c.i(), y = c.i();
        char* p = (char*)c.blocks.get(16);
        c.fillBytes(p, 16);
        c.out(p, 16, "the pixel");
        (c.begin(), vekGetPixel)(m, x, y, c.in.pick(16) == 15 ? nullptr : p);
    }),
    // A pixel of the whole image: the ROI plays no part.
    wholeImage(E(vekPutPixel, {
        auto m = c.image();
        int x = c.i(), y = c.i();
        char* p = (char*)c.blocks.get(16);
        c.fillBytes(p, 16);
        (c.begin(), vekPutPixel)(m, x, y, c.in.pick(16) == 15 ? nullptr : p);
    })),
    // User processes.
    E(vekUserProcess, { auto s = c.image(); auto d = c.image(); (c.begin(), vekUserProcess)(s, d, c.in.pick(8) ? userInt : nullptr); }),
    E(vekUserProcessFP, { auto s = c.image(); auto d = c.image(); (c.begin(), vekUserProcessFP)(s, d, c.in.pick(8) ? userFloat : nullptr); }),
    E(vekUserProcessPixel, { auto s = c.image(); auto d = c.image(); (c.begin(), vekUserProcessPixel)(s, d, c.in.pick(8) ? userPixel : nullptr); }),
    // Kernels.
    E(vekCreateConvKernel, {
        int w = kKernelSides[c.in.pick(count(kKernelSides))], h = kKernelSides[c.in.pick(count(kKernelSides))];
        int* v = kernelValues<int>(c, w, h, false);
        int shift = c.small(), ay = anchorOf(c, h), ax = anchorOf(c, w);
        VekConvKernel* k = (c.begin(), vekCreateConvKernel)(w, h, ax, ay, v, shift);
        if (k) vekDeleteConvKernel(k);
    }),
    E(vekCreateConvKernelChar, {
        int w = kKernelSides[c.in.pick(count(kKernelSides))], h = kKernelSides[c.in.pick(count(kKernelSides))];
        char* v = kernelValues<char>(c, w, h, false);
        int shift = c.small(), ay = anchorOf(c, h), ax = anchorOf(c, w);
        VekConvKernel* k = (c.begin(), vekCreateConvKernelChar)(w, h, ax, ay, v, shift);
        if (k) vekDeleteConvKernel(k);
    }),
    E(vekCreateConvKernelFP, {
        int w = kKernelSides[c.in.pick(count(kKernelSides))], h = kKernelSides[c.in.pick(count(kKernelSides))];
        float* v = kernelValues<float>(c, w, h, true);
        int ay = anchorOf(c, h), ax = anchorOf(c, w);
        VekConvKernelFP* k = (c.begin(), vekCreateConvKernelFP)(w, h, ax, ay, v);
        if (k) vekDeleteConvKernelFP(k);
    }),
    E(vekGetConvKernel, {
        VekConvKernel* k = kernel(c);
        int* o = (int*)c.blocks.get(6 * sizeof(int) + sizeof(int*));
        c.fillBytes(o, 6 * sizeof(int) + sizeof(int*));
        c.out(o, 6 * sizeof(int) + sizeof(int*), "the kernel's fields");
        // The values go to the caller's array, as long as the kernel's.
        int** vp = (int**)(o + 6);
        *vp = (int*)valuesOut(c, k ? k->nCols : 0, k ? k->nRows : 0, 4);
        bool none = c.in.pick(16) == 15;
        (c.begin(), vekGetConvKernel)(k, o, o + 1, o + 2, o + 3, none ? nullptr : vp, o + 4);
    }),
    E(vekGetConvKernelFP, {
        VekConvKernelFP* k = kernelFP(c);
        int* o = (int*)c.blocks.get(4 * sizeof(int) + sizeof(float*));
        c.fillBytes(o, 4 * sizeof(int) + sizeof(float*));
        c.out(o, 4 * sizeof(int) + sizeof(float*), "the kernel's fields");
        *(float**)(o + 4) = (float*)valuesOut(c, k ? k->nCols : 0, k ? k->nRows : 0, 4);
        (c.begin(), vekGetConvKernelFP)(k, o, o + 1, o + 2, o + 3, (float**)(o + 4));
    }),
    // Filters.
    RANK(vekBlur),
    E(vekConvolveSep2D, {
        auto s = c.image(); auto d = c.image(); auto x = kernel(c); auto y = kernel(c);
        c.work.src = s; c.work.dst = d; noteSeparable(c.work, x, y);
        (c.begin(), vekConvolveSep2D)(s, d, x, y);
    }),
    E(vekConvolve2D, convolve2D(c, false)),
    E(vekConvolve2DFP, convolve2D(c, true)),
    E(vekConvolveSep2DFP, {
        auto s = c.image(); auto d = c.image(); auto x = kernelFP(c); auto y = kernelFP(c);
        c.work.src = s; c.work.dst = d; noteSeparable(c.work, x, y);
        (c.begin(), vekConvolveSep2DFP)(s, d, x, y);
    }),
    E(vekFixedFilter, { auto s = c.image(); auto d = c.image(); c.status((c.begin(), vekFixedFilter)(s, d, c.in.pick(4) ? (int)c.in.pick(12) : c.i())); }),
    // Colour twists.
    E(vekCreateColorTwist, {
        int* data = (int*)c.blocks.get(16 * sizeof(int));
        for (int k = 0; k < 16; k++) data[k] = c.in.pick(3) ? (int)c.in.byte() - 128 : c.i();
        int scaling = c.i();
        int* given = c.in.pick(16) == 15 ? nullptr : data;
        VekColorTwist* t = (c.begin(), vekCreateColorTwist)(given, scaling);
        if (t) vekDeleteColorTwist(t);
    }),
    E(vekSetColorTwist, {
        VekColorTwist* t = (VekColorTwist*)c.blocks.get(sizeof(VekColorTwist));
        c.fillBytes(t, sizeof *t);
        c.out(t, sizeof *t, "the twist");
        int* data = (int*)c.blocks.get(16 * sizeof(int));
        for (int k = 0; k < 16; k++) data[k] = c.in.pick(3) ? (int)c.in.byte() - 128 : c.i();
        int scaling = c.i();
        int* given = c.in.pick(16) == 15 ? nullptr : data;
        VekColorTwist* twist = c.in.pick(16) == 15 ? nullptr : t;
        (c.begin(), vekSetColorTwist)(twist, given, scaling);
    }),
    E(vekApplyColorTwist, {
        auto s = c.image(); auto d = c.image();
        VekColorTwist* t = (VekColorTwist*)c.blocks.get(sizeof(VekColorTwist));
        for (int k = 0; k < 16; k++) t->data[k] = c.in.pick(3) ? (int)c.in.byte() - 128 : c.i();
        t->scalingValue = c.in.pick(3) ? (int)c.in.pick(16) : c.i();
        int offset = c.i();
        VekColorTwist* twist = c.in.pick(16) == 15 ? nullptr : t;
        (c.begin(), vekApplyColorTwist)(s, d, twist, offset);
    }),
    E(vekColorTwistFP, {
        auto s = c.image(); auto d = c.image();
        float* t = (float*)c.blocks.get(16 * sizeof(float));
        for (int k = 0; k < 16; k++) t[k] = c.in.pick(3) ? (float)((int)c.in.byte() - 128) / 64 : c.f();
        (c.begin(), vekColorTwistFP)(s, d, c.in.pick(16) == 15 ? nullptr : t);
    }),
    // Warp geometry.
    QUAD(vekGetAffineQuad, 2, 3), QUAD(vekGetBilinearQuad, 2, 4), QUAD(vekGetPerspectiveQuad, 3, 3),
    BOUND(vekGetAffineBound, 2, 3), BOUND(vekGetBilinearBound, 2, 4), BOUND(vekGetPerspectiveBound, 3, 3),
    TRANSFORM(vekGetAffineTransform, 2, 3), TRANSFORM(vekGetBilinearTransform, 2, 4),
    TRANSFORM(vekGetPerspectiveTransform, 3, 3),
    QUADROI(vekGetAffineQuadROI, 2, 3), QUADROI(vekGetBilinearQuadROI, 2, 4),
    QUADROI(vekGetPerspectiveQuadROI, 3, 3),
    BOUNDROI(vekGetAffineBoundROI, 2, 3), BOUNDROI(vekGetBilinearBoundROI, 2, 4),
    BOUNDROI(vekGetPerspectiveBoundROI, 3, 3),
    TRANSFORMROI(vekGetAffineTransformROI, 2, 3), TRANSFORMROI(vekGetBilinearTransformROI, 2, 4),
    TRANSFORMROI(vekGetPerspectiveTransformROI, 3, 3),
    E(vekGetRotateShift, {
        double* o = (double*)c.blocks.get(16);
        o[0] = c.d(); o[1] = c.d();
        double x = c.d(), y = c.d(), a = c.d();
        (c.begin(), vekGetRotateShift)(x, y, a, o, o + 1);
    }),
    E(vekWarpAffine, { auto s = c.image(); auto d = c.image(); double m[2][3]; coeffs(c, m); (c.begin(), vekWarpAffine)(s, d, m, c.small()); }),
    E(vekShear, { auto s = c.image(); auto d = c.image(); double a = c.d(), b = c.d(), x = c.d(), y = c.d(); (c.begin(), vekShear)(s, d, a, b, x, y, c.small()); }),
    E(vekRotate, { auto s = c.image(); auto d = c.image(); double a = c.d(), x = c.d(), y = c.d(); (c.begin(), vekRotate)(s, d, a, x, y, c.small()); }),
    E(vekWarpBilinear, { auto s = c.image(); auto d = c.image(); double m[2][4]; coeffs(c, m); int f = c.small(); (c.begin(), vekWarpBilinear)(s, d, m, f, c.small()); }),
    E(vekWarpPerspective, { auto s = c.image(); auto d = c.image(); double m[3][3]; coeffs(c, m); int f = c.small(); (c.begin(), vekWarpPerspective)(s, d, m, f, c.small()); }),
    E(vekWarpBilinearQ, { auto s = c.image(); auto d = c.image(); double m[4][2]; coeffs(c, m); int f = c.small(); (c.begin(), vekWarpBilinearQ)(s, d, m, f, c.small()); }),
    E(vekWarpPerspectiveQ, { auto s = c.image(); auto d = c.image(); double m[4][2]; coeffs(c, m); int f = c.small(); (c.begin(), vekWarpPerspectiveQ)(s, d, m, f, c.small()); }),
    // Rank filters, morphology, threshold.
    RANK(vekMaxFilter), RANK(vekMinFilter), RANK(vekMedianFilter),
    MORPH(vekErode), MORPH(vekDilate), MORPH(vekOpen), MORPH(vekClose),
    RANK(vekColorMedianFilter),
    SDI(vekThreshold),
    // Histograms.
    E(vekComputeHisto, { auto s = c.image(); auto l = luts(c, s); (c.begin(), vekComputeHisto)(s, l); }),
    E(vekContrastStretch, { auto s = c.image(); auto d = c.image(); auto l = luts(c, s); (c.begin(), vekContrastStretch)(s, d, l); }),
    E(vekHistoEqualize, { auto s = c.image(); auto d = c.image(); auto l = luts(c, s); (c.begin(), vekHistoEqualize)(s, d, l); }),
    SDI(vekMirror),
    // Resampling.
    RESAMPLE(vekDecimate), RESAMPLE(vekResize), RESAMPLE(vekZoom),
    E(vekDecimateBlur, {
        auto s = c.image(); auto d = c.image();
        int a = c.i(), b = c.i(), e = c.i(), g = c.i(), in = (int)c.in.pick(5);
        int rows = c.side(), cols = c.side();
        (c.begin(), vekDecimateBlur)(s, d, a, b, e, g, in, cols, rows);
    }),
    E(vekRemap, {
        auto s = c.image(); auto x = c.image(); auto y = c.image(); auto d = c.image();
        (c.begin(), vekRemap)(s, x, y, d, (int)c.in.pick(5));
    }),
    wholeImage(E(vekDCT2D, { auto s = c.image(); auto d = c.image(); (c.begin(), vekDCT2D)(s, d, c.in.pick(4) ? (int)c.in.byte() : c.i()); })),
    // Comparisons.
    ABDS(vekGreater), ABDS(vekLess), ABDS(vekEqual),
    E(vekEqualFPEps, { auto a = c.image(); auto b = c.image(); auto d = c.image(); c.status((c.begin(), vekEqualFPEps)(a, b, d, c.f())); }),
    SID(vekGreaterS), SID(vekLessS), SID(vekEqualS), SFD(vekGreaterSFP), SFD(vekLessSFP),
    SFD(vekEqualSFP),
    E(vekEqualSFPEps, { auto s = c.image(); float v = c.f(); auto d = c.image(); c.status((c.begin(), vekEqualSFPEps)(s, v, d, c.f())); }),
    // Wavelets.
    E(vekWtInit, wtInit(c)),
    E(vekWtInitUserTaps, wtUser(c, 0)),
    E(vekWtInitUserFilter, wtUser(c, 1)),
    E(vekWtInitUserFilter4, wtUser(c, 2)),
    E(vekWtDecompose, {
        VekWtKernel* k = wtKernel(c);
        auto s = c.image(); auto a = c.image(); auto x = c.image(); auto y = c.image(); auto d = c.image();
        c.status((c.begin(), vekWtDecompose)(c.in.pick(16) == 15 ? nullptr : k, s, a, x, y, d));
    }),
    E(vekWtReconstruct, {
        VekWtKernel* k = wtKernel(c);
        auto a = c.image(); auto x = c.image(); auto y = c.image(); auto d = c.image(); auto s = c.image();
        c.status((c.begin(), vekWtReconstruct)(c.in.pick(16) == 15 ? nullptr : k, a, x, y, d, s));
    }),
    // The agreeing forms.
    AGREE(vekMaxFilter, agreeRank(c, vekMaxFilter, false)),
    AGREE(vekMinFilter, agreeRank(c, vekMinFilter, false)),
    AGREE(vekMedianFilter, agreeRank(c, vekMedianFilter, false)),
    AGREE(vekBlur, agreeRank(c, vekBlur, true)),
    AGREE(vekColorMedianFilter, agreeColourMedian(c)),
    AGREE(vekErode, agreeMorph(c, vekErode, 1, true)),
    AGREE(vekDilate, agreeMorph(c, vekDilate, 1, true)),
    AGREE(vekOpen, agreeMorph(c, vekOpen, 2, false)),
    AGREE(vekClose, agreeMorph(c, vekClose, 2, false)),
    AGREE(vekConvolveSep2D, agreeSeparable(c, false)),
    AGREE(vekConvolveSep2DFP, agreeSeparable(c, true)),
    AGREE(vekConvolve2D, agreeConvolve2D(c, false)),
    AGREE(vekConvolve2DFP, agreeConvolve2D(c, true)),
    AGREE(vekCopy, agreeUnary(c, kAllDepths, vekCopy)),
    AGREE(vekAddS, { int v = c.i(); agreeUnary(c, kIntDepths, [v](const VekImage* s, VekImage* d) { vekAddS(s, d, v); }); }),
    AGREE(vekMultiplyS, { int v = c.i(); agreeUnary(c, kIntDepths, [v](const VekImage* s, VekImage* d) { vekMultiplyS(s, d, v); }); }),
    AGREE(vekAddSFP, { float v = c.f(); agreeUnary(c, {VEK_DEPTH_32F}, [v](const VekImage* s, VekImage* d) { vekAddSFP(s, d, v); }); }),
    AGREE(vekAbs, agreeUnary(c, {VEK_DEPTH_8S, VEK_DEPTH_16S, VEK_DEPTH_32S, VEK_DEPTH_32F}, vekAbs)),
    AGREE(vekSquare, agreeUnary(c, kAllDepths, vekSquare)),
    AGREE(vekNot, agreeUnary(c, kIntDepths, vekNot)),
    AGREE(vekRShiftS, { unsigned v = c.in.pick(40); agreeUnary(c, kIntDepths, [v](const VekImage* s, VekImage* d) { vekRShiftS(s, d, v); }); }),
    AGREE(vekAdd, agreeBinary(c, kAllDepths, vekAdd)),
    AGREE(vekSubtract, agreeBinary(c, kAllDepths, vekSubtract)),
    AGREE(vekMultiply, agreeBinary(c, kAllDepths, vekMultiply)),
    AGREE(vekXor, agreeBinary(c, kIntDepths, vekXor)),
    AGREE(vekRGB2HSV, agreeColourModel(c, vekRGB2HSV, {VEK_DEPTH_8U, VEK_DEPTH_16U, VEK_DEPTH_32S})),
    AGREE(vekHSV2RGB, agreeColourModel(c, vekHSV2RGB, {VEK_DEPTH_8U, VEK_DEPTH_16U, VEK_DEPTH_32S})),
    AGREE(vekRGB2HLS, agreeColourModel(c, vekRGB2HLS, {VEK_DEPTH_8U, VEK_DEPTH_16U, VEK_DEPTH_32S})),
    AGREE(vekHLS2RGB, agreeColourModel(c, vekHLS2RGB, {VEK_DEPTH_8U, VEK_DEPTH_16U, VEK_DEPTH_32S})),
    AGREE(vekRGB2XYZ, agreeColourModel(c, vekRGB2XYZ, {VEK_DEPTH_8U, VEK_DEPTH_16U, VEK_DEPTH_32S, VEK_DEPTH_32F})),
    AGREE(vekXYZ2RGB, agreeColourModel(c, vekXYZ2RGB, {VEK_DEPTH_8U, VEK_DEPTH_16U, VEK_DEPTH_32S, VEK_DEPTH_32F})),
    AGREE(vekRGB2YUV, agreeColourModel(c, vekRGB2YUV, {VEK_DEPTH_8U, VEK_DEPTH_16U, VEK_DEPTH_32S, VEK_DEPTH_32F})),
    AGREE(vekYUV2RGB, agreeColourModel(c, vekYUV2RGB, {VEK_DEPTH_8U, VEK_DEPTH_16U, VEK_DEPTH_32S, VEK_DEPTH_32F})),
    AGREE(vekRGB2YCrCb, agreeColourModel(c, vekRGB2YCrCb, {VEK_DEPTH_8U, VEK_DEPTH_16U, VEK_DEPTH_32S, VEK_DEPTH_32F})),
    AGREE(vekYCrCb2RGB, agreeColourModel(c, vekYCrCb2RGB, {VEK_DEPTH_8U, VEK_DEPTH_16U, VEK_DEPTH_32S, VEK_DEPTH_32F})),
    AGREE(vekRGB2LUV, agreeColourModel(c, vekRGB2LUV, {VEK_DEPTH_32F})),
    AGREE(vekLUV2RGB, agreeColourModel(c, vekLUV2RGB, {VEK_DEPTH_32F})),
    AGREE(vekYCC2RGB, agreeColourModel(c, vekYCC2RGB, {VEK_DEPTH_8U})),
    AGREE(vekGreater, agreeCompare(c, kAllDepths, true, vekGreater)),
    AGREE(vekLess, agreeCompare(c, kAllDepths, true, vekLess)),
    AGREE(vekEqual, agreeCompare(c, kAllDepths, true, vekEqual)),
    AGREE(vekEqualFPEps, { float e = c.f(); agreeCompare(c, {VEK_DEPTH_32F}, true, [e](const VekImage* a, const VekImage* b, VekImage* d) { vekEqualFPEps(a, b, d, e); }); }),
    AGREE(vekGreaterS, { int v = c.i(); agreeCompare(c, kIntDepths, false, [v](const VekImage* a, const VekImage*, VekImage* d) { vekGreaterS(a, v, d); }); }),
    AGREE(vekLessS, { int v = c.i(); agreeCompare(c, kIntDepths, false, [v](const VekImage* a, const VekImage*, VekImage* d) { vekLessS(a, v, d); }); }),
    AGREE(vekEqualS, { int v = c.i(); agreeCompare(c, kIntDepths, false, [v](const VekImage* a, const VekImage*, VekImage* d) { vekEqualS(a, v, d); }); }),
    AGREE(vekGreaterSFP, { float v = c.f(); agreeCompare(c, {VEK_DEPTH_32F}, false, [v](const VekImage* a, const VekImage*, VekImage* d) { vekGreaterSFP(a, v, d); }); }),
    AGREE(vekLessSFP, { float v = c.f(); agreeCompare(c, {VEK_DEPTH_32F}, false, [v](const VekImage* a, const VekImage*, VekImage* d) { vekLessSFP(a, v, d); }); }),
    AGREE(vekEqualSFP, { float v = c.f(); agreeCompare(c, {VEK_DEPTH_32F}, false, [v](const VekImage* a, const VekImage*, VekImage* d) { vekEqualSFP(a, v, d); }); }),
    AGREE(vekEqualSFPEps, { float v = c.f(), e = c.f(); agreeCompare(c, {VEK_DEPTH_32F}, false, [v, e](const VekImage* a, const VekImage*, VekImage* d) { vekEqualSFPEps(a, v, d, e); }); }),
    AGREE(vekScaleFP, agreeScaleFP(c)),
    AGREE(vekGrayToColor, agreeGrayToColor(c)),
    AGREE(vekColorToGray, agreeColorToGray(c)),
    AGREE(vekMpyRCPack2D, agreeMpyRCPack2D(c)),
    AGREE(vekRemap, agreeRemap(c)),
    AGREE(vekWarpPerspectiveQ, agreeWarpQ(c, true)),
    AGREE(vekWarpBilinearQ, agreeWarpQ(c, false)),
    AGREE(vekWtDecompose, agreeWavelet(c, true)),
    AGREE(vekWtReconstruct, agreeWavelet(c, false)),
    AGREE(vekReduceBits, agreeReduceBits(c)),
    AGREE(vekPreMultiplyAlpha, agreePreMultiplyAlpha(c)),
    AGREE(vekAlphaCompositeC, agreeAlphaCompositeC(c)),
    AGREE(vekAlphaComposite, agreeAlphaComposite(c)),
    AGREE(vekDCT2D, agreeDCT(c)),
    AGREE(vekMultiplyScale, agreeBinary(c, {VEK_DEPTH_8U, VEK_DEPTH_16U}, vekMultiplyScale)),
    AGREE(vekMultiplySScale, { int v = c.i(); agreeUnary(c, {VEK_DEPTH_8U, VEK_DEPTH_16U}, [v](const VekImage* s, VekImage* d) { vekMultiplySScale(s, d, v); }); }),
    // Warps by coefficients, the fixed filters, decimation with a blur,
    // the colour twists, the correlation.
    AGREE(vekWarpAffine, agreeWarp(c, kWarpAffine)),
    AGREE(vekShear, agreeWarp(c, kWarpShear)),
    AGREE(vekRotate, agreeWarp(c, kWarpRotate)),
    AGREE(vekWarpBilinear, agreeWarp(c, kWarpBilinear)),
    AGREE(vekWarpPerspective, agreeWarp(c, kWarpPerspective)),
    AGREE(vekFixedFilter, { int f = (int)c.in.pick(11); agreeUnary(c, kAllDepths, [f](const VekImage* s, VekImage* d) { vekFixedFilter(s, d, f); }, 2); }),
    AGREE(vekDecimateBlur, agreeDecimateBlur(c)),
    AGREE(vekDecimate, agreeResample(c, kDecimate)),
    AGREE(vekResize, agreeResample(c, kResize)),
    AGREE(vekZoom, agreeResample(c, kZoom)),
    AGREE(vekApplyColorTwist, {
        VekColorTwist* t = (VekColorTwist*)c.blocks.get(sizeof(VekColorTwist));
        for (int& v : t->data) v = c.in.pick(4) ? (int)c.in.byte() - 128 : c.i();
        t->scalingValue = (int)c.in.pick(32);
        const int offset = c.in.pick(2) ? (int)c.in.byte() - 128 : c.i();
        agreeColourModel(c, [t, offset](const VekImage* s, VekImage* d) { vekApplyColorTwist(s, d, t, offset); },
                         {VEK_DEPTH_8U, VEK_DEPTH_16U}, true);
    }),
    AGREE(vekColorTwistFP, {
        // Twelve floats, as many as the call reads.
        float* t = (float*)c.blocks.get(12 * sizeof(float));
        for (int k = 0; k < 12; k++) t[k] = c.in.pick(8) ? (float)((int)c.in.byte() - 128) / 64 : c.f();
        agreeColourModel(c, [t](const VekImage* s, VekImage* d) { vekColorTwistFP(s, d, t); }, {VEK_DEPTH_32F},
                         true, true);
    }),
    AGREE(vekNormCrossCorr, agreeNormCrossCorr(c)),
    // Setting, exchange, scalar arithmetic, noise, bitonal conversion.
    // vek.h says nothing of vekSet's alpha channel: it may be written.
    AGREE(vekSet, { int v = c.i(); agreeWritten(c, kIntDepths, 1, false, [v](VekImage* const* im) { vekSet(im[0], v); }); }),
    AGREE(vekSetFP, { float v = c.f(); agreeWritten(c, {VEK_DEPTH_32F}, 1, false, [v](VekImage* const* im) { vekSetFP(im[0], v); }); }),
    AGREE(vekExchange, agreeWritten(c, kAllDepths, 2, true, [](VekImage* const* im) { vekExchange(im[0], im[1]); })),
    AGREE(vekSubtractS, { int v = c.i(), f = (int)c.in.pick(3); agreeUnary(c, kIntDepths, [v, f](const VekImage* s, VekImage* d) { vekSubtractS(s, d, v, f); }); }),
    AGREE(vekSubtractSFP, { float v = c.f(); int f = (int)c.in.pick(3); agreeUnary(c, {VEK_DEPTH_32F}, [v, f](const VekImage* s, VekImage* d) { vekSubtractSFP(s, d, v, f); }); }),
    AGREE(vekLShiftS, { unsigned v = c.in.pick(40); agreeUnary(c, kIntDepths, [v](const VekImage* s, VekImage* d) { vekLShiftS(s, d, v); }); }),
    AGREE(vekNoiseImage, agreeNoise(c)),
    AGREE(vekBitonalToGray, agreeBitonalToGray(c)),
    // Histograms and tables.
    AGREE(vekComputeHisto, agreeLookUp(c, 0)),
    AGREE(vekContrastStretch, agreeLookUp(c, 1)),
    AGREE(vekHistoEqualize, agreeLookUp(c, 2)),
    // Statistics: their measures compared; the elements they do not read
    // changed leave them as they were.
    AGREE(vekNorm, {
        static const int types[] = {VEK_NORM_C, VEK_NORM_L1, VEK_NORM_L2};
        const int base = types[c.in.pick(3)];
        const int type = base | (c.in.pick(3) == 0 ? VEK_NORM_RELATIVE : 0);
        const bool two = (type & VEK_NORM_RELATIVE) || c.in.pick(2);
        Relate r;
        r.measure = [type, two](VekImage* const* im) { return std::vector<double>{vekNorm(im[0], two ? im[1] : nullptr, type)}; };
        r.alphaKept = true;
        r.reach = 0;
        agreeMeasure(c, kAllDepths, two ? 2 : 1, false, r, {VEK_DEPTH_32F});
    }),
    // The region's channel of interest (the alpha channel too) is read,
    // not its mask's bits.
    AGREE(vekMoments, {
        Relate r;
        r.measure = [](VekImage* const* im) {
            VekMomentState st;
            // Clearing the state first gives a defined value to elements the call leaves alone.
            // With stack garbage in them, two measures of equal images could differ.
            memset(&st, 0, sizeof st);
            vekMoments(im[0], &st);
            // The copy takes 32 doubles from m[0][0] onwards and so runs past m into what follows
            // it. It relies on the state beginning with 32 doubles without a gap; a field inserted
            // among them would be read as a measure.
            return std::vector<double>(&st.m[0][0], &st.m[0][0] + 32);
        };
        r.maskKept = false;
        agreeMeasure(c, kAllDepths, 1, true, r, {VEK_DEPTH_32S, VEK_DEPTH_32F});
    }),
    AGREE(vekMinMaxFP, {
        Relate r;
        r.measure = [](VekImage* const* im) {
            // Both start from a fixed value, so if the call writes nothing the measure is still
            // the same from run to run.
            float lo = -1, hi = -1;
            vekMinMaxFP(im[0], &lo, &hi);
            // The braces make a vector of two elements, the minimum and the maximum. With
            // parentheses lo and hi would be taken as a length and a fill value.
            return std::vector<double>{lo, hi};
        };
        r.alphaKept = true;
        r.reach = 0;
        agreeMeasure(c, {VEK_DEPTH_32F}, 1, false, r, {});
    }),
    AGREE(vekGetPixel, agreeGetPixel(c)),
};

// VEK_API functions the table leaves out, and why (vekapi_table.cmake reads
// both lists and fails when vek.h has a function in neither).
#define X(fn, why)
// An X line expands to nothing, which is why it has no semicolon; it matters only to the script
// that reads this source as text. The second argument says who calls the function instead.
X(vekGetErrStatus, "the error protocol: the harness calls it around every entry")
X(vekSetErrStatus, "the error protocol: the harness calls it around every entry")
X(vekGetErrMode, "the error protocol: read back by the vekSetErrMode entry")
X(vekRedirectError, "the error protocol: the harness installs its handlers through it")
X(vekDeleteROI, "frees what vekCreateROI made: called by its entry")
X(vekDeleteTileInfo, "frees what vekCreateTileInfo made: called by its entry")
X(vekFree, "frees what the vekMalloc family made: called by their entries")
X(vekDeleteConvKernel, "frees what vekCreateConvKernel made: called by its entry")
X(vekDeleteConvKernelFP, "frees what vekCreateConvKernelFP made: called by its entry")
X(vekDeleteColorTwist, "frees what vekCreateColorTwist made: called by its entry")
X(vekWtFree, "frees what the wavelet initialisers made: called by their entries")

const unsigned kEntryCount = sizeof kEntries / sizeof kEntries[0];

// The 32-bit FNV-1a hash of the name: each byte is mixed in by an exclusive or and then
// multiplied, wrapping modulo 2^32. The name "a" gives 3826002220, and an empty name the start
// value. The key depends on the name alone, so moving a row keeps its key, while renaming it does
// not.
uint32_t entryKey(const char* name)
{
    uint32_t h = 2166136261u;
    // The cast to uint8_t makes the result the same whether plain char is signed or not; a
    // negative char would otherwise be sign-extended and change the upper bits.
    for (const char* p = name; *p; p++) h = (h ^ (uint8_t)*p) * 16777619u;
    return h;
}

// Maps any 32-bit key to a row: the one with that key or, failing that, the one with the next
// larger key, going round to the smallest after the largest. With keys 10, 20 and 30, key 20 finds
// 20, 15 also finds 20, and 35 finds 10. exact may be null; when given, it tells a true match from
// a substitute.
unsigned entryOf(uint32_t key, bool* exact)
{
    // The keys in order, once; two names of one key would make one of them
    // unreachable by its key.
    static const std::vector<std::pair<uint32_t, unsigned>> keys = [] {
        std::vector<std::pair<uint32_t, unsigned>> k;
        // The index travels with the key, because sorting loses the position in the table and that
        // position is what the caller gets back.
        for (unsigned e = 0; e < kEntryCount; e++) k.push_back({entryKey(kEntries[e].name), e});
        std::sort(k.begin(), k.end());
        // Equal keys are neighbours after sorting, so comparing each element with the one before
        // it finds any clash. The loop starts at 1 because the first has no predecessor.
        for (size_t i = 1; i < k.size(); i++)
            if (k[i].first == k[i - 1].first)
                fail("%s and %s have one key", kEntries[k[i].second].name,
                     kEntries[k[i - 1].second].name);
        return k;
    }();
    // Pairs compare by key and then by index, and 0 is the smallest index, so an element with
    // exactly this key is not passed over.
    auto it = std::lower_bound(keys.begin(), keys.end(), std::make_pair(key, 0u));
    // The end means that the key is above all of them. The step back to the first element needs a
    // table that is not empty.
    if (it == keys.end()) it = keys.begin();
    // After going round, the first key is smaller than the one asked for, so this correctly gives
    // false.
    if (exact) *exact = it->first == key;
    return it->second;
}

// Looks a row up by its full name and returns its index, or -1 when there is none. The comparison
// is exact, so "vekCopy" and "vekCopy.agree" are two different rows. Unlike entryOf it does not
// substitute a neighbour, so the caller has to handle the -1.
int entryNamed(const char* name)
{
    for (unsigned e = 0; e < kEntryCount; e++)
        if (strcmp(kEntries[e].name, name) == 0) return (int)e;
    return -1;
}

} // namespace vekapi
