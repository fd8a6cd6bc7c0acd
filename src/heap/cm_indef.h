/*
 * cm_indef.h - image definitions: the short texts from which tests get
 * their images ("dword,w=55,h=52,nc=1,pict=band",
 * "mqw,mw=33,mh=23,maskPict=check,mrx=0") and the record they are read
 * into.
 *
 * There is one definition at a time: translateImage resets tvekImageDef
 * and reads a text into it, and the image builders (cm_in.h) read the
 * record at once. A field the definition gives is taken from the record;
 * one it leaves open comes from the builder's template image, else from the
 * record's defaults.
 */
#ifndef CM_INDEF_H
#define CM_INDEF_H

#include "vek.h"

/* States of the ROI, mask, mask ROI and tiles. */
#define TVEK_DEF_GIVEN 0   /* fields given */
#define TVEK_DEF_NULL  1   /* "roi=null", "mask=null", "tile=null" */
#define TVEK_DEF_UNSET 2   /* not mentioned */

#define TVEK_DEF_FILE_SIZE 1024
#define TVEK_DEF_PICT_SIZE 64

/* Which fields a definition gives: 1 not given, 0 given. */
typedef struct {
    int nChannels, alphaChannel, depth, colorModel, channelSeq;
    int dataOrder, origin, align, height, width;
    int roiCoi, roiXOffset, roiYOffset, roiHeight, roiWidth;
    int maskAlign, maskHeight, maskWidth;
    int maskRoiXOffset, maskRoiYOffset, maskRoiWidth, maskRoiHeight;
    int tileWidth, tileHeight;
} TvekDefFlags;

typedef struct {
    /* The given header fields, border modes and constants; a holder only,
       never an image of its own. */
    VekImage image;
    VekImage defImage;       /* 3 channels "RGB"/"BGR", 8u, pixel order,
                                bottom-left, align 8, 120 x 60 */
    VekROI roi;              /* given ROI fields */
    VekROI defRoi;           /* coi 0, offsets 0 */
    VekImage mask;           /* given align, width and height of the mask */
    VekImage defMask;        /* align 8 */
    VekROI maskRoi;          /* given mask-ROI offsets and size */
    int tileWidth, tileHeight;          /* given */
    int defTileWidth, defTileHeight;    /* 64 x 64 */
    char file[TVEK_DEF_FILE_SIZE];      /* BMP file of the image */
    char pict[TVEK_DEF_PICT_SIZE];      /* picture text (cm_pattern.h) */
    char maskFile[TVEK_DEF_FILE_SIZE];
    char maskPict[TVEK_DEF_PICT_SIZE];
    TvekDefFlags notGiven;
    int roiState, maskState, maskRoiState, tileState;
} TvekImageDef;

extern TvekImageDef tvekImageDef;

/* Every flag 1, every state TVEK_DEF_UNSET, the texts empty, no borders,
   the defaults in place. The given values themselves stay. */
void tvekResetImageDef(void);

/* Reads a definition (NULL counts as "") into tvekImageDef. 1 when the
   whole text was read; 0 on a bad word, reported as error -115 "Bad lexem
   in image definition: %s.", or, without a report, on a second depth word
   of another depth while the exit-unsupported setting is on. File names
   keep their case; every other word is read in small letters. */
int translateImage(const char* definition);

/* Reads a definition as translateImage does, into *into, leaving
   tvekImageDef as it was and reporting nothing: for a read that checks
   the values before any image is built. 1 when the whole text was read
   (into then holds what a build would use). */
int tvekScanImageDef(const char* definition, TvekImageDef* into);

/* The first word the last tvekScanImageDef could not read (a side,
   alignment or tile side of 0 among them), or "" when it read every word
   it met. */
const char* tvekScanBadWord(void);

/* 1 when a typed definition holds no word that translateImage cannot
   read. Otherwise 0, with why in reason (terminated within reasonSize): the
   word, as "an image definition cannot read "WORD"". A text whose
   reading stops without a bad word (a second depth word while the
   exit-unsupported setting is on) counts as readable: the builders judge
   it. */
int tvekImageDefReadable(const char* definition, char* reason, int reasonSize);

/* The help text of definition prompts. */
const char* tvekImageDefHelp(void);

#endif
