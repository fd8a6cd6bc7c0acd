// Single pixels: vekGetPixel and vekPutPixel on every depth, both data
// orders, one, three and four (alpha) channels, both origins, plain and
// tiled, with a ROI and a mask that play no part, and the calls refused.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

#include "vek_testimg.h"

namespace vek_pixelio_test {

using namespace testimg;

namespace {

// Each Layout drives three tests of the Pixel fixture, which builds a patterned image, lays tiles
// over it where asked, and calls the library through target_. Results are checked by a second
// route: store and load convert between numbers and the raw bytes of the caller's buffer, while
// get and put reach plain_ directly at row_. A tiled put therefore needs a flush before plain_ is
// compared. A separate test takes one image through the refused calls and expects status -5 with
// buffer and image unchanged.
struct Layout {
    int depth, order, nChannels, alpha, origin;
    bool tiled;
};

void PrintTo(const Layout& l, std::ostream* os)
{
    *os << "depth " << l.depth << (l.order == P ? " pixel " : " plane ") << l.nChannels
        << (l.origin == BL ? " BL" : " TL") << (l.tiled ? " tiled" : "");
}

const int kW = 21, kH = 19;        // three tiles across, three down
const int kX = 10, kY = 4;         // tile column 1; tile row 0 from the top, 1 from the bottom

// The low byte of a depth is its bit count, so the mask drops the sign flag before the division. A
// 1u value still takes a whole byte of the buffer.
int bytesOf(int depth) { return depth == U1 ? 1 : (depth & 0xFF) / 8; }

// The value the put writes into channel c: far from the pattern's values.
double putValue(int depth, int c)
{
    switch (depth) {
    case U1: return 1;
    case U8: return 201 + c;
    case S8: return -101 - c;
    case U16: return 60001 + c;
    case S16: return -30001 - c;
    case S32: return -2000000001.0 - c;
    }
    // 32f: halves are exact in a float, so the value survives the trip through the buffer and can
    // be compared with EXPECT_EQ.
    return -1.5 - c;
}

// One element of the depth in the caller's buffer.
void store(std::vector<unsigned char>& buf, int depth, int c, double v)
{
    int e = bytesOf(depth);
    switch (depth) {
    // The step through int makes a negative value wrap into the byte: -101 is stored as 155, which
    // load turns back into -101.
    case U1: case U8: case S8: buf[c] = (unsigned char)(int)v; return;
    // The two 16-bit depths share their bits: 60001 is stored as the pattern of -5535 and load
    // reads it back unsigned.
    case U16: case S16: { int16_t w = (int16_t)(int)v; std::memcpy(&buf[c * e], &w, 2); return; }
    case S32: { int32_t w = (int32_t)(int64_t)v; std::memcpy(&buf[c * e], &w, 4); return; }
    }
    float f = (float)v;
    std::memcpy(&buf[c * e], &f, 4);
}

double load(const std::vector<unsigned char>& buf, int depth, int c)
{
    int e = bytesOf(depth);
    switch (depth) {
    case U1: case U8: return buf[c];
    case S8: return (signed char)buf[c];
    case U16: { uint16_t w; std::memcpy(&w, &buf[c * e], 2); return w; }
    case S16: { int16_t w; std::memcpy(&w, &buf[c * e], 2); return w; }
    case S32: { int32_t w; std::memcpy(&w, &buf[c * e], 4); return w; }
    }
    float f;
    std::memcpy(&f, &buf[c * e], 4);
    return f;
}

class Pixel : public VekTest, public ::testing::WithParamInterface<Layout> {
protected:
    void SetUp() override
    {
        VekTest::SetUp();
        const Layout& l = GetParam();
        plain_ = image(l.nChannels, l.alpha, l.depth, l.order, l.origin, 8, kW, kH);
        fill(plain_);
        // Neither the ROI with its channel of interest nor the mask changes
        // which pixel is meant or which channels move.
        plain_->roi = vekCreateROI(l.nChannels, 12, 7, 3, 3);
        // No bits are put into the mask, and the 3 x 3 ROI starts at column 12, so the tested
        // pixel at column 10 lies outside the region.
        plain_->maskROI = image(1, 0, U1, P, TL, 8, kW, kH);
        if (l.tiled) store_ = new TileStore(plain_, 8, 8);
        target_ = l.tiled ? store_->tiled() : plain_;
        // The library counts y from the image's origin, get and put count rows in memory order.
        // With a bottom-left origin y = 4 is row 19 - 1 - 4 = 14.
        row_ = l.origin == BL ? kH - 1 - kY : kY;
    }
    void TearDown() override
    {
        // The tile store was built over plain_, so it goes first; for a plain layout it is null
        // and the delete does nothing.
        delete store_;
        release({plain_});
        VekTest::TearDown();
    }

