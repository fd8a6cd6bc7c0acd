// The 8u runs of vekAdd, vekAddS and vekThreshold (sixteen bytes a step)
// against the element rules written out here: odd widths, one and three
// channels of both orders, regions, a channel of interest, a destination
// mask, tiles and in-place calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "vek.h"
#include "vek_testimg.h"

namespace vek_pointfast_test {

namespace {

using namespace testimg;

// Each case runs the three operations on randomly filled images and compares the destination with
// an expected copy. That copy starts as the destination's old contents and takes pointFastRule's
// value at the elements the call should touch, so writes outside them are caught too. It is built
// before the call because an in-place call overwrites its source. For tiled cases the same regions
// go onto the tiled headers, and the result is flushed back to d before the comparison.
enum PointFastOp { kAdd, kAddS, kThreshold };

struct PointFastCase {
    const char* name;
    int channels, order, width;
    bool roi;
    // Counted from 1, with 0 for all channels. It reaches the images through their ROIs, so a
    // nonzero value needs roi set as well.
    int coi;
    bool mask, tiled, inPlace;
};

// No case has a run length divisible by 16, so a remainder is left after the full steps: 37 is 2 *
// 16 + 5. The narrow case has 5 * 3 = 15 bytes and does not fill even one step.
const PointFastCase kPointFastCases[] = {
    {"1 channel", 1, P, 37, false, 0, false, false, false},
    {"3 channels", 3, P, 29, false, 0, false, false, false},
    {"3 channels narrow", 3, P, 5, false, 0, false, false, false},
    {"plane order", 3, L, 33, false, 0, false, false, false},
    {"regions", 3, P, 41, true, 0, false, false, false},
    {"channel of interest", 3, P, 35, true, 2, false, false, false},
    {"masked", 3, P, 39, false, 0, true, false, false},
    {"tiled", 3, P, 45, true, 0, false, true, false},
    {"in place", 3, P, 31, false, 0, false, false, true},
    {"in place, plane order, region", 3, L, 47, true, 0, false, false, true},
};

// One element of the rule: a and b the source values (b unused but by
// vekAdd), v the scalar or threshold.
int pointFastRule(PointFastOp op, int a, int b, int v)
{
    // Computed in int, so sums saturate instead of wrapping: 200 + 100 gives 255, and 5 with a
    // scalar of -7 gives 0. A threshold of 256 is out of reach for a byte and gives 0 throughout.
    switch (op) {
    case kAdd: return std::min(255, a + b);
    case kAddS: return std::max(0, std::min(255, a + v));
    case kThreshold: return a >= v ? 255 : 0;
    }
    return 0;
}

void pointFastCall(PointFastOp op, VekImage* a, VekImage* b, VekImage* d, int v)
{
    switch (op) {
    case kAdd: vekAdd(a, b, d); break;
    case kAddS: vekAddS(a, d, v); break;
    case kThreshold: vekThreshold(a, d, v); break;
    }
}

class PointFast : public VekTest, public ::testing::WithParamInterface<PointFastCase> {};

TEST_P(PointFast, RunsStoreTheElementRule)
{
    const PointFastCase& k = GetParam();
    const int h = 9;
    for (PointFastOp op : {kAdd, kAddS, kThreshold})
        for (int v : {-300, -7, 0, 1, 77, 255, 256, 300}) {
            // vekAdd takes no scalar, so one pass of the value loop is enough for it.
            if (op == kAdd && v != 0) continue;
            SCOPED_TRACE(std::string(k.name) + " op " + std::to_string(op) + " value "
                         + std::to_string(v));
            // The three images differ in width, and d has an extra row, so the call has to find
            // the common extent itself.
            VekImage* a = image(k.channels, 0, U8, k.order, TL, 4, k.width, h);
            VekImage* b = image(k.channels, 0, U8, k.order, TL, 4, k.width + 1, h);
            VekImage* d = image(k.channels, 0, U8, k.order, TL, 4, k.width + 2, h + 1);
            fillRandom(a, 11 + v, 1, 1);
            fillRandom(b, 12, 1, 1);
            fillRandom(d, 13, 1, 1);
            // Regions: each operand from its own origin, the smallest extent.
            int ax = 0, ay = 0, bx = 0, by = 0, dx = 0, dy = 0, w = k.width, rh = h;
            if (k.roi) {
                ax = 3, ay = 1, bx = 1, by = 2, dx = 2, dy = 0, w = k.width - 4, rh = h - 3;
                // The heights differ on purpose. With h = 9, rh is 6 and the regions of a, b and d
                // are 7, 6 and 8 rows high: vekAdd covers 6 rows, while the two calls without b
                // cover 7.
                a->roi = vekCreateROI(k.coi, ax, ay, w, rh + 1);
                b->roi = vekCreateROI(k.coi, bx, by, w + 1, rh);
                d->roi = vekCreateROI(k.coi, dx, dy, w + 2, rh + 2);
            }
            VekImage* mask = nullptr;
            if (k.mask) {
                mask = image(1, 0, U1, P, TL, 4, k.width + 2, h + 1);
                // The pattern repeats every 5 columns, so selected and unselected pixels fall at
                // changing places within the sixteen-byte steps.
                for (int y = 0; y < h + 1; y++)
                    for (int x = 0; x < k.width + 2; x++) put(mask, x, y, 0, (x * 7 + y * 3) % 5 < 3);
                d->maskROI = mask;
            }
            VekImage* dst = k.inPlace ? a : d;
            // The destination is now a, so its region starts where the source region does.
            if (k.inPlace) dx = ax, dy = ay;
            VekImage* want = vekCloneImage(dst);
            std::vector<int> channels;
            if (k.coi) channels.push_back(k.coi - 1);
            else
                for (int c = 0; c < k.channels; c++) channels.push_back(c);
            // b's region is one row shorter than a's and d's
            const int rows = k.roi && op != kAdd ? rh + 1 : rh;
            for (int y = 0; y < rows; y++)
                for (int x = 0; x < w; x++) {
                    if (mask && !get(mask, x, y)) continue;
                    for (int c : channels)
                        put(want, dx + x, dy + y, c,
                            pointFastRule(op, (int)get(a, ax + x, ay + y, c),
                                          (int)get(b, bx + x, by + y, c), v));
                }
            if (k.tiled) {
                TileStore ta(a, 16, 8), tb(b, 16, 8), td(d, 16, 8);
                // The tiled headers get ROI records of their own, which are freed below while
                // those of a, b and d stay for release.
                for (auto p : {std::make_pair(ta.tiled(), a), std::make_pair(tb.tiled(), b),
                               std::make_pair(td.tiled(), d)})
                    if (p.second->roi)
                        p.first->roi = vekCreateROI(p.second->roi->coi, p.second->roi->xOffset,
                                                    p.second->roi->yOffset, p.second->roi->width,
                                                    p.second->roi->height);
                pointFastCall(op, ta.tiled(), tb.tiled(), td.tiled(), v);
                td.flush();
                for (VekImage* t : {ta.tiled(), tb.tiled(), td.tiled()}) vekDeallocate(t, VEK_IMAGE_ROI);
                EXPECT_EQ(0, ta.open() + tb.open() + td.open());
            } else {
                pointFastCall(op, a, b, dst, v);
            }
            EXPECT_EQ(0, vekGetErrStatus());
            // Mismatches are counted over the whole destination, so a broken run gives one failure
            // with a total instead of one per element.
            int bad = 0;
            for (int c = 0; c < k.channels; c++)
                for (int y = 0; y < dst->height; y++)
                    for (int x = 0; x < dst->width; x++) bad += get(want, x, y, c) != get(dst, x, y, c);
            EXPECT_EQ(0, bad);
            d->maskROI = nullptr;
            release({a, b, d, want});
            if (mask) release({mask});
        }
}

INSTANTIATE_TEST_SUITE_P(Layouts, PointFast, ::testing::ValuesIn(kPointFastCases));

}  // namespace

}  // namespace vek_pointfast_test
