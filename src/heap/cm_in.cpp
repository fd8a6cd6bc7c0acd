/*
 * cm_in.cpp - the image builders.
 */
#include "cm_in.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "bmpimage.h"
#include "cm_dib.h"
#include "cm_indef.h"
#include "cm_misc.h"
#include "cm_pattern.h"
#include "cm_tile.h"

// Builds test images from the shared record that translateImage fills. An entry translates its
// text first; then a header is created, pixels are drawn or copied, and ROI, mask, mask ROI and
// tiles follow as the record asks. The steps all read that one record, so no other definition may
// be translated between them. tvekCorrectMask puts a new mask in place of the old one, so
// tvekCorrectMaskRoi has to come after it.
#define IN_SOURCE "cm_in"

static const TvekImageDef& def = tvekImageDef;
// A flag is 1 while the definition has not named its field. The field may then still hold a value
// from an earlier definition, so test the flag before reading it, as PICK does.
static const TvekDefFlags& notGiven = tvekImageDef.notGiven;

/* The definition's value when given, else the template's, else the
   default. */
#define PICK(flag, given, tmpl, field, fallback) \
    (!(flag) ? (given) : (tmpl) ? (tmpl)->field : (fallback))

static int exitUnsupported(void)
{
    return tvekGetExitUnsupported();
}

// Differing depths give 0 without a report; only a failed allocation goes to tvekError.
int copyImageData(const VekImage* src, VekImage* dst)
{
    if (src->depth != dst->depth) return 0;
    if (!tvekAllocateImage(dst, 0, 0) || !dst->imageData) {
        tvekError(-104, "copyImageData", "No memory", IN_SOURCE, 553);
        return 0;
    }
    // 32f elements move bit for bit as 32-bit words.
    VekImage* from = const_cast<VekImage*>(src);
    // The depth is changed in both headers for the time of the call and then put back, so src must
    // be writable even though it is declared const.
    int depth = src->depth;
    if (depth == VEK_DEPTH_32F) from->depth = dst->depth = VEK_DEPTH_32S;
    vekConvert(from, dst);
    from->depth = dst->depth = depth;
    return 1;
}

int setImageData(VekImage* image, const char* picture)
{
    tvekAllocateImage(image, 0, 0);
    // The pixel pointer decides, not the result of the allocation call.
    if (!image->imageData) {
        tvekError(-104, "setImageData", "No memory", IN_SOURCE, 540);
        return 0;
    }
    tvekFillPattern(image, picture);
    return 1;
}

// An ROI is made when the definition gives any part of one, or when it says nothing and the
// template has one. With "roi=null" the state is neither, so the template's ROI is not taken over.
// Returns 1 when there is nothing to do.
int tvekCorrectRoi(const VekImage* tmpl, VekImage* image)
{
    const VekROI* troi = tmpl ? tmpl->roi : NULL;
    int wanted = def.roiState == TVEK_DEF_GIVEN || (def.roiState == TVEK_DEF_UNSET && troi);
    if (!wanted) return 1;
    // A run that marks ROIs as unsupported leaves the image as it is; whether that counts as
    // success depends on the exit setting.
    if (tvekGetUnsupported() & TVEK_UNSUPPORTED_ROI) return exitUnsupported() ? 0 : 1;
    int coi = PICK(notGiven.roiCoi, def.roi.coi, troi, coi, def.defRoi.coi);
    // A channel of interest beyond the last one is either refused or lowered: coi 4 on a 3-channel
    // image becomes 3.
    if (coi > image->nChannels) {
        if (exitUnsupported()) return 0;
        coi = image->nChannels;
    }
    // Sizes fall back to those of the image itself, not to defRoi, so "rx=8" alone keeps the full
    // width and height.
    int height = PICK(notGiven.roiHeight, def.roi.height, troi, height, image->height);
    int width = PICK(notGiven.roiWidth, def.roi.width, troi, width, image->width);
    int y = PICK(notGiven.roiYOffset, def.roi.yOffset, troi, yOffset, def.defRoi.yOffset);
    int x = PICK(notGiven.roiXOffset, def.roi.xOffset, troi, xOffset, def.defRoi.xOffset);
    VekROI* roi = vekCreateROI(coi, x, y, width, height);
    if (!roi) {
        tvekError(-104, "tvekCorrectImage", "No memory", IN_SOURCE, 672);
        return 0;
    }
    // The old ROI goes only once the new one exists, so a failed creation leaves the image with
    // the ROI it had.
    if (image->roi) vekDeleteROI(image->roi);
    image->roi = roi;
    return 1;
}

