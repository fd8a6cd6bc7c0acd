/*
 * cj_rows.h - hand-written bad-argument cases written as rows of a table.
 *
 * A row sets header fields of the test's images (they stay set for the
 * rows after it), changes at most two of the call's scalar arguments from
 * their valid values for its own call, and names the lines it prints. A line
 * is a format with at most one value: a header field of an image, the
 * image's address, one of the call's arguments, or none.
 *
 *     static const double cdbMirrorValid[] = {0};
 *     static const CjRow cdbMirrorRows[] = {
 *         {1, {{1, CJ_DEPTH, VEK_DEPTH_8S}}, 0, {},
 *          2, {{"srcImage->depth = %d\n", 0, CJ_DEPTH},
 *              {"dstImage->depth = %d\n", 1, CJ_DEPTH}}},
 *         {0, {}, 1, {{0, 2}}, 1, {{"flipAxis = %d\n", 0, CJ_ROW_ARG}}},
 *     };
 *     cjRunRows(run, cdbMirrorRows, 2, cdbMirrorValid, 1, cdbMirrorCall);
 */
#ifndef CJ_ROWS_H
#define CJ_ROWS_H

#include "cj_body.h"

/* Fields beyond those of cj_body.h: the ROI's size, and the fields of a
   line that shows no header field. */
enum {
    CJ_ROI_WIDTH = 16,
    CJ_ROI_HEIGHT,
    CJ_ROW_ARG,      /* the call's argument number `image`, printed as an int */
    CJ_ROW_ARGF,     /* the same, printed as a double */
    CJ_ROW_ADDRESS,  /* the image's header address */
    CJ_ROW_TEXT      /* the format alone */
};

#define CJ_ROW_MAX_ARGS 8

typedef struct CjRowLine {
    const char* format;
    int image;       /* or the argument's number for CJ_ROW_ARG(F) */
    int field;
} CjRowLine;

typedef struct CjRowArg {
    int arg;
    double value;
} CjRowArg;

typedef struct CjRow {
    int nSets;
    CjSet sets[4];
    int nArgs;       /* the arguments this row changes for its call */
    CjRowArg args[2];
    int nLines;
    CjRowLine lines[3];
} CjRow;

/* The lines that several tests show for a source (image 0) and a
   destination (image 1) that disagree. */
#define CJ_ROW_DEPTH_PAIR                                                   \
    {"srcImage->depth = %d\n", 0, CJ_DEPTH}, {"dstImage->depth = %d\n", 1, CJ_DEPTH}
#define CJ_ROW_ORDER_PAIR                                                   \
    {"srcImage->dataOrder = %d\n", 0, CJ_DATAORDER},                        \
    {"dstImage->dataOrder = %d\n", 1, CJ_DATAORDER}
#define CJ_ROW_ORIGIN_PAIR                                                  \
    {"srcImage->origin = %d\n", 0, CJ_ORIGIN}, {"dstImage->origin = %d\n", 1, CJ_ORIGIN}

/* The call of a row: the test's images and the row's arguments. */
typedef void (*CjRowCall)(CjBadArgsRun* run, const double* args);

/* The header field (a CJ_ field code, ROI size included) of an image. */
int* cjRowField(VekImage* image, int field);

/* Runs the rows in order, each as one case of cjCaseCall, with the valid
   arguments but those the row changes. */
void cjRunRows(CjBadArgsRun* run, const CjRow* rows, int nRows, const double* valid,
               int nArgs, CjRowCall call);

#endif
