/*
 * alpharef.h - the suite's own premultiplication, Porter-Duff compositing
 * and alpha-scaled products, against which the library's are judged.
 *
 * Each reference honours what the compositing tests vary: data order,
 * alignment, ROIs (also ROIs reaching past the image), channels of
 * interest, the destination's mask, alpha channels, alpha images,
 * premultiplied input and divide mode. Every image is addressed from its
 * own ROI origin over the region common to all of them. Results are
 * truncated toward zero and saturated to the destination's depth.
 *
 * The caller passes allocated images of one depth, and an alpha source
 * wherever a negative constant or a missing alpha image asks for one.
 */
#ifndef ALPHAREF_H
#define ALPHAREF_H

#include "vek.h"

/* One channel of one image under a ROI. Steps and the start are counted in
   elements of the depth (bits for 1u); region element (x, y) lies at
   start + y * rowStep + x * pixelStep, rows in memory order. */
typedef struct {
    char* data;
    int depth;
    int start;
    int rowStep;
    int channelStep;
    int pixelStep;
} refCursor;

/* roi may be NULL (offsets 0); channel counts from 1. */
void refRowCursorInit(refCursor* cursor, const VekImage* image,
                      const VekROI* roi, int channel);
/* The same record with its channel step and pixel step exchanged: the
   start is the same, x walks the channels from the given one on, and the
   "channel" k places further is the pixel k places further in the row. */
void refCursorInit(refCursor* cursor, const VekImage* image,
                   const VekROI* roi, int channel);

/* Limits *width and *height to the image's region under roi (the whole
   image when roi is NULL), never below 0. */
void refClipRoiSize(const VekImage* image, const VekROI* roi, int* width,
                    int* height);

/* alpha < 0 takes each pixel's own alpha channel; otherwise alpha (at most
   the depth's maximum) scales the colour channels and is written to the
   alpha channel, when the image has one. */
void refPreMultiplyAlpha(VekImage* image, int alpha);

/* compositeType is one of VEK_COMPOSITE_OVER to VEK_COMPOSITE_PLUS; any
   other value gives colour (and result alpha) 0.
   aA < 0 or aB < 0 takes that source's alpha channel. The destination's
   alpha channel is never written. */
void refAlphaCompositeC(const VekImage* srcA, const VekImage* srcB,
                        VekImage* dst, int compositeType, int aA, int aB,
                        int premulAlpha, int divideMode);

/* Alphas come from the alpha images when given (their alpha channel, or
   channel 1), else from the sources' alpha channels; without either for
   B, B's alpha is the complement of A's. The result alpha goes to
   alphaImageDst, or to dst's own alpha channel when it has one. */
void refAlphaComposite(const VekImage* srcA, const VekImage* srcB,
                       VekImage* dst, int compositeType,
                       const VekImage* alphaImageA,
                       const VekImage* alphaImageB, VekImage* alphaImageDst,
                       int premulAlpha, int divideMode);

/* dst := A * B / max and dst := src * value / max in unsigned 32-bit
   integers; max is 255 for 8u, else 65535, and a larger value (a negative
   one too) acts as max. */
void refMultiplyScale(const VekImage* srcA, const VekImage* srcB,
                      VekImage* dst);
void refMultiplySScale(const VekImage* src, VekImage* dst, unsigned value);

#endif
