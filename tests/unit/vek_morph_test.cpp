// libvek's erosion, dilation, opening and closing: borders, regions,
// channels, iterations and refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "vek.h"
#include "vek_quiet.h"

namespace vek_morph_test {

namespace {

// Checks erosion, dilation, opening and closing in three ways: against values worked out by hand,
// against the same work done through other calls, and against morphModel, a plain 3 x 3 reference.
// The fixture supplies images and single-channel pixel access, and TearDown deallocates whatever
// is listed in made, so clones and hand-built images have to be added there. Most tests fill a
// source, give it a region or border mode, run the operation and compare pixels, checking the
// library's status as well, since a refused call might otherwise look like an unchanged image.
// MorphRefused reverses this and demands an error.
class MorphTest : public VekQuietTest {
protected:
    VekImage* make(int depth, int channels, int w, int h, int order = VEK_DATA_ORDER_PIXEL)
    {
        VekImage* img = vekCreateImageHeader(channels, 0, depth, "TEST", "test", order,
                                             VEK_ORIGIN_TL, VEK_ALIGN_QWORD, w, h, nullptr,
                                             nullptr, nullptr, nullptr);
        vekAllocateImage(img, 1, 0);
        made.push_back(img);
        return img;
    }
    // Runs after a failed ASSERT too, so tests may stop early without releasing anything
    // themselves.
    void TearDown() override
    {
        for (VekImage* img : made) vekDeallocate(img, VEK_IMAGE_ALL);
        VekQuietTest::TearDown();
    }
    static int get(const VekImage* img, int x, int y, int c = 0)
    {
        // Large enough for four channels of four bytes, as vekGetPixel delivers the whole pixel
        // and not one channel.
        uint8_t px[16] = {};
        vekGetPixel(img, x, y, px);
        if (img->depth == VEK_DEPTH_16U) {
            uint16_t v;
            // Copied bytewise because px is a byte array and need not be aligned for a 16-bit
            // read.
            std::memcpy(&v, px + 2 * c, 2);
            return v;
        }
        if (img->depth == VEK_DEPTH_1U) return px[0] & 1;
        return px[c];
    }
    static void put(VekImage* img, int x, int y, int c, int v)
    {
        uint8_t px[16] = {};
        // Reads the pixel first because vekPutPixel stores all its channels; starting from zeros
        // would wipe the channels other than c.
        vekGetPixel(img, x, y, px);
        if (img->depth == VEK_DEPTH_16U) {
            uint16_t u = (uint16_t)v;
            std::memcpy(px + 2 * c, &u, 2);
        } else {
            px[c] = (uint8_t)v;
        }
        vekPutPixel(img, x, y, px);
    }
    // An image must be listed once, as TearDown deallocates per entry.
    std::vector<VekImage*> made;
};

// A 3 x 3 source, 1 .. 9 row by row; the eroded and dilated corner (0, 0)
// under each border mode.
struct BorderRow {
    int mode;
    int constant;
    int erodedCorner;
    int dilatedCorner;
};

// Gives a readable parameter in GoogleTest's failure messages; the row types below have one for
// the same reason.
void PrintTo(const BorderRow& k, std::ostream* os)
{
    *os << "mode " << k.mode << " constant " << k.constant << " erodedCorner "
        << k.erodedCorner << " dilatedCorner " << k.dilatedCorner;
}

class MorphBorder : public MorphTest, public ::testing::WithParamInterface<BorderRow> {};

TEST_P(MorphBorder, CornerFollowsTheMode)
{
    const BorderRow& r = GetParam();
    VekImage* src = make(VEK_DEPTH_16U, 1, 3, 3);
    // The window at the corner holds 1, 2, 4 and 5 inside the image; the rest comes from the
    // border. So without help from the border the minimum is 1 and the maximum 5, and a different
    // result shows what the mode brought in.
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 3; x++) put(src, x, y, 0, 1 + x + 3 * y);
    // The mode is set on the source alone, which is the image whose surroundings are read.
    vekSetBorderMode(src, r.mode, VEK_SIDE_ALL, r.constant);
    VekImage* ero = make(VEK_DEPTH_16U, 1, 3, 3);
    VekImage* dil = make(VEK_DEPTH_16U, 1, 3, 3);
    vekErode(src, ero, 1);
    vekDilate(src, dil, 1);
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(get(ero, 0, 0), r.erodedCorner);
    EXPECT_EQ(get(dil, 0, 0), r.dilatedCorner);
}

// A constant of 300 raises the maximum and leaves the minimum at 1, while 0 lowers the minimum and
// leaves the maximum at 5. The 300 is also why the images are 16u. Replicate and reflect repeat
// values from the corner's own window and change neither.
INSTANTIATE_TEST_SUITE_P(Modes, MorphBorder,
                         ::testing::Values(BorderRow{VEK_BORDER_CONSTANT, 300, 1, 300},
                                           BorderRow{VEK_BORDER_CONSTANT, 0, 0, 5},
                                           BorderRow{VEK_BORDER_REPLICATE, 0, 1, 5},
                                           BorderRow{VEK_BORDER_REFLECT, 0, 1, 5},
                                           // wrap: row 2 and column 2 come in, 9 at the corner
                                           BorderRow{VEK_BORDER_WRAP, 0, 1, 9}));

TEST_F(MorphTest, RegionChannelAndOffsets)
{
    // Source ROI (coi 2) at (1, 1) 2 x 2, destination ROI at (3, 0): only
    // channel 1 of destination pixels (3..4, 0..1) changes.
    VekImage* src = make(VEK_DEPTH_8U, 3, 4, 4);
    // The values end at 152, so the 200 in the destination cannot be mistaken for a result, and
    // the last digit tells which channel a value came from.
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            for (int c = 0; c < 3; c++) put(src, x, y, c, 10 * (x + 4 * y) + c);
    src->roi = vekCreateROI(2, 1, 1, 2, 2);
    VekImage* dst = make(VEK_DEPTH_8U, 3, 6, 3);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 6; x++)
            for (int c = 0; c < 3; c++) put(dst, x, y, c, 200);
    // This region reaches past the 6 x 3 image and is larger than the source's, so what is
    // processed is the 2 x 2 that both have in common.
    dst->roi = vekCreateROI(2, 3, 0, 5, 5);
    vekErode(src, dst, 1);
    EXPECT_EQ(vekGetErrStatus(), 0);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 6; x++)
            for (int c = 0; c < 3; c++) {
                // Channel of interest 2 is index 1, as ROIs count channels from 1. Destination (4,
                // 1) belongs to source (2, 2), whose window has its smallest value at (1, 1): 10 *
                // (1 + 4) + 1 = 51. For (3, 0) that pixel is (0, 0), outside the source region, so
                // neighbours are read from the image and not cut off at the ROI.
                const bool written = c == 1 && x >= 3 && x <= 4 && y <= 1;
                // minimum around source (1 + x - 3, 1 + y): its top-left neighbour
                const int expected = written ? 10 * ((x - 3) + 4 * y) + 1 : 200;
                EXPECT_EQ(get(dst, x, y, c), expected) << x << "," << y << "," << c;
            }
}

