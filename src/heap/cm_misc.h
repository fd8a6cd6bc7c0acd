/*
 * cm_misc.h - the shared run state of the data-set tests and the small
 * services every one of them uses: settings, flag sets and data-set
 * selection, status combining and the end of a test, error and warning
 * reports, temporary strings and tokenizers.
 *
 * A data-set test calls tvekInitSettings first (through its settings
 * reader) and ends through tvekFinishTest. Everything here runs on the
 * main thread.
 */
#ifndef CM_MISC_H
#define CM_MISC_H

#include "vek.h"
#include "tstclock.h"

/* ---- Run settings -------------------------------------------------------- */

/* Puts the run state into its start condition: library and framework error
   status 0, the suite's generator seeded with 4, recorded texts cleared, the
   temporary strings freed, tile counting off, the checked tile callback,
   automatic data on, mode bits 5, the third spare setting 1, the iteration
   masks 0, data-set range 0..0, no cache-line offset. Kept across
   it: the test-data directory, the data-set number, ExitUnsupported,
   ShowBorder, ShowMode, NumErrors, RunReference and the processor record. */
void tvekInitSettings(void);

/* Directory searched first for picture files; ends in '/'. */
void tvekSetTestDataDir(const char* dir);
const char* tvekGetTestDataDir(void);

/* Non-zero: the tvekRead* readers take each default without prompting. */
void tvekSetAutoData(int on);
int tvekGetAutoData(void);

/* Callback given to tiled images built from definitions. */
void tvekSetTileCallback(VekCallBack callBack);
VekCallBack tvekGetTileCallback(void);

/* Data offset of images built from definitions; -1 none. */
void tvekSetCacheLineOffset(int offset);
int tvekGetCacheLineOffset(void);

void tvekSetFirstDataSet(int n);
int tvekGetFirstDataSet(void);
/* 0: no upper limit. */
void tvekSetLastDataSet(int n);
int tvekGetLastDataSet(void);
/* The current data-set number. */
void tvekSetDataSet(int n);
int tvekGetDataSet(void);

/* Features the function under test cannot take: 4 ROI, 16 mask ROI. */
#define TVEK_UNSUPPORTED_ROI  4
#define TVEK_UNSUPPORTED_MASK 16
void tvekSetUnsupported(int bits);
int tvekGetUnsupported(void);
void tvekSetExitUnsupported(int on);
int tvekGetExitUnsupported(void);

/* 1: image descriptions include the border modes. */
void tvekSetShowBorder(int on);
int tvekGetShowBorder(void);

/* Clears the bit values 1 and 4, then ORs bits in. */
void tvekSetModeBits(int bits);
int tvekGetModeBits(void);

void tvekSetRunReference(int on);
int tvekGetRunReference(void);
/* Most failing data sets a test reports. */
void tvekSetNumErrors(int n);
int tvekGetNumErrors(void);
void tvekSetShowMode(int mode);
int tvekGetShowMode(void);

void tvekSetCpuInfo(TstCpuInfo info);
/* Copies the kept record to out and returns out. */
TstCpuInfo* tvekGetCpuInfo(TstCpuInfo* out);

/* Words that no test reads; they only keep what is stored in them.
   tvekInitSettings sets the third setting to 1 and the eight iteration
   masks to 0; tvekReadAlgoSettings sets the algorithm-test flag to 1. */
void tvekSetSpareSetting1(int value);
int tvekGetSpareSetting1(void);
void tvekSetSpareSetting2(int value);
int tvekGetSpareSetting2(void);
void tvekSetSpareSetting3(int value);
int tvekGetSpareSetting3(void);

#define TVEK_ITER_MASKS 8
void tvekSetIterMask1(int mask);
int tvekGetIterMask1(void);
void tvekSetIterMask2(int mask);
int tvekGetIterMask2(void);
void tvekSetIterMask3(int mask);
int tvekGetIterMask3(void);
void tvekSetIterMask4(int mask);
int tvekGetIterMask4(void);
void tvekSetIterMask5(int mask);
int tvekGetIterMask5(void);
void tvekSetIterMask6(int mask);
int tvekGetIterMask6(void);
void tvekSetIterMask7(int mask);
int tvekGetIterMask7(void);
void tvekSetIterMask8(int mask);
int tvekGetIterMask8(void);

