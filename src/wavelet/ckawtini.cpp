/*
 * ckawtini.cpp - algorithm tests of the functions that fill a wavelet
 * kernel: the three user initialisers must hold exactly the random taps,
 * lengths and offsets given; vekWtInit must give, for every fixed wavelet,
 * the structure of an orthogonal or biorthogonal filter bank (offsets that
 * fit the lengths, symmetry codes, orthonormality, reconstruction filters
 * mirroring the decomposition filters).  The judgement reads a copy of the
 * kernel record.
 */
#include "tst.h"
#include "tstreg.h"
#include "wtsupport.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

// Fills wavelet kernels through the library's initialisers, takes a copy of the resulting record
// and checks it field by field. Each case sets all flags to good, initialises the kernel, copies
// the state and judges it; checks that fail clear flags, from which the messages are then printed.
// User kernels are compared with the values they were given, while fixed wavelets are tested for
// the relations that must hold between their four filters. The copy, the expected values and the
// flags are file statics, so a case must be judged and printed before the next one starts.
static const float iniEps = 1e-6f;
static const float iniEps2 = 2.0f * 1e-6f;

/* kernel fields type, par1, par2, orth; then per filter taps, length,
   offset, symmetry */
enum { F_TYPE, F_PAR1, F_PAR2, F_ORTH, F_FILTERS };
// Fields of one filter, used as offsets into its group of four flags. The offset flag of filter 2
// is at 4 + 4 * 2 + 2 = 14.
enum { F_TAPS, F_LENGTH, F_OFFSET, F_SYMMETRY };
// A 1 means good and a 0 means a failed check. There are 4 kernel fields and 4 filters of 4
// fields, which makes 20.
static int iniFlag[20];
static VekWtKernel iniCopy;
static int iniType, iniPar1, iniPar2, iniClass;
static float* iniTaps[4];
static int iniLen[4], iniOfs[4];

// Clears the flag and fails the case in one step, so a check cannot mark a field bad and still let
// the case pass.
static void iniClear(int which)
{
    iniFlag[which] = 0;
    wtsFail();
}
static void iniClearFilter(int filter, int field) { iniClear(F_FILTERS + 4 * filter + field); }

// Fixes the filter numbering used throughout: 0 and 1 are decomposition low and high, 2 and 3
// reconstruction low and high. Hence i & 1 picks out the high-pass filters.
static const VekWtFilter* iniFilter(int i)
{
    const VekWtFilter* f[4] = {&iniCopy.filtDecLow, &iniCopy.filtDecHigh, &iniCopy.filtRecLow,
                               &iniCopy.filtRecHigh};
    return f[i];
}

// Relative comparison: the difference must be below eps times the mean of the two magnitudes. With
// eps 1e-6, 1 and 1.000002 differ by 2e-6 and are not close. A NaN makes both comparisons false
// and so counts as not close.
static int iniClose(float a, float b, float eps)
{
    double s = fabs((double)a) + fabs((double)b);
    // Two values this near to zero count as equal; without this, two exact zeros would fail the
    // strict comparison below.
    if (s < 3.5264830524668625e-38) return 1;
    return s * eps > 2 * fabs((double)a - (double)b);
}

// Correlates u with v shifted by 2 * s taps, over the overlapping part only. For n = 4 and s = 1
// the sum is u[3] * v[1] + u[2] * v[0]. It is accumulated in double to keep rounding below the
// float tolerances.
static float iniCorr(const float* u, const float* v, int n, int s)
{
    double sum = 0;
    for (int j = n - 1 - 2 * s; j >= 0; j--) sum += (double)u[j + 2 * s] * v[j];
    return (float)sum;
}

// A sign of 1 compares each tap with its mirror image, and -1 with the negated mirror image.
static int iniSymmetric(const VekWtFilter* f, float sign)
{
    for (int i = 0; i < (f->length - 1) / 2; i++)
        if (!iniClose(f->taps[i], sign * f->taps[f->length - 1 - i], iniEps)) return 0;
    return 1;
}

static void iniSeparator(void)
{
    char line[80];
    memset(line, '-', 77);
    line[77] = 0;
    tstWrite(WTS_ALL_FLAGS, "%s\n", line);
}

