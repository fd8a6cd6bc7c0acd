/*
 * cmaacase.cpp - the per-data-set steps shared by the monadic and dyadic
 * arithmetic and logic tests.
 */
#include "cmaacase.h"

#include "tst.h"
#include "cm_misc.h"
#include "cm_in.h"
#include "cm_indef.h"
#include "cm_print.h"

/* The longest image definition read. */
#define AA_DEF_SIZE 1024

int aaSelectedOnly(void) { return tvekGetSelectedDataSet() != 0; }
int aaDebug(void) { return tstGetKey('d') != NULL; }

int aaBuildImage(const char* name, const char* definition, VekImage** image)
{
    char answer[AA_DEF_SIZE];
    if (!tvekReadText(answer, AA_DEF_SIZE - 1, name, definition, tvekImageDefHelp()))
        return CASE_STOP;
    *image = tvekCorrectImage(answer);
    return *image ? CASE_READY : CASE_SKIP;
}

void aaHeading(int* heading, const VekImage* src, const VekImage* dst, int masked)
{
    if (!*heading || aaSelectedOnly()) return;
    *heading = 0;
    tstWrite(TW_RUN | TW_CON, " %3s %5s %c%c %4s  ", tvekTextDepth(dst->depth),
             tvekTextDataOrder(dst->dataOrder), src->tileInfo ? 't' : 'n',
             dst->tileInfo ? 't' : 'n', masked ? "mask" : "");
}

int aaListFlags(void)
{
    int flags = 0;
    if (aaDebug() || aaSelectedOnly()) flags = TW_RUN | TW_LST;
    if (aaSelectedOnly()) flags |= TW_CON;
    return flags;
}

int aaRunAndCompare(const char* name, TvekCall call, TvekCall reference,
                    const VekImage* dst, const VekImage* dstRef, tvekErrorReport* report,
                    int* compared, double* maxError)
{
    *compared = tvekExpertPair(name, call, reference);
    if (!*compared) return TST_FAIL;
    int result = tvekCompareImages(dst, dstRef, 1e-6, report) == 1 ? TST_OK : TST_FAIL;
    double error = report->maxError.relDiff * 100.0;
    if (error > *maxError) *maxError = error;
    return result;
}

int aaFailFlags(void)
{
    int flags = TW_RUN | TW_SUM;
    if (!aaDebug() && !aaSelectedOnly()) flags |= TW_LST;
    if (!aaSelectedOnly()) {
        flags |= TW_CON;
        tstWrite(TW_RUN | TW_CON, "\n");
    }
    return flags;
}

int aaCountResult(int result, int* status, int* failures)
{
    if (result == TST_FAIL) ++*failures;
    tvekCombineStatus(status, result);
    if (*failures >= tvekGetNumErrors()) {
        tstWrite(TW_RUN | TW_CON | TW_LST | TW_SUM, "    Too many errors\n");
        return 0;
    }
    return 1;
}