TEST_F(MorphTest, RegionPastTheImageIsAcceptedEmpty)
{
    VekImage* src = make(VEK_DEPTH_8U, 1, 4, 4);
    VekImage* dst = make(VEK_DEPTH_8U, 1, 4, 4);
    put(dst, 0, 0, 0, 7);
    // The region starts at x 4 in an image of columns 0 .. 3, so nothing of it remains. The single
    // pass and the opening with two iterations must both accept that and leave the 7 alone.
    src->roi = vekCreateROI(0, 4, 0, 2, 2);
    vekErode(src, dst, 1);
    vekOpen(src, dst, 2);
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(get(dst, 0, 0), 7);
}

TEST_F(MorphTest, IterationsAndOpenEqualTheirComposition)
{
    // A 1u plane-order source and 8u pixel data: n passes equal the single
    // calls through a whole copy of the source.
    for (int depth : {VEK_DEPTH_1U, VEK_DEPTH_8U}) {
        VekImage* src = make(depth, 1, 9, 7, VEK_DATA_ORDER_PLANE);
        for (int y = 0; y < 7; y++)
            for (int x = 0; x < 9; x++) {
                // One byte serves both depths: 0 or 1 for 1u, up to 250 for 8u.
                uint8_t v = (uint8_t)(depth == VEK_DEPTH_1U ? ((x * 7 + y * 3) % 5 != 0)
                                                            : (x * 37 + y * 91) % 251);
                vekPutPixel(src, x, y, &v);
            }
        src->roi = vekCreateROI(0, 2, 1, 5, 4);
        vekSetBorderMode(src, VEK_BORDER_WRAP, VEK_SIDE_ALL, 0);
        // Cloned after the region and border mode are set, because b and e are sources of a second
        // call as well and have to behave like src there. Outside the region they must also hold
        // the source's pixels, which that second pass reads.
        VekImage* a = vekCloneImage(src);
        VekImage* b = vekCloneImage(src);
        VekImage* c = vekCloneImage(src);
        VekImage* d = vekCloneImage(src);
        made.insert(made.end(), {a, b, c, d});
        vekErode(src, a, 2);                 // two passes at once
        vekErode(src, b, 1);
        vekErode(b, c, 1);                   // two single passes
        EXPECT_EQ(vekNorm(a, c, VEK_NORM_C), 0.0);
        vekOpen(src, d, 1);
        VekImage* e = vekCloneImage(src);
        VekImage* f = vekCloneImage(src);
        made.insert(made.end(), {e, f});
        vekErode(src, e, 1);
        vekDilate(e, f, 1);
        EXPECT_EQ(vekNorm(d, f, VEK_NORM_C), 0.0);
        EXPECT_EQ(vekGetErrStatus(), 0);
    }
}