static void iniMessages(void)
{
    static const char* const kernelFields[4] = {"type", "par1", "par2", "orth"};
    static const char* const filterFields[3] = {"taps", "length", "offset"};
    static const char* const filterNames[4] = {"filtDecLow", "filtDecHigh", "filtRecLow",
                                               "filtRecHigh"};
    for (int i = 0; i < 4; i++)
        if (!iniFlag[i])
            tstWrite(WTS_ALL_FLAGS, "Error in setting %s field of wtKernel structure!\n",
                     kernelFields[i]);
    for (int f = 0; f < 4; f++)
        for (int k = 0; k < 3; k++)
            if (!iniFlag[F_FILTERS + 4 * f + k])
                tstWrite(WTS_ALL_FLAGS, "Error in setting %-8s field of %-11s filter structure!\n",
                         filterFields[k], filterNames[f]);
    if (wtsCaseFailed()) wtsPrintKernelDump();
}

// Must run after the initialiser and before the kernel is freed, since the judging functions read
// only what is fetched here.
static void iniTakeCopy(void)
{
    wtsGetState(&iniCopy, &iniType, &iniPar1, &iniPar2, &iniClass, iniTaps, iniLen, iniOfs);
}

static void iniJudgeUser(void)
{
    if (iniCopy.type != 9) iniClear(F_TYPE);
    if (iniCopy.par1 != 0) iniClear(F_PAR1);
    if (iniCopy.par2 != 0) iniClear(F_PAR2);
    if (iniCopy.orth != 3) iniClear(F_ORTH);
    for (int i = 0; i < 4; i++) {
        const VekWtFilter* f = iniFilter(i);
        if (f->length != iniLen[i]) iniClearFilter(i, F_LENGTH);
        if (f->offset != iniOfs[i]) iniClearFilter(i, F_OFFSET);
        if (f->symmetry != 3) iniClearFilter(i, F_SYMMETRY);
        // Walks the length that was given, not the one in the record. A null tap pointer is
        // flagged once, and only if at least one tap was expected.
        for (int k = 0; k < iniLen[i]; k++) {
            if (!f->taps) {
                iniClearFilter(i, F_TAPS);
                break;
            }
            if (!iniClose(f->taps[k], iniTaps[i][k], iniEps)) iniClearFilter(i, F_TAPS);
        }
    }
}

static void iniOrthogonal(void)
{
    const VekWtFilter *DL = iniFilter(0), *DH = iniFilter(1), *RL = iniFilter(2),
                      *RH = iniFilter(3);
    if (iniCopy.type != iniType) iniClear(F_TYPE);
    if (iniCopy.par1 != iniPar1) iniClear(F_PAR1);
    if (iniCopy.par2 != 0) iniClear(F_PAR2);
    if (iniCopy.orth != 0) iniClear(F_ORTH);
    // The two low-pass offsets must add up to the length less one: offsets 1 and 2 fit a length of
    // 4. The same rule follows for the high-pass pair. A mismatch cannot be pinned on one filter,
    // so both are flagged.
    if (DL->offset + RL->offset + 1 != DL->length) {
        iniClearFilter(0, F_OFFSET);
        iniClearFilter(2, F_OFFSET);
    }
    if (DH->offset + RH->offset + 1 != DH->length) {
        iniClearFilter(1, F_OFFSET);
        iniClearFilter(3, F_OFFSET);
    }
    // Within each bank the low and high offsets must be both even or both odd.
    if ((DL->offset & 1) != (DH->offset & 1)) {
        iniClearFilter(0, F_OFFSET);
        iniClearFilter(1, F_OFFSET);
    }
    if ((RL->offset & 1) != (RH->offset & 1)) {
        iniClearFilter(2, F_OFFSET);
        iniClearFilter(3, F_OFFSET);
    }
    const int n = DL->length;
    // All four filters must share one even length. The tap checks below use n for every filter, so
    // they are left out when this fails.
    if (!(DL->length == DH->length && RL->length == RH->length && DL->length == RH->length
          && n % 2 == 0)) {
        for (int i = 0; i < 4; i++) iniClearFilter(i, F_LENGTH);
        return;
    }
    for (int i = 0; i < 4; i++) {
        // Longer filters must carry code 2. With two taps the low-pass filters must carry 0 and
        // the high-pass ones 1.
        int want = n > 2 ? 2 : (i & 1);
        if (iniFilter(i)->symmetry != want) iniClearFilter(i, F_SYMMETRY);
    }
    if (!DL->taps || !DH->taps || !RL->taps || !RH->taps) return;
    // The decomposition taps are scaled so that their squares sum to one half: taps 0.5 and 0.5
    // give 0.25 + 0.25. The next two loops require zero correlation at the other even shifts and
    // between low and high. Each loop stops at the first failure.
    int ok = fabsf(iniCorr(DL->taps, DL->taps, n, 0) - 0.5f) < iniEps;
    for (int s = 1; ok && s < n / 2; s++) ok = fabsf(iniCorr(DL->taps, DL->taps, n, s)) < iniEps;
    for (int s = 0; ok && s < n / 2; s++) ok = fabsf(iniCorr(DL->taps, DH->taps, n, s)) < iniEps;
    // Reconstruction taps are the decomposition taps reversed and doubled, so a first tap of 0.5
    // needs a last tap of 1.
    for (int i = 0; ok && i < n; i++) ok = iniClose(2 * DL->taps[i], RL->taps[n - 1 - i], iniEps2);
    for (int i = 0; ok && i < n; i++) ok = iniClose(2 * DH->taps[i], RH->taps[n - 1 - i], iniEps2);
    // The chain does not tell which filter is at fault, so the taps of all four are flagged.
    if (!ok)
        for (int i = 0; i < 4; i++) iniClearFilter(i, F_TAPS);
}

