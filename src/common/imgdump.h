/*
 * imgdump.h - a whole image printed for debugging: every header field by
 * name, the ROI and every pixel value of the whole image (not only its
 * ROI). Every line goes through tstWrite with the caller's flags, so a
 * dump lands where the caller's class and targets send it.
 */
#ifndef IMGDUMP_H
#define IMGDUMP_H

#include "vek.h"

/* Header, ROI and data between ">>>>" and "<<<<" lines; a NULL image is
   reported as such and nothing more is printed. */
void dumpImage(int twFlags, VekImage* image, const char* title);
void dumpHeader(int twFlags, VekImage* image);
/* NULL prints "Image has no ROI." */
void dumpRoi(int twFlags, VekROI* roi);
/* Every value of 8u, 8s, 16u, 16s, 32s and 32f images; other depths and
   images without data print a line that says so. */
void dumpData(int twFlags, VekImage* image);

#endif