// Once the passes have spread every value the region can reach (its longer
// side), more change nothing: INT_MAX iterations give the result of that
// many and return at once, for every operation, ROI and border mode.
TEST_F(MorphTest, IterationsPastTheRegionEndAtOnce)
{
    using Fn = void (*)(const VekImage*, VekImage*, int);
    const Fn fns[] = {vekErode, vekDilate, vekOpen, vekClose};
    for (int mode : {VEK_BORDER_REPLICATE, VEK_BORDER_WRAP, VEK_BORDER_CONSTANT}) {
        VekImage* src = make(VEK_DEPTH_8U, 1, 9, 7);
        for (int y = 0; y < 7; y++)
            for (int x = 0; x < 9; x++) put(src, x, y, 0, (x * 37 + y * 91 + x * y * 13) % 251);
        src->roi = vekCreateROI(0, 1, 2, 6, 4);
        vekSetBorderMode(src, mode, VEK_SIDE_ALL, 200);
        for (Fn fn : fns) {
            VekImage* enough = vekCloneImage(src);
            VekImage* most = vekCloneImage(src);
            made.insert(made.end(), {enough, most});
            // 6 is the longer side of the 6 x 4 region.
            fn(src, enough, 6);
            // Run literally, this count would take over two billion passes, so the test also
            // depends on the library stopping once nothing changes.
            fn(src, most, INT_MAX);
            EXPECT_EQ(vekGetErrStatus(), 0);
            EXPECT_EQ(vekNorm(enough, most, VEK_NORM_C), 0.0) << "border mode " << mode;
        }
    }
}

// Without a channel of interest every channel is processed, the alpha
// channel too: each channel of the result equals the 3 x 3 model of that
// channel alone (replicate border), the composed model for opening and
// closing.
struct AlphaRow {
    // alpha is the number of the alpha channel counted from 1, as the rows with 4 of 4 and 1 of 3
    // use it.
    int channels, alpha, order;
};

