/*
 * cm_algo.cpp - expert run and algorithm-test reporting.
 */
#include "cm_algo.h"
#include "cm_misc.h"
#include "cm_print.h"
#include "cm_tile.h"
#include "tstcore.h"
#include "tstread.h"
#include "cmdshow.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

/* Console, listing and result list. */
#define REPORT_FLAGS (TW_RUN | TW_CON | TW_LST | TW_SUM)

/* Read once per run; kept for the rest of it. */
static int showModeIndex = 0;
static int errorLimit = 10;
// Set once both answers are in, so a quit at either prompt makes the next test ask again.
static int settingsRead = 0;

// Questions are asked until they have been answered once, but the run state below is applied on
// each successful call, so every test starts from the same settings.
int tvekReadAlgoSettings(void)
{
    tvekInitSettings();
    if (!settingsRead) {
        // The answers go into locals first: quitting at the second question must not leave a new
        // show mode beside an old error limit.
        int index = showModeIndex;
        int limit = errorLimit;
        if (!tstReadSelect(&index, "&showMode", "/n/e/w/a", "e",
                           "n/e/w/a - nothing/errors/warnings/all"))
            return 0;
        if (!tstReadInt(&limit, "&numErrors", "10", "Max number of errors to find"))
            return 0;
        showModeIndex = index;
        errorLimit = limit;
        settingsRead = 1;
    }
    tvekSetRunReference(1);
    // This overwrites the kept mode itself, so an earlier answer does not come back later in the
    // run.
    if (tstGetKey('B')) showModeIndex = 0;
    tvekSetShowMode(showModeIndex);
    setShowObject(SHOW_OBJECT_IMAGE | SHOW_OBJECT_ALPHA);
    setShowSideBySide(1);
    tvekSetNumErrors(errorLimit);
    tvekSetAlgoTestFlag(1);
    return 1;
}

// The call's return value is ignored; success is judged by the two status variables alone. Both
// are cleared first, so an error left by earlier work is not blamed on this call. The framework's
// status is checked before the library's, and a failure there returns without looking at the
// second. A NULL call counts as success if the checks find nothing.
int tvekExpert(const char* funcName, TvekCall call)
{
    vekSetErrStatus(0);
    tstErrStatus = 0;
    if (call) call();
    if (tvekCheckTstStatus("tvekExpert", funcName, "cm_algo", 105) != 0) return 0;
    if (tvekCheckLibStatus("tvekExpert", funcName, "cm_algo", 106) != 0) return 0;
    return 1;
}

// Returns 1 as well when the reference is switched off or NULL, so 1 does not prove that a
// reference ran. Unlike tvekExpert, it looks at the framework's status alone and ignores the
// library's.
int tvekExpertReference(const char* funcName, TvekCall reference)
{
    (void)funcName;
    tstErrStatus = 0;
    if (tvekGetRunReference() && reference) {
        reference();
        if (tstErrStatus != 0) {
            tvekReportError(REPORT_FLAGS, "tvekExpert", "Bad TST Status");
            return 0;
        }
    }
    return 1;
}

// The order matters: tvekExpert clears the library's status and checks it before the reference can
// change it.
int tvekExpertPair(const char* funcName, TvekCall call, TvekCall reference)
{
    if (!tvekExpert(funcName, call)) return 0;
    return tvekExpertReference(funcName, reference);
}

// The copy is a new image that belongs to the caller, who releases it with tvekDeleteImage as
// tvekCompareImagesEx does with its own copies.
VekImage* tvekAlgoNonTiledImage(const VekImage* image)
{
    return tvekCreateNonTiledImage(image);
}

