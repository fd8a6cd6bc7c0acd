/*
 * cj_body.cpp - the common shape of a bad-argument test body (cj_body.h).
 */
#include "cj_body.h"
#include "cj_images.h"
#include "cj_ihead.h"
#include "cm_print.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <map>
#include <string>

// Runs a bad-argument test from a table-like definition: it registers the test, makes the images,
// asks how much to print, then calls the function under test once per case with something wrong in
// its arguments. A case passes when the call leaves a nonzero library error status. The
// CjBadArgsRun carries everything between the steps: the images, the print mode, the text lines
// collected for the next call, and a result that starts at 1 and drops to 0 once a bad call is
// accepted. Lines must therefore be added before the cjCaseCall they describe, which prints and
// then clears them.
#define CJB_FLAGS (TW_RUN | TW_CON | TW_SUM)

// def->texts indexes this table and the failure table alike, so the two must keep the same length
// and order.
static const char* const cjbOkText[] = {"Test successfull", "test successfull",
                                        "Test was successfull"};
static const char* const cjbFailText[] = {"Test failed", "test failed", "Test failed"};

/* The registered description lives as long as the test list. */
static const char* cjbDescription(const char* funcName)
{
    // Map entries do not move when others are added, and a text is not changed once filled, so the
    // returned pointer stays valid and a repeated name gets the same string.
    static std::map<std::string, std::string> texts;
    std::string& text = texts[funcName];
    if (text.empty()) text = std::string("test of bad arguments for ") + funcName + "()";
    return text.c_str();
}

static void cjbReleaseImages(CjBadArgsRun* run, int flags)
{
    cjReleaseTestImages(run->img, CJ_MAX_IMAGES, flags);
}

/* Step 2 of the pattern: every header first, then their data. */
static int cjbMakeImages(CjBadArgsRun* run)
{
    const CjBadArgsDef* def = run->def;
    CjImageLayout layouts[CJ_MAX_IMAGES];
    int n = 0;
    // The definition's image list ends at the first entry without a name, or at CJ_MAX_IMAGES when
    // all are used.
    for (; n < CJ_MAX_IMAGES && def->images[n].name; n++) {
        const CjImageDef* d = &def->images[n];
        // Fields left at zero or NULL fall back to three channels and the "TEST"/"test" names;
        // depth and alphaChannel are taken as they stand.
        layouts[n] = CjImageLayout{d->nChannels ? d->nChannels : 3, d->alphaChannel, d->depth,
                                   d->colorModel ? d->colorModel : "TEST",
                                   d->channelSeq ? d->channelSeq : "test",
                                   VEK_DATA_ORDER_PLANE};
    }
    return cjMakeImages(run->img, n, layouts);
}

int cjBadArgsTest(const CjBadArgsDef* def)
{
    if (!tstRegisterTest(def->funcName, cjbDescription(def->funcName), "BadArgs", def->body,
                         def->bodyName, def->file, def->line))
        return TST_UNDEF;
    return cjBadArgsBody(def);
}