void PrintTo(const AlphaRow& k, std::ostream* os)
{
    *os << "channels " << k.channels << " alpha " << k.alpha << " order " << k.order;
}

// The passes (true: dilation) of the 3 x 3 model over the region (rx, ry,
// rw, rh) of v (w x h, replicate border): each pass reads the previous one's
// result inside the region and v around it.
std::vector<int> morphModel(const std::vector<int>& v, int w, int h, int rx, int ry, int rw,
                            int rh, const std::vector<bool>& passes)
{
    std::vector<int> cur = v;
    for (bool maximum : passes) {
        // Starting from v and not from cur keeps the surroundings of the region at the source's
        // values in every pass. With an empty region the loops do nothing and the result is v
        // itself.
        std::vector<int> next = v;
        for (int y = ry; y < ry + rh; y++)
            for (int x = rx; x < rx + rw; x++) {
                int e = cur[y * w + x];
                for (int j = -1; j <= 1; j++)
                    for (int i = -1; i <= 1; i++) {
                        // Clamping is the replicate border: at x 0 the neighbour -1 becomes 0, and
                        // at x w - 1 the neighbour w becomes w - 1. The limits are the image's and
                        // not the region's.
                        const int sx = std::min(std::max(x + i, 0), w - 1);
                        const int sy = std::min(std::max(y + j, 0), h - 1);
                        const int s = cur[sy * w + sx];
                        e = maximum ? std::max(e, s) : std::min(e, s);
                    }
                // Goes into next while the window reads cur; writing to cur would let later pixels
                // of the same pass see values already changed.
                next[y * w + x] = e;
            }
        cur = next;
    }
    return cur;
}

using MorphFn = void (*)(const VekImage*, VekImage*, int);
// Ties a library function to the model passes of one iteration. Opening is erosion then dilation,
// closing the reverse.
struct MorphOp {
    MorphFn fn;
    std::vector<bool> passes;   // true: dilation
};
// InPlaceRow::op indexes this array (0 erosion, 1 dilation, 2 opening, 3 closing), so reordering
// it changes which function those rows test.
const MorphOp kMorphOps[] = {{(MorphFn)vekErode, {false}},
                             {(MorphFn)vekDilate, {true}},
                             {(MorphFn)vekOpen, {false, true}},
                             {(MorphFn)vekClose, {true, false}}};

// Stays within 0 .. 250 and so fits 8u. For x 2, y 3, c 1 the sum is 106 + 291 + 31 + 114 = 542,
// which gives 40. The channel term shifts the pattern, so mixed-up channels show.
int morphValue(int x, int y, int c) { return (x * 53 + y * 97 + c * 31 + (x * y) % 7 * 19) % 251; }

// Under a source mask a value travels through the selected pixels alone:
// on a 7 x 7 image whose mask is a winding path of 31 pixels, a value at
// one end reaches the other after 30 passes, more than the region's longer
// side, and n passes then m passes give n + m passes.
struct PathRow {
    const char* what;
    MorphFn fn;
    int background, end;   // the source's values: off the path's first pixel, on it
};

void PrintTo(const PathRow& r, std::ostream* os) { *os << r.what; }

