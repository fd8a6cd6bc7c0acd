/*
 * cmfnames.h - the words, choice lists and printable names of the colour
 * median filter tests, and the decoding of the index fields of their data
 * sets (depth, colour format, data order and alignment).
 */
#ifndef CMFNAMES_H
#define CMFNAMES_H

/* Codes of cmfText. */
#define CMF_OK              0   /* "OK" */
#define CMF_FAIL            1   /* "FAIL" */
#define CMF_UNDEF           2   /* "UNDEF" */
#define CMF_YES             3   /* "YES" */
#define CMF_NO              4   /* "NO" */
#define CMF_RESULT          5   /* "Result" */
#define CMF_ERROR           6   /* "\n\nERROR - " */
#define CMF_BAD_PARAMETER   7   /* "Bad parameter" */
#define CMF_NO_MEMORY       8   /* "Not enough memory" */
#define CMF_NOT_CREATED     9   /* "Can't be created" */
#define CMF_NOT_EXECUTED    10  /* "Can't be executed" */
#define CMF_WARNING         11  /* "\n\nWARNING - " */
#define CMF_NO_ELEMENT      12  /* format: prefix, data-set number */
#define CMF_TEST_MODE       13  /* choices, default, help: 13 to 15 */
#define CMF_INFO_OUTPUT     16  /* 16 to 18 */
#define CMF_RANDOM_START    19  /* 19 to 21 */

/* The text of a code, or NULL for a code outside 0..21. */
const char* cmfText(int code);

/* A name text, or NULL. kind 0..8 colour models ("RGB", "GRAY", "HSV",
   "HLS", "XYZ", "YUV", "YCr", "YCC", "LUV"); 10..22 channel sequences ("G",
   "GRAY", "BGR", "BGRA", "RGB", "RGBA", "HSV", "HLS", "XYZ", "YUV", "YCr",
   "YCC", "LUV"); 9 and 23 the name that value holds as four characters when
   it is "G", "RGB", "BGR", "RGBA", "BGRA" or "GRAY"; 24 a library depth
   code ("1U" ... "32F"); 25 a data order ("PIXEL", "PLANE"); 26 an origin
   ("TL", "BL"); 27 an alignment ("4", "8", "16", "32"); 28 a dither code
   ("NONE" 1, "FS" 2, "JJH" 4, "STUCKEY" 8, "BAYER" 16); 29 a palette
   conversion ("NONE" 0, "POPULATE" 1, "MEDCUT" 2). */
const char* cmfAttrName(int kind, int value);

/* Index fields of a data set; -1 for an index outside the table. Depths
   1u, 8u, 8s, 16u, 16s, 32s, 32f; orders pixel, plane; alignments 4, 8,
   16, 32. */
int cmfDepthByIndex(int index);
int cmfOrderByIndex(int index);
int cmfAlignByIndex(int index);

/* 0: 3 channels "RGB"/"RGB"; 1: 4 channels with alpha 4, "RGB"/"RGBA"; 2:
   3, "RGB"/"BGR"; 3: 4 with alpha 4, "RGB"/"BGRA". The names go into
   4-character fields like the header's (zero-padded, no terminator when
   all four are used). Each output may be NULL. nChannels, or -1 with the
   outputs untouched. */
int cmfColorFormat(int index, int* nChannels, int* alphaChannel, char* colorModel,
                   char* channelSeq);

#endif
