/*
 * tstread.h - parameter reads, read commands, navigation and definitions.
 *
 * A read takes its value, in this order, from a definition of the
 * parameter's name (-D, or an assignment typed earlier in the same test),
 * from the test's section of the parameters file once "*<" has switched
 * that on, or from a prompt, which the -B batch string answers when it is
 * given. Every read returns 1 when it stored a value and 0 when the
 * operator left the prompt without one or navigated (tstGetNavStatus then
 * tells where to).
 *
 * Names are passed with a leading marker ('&', or a blank) that is not part
 * of the parameter's name; text reads take the name whole. Choices are one
 * text whose first character separates them: "/Y/N".
 */
#ifndef TSTREAD_H
#define TSTREAD_H

#include <stdint.h>

#include "tstcore.h"

/* Read types; the words shown in the prompt are in the same order. */
#define TST_TYPE_FLOAT  0
#define TST_TYPE_SCPLX  1
#define TST_TYPE_DOUBLE 2
#define TST_TYPE_DCPLX  3
#define TST_TYPE_SHORT  4
#define TST_TYPE_WCPLX  5
#define TST_TYPE_INT    6
#define TST_TYPE_ICPLX  7
#define TST_TYPE_LONG   8
#define TST_TYPE_TEXT   9
#define TST_TYPE_SELECT 10
#define TST_TYPE_BITS   11

/* Read states (tstGetReadState): what the latest read did. */
#define TST_READ_NONE      (-2)  /* nothing assigned (yet) */
#define TST_READ_NOFILE    (-3)  /* the parameters file gave no usable value */
#define TST_READ_EMPTY     (-1)  /* empty answer, no default */
#define TST_READ_DEFAULT   0
#define TST_READ_ANSWER    1
#define TST_READ_DEFINED   2     /* a definition made in this test */
#define TST_READ_FILE      3
#define TST_READ_OPTION    4     /* a -D definition */

/* How many times a prompt may get the same unattended answer (the batch
   string, or the end of console input) without a value before the read
   gives up as if "!e" had been typed. */
#define TST_READ_TRIES 3

/* One record per parameter read in the current test, in the order of first
   reading; a later read of the same name updates it. */
typedef struct _TstParam {
    struct _TstParam* next;
    char* name;
    char* value;     /* the text last assigned */
    int type;
    char* choices;   /* select and bits */
    int size;        /* text: the buffer's size */
    char* help;
    void* ptr;       /* the caller's variable */
} TstParam;

/* A definition: -D ones last for the whole test; typed ones serve the
   first read of their name and are then removed. */
typedef struct _TstDefine {
    struct _TstDefine* next;
    char* name;
    char* value;
    int lasting;
} TstDefine;

/* Read-source state; the driver sets it back to -2 before every test. */
void tstSetReadState(int state);
int tstGetReadState(void);
int tstGetNavStatus(void);
/* At the start of a run: no test has been sent elsewhere by an unattended
   answer yet. */
void tstForgetNavigations(void);
/* 1 when a read of the current test gave up on its own as with "!e" (an
   unattended source kept giving it nothing it could use, or would have
   brought the walk back); an operator's own "!e" does not count. The
   driver clears it before every test. */
int tstReadGaveUp(void);
void tstClearReadGaveUp(void);

/* Before each test: the -D value as a command list whose definitions last
   the whole test. 1 when there is no -D value, else as ParseInput. */
int tstApplyDefines(void);
/* After each test: frees parameter records and definitions and switches
   reading from the parameters file off. */
void tstEndDefines(void);

int tstReadInt(int* value, const char* name, const char* def,
               const char* help);
int tstReadLong(int32_t* value, const char* name, const char* def,
                const char* help);
/* Stores the low 16 bits of the number read. */
int tstReadShort(short* value, const char* name, const char* def,
                 const char* help);
int tstReadFloat(float* value, const char* name, const char* def,
                 const char* help);
int tstReadDouble(double* value, const char* name, const char* def,
                  const char* help);
/* At most size - 1 characters, always terminated. */
int tstReadText(char* buffer, int size, const char* name, const char* def,
                const char* help);
/* The 0-based index of the choice equal to the answer (case counts). */
int tstReadSelect(int* index, const char* name, const char* choices,
                  const char* def, const char* help);
/* Bit i for each named choice i, the names separated by the choices'
   separator. */
int tstReadBits(int* mask, const char* name, const char* choices,
                const char* def, const char* help);

/* Element i is read as "name[i]"; stops at the first read that returns 0.
   0 for a count of 0 or a NULL array. */
int tstReadIntArray(int* values, const char* name, int count,
                    const char* def, const char* help);
