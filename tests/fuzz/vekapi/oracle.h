// The oracle (oracle.cpp): the error handler the harness installs, and what
// it checks around each call.
#pragma once

#include "fuzz.h"

namespace vekapi {

// The handler vekRedirectError installs; it acts as gHandler says.
int fuzzHandler(int status, const char* func, const char* context, const char*, int);
// Right before the call: what a refusal must leave as it was is taken.
void beforeCall(Ctx& c);
// After the call: checks every promise and aborts on a broken one; whether
// the call was refused. wholeImage: the entry takes the whole image whatever
// its ROI, so that a plain image's bytes outside the ROI are its to write.
bool afterCall(Ctx& c, bool jumped, bool crossed, bool wholeImage);

} // namespace vekapi

#include <functional>

namespace vekapi {

// ---- Relations over agreeing arguments ---------------------------------------
// An agreeing entry (builders.h) hands the oracle its images, the call, and
// what vek.h lets it expect; the oracle makes the call, then makes it again
// on copies of the images taken before it and checks how the results
// relate. No second implementation: each relation compares libvek with
// itself.
struct Relate {
    std::vector<VekImage*> im;   // the call's images, in the order call takes them
    std::vector<int> outs;       // the ones it writes
    std::function<void(VekImage* const* im)> call;
    bool inPlace = false;        // im[0] may be im[outs[0]]: the builder gave both one shape
    bool tiles = true;           // the entry takes tiled images
    bool alphaKept = false;      // without a channel of interest, the alpha channel is not written
    bool coiKept = true;         // a channel of interest leaves the other channels
    bool maskKept = true;        // the destination's mask leaves the pixels it clears
    bool mustGo = true;          // the arguments meet every condition vek.h states
    // A relation of the entry's own (composition), run on copies taken
    // before the call, given the main call's outputs.
    std::function<void(Ctx& c, const std::vector<VekImage*>& before)> compose;
    // What the call gives beside its images (a statistic, a histogram, a
    // pixel), made on the images im; every relation compares it as it
    // compares pixels. relate() makes call from it.
    std::function<std::vector<double>(VekImage* const* im)> measure;
    // Measures agree within this part of the largest of them (0: equal).
    double measureBound = 0;
    // The call reads no other element of its sources than those reads
    // names: the others changed, the measures stay. Unset: inside the ROI,
    // the channel of interest (where coiKept) or every channel but the
    // alpha channel (where alphaKept), where the mask selects (where
    // maskKept). y is the row in memory.
    bool readsSelected = false;
    std::function<bool(const VekImage* m, int x, int y, int ch)> reads;
    // How far past an image's ROI the call reads or writes (a window's
    // reach), so that the same call on the pixels within that reach, cut
    // out into an image of their own with the ROI inside it, gives the same
    // result there: the crop relation (-1: none, the call reads where the
    // ROI does not say, or counts from the image's origin).
    int reach = -1;
    // A channel of interest k on every image of the call's channels gives
    // channel k of the call without one (the other channels kept).
    bool coiSplits = false;
};

// Makes the call (c.begin() included) and checks the relations. The status,
// the handler's count and the images the driver's checks read are the main
// call's when it returns.
void relate(Ctx& c, Relate& r);

// A plain copy of m (header, ROI; the mask shared) with m's pixels as they
// are now, or bytes.
VekImage* plainCopy(Ctx& c, const VekImage* m, const uint8_t* bytes = nullptr);
// Bytes of an image's plain pixels.
size_t pixelBytes(const VekImage* m);
// Fails where a and b, the pixels of two images of m's layout, differ (32f
// within kFloatBound of each other, NaN matching NaN). A 32f result that
// two orders of summation may round apart passes its magnitudes, the sum of
// its terms' sizes, as scale (one per 4 bytes of the pixels): within
// kFloatBound of that where it is finite.
void sameBytes(const char* relation, const VekImage* m, const uint8_t* a, const uint8_t* b,
               const double* scale = nullptr);
// A plain image of w x h holding the pixels of m (its layout, mask and
// border modes) from (x0, y0) on, as bytes has them; its ROI m's moved by
// (-x0, -y0).
VekImage* cropCopy(Ctx& c, const VekImage* m, const uint8_t* bytes, int x0, int y0, int w, int h);
// A plain copy of m whose pixels are bytes reversed along axis (0 the
// columns, 1 the rows), with the ROI roi (or none), its mask reversed within
// that ROI (a mask counts from its ROI's origin) and the border modes and
// constants of the two sides of the axis exchanged.
VekImage* mirrorCopy(Ctx& c, const VekImage* m, const uint8_t* bytes, int axis, const VekROI* roi);
// The ROI of m mirrored along axis: the same size, as far from the other
// edge of the image (none where m has none).
VekROI mirroredRoi(const VekImage* m, int axis);
// Makes a call of a relation (no c.begin()); fails when it is refused.
void callTwin(const char* relation, const std::function<void()>& call);

// The crop, channel-of-interest and mirror relations take calls whose
// images hold this many bytes at most.
const int64_t kRelatedBytes = 1 << 20;

// Two 32f results of the baseline and the wide kernels, of a tiled and a
// plain image, agree within this part of the larger magnitude (or of 1).
const double kFloatBound = 1e-5;

} // namespace vekapi
