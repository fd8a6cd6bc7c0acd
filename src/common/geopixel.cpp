/*
 * geopixel.cpp - values of any image by (x, y, channel), random fills,
 * printed images and headers, and the value-by-value comparison of the
 * warp-geometry tests.
 */
#include "geopixel.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

#include "cm_tile.h"
#include "tstcore.h"
#include "tstrand.h"
#include "tstview.h"

// Gives the geometry tests one view of pixel data as doubles, whatever the depth, channel order or
// tiling. Reads and writes go through geoOpen, which finds the plain data or fetches the tile
// holding the element, then geoPixelPtr, which turns the place into an address, and last geoClose,
// which releases the tile. Filling, printing and comparing are loops over those single-value
// calls. The comparison and the viewer first turn a tiled image into a plain copy, which they
// delete themselves.
void geoAllocateImage(VekImage* image, int doFill, double value)
{
    if (image->depth == VEK_DEPTH_32F)
        vekAllocateImageFP(image, doFill, (float)value);
    else
        vekAllocateImage(image, doFill, (int)value);
}

/* Bytes per element: the depth code's size in bits over 8 (0 for 1u). */
static size_t elementBytes(int depth)
{
    // The unsigned shift moves a flag in bit 31 of the code down to bit 28, where the mask drops
    // it, so only the size is left: 0x80000008 gives 0x10000001 and then 1, the same as plain 8.
    return (size_t)(((unsigned)depth >> 3) & 0x0FFFFFFFu);
}

char* geoPixelPtr(VekImage* image, int x, int y, int channel)
{
    // For 1u this is 0, so x drops out of both sums below. The result is then the start of the
    // row, and the caller picks byte and bit itself.
    size_t b = elementBytes(image->depth);
    size_t step = (size_t)image->widthStep;
    // Planes follow one another, each widthStep x height bytes long: with a step of 64 and 10
    // rows, channel 2 begins 1280 bytes in.
    if (image->dataOrder == VEK_DATA_ORDER_PLANE)
        return image->imageData + (size_t)y * step + (size_t)x * b +
               (size_t)channel * step * (size_t)image->height;
    // Channels lie side by side within a pixel: for 16-bit data with 3 channels, x = 5 and channel
    // 2 the offset in the row is 2 * (2 + 5 * 3) = 34 bytes.
    return image->imageData + (size_t)y * step + b * ((size_t)channel + (size_t)x * image->nChannels);
}

/* The element's place: in the plain image itself, or in the tile that
   holds it, taken from the image's callback in mode (read or write). */
typedef struct {
    VekImage* image;     /* whose data holds the element */
    VekImage* tiled;     /* the tiled image, or NULL */
    int tx, ty;
    int x, y;
} GeoPlace;

// Returns 1 with a place that must be handed to geoClose, or 0 with nothing held, in which case
// geoClose must not be called. The mode goes to the callback of a tiled image only.
static int geoOpen(GeoPlace* place, VekImage* image, int x, int y, int mode)
{
    // A NULL here is what tells geoClose that there is no tile to release and no header to free.
    place->tiled = NULL;
    place->image = image;
    place->x = x;
    place->y = y;
    if (!image->tileInfo) return 1;
    VekTileInfo* tiles = image->tileInfo;
    place->tx = x / tiles->width;
    place->ty = y / tiles->height;
    // The callback has to run before tileData is read below, since it is the call that makes the
    // requested tile available there.
    tiles->callBack(image, place->tx, place->ty, mode);
    // A temporary header with the image's own layout but one tile's size, so geoPixelPtr can treat
    // the tile as a small plain image, using the header's step and height instead of the whole
    // image's.
    VekImage* tile = vekCreateImageHeader(image->nChannels, image->alphaChannel, image->depth,
                                          image->colorModel, image->channelSeq,
                                          image->dataOrder, image->origin, image->align,
                                          tiles->width, tiles->height, NULL, NULL, NULL, NULL);
    if (!tile) {
        // The tile was already taken, so it is given back here; the caller skips geoClose after a
        // 0.
        tiles->callBack(image, place->tx, place->ty, VEK_RELEASE_TILE);
        return 0;
    }
    tile->imageData = tiles->tileData;
    tile->imageDataOrigin = tiles->tileData;
    place->image = tile;
    place->tiled = image;
    // Coordinates inside the tile: with tiles 64 wide, x = 70 lies in tile column 1 at x = 6.
    place->x = x - place->tx * tiles->width;
    place->y = y - place->ty * tiles->height;
    return 1;
}

