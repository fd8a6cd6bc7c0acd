// No C++ exception leaves libvek's C interface: memory that cannot be had
// is status -4 raised through the error handler, with the destination as
// it was; an exception from the caller's own tile callback is that
// callback failing (-7).  A C caller could not catch either: it would end.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "vek.h"
#include "vek_testimg.h"

namespace vek_entry_test {
namespace {

using namespace testimg;

class EntryPoints : public VekTest {};

// AddressSanitizer's operator new never throws, whatever ASAN_OPTIONS
// say.  Where it runs (the sanitized libvek's runs preload it), rows that
// make a request it cannot meet have nothing to show; the plain runs hold
// them.
#define SKIP_WHERE_NEW_CANNOT_FAIL()                                                   \
    if (underAddressSanitizer())                                                       \
    GTEST_SKIP() << "AddressSanitizer ends the program where operator new cannot meet " \
                    "a request"

// 4 x 4 8u, every byte its own value.
VekImage* patterned()
{
    VekImage* d = image(1, U8, 4, 4);
    if (d)
        for (int i = 0; i < d->imageSize; i++) d->imageData[i] = (char)(0x5A + 7 * i);
    return d;
}

// Calls that copy their whole tiled source before they write: one channel
// of 8u over 2^30 x 2^30 is a copy of 2^60 bytes, past any address space,
// so the request fails at once without touching memory.
struct HugeCall {
    const char* name;
    void (*call)(const VekImage* src, VekImage* dst);
};

void PrintTo(const HugeCall& c, std::ostream* os) { *os << c.name; }

const double kShift[2][3] = {{1, 0, 1}, {0, 1, 1}};

void remapOnto(const VekImage* src, VekImage* dst)
{
    VekImage* xMap = image(1, F32, 4, 4);
    VekImage* yMap = image(1, F32, 4, 4);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) {
            put(xMap, x, y, 0, x + 1);
            put(yMap, x, y, 0, y + 1);
        }
    vekRemap(src, xMap, yMap, dst, VEK_INTER_LINEAR);
    release({xMap, yMap});
}

const HugeCall kHugeCalls[] = {
    {"remap", remapOnto},
    {"warp_affine", [](const VekImage* s, VekImage* d) { vekWarpAffine(s, d, kShift, 1); }},
};

class HugeSource : public VekTest, public ::testing::WithParamInterface<HugeCall> {};

TEST_P(HugeSource, NoMemoryIsStatusMinus4AndTheDestinationStays)
{
    SKIP_WHERE_NEW_CANNOT_FAIL();
    VekImage* src = unboundedTiled(1, U8, P, 1 << 30, 1 << 30);
    ASSERT_NE(nullptr, src);
    VekImage* dst = patterned();
    ASSERT_NE(nullptr, dst);
    const std::vector<char> before = bytesOf(dst);
    GetParam().call(src, dst);
    EXPECT_EQ(-4, vekGetErrStatus());
    EXPECT_EQ(before, bytesOf(dst));
    vekDeallocate(src, VEK_IMAGE_HEADER | VEK_IMAGE_TILE);
    release({dst});
}

INSTANTIATE_TEST_SUITE_P(Calls, HugeSource, ::testing::ValuesIn(kHugeCalls),
                         [](const ::testing::TestParamInfo<HugeCall>& i) { return i.param.name; });

// The mirror copies the region that source and destination share, so its
// destination is as large: a tiled one, whose pixels can only change
// through a tile its callback hands out, and it is asked for none.  8u over
// 2^30 x 2^30 is 2^60 bytes; 32f over INT_MAX x INT_MAX an element count
// that fits 64 bits but no vector (std::length_error, before any request),
// memory that cannot be had all the same.
struct MirrorCase {
    const char* name;
    int depth;
    int side;
    bool requests;  // asks operator new for the block
};

void PrintTo(const MirrorCase& c, std::ostream* os) { *os << c.name; }

int gDstTiles = 0;
void countedTile(const VekImage*, int, int, int) { gDstTiles++; }

class HugeMirror : public VekTest, public ::testing::WithParamInterface<MirrorCase> {};

TEST_P(HugeMirror, NoMemoryIsStatusMinus4AndNoDestinationTileIsTaken)
{
    const MirrorCase& c = GetParam();
    if (c.requests) SKIP_WHERE_NEW_CANNOT_FAIL();
    VekImage* src = unboundedTiled(1, c.depth, P, c.side, c.side);
    VekImage* dst = unboundedTiled(1, c.depth, P, c.side, c.side);
    ASSERT_NE(nullptr, src);
    ASSERT_NE(nullptr, dst);
    dst->tileInfo->callBack = countedTile;
    gDstTiles = 0;
    vekMirror(src, dst, 1);
    EXPECT_EQ(-4, vekGetErrStatus());
    EXPECT_EQ(0, gDstTiles);
    for (VekImage* i : {src, dst}) vekDeallocate(i, VEK_IMAGE_HEADER | VEK_IMAGE_TILE);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HugeMirror,
                         ::testing::Values(MirrorCase{"u8_2p30", U8, 1 << 30, true},
                                           MirrorCase{"f32_int_max", F32, INT32_MAX, false}),
                         [](const ::testing::TestParamInfo<MirrorCase>& i) { return i.param.name; });

// The report goes through the handler and the error mode as any other: in
// mode 0 the program ends with status 1 there, not in std::terminate.
TEST_F(EntryPoints, NoMemoryInLeafModeEndsTheProgramThroughTheMode)
{
    SKIP_WHERE_NEW_CANNOT_FAIL();
    EXPECT_EXIT(
        {
            vekSetErrMode(VEK_ERRMODE_LEAF);
            VekImage* src = unboundedTiled(1, U8, P, 1 << 30, 1 << 30);
            VekImage* dst = patterned();
            vekWarpAffine(src, dst, kShift, 1);
            std::exit(2);
        },
        ::testing::ExitedWithCode(1), "");
}

// A tiled 16 x 16 8u source of four 8 x 8 tiles whose callback, written in
// C++, throws when it is asked to do what throwWhen names.
int gThrowWhen = 0;
uint8_t gTile[64];

void throwingTile(const VekImage* img, int, int, int mode)
{
    if (mode == gThrowWhen) throw std::runtime_error("no tile today");
    if (mode != VEK_RELEASE_TILE) img->tileInfo->tileData = (char*)gTile;
}

VekImage* tiledSource()
{
    VekImage* img = vekCreateImageHeader(1, 0, U8, "GRAY", "GRAY", P, TL, 8, 16, 16, nullptr,
                                         nullptr, nullptr, nullptr);
    if (img) img->tileInfo = vekCreateTileInfo(throwingTile, nullptr, 8, 8);
    return img;
}

// The callback is the caller's code running inside the call: its exception
// is the callback failing (-7), and is not let through the library, whose
// release of the tiles runs from a destructor.  A read that throws comes
// before the destination is written.
TEST_F(EntryPoints, ATileCallbackThatThrowsOnReadFailsTheCall)
{
    gThrowWhen = VEK_GET_TILE_TO_READ;
    VekImage* src = tiledSource();
    ASSERT_NE(nullptr, src);
    VekImage* dst = patterned();
    ASSERT_NE(nullptr, dst);
    const std::vector<char> before = bytesOf(dst);
    vekMirror(src, dst, 1);
    EXPECT_EQ(-7, vekGetErrStatus());
    EXPECT_EQ(before, bytesOf(dst));
    vekDeallocate(src, VEK_IMAGE_HEADER | VEK_IMAGE_TILE);
    release({dst});
}

TEST_F(EntryPoints, ATileCallbackThatThrowsOnReleaseFailsTheCall)
{
    gThrowWhen = VEK_RELEASE_TILE;
    std::memset(gTile, 9, sizeof gTile);
    VekImage* src = tiledSource();
    ASSERT_NE(nullptr, src);
    VekImage* dst = patterned();
    ASSERT_NE(nullptr, dst);
    vekMirror(src, dst, 1);
    EXPECT_EQ(-7, vekGetErrStatus());
    vekDeallocate(src, VEK_IMAGE_HEADER | VEK_IMAGE_TILE);
    release({dst});
}

} // namespace
} // namespace vek_entry_test