int tvekFinishAlgoTest(int status, double largestError)
{
    /* A typed data set number past the sets this run makes ran no case:
       say so, or the test ends naming nothing. */
    const int chosen = tvekGetSelectedDataSet();
    // With testNumber=12 and a run that makes 8 sets, 12 > 8 and the status is still TST_UNDEF, so
    // the line names 12 and 8.
    if (status == TST_UNDEF && chosen > tvekGetDataSet())
        tstWrite(TW_RUN | TW_CON | TW_LST,
                 "\n    testNumber=%d names no data set: the settings of this run make %d"
                 " (0 runs them all)\n", chosen, tvekGetDataSet());
    // An error of 2.34 gives "MaxError = 2.3%"; -1 is the kind of value that means nothing was
    // compared and gives "No expert".
    char message[64];
    /* A NaN error is shown as such rather than as "No expert". */
    if (!(largestError < 0))
        snprintf(message, sizeof message, "MaxError = %.1f%%", largestError);
    else
        snprintf(message, sizeof message, "No expert");
    return tvekFinishTest(status, message);
}

// The modes follow the order of the "/n/e/w/a" choice, 0 to 3, and each shows what the one before
// it shows and more. At mode 2 a failure (2 >= 1) and a warning (2 >= 2) are shown, but a passed
// set (2 >= 3) is not.
int tvekMustShow(int status)
{
    int mode = tvekGetShowMode();
    if (status == TST_FAIL) return mode >= 1;
    if (status == TST_WARNING) return mode >= 2;
    return mode >= 3;
}

/* ---- Data-set header ---- */

static const char* nameOf(const char* name)
{
    // Lets a missing name go through strlen and %s as an empty text.
    return name ? name : "";
}

void tvekListDataSet(int flags, int unused, const char* parameters,
                     const VekImage* a, const char* nameA,
                     const VekImage* b, const char* nameB,
                     const VekImage* c, const char* nameC)
{
    (void)unused;
    tstWrite(flags, "\n-- Data Set %d:\n", tvekGetDataSet());

    // All labels are padded to the longest one in use. With "src", "dst" and parameters the width
    // is 10, the length of "parameters", and the prefix handed to tvekTextImage is 13 blanks. An
    // empty parameters text still counts towards the width, though its line is left out at the
    // end.
    int width = parameters ? (int)strlen("parameters") : 0;
    if (a && (int)strlen(nameOf(nameA)) > width) width = (int)strlen(nameOf(nameA));
    if (b && (int)strlen(nameOf(nameB)) > width) width = (int)strlen(nameOf(nameB));
    if (c && (int)strlen(nameOf(nameC)) > width) width = (int)strlen(nameOf(nameC));
    const char* prefix = tvekTextRepeat(' ', width + 3);

    if (a)
        tstWrite(flags, "%s: %s\n", tvekTextPadded(nameOf(nameA), width),
                 tvekTextImage(a, prefix));
    if (b) {
        tstWrite(flags, "%s", tvekTextPadded(nameOf(nameB), width));
        // The pointers are compared, not the contents, so "= name" tells the reader that the call
        // worked in place on one image.
        if (b == a)
            tstWrite(flags, "= %s\n", nameOf(nameA));
        else
            tstWrite(flags, ": %s\n", tvekTextImage(b, prefix));
    }
    if (c) {
        tstWrite(flags, "%s", tvekTextPadded(nameOf(nameC), width));
        // The first image is tested before the second, so when all three are the same both later
        // lines refer to the first name.
        if (c == a)
            tstWrite(flags, "= %s\n", nameOf(nameA));
        else if (c == b)
            tstWrite(flags, "= %s\n", nameOf(nameB));
        else
            tstWrite(flags, ": %s\n", tvekTextImage(c, prefix));
    }
    if (parameters && *parameters)
        tstWrite(flags, "%s:%s\n", tvekTextPadded("parameters", width),
                 tvekTextSpaced(parameters));
}

void tvekListDataSet0(int flags, int unused, const char* parameters)
{
    tvekListDataSet(flags, unused, parameters, NULL, NULL, NULL, NULL, NULL, NULL);
}

void tvekListDataSet1(int flags, int unused, const char* parameters,
                      const VekImage* a, const char* nameA)
{
    tvekListDataSet(flags, unused, parameters, a, nameA, NULL, NULL, NULL, NULL);
}

void tvekListDataSet2(int flags, int unused, const char* parameters,
                      const VekImage* a, const char* nameA,
                      const VekImage* b, const char* nameB)
{
    tvekListDataSet(flags, unused, parameters, a, nameA, b, nameB, NULL, NULL);
}