// Ends what a successful geoOpen began. Pointers into the tile must not be used afterwards, so
// callers finish their read or write first.
static void geoClose(GeoPlace* place)
{
    if (!place->tiled) return;
    place->tiled->tileInfo->callBack(place->tiled, place->tx, place->ty, VEK_RELEASE_TILE);
    /* The header only: its data is the tile, which the store owns. */
    place->image->imageData = NULL;
    place->image->imageDataOrigin = NULL;
    vekDeallocate(place->image, VEK_IMAGE_HEADER);
}

void geoPutPixel(VekImage* image, int x, int y, int channel, double value)
{
    GeoPlace place;
    // When no header can be made for the tile, the value is dropped and the caller is not told.
    if (!geoOpen(&place, image, x, y, VEK_GET_TILE_TO_WRITE)) return;
    VekImage* target = place.image;
    char* p = geoPixelPtr(target, place.x, place.y, channel);
    if (target->depth == VEK_DEPTH_32F) {
        float f = (float)value;
        // Copied bytewise, which puts no alignment demand on the address; the 16-bit and 32-bit
        // cases do the same.
        memcpy(p, &f, 4);
    } else {
        /* Out-of-range values keep their low bits, as a C cast of the
           64-bit integer would leave them. */
        int64_t v = (value >= -9.2e18 && value <= 9.2e18) ? (int64_t)value : INT64_MIN;
        // NaN and values beyond the limits arrive as INT64_MIN, whose low 32 bits are 0: the
        // integer depths store 0 for them, while 1u sets its bit because v itself is not 0.
        switch (target->depth) {
        case VEK_DEPTH_1U: {
            // The leftmost pixel is the highest bit: x = 10 is byte 1, mask 0x80 >> 2 = 0x20. Only
            // that bit changes, so the neighbours in the byte keep their values.
            unsigned char* byte = (unsigned char*)p + place.x / 8;
            unsigned char bit = (unsigned char)(0x80 >> (place.x % 8));
            if (v != 0)
                *byte |= bit;
            else
                *byte &= (unsigned char)~bit;
            break;
        }
        // Signed and unsigned depths share a case because the low bits are the same: -1 is stored
        // as 0xFF, and 300 (0x12C) as 0x2C = 44.
        case VEK_DEPTH_8U:
        case VEK_DEPTH_8S:
            *(uint8_t*)p = (uint8_t)v;
            break;
        case VEK_DEPTH_16U:
        case VEK_DEPTH_16S: {
            uint16_t s = (uint16_t)v;
            memcpy(p, &s, 2);
            break;
        }
        case VEK_DEPTH_32S: {
            uint32_t w = (uint32_t)v;
            memcpy(p, &w, 4);
            break;
        }
        default:
            break;
        }
    }
    geoClose(&place);
}

double geoGetPixel(VekImage* image, int x, int y, int channel)
{
    GeoPlace place;
    // A tile that cannot be opened reads as 0.0, which the caller cannot tell from a stored 0.
    if (!geoOpen(&place, image, x, y, VEK_GET_TILE_TO_READ)) return 0.0;
    VekImage* source = place.image;
    const char* p = geoPixelPtr(source, place.x, place.y, channel);
    double value = 0.0;
    // Unlike in geoPutPixel, signed and unsigned depths need separate cases here, since the byte
    // 0xFF is 255 as 8u and -1 as 8s. A double holds each of these types exactly, so nothing is
    // rounded.
    switch (source->depth) {
    case VEK_DEPTH_1U:
        value = (((const unsigned char*)p)[place.x / 8] >> (7 - place.x % 8)) & 1;
        break;
    case VEK_DEPTH_8U:
        value = *(const uint8_t*)p;
        break;
    case VEK_DEPTH_8S:
        value = *(const int8_t*)p;
        break;
    case VEK_DEPTH_16U: {
        uint16_t s;
        memcpy(&s, p, 2);
        value = s;
        break;
    }
    case VEK_DEPTH_16S: {
        int16_t s;
        memcpy(&s, p, 2);
        value = s;
        break;
    }
    case VEK_DEPTH_32S: {
        int32_t w;
        memcpy(&w, p, 4);
        value = w;
        break;
    }
    case VEK_DEPTH_32F: {
        float f;
        memcpy(&f, p, 4);
        value = f;
        break;
    }
    default:
        break;
    }
    geoClose(&place);
    return value;
}

// A const at namespace scope is local to its source file in C++; the extern declarations in
// geopixel.h are what make this table and the next visible to others.
const int geoTestDepths[4] = {VEK_DEPTH_1U, VEK_DEPTH_8U, VEK_DEPTH_16U, VEK_DEPTH_32F};

const char* const geoInterpNames[4] = {"VEK_INTER_NN", "VEK_INTER_LINEAR", "VEK_INTER_CUBIC",
                                       "VEK_INTER_SUPER_SAMPLING"};