// Follows the same three states as tvekCorrectRoi. The mask is a 1-bit, one-channel image that
// takes data order and origin from its image, and also its size where neither the definition nor
// the template's mask gives one.
int tvekCorrectMask(const VekImage* tmpl, VekImage* image)
{
    const VekImage* tmask = tmpl ? tmpl->maskROI : NULL;
    int wanted = def.maskState == TVEK_DEF_GIVEN || (def.maskState == TVEK_DEF_UNSET && tmask);
    if (!wanted) return 1;
    if (tvekGetUnsupported() & TVEK_UNSUPPORTED_MASK) return exitUnsupported() ? 0 : 1;
    int height = PICK(notGiven.maskHeight, def.mask.height, tmask, height, image->height);
    int width = PICK(notGiven.maskWidth, def.mask.width, tmask, width, image->width);
    int align = PICK(notGiven.maskAlign, def.mask.align, tmask, align, def.defMask.align);
    VekImage* mask = vekCreateImageHeader(1, 0, VEK_DEPTH_1U, "", "", image->dataOrder,
                                          image->origin, align, width, height, NULL, NULL,
                                          NULL, NULL);
    if (!mask) {
        tvekError(-103, "tvekCorrectImage", "Bad data or no memory", IN_SOURCE, 704);
        return 0;
    }
    if (image->maskROI) tvekDeleteImage(image->maskROI);
    image->maskROI = mask;
    // A picture named for the mask wins over the template's mask pixels; those are copied only
    // when no picture is given.
    int ok = !def.maskPict[0] && tmask ? copyImageData(tmask, mask)
                                       : setImageData(mask, def.maskPict);
    if (!ok) {
        // A mask without pixels would be worse than none.
        image->maskROI = NULL;
        // The earlier mask is already deleted at this point, so the image is left without one.
        tvekDeleteImage(mask);
        return 0;
    }
    return 1;
}

// Without a mask there is nothing to attach an ROI to, and that counts as success. Missing sizes
// come from the mask and missing offsets are 0.
int tvekCorrectMaskRoi(const VekImage* tmpl, VekImage* image)
{
    VekImage* mask = image->maskROI;
    if (!mask) return 1;
    const VekROI* troi = tmpl && tmpl->maskROI ? tmpl->maskROI->roi : NULL;
    int wanted =
        def.maskRoiState == TVEK_DEF_GIVEN || (def.maskRoiState == TVEK_DEF_UNSET && troi);
    if (!wanted) return 1;
    int height = PICK(notGiven.maskRoiHeight, def.maskRoi.height, troi, height, mask->height);
    int width = PICK(notGiven.maskRoiWidth, def.maskRoi.width, troi, width, mask->width);
    int y = PICK(notGiven.maskRoiYOffset, def.maskRoi.yOffset, troi, yOffset, 0);
    int x = PICK(notGiven.maskRoiXOffset, def.maskRoi.xOffset, troi, xOffset, 0);
    // The channel of interest is fixed at 1, the one channel a mask has.
    VekROI* roi = vekCreateROI(1, x, y, width, height);
    if (!roi) {
        tvekError(-104, "tvekCorrectImage", "No memory", IN_SOURCE, 730);
        return 0;
    }
    if (mask->roi) vekDeleteROI(mask->roi);
    mask->roi = roi;
    return 1;
}

/* Moves the first pixel the cache-line offset past a 32-byte boundary,
   within the rows added for it. 0 when the offset does not fit in them. */