    VekImage* plain_ = nullptr;
    TileStore* store_ = nullptr;
    // Borrowed: either plain_ itself or the header owned by store_, so TearDown does not release
    // it.
    VekImage* target_ = nullptr;
    int row_ = 0;
};

TEST_P(Pixel, GetReadsEveryChannelOfTheRowFromTheOrigin)
{
    const Layout& l = GetParam();
    // The largest pixel is 4 channels of 4 bytes, so 20 bytes leave room for a guard byte after it
    // in every layout.
    std::vector<unsigned char> buf(20, 0xA5);
    vekGetPixel(target_, kX, kY, buf.data());
    EXPECT_EQ(vekGetErrStatus(), 0);
    for (int c = 0; c < l.nChannels; c++)
        EXPECT_EQ(load(buf, l.depth, c), get(plain_, kX, row_, c)) << "channel " << c;
    EXPECT_EQ(buf[l.nChannels * bytesOf(l.depth)], 0xA5) << "nothing past the pixel";
    if (l.tiled) {
        EXPECT_EQ(store_->open(), 0);
    }
}

TEST_P(Pixel, PutWritesThatPixelAndNothingElse)
{
    const Layout& l = GetParam();
    std::vector<unsigned char> buf(16, 0);
    for (int c = 0; c < l.nChannels; c++) store(buf, l.depth, c, putValue(l.depth, c));
    if (l.depth == U1) buf[0] = 0xFF;   // bit 0 counts, the other bits do not
    // The expected image is cloned before the call and changed at one pixel, so a stray write
    // anywhere else shows up in the full comparison.
    VekImage* want = vekCloneImage(plain_);
    for (int c = 0; c < l.nChannels; c++) put(want, kX, row_, c, putValue(l.depth, c));
    vekPutPixel(target_, kX, kY, buf.data());
    EXPECT_EQ(vekGetErrStatus(), 0);
    if (l.tiled) {
        EXPECT_EQ(store_->open(), 0);
        // The comparison below reads plain_, so what was written to the tiles has to be brought
        // back first.
        store_->flush();
    }
    for (int c = 0; c < l.nChannels; c++)
        for (int y = 0; y < kH; y++)
            for (int x = 0; x < kW; x++)
                ASSERT_EQ(get(plain_, x, y, c), get(want, x, y, c)) << x << ", " << y << ", " << c;
    release({want});
}

TEST_P(Pixel, GetThenPutCopiesAnImage)
{
    const Layout& l = GetParam();
    // The copy has the same origin as the source, so equal coordinates mean the same pixel in
    // both. It is plain even when the source is tiled, and the raw bytes pass from get to put
    // without conversion.
    VekImage* copy = image(l.nChannels, l.alpha, l.depth, l.order, l.origin, 8, kW, kH);
    std::vector<unsigned char> buf(16);
    for (int y = 0; y < kH; y++)
        for (int x = 0; x < kW; x++) {
            vekGetPixel(target_, x, y, buf.data());
            vekPutPixel(copy, x, y, buf.data());
        }
    EXPECT_EQ(vekGetErrStatus(), 0);
    for (int c = 0; c < l.nChannels; c++)
        for (int y = 0; y < kH; y++)
            for (int x = 0; x < kW; x++)
                ASSERT_EQ(get(copy, x, y, c), get(plain_, x, y, c)) << x << ", " << y << ", " << c;
    release({copy});
}

std::vector<Layout> layouts()
{
    std::vector<Layout> v;
    // Six depths in two orders with five layouts give 60 cases; the 1u loop below adds 4, one
    // channel in plane order. In each entry the fourth number is the alpha channel, 0 for none.
    for (int depth : {U8, S8, U16, S16, S32, F32})
        for (int order : {L, P}) {
            v.push_back({depth, order, 1, 0, TL, false});
            v.push_back({depth, order, 3, 0, BL, false});
            v.push_back({depth, order, 4, 4, TL, false});
            v.push_back({depth, order, 3, 0, BL, true});
            v.push_back({depth, order, 4, 4, TL, true});
        }
    for (int origin : {TL, BL})
        for (bool tiled : {false, true}) v.push_back({U1, L, 1, 0, origin, tiled});
    return v;
}

INSTANTIATE_TEST_SUITE_P(Layouts, Pixel, ::testing::ValuesIn(layouts()));

TEST_F(VekTest, RefusesPixelsOutsideTheImageAndBadArguments)
{
    VekImage* img = image(3, 0, U8, L, TL, 8, 256, 256);
    VekImage* bare = vekCreateImageHeader(3, 0, U8, "TEST", "test", L, TL, 8, 256, 256,
                                          nullptr, nullptr, nullptr, nullptr);
    // A pixel of this image takes 3 bytes, so the four bytes here are enough even if a call were
    // wrongly accepted.
    int32_t buf = 0x11223344;
    // Each case breaks one condition and keeps the rest valid. The upper limits use 256, the first
    // index past the last valid one, 255.
    struct Case {
        const char* what;
        VekImage* img;
        int x, y;
        void* pixel;
    } cases[] = {
        {"x = -1", img, -1, 1, &buf},
        {"y = -1", img, 1, -1, &buf},
        {"x = width", img, 256, 1, &buf},
        {"y = height", img, 1, 256, &buf},
        {"no buffer", img, 1, 1, nullptr},
        {"no image", nullptr, 1, 1, &buf},
        {"no data", bare, 1, 1, &buf},
    };
    for (const Case& c : cases) {
        // Cleared before both calls, so that the -5 of one cannot pass for the -5 of the other.
        vekSetErrStatus(0);
        vekGetPixel(c.img, c.x, c.y, c.pixel);
        EXPECT_EQ(vekGetErrStatus(), -5) << "get, " << c.what;
        vekSetErrStatus(0);
        vekPutPixel(c.img, c.x, c.y, c.pixel);
        EXPECT_EQ(vekGetErrStatus(), -5) << "put, " << c.what;
    }
    EXPECT_EQ(buf, 0x11223344) << "a refused get writes nothing";
    // The image was never filled, so any value other than 0 comes from a put that should have been
    // refused.
    for (int i = 0; i < img->imageSize; i++) ASSERT_EQ(img->imageData[i], 0);
    release({img, bare});
}

} // namespace

}  // namespace vek_pixelio_test