/* ---- FAIL block ---- */

const char* tvekErrorPointValue(const tvekErrorPoint* point)
{
    if (!point) return "null";
    if (point->depth == VEK_DEPTH_32F) return tvekTextValue(point->absDiff);
    // The extreme 32s values differ by 2147483647 + 2147483648 = 4294967295, which is ten digits
    // and fits here easily. NaN is handled apart because converting it to an integer is undefined.
    char* text = tvekTempString(32);
    if (!text) return NULL;
    /* The difference of two 32s values can pass the int range. */
    if (isnan(point->absDiff))
        snprintf(text, 33, "nan");
    else
        snprintf(text, 33, "%lld", (long long)trunc(point->absDiff));
    return text;
}

void tvekPrintResultLine(const char* funcName, int status,
                         const tvekErrorReport* report)
{
    (void)funcName;
    if (status != TST_FAIL) return;
    tstWrite(REPORT_FLAGS, "==  %s", "FAIL");
    // Without a report there are no points to print, so the block closes at once as "==  FAIL
    // ==".
    if (!report) {
        tstWrite(REPORT_FLAGS, "  ==\n");
        return;
    }
    // Name and value are joined first so that %-24s pads them as one column; padding the name
    // alone would let rightError shift with the length of the value.
    char left[256];
    snprintf(left, sizeof left, "%s = %s", report->leftError.text,
             tvekErrorPointValue(&report->leftError));
    // The values printed here are temporary texts in use at the same time, so this relies on
    // tvekTempString and tvekTextValue not reusing one buffer between them.
    tstWrite(REPORT_FLAGS,
             " :  maxError %s = %s\n"
             "==                        topError %s = %s\n"
             "==  leftError %-24s      rightError %s = %s\n"
             "==                        bottomError %s = %s\n",
             report->maxError.text, tvekErrorPointValue(&report->maxError),
             report->topError.text, tvekErrorPointValue(&report->topError), left,
             report->rightError.text, tvekErrorPointValue(&report->rightError),
             report->bottomError.text, tvekErrorPointValue(&report->bottomError));
}

/* ---- Dumps ---- */

void tvekDumpImages(int onlyWithDebug, const VekImage* a, const char* nameA,
                    const VekImage* b, const char* nameB,
                    const VekImage* c, const char* nameC,
                    const VekImage* d, const char* nameD)
{
    if (onlyWithDebug && !tstGetKey('d')) return;
    if (a) tvekListImageData(a, nameA);
    if (b) tvekListImageData(b, nameB);
    if (c) tvekListImageData(c, nameC);
    if (d) tvekListImageData(d, nameD);
}

void tvekDumpImages3(int onlyWithDebug, const VekImage* a, const char* nameA,
                     const VekImage* b, const char* nameB,
                     const VekImage* c, const char* nameC)
{
    tvekDumpImages(onlyWithDebug, a, nameA, b, nameB, c, nameC, NULL, NULL);
}

/* ---- Image definitions of a data set ---- */

int tvekFixImageDef(char* definition)
{
    // Works on the text itself, so the caller must pass a writable buffer. "1u nc=3 rc=2" becomes
    // "1u nc=1 rc=1" and returns 1: the depth forces one channel, and the ROI channel 2 is then
    // above it.
    if (!definition) return 0;
    char* field = strstr(definition, "nc=");
    if (!field) field = strstr(definition, "ac=");
    if (!field) return 0;
    /* The field's digit is replaced, never the text's terminator. */
    if (strstr(definition, "1u") && field[3]) memcpy(field, "nc=1", 4);
    // Read after the rewrite above, so both tests below see the forced channel count.
    char channels = field[3];
    // One plane is laid out like pixel order, so the set would add nothing. A 1u definition in
    // plane order ends here too, with its text already changed.
    if (channels == '1' && strstr(definition, "plane")) return 0;
    char* roiChannel = strstr(definition, "rc=");
    // Characters are compared, which orders single digits correctly: "nc=3 rc=4" becomes "rc=3",
    // while "rc=2" stays.
    if (roiChannel && roiChannel[3] > channels) roiChannel[3] = channels;
    return 1;
}