static int placeData(VekImage* image, int extraRows, int offset)
{
    int64_t spare = (int64_t)extraRows * image->widthStep;
    // The added rows come off the header again even when there is no pixel pointer, as the caller
    // asked for the smaller height.
    image->height -= extraRows;
    image->imageSize -= (int)spare;
    if (!image->imageData) return 1;
    uintptr_t at = (uintptr_t)image->imageData;
    // Rounds up to a multiple of 32 and adds the offset: address 4104 with offset 4 gives 4128 + 4
    // = 4132, which uses 28 of the spare bytes.
    uintptr_t moved = ((at + 31) & ~(uintptr_t)31) + (uintptr_t)offset;
    if ((int64_t)(moved - at) > spare) {
        char message[96];
        snprintf(message, sizeof(message), "cache line offset %d does not fit in %d bytes",
                 offset, (int)spare);
        tvekError(-105, "tvekCorrectImage", message, IN_SOURCE, __LINE__);
        return 0;
    }
    image->imageData = (char*)moved;
    return 1;
}

// Makes header, ROI, mask, pixels and tiles in that order. A failure of the ROI or mask step does
// not stop it, while a failure of header, pixels, tiles or placement deletes what was made and
// gives NULL.
VekImage* tvekCreateDefinedImage(const VekImage* tmpl)
{
    // A negative offset means that no placement is asked for; extraRows then stays 0.
    int offset = tvekGetCacheLineOffset();
    const VekImage& dflt = def.defImage;
    int height = PICK(notGiven.height, def.image.height, tmpl, height, dflt.height);
    int width = PICK(notGiven.width, def.image.width, tmpl, width, dflt.width);
    int depth = PICK(notGiven.depth, def.image.depth, tmpl, depth, dflt.depth);
    int nChannels = PICK(notGiven.nChannels, def.image.nChannels, tmpl, nChannels, dflt.nChannels);
    int alpha = PICK(notGiven.alphaChannel, def.image.alphaChannel, tmpl, alphaChannel,
                     dflt.alphaChannel);
    // The name fields hold four characters with no terminator when full, as with "BGRA"; the fifth
    // byte here makes them proper strings.
    char model[5] = {0}, seq[5] = {0};
    memcpy(model, PICK(notGiven.colorModel, def.image.colorModel, tmpl, colorModel,
                       dflt.colorModel), 4);
    memcpy(seq, PICK(notGiven.channelSeq, def.image.channelSeq, tmpl, channelSeq,
                     dflt.channelSeq), 4);

    // Reached by "1u,nc=3", for instance, where the later word raises the count that 1u had set to
    // 1. The image becomes a single gray channel, or a single alpha channel without colour names,
    // unless the run is to stop at unsupported cases.
    if (depth == VEK_DEPTH_1U && nChannels > 1) {
        if (exitUnsupported()) return NULL;
        nChannels = 1;
        if (alpha) {
            alpha = 1;
            model[0] = seq[0] = '\0';
        } else {
            strcpy(model, "GRAY");
            strcpy(seq, "G");
        }
    }

    int extraRows = 0;
    if (offset >= 0) {
        int bits = (int)((unsigned)depth & ~(unsigned)VEK_DEPTH_SIGN);
        int64_t rowBits = (int64_t)bits * width;
        // Adds rows enough for 512 bits and one more, since narrow rows hold little: 120 pixels of
        // 1 bit need 512 / 120 = 4, plus 1, so 5 rows; at 8 bits a row has 960 bits and 1 row is
        // added.
        extraRows = (rowBits > 0 ? (int)(512 / rowBits) : 0) + 1;
        // Summed in 64 bits, because the int addition below could overflow.
        if ((int64_t)height + extraRows > INT32_MAX) {
            char message[128];
            snprintf(message, sizeof(message),
                     "%d rows and the %d rows of the cache line offset pass what an int holds",
                     height, extraRows);
            tvekError(-105, "tvekCorrectImage", message, IN_SOURCE, __LINE__);
            return NULL;
        }
        height += extraRows;
    }
    int align = PICK(notGiven.align, def.image.align, tmpl, align, dflt.align);
    int origin = PICK(notGiven.origin, def.image.origin, tmpl, origin, dflt.origin);
    int order = PICK(notGiven.dataOrder, def.image.dataOrder, tmpl, dataOrder, dflt.dataOrder);

    VekImage* image = vekCreateImageHeader(nChannels, alpha, depth, model, seq, order, origin,
                                           align, width, height, NULL, NULL, NULL, NULL);
    if (!image) {
        tvekError(-103, "tvekCorrectImage", "Bad data or no memory", IN_SOURCE, 783);
        return NULL;
    }
    // Borders come from the definition alone, without a look at the template; sides it does not
    // name have the constant 0 set by the reset.
    for (int side = 0; side < 4; side++) {
        image->BorderMode[side] = def.image.BorderMode[side];
        image->BorderConst[side] = def.image.BorderConst[side];
    }
    // A tiled copy made below takes the ROI and mask along.
    tvekCorrectRoi(tmpl, image);
    tvekCorrectMask(tmpl, image);

    // Template pixels are usable only with equal depth and channel count. An 8u template with the
    // definition "1u" fails the test, so the picture is drawn instead.
    int ok = tmpl && !def.pict[0] && tmpl->depth == depth && tmpl->nChannels == nChannels
                 ? copyImageData(tmpl, image)
                 : setImageData(image, def.pict);
    if (!ok) {
        tvekDeleteImage(image);
        return NULL;
    }

    const VekTileInfo* ttile = tmpl ? tmpl->tileInfo : NULL;
    // With "tile=null" the image stays untiled even when the template has tiles.
    if (def.tileState == TVEK_DEF_GIVEN || (def.tileState == TVEK_DEF_UNSET && ttile)) {
        int tileHeight = PICK(notGiven.tileHeight, def.tileHeight, ttile, height, def.defTileHeight);
        int tileWidth = PICK(notGiven.tileWidth, def.tileWidth, ttile, width, def.defTileWidth);
        VekImage* tiled = tvekCreateTiledImage(image, tvekGetTileCallback(), tileWidth, tileHeight);
        if (!tiled) {
            tvekError(-104, "tvekCorrectImage", "No memory", IN_SOURCE, 806);
            tvekDeleteImage(image);
            return NULL;
        }
        tvekDeleteImage(image);
        image = tiled;
    }

    // Comes last because the allocation and the tiled copy need the height with the added rows.
    if (offset >= 0 && !placeData(image, extraRows, offset)) {
        tvekDeleteImage(image);
        return NULL;
    }
    return image;
}

