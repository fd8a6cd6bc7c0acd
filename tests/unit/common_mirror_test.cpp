// The reference mirror about each axis, for every depth, both data orders
// and 1u.
#include "common_util.h"
#include "mirrorref.h"

#include <cmath>
#include <vector>

namespace common_mirror_test {

using namespace cu;

namespace {

class Mirror : public CommonTest {};

// Indexed by y first, then x.
typedef std::vector<std::vector<double>> Rows;

// Takes the width from the first row, so there must be at least one row and none may be shorter
// than the first. Channels count from 1.
ImagePtr fromRows(int depth, const Rows& rows, int order = P)
{
    int h = (int)rows.size(), w = (int)rows[0].size();
    ImagePtr image = makeImage(depth, 1, w, h, order);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) put(image.get(), x, y, 1, rows[y][x]);
    return image;
}

// Reads the full image whatever its ROI, so a comparison also catches writes outside the ROI.
Rows toRows(const VekImage* image, int channel = 1)
{
    Rows rows(image->height, std::vector<double>(image->width));
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) rows[y][x] = get(image, x, y, channel);
    return rows;
}

TEST_F(Mirror, EachAxisTurnsTheImageOver)
{
    const Rows source = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    // Flip 0 reverses the rows, 1 the columns and -1 both. With 2 the target must keep its zeros.
    const struct {
        int flip;
        Rows expected;
    } cases[] = {
        {0, {{9, 10, 11, 12}, {5, 6, 7, 8}, {1, 2, 3, 4}}},
        {1, {{4, 3, 2, 1}, {8, 7, 6, 5}, {12, 11, 10, 9}}},
        {-1, {{12, 11, 10, 9}, {8, 7, 6, 5}, {4, 3, 2, 1}}},
        {2, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
    };
    for (int depth : {U8, S8, U16, S16, S32, F32})
        for (int order : {P, L})
            for (auto& c : cases) {
                ImagePtr src = fromRows(depth, source, order);
                // A fresh, zeroed target for each case; reusing one would let an earlier result
                // hide a missing write.
                ImagePtr dst = makeImage(depth, 1, 4, 3, order);
                mirrorReference(src.get(), dst.get(), c.flip);
                EXPECT_EQ(c.expected, toRows(dst.get()))
                    << "depth " << depth << " order " << order << " flip " << c.flip;
            }
}

// In pixel order the pixels are reversed and each keeps its channel order.
TEST_F(Mirror, PixelsKeepTheirChannelOrder)
{
    for (int order : {P, L}) {
        ImagePtr src = makeImage(U16, 3, 2, 1, order), dst = makeImage(U16, 3, 2, 1, order);
        // Pixel 0 gets 1, 2, 3 and pixel 1 gets 4, 5, 6. Reversing single elements would give 6,
        // 5, 4 first, where 4, 5, 6 is expected.
        for (int x = 0; x < 2; ++x)
            for (int ch = 1; ch <= 3; ++ch) put(src.get(), x, 0, ch, 3 * x + ch);
        mirrorRefVertAxis(src.get(), dst.get());
        const double expected[2][3] = {{4, 5, 6}, {1, 2, 3}};
        for (int x = 0; x < 2; ++x)
            for (int ch = 1; ch <= 3; ++ch)
                EXPECT_EQ(expected[x][ch - 1], get(dst.get(), x, 0, ch)) << order << ": " << x << "," << ch;
    }
}

TEST_F(Mirror, AChannelOfInterestMirrorsItsChannelAlone)
{
    for (int order : {P, L}) {
        ImagePtr src = makeImage(U8, 3, 3, 2, order), dst = makeImage(U8, 3, 3, 2, order);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                for (int ch = 1; ch <= 3; ++ch) put(src.get(), x, y, ch, 10 * ch + 3 * y + x);
        // Both images select channel 2.
        setRoi(src.get(), 2, 0, 0, 3, 2);
        setRoi(dst.get(), 2, 0, 0, 3, 2);
        mirrorRefBothAxes(src.get(), dst.get());
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                // Target (0, 0) takes source (2, 1), which is 20 + 3 + 2 = 25. The other two
                // channels must stay zero.
                EXPECT_EQ(20 + 3 * (1 - y) + (2 - x), get(dst.get(), x, y, 2));
                EXPECT_EQ(0, get(dst.get(), x, y, 1));
                EXPECT_EQ(0, get(dst.get(), x, y, 3));
            }
    }
}

// The extent is the smaller of the two ROIs; each image counts from its own
// ROI origin.
TEST_F(Mirror, OnlyTheCommonExtentIsWritten)
{
    ImagePtr src = fromRows(U8, {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}});
    // The ROI covers 6, 7 and 10, 11. The target has no ROI, so the block lands at its top left
    // with the rows swapped.
    setRoi(src.get(), 0, 1, 1, 2, 2);
    ImagePtr dst = makeImage(U8, 1, 4, 3);
    mirrorRefHorzAxis(src.get(), dst.get());
    EXPECT_EQ((Rows{{10, 11, 0, 0}, {6, 7, 0, 0}, {0, 0, 0, 0}}), toRows(dst.get()));

    ImagePtr dst2 = makeImage(U8, 1, 5, 5);
    setRoi(dst2.get(), 0, 2, 3, 9, 9);   // cut at the image's edge: 3 x 2
    // Widens the source ROI to 6, 7, 8 and 10, 11, 12, matching the cut target of 3 x 2, so the
    // whole block is written, starting at column 2, row 3.
    src->roi->width = 3;
    mirrorRefVertAxis(src.get(), dst2.get());
    Rows expected(5, std::vector<double>(5, 0));
    expected[3][2] = 8;
    expected[3][3] = 7;
    expected[3][4] = 6;
    expected[4][2] = 12;
    expected[4][3] = 11;
    expected[4][4] = 10;
    EXPECT_EQ(expected, toRows(dst2.get()));
}

