/*
 * imgdump.cpp - image dumps for debugging.
 */
#include "imgdump.h"

#include <stdint.h>
#include <string.h>

#include "tstcore.h"

// Writes a readable listing of an image through tstWrite: its header fields, its region of
// interest, then every value of the whole image, the region not limiting what is listed. The flags
// go unchanged to each write. The header step reads the image without a check, so a null image has
// to be turned away first, while an absent region or absent data is reported by the step
// concerned. The depth selects the element type and number format for a shared template walk.
void dumpImage(int twFlags, VekImage* image, const char* title)
{
    tstWrite(twFlags, ">>>>\n");
    tstWrite(twFlags, "%s IMAGE DUMP:\n\n", title ? title : "");
    if (!image) {
        tstWrite(twFlags, "Image header is NULL;\n");
        return;
    }
    dumpHeader(twFlags, image);
    tstWrite(twFlags, "\n");
    dumpRoi(twFlags, image->roi);
    tstWrite(twFlags, "\n");
    dumpData(twFlags, image);
    tstWrite(twFlags, "\n");
    tstWrite(twFlags, "<<<<\n");
}

/* The four bytes of a colour model or channel sequence as a text of at most
   four characters; the field need not be terminated. */
static void dumpName(int twFlags, const char* label, const char bytes[4])
{
    char text[5];
    memcpy(text, bytes, 4);
    text[4] = '\0';
    // The quoted text ends at the first zero byte, so the numbers show what it hides: R, G, B, 0
    // prints as "RGB" {82, 71, 66, 0}. The signed char casts make bytes above 127 print as
    // negative whatever the platform's plain char is, 0xFF as -1.
    tstWrite(twFlags, "%s = \"%s\" {%d, %d, %d, %d}\n", label, text, (signed char)bytes[0],
             (signed char)bytes[1], (signed char)bytes[2], (signed char)bytes[3]);
}

// Prints the fields as they stand and follows none of the pointers, so an inconsistent header can
// still be listed. The image itself must not be null.
void dumpHeader(int twFlags, VekImage* image)
{
    tstWrite(twFlags, "Image header:\n");
    tstWrite(twFlags, "nSize            = %d\n", image->nSize);
    tstWrite(twFlags, "ID               = %d\n", image->ID);
    tstWrite(twFlags, "nChannels        = %d\n", image->nChannels);
    tstWrite(twFlags, "alphaChannel     = %d\n", image->alphaChannel);
    tstWrite(twFlags, "depth            = %d\n", image->depth);
    dumpName(twFlags, "colorModel      ", image->colorModel);
    dumpName(twFlags, "channelSeq      ", image->channelSeq);
    tstWrite(twFlags, "dataOrder        = %d\n", image->dataOrder);
    tstWrite(twFlags, "origin           = %d\n", image->origin);
    tstWrite(twFlags, "align            = %d\n", image->align);
    tstWrite(twFlags, "width            = %d\n", image->width);
    tstWrite(twFlags, "height           = %d\n", image->height);
    // The %p conversion takes a void pointer, hence the casts on typed pointers.
    tstWrite(twFlags, "roi              = %10p\n", (void*)image->roi);
    tstWrite(twFlags, "maskROI          = %10p\n", (void*)image->maskROI);
    tstWrite(twFlags, "imageId          = %10p\n", image->imageId);
    tstWrite(twFlags, "tileInfo         = %10p\n", (void*)image->tileInfo);
    tstWrite(twFlags, "imageSize        = %d\n", image->imageSize);
    tstWrite(twFlags, "imageData        = %10p\n", (void*)image->imageData);
    tstWrite(twFlags, "widthStep        = %d\n", image->widthStep);
    tstWrite(twFlags, "BorderMode       = {%d, %d, %d, %d}\n", image->BorderMode[0],
             image->BorderMode[1], image->BorderMode[2], image->BorderMode[3]);
    tstWrite(twFlags, "BorderConst      = {%d, %d, %d, %d}\n", image->BorderConst[0],
             image->BorderConst[1], image->BorderConst[2], image->BorderConst[3]);
    tstWrite(twFlags, "imageDataOrigin  = %10p\n", (void*)image->imageDataOrigin);
}