// With draws of 0 to 32767 the quotient stays below b - a + 1, so b is the largest result: for
// 0..255 the top draw gives 32767 * 256 / 32768 = 255. Ranges of more than 32768 values have gaps;
// 0..65535 yields even numbers only.
int geoRandomInt(int a, int b)
{
    /* 64 bits: rand times a range of 65536 or more overflows an int. */
    return (int)(a + ((int64_t)tstRand() * ((int64_t)b - a + 1)) / 32768);
}

double geoRandomDouble(double a, double b)
{
    // Dividing by 32767 rather than 32768 lets both ends occur: a draw of 0 gives a, and 32767
    // gives b.
    return a + tstRand() * (b - a) / 32767;
}

// Takes one random draw per value in a fixed order, so from the same generator state a tiled and a
// plain image of equal size, channels and depth get the same values.
int geoFillRandom(VekImage* image, double lo, double hi)
{
    int isFloat = image->depth == VEK_DEPTH_32F;
    for (int c = 0; c < image->nChannels; ++c)
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
                geoPutPixel(image, x, y, c,
                            isFloat ? geoRandomDouble(lo, hi)
                                    : (double)geoRandomInt((int)lo, (int)hi));
    return image->nChannels;
}

VekImage* geoPrintImage(VekImage* image, const char* title, int twFlags)
{
    tstWrite(twFlags, "--- VEK Image: %s ---\n", title ? title : "");
    for (int c = 0; c < image->nChannels; ++c) {
        tstWrite(twFlags, "channel %d\n", c + 1);
        for (int y = 0; y < image->height; ++y) {
            for (int x = 0; x < image->width; ++x) {
                double v = geoGetPixel(image, x, y, c);
                // The step through int matters: converting a negative double straight to unsigned
                // is undefined in C++. The hex widths below are minimums, so an 8s value of -1
                // prints as ffffffff.
                unsigned u = (unsigned)(int)v;
                switch (image->depth) {
                case VEK_DEPTH_1U:  tstWrite(twFlags, " %1d", (int)v); break;
                case VEK_DEPTH_8U:
                case VEK_DEPTH_8S:  tstWrite(twFlags, " %2x", u); break;
                case VEK_DEPTH_16U:
                case VEK_DEPTH_16S: tstWrite(twFlags, " %4x", u); break;
                case VEK_DEPTH_32S: tstWrite(twFlags, " %8x", u); break;
                case VEK_DEPTH_32F: tstWrite(twFlags, " %15.6e", v); break;
                default: break;
                }
            }
            tstWrite(twFlags, "\n");
        }
        tstWrite(twFlags, "\n");
    }
    return image;
}

static const char* geoDepthName(int depth)
{
    switch (depth) {
    case VEK_DEPTH_1U:  return "1U";
    case VEK_DEPTH_8U:  return "8U";
    case VEK_DEPTH_8S:  return "8S";
    case VEK_DEPTH_16U: return "16U";
    case VEK_DEPTH_16S: return "16S";
    case VEK_DEPTH_32S: return "32S";
    case VEK_DEPTH_32F: return "32F";
    default:            return "undefined";
    }
}

