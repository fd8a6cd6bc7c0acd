/*
 * colorref.h - the suite's own colour-model conversions, against which the
 * library's are judged.
 *
 * Each routine takes (source, destination): two whole images of three
 * channels with one depth, width, height and alignment, the destination
 * allocated by the caller. No ROI, mask or tile is looked at. The routine
 * for the destination's depth runs; a depth that a conversion does not
 * list leaves the destination as it was.
 *
 * Channels: the RGB side holds R in channel 0 and B in channel 2 when its
 * channelSeq starts with 'R', else B in 0 and R in 2 (the XYZ pair always
 * takes R from channel 0); the other side holds its model's channels in
 * the model's order (H S V, H L S, X Y Z, Y U V, Y Cb Cr, L u v, Y C1 C2).
 * Integer results are truncated toward zero, clamped where the conversion
 * says so.
 */
#ifndef COLORREF_H
#define COLORREF_H

#include "vek.h"

typedef void (*tvekRefConversion)(const VekImage* src, VekImage* dst);

/* 8u, 16u and 32s. */
void tvekRefRGB2HSV(const VekImage* src, VekImage* dst);
void tvekRefHSV2RGB(const VekImage* src, VekImage* dst);
void tvekRefRGB2HLS(const VekImage* src, VekImage* dst);
void tvekRefHLS2RGB(const VekImage* src, VekImage* dst);
/* 8u, 16u, 32s and 32f. */
void tvekRefRGB2XYZ(const VekImage* src, VekImage* dst);
void tvekRefXYZ2RGB(const VekImage* src, VekImage* dst);
void tvekRefRGB2YUV(const VekImage* src, VekImage* dst);
void tvekRefYUV2RGB(const VekImage* src, VekImage* dst);
void tvekRefRGB2YCrCb(const VekImage* src, VekImage* dst);
void tvekRefYCrCb2RGB(const VekImage* src, VekImage* dst);
/* 32f only. */
void tvekRefRGB2LUV(const VekImage* src, VekImage* dst);
void tvekRefLUV2RGB(const VekImage* src, VekImage* dst);
/* 8u only. */
void tvekRefYCC2RGB(const VekImage* src, VekImage* dst);
/* 8u only: a pixel-order source into a plane-order destination, and the
   reverse; each image steps by its own widthStep. */
void tvekRefRGB2YUV_PixelToPlane(const VekImage* src, VekImage* dst);
void tvekRefYUV2RGB_PlaneToPixel(const VekImage* src, VekImage* dst);

/* One component of HLS to RGB: m1 and m2 of the conversion, hue in
   degrees (brought into 0..360 first). */
double tvekRefHlsValue(double m1, double m2, double hue);

#endif
