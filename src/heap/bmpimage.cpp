/*
 * bmpimage.cpp - BMP picture files to and from library images through the
 * library's DIB conversions.
 *
 * The library judges the calls by its error status; a status left by an
 * earlier call must neither fail a good read nor be lost, so it is put back
 * when the conversion succeeds.
 */
#include "bmpimage.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Turns BMP files into library images and back, with the vek DIB conversions doing the pixel work.
// Reading takes the header block and pixel block from bmpReadSplit, chooses channels, depth and
// origin from the info header, creates and allocates an image, and converts into it. Writing goes
// the other way: it builds a packed DIB with a grey table, lets the library fill in the rows and
// puts a file header in front. Both directions clear the library's global error status before
// their calls, judge the outcome by it, and put the earlier status back only on success.
VekImage* ReadBmpImageAs(const char* path, int dataOrder, int align)
{
    BmpSplit split;
    if (!bmpReadSplit(path, &split)) return NULL;
    const BITMAPINFOHEADER* ih = split.header;
    const unsigned char* table = (const unsigned char*)split.header + BMP_INFO_HEADER_SIZE;
    VekImage* image = NULL;
    // Negated in 64 bits because the lowest 32-bit height has no positive int: -2147483648 becomes
    // 2147483648, which the INT_MAX test below then refuses.
    int64_t height = ih->biHeight < 0 ? -(int64_t)ih->biHeight : ih->biHeight;

    if (ih->biPlanes != 1 || ih->biCompression != BI_RGB) {
        // The reason is kept for bmpErrorText; the caller reports the read.
        bmpSetErrorText("%s: %u planes, compression %u",
                 path, ih->biPlanes, ih->biCompression);
    } else if (ih->biWidth <= 0 || height == 0 || height > INT_MAX) {
        bmpSetErrorText("%s: a picture of %d x %d pixels",
                 path, ih->biWidth, ih->biHeight);
    } else {
        int nChannels = 1, alpha = 0, depth = VEK_DEPTH_8U;
        switch (ih->biBitCount) {
        case 1:
            depth = VEK_DEPTH_1U;
            break;
        case 16:
        case 24:
            nChannels = 3;
            break;
        case 32:
            nChannels = 4;
            alpha = 4;
            break;
        // Palette pictures stay at one channel only if every entry in use is grey; the first
        // coloured entry settles it as three.
        default: {
            uint64_t used = ih->biClrUsed;
            if (used == 0 && ih->biBitCount == 4) used = 16;
            if (used == 0 && ih->biBitCount == 8) used = 256;
            // bmpReadSplit made sure the header block holds tableEntries entries, so this bound
            // keeps the scan inside that block.
            if (used > split.tableEntries) used = split.tableEntries;
            for (uint64_t i = 0; i < used; i++) {
                const unsigned char* e = table + 4 * i;
                // The fourth byte of an entry is not a colour and is left out of the comparison.
                if (e[0] != e[1] || e[1] != e[2]) {
                    nChannels = 3;
                    break;
                }
            }
            break;
        }
        }
        const char* model = nChannels == 1 ? "GRAY" : nChannels == 3 ? "RGB" : "RGBA";
        const char* seq = nChannels == 1 ? "G" : nChannels == 3 ? "BGR" : "BGRA";
        int origin = ih->biHeight >= 0 ? VEK_ORIGIN_BL : VEK_ORIGIN_TL;

        int before = vekGetErrStatus();
        // Starting from 0 lets each step below run only if the one before it raised no error.
        vekSetErrStatus(0);
        image = vekCreateImageHeader(nChannels, alpha, depth, model, seq, dataOrder,
                                     origin, align, ih->biWidth, (int)height, NULL,
                                     NULL, NULL, NULL);
        if (image && vekGetErrStatus() == 0) vekAllocateImage(image, 0, 0);
        if (image && vekGetErrStatus() == 0 && image->imageData)
            vekConvertFromDIBSep(split.header, split.bits, image);
        // A header without usable pixels must not reach the caller, so a failure at any step frees
        // what was made and yields NULL.
        if (image && (vekGetErrStatus() != 0 || !image->imageData)) {
            vekDeallocate(image, VEK_IMAGE_ALL);
            image = NULL;
        }
        if (image) vekSetErrStatus(before);
    }
    // Reached after refusals as well as conversions, so the two blocks are released on every path
    // that follows a successful split.
    bmpFreeSplit(&split);
    return image;
}