char* tvekFindBmpFile(const char* name, char* path)
{
    if (!name || !path || strlen(name) > 63) return NULL;
    // Room for 63 characters, ".bmp" and the terminator.
    char file[64 + 4];
    strcpy(file, name);
    // The first full stop counts, so "a.b.bmp" is refused because ".b.bmp" is not ".bmp".
    const char* dot = strchr(file, '.');
    if (dot) {
        if (strcmp(dot, ".bmp") != 0) return NULL;
    } else {
        strcat(file, ".bmp");
    }
    const char* dir = tvekGetTestDataDir();
    // Directory and name are joined with nothing between them, so the directory text must end in
    // its own separator.
    const char* candidates[2][2] = {{dir ? dir : "", file}, {"", file}};
    for (int i = 0; i < 2; i++) {
        int n = snprintf(path, TVEK_PATH_SIZE, "%s%s", candidates[i][0], candidates[i][1]);
        // A path that would be cut is passed over, as it could name some other file.
        if (n < 0 || n >= TVEK_PATH_SIZE) continue;
        FILE* f = fopen(path, "rb");
        if (f) {
            fclose(f);
            return path;
        }
    }
    return NULL;
}

// Uses the data order and alignment of the current record, so translateImage has to run first.
VekImage* tvekCreateImageFromDIBFile(const char* name)
{
    char path[TVEK_PATH_SIZE];
    if (!tvekFindBmpFile(name, path)) {
        if (name) tvekSayUnreadPicture(name, "not found");
        tvekError(-110, "tvekCreateImageFromDIBFile", name ? name : "", IN_SOURCE, 858);
        return NULL;
    }
    int order = notGiven.dataOrder ? VEK_DATA_ORDER_PIXEL : def.image.dataOrder;
    // The fallback here is dword alignment, unlike the qword default of images built without a
    // file.
    int align = notGiven.align ? VEK_ALIGN_DWORD : def.image.align;
    VekImage* image = ReadBmpImageAs(path, order, align);
    if (!image) {
        tvekSayUnreadPicture(path, bmpErrorText());
        char message[TVEK_PATH_SIZE + 64];
        snprintf(message, sizeof(message), "Translating DIB from file %s", name);
        tvekError(-110, "tvekCreateImage_FromDIBFile", message, IN_SOURCE, 866);
    }
    return image;
}