// The numbers are printed as stored, not cut to the image's edges, so they can describe an area
// partly or wholly outside it.
void dumpRoi(int twFlags, VekROI* roi)
{
    if (!roi) {
        tstWrite(twFlags, "Image has no ROI.\n");
        return;
    }
    tstWrite(twFlags, "Image ROI:\n");
    tstWrite(twFlags, "roi->coi     = %d\n", roi->coi);
    tstWrite(twFlags, "roi->xOffset = %d\n", roi->xOffset);
    tstWrite(twFlags, "roi->yOffset = %d\n", roi->yOffset);
    tstWrite(twFlags, "roi->width   = %d\n", roi->width);
    tstWrite(twFlags, "roi->height  = %d\n", roi->height);
}

/* One depth's walk: T the element type, PrintT what the format takes. The
   planes lie one after another, so the planar walk runs on through them
   row by row from imageData. */
template <typename T, typename PrintT>
static void dumpValues(int twFlags, const VekImage* image, const char* format)
{
    char columnFormat[64], channelFormat[64];
    // Formats are built in two passes: %%3d survives this one as %3d for the column number, and %s
    // is replaced by the value's format. With "%5d" the line ends in "column %3d :   %5d". The
    // longest format passed in, "%15.7e", leaves both buffers ample room.
    snprintf(columnFormat, sizeof columnFormat, "        column %%3d :   %s\n", format);
    snprintf(channelFormat, sizeof channelFormat, "        channel %s: \n", format);
    const char* data = image->imageData;
    // Widened before the multiplications below, so that row offsets are not computed in int.
    size_t step = (size_t)image->widthStep;
    // With one channel, pixel order and plane order lay out values alike, so both take this walk.
    if (image->dataOrder == VEK_DATA_ORDER_PLANE || image->nChannels == 1) {
        // Counts on across channels while the printed y restarts at 0: with height 4, row 0 of the
        // second channel is read at 4 * step.
        size_t row = 0;
        for (int c = 0; c < image->nChannels; ++c) {
            tstWrite(twFlags, "channel %3d:\n", c + 1);
            for (int y = 0; y < image->height; ++y, ++row) {
                tstWrite(twFlags, "    row %3d:\n", y);
                // Reading through T needs each row to start at an address aligned for T, which
                // depends on both imageData and widthStep.
                const T* values = (const T*)(data + row * step);
                for (int x = 0; x < image->width; ++x)
                    tstWrite(twFlags, columnFormat, x, (PrintT)values[x]);
            }
        }
        return;
    }
    for (int y = 0; y < image->height; ++y) {
        tstWrite(twFlags, "row %3d:\n", y);
        const T* values = (const T*)(data + (size_t)y * step);
        for (int x = 0; x < image->width; ++x) {
            tstWrite(twFlags, "    column %3d:\n", x);
            // Channels of a pixel are adjacent: with 3 channels, column 2 and c = 1 read element 7
            // of the row.
            for (int c = 0; c < image->nChannels; ++c)
                tstWrite(twFlags, channelFormat, (PrintT)values[(size_t)x * image->nChannels + c]);
        }
    }
}

// Elements are converted to int or double because those are what the variable argument formats
// expect; 8-bit values thus print as numbers, not characters. A new depth needs its element type,
// print type and format to agree.
void dumpData(int twFlags, VekImage* image)
{
    if (!image->imageData) {
        tstWrite(twFlags, "No data in image.\n");
        return;
    }
    switch (image->depth) {
    case VEK_DEPTH_8U:  dumpValues<uint8_t, int>(twFlags, image, "%3d"); break;
    case VEK_DEPTH_8S:  dumpValues<int8_t, int>(twFlags, image, "%3d"); break;
    case VEK_DEPTH_16U: dumpValues<uint16_t, int>(twFlags, image, "%5d"); break;
    case VEK_DEPTH_16S: dumpValues<int16_t, int>(twFlags, image, "%6d"); break;
    case VEK_DEPTH_32S: dumpValues<int32_t, int>(twFlags, image, "%11d"); break;
    // Eight significant digits are shown, so two floats that differ slightly can print alike.
    case VEK_DEPTH_32F: dumpValues<float, double>(twFlags, image, "%15.7e"); break;
    // 1u images end here too, since the walk addresses whole elements and cannot pick out single
    // bits.
    default:
        tstWrite(twFlags, "Unsupported depth for dump image data.\n");
        break;
    }
}
