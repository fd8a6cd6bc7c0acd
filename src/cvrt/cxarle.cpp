/*
 * cxarle.cpp - the run-length DIB test: a picture file is made into an
 * image, which the library writes once into an 8-bit (or 4-bit) run-length
 * DIB and once into an uncompressed DIB of the same bit count; both are
 * read back and must give equal images.  The uncompressed path is the
 * reference; the test has no run-length coder of its own.
 *
 * The compressed DIB's pixel block is as large as the library's worst-case
 * stream (the bound vek.h states) and its biSizeImage says so before the
 * call: varying rows can code longer than the uncompressed rows.
 */
#include "tst.h"
#include "tstreg.h"
#include "tstview.h"
#include "bmpfile.h"
#include "cm_dib.h"

#include <stdlib.h>
#include <string.h>

// Runs one bitmap round trip for each selected row of rleElements. The loaded DIB becomes an
// image, the image goes into two DIBs of equal bit count, each DIB is converted back into its own
// three-channel image, and the two results are compared. tstCompressionRLE drives this and
// releases what a round allocated before the next one starts, while the helpers above it size and
// build the DIBs, make image headers and compose the joint view. The outcome of all rounds gathers
// in one status value, which decides the verdict after the loop.
#define RLE_RUN   0x8C00   /* console and listing */
#define RLE_VERD  0x8E00   /* console, listing and result messages */
#define RLE_CON   0x8800   /* console only */

typedef struct {
    int compression, bits;
    const char* source;
    const char* compressedFile;
    const char* plainFile;
    const char* name;
} RleElement;

// The order of the rows matters: index e also gives the failure bit 1 << e in the status, and the
// input selections take 0 for RLE8 and 1 for RLE4.
static const RleElement rleElements[2] = {
    {VEK_BI_RLE8, 8, "g256.bmp", "Tst_RLE8.bmp", "Tst_RGB8.bmp", "RLE8"},
    {VEK_BI_RLE4, 4, "g256.bmp", "Tst_RLE4.bmp", "Tst_RGB4.bmp", "RLE4"},
};

/* Bytes of the largest stream the library writes for the size. */
static long rleBound(int bits, long width, long height)
{
    // Number of pieces of at most 255 pixels in a row, rounded up: a width of 255 gives 1, a width
    // of 256 gives 2.
    long pieces = (width + 254) / 255;
    // For 256 x 10 pixels this is 10 * (256 + 6 + 2) + 2 = 2642 bytes, against 2560 for the
    // uncompressed rows.
    if (bits == 8) return height * (width + 3 * pieces + 2) + 2;
    return height * ((width + 1) / 2 + 4 * pieces + 2) + 2;
}

/* A DIB of the element's bit count over the model's header; the pixel
   block holds the uncompressed rows, or the worst-case stream when
   compressed is set (biSizeImage then says that size). */
static BITMAPINFOHEADER* rleCreateDib(const BITMAPINFOHEADER* model, int bits, int compressed)
{
    // A negative biHeight marks a top-down DIB, so sizes are computed from its absolute value,
    // while the copied header keeps the sign.
    long width = model->biWidth;
    long height = model->biHeight < 0 ? -(long)model->biHeight : model->biHeight;
    // DIB rows are padded to a multiple of 4 bytes: a width of 5 takes 8 bytes at 8 bits and, with
    // two pixels to a byte, 4 bytes at 4 bits.
    long row = bits == 8 ? (width + 3) / 4 * 4 : ((width + 1) / 2 + 3) / 4 * 4;
    long pixels = height * row;
    if (compressed) {
        long bound = rleBound(bits, width, height);
        if (bound > pixels) pixels = bound;
    }
    // Header, palette and pixels share one block. The palette has four bytes for each possible
    // pixel value, so 1024 bytes at 8 bits and 64 at 4 bits.
    long size = 4L * (1L << bits) + 40 + pixels;
    // A block over 2147483647 bytes is refused with the same NULL as a failed malloc, so the
    // caller reports both as lack of memory. The caller releases a returned block with free().
    if (size > 0x7FFFFFFF) return NULL;
    BITMAPINFOHEADER* dib = (BITMAPINFOHEADER*)malloc((size_t)size);
    if (!dib) return NULL;
    memset(dib, 0, (size_t)size);
    // The model's header goes in first and the fields that differ are overwritten after it; in the
    // other order the model's own bit count and compression would come back.
    memcpy(dib, model, 40);
    dib->biSizeImage = (uint32_t)pixels;
    dib->biBitCount = (uint16_t)bits;
    // Zero means a full palette for the bit count, which is what the block size above allows for.
    dib->biClrUsed = 0;
    dib->biCompression = compressed ? (uint32_t)(bits == 8 ? VEK_BI_RLE8 : VEK_BI_RLE4) : VEK_BI_RGB;
    return dib;
}