// Requires each tap of b to be twice the tap of a at the same index, ignoring signs: -0.25 matches
// 0.5. Unequal lengths end the check before any tap is read.
static void iniPairMagnitudes(int a, int b)
{
    const VekWtFilter *A = iniFilter(a), *B = iniFilter(b);
    if (A->length != B->length) {
        iniClearFilter(a, F_LENGTH);
        iniClearFilter(b, F_LENGTH);
        return;
    }
    if (!A->taps || !B->taps) return;
    for (int i = 0; i < A->length; i++)
        if (!iniClose(2 * fabsf(A->taps[i]), fabsf(B->taps[i]), iniEps2)) {
            iniClearFilter(a, F_TAPS);
            iniClearFilter(b, F_TAPS);
            return;
        }
}

static void iniBiorthogonal(void)
{
    if (iniCopy.type != iniType) iniClear(F_TYPE);
    if (iniCopy.par1 != iniPar1) iniClear(F_PAR1);
    if (iniCopy.par2 != iniPar2) iniClear(F_PAR2);
    if (iniCopy.orth != 1) iniClear(F_ORTH);
    // An odd first parameter or type 8 calls for symmetric low-pass and antisymmetric high-pass
    // filters, with codes 0 and 1. Otherwise, as for a first parameter of 2 with another type, all
    // codes must be 0 and no mirror test is made.
    if ((iniPar1 & 1) || iniType == 8) {
        for (int i = 0; i < 4; i++) {
            const VekWtFilter* f = iniFilter(i);
            if (f->symmetry != (i & 1)) iniClearFilter(i, F_SYMMETRY);
            if (f->taps && !iniSymmetric(f, (i & 1) ? -1.0f : 1.0f)) iniClearFilter(i, F_TAPS);
        }
    } else {
        for (int i = 0; i < 4; i++)
            if (iniFilter(i)->symmetry != 0) iniClearFilter(i, F_SYMMETRY);
    }
    // The pairs cross over: decomposition low goes with reconstruction high, and decomposition
    // high with reconstruction low.
    iniPairMagnitudes(0, 3);
    iniPairMagnitudes(1, 2);
}

static void iniJudgeFixed(void)
{
    for (int i = 0; i < 4; i++) {
        const VekWtFilter* f = iniFilter(i);
        if (f->length < 0 || f->length > 64) iniClearFilter(i, F_LENGTH);
        if (f->offset < 0 || f->offset > 64) iniClearFilter(i, F_OFFSET);
        if (f->symmetry < 0 || f->symmetry > 64) iniClearFilter(i, F_SYMMETRY);
        // Null taps are flagged here, which is why the functions called below can just skip their
        // tap checks on null.
        if (!f->taps) iniClearFilter(i, F_TAPS);
    }
    if (iniClass == 0) iniOrthogonal();
    else iniBiorthogonal();
}

