/*
 * cm_in.h - test images built from image definitions (cm_indef.h): a
 * library image with pixel data from a picture pattern, a BMP file or a
 * template, a ROI, a mask image with a ROI of its own, border modes and,
 * when asked for, tiles served by the test tile store.
 *
 * For every field the rule is the same: the value the definition gives,
 * else the template's when there is one, else the default. The images
 * belong to the caller, who frees them with tvekDeleteImage. Failures are
 * reported through tvekError; a builder returns NULL or 0, and an entry
 * whose later ROI, mask or mask-ROI step failed returns its image without
 * that part.
 */
#ifndef CM_IN_H
#define CM_IN_H

#include "vek.h"

/* Size of the path buffer of tvekFindBmpFile. */
#define TVEK_PATH_SIZE 1024

/* An image from a definition alone. When the definition names a file the
   image is read from it (size, depth and channels of the file; of the
   definition only data order, alignment, ROI and mask); a mask file must
   be a 1-bit picture. */
VekImage* tvekCorrectImage(const char* definition);
/* An image modelled on tmpl (may be NULL) with what the definition names
   changed: "1U,tile=null", "pict=mono_0". With no picture and the same
   depth and channels the template's pixels are copied, and the image is
   tiled when the template is. File names are not read here. */
VekImage* tvekCreateImageLike(const VekImage* tmpl, const char* definition);
/* Tile information of the definition's tile size (64 for a side not
   given) with the run's tile callback; NULL unless the definition gives a
   tile size. */
VekTileInfo* tvekCreateTileInfo(const char* definition);

/* An image read from a BMP file found by tvekFindBmpFile, in the
   definition's data order (pixel) and alignment (4). */
VekImage* tvekCreateImageFromDIBFile(const char* name);
/* path (TVEK_PATH_SIZE characters) holding the test-data directory and the
   name, or the name alone, whichever names a readable file; NULL when
   neither does. A name without a full stop gets ".bmp"; with one, the text
   from the first full stop on must be ".bmp". Names longer than 63
   characters are refused. */
char* tvekFindBmpFile(const char* name, char* path);

/* The steps of the builders, on the record translateImage has just filled;
   tmpl may be NULL. */
VekImage* tvekCreateDefinedImage(const VekImage* tmpl);
int tvekCorrectRoi(const VekImage* tmpl, VekImage* image);
int tvekCorrectMask(const VekImage* tmpl, VekImage* image);
int tvekCorrectMaskRoi(const VekImage* tmpl, VekImage* image);
/* Allocates the data and draws the picture. 1, or 0 without memory. */
int setImageData(VekImage* image, const char* picture);
/* Allocates dst's data and copies the whole data of src (same depth) into
   it with the library, following both layouts. 1, or 0. */
int copyImageData(const VekImage* src, VekImage* dst);
/* The definition's border modes and constants into the image. 1, or 0 for
   a bad definition. */
int tvekSetDefinedBorders(VekImage* image, const char* definition);

#endif