/* Walk the set bits of a mask, lowest first: start with *cursor = -1; each
   call that gives 1 leaves the next set bit's value (1, 2, 4, ...) in
   *cursor; past the highest set bit it gives 0 and sets *cursor back to -1,
   ready for the next walk. The And form walks the bits set in both masks. */
int tvekNextMaskBit(int mask, int* cursor);
int tvekNextMaskBitAnd(int mask1, int mask2, int* cursor);
/* Counts *counter from 0 to limit, both included, starting from
   *counter = -1; then gives 0 and sets *counter back to -1. */
int tvekNextCount(int limit, int* counter);

/* The destination-mask and source-mask definitions that tvekTextMaskFlags
   reports, and one more text; each up to TVEK_TEXT_SIZE - 1 characters
   (NULL stores ""). A returned text holds until the next set. */
void tvekSetDstMaskDefinition(const char* text);
const char* tvekGetDstMaskDefinition(void);
void tvekSetSrcMaskDefinition(const char* text);
const char* tvekGetSrcMaskDefinition(void);
void tvekSetSpareText(const char* text);
const char* tvekGetSpareText(void);

void tvekSetAlgoTestFlag(int value);
int tvekGetAlgoTestFlag(void);
void tvekSetSpareWord(int value);
int tvekGetSpareWord(void);

/* ---- Flag sets, depth codes and data-set selection ---------------------- */

/* A list text starts with its separator: ",1u,8u,16u,8s,16s,32s,32f".
   Entry i stands for index i and for the bit value 1 << i. */
#define TVEK_DEPTH_LIST   ",1u,8u,16u,8s,16s,32s,32f"
#define TVEK_ORDER_LIST   ",pixel,plane"
#define TVEK_CHANNEL_LIST ",1,3,a4"
#define TVEK_ALIGN_LIST   ",4,8,16,32"
#define TVEK_TILING_LIST  ",nn,nt,tn,tt"
#define TVEK_MASK_LIST    ",n,y"

/* Longest list entry (without terminator). */
#define TVEK_ENTRY_SIZE 80

/* Copies the entry at *cursor into dst (TVEK_ENTRY_SIZE characters) and
   moves *cursor past the following separator. 0 for an empty entry (end of
   text, or two separators in a row). */
int tvekListEntry(const char** cursor, int separator, char* dst);
/* dst holding entry index of list, or NULL when the list is shorter. */
char* tvekCaseName(const char* list, int index, char* dst);
/* 1 with the 0-based position of name; else error -114 and 0. */
int tvekCaseSet(int* index, const char* list, const char* name);
/* mask = the bits of the names (separated by the list's separator); 1, or
   0 with error -114 at the first unknown name (bits so far stay set). */
int tvekBitSet(int* mask, const char* list, const char* names);

int tvekDepthFromFlag(int flag);
/* The depth code of a lower-case name ("1u" ... "32f"); 0 for any other. */
int tvekDepthFromName(const char* name);
int tvekOrderFromFlag(int flag);
/* 1, 3, or -4 for four channels with the last one alpha; 0 otherwise. */
int tvekChannelsFromFlag(int flag);
/* Temporary text: names of the set depth bits joined by ','. */
char* tvekDepthFlagsText(int flags);
const char* tvekOrderFlagText(int flag);
/* Temporary text: "nc=%d", "ac=%d" or "". */
char* tvekChannelFlagText(int flag);

/* Each fills values (room for 7) and returns the count. */
int tvekDepthFlagsToList(int* values, int flags);
int tvekOrderFlagsToList(int* values, int flags);
int tvekAlignFlagsToList(int* values, int flags);
int tvekChannelFlagsToList(int* values, int flags);
/* Bit values in the order nn, tn, nt, tt. */
int tvekTilingFlagsToList(int* values, int flags);

/* Range of a depth; 32f counts as 0..1, unknown depths as 0..0. */
int tvekDepthMin(int depth);
int tvekDepthMax(int depth);

/* Parameter readers that honour tvekAutoData; 1 when a value was set. */
int tvekReadSelect(int* index, const char* name, const char* choices,
                   const char* def, const char* help);
int tvekReadText(char* buffer, int size, const char* name, const char* def,
                 const char* help);
int tvekReadDouble(double* value, const char* name, const char* def,
                   const char* help);
int tvekReadFlags(int* mask, const char* name, const char* choices,
                  const char* def, const char* help);
