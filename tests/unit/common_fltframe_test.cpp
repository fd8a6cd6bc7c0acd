// The per-depth filter test frame: its grid of cases, the cases that
// "&N_Func_Call" skips, and the case a failure stops at.
#include "common_util.h"
#include "fltframe.h"
#include "tstrand.h"

#include <ostream>

namespace common_fltframe_test {

using namespace cu;

namespace {

class FltFrame : public CommonTest {};

// A library stand-in that counts its calls and, on call failAt (counted
// from 1), writes 77 into every element it may write; the reference writes
// nothing, so that call's case fails unless its mask selects nothing.
struct Probe {
    int calls = 0;
    int failAt = 0;
};

int probeCall(const VekImage*, VekImage* dst, void* ctx)
{
    Probe* p = (Probe*)ctx;
    if (++p->calls == p->failAt) vekSet(dst, 77);
    return 0;
}

void probeReference(const VekImage*, VekImage*, int, void*) {}

const FltGeometry kGeometry = {20, 21, 22, 23, 2, 3, 15, 16};

struct GridCase {
    int depth;
    int skip;         // "&N_Func_Call"
    int failAt;       // 0: no failing call
    int result;
    int calls;        // library calls made
    int successes;
    int lastCount;    // the count of the last case run
};

void PrintTo(const GridCase& c, std::ostream* os)
{
    *os << "depth " << c.depth << ", skip " << c.skip << ", fail at call " << c.failAt;
}

class FltFrameGrid : public FltFrame, public ::testing::WithParamInterface<GridCase> {};

TEST_P(FltFrameGrid, RunsItsCases)
{
    const GridCase& c = GetParam();
    Probe probe;
    probe.failAt = c.failAt;
    FltFilterOps ops = {"probe", probeCall, probeReference, nullptr, &probe, 0, nullptr, nullptr,
                        nullptr};
    FltFrameParams params = {1, 7, c.skip, 1};
    FltFrameState st;
    tstSrand(7);
    fltFrameStart(&st);
    EXPECT_EQ(fltFrameGrid(c.depth, &kGeometry, &ops, &params, &st), c.result);
    EXPECT_EQ(st.result, c.result);
    EXPECT_EQ(probe.calls, c.calls);
    EXPECT_EQ(st.successes, c.successes);
    EXPECT_EQ(st.count - 1, c.lastCount);
}

INSTANTIATE_TEST_SUITE_P(
    Flt, FltFrameGrid,
    ::testing::Values(
        GridCase{VEK_DEPTH_1U, 0, 0, 1, 24, 24, 24},
        GridCase{VEK_DEPTH_8U, 0, 0, 1, 384, 384, 384},
        GridCase{VEK_DEPTH_32F, 0, 0, 1, 384, 384, 384},
        // Skipped cases are built and count as successful.
        GridCase{VEK_DEPTH_16S, 100, 0, 1, 284, 384, 384},
        GridCase{VEK_DEPTH_8U, 400, 0, 1, 0, 384, 384},
        // Case 3 (no ROI, no mask) fails and ends the grid; given back as
        // "&N_Func_Call" 2, it is the first case compared.
        GridCase{VEK_DEPTH_8U, 0, 3, 0, 3, 2, 3},
        GridCase{VEK_DEPTH_8U, 2, 1, 0, 1, 2, 3},
        // A destination tiled in the second quarter of the grid.
        GridCase{VEK_DEPTH_32S, 96, 3, 0, 3, 98, 99}));

}  // namespace

}  // namespace common_fltframe_test