static void iniUserRun(int form)
{
    wtsResetUserFilters();
    while (wtsNextUserFilter()) {
        wtsBeginCase();
        for (int i = 0; i < 20; i++) iniFlag[i] = 1;
        // The random taps must exist before any of the three initialisers runs. They are freed
        // together with the kernel at the end of each pass, after judging and printing.
        wtsAllocUserTaps();
        if (form == 0) wtsInitUserTaps();
        else if (form == 1) wtsInitUserFilter();
        else wtsInitUserFilter4();
        iniTakeCopy();
        iniJudgeUser();
        if (wtsCaseFailed()) iniSeparator();
        wtsPrintUserCase();
        wtsPrintUserTaps(WTS_LOG_FLAGS);
        iniMessages();
        if (wtsCaseFailed()) iniSeparator();
        wtsFreeKernel();
        wtsFreeUserTaps();
    }
}

static void iniFixedRun(void)
{
    wtsResetFixedFilters();
    while (wtsNextFixedFilter()) {
        wtsBeginCase();
        for (int i = 0; i < 20; i++) iniFlag[i] = 1;
        wtsInitFixedKernel();
        iniTakeCopy();
        iniJudgeFixed();
        if (wtsCaseFailed()) iniSeparator();
        wtsPrintFixedCase();
        wtsPrintKernelTaps(WTS_LOG_FLAGS);
        iniMessages();
        if (wtsCaseFailed()) iniSeparator();
        wtsFreeKernel();
    }
}

/* form 0..2 the user initialisers, 3 the fixed wavelets */
static int iniBody(int form)
{
    wtsBeginTest();
    // If the filter mode cannot be read, the test ends with -1 before any case is run.
    if (form < 3 ? !wtsReadUserFilterMode() : !wtsReadFixedFilterMode()) return -1;
    unsigned code = tstGuarded([form] {
        if (form < 3) iniUserRun(form);
        else iniFixedRun();
    });
    // A nonzero code means the run was cut short by an exception. The test is marked failed, the
    // parameters of the interrupted case are printed, and the function returns without reaching
    // tstSetResult.
    if (code) {
        wtsAnnounceException();
        if (form < 3) {
            wtsFreeUserTaps();
            wtsFail();
            tstWrite(WTS_ALL_FLAGS, "EXCEPTION!!! The general run-time test parameters:\n");
            wtsPrintUserCase();
            wtsPrintKernelDump();
            wtsPrintUserTaps(WTS_LOG_FLAGS);
        } else {
            wtsFail();
            tstWrite(WTS_ALL_FLAGS, "EXCEPTION!!! The general run-time test parameters:\n");
            wtsPrintFixedCase();
            wtsPrintKernelDump();
            wtsPrintKernelTaps(WTS_ALL_FLAGS);
        }
        excClearText();
        return wtsResult();
    }
    tstSetResult(wtsResult(), wtsAnyFailed() ? "Error(s) was founds!" : "No errors was founds!");
    return wtsResult();
}

// The registered functions take no arguments, so these wrappers supply the form number.
static int algWtInitUserTaps(void) { return iniBody(0); }
static int algWtInitUserFilter(void) { return iniBody(1); }
static int algWtInitUserFilter4(void) { return iniBody(2); }
static int algWtInit(void) { return iniBody(3); }

void tstRegCkawtini(void)
{
    tstRegisterTest("vekWtInitUserTaps", "Algorithm test of vekWtInitUserTaps", "Algorithm",
                    algWtInitUserTaps, "algWtInitUserTaps", __FILE__, __LINE__);
    tstRegisterTest("algWtInitUserFilter", "Algorithm test of vekWtInitUserFilter", "Algorithm",
                    algWtInitUserFilter, "algWtInitUserFilter", __FILE__, __LINE__);
    tstRegisterTest("algWtInitUserFilter4", "Algorithm test of vekWtInitUserFilter4", "Algorithm",
                    algWtInitUserFilter4, "algWtInitUserFilter4", __FILE__, __LINE__);
    tstRegisterTest("algWtInit", "Algorithm test of vekWtInit", "Algorithm", algWtInit,
                    "algWtInit", __FILE__, __LINE__);
}