int tstReadLongArray(int32_t* values, const char* name, int count,
                     const char* def, const char* help);
int tstReadShortArray(short* values, const char* name, int count,
                      const char* def, const char* help);
int tstReadFloatArray(float* values, const char* name, int count,
                      const char* def, const char* help);
int tstReadDoubleArray(double* values, const char* name, int count,
                       const char* def, const char* help);

/* A "Pause" prompt whose answer is interpreted as commands but sets no
   value. 1 to go on, 0 on quit or navigation or an empty answer without a
   default. */
int tstPause(const char* def, const char* help);

/* For a body that asks again for a value it cannot use: 1 to ask again.
   When the value came from a source that would give it again (a -D
   definition, the parameters file, the batch string, the end of console
   input), the TST_READ_TRIES-th call prints why, sets the navigation code
   of "!e" and returns 0; the body then ends. Start *tries at 0:
       int tries = 0;
       for (;;) {
           if (!tstReadInt(&n, "&n", "1", "1..9")) return TST_UNDEF;
           if (n >= 1 && n <= 9) break;
           if (!tstReadRetry(&tries, "&n")) return TST_UNDEF;
       }
*/
int tstReadRetry(int* tries, const char* name);

/* A ROI offset (low 0) or side (low 1) that a test passes to the library
   as typed: a value below low is one the library refuses, so the test
   could not judge the call, and it is refused at its question ("NAME=V is
   refused: a ROI offset is 0 or more"), asked again and given up as with
   "!e" when an unattended source keeps giving it. A ROI that reaches past
   the image, however far, is taken: the library cuts it at the image's
   edges. 1 when a value was stored, 0 when the body is to end. */
int tstReadRoiValue(int* value, const char* name, const char* def, const char* help, int low);

/* Size and count bounds. A bound or step that feeds a test's loop, or the
   size of its images, has a largest usable value: past it a loop counter
   would leave the int range and the loop would never end, or an image
   would have a row or a size that the header's int fields cannot hold.
   Such a value is refused: tstReadBound asks again, like the bounded reads
   of tstReadRetry, while the value is below low or above high, each time
   with a line that names the value and the bound it passes, and gives up
   as with "!e" when an unattended source keeps giving it. 1 when a usable
   value was stored, 0 when the body is to end. */
int tstReadBound(int* value, const char* name, const char* def,
                 const char* help, int low, int high);

/* What a bound reaches, to find its high: the largest image of the test
   so far (0 = not known yet, taken as 1) and the largest loop end read so
   far, which every counter that a step moves stays below. */
typedef struct {
    int sampleBytes;   /* bytes of one sample of the test's widest depth;
                          0: the values size no image */
    int width, height, channels;
    int largestEnd;
    int tileProducts;  /* tile sides grow by multiplication, not addition */
} TstReach;

/* What a value is to the test's loops and images. */
#define TST_REACH_NONE     0  /* neither: no upper limit */
#define TST_REACH_LOOP     1  /* the end of a loop stepping by one */
#define TST_REACH_WIDTH    2  /* the largest width of the images, and a loop end */
#define TST_REACH_HEIGHT   3  /* the largest height, and a loop end */
#define TST_REACH_SIDE     4  /* the largest width and height at once */
#define TST_REACH_CHANNELS 5  /* the largest channel count, and a loop end */
#define TST_REACH_STEP     6  /* the step of a loop up to one of the ends read */
#define TST_REACH_TILE     7  /* p of a tile-side step of 8 x p, the tile sides
                                 held within the image sides read */
/* A ROI's x (y) offset, which the test passes on as typed: the table's
   rows "&wmin", "&wmax" and "&wstep" ("&h...") come before it. It is
   refused at its question unless a ROI of one pixel at it fits the widest
   (tallest) image that range reaches. Read by tstReadBoundTable alone. */
#define TST_REACH_XOFFSET  8
#define TST_REACH_YOFFSET  9

/* The largest value of the given kind with which every loop counter stays
   an int and every image of the reach stays describable. */
int tstReachHigh(const TstReach* reach, int kind);
/* tstReadBound with low and the high of kind; a value stored is added to
   the reach. */
int tstReadReach(int* value, const char* name, const char* def,
                 const char* help, int low, int kind, TstReach* reach);
/* The largest side s such that an image of s by rows pixels (rows 0: s by
   s) of pixelBytes bytes each, with row padding, has a row size and an
   image size that fit an int. */
int tstSideHigh(int pixelBytes, int rows);

