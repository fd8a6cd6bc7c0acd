// The edges that the bad-argument cases sit on, from both sides: a call
// just inside what libvek takes must be accepted, the same call just
// outside refused. The bad-argument tests only see the refusing side.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "vek.h"
#include "vek_testimg.h"

namespace vek_badargedge_test {

using namespace testimg;

namespace {

// Each check is a row holding a deferred call and whether the library should take it. The test
// builds one set of images and records, lists the rows over them, then runs the rows in order.
// Before each call it clears the library's error status and afterwards judges the row by that
// status alone, so pixel results are not compared. Since rows share images and the DIB, a call
// must leave behind what later rows rely on.
struct BadargEdgeRow {
    const char* what;
    std::function<void()> call;
    bool accepted;
};

// Look-up records of keys 0, 128 and last, one per channel.
struct BadargEdgeLut {
    // Values and factors start at zero; only the keys matter here, and the constructor fills them.
    int key[3][3], value[3][3] = {}, factor[3][3] = {};
    // The records point into this object's own arrays and ptr into rec, so a copied object would
    // still refer to the original's storage.
    VekLUT rec[3];
    VekLUT* ptr[3];
    explicit BadargEdgeLut(int last)
    {
        for (int c = 0; c < 3; c++) {
            key[c][0] = 0;
            key[c][1] = 128;
            key[c][2] = last;
            rec[c] = {3, key[c], value[c], factor[c], VEK_LUT_LOOKUP};
            ptr[c] = &rec[c];
        }
    }
};

// A one-bit 10 x 10 DIB with two palette entries and zero pixels.
struct BadargEdgeDib {
    // The union puts the header at the start of one block, with the palette (2 entries of 4 bytes)
    // and the pixels directly behind it. A row of 10 one-bit pixels needs 2 bytes, padded to 4, so
    // 10 rows take 40.
    union {
        BITMAPINFOHEADER header;
        unsigned char bytes[40 + 8 + 40];
    };
    BadargEdgeDib()
    {
        // Clearing comes first, as it also covers the header; fields not set below, such as the
        // compression, stay zero.
        std::memset(bytes, 0, sizeof bytes);
        header.biSize = 40;
        header.biWidth = header.biHeight = 10;
        header.biPlanes = header.biBitCount = 1;
        header.biSizeImage = 40;
        header.biClrUsed = 2;
    }
};

}  // namespace

TEST_F(VekTest, BadArgumentEdgesAreTakenInsideAndRefusedOutside)
{
    VekImage* s8 = image(3, 0, U8, L, TL, 8, 16, 16);
    VekImage* d8 = image(3, 0, U8, L, TL, 8, 16, 16);
    // The 8u and 16u pairs share size, layouts and colour models, so only depth separates the
    // accepted row from the refused one.
    VekImage* rgbPixel8 = image(3, 0, U8, P, TL, 8, 16, 16, "RGB");
    VekImage* yuvPlane8 = image(3, 0, U8, L, TL, 8, 16, 16, "YUV");
    VekImage* rgbPixel16 = image(3, 0, U16, P, TL, 8, 16, 16, "RGB");
    VekImage* yuvPlane16 = image(3, 0, U16, L, TL, 8, 16, 16, "YUV");
    VekImage* dibDst = image(4, 4, U8, L, TL, 8, 256, 256, "test");
    // One pixel narrower than the DIB's 10, with the height left ample, so width alone decides the
    // refusal.
    VekImage* dibNarrow = image(4, 4, U8, L, TL, 8, 9, 256, "test");
    VekImage* bits = image(1, 0, U1, L, TL, 8, 16, 16);
    VekImage* grey8s = image(3, 0, S8, L, TL, 8, 16, 16);
    VekImage* pix = image(3, 0, U8, L, TL, 8, 256, 256);
    VekImage* real = vekCreateImageHeader(3, 0, F32, "TEST", "test", L, TL, 8, 16, 16, nullptr,
                                          nullptr, nullptr, nullptr);
    vekAllocateImageFP(real, 1, 0.0f);
    // The last key may lie one past the largest 8u sample, 255, but no further.
    BadargEdgeLut lut256(256), lut257(257);
    BadargEdgeDib dib;
    // Four bytes, enough for the three 8u samples of a pixel in pix.
    int32_t pixel = 0;
    // Twelve values are given and the last four become zero: an identity in the first three rows,
    // with no offsets.
    const int twist[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    VekColorTwist record = {};
    VekImage* colour8 = image(3, 0, U8, L, TL, 8, 16, 16);
    VekImage* grey8 = image(1, 0, U8, L, TL, 8, 16, 16);
    VekImage* grey1 = image(1, 0, U1, L, TL, 8, 16, 16);
    VekImage* colour32 = image(3, 0, S32, L, TL, 8, 16, 16, "RGB");
    VekImage* colour16 = image(3, 0, U16, L, TL, 8, 16, 16, "RGB");
    VekImage* grey32 = image(1, 0, S32, L, TL, 8, 16, 16);
    VekImage* grey16 = image(1, 0, U16, L, TL, 8, 16, 16);
    VekImage* small = image(4, 4, U8, L, TL, 8, 10, 10, "test");
    VekROI* coi1 = vekCreateROI(1, 0, 0, 16, 16);
    // The ROI is attached for one call only, so the row without a channel of interest can use the
    // same colour8.
    auto withCoi = [&](VekROI* roi, const std::function<void()>& call) {
        colour8->roi = roi;
        call();
        colour8->roi = nullptr;
    };

    // The lambdas capture by reference and nothing runs until the loop, so all they use must
    // outlive it. Rows reading the DIB come before those that convert into it.
    const std::vector<BadargEdgeRow> rows = {
        {"8u look-up, last key 256", [&] { vekContrastStretch(s8, d8, lut256.ptr); }, true},
        {"8u look-up, last key 257", [&] { vekContrastStretch(s8, d8, lut257.ptr); }, false},
        {"RGB to YUV, pixel to plane at 8u", [&] { vekRGB2YUV(rgbPixel8, yuvPlane8); }, true},
        {"RGB to YUV, pixel to plane at 16u", [&] { vekRGB2YUV(rgbPixel16, yuvPlane16); }, false},
        {"10 x 10 DIB into 256 x 256", [&] { vekConvertFromDIB(&dib.header, dibDst); }, true},
        {"10 x 10 DIB into 9 x 256", [&] { vekConvertFromDIB(&dib.header, dibNarrow); }, false},
        {"bitonal into 8s, zero 127", [&] { vekBitonalToGray(bits, grey8s, 127, 0); }, true},
        {"bitonal into 8s, one -128", [&] { vekBitonalToGray(bits, grey8s, 0, -128); }, true},
        {"bitonal into 8s, zero 128", [&] { vekBitonalToGray(bits, grey8s, 128, 0); }, false},
        {"bitonal into 8s, one -129", [&] { vekBitonalToGray(bits, grey8s, 0, -129); }, false},
        {"pixel at (255, 255)", [&] { vekPutPixel(pix, 255, 255, &pixel); }, true},
        {"pixel at (256, 1)", [&] { vekPutPixel(pix, 256, 1, &pixel); }, false},
        {"32f to 8u over (0, 1)", [&] { vekScaleFP(real, d8, 0.0f, 1.0f); }, true},
        {"32f to 8u over (1, 0)", [&] { vekScaleFP(real, d8, 1.0f, 0.0f); }, false},
        {"twist made with scaling 31",
         [&] { vekDeleteColorTwist(vekCreateColorTwist(twist, 31)); }, true},
        {"twist made with scaling 32",
         [&] { vekDeleteColorTwist(vekCreateColorTwist(twist, 32)); }, false},
        {"twist set with scaling 31", [&] { vekSetColorTwist(&record, twist, 31); }, true},
        {"twist set with scaling 32", [&] { vekSetColorTwist(&record, twist, 32); }, false},
        {"convert, 3 channels with channel 1 of interest into 1u",
         [&] { withCoi(coi1, [&] { vekConvert(colour8, grey1); }); }, true},
        {"convert, 3 channels without a channel of interest into 1u",
         [&] { vekConvert(colour8, grey1); }, false},
        {"convert, 3 channels with channel 1 of interest into 8u",
         [&] { withCoi(coi1, [&] { vekConvert(colour8, grey8); }); }, false},
        {"colour to grey, 32s into 16u", [&] { vekColorToGray(colour32, grey16); }, true},
        {"grey to colour, 32s into 32s", [&] { vekGrayToColor(grey32, colour32, .5f, .5f, .5f); },
         true},
        {"grey to colour, 32s into 16u", [&] { vekGrayToColor(grey32, colour16, .5f, .5f, .5f); },
         false},
        {"to DIB with Bayer dither",
         [&] { vekConvertToDIB(small, &dib.header, VEK_DITHER_BAYER, VEK_PALCONV_NONE); }, true},
        {"to DIB with dither 36",
         [&] { vekConvertToDIB(small, &dib.header, 36, VEK_PALCONV_NONE); }, false},
    };
    for (const BadargEdgeRow& row : rows) {
        // A refused row leaves a negative status, which would fail the next accepted row or let a
        // refused one pass on an old error.
        vekSetErrStatus(0);
        row.call();
        // Any negative status counts as a refusal; the particular code is not checked.
        if (row.accepted)
            EXPECT_EQ(vekGetErrStatus(), 0) << row.what;
        else
            EXPECT_LT(vekGetErrStatus(), 0) << row.what;
    }
    release({s8, d8, rgbPixel8, yuvPlane8, rgbPixel16, yuvPlane16, dibDst, dibNarrow, bits,
             grey8s, pix, real, colour8, grey8, grey1, colour32, colour16, grey32, grey16, small});
    // withCoi has detached this ROI from colour8, so it is deleted on its own.
    vekDeleteROI(coi1);
}

}  // namespace vek_badargedge_test
