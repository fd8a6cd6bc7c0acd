/* Guarded memory and allocators. */
#include "tstcore.h"
#include "tstmem.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>

namespace tstmem_test {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Closes the open capture and returns its text; call it once for each CaptureStdout.
static std::string captured()
{
    fflush(stdout);
    return GetCapturedStdout();
}

// The guard settings are global and some tests change them, so each test starts again from pattern
// 42330 and 4 guard pairs.
class GuardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tstErrMode = 1;
        tstErrStatus = 0;
        guardSetParams(42330, 4);
    }
};

TEST_F(GuardTest, BlockLayoutHasFortyBytesBelowAndThirtyTwoAbove)
{
    unsigned char* user = (unsigned char*)guardcAlloc(10, 1, "a", 1);
    ASSERT_NE(nullptr, user);
    // Four pairs of 8 bytes plus an 8-byte header make the 40 bytes below the block: three pairs
    // from -40, the header at -16, the base pair at -8.
    uint32_t words[10];
    memcpy(words, user - 40, 40);
    /* three low pairs, the header (count, bytes), the base pair */
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(42330u ^ 0xAAAAAAAAu, words[2 * i]);
        EXPECT_EQ(42330u, words[2 * i + 1]);
    }
    EXPECT_EQ(4u, words[6]);
    EXPECT_EQ(10u, words[7]);
    EXPECT_EQ(42330u ^ 0xAAAAAAAAu, words[8]);
    EXPECT_EQ(42330u, words[9]);
    for (int i = 0; i < 10; i++) EXPECT_EQ(0, user[i]);
    uint32_t high[8];
    // The high guard starts right after the last user byte without padding. Offset 10 is not a
    // multiple of four, so the words are copied out instead of being read through a cast pointer.
    memcpy(high, user + 10, 32);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(42330u ^ 0x55555555u, high[2 * i]);
        EXPECT_EQ(~42330u, high[2 * i + 1]);
    }
    EXPECT_EQ(0, guardCheck(user, "a", 2));
    EXPECT_EQ(nullptr, guardFree(user, "a", 3));
}

TEST_F(GuardTest, CounterFollowsAllocationsAndFrees)
{
    int base = guardAllocatedSince(0);
    void* a = guardcAlloc(10, 4, "a", 1);
    void* b = guardcAlloc(3, 8, "a", 1);
    // The count covers user bytes only, not the guards: 10 * 4 + 3 * 8 = 64, and 24 remain once
    // the first block is gone. Measuring from base keeps earlier allocations out of the sum.
    EXPECT_EQ(64, guardAllocatedSince(base));
    guardFree(a, "a", 2);
    EXPECT_EQ(24, guardAllocatedSince(base));
    guardFree(b, "a", 2);
    EXPECT_EQ(0, guardAllocatedSince(base));
}

TEST_F(GuardTest, ByteAfterTheBlockBreaksTheHighGuard)
{
    unsigned char* user = (unsigned char*)guardcAlloc(10, 1, "a", 1);
    // Offset 10 is the first byte of the high guard. A broken high guard gives 1, a broken low one
    // -1.
    user[10] = 0;
    CaptureStdout();
    EXPECT_EQ(1, guardCheck(user, "f.cpp", 7));
    std::string out = captured();
    EXPECT_EQ("TST Error: Corrupted memory in guardCheck [f.cpp:7]: High guard\n", out);
    EXPECT_EQ(TST_ERR_CORRUPT, tstErrStatus);
    // Puts back the low byte of the first high word: 42330 is 0xA55A, and 0xA55A ^ 0x55555555 ends
    // in 0x0F. This relies on little-endian order.
    user[10] = (unsigned char)((42330u ^ 0x55555555u) & 0xFF);
    EXPECT_EQ(0, guardCheck(user, "a", 1));
    guardFree(user, "a", 1);
}

TEST_F(GuardTest, ByteBeforeTheBlockBreaksTheBaseGuard)
{
    unsigned char* user = (unsigned char*)guardcAlloc(10, 1, "a", 1);
    unsigned char saved = user[-1];
    // The last byte of the base pair, the guard nearest to the block. It must be restored before
    // guardFree, which refuses a damaged block.
    user[-1] ^= 0xFF;
    CaptureStdout();
    EXPECT_EQ(-1, guardCheck(user, "f.cpp", 8));
    EXPECT_EQ("TST Error: Corrupted memory in guardCheck [f.cpp:8]: Base(low) guard\n",
              captured());
    user[-1] = saved;
    guardFree(user, "a", 1);
}

