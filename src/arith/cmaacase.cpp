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

#include <stdio.h>
#include <string>

/* The longest image definition read. */
#define AA_DEF_SIZE 1024

// Any nonzero data set number counts as a single-set run; 0 means that no set was singled out.
int aaSelectedOnly(void) { return tvekGetSelectedDataSet() != 0; }
int aaDebug(void) { return tstGetKey('d') != NULL; }

/* A typed definition holding a word the builder cannot read is refused at
   its question: built, it would fail the data set on the reader's report. */
static int aaCheckDefinition(const char* text, const void*, char* item, int itemSize,
                             char* reason, int reasonSize)
{
    if (tvekImageDefReadable(text, reason, reasonSize)) return 1;
    snprintf(item, (size_t)itemSize, "%s", text);
    return 0;
}

int aaBuildImage(const char* name, const char* definition, VekImage** image)
{
    char answer[AA_DEF_SIZE];
    if (!tstReadBoundText(answer, AA_DEF_SIZE - 1, name, definition, tvekImageDefHelp(),
                          tvekReadText, aaCheckDefinition, NULL))
        return CASE_STOP;
    *image = tvekCorrectImage(answer);
    // A readable text can still describe an image that cannot be made. That skips this data set
    // only, while a question that ended gives CASE_STOP.
    return *image ? CASE_READY : CASE_SKIP;
}

/* The channels libvek's walk visits in an image. */
static int aaWalkedChannels(const VekImage* image)
{
    // The channel of interest is tested first, so it counts as one even in an image with an alpha
    // channel. Without it, 4 channels of which one is alpha give 3.
    if (image->roi && image->roi->coi > 0) return 1;
    return image->nChannels - (image->alphaChannel > 0 ? 1 : 0);
}

int aaOperandsAgree(const char* funcName, const char* depthList, VekImage* const* images,
                    const char* const* keys, int n)
{
    const char* depth = tvekTextDepth(images[0]->depth);
    char item[16];
    // The name is wrapped in commas so that only a whole entry matches: ",8u," is found in
    // ",1u,8u,16u,". The list brings its leading comma but no trailing one, so one is added below.
    // A depth without a name becomes ",?," and is refused.
    snprintf(item, sizeof item, ",%s,", depth ? depth : "?");
    std::string list = std::string(depthList) + ",";
    int agree = list.find(item) != std::string::npos;
    for (int i = 1; i < n && agree; ++i) {
        const VekImage* a = images[0];
        const VekImage* b = images[i];
        // The exemption from equal data orders looks at nChannels, not at the walked count: a
        // 3-channel image with a channel of interest walks one channel but still needs the same
        // order.
        agree = b->depth == a->depth && aaWalkedChannels(b) == aaWalkedChannels(a)
                && (b->dataOrder == a->dataOrder || (a->nChannels == 1 && b->nChannels == 1));
    }
    if (agree) return 1;
    std::string text;
    for (int i = 0; i < n; ++i) {
        const char* d = tvekTextDepth(images[i]->depth);
        const char* o = tvekTextDataOrder(images[i]->dataOrder);
        char one[160];
        snprintf(one, sizeof one, "%s%s makes %s, %d channel%s walked, %s", i ? "; " : "",
                 keys[i], d ? d : "?", aaWalkedChannels(images[i]),
                 aaWalkedChannels(images[i]) == 1 ? "" : "s", o ? o : "?");
        text += one;
    }
    tstWrite(TW_RUN | TW_CON | TW_LST,
             "\n%s: these images cannot be used together: %s takes one depth of %s, one data"
             " order and as many channels\n",
             text.c_str(), funcName, depthList + 1);
    return 0;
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
    // No comparison took place, so *report and *maxError keep what they held.
    if (!*compared) return TST_FAIL;
    int result = tvekCompareImages(dst, dstRef, 1e-6, report) == 1 ? TST_OK : TST_FAIL;
    // relDiff is a fraction: 0.002 becomes 0.2 percent.
    double error = report->maxError.relDiff * 100.0;
    if (error > *maxError) *maxError = error;
    return result;
}

int aaFailFlags(void)
{
    int flags = TW_RUN | TW_SUM;
    // With the debug key or a selected set, aaListFlags has already chosen TW_LST for this set,
    // and the console too for a selected one. Those outputs are left out here so that the set is
    // not listed on them twice.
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
    // With a limit of 3, the third failure ends the test. The set's result is already combined
    // into *status by then.
    if (*failures >= tvekGetNumErrors()) {
        tstWrite(TW_RUN | TW_CON | TW_LST | TW_SUM, "    Too many errors\n");
        return 0;
    }
    return 1;
}
