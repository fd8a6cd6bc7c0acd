/*
 * fltarea.h - the area a filter test's source and destination share: their
 * compatibility, the common width, height and channels, and the one mask
 * made from both images' masks.
 */
#ifndef FLTAREA_H
#define FLTAREA_H

#include "vek.h"

/* 1, or 0 when the depths differ, the first letters of the channel
   sequences differ, or both images have a channel of interest and the two
   differ. */
int fltImagesCompatible(const VekImage* a, const VekImage* b);

/* 0 with the outputs untouched when the images are not compatible; else 1
   with the common area: the smaller ROI width and height (an image without
   a ROI counts with its size; each ROI is cut at its image's edges),
   further limited by each mask's ROI (or the mask's size), and the
   channels from the larger first channel to the smaller last channel. An
   image's channels are its channel of interest alone, or 1 to nChannels
   without the last one when alphaChannel is set. */
int fltCommonArea(const VekImage* src, const VekImage* dst, int* width, int* height,
                  int* firstChannel, int* lastChannel);

/* A new 1u one-channel "GRAY" mask without ROI, top-left origin, *width x
   *height (the common area's), holding from its origin the AND of the
   masks' ROI parts when both images have a mask, else the one mask's ROI
   part; the data order and alignment are those of src's mask when it has
   one, else dst's. NULL when neither image has a mask, or when the mask
   cannot be made or filled. The caller frees it with vekDeallocate
   (VEK_IMAGE_ALL). */
VekImage* fltCombineMasks(const VekImage* src, const VekImage* dst, int* height, int* width);

#endif