class MorphPath : public MorphTest, public ::testing::WithParamInterface<PathRow> {
protected:
    // Rows 0, 2, 4 and 6 whole, joined at alternate ends: from (0, 0) to
    // (0, 6) the 3 x 3 window steps along the path pixel by pixel.
    static bool onPath(int x, int y)
    {
        // Four whole rows of 7 and three joining pixels make the 31 pixels that
        // ValueTravelsTheWholePath counts.
        return y % 2 == 0 || (y == 1 && x == 6) || (y == 3 && x == 0) || (y == 5 && x == 6);
    }
    VekImage* source()
    {
        VekImage* src = make(VEK_DEPTH_8U, 1, 7, 7);
        // Built by hand and not through make(), so it is not in made; it is attached to the source
        // through maskROI below.
        VekImage* mask = vekCreateImageHeader(1, 0, VEK_DEPTH_1U, "GRAY", "GRAY",
                                              VEK_DATA_ORDER_PIXEL, VEK_ORIGIN_TL,
                                              VEK_ALIGN_QWORD, 7, 7, nullptr, nullptr,
                                              nullptr, nullptr);
        vekAllocateImage(mask, 1, 0);
        for (int y = 0; y < 7; y++)
            for (int x = 0; x < 7; x++) {
                // A single pixel differs from the background, so wherever the end value turns up
                // later it must have travelled from (0, 0).
                put(src, x, y, 0, x == 0 && y == 0 ? GetParam().end : GetParam().background);
                put(mask, x, y, 0, onPath(x, y));
            }
        src->maskROI = mask;
        // Replicated sides read only pixels a window holds anyway (a
        // constant side would hand erosion its 0 along every edge).
        vekSetBorderMode(src, VEK_BORDER_REPLICATE, VEK_SIDE_ALL, 0);
        return src;
    }
    VekImage* run(const VekImage* from, int n)
    {
        // The destination starts as a copy of its source, so pixels the mask leaves out keep the
        // background. PassesCompose feeds a result back in as a source and relies on the clone
        // having the mask and border mode too.
        VekImage* d = vekCloneImage(from);
        made.push_back(d);
        GetParam().fn(from, d, n);
        EXPECT_EQ(vekGetErrStatus(), 0);
        return d;
    }
    static std::vector<char> bytes(const VekImage* img)
    {
        return std::vector<char>(img->imageData, img->imageData + img->imageSize);
    }
};

TEST_P(MorphPath, ValueTravelsTheWholePath)
{
    VekImage* src = source();
    // 40 passes exceed the 31 pixels of the path, so a value that advances at least one pixel per
    // pass has arrived.
    const VekImage* d = run(src, 40);
    int reached = 0;
    for (int y = 0; y < 7; y++)
        for (int x = 0; x < 7; x++) {
            // On the path the end value is counted, to report how far it came; off the path any
            // change is an error, since it would mean a pixel outside the mask was written.
            if (onPath(x, y)) reached += get(d, x, y) == GetParam().end;
            else EXPECT_EQ(get(d, x, y), GetParam().background) << "off the path at " << x << "," << y;
        }
    EXPECT_EQ(reached, 31) << "path pixels the value reached";
    // The value has reached the whole path by now, so further passes have nothing left to change.
    EXPECT_EQ(bytes(run(src, INT_MAX)), bytes(d)) << "INT_MAX passes";
}

TEST_P(MorphPath, PassesCompose)
{
    VekImage* src = source();
    // With 3, the first call leaves the value in row 0 and the total of 23 stops short of the
    // path's end, so the front itself is compared. With 20, the total of 40 covers the whole path.
    for (int n : {3, 20}) {
        const VekImage* twice = run(run(src, n), 20);
        EXPECT_EQ(bytes(twice), bytes(run(src, n + 20))) << n << " then 20 passes";
    }
}

// The two rows mirror each other: a maximum carries 255 through zeros, a minimum carries 0 through
// 255s.
INSTANTIATE_TEST_SUITE_P(Masks, MorphPath, ::testing::Values(
    PathRow{"dilation", (MorphFn)vekDilate, 0, 255},
    PathRow{"erosion", (MorphFn)vekErode, 255, 0}));

class MorphAlpha : public MorphTest, public ::testing::WithParamInterface<AlphaRow> {};