/* A row of a table of bounded parameters. */
typedef struct {
    const char* name;
    const char* def;
    const char* help;
    int bound;      /* asked again while the value is below it */
    int kind;       /* TST_REACH_*: what the value feeds */
} TstBoundParam;
/* The first n parameters of the table into values, in table order, each
   with tstReadReach; 1 when all were read, 0 as soon as a read gave none
   (the later ones are not asked). */
int tstReadBoundTable(int* values, const TstBoundParam* table, int n,
                      TstReach* reach);

/* 1 when an image of width by height pixels of pixelBits bits each, with
   row padding, has a row size and an image size that fit an int (sides
   below 1 count as 1). */
int tstImageFits(int64_t width, int64_t height, int pixelBits);

/* 1 when an image of width by height pixels of pixelBits bits each, in
   planes planes, has rows of the library's layout (the row's bytes rounded
   up to align) and a size that fit an int: what the library makes. */
int tstLayoutFits(int64_t width, int64_t height, int pixelBits, int planes, int align);
/* 1 when whole tiles of tileW x tileH (both 1 or more) over an image of
   width x height pixels (a side below 1 counts as one tile) of pixelBytes
   bytes each fit in 2 GB: the store of the test's tile kit. */
int tstTilesFit(int64_t width, int64_t height, int tileW, int tileH, int64_t pixelBytes);
/* A value the library is certain to refuse outside low..high, as the test
   passes it on: refused at its question in a line "NAME=V is refused:
   RULE", asked again and given up as with "!e" when an unattended source
   keeps giving it. 1 when a value was stored, 0 when the body is to end. */
int tstReadWithin(int* value, const char* name, const char* def, const char* help, int low,
                  int high, const char* rule);

/* A set of choices that the test runs one case for each of: an empty set
   leaves it nothing to run, so it is refused at its question in a line
   "NAME= is refused: it sets no WHAT, and at least one is needed", asked
   again and given up as with "!e" when an unattended source keeps giving
   it. 1 when a set of one choice or more was stored, 0 when the body is to
   end. */
int tstReadSomeBits(int* mask, const char* name, const char* choices, const char* def,
                    const char* help, const char* what);

/* Two sides of one image (or tile, or mask) that the library takes when
   they are 1 or more and the image of both fits its layouts: what that
   image is, to the reader. */
typedef struct {
    const char *wKey, *wDef, *wHelp, *hKey, *hDef, *hHelp;
    const char* sideRule;   /* "a tile side is 1 or more" */
    const char* what;       /* "a tile" */
    const char* pixels;     /* "three 32-bit channels" */
    int (*fits)(int w, int h);
    int multiple;           /* every side a multiple of it */
} TstSides;
/* Reads the two sides, each refused below 1 with sideRule, and refuses one
   of them at its question while the image of both does not fit ("W=V is
   refused: this test keeps WHAT of WxH pixels of PIXELS within 2 GB") or
   while it is not a multiple of s->multiple; the side refused for size is
   the one that cannot fit even with the other at 1, else the one typed
   farther from its default. Asked again and given up as with "!e" when an
   unattended source keeps giving them. 1 when both were stored, 0 when the
   body is to end. */
int tstReadSides(int* w, int* h, const TstSides* s);
/* Texts that hold sizes (lists, definitions) are bounded as a whole. A
   check returns 1 when every value of text is usable; otherwise 0, with
   the refused value as the text writes it in item and why in reason
   (both terminated within their sizes). */
typedef int (*TstTextCheck)(const char* text, const void* context, char* item, int itemSize,
                            char* reason, int reasonSize);
/* A text read (tstReadText, or a read that takes defaults by itself). */
typedef int (*TstTextRead)(char* buffer, int size, const char* name, const char* def,
                           const char* help);
/* read, then check: a refused text is named in a line ("NAME=ITEM is
   refused: REASON"), asked again and given up as with "!e" when an
   unattended source keeps giving it, as tstReadBound does. 1 when a
   usable text was stored, 0 when the body is to end. */
int tstReadBoundText(char* buffer, int size, const char* name, const char* def,
                     const char* help, TstTextRead read, TstTextCheck check,
                     const void* context);

/* The common core of the reads; choices for select and bits, size for
   text. */
int tstReadValue(void* value, const char* name, int type, const char* choices,
                 int size, const char* def, const char* help);

/* Interprets one answer line as ';'-separated read commands for the read
   of key. 0 when a command navigated or memory ran out, else 1. */
int ParseInput(void* value, const char* key, const char* line, int type,
               const char* choices, int size, const char* help, int lasting);

/* The "?" commands: x is the character after the '?' ('\0', '?', 'h', 'l'
   or 'L'). */
void tstShowTestSource(TstTest* test, int x, const char* name,
                       const char* def, const char* help);

#endif