int geoPrintHeader(VekImage* image, const char* title, int twFlags, int fieldMask)
{
    tstWrite(twFlags, "%s: %p\n", title ? title : "", (void*)image);
    if (fieldMask & GEO_FIELD_ID)
        tstWrite(twFlags, "ID:            %d\n", image->ID);
    if (fieldMask & GEO_FIELD_CHANNELS)
        tstWrite(twFlags, "nChannels:     %d\n", image->nChannels);
    if (fieldMask & GEO_FIELD_ALPHA)
        tstWrite(twFlags, "alphaChannel:  %d\n", image->alphaChannel);
    if (fieldMask & GEO_FIELD_DEPTH)
        tstWrite(twFlags, "depth:         %s\n", geoDepthName(image->depth));
    if (fieldMask & GEO_FIELD_ORDER)
        tstWrite(twFlags, "dataOrder:     %s\n", image->dataOrder == 0 ? "pixel" : "plane");
    if (fieldMask & GEO_FIELD_ORIGIN)
        tstWrite(twFlags, "origin:        %s\n", image->origin == 0 ? "top-left" : "bottom-left");
    if (fieldMask & GEO_FIELD_ALIGN)
        tstWrite(twFlags, "align:         %d\n", image->align);
    if (fieldMask & GEO_FIELD_WIDTH)
        tstWrite(twFlags, "width:         %d\n", image->width);
    if (fieldMask & GEO_FIELD_HEIGHT)
        tstWrite(twFlags, "height:        %d\n", image->height);
    if (fieldMask & GEO_FIELD_ROI) {
        const VekROI* roi = image->roi;
        if (roi) {
            tstWrite(twFlags, "roi:           %p\n", (const void*)roi);
            tstWrite(twFlags, "    coi:       %d\n", roi->coi);
            tstWrite(twFlags, "    xOffset:   %d\n", roi->xOffset);
            tstWrite(twFlags, "    yOffset:   %d\n", roi->yOffset);
            tstWrite(twFlags, "    width:     %d\n", roi->width);
            tstWrite(twFlags, "    height:    %d\n", roi->height);
        } else {
            tstWrite(twFlags, "roi:           (none)\n");
        }
    }
    if (fieldMask & GEO_FIELD_MASK) {
        if (image->maskROI)
            tstWrite(twFlags, "maskROI:       %p\n", (void*)image->maskROI);
        else
            tstWrite(twFlags, "maskROI:       (none)\n");
    }
    if (fieldMask & GEO_FIELD_ID_TEXT) {
        // The callback has to be checked before the %s line, which reads imageId as text up to a
        // terminating null.
        if (!image->imageId)
            tstWrite(twFlags, "imageId:       (none)\n");
        else if (image->tileInfo && tvekIsTestCallBack(image->tileInfo->callBack))
            tstWrite(twFlags, "imageId:       %p\n", image->imageId);
        else
            tstWrite(twFlags, "imageId:       %s\n", (const char*)image->imageId);
    }
    if (fieldMask & GEO_FIELD_TILES) {
        const VekTileInfo* tiles = image->tileInfo;
        if (tiles) {
            tstWrite(twFlags, "tileInfo:      %p\n", (const void*)tiles);
            tstWrite(twFlags, "    width:     %d\n", tiles->width);
            tstWrite(twFlags, "    height:    %d\n", tiles->height);
        } else {
            tstWrite(twFlags, "tileInfo:      (none)\n");
        }
    }
    if (fieldMask & GEO_FIELD_SIZE)
        tstWrite(twFlags, "imageSize:     %d\n", image->imageSize);
    if (fieldMask & GEO_FIELD_DATA)
        tstWrite(twFlags, "imageData:     %p\n", (void*)image->imageData);
    if (fieldMask & GEO_FIELD_STEP)
        tstWrite(twFlags, "widthStep:     %d\n", image->widthStep);
    tstWrite(twFlags, "\n");
    return 1;
}

int geoPrintSeparator(int twFlags)
{
    tstWrite(twFlags, "%s\n",
             "----------------------------------------------------------------------------");
    return 1;
}

int geoCompareImages(VekImage* a, VekImage* b, int relative, double tolerance,
                     double* maxError)
{
    // Copying a tiled image once spares the loop a tile fetch and release for each value. The
    // given images themselves are used when plain, hence the pointer tests before deletion at the
    // end.
    VekImage* plainA = a->tileInfo ? tvekCreateNonTiledImage(a) : a;
    VekImage* plainB = b->tileInfo ? tvekCreateNonTiledImage(b) : b;
    int count = 0;
    double largest = 0.0;
    // One failed copy is enough to end up here, and the other may still exist; the deletions below
    // test each one separately.
    if (!plainA || !plainB) {
        /* Nothing could be compared: no value may pass. */
        count = a->nChannels * a->width * a->height;
        largest = HUGE_VAL;
    } else {
        for (int c = 0; c < plainA->nChannels; ++c)
            for (int y = 0; y < plainA->height; ++y)
                for (int x = 0; x < plainA->width; ++x) {
                    double va = geoGetPixel(plainA, x, y, c);
                    double vb = geoGetPixel(plainB, x, y, c);
                    double d = fabs(va - vb);
                    // Relative to a, not b: 200 against 201 gives 1 / 200 = 0.005. Where a is
                    // close to 0 the absolute difference stays, which avoids dividing by 0.
                    if (relative && fabs(va) > 1e-7) d /= fabs(va);
                    // Written as a test for passing because a comparison with NaN is false, so a
                    // NaN difference falls through and is counted. Two equal infinities count as
                    // well, since their difference is NaN.
                    if (d <= tolerance) continue;
                    ++count;
                    // Once largest is NaN it stays so, because d > NaN is false for any later d.
                    if (isnan(d))
                        largest = NAN;
                    else if (d > largest)
                        largest = d;
                }
    }
    if (plainA && plainA != a) tvekDeleteImage(plainA);
    if (plainB && plainB != b) tvekDeleteImage(plainB);
    *maxError = largest;
    return count;
}

void geoShowImage(VekImage* image, const char* title)
{
    if (!image) return;
    if (!image->tileInfo) {
        tstVekViewer(image, title, TST_VIEWER_WAIT);
        return;
    }
    VekImage* plain = tvekCreateNonTiledImage(image);
    if (!plain) return;
    // The viewer has to be waited for, because the copy it shows is deleted right after this call.
    tstVekViewer(plain, title, TST_VIEWER_WAIT);
    tvekDeleteImage(plain);
}