// Makes only the header of a three-channel 8-bit image with the model's size, origin, order and
// alignment. The caller must still call vekAllocateImage and check imageData.
static VekImage* rleCreateImage(const VekImage* model)
{
    VekImage* image = vekCreateImageHeader(3, 0, VEK_DEPTH_8U, "RGB", "BGR", model->dataOrder,
                                           model->origin, model->align, model->width,
                                           model->height, NULL, NULL, NULL, NULL);
    return image;
}

/* The model and both path images side by side. The model is shown as the
   library reads its DIB into the paths' layout: a model of another channel
   count (g256.bmp is one gray channel) cannot be copied into the picture,
   which libvek refuses. */
static void rleShowTogether(const BITMAPINFOHEADER* modelDib, VekImage* plain,
                            VekImage* compressed)
{
    int width = plain->width, height = plain->height;
    VekROI* roi = vekCreateROI(0, 0, 0, width, height);
    VekImage* all = NULL;
    if (roi) {
        // The picture is three widths wide, and its ROI starts on the left third. Moving that ROI
        // selects where the next vekCopy lands: x offsets 0, width and 2 * width.
        all = vekCreateImageHeader(3, 0, VEK_DEPTH_8U, "RGB", "BGR", plain->dataOrder,
                                   plain->origin, plain->align, 3 * width, height, roi, NULL,
                                   NULL, NULL);
        if (all) vekAllocateImage(all, 0, 0);
    }
    VekImage* model = rleCreateImage(plain);
    if (model) vekAllocateImage(model, 0, 0);
    if (!all || !all->imageData || !model || !model->imageData) {
        tstWrite(RLE_CON, "WARNING: Can't display VEK images together because not enough memory!\n");
        if (model) vekDeallocate(model, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
        // Once the header exists the ROI is released along with it; if the header could not be
        // made, the ROI is still separate and is deleted by itself.
        if (all) vekDeallocate(all, VEK_IMAGE_HEADER | VEK_IMAGE_DATA | VEK_IMAGE_ROI);
        else if (roi) vekDeleteROI(roi);
        return;
    }
    vekConvertFromDIB(modelDib, model);
    vekCopy(model, all);
    vekDeallocate(model, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
    vekSetROI(roi, 0, width, 0, width, height);
    vekCopy(plain, all);
    vekSetROI(roi, 0, 2 * width, 0, width, height);
    vekCopy(compressed, all);
    tstVekViewer(all, "Model image; Converted via uncompressed DIB; Converted via compressed DIB",
                 TST_VIEWER_WAIT);
    vekDeallocate(all, VEK_IMAGE_HEADER | VEK_IMAGE_DATA | VEK_IMAGE_ROI);
}

TST_BODY_LINE(tstCompressionRLE);
// Reads the options, runs elements first to last and returns the verdict. The selections yield the
// position of the chosen word in its list, so synonyms are tested as ranges: for the mode, 3 to 5
// are the spellings of Custom, and 6, 7 and 8 are the words 0, 1 and 2.
static int tstCompressionRLE(void)
{
    // These starting values hold for the Default mode: both methods run, nothing is shown (6 is
    // "No") and no files are saved (3 is "No").
    int mode, method = 4, view = 6, save = 3;
    char custom[14] = "";
    if (!tstReadSelect(&mode, "&InputMode", "/Default/D/d/Custom/C/c/0/1/2", "Default",
                       "Input mode of the test parameters: Default, Custom or number of   data set element (0 - all elements)"))
        return TST_UNDEF;
    int first = 0, last = 1;
    if (mode >= 3 && mode <= 5) {
        if (!tstReadText(custom, sizeof custom, "bmpFileName", "g256.bmp",
                         "Name of test bmp-file (name format: 8.3)"))
            return TST_UNDEF;
        if (!tstReadSelect(&method, "&CompressMethod", "/RLE8/1/RLE4/2/All/A/a/0", "All",
                           "To select compress method for testing: RLE8, RLE4 or All"))
            return TST_UNDEF;
        if (!tstReadSelect(&view, "&ViewVekImages", "/All/A/a/Single/S/s/No/N/n", "All",
                           "How to show the images? (All - together, Single - one behind  another or Not show)"))
            return TST_UNDEF;
        if (!tstReadSelect(&save, "&SaveDibImages", "/Yes/Y/y/No/N/n", "Yes",
                           "Save DIB images to files? (Yes or No)"))
            return TST_UNDEF;
        if (method < 2) last = 0;
        else if (method < 4) first = 1;
    } else if (mode >= 6) {
        // Choosing an element by number turns on the joint view and the saving of both DIBs, since
        // 0 is "All" and "Yes" in those lists.
        view = 0, save = 0;
        if (mode == 7) last = 0;
        else if (mode == 8) first = 1;
    }

    // Holds -1 after a failed setup, otherwise one bit for each mismatching element: 1 for RLE8, 2
    // for RLE4, 3 for both.
    int status = 0;
    for (int e = first; e <= last; e++) {
        const RleElement* el = &rleElements[e];
        const char* name = custom[0] ? custom : el->source;
        tstWrite(RLE_RUN, "\nModel DIB file: %s", name);
        BITMAPINFOHEADER* model = tvekReadBmpFile(name);
        if (!model) {
            /* A name typed at bmpFileName is named with its key. */
            if (custom[0])
                tstWrite(RLE_RUN, "\nbmpFileName=%s cannot be used: no bitmap file of that name"
                         " can be read", custom);
            tstWrite(RLE_RUN, "\n\nEXIT REASON: Troubles with loading of a bitmap file %s !\n", name);
            tstSetResult(TST_UNDEF, "Can't load test bmp-file");
            return TST_UNDEF;
        }
        static const char* const kinds[4] = {"Uncompressed", "Compressed RLE8", "Compressed RLE4",
                                             "Uncompressed (BITFIELDS)"};
        // The colour count is printed as a double because 32 bits per pixel gives 4294967296,
        // beyond a 32-bit int. The test against 64 keeps the shift within the width of its
        // operand.
        tstWrite(RLE_RUN, "\n%16csize:   %d X %d\n%16ccolors: %.0f\n%16corigin: %s\n%16c", ' ',
                 (int)model->biWidth, model->biHeight < 0 ? -(int)model->biHeight : (int)model->biHeight,
                 ' ', (double)(1ULL << (model->biBitCount < 64 ? model->biBitCount : 0)), ' ',
                 model->biHeight < 1 ? "Top Left" : "Bottom Left", ' ');
        tstWrite(RLE_RUN, "%s\n", model->biCompression < 4 ? kinds[model->biCompression] : "");

        int clone = 0;
        VekImage* image = vekTranslateDIB(model, &clone);
        VekImage *plain = NULL, *packed = NULL;
        BITMAPINFOHEADER *plainDib = NULL, *rleDib = NULL;
        // Stays NULL while the setup succeeds. Later steps test it instead of returning early, so
        // every path from here reaches the clean-up at the end of the round.
        const char* failure = NULL;
        const char* message = NULL;
        if (!image) {
            failure = "EXIT REASON: Can't translate test DIB-image!";
            message = "Can't translate test DIB-image";
        } else {
            if (view >= 3 && view <= 5) tstVekViewer(image, "Model Image", TST_VIEWER_WAIT);
            plain = rleCreateImage(image);
            packed = rleCreateImage(image);
            if (!plain || !packed) {
                failure = "EXIT REASON: Troubles with memory allocating for the VEK image header!";
                message = "Not enough memory for VEK image header";
            } else {
                vekAllocateImage(plain, 0, 0);
                vekAllocateImage(packed, 0, 0);
                // The success of vekAllocateImage is seen from imageData, which must be set in
                // both images before any conversion.
                if (!plain->imageData || !packed->imageData) {
                    failure = "EXIT REASON: Troubles with memory allocating for the VEK image !";
                    message = "Not enough memory for VEK image data";
                } else {
                    rleDib = rleCreateDib(model, el->bits, 1);
                    plainDib = rleCreateDib(model, el->bits, 0);
                    if (!rleDib || !plainDib) {
                        failure = "EXIT REASON: Troubles with memory allocatiung of DIB image !";
                        message = "Not enough memory for DIB image";
                    }
                }
            }
        }
        if (failure) {
            tstWrite(RLE_RUN, "%s\n", failure);
            tstSetResult(TST_UNDEF, "%s", message);
            status = -1;
        } else {
            // Both calls use the same dithering and palette method, so colours lost in the
            // reduction are lost alike on both paths. That is why the results are compared with
            // each other and not with the source image, which a 4-bit DIB may be unable to
            // reproduce.
            vekConvertToDIB(image, rleDib, VEK_DITHER_NONE, VEK_PALCONV_MEDCUT);
            vekConvertToDIB(image, plainDib, VEK_DITHER_NONE, VEK_PALCONV_MEDCUT);
            if (save <= 2) {
                writeBmpFile(rleDib, el->compressedFile);
                writeBmpFile(plainDib, el->plainFile);
            }
            vekConvertFromDIB(rleDib, packed);
            vekConvertFromDIB(plainDib, plain);
            if (view >= 3 && view <= 5) {
                tstVekViewer(plain, "Converted via uncompressed DIB", TST_VIEWER_WAIT);
                tstVekViewer(packed, "Converted via compressed DIB", TST_VIEWER_WAIT);
            } else if (view <= 2) {
                rleShowTogether(model, plain, packed);
            }
            if (vekNorm(packed, plain, 1) == 0) {
                tstWrite(RLE_VERD, "Converting with %s compression format was successful\n", el->name);
            } else {
                tstWrite(RLE_VERD, "ERROR in converting with %s compression format\n", el->name);
                // A setup failure in an earlier round stays in force: setting a bit in -1 would
                // change nothing, and the test as a whole remains undefined.
                if (status >= 0) status |= 1 << e;
            }
        }
        if (image) {
            // The pixel data is released only when vekTranslateDIB reported a copy of its own
            // through clone. The model DIB is freed last, after the image made from it.
            if (clone) vekDeallocate(image, VEK_IMAGE_DATA);
            vekDeallocate(image, VEK_IMAGE_HEADER | VEK_IMAGE_ROI);
        }
        if (plain) vekDeallocate(plain, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
        if (packed) vekDeallocate(packed, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
        free(plainDib);
        free(rleDib);
        free(model);
    }
    switch (status) {
    // The result message was already set where the setup failed, so only the code is returned.
    // Status 0 matches no case and goes on to the success result.
    case -1: return TST_UNDEF;
    case 1: return tstSetResult(TST_FAIL, "Found error of convert RLE8 format");
    case 2: return tstSetResult(TST_FAIL, "Found error of convert RLE4 format");
    case 3: return tstSetResult(TST_FAIL, "Found errors of convert RLE8 and RLE4 formats");
    }
    return tstSetResult(TST_OK, "Test was successful");
}

static void tstRegCompressionRLE(void)
{
    tstRegisterTest("vekTranslateDIB, vekConvertFromDIB, vekConvertToDIB",
                    "Check of RLE-compression algorithm used in converting functions", "Algorithm",
                    tstCompressionRLE, "tstCompressionRLE", __FILE__, tstCompressionRLELine);
}

void tstRegCxarle(void)
{
    tstRegCompressionRLE();
}