int tvekTextToInt(int* value, const char* text);
int tvekTextToFloat(float* value, const char* text);
int tvekTextToDouble(double* value, const char* text);

/* Data-set selection. A test calls tvekNextDataSet once for every data set
   it could run, in a fixed order, and runs the set only when it gives 1. */
int tvekReadTestNumber(void);
void tvekSelectDataSet(int n);
int tvekGetSelectedDataSet(void);
void tvekResetDataSet(void);
int tvekNextDataSet(void);
int tvekPrevDataSet(void);

/* ---- Status combining, reports and end of test -------------------------- */

/* A funcName of this value prints the message line alone. */
#define TVEK_NO_HEAD ((const char*)(intptr_t)-1)
/* Size of the recorded error and warning texts. */
#define TVEK_TEXT_SIZE 1024

/* FAIL sticks, WARNING yields only to FAIL, OK takes any later status but
   UNDEF, anything else takes next. Stores and returns the result. */
int tvekCombineStatus(int* status, int next);
/* Records "funcName: message" as the error text and passes everything to
   tstError; returns what that returns. */
int tvekError(int code, const char* funcName, const char* message,
              const char* file, int line);
/* "TST Error in funcName: message" on the targets of flags (with a
   "Test No %d" line first in the result list once per data set); records
   the error text. Returns TST_FAIL. */
int tvekReportError(int flags, const char* funcName, const char* message);
/* The same as a warning; returns TST_WARNING. */
int tvekReportWarning(int flags, const char* funcName, const char* message);
/* Report a non-zero tstErrStatus or library status after a checked call;
   neither status is cleared. file and line are not used. */
int tvekCheckTstStatus(const char* funcName, const char* where,
                       const char* file, int line);
int tvekCheckLibStatus(const char* funcName, const char* where,
                       const char* file, int line);

const char* tvekGetErrorText(void);
void tvekSetErrorText(const char* text);
void tvekClearErrorText(void);
const char* tvekGetWarningText(void);
/* Counts a warning unless it repeats the current text. */
void tvekSetWarningText(const char* text);
int tvekGetWarningCount(void);
void tvekClearWarnings(void);
int tvekGetReportedDataSet(void);
void tvekSetReportedDataSet(int n);
void tvekResetReportedDataSet(void);

/* Warns when more than 9 tiles were open at once while counting. */
void tvekCheckOpenedTiles(void);
/* The test's result and result message from its status, its message (never
   NULL; "" for none) and what was recorded. Frees the temporary strings. */
int tvekFinishTest(int status, const char* message);

/* ---- Temporary strings and tokenizers ----------------------------------- */

/* Number of slots of the temporary-string ring. */
#define TVEK_TEMP_STRINGS 1024

/* An empty string with room for size characters. It stays valid until
   TVEK_TEMP_STRINGS further ones are taken or the data-set test ends;
   never free or keep it. NULL when memory ran out (already reported). */
char* tvekTempString(int size);
/* Both free every string of the ring and empty it. */
void tvekTempStringsInit(void);
void tvekTempStringsFree(void);

/* Delimiters of the number lists: "256,256,128,128", "3x3,5x5". */
#define TVEK_LIST_DELIMITERS ",+x/ "

/* The next token, lower-cased, as a temporary string; NULL when none is
   left. *cursor is left on the first character of the following token. */
char* tvekNextToken(const char** cursor, const char* delimiters);
inline char* tvekNextToken(char** cursor, const char* delimiters)
{
    return tvekNextToken(const_cast<const char**>(cursor), delimiters);
}
int tvekCountTokens(const char* text, const char* delimiters);
/* The arrays are allocated here and belong to the caller, who frees them
   with the matching tvekFree* (NULL arrays are allowed there). */
int tvekParseIntList(const char* text, int** values);
int tvekParseIntPairs(const char* text, int** first, int** second);
int tvekParseIntTriads(const char* text, int** first, int** second,
                       int** third);
int tvekParseDoubleList(const char* text, double** values);
void tvekFreeIntList(int* values);
void tvekFreeIntPairs(int* first, int* second);
void tvekFreeIntTriads(int* first, int* second, int* third);
void tvekFreeDoubleList(double* values);
/* In place; return text. */
char* tvekStrUpper(char* text);
char* tvekStrLower(char* text);
/* The first count characters only, or the whole text when it is shorter. */
char* tvekStrUpperN(char* text, int count);
char* tvekStrLowerN(char* text, int count);

#endif