TEST_F(Mirror, BitsMirrorFromTheirRoiBit)
{
    // Nine bits run over into a second byte, so reversing within bytes would not give the expected
    // row.
    const int row[9] = {1, 0, 0, 0, 0, 0, 0, 1, 1};
    ImagePtr src = makeImage(U1, 1, 9, 1, L), dst = makeImage(U1, 1, 9, 1, L);
    for (int x = 0; x < 9; ++x) put(src.get(), x, 0, 1, row[x]);
    mirrorReference(src.get(), dst.get(), 1);
    const int expected[9] = {1, 1, 0, 0, 0, 0, 0, 0, 1};
    for (int x = 0; x < 9; ++x) EXPECT_EQ(expected[x], get(dst.get(), x, 0)) << x;

    // ROIs starting inside a byte, rows reversed, bits set and cleared.
    ImagePtr a = makeImage(U1, 1, 20, 3, L), b = makeImage(U1, 1, 20, 3, L);
    // Starting from all ones shows both that clear source bits are written and that bits outside
    // the ROI are kept.
    std::memset(b->imageData, 0xFF, (size_t)b->imageSize);
    for (int x = 0; x < 20; ++x) put(a.get(), x, 0, 1, x % 3 == 0);
    // The ROIs start at bits 5 and 7, so source and target bits sit at different places in their
    // bytes.
    setRoi(a.get(), 0, 5, 0, 10, 2);
    setRoi(b.get(), 0, 7, 1, 10, 2);
    mirrorRefBothAxes(a.get(), b.get());
    for (int k = 0; k < 10; ++k) {
        // Source row 0 ends up in target row 2, the last row of its ROI. For k = 1, source bit 6
        // is set and lands at column 15.
        EXPECT_EQ((5 + k) % 3 == 0, get(b.get(), 7 + 9 - k, 2) != 0) << k;
        EXPECT_EQ(0, get(b.get(), 7 + k, 1)) << k;   // source row 1 is clear
    }
    // Columns 6 and 17 lie just outside the target ROI of 7 to 16, and row 0 lies above it, so all
    // three keep the fill.
    EXPECT_EQ(1, get(b.get(), 6, 1));
    EXPECT_EQ(1, get(b.get(), 17, 2));
    EXPECT_EQ(1, get(b.get(), 10, 0));
}

TEST_F(Mirror, ValuesAreCopiedBitForBit)
{
    ImagePtr src = makeImage(F32, 1, 2, 1), dst = makeImage(F32, 1, 2, 1);
    put(src.get(), 0, 0, 1, -0.0);
    put(src.get(), 1, 0, 1, std::nan(""));
    mirrorRefVertAxis(src.get(), dst.get());
    // Equality cannot test these: -0.0 compares equal to 0.0, and NaN is unequal even to itself.
    // The two pixels have also changed places.
    EXPECT_TRUE(std::signbit(get(dst.get(), 1, 0)));
    EXPECT_TRUE(std::isnan(get(dst.get(), 0, 0)));
}

TEST_F(Mirror, WhatHasNoGeometryIsLeftAlone)
{
    // A 1u image in pixel order is not mirrored. Its bits are all set, so anything copied would
    // show in the zeroed target.
    ImagePtr pixelBits = makeImage(U1, 1, 8, 2, P), dst = makeImage(U1, 1, 8, 2, L);
    std::memset(pixelBits->imageData, 0xFF, (size_t)pixelBits->imageSize);
    mirrorReference(pixelBits.get(), dst.get(), 0);
    EXPECT_EQ(0, get(dst.get(), 0, 0));

    ImagePtr src = makeImage(U8, 3, 2, 2, P), plane = makeImage(U8, 3, 2, 2, L);
    std::memset(src->imageData, 7, (size_t)src->imageSize);
    mirrorReference(src.get(), plane.get(), -1);   // orders differ
    EXPECT_EQ(0, get(plane.get(), 0, 0, 1));
    // With a null image on either side the call must simply return; there is nothing to compare.
    mirrorReference(nullptr, plane.get(), 0);
    mirrorReference(src.get(), nullptr, 0);

    setRoi(src.get(), 4, 0, 0, 2, 2);   // channel of interest beyond nChannels
    // Has the same order as the source, so only the channel of interest can be the reason that
    // nothing is written.
    ImagePtr dst3 = makeImage(U8, 3, 2, 2, P);
    mirrorReference(src.get(), dst3.get(), 0);
    EXPECT_EQ(0, get(dst3.get(), 0, 0, 1));
}

}  // namespace

}  // namespace common_mirror_test