TEST_F(GuardTest, BrokenLowPairIsALowGuard)
{
    unsigned char* user = (unsigned char*)guardcAlloc(10, 1, "a", 1);
    unsigned char saved = user[-40];
    // One flipped bit in the lowest byte of the outermost pair is enough. This pair is reported as
    // "Low guard", apart from the base pair.
    user[-40] ^= 0x01;
    CaptureStdout();
    EXPECT_EQ(-1, guardCheck(user, "f.cpp", 9));
    EXPECT_EQ("TST Error: Corrupted memory in guardCheck [f.cpp:9]: Low guard\n",
              captured());
    user[-40] = saved;
    guardFree(user, "a", 1);
}

TEST_F(GuardTest, CorruptedBlockIsReportedAndNotFreed)
{
    int base = guardAllocatedSince(0);
    unsigned char* user = (unsigned char*)guardcAlloc(10, 1, "a", 1);
    user[12] ^= 0xFF;
    CaptureStdout();
    // A refused free hands the pointer back, a successful one gives null. The bytes therefore stay
    // counted below, and the block can be freed once it is repaired.
    EXPECT_EQ(user, guardFree(user, "g.cpp", 5));
    std::string out = captured();
    EXPECT_NE(std::string::npos, out.find("High guard"));
    EXPECT_NE(std::string::npos,
              out.find("TST Error: Internal error in guardFree [g.cpp:5]: "
                       "Unable to free corrupted memory\n"));
    EXPECT_EQ(10, guardAllocatedSince(base));
    // The same XOR applied twice restores the byte.
    user[12] ^= 0xFF;
    EXPECT_EQ(nullptr, guardFree(user, "a", 1));
}

TEST_F(GuardTest, BlocksMadeUnderOtherSettingsCheckCorrectly)
{
    guardSetParams(7, 2);
    void* a = guardcAlloc(5, 2, "a", 1);
    // Pattern and count now differ from those that the first block was made with, so checking it
    // cannot lean on the current settings.
    guardSetParams(-1, 16);
    void* b = guardcAlloc(5, 2, "a", 1);
    EXPECT_EQ(0, guardCheck(a, "a", 1));
    EXPECT_EQ(0, guardCheck(b, "a", 1));
    EXPECT_EQ(nullptr, guardFree(a, "a", 1));
    EXPECT_EQ(nullptr, guardFree(b, "a", 1));
}

TEST_F(GuardTest, SetParamsRefusesCountsOutsideOneToSixteen)
{
    // A refused count discards the whole call: the block made below shows neither the count nor
    // the pattern 7, but still 4 pairs and 42330.
    guardSetParams(7, 0);
    guardSetParams(7, 17);
    unsigned char* user = (unsigned char*)guardcAlloc(1, 1, "a", 1);
    uint32_t header[2];
    memcpy(header, user - 16, 8);
    EXPECT_EQ(4u, header[0]);
    uint32_t pattern;
    memcpy(&pattern, user - 4, 4);
    EXPECT_EQ(42330u, pattern);
    guardFree(user, "a", 1);
}

// Null counts as intact, so a caller may free a pointer that was never allocated.
TEST_F(GuardTest, NullIsSoundAndFreesToNull)
{
    EXPECT_EQ(0, guardCheck(nullptr, "a", 1));
    EXPECT_EQ(nullptr, guardFree(nullptr, "a", 1));
    EXPECT_EQ(nullptr, tstFree(nullptr));
}

TEST(Allocators, ZeroedArrays)
{
    float* f = tstsbAllocate(5);
    double* d = tstdbAllocate(5);
    int16_t* w = tstwbAllocate(5);
    int* i = tstibAllocate(5);
    int32_t* l = tstlbAllocate(5);
    for (int k = 0; k < 5; k++) {
        EXPECT_EQ(0.0f, f[k]);
        EXPECT_EQ(0.0, d[k]);
        EXPECT_EQ(0, w[k]);
        EXPECT_EQ(0, i[k]);
        EXPECT_EQ(0, l[k]);
    }
    // One release function serves the arrays of each element type.
    tstFree(f);
    tstFree(d);
    tstFree(w);
    tstFree(i);
    tstFree(l);
}

TEST(Allocators, FailureIsReportedWithTheCallersPosition)
{
    tstErrMode = 1;
    CaptureStdout();
    EXPECT_EQ(nullptr, tstmAlloc(-1, "a", 12));
    EXPECT_EQ("TST Error: Out of memory in tstmAlloc [a:12]: \n", captured());
    EXPECT_EQ(TST_ERR_NOMEM, tstErrStatus);

    void* block = tstmAlloc(8, "a", 1);
    CaptureStdout();
    // The failed call must leave the old block alive, because the next call passes it again.
    EXPECT_EQ(nullptr, tstreAlloc(block, -1, "b", 3));
    EXPECT_EQ("TST Error: Out of memory in tstreAlloc [b:3]: \n", captured());
    block = tstreAlloc(block, 64, "b", 4);
    EXPECT_NE(nullptr, block);
    EXPECT_EQ(nullptr, tstFree(block));
}

}  // namespace tstmem_test