TEST_P(MorphAlpha, EveryChannelIncludingAlpha)
{
    const AlphaRow& r = GetParam();
    const int w = 7, h = 5;
    for (const MorphOp& op : kMorphOps) {
        VekImage* src = make(VEK_DEPTH_8U, r.channels, w, h, r.order);
        VekImage* dst = make(VEK_DEPTH_8U, r.channels, w, h, r.order);
        // make() creates the header without an alpha channel, so the number is set on both images
        // afterwards.
        src->alphaChannel = dst->alphaChannel = r.alpha;
        vekSetBorderMode(src, VEK_BORDER_REPLICATE, VEK_SIDE_ALL, 0);
        // Holds the source as plain integers per channel, so the model never depends on the
        // library's pixel layout.
        std::vector<std::vector<int>> planes((size_t)r.channels, std::vector<int>(w * h));
        for (int c = 0; c < r.channels; c++)
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) {
                    planes[c][y * w + x] = morphValue(x, y, c);
                    put(src, x, y, c, morphValue(x, y, c));
                }
        op.fn(src, dst, 1);
        EXPECT_EQ(vekGetErrStatus(), 0);
        for (int c = 0; c < r.channels; c++) {
            // The region is the whole image, so each window at the rim goes through the model's
            // clamping.
            const std::vector<int> expected = morphModel(planes[c], w, h, 0, 0, w, h, op.passes);
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++)
                    EXPECT_EQ(get(dst, x, y, c), expected[y * w + x])
                        << "channel " << c << " at " << x << "," << y;
        }
    }
}

// Alpha is once the last channel and twice the first, and the first-channel case runs in both data
// orders.
INSTANTIATE_TEST_SUITE_P(Layouts, MorphAlpha,
                         ::testing::Values(AlphaRow{4, 4, VEK_DATA_ORDER_PIXEL},
                                           AlphaRow{3, 1, VEK_DATA_ORDER_PLANE},
                                           AlphaRow{3, 1, VEK_DATA_ORDER_PIXEL}));

// Regions one column wide, one row high and empty in y: the region follows
// the model, every other destination pixel keeps its value.
struct ThinRow {
    const char* what;
    int x, y, w, h;
};

void PrintTo(const ThinRow& k, std::ostream* os)
{
    *os << k.what << " x " << k.x << " y " << k.y << " w " << k.w << " h " << k.h;
}

class MorphThin : public MorphTest, public ::testing::WithParamInterface<ThinRow> {};