VekImage* tvekCorrectImage(const char* definition)
{
    if (!translateImage(definition)) return NULL;
    VekImage* image = def.file[0] ? tvekCreateImageFromDIBFile(def.file) : NULL;
    // A picture file that cannot be read has been reported by now; the image is then built from
    // the rest of the definition.
    if (!image) image = tvekCreateDefinedImage(NULL);
    if (!image) return NULL;
    if (def.maskFile[0]) {
        VekImage* mask = tvekCreateImageFromDIBFile(def.maskFile);
        if (mask) {
            // The builder may already have made a mask, since "maskfile" marks the mask as given.
            // It stays when the file cannot be read.
            if (image->maskROI) tvekDeleteImage(image->maskROI);
            image->maskROI = mask;
            if (mask->depth != VEK_DEPTH_1U) {
                tvekError(-103, "tvekCorrectImage", "bmp file for maskROI must be bitonal",
                          IN_SOURCE, 581);
                image->maskROI = NULL;
                tvekDeleteImage(mask);
            }
        }
    } else {
        tvekCorrectMask(NULL, image);
    }
    // The builder made its ROI while the image still had the rows added for the cache-line offset;
    // this second pass takes the final height.
    tvekCorrectRoi(NULL, image);
    tvekCorrectMaskRoi(NULL, image);
    return image;
}

VekImage* tvekCreateImageLike(const VekImage* tmpl, const char* definition)
{
    if (!translateImage(definition)) return NULL;
    VekImage* image = tvekCreateDefinedImage(tmpl);
    if (!image) return NULL;
    // Mask and ROI are made again for the final height, and the mask's ROI follows because the new
    // mask starts without the old one's.
    tvekCorrectMask(tmpl, image);
    tvekCorrectRoi(tmpl, image);
    tvekCorrectMaskRoi(tmpl, image);
    return image;
}

VekTileInfo* tvekCreateTileInfo(const char* definition)
{
    if (!translateImage(definition)) return NULL;
    // Having no tile size is not an error, so nothing is reported; "tile=null" ends here too.
    if (def.tileState != TVEK_DEF_GIVEN) return NULL;
    // With "tw=32" alone the result is 32 wide and 64 high.
    int height = notGiven.tileHeight ? def.defTileHeight : def.tileHeight;
    int width = notGiven.tileWidth ? def.defTileWidth : def.tileWidth;
    VekTileInfo* info = vekCreateTileInfo(tvekGetTileCallback(), NULL, width, height);
    if (!info) tvekError(-104, "tvekCreateTileInfo", "No memory", IN_SOURCE, 843);
    return info;
}

// Sets all four sides: those the definition does not name become constant 0, whatever the image
// had before.
int tvekSetDefinedBorders(VekImage* image, const char* definition)
{
    if (!translateImage(definition)) return 0;
    for (int side = 0; side < 4; side++) {
        image->BorderMode[side] = def.image.BorderMode[side];
        image->BorderConst[side] = def.image.BorderConst[side];
    }
    return 1;
}
