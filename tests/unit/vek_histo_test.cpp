// Unit tests of libvek's histogram, contrast stretch and equalization.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "vek.h"
#include "vek_quiet.h"
#include "vek_testimg.h"

namespace vek_histo_test {

using namespace testimg;

namespace {

// A record over its own key and value (and factor) arrays.
struct Lut {
    std::vector<int> key, value, factor;
    VekLUT rec{};
    Lut(std::vector<int> k, std::vector<int> v, std::vector<int> f = {}, int type = 0)
        : key(k), value(v), factor(f)
    {
        rec.num = (int)key.size();
        rec.key = key.data();
        rec.value = value.data();
        rec.factor = factor.empty() ? nullptr : factor.data();
        rec.interpolateType = type;
    }
};

void fill(VekImage* img, const std::vector<int>& values, int c = 0)
{
    for (int i = 0; i < (int)values.size(); i++)
        put(img, i % img->width, i / img->width, c, values[i]);
}

VekImage* mask(int width, int height, const std::vector<int>& bits)
{
    VekImage* m = image(1, U1, width, height, L);
    fill(m, bits);
    return m;
}

class HistoCompute : public VekTest {};
class HistoStretch : public VekTest {};
class HistoEqualize : public VekTest {};
class HistoRefused : public VekTest {};

} // namespace

// Counts per bin are set (not added), keys and num stay, the mask selects,
// a channel of interest on the alpha channel fills the record of its index.
TEST_F(HistoCompute, SetsCountsOfTheSelectedPixelsPerBin)
{
    struct Case {
        int depth, channels, alpha, coi;
        std::vector<int> values;   // of the walked channel, 4 x 2 pixels
        std::vector<int> bits;     // mask, empty for none
        std::vector<int> key, expect;
    } cases[] = {
        {U8, 1, 0, 0, {0, 1, 2, 3, 100, 255, 255, 7}, {}, {0, 2, 100, 256}, {2, 3, 3}},
        {U8, 1, 0, 0, {0, 1, 2, 3, 100, 255, 255, 7}, {1, 0, 1, 0, 0, 1, 1, 1}, {0, 2, 100, 256},
         {1, 2, 2}},
        {U16, 1, 0, 0, {0, 65535, 30000, 1000, 999, 5, 1, 2}, {}, {1, 1000, 65536}, {4, 3}},
        {U8, 3, 3, 3, {9, 9, 9, 9, 200, 9, 9, 9}, {}, {0, 10, 256}, {7, 1}},
        {U1, 1, 0, 0, {1, 0, 1, 1, 0, 0, 0, 1}, {}, {0, 1, 2}, {4, 4}},
    };
    for (const Case& k : cases) {
        VekImage* img = image(k.channels, k.alpha, k.depth, L, TL, 4, 4, 2);
        const int c = k.coi ? k.coi - 1 : 0;
        fill(img, k.values, c);
        VekROI roi = {k.coi, 0, 0, 4, 2};
        if (k.coi) img->roi = &roi;
        VekImage* m = k.bits.empty() ? nullptr : mask(4, 2, k.bits);
        img->maskROI = m;
        std::vector<Lut> luts;
        for (int i = 0; i < 3; i++) luts.emplace_back(k.key, std::vector<int>(k.key.size() - 1, 77));
        VekLUT* ptrs[3] = {&luts[0].rec, &luts[1].rec, &luts[2].rec};
        vekComputeHisto(img, ptrs);
        EXPECT_EQ(0, vekGetErrStatus());
        EXPECT_EQ(k.expect, std::vector<int>(luts[c].value.begin(), luts[c].value.end()));
        EXPECT_EQ(k.key, luts[c].key);
        EXPECT_EQ((int)k.key.size(), luts[c].rec.num);
        for (int i = 0; i < 3; i++) {
            if (i == c || !k.coi) continue;
            EXPECT_EQ(77, luts[i].value[0]);
        }
        img->roi = nullptr;
        img->maskROI = nullptr;
        release({img, m});
    }
}

// Values outside the keys keep theirs; look-up cuts the value to the
// element; the interpolated form keeps the low bits of its 32-bit sum.
TEST_F(HistoStretch, MapsEachValueByItsBin)
{
    struct Case {
        int depth, type;
        std::vector<int> key, value, factor;
        int in, out;
    } cases[] = {
        {U8, 0, {23, 46, 230}, {5, 300}, {0, 0}, 22, 22},
        {U8, 0, {23, 46, 230}, {5, 300}, {0, 0}, 230, 230},
        {U8, 0, {23, 46, 230}, {5, 300}, {0, 0}, 23, 5},
        {U8, 0, {23, 46, 230}, {5, 300}, {0, 0}, 100, 44},
        {U8, 1, {20, 60, 230}, {200, 0}, {3, 0}, 40, 4},
        {U16, 1, {100, 200, 65536}, {65000, 7}, {1000, 2}, 150, (65000 + 50000) & 0xFFFF},
        {U16, 1, {100, 200, 65536}, {65000, 7}, {1000, 2}, 65535, 7 + 2 * 65335},
    };
    for (const Case& k : cases) {
        VekImage* s = image(1, k.depth, 2, 1);
        VekImage* d = image(1, k.depth, 2, 1);
        put(s, 0, 0, 0, k.in);
        put(s, 1, 0, 0, k.in);
        Lut t(k.key, k.value, k.factor, k.type);
        VekLUT* ptrs[1] = {&t.rec};
        vekContrastStretch(s, d, ptrs);
        EXPECT_EQ(0, vekGetErrStatus());
        EXPECT_EQ(k.out & (k.depth == U8 ? 0xFF : 0xFFFF), (int)get(d, 1, 0)) << k.in;
        release({s, d});
    }
}

// Only where both masks select; elsewhere the destination keeps its value.
TEST_F(HistoStretch, WritesWhereBothMasksSelect)
{
    VekImage* s = image(1, U8, 4, 1);
    VekImage* d = image(1, U8, 4, 1);
    fill(s, {50, 50, 50, 50});
    fill(d, {9, 9, 9, 9});
    VekImage* ms = mask(4, 1, {1, 1, 0, 0});
    VekImage* md = mask(4, 1, {1, 0, 1, 0});
    s->maskROI = ms;
    d->maskROI = md;
    Lut t({0, 256}, {1});
    VekLUT* ptrs[1] = {&t.rec};
    vekContrastStretch(s, d, ptrs);
    EXPECT_EQ(1, get(d, 0, 0));
    for (int x = 1; x < 4; x++) EXPECT_EQ(9, get(d, x, 0)) << x;
    s->maskROI = d->maskROI = nullptr;
    release({s, d, ms, md});
}

// The map from the histogram in the record, applied, and the record of the
// destination's channel rewritten with the equalized counts.
TEST_F(HistoEqualize, MapsAndRewritesTheHistogram)
{
    struct Case {
        int depth;
        std::vector<int> key, value;
        int in, out;
        std::vector<int> rewritten;
    } cases[] = {
        // 13 counts on the last level: (65535.0 / 13) * 13 stays below
        // 65535, so the count moves to 65534, outside the record's bin.
        {U16, {65535, 65536}, {13}, 65535, 65534, {0}},
        // A bin of width 1 at level 10 and one of width 4 spread 1, 1, 1, 2:
        // level 13 has 8 of the 10 counts at or below it.
        {U8, {10, 11, 15}, {5, 5}, 13, 8 * 255 / 10, {0, 0}},
        // 30 counts on level 127, 10 on 255: levels 127..254 map to 191.
        {U8, {0, 128, 256}, {30, 10}, 127, 191, {0, 40}},
        {U8, {0, 128, 256}, {30, 10}, 100, 0, {0, 40}},
        {U8, {0, 128, 256}, {30, 10}, 255, 255, {0, 40}},
        // Bins 16 wide, 392 counts: 40 in the first spread 2 on each of
        // levels 0..14 and 10 on 15, 352 in the last 22 on each of
        // 240..255. Levels 0..11 (cumulative 2..24) map below 16
        // (24 * 255 / 392 = 15), 12..14 and 15 (cumulative 40) to 16..26;
        // level 240 + k - 1 (cumulative 40 + 22k, k = 1..16) maps to 40,
        // 54, 68, 83, 97, 111, 126, 140, 154, 169, 183, 197, 212, 226, 240,
        // 255. So the first bin holds 12 * 2 = 24 (level 0's 2 among them),
        // the second 3 * 2 + 10, the seventh and last two levels' 22 each.
        {U8, {0, 16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 192, 208, 224, 240, 256},
         {40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 352}, 0, 2 * 255 / 392,
         {24, 16, 22, 22, 22, 22, 44, 22, 22, 22, 22, 22, 22, 22, 22, 44}},
        // Nothing counted: the destination stays, the counts become 0.
        {U8, {10, 11, 15}, {0, 0}, 12, 77, {0, 0}},
    };
    for (const Case& k : cases) {
        VekImage* s = image(1, k.depth, 1, 1);
        VekImage* d = image(1, k.depth, 1, 1);
        put(s, 0, 0, 0, k.in);
        put(d, 0, 0, 0, 77);
        Lut t(k.key, k.value);
        VekLUT* ptrs[1] = {&t.rec};
        vekHistoEqualize(s, d, ptrs);
        EXPECT_EQ(0, vekGetErrStatus());
        EXPECT_EQ(k.out, (int)get(d, 0, 0)) << k.in;
        EXPECT_EQ(k.rewritten, t.value);
        EXPECT_EQ(k.key, t.key);
        release({s, d});
    }
}

// With the channel of interest 3 on both images, a tiled source, a tiled
// destination or both rewrite record 2 exactly as the plain call does and
// leave records 0 and 1 alone.
TEST_F(HistoEqualize, TiledCallsRewriteTheRecordOfTheChannelOfInterest)
{
    const std::vector<int> key = {23, 46, 69, 92, 115, 138, 161, 184, 207, 230};
    const std::vector<int> value = {3, 0, 9, 1, 4, 4, 12, 8, 2};
    VekROI roi = {3, 1, 2, 11, 9};
    auto make = [&](bool filled) {
        VekImage* img = image(3, 3, U8, P, TL, 4, 13, 12);
        if (filled)
            for (int y = 0; y < 12; y++)
                for (int x = 0; x < 13; x++) put(img, x, y, 2, (x * 37 + y * 11) % 256);
        return img;
    };
    auto run = [&](bool tileSrc, bool tileDst, std::vector<int>* rewritten, VekImage* out) {
        VekImage* s = make(true);
        std::vector<Lut> luts;
        for (int i = 0; i < 3; i++) luts.emplace_back(key, value);
        VekLUT* ptrs[3] = {&luts[0].rec, &luts[1].rec, &luts[2].rec};
        TileStore ts(s, 8, 8), td(out, 8, 16);
        VekImage* src = tileSrc ? ts.tiled() : s;
        VekImage* dst = tileDst ? td.tiled() : out;
        src->roi = &roi;
        dst->roi = &roi;
        vekHistoEqualize(src, dst, ptrs);
        EXPECT_EQ(0, vekGetErrStatus());
        src->roi = dst->roi = nullptr;
        if (tileDst) td.flush();
        EXPECT_EQ(value, luts[0].value);
        EXPECT_EQ(value, luts[1].value);
        *rewritten = luts[2].value;
        release({s});
    };
    VekImage* plainOut = make(false);
    std::vector<int> plain;
    run(false, false, &plain, plainOut);
    EXPECT_NE(value, plain);
    const bool tiled[3][2] = {{true, false}, {false, true}, {true, true}};
    for (const auto& t : tiled) {
        VekImage* out = make(false);
        std::vector<int> got;
        run(t[0], t[1], &got, out);
        EXPECT_EQ(plain, got) << t[0] << t[1];
        for (int y = 0; y < 12; y++)
            for (int x = 0; x < 13; x++)
                for (int c = 0; c < 3; c++)
                    ASSERT_EQ(get(plainOut, x, y, c), get(out, x, y, c)) << x << "," << y;
        release({out});
    }
    release({plainOut});
}

// Bad records and images are refused with a negative status, and the
// destination and the records stay as they were.
TEST_F(HistoRefused, BadRecordsAndImages)
{
    enum Fault { NullArray, NullRecord, NullKey, NullValue, OneKey, NegativeKey, KeyPastLevels,
                 KeysNotRising, SignedDepth, DepthsDiffer, EqualKeys, Source32s, Source32f };
    for (int f = NullArray; f <= Source32f; f++) {
        for (int fn = 0; fn < 3; fn++) {
            const int sourceDepth = f == SignedDepth ? S8 : f == Source32s ? S32
                                    : f == Source32f ? F32 : U8;
            VekImage* s = image(1, sourceDepth, 2, 1);
            VekImage* d = image(1, f == SignedDepth ? S8 : f == DepthsDiffer ? U16 : U8, 2, 1);
            fill(d, {5, 5});
            Lut t({1, 3, 5}, {2, 5}, {3, 7});
            VekLUT* ptrs[1] = {&t.rec};
            VekLUT** arg = f == NullArray ? nullptr : ptrs;
            if (f == NullRecord) ptrs[0] = nullptr;
            if (f == NullKey) t.rec.key = nullptr;
            if (f == NullValue) t.rec.value = nullptr;
            if (f == OneKey) t.rec.num = 1;
            if (f == NegativeKey) t.key[0] = -1;
            if (f == KeyPastLevels) t.key[2] = 257;
            if (f == KeysNotRising) t.key[0] = 8;
            if (f == EqualKeys) t.key[1] = t.key[0];
            if (fn == 1 && f == DepthsDiffer) {
                release({s, d});
                continue;   // the histogram has one image
            }
            vekSetErrStatus(0);
            if (fn == 0) vekContrastStretch(s, d, arg);
            else if (fn == 1) vekComputeHisto(s, arg);
            else vekHistoEqualize(s, d, arg);
            EXPECT_LT(vekGetErrStatus(), 0) << "fault " << f << " function " << fn;
            EXPECT_EQ(5, get(d, 0, 0));
            EXPECT_EQ((std::vector<int>{2, 5}), t.value);
            release({s, d});
        }
    }
}

// Sources the two mappings do not take, each into a destination that would
// be taken: a 4-channel source whose alpha channel is not the last into one
// whose alpha channel is, and a 1u source into a 1u destination, each with
// records that would be taken for the depth. Refused, the destination and
// the records as they were. The 1u row takes the depth check's own status
// (-5): a call that went past that check would stop later with another.
TEST_F(HistoRefused, SourcesTheMappingsDoNotTake)
{
    struct Row {
        const char* what;
        int channels, srcAlpha, dstAlpha, depth;
        int status;   // the refusal's status, 0 where any negative one will do
    } rows[] = {
        {"alpha channel 1", 4, 1, 4, U8, 0},
        {"alpha channel 2", 4, 2, 4, U8, 0},
        {"alpha channel 2, 16u", 4, 2, 4, U16, 0},
        {"1u", 1, 0, 0, U1, -5},
    };
    for (const Row& k : rows) {
        for (int fn = 0; fn < 2; fn++) {
            const int levels = k.depth == U1 ? 2 : k.depth == U8 ? 256 : 65536;
            VekImage* s = image(k.channels, k.srcAlpha, k.depth, P, TL, 4, 9, 2);
            VekImage* d = image(k.channels, k.dstAlpha, k.depth, P, TL, 4, 9, 2);
            // Source values the mappings send elsewhere than the
            // destination's (1 and 200 are out of the source's reach).
            for (int c = 0; c < k.channels; c++)
                for (int y = 0; y < 2; y++)
                    for (int x = 0; x < 9; x++) {
                        put(s, x, y, c, k.depth == U1 ? 0 : (x + y + c) % 50);
                        put(d, x, y, c, k.depth == U1 ? 1 : 200);
                    }
            const std::vector<char> before(d->imageData, d->imageData + d->imageSize);
            // Stretch: every level to 3 (0 for 1u); equalize: a flat
            // histogram of the 18 pixels.
            std::vector<Lut> luts;
            luts.reserve(4);   // the records point into the Luts' arrays
            for (int c = 0; c < 4; c++)
                luts.emplace_back(std::vector<int>{0, levels},
                                  std::vector<int>{fn == 0 ? (k.depth == U1 ? 0 : 3) : 18},
                                  std::vector<int>{0});
            VekLUT* ptrs[4] = {&luts[0].rec, &luts[1].rec, &luts[2].rec, &luts[3].rec};
            vekSetErrStatus(0);
            if (fn == 0) vekContrastStretch(s, d, ptrs);
            else vekHistoEqualize(s, d, ptrs);
            const char* name = fn == 0 ? "vekContrastStretch " : "vekHistoEqualize ";
            if (k.status) EXPECT_EQ(k.status, vekGetErrStatus()) << name << k.what;
            else EXPECT_LT(vekGetErrStatus(), 0) << name << k.what;
            EXPECT_TRUE(before == std::vector<char>(d->imageData, d->imageData + d->imageSize))
                << name << k.what;
            for (const Lut& t : luts)
                EXPECT_EQ((std::vector<int>{fn == 0 ? (k.depth == U1 ? 0 : 3) : 18}), t.value)
                    << name << k.what;
            release({s, d});
        }
    }
}

}  // namespace vek_histo_test
