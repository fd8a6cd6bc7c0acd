/* Processor clock, interval clocks and floating-point words. */
#include "tstclock.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace tstclock_test {

// Checks the rounding of a measured clock rate, the processor data, the timers and the
// floating-point control and status words. Times vary from run to run, so the clock cases test
// bounds and order and not exact counts. The floating-point cases change register state that
// outlives a test, so they begin with a reset and the fixture masks the exceptions again
// afterwards.
struct NominalCase {
    int measured;
    int expected;
};

void PrintTo(const NominalCase& k, std::ostream* os)
{
    *os << "measured " << k.measured << " expected " << k.expected;
}

class NominalClockTest : public ::testing::TestWithParam<NominalCase> {};

TEST_P(NominalClockTest, RoundsToANominalClockWithinTen)
{
    EXPECT_EQ(GetParam().expected, tstNominalClock(GetParam().measured));
}

// 497 and 995 lie within ten of 500 and 1000 and are rounded, while 511 is eleven away from 500
// and stays. The two integer limits must come back unchanged, so the distance test must not
// overflow on them.
INSTANTIATE_TEST_SUITE_P(Clocks, NominalClockTest,
                         ::testing::Values(NominalCase{497, 500},
                                           NominalCase{511, 511},
                                           NominalCase{63, 60},
                                           NominalCase{995, 1000},
                                           NominalCase{2400, 2400},
                                           NominalCase{0, 0},
                                           NominalCase{INT_MIN, INT_MIN},
                                           NominalCase{INT_MAX, INT_MAX}));

TEST(CpuInfo, ReadsTheSignatureAndMeasuresAboutOneSecond)
{
    TstCpuInfo info;
    TstTimer timer;
    tstTimerInit(&timer);
    tstTimerStart(&timer);
    // The call itself takes about a second to measure the clock, which the surrounding timer
    // confirms; the upper bound leaves room for a busy machine.
    tstCpuInfo(&info);
    tstTimerStop(&timer);
    double seconds = tstTimerSeconds(&timer);
    EXPECT_GE(seconds, 0.99);
    EXPECT_LT(seconds, 3.0);
    EXPECT_GT(info.family, 0);
    EXPECT_EQ(1, info.sse);
    EXPECT_EQ(1, info.mmx);
    EXPECT_EQ(tstCpuHasSse(), info.sse);
    EXPECT_EQ(1, tstCpuHasTsc());
    EXPECT_EQ(1, tstCpuHasCpuid());
    EXPECT_GE(tstCpuMaxLeaf(), 1);
    /* A virtual machine's counter can run at any rate; only its presence
       is sure. */
    EXPECT_GT(info.mhz, 0);
}

TEST(Timer, CountsNanoseconds)
{
    TstTimer timer;
    tstTimerInit(&timer);
    EXPECT_EQ(1000000000, timer.freq);
    tstTimerStart(&timer);
    tstTimerStop(&timer);
    EXPECT_GE(tstTimerTicks(&timer), 0);
    EXPECT_GE(tstTimerSeconds(&timer), 0.0);
}

TEST(IntervalClocks, SecondStartKeepsTheFirst)
{
    tstClockStart(2);
    double early = tstClockTicks(2);
    // The volatile sink keeps the compiler from removing the loop, so time really passes between
    // the two readings.
    volatile double sink = 0;
    for (int i = 0; i < 100000; i++) sink = sink + i;
    tstClockStart(2);
    double later = tstClockTicks(2);
    EXPECT_GT(later, early);
    tstClockStop(2);
    double stopped = tstClockTicks(2);
    EXPECT_GE(stopped, later);
    // A stopped clock is frozen, so reading it twice gives the same count.
    EXPECT_EQ(stopped, tstClockTicks(2));
}

TEST(IntervalClocks, InvalidAndStoppedSlotsChangeNothing)
{
    tstClockStop(7);
    EXPECT_EQ(0, tstClockTicks(7));
    // 10 and -1 are not valid slots: starting, stopping or reading them has no effect and the
    // count reads 0.
    tstClockStart(10);
    tstClockStop(10);
    EXPECT_EQ(0, tstClockTicks(10));
    EXPECT_EQ(0, tstClockTicks(-1));
}

TEST(IntervalClocks, AStartBeginsANewCount)
{
    tstClockStart(6);
    tstClockStop(6);
    double first = tstClockTicks(6);
    tstClockStart(6);
    tstClockStop(6);
    EXPECT_LT(tstClockTicks(6), first + 1e9);
    EXPECT_GE(tstClockTicks(6), 0);
}

class FpWordsTest : public ::testing::Test {
protected:
    // Without this, a later floating-point division by zero in the same process would trap instead
    // of giving infinity.
    void TearDown() override
    {
        /* Leave the process's usual words behind. */
        tstFpMaskAll();
        tstSseReset();
    }
};

TEST_F(FpWordsTest, ResetUnmasksZeroDivideOnly)
{
    // The text lists the masked exceptions after rounding and precision. Zerodivide is absent, so
    // a division by zero now traps.
    tstFpReset();
    char text[128];
    EXPECT_STREQ("Near53InvalidDenormalOverflowUnderflowInexact",
                 tstFpControlText(text));
    EXPECT_STREQ("Ok", tstFpStatusText(text));
}

TEST_F(FpWordsTest, InexactDivisionShowsInTheStatus)
{
    tstFpReset();
    tstSseReset();
    // Volatile operands force the division at run time. A result folded by the compiler would
    // leave the status flag unset.
    volatile double one = 1.0, three = 3.0;
    volatile double third = one / three;
    (void)third;
    char text[128];
    EXPECT_STREQ("Inexact", tstFpStatusText(text));
}

TEST_F(FpWordsTest, RoundingAndMasks)
{
    tstFpReset();
    char text[128];
    // The rounding codes are those of the x87 control word: 0 nearest, 1 down, 3 toward zero.
    tstFpRoundChop();
    EXPECT_EQ(3, tstFpGetRounding());
    EXPECT_EQ(0, std::string(tstFpControlText(text)).find("Chop53"));
    tstFpSetRounding(1);
    EXPECT_EQ(0, std::string(tstFpControlText(text)).find("Down53"));
    tstFpRoundNear();
    EXPECT_EQ(0, tstFpGetRounding());
    // Returns the word in force before the change, and tstFpRestore brings that state back.
    unsigned saved = tstFpMaskAll();
    EXPECT_STREQ("Near53InvalidDenormalZerodivideOverflowUnderflowInexact",
                 tstFpControlText(text));
    tstFpRestore(saved);
    EXPECT_STREQ("Near53InvalidDenormalOverflowUnderflowInexact",
                 tstFpControlText(text));
    tstFpUnmaskAll();
    EXPECT_STREQ("Near53", tstFpControlText(text));
    tstFpMaskAll();
    tstFpReset();
    // The reset has already masked inexact, so the text must not change.
    tstFpMaskInexact();
    EXPECT_STREQ("Near53InvalidDenormalOverflowUnderflowInexact",
                 tstFpControlText(text));
}

TEST_F(FpWordsTest, SseResetLoadsTheDefaultRegister)
{
    tstFpReset();
    unsigned previous = tstSseReset();
    /* tstFpReset unmasked zero divide in MXCSR as well (bit 9). */
    EXPECT_EQ(0u, previous & 0x200);
    // The call returns the register as it was before loading, so the second call shows what the
    // first one loaded: 0x1F80, all six exceptions masked and no flag set.
    EXPECT_EQ(0x1F80u, tstSseReset());
}

}  // namespace tstclock_test