int cjBadArgsBody(const CjBadArgsDef* def)
{
    CjBadArgsRun run;
    // The release step is handed all CJ_MAX_IMAGES slots, so those the definition does not use
    // must hold NULL; the line count has to start at 0 too.
    memset(&run, 0, sizeof run);
    run.def = def;
    if (!cjbMakeImages(&run)) return TST_UNDEF;
    if (def->prepare && !def->prepare(&run)) {
        // Uses the full flags, not def->releaseFlags, which come into play only after prepare has
        // succeeded.
        cjbReleaseImages(&run, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
        return TST_UNDEF;
    }
    const int releaseFlags =
        def->releaseFlags ? def->releaseFlags : VEK_IMAGE_HEADER | VEK_IMAGE_DATA;

    cjBadArgsDescription();
    // The code below takes silent 0 as full output and 1 as results only, so a definition with its
    // own choices has to list them in that order.
    int read = def->paramName
        ? tstReadSelect(&run.silent, def->paramName, def->paramChoices, def->paramDefault,
                        def->paramHelp)
        : tstReadSelect(&run.silent, "&tstSilentMode", "/Y/N", "N",
                        "Y: print all, N: print only result evaluation");
    if (!read) {
        cjbReleaseImages(&run, releaseFlags);
        return TST_UNDEF;
    }
    if (!def->noNewline) tstWrite(CJB_FLAGS, "\n");
    vekSetErrMode(VEK_ERRMODE_SILENT);

    // Without the engine step the run starts as passed, and only a case can lower it.
    run.result = 1;
    if (!def->noEngine) {
        run.result = cjBadArgsEngine(run.silent == 0, def->funcName);
        // A negative value means the engine step could not be judged, which ends the test as
        // undefined, not failed; otherwise its value is the starting result.
        if (run.result < 0) {
            cjbReleaseImages(&run, releaseFlags);
            return TST_UNDEF;
        }
    }
    // Field cases come first, so def->cases sees the images with whatever values the last of them
    // left.
    cjRunFieldCases(&run, def->fieldCases, def->nFieldCases, def->call);
    if (def->cases) def->cases(&run);

    cjbReleaseImages(&run, releaseFlags);
    if (run.result == 1) return tstSetResult(TST_OK, "%s", cjbOkText[def->texts]);
    return tstSetResult(TST_FAIL, "%s", cjbFailText[def->texts]);
}

static void cjbAddLine(CjBadArgsRun* run, int entry, const char* format, va_list args)
{
    // Lines beyond the array's capacity are dropped, and vsnprintf cuts a long one to fit its
    // slot; neither affects the verdict.
    if (run->nLines >= (int)(sizeof run->lines / sizeof run->lines[0])) return;
    vsnprintf(run->lines[run->nLines], sizeof run->lines[0], format, args);
    run->entry[run->nLines] = entry;
    run->nLines++;
}

void cjCaseLine(CjBadArgsRun* run, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    cjbAddLine(run, 0, format, args);
    va_end(args);
}

void cjCaseEntryLine(CjBadArgsRun* run, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The 1 marks the line as one that may repeat "On entry: " in place of the blanks when it is
    // not the first.
    cjbAddLine(run, 1, format, args);
    va_end(args);
}

/* The case's lines, the first after first, the others after ten blanks
   (or after "On entry: " where the line asks for it and entry is set). */
static void cjbPrintLines(const CjBadArgsRun* run, const char* first, int entry)
{
    for (int i = 0; i < run->nLines; i++) {
        // Both possible first prefixes are ten characters wide, like the blanks, so the lines of a
        // case stay aligned.
        const char* prefix = i == 0 ? first
                           : entry && run->entry[i] ? "On entry: " : "          ";
        tstWrite(CJB_FLAGS, "%s%s", prefix, run->lines[i]);
    }
}

static void cjbPrintStatus(const char* prefix)
{
    int status = vekGetErrStatus();
    tstWrite(CJB_FLAGS, "%svekGetErrStatus() = %2d: %s\n", prefix, status, vekErrorStr(status));
}

// Makes one call that is expected to fail and returns 1 if it was rejected, 0 if it was accepted.
// The collected lines are used up either way.
int cjCaseCall(CjBadArgsRun* run, void (*call)(CjBadArgsRun* run))
{
    // Cleared so that the status read after the call belongs to this call and not to an earlier
    // case.
    vekSetErrStatus(0);
    if (run->silent == 0) {
        cjbPrintLines(run, "On entry: ", 1);
        cjbPrintStatus("          ");
    }
    call(run);
    // Fetched before the exit report, so the verdict rests on the status the call itself left.
    int status = vekGetErrStatus();
    if (run->silent == 0) {
        tstWrite(CJB_FLAGS, "On exit:  vekGetErrStatus() = %2d: %s\n\n", status,
                 vekErrorStr(status));
    }
    // No error means the bad arguments were accepted. result is not raised again here, so one such
    // case fails the whole test.
    if (status == 0) {
        run->result = 0;
        // With full output the lines were already printed before the call; the short report shows
        // them only for a case that failed.
        if (run->silent == 1 && run->def->shortReport) {
            cjbPrintLines(run, "Bad args: ", 0);
            cjbPrintStatus("          ");
        }
    }
    // Without this the next case would print this one's lines again.
    run->nLines = 0;
    return status != 0;
}

static int* cjbField(VekImage* image, int field)
{
    switch (field) {
    case CJ_DEPTH: return &image->depth;
    case CJ_DATAORDER: return &image->dataOrder;
    case CJ_NCHANNELS: return &image->nChannels;
    case CJ_ALPHACHANNEL: return &image->alphaChannel;
    // CJ_ORIGIN's place is taken by the default, so any value not listed above also yields origin.
    default: return &image->origin;
    }
}

// Indexed by the field constant, so the order here must match the constants' values, starting at 0
// with depth.
static const char* const cjbFieldName[] = {"depth", "dataOrder", "nChannels",
                                           "alphaChannel", "origin"};

// Applies each case's settings, collects the lines that show them and makes the call. Nothing is
// put back afterwards: a changed field keeps its value in the following cases, so a case has to
// reset what an earlier one spoiled, and reordering the table can change what is tested.
void cjRunFieldCases(CjBadArgsRun* run, const CjFieldCase* cases, int n,
                     void (*call)(CjBadArgsRun* run))
{
    for (int c = 0; c < n; c++) {
        const CjFieldCase* fc = &cases[c];
        for (int s = 0; s < fc->nSets; s++) {
            VekImage* image = run->img[fc->sets[s].image];
            if (fc->sets[s].field == CJ_DATAORDER)
                cjSetDataOrder(image, fc->sets[s].value);
            else
                *cjbField(image, fc->sets[s].field) = fc->sets[s].value;
        }
        for (int s = 0; s < fc->nShows; s++) {
            const CjShow* show = &fc->shows[s];
            const char* name = run->def->images[show->image].name;
            // Read back from the image after all settings of the case, so the line shows what the
            // call will find, including fields this case did not set.
            int value = *cjbField(run->img[show->image], show->field);
            if (show->style == CJ_SHOW_DEPTHNAME)
                cjCaseLine(run, "%s->%s = %s\n", name, cjbFieldName[show->field],
                           tvekTextDepthMacro(value));
            else if (show->style == CJ_SHOW_ENTRY)
                cjCaseEntryLine(run, "%s->%s = %d\n", name, cjbFieldName[show->field], value);
            else
                cjCaseLine(run, "%s->%s = %d\n", name, cjbFieldName[show->field], value);
        }
        cjCaseCall(run, call);
    }
}
