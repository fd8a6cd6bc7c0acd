/* Painting into a window's client area: packed bitmaps of every bit count
   (rows bottom first, or top first for a negative height), kinds that are
   not drawn, the diagonal cross hatch and clipping. */
#include "plwin.h"
#include "canvas_util.h"

#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>

#include <vector>

namespace plcanvas_test {

namespace {

// Draws small bitmaps, a hatch and single pixels into an in-memory canvas and compares pixels with
// expected colours. Each canvas starts filled with EMPTY, a colour that none of the tests paint,
// so an untouched pixel can be told from a black one. The bitmap tests build a packed header,
// palette and rows with bitmap(), hand the bytes to platCanvasDib and check its return value as
// well as the pixels.
const uint32_t EMPTY = 0x123456;

struct Canvas : TestCanvas {
    Canvas(int width, int height) : TestCanvas(width, height, EMPTY) {}
};

// Copies the value in the host's byte order, so the header fields come out little-endian only on a
// little-endian machine. The vector must already hold at + 4 bytes.
void put32(std::vector<unsigned char>& b, size_t at, uint32_t v)
{
    memcpy(&b[at], &v, 4);
}

/* A 2 x 2 bitmap: rows is its pixel rows in memory order, each padded to
   4 bytes; the palette (blue, green, red, 0) follows the header. */
std::vector<unsigned char> bitmap(int bits, int height, const std::vector<uint32_t>& palette,
                                  const std::vector<unsigned char>& rows, int compression = 0)
{
    // Zero-filled, so header fields not set below and the fourth byte of each palette entry stay
    // 0.
    std::vector<unsigned char> b(40 + 4 * palette.size());
    put32(b, 0, 40);
    put32(b, 4, 2);
    // A negative height keeps its two's complement bits: -2 is stored as 0xFFFFFFFE, which marks
    // the rows as top first.
    put32(b, 8, (uint32_t)height);
    b[12] = 1;
    b[14] = (unsigned char)bits;
    put32(b, 16, (uint32_t)compression);
    // The count of palette entries may be smaller than the bit count allows; the test of an index
    // beyond the palette depends on that.
    put32(b, 32, (uint32_t)palette.size());
    for (size_t i = 0; i < palette.size(); ++i) {
        uint32_t c = palette[i];
        // Colours are 0xRRGGBB but are stored blue first, so RED becomes the bytes 0, 0, 255, 0.
        b[40 + 4 * i] = c & 0xFF;
        b[41 + 4 * i] = c >> 8 & 0xFF;
        b[42 + 4 * i] = c >> 16 & 0xFF;
    }
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

const uint32_t RED = 0xFF0000, GREEN = 0x00FF00, BLUE = 0x0000FF, WHITE = 0xFFFFFF;

struct DibCase {
    const char* name;
    std::vector<unsigned char> dib;
    // Expected colours by place on the canvas, not in memory: with a positive height the top pair
    // comes from the second row in memory.
    uint32_t topLeft, topRight, bottomLeft, bottomRight;
};

void PrintTo(const DibCase& k, std::ostream* os)
{
    *os << k.name << " topLeft " << k.topLeft << " topRight " << k.topRight
        << " bottomLeft " << k.bottomLeft << " bottomRight " << k.bottomRight;
}

class DibBits : public ::testing::TestWithParam<DibCase> {};

TEST_P(DibBits, ShowsItsColoursWithTheFirstRowAtTheBottom)
{
    const DibCase& c = GetParam();
    // One pixel wider and taller than the bitmap, so that column 2 and row 2 reveal drawing past
    // its edges.
    Canvas canvas(3, 3);
    EXPECT_EQ(1, platCanvasDib(&canvas.canvas, c.dib.data()));
    EXPECT_EQ(c.topLeft, canvas.at(0, 0));
    EXPECT_EQ(c.topRight, canvas.at(1, 0));
    EXPECT_EQ(c.bottomLeft, canvas.at(0, 1));
    EXPECT_EQ(c.bottomRight, canvas.at(1, 1));
    EXPECT_EQ(EMPTY, canvas.at(2, 0));
    EXPECT_EQ(EMPTY, canvas.at(0, 2));
}

const std::vector<uint32_t> FOUR = {RED, GREEN, BLUE, WHITE};

// In Bits1, 0x40 starts with bits 0, 1 and gives black, white at the bottom; 0x80 gives white,
// black above it. Bits16 holds five bits a channel, so 0x7C00 is red, and a full 31 must widen to
// 255. Bits24 rows are six bytes of pixels and two of padding. The 9 in each Bits32 pixel must not
// affect the colour.
INSTANTIATE_TEST_SUITE_P(
    Bits, DibBits,
    ::testing::Values(
        /* Memory rows: (red, green) then (blue, white). */
        DibCase{"Bits1", bitmap(1, 2, {0, WHITE}, {0x40, 0, 0, 0, 0x80, 0, 0, 0}), WHITE, 0, 0, WHITE},
        DibCase{"Bits4", bitmap(4, 2, FOUR, {0x01, 0, 0, 0, 0x23, 0, 0, 0}), BLUE, WHITE, RED, GREEN},
        DibCase{"Bits8", bitmap(8, 2, FOUR, {0, 1, 0, 0, 2, 3, 0, 0}), BLUE, WHITE, RED, GREEN},
        DibCase{"Bits16", bitmap(16, 2, {}, {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0xFF, 0x7F}),
                BLUE, WHITE, RED, GREEN},
        DibCase{"Bits24", bitmap(24, 2, {}, {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0}),
                BLUE, WHITE, RED, GREEN},
        DibCase{"Bits32", bitmap(32, 2, {}, {0, 0, 255, 9, 0, 255, 0, 9, 255, 0, 0, 9, 255, 255, 255, 9}),
                BLUE, WHITE, RED, GREEN},
        DibCase{"TopDown", bitmap(8, -2, FOUR, {0, 1, 0, 0, 2, 3, 0, 0}), RED, GREEN, BLUE, WHITE}),
    [](const ::testing::TestParamInfo<DibCase>& info) { return info.param.name; });

TEST(PlatCanvas, CompressedOrOddBitmapsAreNotDrawn)
{
    // One reason for refusal each: a nonzero compression, a bit count of 12 and a height of 0.
    std::vector<std::vector<unsigned char>> refused = {
        bitmap(8, 2, FOUR, {0, 1, 0, 0, 2, 3, 0, 0}, 1),
        bitmap(12, 2, {}, std::vector<unsigned char>(16)),
        bitmap(8, 0, FOUR, {}),
    };
    for (const std::vector<unsigned char>& dib : refused) {
        Canvas canvas(2, 2);
        EXPECT_EQ(0, platCanvasDib(&canvas.canvas, dib.data()));
        for (uint32_t p : canvas.pixels) EXPECT_EQ(EMPTY, p);
    }
}

TEST(PlatCanvas, PaletteIndexBeyondItsEntriesIsBlack)
{
    Canvas canvas(2, 1);
    // Index 0 is the only entry and index 7 lies past it. The second pixel must become 0 rather
    // than stay EMPTY, so it is drawn, not skipped.
    std::vector<unsigned char> dib = bitmap(8, 1, {RED}, {0, 7, 0, 0});
    ASSERT_EQ(1, platCanvasDib(&canvas.canvas, dib.data()));
    EXPECT_EQ(RED, canvas.at(0, 0));
    EXPECT_EQ(0u, canvas.at(1, 0));
}

TEST(PlatCanvas, HatchCrossesEveryEightPixels)
{
    Canvas canvas(17, 9);
    platCanvasHatch(&canvas.canvas, 0, WHITE);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 17; ++x) {
            // Two diagonals in each 8 x 8 cell: row 1 has line pixels at x = 1, 6, 9 and 14. The
            // 17 x 9 canvas reaches one pixel into the next cell both ways, which shows the
            // repeat.
            bool line = x % 8 == y % 8 || x % 8 + y % 8 == 7;
            ASSERT_EQ(line ? 0u : WHITE, canvas.at(x, y)) << x << "," << y;
        }
}

TEST(PlatCanvas, PixelsOutsideAreDropped)
{
    Canvas canvas(2, 2);
    platCanvasSetPixel(&canvas.canvas, -1, 0, RED);
    platCanvasSetPixel(&canvas.canvas, 2, 1, RED);
    platCanvasSetPixel(&canvas.canvas, 0, 2, RED);
    platCanvasSetPixel(&canvas.canvas, 1, 1, GREEN);
    EXPECT_EQ(GREEN, canvas.at(1, 1));
    // Of the four pixels only (1, 1) changed, so none of the outside writes landed on another
    // pixel.
    EXPECT_EQ(3, (int)std::count(canvas.pixels.begin(), canvas.pixels.end(), EMPTY));
}

}  // namespace

}  // namespace plcanvas_test