VekImage* ReadBmpImage(const char* path)
{
    return ReadBmpImageAs(path, VEK_DATA_ORDER_PIXEL, VEK_ALIGN_4BYTES);
}

int WriteBmpImage(const char* path, const VekImage* image)
{
    if (!path || !image) return 0;
    int bits = 0, colours = 0;
    // bits stays 0 for any layout without a BMP form here, such as four channels without alpha,
    // and that ends the write before a file is created.
    if (image->depth == VEK_DEPTH_1U) {
        bits = 1;
        colours = 2;
    } else if (image->depth == VEK_DEPTH_8U || image->depth == VEK_DEPTH_8S) {
        if (image->nChannels == 1) {
            bits = 8;
            colours = 256;
        } else if (image->nChannels == 3) {
            bits = 24;
        } else if (image->nChannels == 4 && image->alphaChannel) {
            bits = 32;
        }
    }
    if (bits == 0 || image->width <= 0 || image->height <= 0) return 0;

    // Rows are padded to 32 bits: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 gives 4 words,
    // so 16 bytes.
    uint64_t rowBytes = ((uint64_t)bits * (uint64_t)image->width + 31) / 32 * 4;
    uint64_t bitsBytes = rowBytes * (uint64_t)image->height;
    uint64_t fileBytes = BMP_FILE_HEADER_SIZE + BMP_INFO_HEADER_SIZE + 4 * colours + bitsBytes;
    if (fileBytes > UINT32_MAX) return 0;
    // The library writes the rows of the DIB, which need not fit in the
    // image's own imageSize (plane order, or a tiled image without data).
    uint64_t room = bitsBytes > (uint64_t)(image->imageSize > 0 ? image->imageSize : 0)
                        ? bitsBytes
                        : (uint64_t)image->imageSize;
    // 1064 is the 40-byte header plus 256 table entries of 4 bytes, the largest table used. Zero
    // filling also sets compression to BI_RGB and clears the fourth byte of the entries.
    BITMAPINFOHEADER* dib = (BITMAPINFOHEADER*)calloc(1, (size_t)room + 1064);
    if (!dib) return 0;
    dib->biSize = BMP_INFO_HEADER_SIZE;
    dib->biWidth = image->width;
    // A negative height marks the first row as the top one, the counterpart of the origin choice
    // in ReadBmpImageAs.
    dib->biHeight = image->origin == VEK_ORIGIN_TL ? -image->height : image->height;
    dib->biPlanes = 1;
    dib->biBitCount = (uint16_t)bits;
    dib->biClrUsed = (uint32_t)colours;
    unsigned char* table = (unsigned char*)dib + BMP_INFO_HEADER_SIZE;
    for (int i = 0; i < colours; i++) {
        // Two entries give levels 0 and 255; with 256 entries each index is its own level.
        unsigned char level = (unsigned char)(colours == 2 ? i * 255 : i);
        table[4 * i] = table[4 * i + 1] = table[4 * i + 2] = level;
    }

    int before = vekGetErrStatus();
    vekSetErrStatus(0);
    vekConvertToDIB(image, dib, 0, 0);
    int ok = vekGetErrStatus() == 0;
    if (ok) vekSetErrStatus(before);

    if (ok) {
        // The bytes not set here or in the loop are the reserved fields and stay 0.
        unsigned char head[BMP_FILE_HEADER_SIZE] = {'B', 'M'};
        uint32_t size = (uint32_t)fileBytes;
        uint32_t off = BMP_FILE_HEADER_SIZE + BMP_INFO_HEADER_SIZE + 4 * colours;
        for (int i = 0; i < 4; i++) {
            // Shifting stores the low byte first whatever the machine's order: the 8-bit offset 14
            // + 40 + 1024 = 1078 is 0x436 and is stored as 36 04 00 00.
            head[2 + i] = (unsigned char)(size >> (8 * i));
            head[10 + i] = (unsigned char)(off >> (8 * i));
        }
        FILE* f = fopen(path, "wb");
        ok = f && fwrite(head, 1, sizeof(head), f) == sizeof(head) &&
             fwrite(dib, 1, size - BMP_FILE_HEADER_SIZE, f) == size - BMP_FILE_HEADER_SIZE;
        // Buffered data may only reach the disk on closing, so a failed close also counts as a
        // failed write.
        if (f && fclose(f) != 0) ok = 0;
    }
    free(dib);
    return ok;
}
