/*
 * xchksep.cpp - the shared body of the separable convolution cross-checks
 * (xchksep.h).
 */
#include "tst.h"
#include "tstrand.h"
#include "imgdata.h"
#include "xchksep.h"

// Runs the case grid for each kernel pair of length 3, then of length 4, and turns the summed
// count of differing cases into one verdict; a pair's kernels are needed only between its open and
// close calls.
int xchkSepBody(const XchkSepPairs* pairs, void* ctx)
{
    int errors = 0;
    tstSrand((unsigned)randomSeedOfDay());
    int mode, value;
    if (!xchkReadBorder(&mode, &value, TW_RUN | TW_CON | TW_SUM)) return TST_UNDEF;
    for (int len = 3; len <= 4; len++) {
        tstWrite(TW_RUN | TW_CON | TW_LST, "\nKernel size %dx%d\n", len, len);
        for (int i = 0; i < pairs->count; i++) {
            // Pairs of another length are never opened and add no errors.
            if (pairs->length(i) != len) continue;
            pairs->open(i, ctx);
            errors += xchkGrid(pairs->depths, pairs->nDepths, xchkImages, mode, value,
                               pairs->check, ctx);
            pairs->close(ctx);
        }
    }
    if (errors > 0) return tstSetResult(TST_FAIL, "Test found some errors");
    return tstSetResult(TST_OK, "Test was successful");
}
