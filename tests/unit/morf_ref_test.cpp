// The morphology tests' reference: the bordered copy's frame and the
// in-place frame filling that nothing in the suite calls.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "../../src/morf/cd_morf.h"
#include "vek.h"

namespace morf_ref_test {

namespace {

// Reads one channel of a pixel as an int, whatever the depth. The bytes are copied into a variable
// of the right type, which keeps the sign and avoids a misaligned read; 32 bytes leave ample room
// for the two channels used here.
int value(const VekImage* img, int x, int y, int c = 0)
{
    uint8_t px[32] = {};
    vekGetPixel(img, x, y, px);
    switch (img->depth) {
    case VEK_DEPTH_1U: return px[0] & 1;
    case VEK_DEPTH_8U: return px[c];
    case VEK_DEPTH_8S: return (int8_t)px[c];
    case VEK_DEPTH_16U: { uint16_t v; std::memcpy(&v, px + 2 * c, 2); return v; }
    case VEK_DEPTH_16S: { int16_t v; std::memcpy(&v, px + 2 * c, 2); return v; }
    case VEK_DEPTH_32S: { int32_t v; std::memcpy(&v, px + 4 * c, 4); return v; }
    }
    return 0;
}

// The whole pixel is read first and written back with one channel changed, so setting channel 1
// keeps what was set in channel 0.
void setValue(VekImage* img, int x, int y, int c, int v)
{
    uint8_t px[32] = {};
    vekGetPixel(img, x, y, px);
    // The low byte of the depth is the number of bits, so a signed 16-bit depth also gives 2
    // bytes.
    const int bytes = img->depth == VEK_DEPTH_1U ? 1 : (img->depth & 0xFF) / 8;
    // For the deeper formats the first bytes of v are copied, which are its low ones on a
    // little-endian machine.
    if (img->depth == VEK_DEPTH_1U) px[0] = (uint8_t)(v & 1);
    else std::memcpy(px + bytes * c, &v, bytes);
    vekPutPixel(img, x, y, px);
}

VekImage* image(int depth, int channels, int order, int w, int h)
{
    VekImage* img = vekCreateImageHeader(channels, 0, depth, "TEST", "test", order, VEK_ORIGIN_TL,
                                         VEK_ALIGN_QWORD, w, h, nullptr, nullptr, nullptr, nullptr);
    vekAllocateImage(img, 1, 0);
    return img;
}

// 300 does not fit in 8 bits, so a border constant cut to one byte would show as 44.
TEST(MorfRefFrame, SixteenBitConstantOnEverySide)
{
    VekImage* src = image(VEK_DEPTH_16U, 2, VEK_DATA_ORDER_PIXEL, 4, 3);
    vekSetBorderMode(src, VEK_BORDER_CONSTANT, VEK_SIDE_ALL, 300);
    VekImage* b = cd_make_bordered_copy(src);
    ASSERT_NE(b, nullptr);
    for (int y = 0; y < b->height; y++)
        for (int x = 0; x < b->width; x++) {
            // The frame is one pixel wide, and the inner pixels are the zeros of the source.
            const bool frame = x == 0 || y == 0 || x == b->width - 1 || y == b->height - 1;
            for (int c = 0; c < 2; c++) EXPECT_EQ(value(b, x, y, c), frame ? 300 : 0) << x << "," << y;
        }
    // and the dilation of zeros gives 300 all round the edge
    VekImage* dst = image(VEK_DEPTH_16U, 2, VEK_DATA_ORDER_PIXEL, 4, 3);
    // Dilation takes the largest value around a pixel, so a corner of the zero image picks up 300
    // from the frame beside it.
    cd_Dilate(src, dst, 1);
    EXPECT_EQ(value(dst, 3, 2, 1), 300);
    EXPECT_EQ(value(dst, 0, 2, 0), 300);
    vekDeallocate(b, VEK_IMAGE_ALL);
    vekDeallocate(src, VEK_IMAGE_ALL);
    vekDeallocate(dst, VEK_IMAGE_ALL);
}

// A 5 x 4 image whose inner pixels are 10 * x + y (x, y from 1 to 3 / 2):
// the frame pixel's expected value for each side and mode.
struct FrameRow {
    int depth;
    int order;
    int channels;
    int mode;
};

void PrintTo(const FrameRow& k, std::ostream* os)
{
    *os << "depth " << k.depth << " order " << k.order << " channels " << k.channels
        << " mode " << k.mode;
}

class MorfRefFillFrame : public ::testing::TestWithParam<FrameRow> {};

// Fills the inner pixels with known values, lets cd_fill_frame write the frame from them, and
// compares each frame pixel with a value worked out from the side's mode.
TEST_P(MorfRefFillFrame, EachSideByItsMode)
{
    const FrameRow& r = GetParam();
    const int W = 5, H = 4;
    VekImage* img = image(r.depth, r.channels, r.order, W, H);
    const bool bits = r.depth == VEK_DEPTH_1U;
    // The largest value, at (3,2) in channel 1, is 30 + 2 + 50 = 82, which still fits a signed
    // 8-bit channel. One bit can only hold the parity of x + y.
    auto inner = [&](int x, int y, int c) { return bits ? (x + y) & 1 : 10 * x + y + 50 * c; };
    for (int y = 1; y < H - 1; y++)
        for (int x = 1; x < W - 1; x++)
            for (int c = 0; c < r.channels; c++) setValue(img, x, y, c, inner(x, y, c));
    // The constants are 0 or 1 so that they fit a 1u image too; the bottom differs from the rest,
    // which shows which side wrote a corner.
    const int constant[4] = {1, 0, 1, 1};   // top, bottom, left, right
    for (int s = 0; s < 4; s++) {
        img->BorderMode[s] = r.mode;
        img->BorderConst[s] = constant[s];
    }
    cd_fill_frame(img);
    // Moves a frame position to the nearest inner one: columns 1 to 3, rows 1 to 2.
    auto clampX = [&](int x) { return x < 1 ? 1 : x > W - 2 ? W - 2 : x; };
    auto clampY = [&](int y) { return y < 1 ? 1 : y > H - 2 ? H - 2 : y; };
    // Sides are filled top, left, right, bottom, each over its whole line, so
    // the left and right columns end on the top corners and the bottom row
    // on the bottom ones.
    for (int c = 0; c < r.channels; c++) {
        // Wrapping takes the inner column of the opposite side, the other modes the nearest one.
        // At the top corner, y = 0 is moved to row 1, so wrapping expects inner(3, 1) = 31 in
        // channel 0.
        auto left = [&](int y) {
            return r.mode == VEK_BORDER_CONSTANT ? constant[2]
                   : r.mode == VEK_BORDER_WRAP  ? inner(W - 2, clampY(y), c)
                                                : inner(1, clampY(y), c);
        };
        auto right = [&](int y) {
            return r.mode == VEK_BORDER_CONSTANT ? constant[3]
                   : r.mode == VEK_BORDER_WRAP  ? inner(1, clampY(y), c)
                                                : inner(W - 2, clampY(y), c);
        };
        for (int x = 0; x < W; x++) {
            int top = r.mode == VEK_BORDER_CONSTANT ? constant[0]
                      : r.mode == VEK_BORDER_WRAP  ? inner(clampX(x), H - 2, c)
                                                   : inner(clampX(x), 1, c);
            // The top row's corners are overwritten by the left and right columns, so their values
            // replace the top's here.
            if (x == 0) top = left(0);
            if (x == W - 1) top = right(0);
            // The bottom row is filled last and keeps its own corners, so nothing replaces them.
            const int bottom = r.mode == VEK_BORDER_CONSTANT ? constant[1]
                               : r.mode == VEK_BORDER_WRAP  ? inner(clampX(x), 1, c)
                                                            : inner(clampX(x), H - 2, c);
            EXPECT_EQ(value(img, x, 0, c), top) << "top " << x;
            EXPECT_EQ(value(img, x, H - 1, c), bottom) << "bottom " << x;
        }
        // The corners were covered by the row loop, so only rows 1 and 2 are left.
        for (int y = 1; y < H - 1; y++) {
            EXPECT_EQ(value(img, 0, y, c), left(y)) << "left " << y;
            EXPECT_EQ(value(img, W - 1, y, c), right(y)) << "right " << y;
        }
    }
    vekDeallocate(img, VEK_IMAGE_ALL);
}

// Five depths in two orders and 1u in one make 11 layouts, which with four modes give 44 rows.
std::vector<FrameRow> frameRows()
{
    std::vector<FrameRow> rows;
    const int depths[] = {VEK_DEPTH_1U, VEK_DEPTH_8U, VEK_DEPTH_8S, VEK_DEPTH_16U, VEK_DEPTH_16S,
                          VEK_DEPTH_32S};
    for (int d : depths)
        for (int order : {VEK_DATA_ORDER_PLANE, VEK_DATA_ORDER_PIXEL}) {
            // A 1u image has a single channel here, so a second data order would add nothing.
            if (d == VEK_DEPTH_1U && order == VEK_DATA_ORDER_PIXEL) continue;
            // The border modes are run through by number from 0 to 3, and the test picks out
            // constant and wrap by name.
            for (int mode = 0; mode < 4; mode++)
                rows.push_back({d, order, d == VEK_DEPTH_1U ? 1 : 2, mode});
        }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Layouts, MorfRefFillFrame, ::testing::ValuesIn(frameRows()));

} // namespace

}  // namespace morf_ref_test