TEST_P(MorphThin, RegionFollowsTheModel)
{
    const ThinRow& r = GetParam();
    const int w = 6, h = 5, keep = 77;
    for (const MorphOp& op : kMorphOps) {
        VekImage* src = make(VEK_DEPTH_8U, 1, w, h);
        VekImage* dst = make(VEK_DEPTH_8U, 1, w, h);
        vekSetBorderMode(src, VEK_BORDER_REPLICATE, VEK_SIDE_ALL, 0);
        std::vector<int> plane(w * h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                plane[y * w + x] = morphValue(x, y, 0);
                put(src, x, y, 0, plane[y * w + x]);
                // Fills the whole destination, so any pixel written outside the region loses the
                // 77.
                put(dst, x, y, 0, keep);
            }
        src->roi = vekCreateROI(0, r.x, r.y, r.w, r.h);
        dst->roi = vekCreateROI(0, r.x, r.y, r.w, r.h);
        op.fn(src, dst, 1);
        EXPECT_EQ(vekGetErrStatus(), 0) << r.what;
        // The region clipped to the image.
        const int rw = std::max(0, std::min(r.w, w - r.x)), rh = std::max(0, std::min(r.h, h - r.y));
        // Clipped as in the row "empty in y", which starts at y 5 in an image 5 high: min(2, 5 -
        // 5) is 0 rows. Then no pixel counts as inside and the whole destination must still be 77.
        const std::vector<int> model = morphModel(plane, w, h, r.x, r.y, rw, rh, op.passes);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const bool in = x >= r.x && x < r.x + rw && y >= r.y && y < r.y + rh;
                EXPECT_EQ(get(dst, x, y), in ? model[y * w + x] : keep)
                    << r.what << " at " << x << "," << y;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Regions, MorphThin,
                         ::testing::Values(ThinRow{"one column wide", 2, 1, 1, 3},
                                           ThinRow{"one row high", 1, 2, 4, 1},
                                           ThinRow{"empty in y", 1, 5, 4, 2}));

// Refused calls: a negative status and nothing written.
struct RefusalRow {
    const char* what;
    int nIterations;
    int srcDepth, dstDepth;
    int srcOrder, dstOrder;
    int srcOrigin, dstOrigin;
    // dstCoi is 0 for a destination without a ROI; any other value gives it a ROI over the whole 5
    // x 5 image with that channel of interest.
    int srcChannels, dstChannels, dstCoi;
};

void PrintTo(const RefusalRow& k, std::ostream* os)
{
    *os << k.what << " nIterations " << k.nIterations << " srcDepth " << k.srcDepth
        << " dstDepth " << k.dstDepth << " srcOrder " << k.srcOrder << " dstOrder "
        << k.dstOrder << " srcOrigin " << k.srcOrigin << " dstOrigin " << k.dstOrigin
        << " srcChannels " << k.srcChannels << " dstChannels " << k.dstChannels
        << " dstCoi " << k.dstCoi;
}

class MorphRefused : public MorphTest, public ::testing::WithParamInterface<RefusalRow> {};

TEST_P(MorphRefused, NothingWritten)
{
    const RefusalRow& r = GetParam();
    using Fn = void (*)(const VekImage*, VekImage*, int);
    for (Fn fn : {(Fn)vekErode, (Fn)vekDilate, (Fn)vekOpen, (Fn)vekClose}) {
        // Created directly because make() offers no choice of origin, which one of the rows
        // varies.
        VekImage* src = vekCreateImageHeader(r.srcChannels, 0, r.srcDepth, "TEST", "test",
                                             r.srcOrder, r.srcOrigin, 8, 5, 5, nullptr, nullptr,
                                             nullptr, nullptr);
        VekImage* dst = vekCreateImageHeader(r.dstChannels, 0, r.dstDepth, "TEST", "test",
                                             r.dstOrder, r.dstOrigin, 8, 5, 5, nullptr, nullptr,
                                             nullptr, nullptr);
        made.insert(made.end(), {src, dst});
        vekAllocateImage(src, 1, 9);
        vekAllocateImage(dst, 1, 3);
        if (r.dstCoi) dst->roi = vekCreateROI(r.dstCoi, 0, 0, 5, 5);
        // Copied after allocation and just before the call, so it includes row padding and shows
        // any byte the refused call writes.
        std::vector<char> before(dst->imageData, dst->imageData + dst->imageSize);
        // The four functions run in turn and each should leave an error, so the status is cleared
        // first; otherwise the error of one would pass as that of the next.
        vekSetErrStatus(0);
        fn(src, dst, r.nIterations);
        EXPECT_LT(vekGetErrStatus(), 0) << r.what;
        EXPECT_EQ(std::memcmp(dst->imageData, before.data(), dst->imageSize), 0) << r.what;
    }
}

const int VEKMORPH_U8 = VEK_DEPTH_8U, PX = VEK_DATA_ORDER_PIXEL, PL = VEK_DATA_ORDER_PLANE;
const int VEKMORPH_TL = VEK_ORIGIN_TL, VEKMORPH_BL = VEK_ORIGIN_BL;
// Each row departs in one respect from a call that would be accepted. The orders row has three
// channels because pixel and plane order lay out a single channel alike. In the last row both
// images have four channels, but the destination's channel of interest selects one of them while
// the source offers four.
INSTANTIATE_TEST_SUITE_P(
    Cases, MorphRefused,
    ::testing::Values(RefusalRow{"no iterations", 0, VEKMORPH_U8, VEKMORPH_U8, PX, PX, VEKMORPH_TL, VEKMORPH_TL, 1, 1, 0},
                      RefusalRow{"negative iterations", -1, VEKMORPH_U8, VEKMORPH_U8, PX, PX, VEKMORPH_TL, VEKMORPH_TL, 1, 1, 0},
                      RefusalRow{"depths differ", 1, VEKMORPH_U8, VEK_DEPTH_16U, PX, PX, VEKMORPH_TL, VEKMORPH_TL, 1, 1, 0},
                      RefusalRow{"signed depth", 1, VEK_DEPTH_8S, VEK_DEPTH_8S, PX, PX, VEKMORPH_TL, VEKMORPH_TL, 1,
                                 1, 0},
                      RefusalRow{"orders differ", 1, VEKMORPH_U8, VEKMORPH_U8, PX, PL, VEKMORPH_TL, VEKMORPH_TL, 3, 3, 0},
                      RefusalRow{"origins differ", 1, VEKMORPH_U8, VEKMORPH_U8, PX, PX, VEKMORPH_TL, VEKMORPH_BL, 1, 1, 0},
                      RefusalRow{"channel counts differ", 1, VEKMORPH_U8, VEKMORPH_U8, PX, PX, VEKMORPH_TL, VEKMORPH_TL, 4, 4, 1}));

// In place: the source as destination gives the result of a separate
// destination that starts with the source's contents, for one pass (which
// would otherwise read rows it has written) and for several.
struct InPlaceRow {
    int op;          // index into kMorphOps
    int depth;
    int iterations;
};

void PrintTo(const InPlaceRow& k, std::ostream* os)
{
    *os << "op " << k.op << " depth " << k.depth << " iterations " << k.iterations;
}

class MorphInPlace : public MorphTest, public ::testing::WithParamInterface<InPlaceRow> {};

TEST_P(MorphInPlace, EqualsASeparateDestination)
{
    const InPlaceRow& r = GetParam();
    const int w = 23, h = 17;
    VekImage* img = make(r.depth, 1, w, h);
    VekImage* sep = make(r.depth, 1, w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // The threshold turns the pattern into a mix of zeros and ones for 1u, so that both
            // erosion and dilation have something to change.
            const int v = r.depth == VEK_DEPTH_1U ? (morphValue(x, y, 0) > 120) : morphValue(x, y, 0);
            put(img, x, y, 0, v);
            put(sep, x, y, 0, v);
        }
    vekSetBorderMode(img, VEK_BORDER_REPLICATE, VEK_SIDE_ALL, 0);
    // The separate destination has to be computed first: the next call overwrites img, which is
    // the source of both.
    kMorphOps[r.op].fn(img, sep, r.iterations);
    kMorphOps[r.op].fn(img, img, r.iterations);
    ASSERT_EQ(vekGetErrStatus(), 0);
    // Stops at the first differing pixel, since one wrong row in place tends to spoil those that
    // follow.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) ASSERT_EQ(get(img, x, y), get(sep, x, y)) << x << "," << y;
}

// Opening and closing already make two passes in a single iteration, so 1 covers several passes
// for them, while erosion and dilation need the rows with 3.
INSTANTIATE_TEST_SUITE_P(
    Functions, MorphInPlace,
    ::testing::Values(InPlaceRow{0, VEK_DEPTH_8U, 1}, InPlaceRow{0, VEK_DEPTH_8U, 3},
                      InPlaceRow{0, VEK_DEPTH_1U, 1}, InPlaceRow{0, VEK_DEPTH_1U, 3},
                      InPlaceRow{1, VEK_DEPTH_8U, 1}, InPlaceRow{1, VEK_DEPTH_8U, 3},
                      InPlaceRow{1, VEK_DEPTH_1U, 1}, InPlaceRow{1, VEK_DEPTH_1U, 3},
                      InPlaceRow{2, VEK_DEPTH_8U, 1}, InPlaceRow{2, VEK_DEPTH_1U, 2},
                      InPlaceRow{3, VEK_DEPTH_8U, 1}, InPlaceRow{3, VEK_DEPTH_1U, 2}));

} // namespace

}  // namespace vek_morph_test
