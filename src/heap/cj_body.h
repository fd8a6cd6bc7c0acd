/*
 * cj_body.h - the common shape of a bad-argument test body.
 *
 * Every bad-argument test registers itself, makes a few valid images of
 * its own, prints the engine's description block, reads whether to print
 * everything, silences the library's error reports, runs the engine on its
 * function and then its hand-written cases, each judged by the library's
 * error status after one call. A test file fills a CjBadArgsDef with what
 * differs (images, cases, texts) and hands it to cjBadArgsTest:
 *
 *     static void cdbAddSCall(CjBadArgsRun* run)
 *     { vekAddS(run->img[0], run->img[1], 0); }
 *
 *     TST_BODY_LINE(cdbAddS);
 *     static int cdbAddS(void)
 *     {
 *         static const CjBadArgsDef def = {
 *             "vekAddS", "cdbAddS", cdbAddS, __FILE__, cdbAddSLine,
 *             {{"srcImage", VEK_DEPTH_8U}, {"dstImage", VEK_DEPTH_8U}},
 *             cdbAddSCall, depthPairCases, 1, CJ_TEXT_TEST, 1};
 *         return cjBadArgsTest(&def);
 *     }
 *
 * A case changes header fields of the test's images (or passes bad
 * scalars), lists the fields it shows, and calls the function once. Cases
 * do not undo their changes: each sets every field it relies on.
 */
#ifndef CJ_BODY_H
#define CJ_BODY_H

#include "tst.h"

#define CJ_MAX_IMAGES 6

/* One image of the test: by default 3 channels without an alpha channel,
   "TEST"/"test", plane order, top-left, alignment 8, 256 x 256, filled
   with 0. */
typedef struct CjImageDef {
    const char* name;        /* as the printed lines name it; NULL ends the list */
    int depth;
    int nChannels = 0;       /* 0: 3 */
    int alphaChannel = 0;
    const char* colorModel = NULL;  /* NULL: "TEST" with channel sequence "test" */
    const char* channelSeq = NULL;
} CjImageDef;

/* Header fields a field case sets or shows. */
enum { CJ_DEPTH, CJ_DATAORDER, CJ_NCHANNELS, CJ_ALPHACHANNEL, CJ_ORIGIN };

/* How a shown field is printed: "%d" after the first line's prefix or ten
   blanks; also after "On entry: " when it is not the first line (the short
   report still indents it); or a depth by its constant's name. */
enum { CJ_SHOW_PLAIN, CJ_SHOW_ENTRY, CJ_SHOW_DEPTHNAME };

typedef struct CjSet {
    int image, field, value;
} CjSet;

typedef struct CjShow {
    int image, field, style;
} CjShow;

typedef struct CjFieldCase {
    int nSets;
    CjSet sets[4];
    int nShows = 0;
    CjShow shows[4] = {};
} CjFieldCase;

/* The result texts in use. */
enum { CJ_TEXT_TEST, CJ_TEXT_LOWER, CJ_TEXT_WAS };

typedef struct CjBadArgsRun CjBadArgsRun;

typedef struct CjBadArgsDef {
    const char* funcName;    /* registered, and handed to the engine */
    const char* bodyName;
    TstBody body;
    const char* file;
    int line;
    CjImageDef images[CJ_MAX_IMAGES];
    /* The function called by every field case. */
    void (*call)(CjBadArgsRun* run) = NULL;
    const CjFieldCase* fieldCases = NULL;
    int nFieldCases = 0;
    int texts = CJ_TEXT_TEST;
    int shortReport = 0;     /* a missed case prints its "Bad args: " lines */
    /* Cases of the test's own, run after the field cases; NULL: none. */
    void (*cases)(CjBadArgsRun* run) = NULL;
    int noEngine = 0;        /* no engine run: the result starts at 1 */
    int noNewline = 0;       /* no "\n" line after the parameter */
    /* Another parameter in place of "&tstSilentMode" (index 0 still means
       print everything); NULL: that one. */
    const char* paramName = NULL;
    const char* paramChoices = NULL;
    const char* paramDefault = NULL;
    const char* paramHelp = NULL;
    /* Called once the images are made, before the description: gives them
       what they need beyond header and data (a ROI). 0 ends the test with
       -1 after the images are released; it writes its own message. */
    int (*prepare)(CjBadArgsRun* run) = NULL;
    /* The vekDeallocate flags that release the images at the end, and
       after a cancelled read or an engine set-up failure; 0: header and
       data. */
    int releaseFlags = 0;
} CjBadArgsDef;

struct CjBadArgsRun {
    const CjBadArgsDef* def;
    VekImage* img[CJ_MAX_IMAGES];
    int silent;              /* 0: print every case, 1: only what failed */
    int result;
    int nLines;
    char lines[8][160];      /* the current case's field lines */
    int entry[8];
};

/* The whole test: registration, images, description, parameter, error
   mode 2, engine, cases, release and result. -1 on the registration pass,
   without memory, for a cancelled read or an engine set-up failure. */
int cjBadArgsTest(const CjBadArgsDef* def);

/* The same from the images on, for a body that its file's registration
   function registers (body, file and line of the definition unused). */
int cjBadArgsBody(const CjBadArgsDef* def);

/* A case's field line (format and values without the prefix, ending in
   "\n"); cjCaseEntryLine marks one that begins with "On entry: " although
   it is not the first. */
void cjCaseLine(CjBadArgsRun* run, const char* format, ...);
void cjCaseEntryLine(CjBadArgsRun* run, const char* format, ...);

/* Ends a case: clears the status, prints its lines when printing
   everything, calls the function, prints the status on exit and judges
   it; a missed case makes the result 0 and, with the short report, prints
   its "Bad args: " lines. Returns 1 when the library refused the call. */
int cjCaseCall(CjBadArgsRun* run, void (*call)(CjBadArgsRun* run));

/* Runs the field cases in order with the given call. */
void cjRunFieldCases(CjBadArgsRun* run, const CjFieldCase* cases, int n,
                     void (*call)(CjBadArgsRun* run));

#endif
