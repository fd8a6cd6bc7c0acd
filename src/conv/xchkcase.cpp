/*
 * xchkcase.cpp - the cross-check case frame: tables, border parameters,
 * case images, masks, tiled calls and the grid walk.
 */
#include "xchkcase.h"
#include "cm_tile.h"
#include "imgdata.h"
#include "tolcompare.h"
#include "tst.h"

// Compares a tested routine with a reference routine over many image layouts. xchkGrid walks the
// tables below and hands one XchkCase at a time to a callback; xchkThreeImageCase does the work of
// such a case. It builds a source and two destinations, attaches masks, makes tiled copies for the
// two calls, brings the results back to plain images and compares them. Results are 1 for
// agreement, 0 for a difference and -1 for lack of memory.
#define XCHK_OUT (TW_RUN | TW_CON | TW_SUM)

// The codes work as two bits: 1 applies to the destinations, 2 to the source, 3 to both. In the
// names the source letter comes first, so "nt" is code 1, a plain source with tiled destinations.
const XchkMode xchkTilings[4] = {{0, "nn"}, {1, "nt"}, {2, "tn"}, {3, "tt"}};
const XchkMode xchkMaskModes[4] = {{0, "nn"}, {1, "nm"}, {2, "mn"}, {3, "mm"}};

static const int kTileSizes[9][2] = {{8, 8},  {8, 16},  {8, 24},  {16, 8}, {16, 16},
                                     {16, 24}, {24, 8}, {24, 16}, {24, 24}};

static const XchkMaskDesc kMaskDescs[2] = {
    {4, 7, 7, 1, 0, 1, 2, 2, 3},
    {8, 13, 37, 1, 0, 1, 4, 8, 8},
};

// The channel count in these rows is not what xchkCreateImage uses; it takes that from its caller.
// In the last row the ROI begins at x = 4 with width 4, so it touches the right edge of the 8-wide
// image.
const XchkImageDesc xchkImages[XCHK_IMAGES] = {
    {1, 0, 0, 4, 12, 15, 0, 0, 0, 0, 0, 0},  {1, 0, 1, 4, 12, 15, 0, 0, 0, 0, 0, 0},
    {1, 0, 0, 8, 12, 15, 0, 0, 0, 0, 0, 0},  {1, 0, 1, 8, 12, 15, 0, 0, 0, 0, 0, 0},
    {1, 0, 0, 4, 8, 8, 1, 0, 1, 2, 2, 3},    {1, 0, 1, 4, 57, 54, 1, 0, 3, 2, 4, 4},
    {1, 0, 0, 8, 14, 38, 1, 0, 1, 4, 8, 8},  {1, 0, 1, 8, 8, 99, 1, 0, 4, 8, 4, 5},
    {3, 0, 0, 4, 12, 15, 0, 0, 0, 0, 0, 0},  {3, 0, 1, 4, 12, 15, 0, 0, 0, 0, 0, 0},
    {3, 0, 0, 8, 12, 15, 0, 0, 0, 0, 0, 0},  {3, 0, 1, 8, 12, 15, 0, 0, 0, 0, 0, 0},
    {3, 0, 0, 4, 66, 67, 1, 1, 1, 2, 2, 3},  {3, 0, 1, 4, 57, 54, 1, 1, 3, 2, 4, 4},
    {3, 0, 0, 8, 14, 38, 1, 1, 1, 4, 8, 8},  {3, 0, 1, 8, 8, 99, 1, 1, 4, 8, 4, 5},
};

int xchkReadBorder(int* mode, int* value, int flags)
{
    if (!tstReadInt(mode, "&bm", "0", "border mode (from 0 to 3)")) return 0;
    if (!tstReadInt(value, "&val", "0", "constant value for VEK_BORDER_CONSTANT")) return 0;
    static const char* const names[4] = {"VEK_BORDER_CONSTANT", "VEK_BORDER_REPLICATE",
                                         "VEK_BORDER_REFLECT", "VEK_BORDER_WRAP"};
    static const int modes[4] = {VEK_BORDER_CONSTANT, VEK_BORDER_REPLICATE, VEK_BORDER_REFLECT,
                                 VEK_BORDER_WRAP};
    // The check has to come before the lookups, since *mode indexes both tables, which must keep
    // the same order: an input of 7 becomes 0 and names VEK_BORDER_CONSTANT.
    if (*mode < 0 || *mode > 3) *mode = 0;
    tstWrite(flags, "BorderMode %s\n", names[*mode]);
    *mode = modes[*mode];
    return 1;
}

VekImage* xchkCreateImage(const XchkImageDesc* d, int depth, int nChannels)
{
    VekImage* img = vekCreateImageHeader(nChannels, d->alphaChannel, depth, "TEST", "test",
                                         d->dataOrder, 0, d->align, d->width, d->height, NULL,
                                         NULL, NULL, NULL);
    if (!img) {
        tstWrite(XCHK_OUT, "\nNot enough memory for image header...\n");
        return NULL;
    }
    if (!tvekAllocateImage(img, 1, 0.0)) {
        vekDeallocate(img, VEK_IMAGE_ALL);
        tstWrite(XCHK_OUT, "\nNot enough memory for image data...\n");
        return NULL;
    }
    if (d->useRoi) {
        img->roi = vekCreateROI(d->coi, d->x, d->y, d->w, d->h);
        if (!img->roi) {
            vekDeallocate(img, VEK_IMAGE_ALL);
            tstWrite(XCHK_OUT, "\nNot enough memory for image roi...\n");
            return NULL;
        }
    }
    return img;
}

int createMaskROI(VekImage* image, const XchkMaskDesc* d)
{
    VekImage* mask = vekCreateImageHeader(1, 0, VEK_DEPTH_1U, "TEST", "test",
                                          VEK_DATA_ORDER_PIXEL, 0, d->align, d->width,
                                          d->height, NULL, NULL, NULL, NULL);
    const char* fault = NULL;
    if (!mask) {
        fault = "\nNot enough memory for image->maskROI header...\n";
    } else if (!tvekAllocateImage(mask, 1, 0.0)) {
        fault = "\nNot enough memory for image->maskROI data...\n";
    } else if (d->useRoi) {
        mask->roi = vekCreateROI(d->coi, d->x, d->y, d->w, d->h);
        if (!mask->roi) fault = "\nNot enough memory for image->maskROI roi...\n";
    }
    if (fault) {
        if (mask) vekDeallocate(mask, VEK_IMAGE_ALL);
        vekDeallocate(image, VEK_IMAGE_ALL);
        tstWrite(XCHK_OUT, "%s", fault);
        return -1;
    }
    image->maskROI = mask;
    return 1;
}

int xchkTile(XchkTiled* t, int n, int tileWidth, int tileHeight)
{
    for (int i = 0; i < n; i++) {
        // Cleared even for entries that stay plain, because xchkHanded and xchkUntile tell the two
        // kinds apart by this pointer.
        t[i].tiled = NULL;
        if (!t[i].tile) continue;
        t[i].tiled = tvekCreateTiledImage(*t[i].slot, NULL, tileWidth, tileHeight);
        if (!t[i].tiled) {
            // Entry i has no copy, so only those before it are deleted. Their pointers are left as
            // they were, so the array must not go to xchkUntile after -1.
            for (int j = 0; j < i; j++)
                if (t[j].tiled) tvekDeleteImage(t[j].tiled);
            return -1;
        }
    }
    return 1;
}

VekImage* xchkHanded(const XchkTiled* t)
{
    return t->tiled ? t->tiled : *t->slot;
}

int xchkUntile(XchkTiled* t, int n)
{
    int result = 1;
    for (int i = 0; i < n; i++) {
        if (!t[i].tiled) continue;
        // A tiled destination holds its results only in the tiled copy, so the plain copy has to
        // be made before that one is deleted. A failure here does not end the loop, so later
        // entries still get their tiled images released.
        if (t[i].replace) {
            VekImage* plain = tvekCreateNonTiledImage(t[i].tiled);
            vekDeallocate(*t[i].slot, VEK_IMAGE_ALL);
            *t[i].slot = plain;
            if (!plain) result = -1;
        }
        tvekDeleteImage(t[i].tiled);
        t[i].tiled = NULL;
    }
    return result;
}

void xchkFailLines(const XchkCase* c, const VekImage* ref, int x, int y, int ch)
{
    tstWrite(XCHK_OUT, " %s %s %s", c->depth->name, c->tiling->name, c->mask->name);
    tstWrite(XCHK_OUT, "\nFAIL: w=%d h=%d x=%d y=%d c=%d\n", ref->width, ref->height, x, y, ch);
}

int xchkGrid(const XchkDepth* depths, int nDepths, const XchkImageDesc* images,
             int borderMode, int borderConst,
             int (*caseFn)(const XchkCase* c, void* ctx), void* ctx)
{
    int errors = 0;
    // One structure is refilled for each call, so a callback must not keep the pointer after it
    // returns.
    XchkCase c;
    c.borderMode = borderMode;
    c.borderConst = borderConst;
    for (int d = 0; d < nDepths; d++)
        for (int m = 0; m < 4; m++)
            for (int t = 0; t < 4; t++)
                for (int i = 0; i < XCHK_IMAGES; i++) {
                    // The plain mode needs one pass and the other three need nine each, giving 28
                    // tile settings; the mask modes give 1 + 3 * 2 = 7. That makes 196 cases for
                    // each image and 3136 for each depth.
                    const int nTiles = xchkTilings[t].code ? 9 : 1;
                    for (int s = 0; s < nTiles; s++) {
                        const int nMasks = xchkMaskModes[m].code ? 2 : 1;
                        for (int k = 0; k < nMasks; k++) {
                            c.depth = &depths[d];
                            c.mask = &xchkMaskModes[m];
                            c.tiling = &xchkTilings[t];
                            c.image = &images[i];
                            c.tileWidth = xchkTilings[t].code ? kTileSizes[s][0] : 0;
                            c.tileHeight = xchkTilings[t].code ? kTileSizes[s][1] : 0;
                            c.maskDesc = xchkMaskModes[m].code ? &kMaskDescs[k] : NULL;
                            if (caseFn(&c, ctx) == 0) errors++;
                        }
                    }
                }
    return errors;
}

int xchkThreeImageCase(const XchkCase* c, int nChannels, int copySource, int progress,
                       XchkCall tested, XchkCall reference, int intTol, double relTol,
                       float fpTol, int mode, void* ctx)
{
    if (progress)
        tstWrite(TW_RUN | TW_CON, " %s %s %s", c->depth->name, c->tiling->name, c->mask->name);
    const int depth = c->depth->depth;
    VekImage* src = xchkCreateImage(c->image, depth, nChannels);
    VekImage* ref = src ? xchkCreateImage(c->image, depth, nChannels) : NULL;
    VekImage* test = ref ? xchkCreateImage(c->image, depth, nChannels) : NULL;
    int result = 1;
    // Creation stops at the first failure, so testing the last pointer covers all three images,
    // and done releases whichever were made.
    if (!test) {
        result = -1;
        goto done;
    }
    vekSetBorderMode(src, c->borderMode, VEK_SIDE_ALL, c->borderConst);
    fillImageNoise(src);
    // Both destinations start equal either way, so pixels that neither call writes cannot show up
    // as a difference.
    if (copySource) {
        copyImageBuffer(ref, src);
        copyImageBuffer(test, src);
    }
    if (c->mask->code == 1 || c->mask->code == 3) {
        // createMaskROI has already released the image when it fails, so the pointer is cleared to
        // keep done from releasing it again.
        if (createMaskROI(ref, c->maskDesc) < 0) {
            ref = NULL;
            result = -1;
            goto done;
        }
        if (createMaskROI(test, c->maskDesc) < 0) {
            test = NULL;
            result = -1;
            goto done;
        }
    }
    if (c->mask->code == 2 || c->mask->code == 3) {
        if (createMaskROI(src, c->maskDesc) < 0) {
            src = NULL;
            result = -1;
            goto done;
        }
        fillImageNoise(src->maskROI);
    }
    // The two destination masks must hold the same noise, or the calls could write different
    // pixels and the comparison would fail for that reason alone.
    if (ref->maskROI) {
        fillImageNoise(ref->maskROI);
        copyImageBuffer(test->maskROI, ref->maskROI);
    }
    {
        const int t = c->tiling->code;
        XchkTiled tiles[3] = {{&src, t == 2 || t == 3, 0, NULL},
                              {&test, t == 1 || t == 3, 1, NULL},
                              {&ref, t == 1 || t == 3, 1, NULL}};
        if (xchkTile(tiles, 3, c->tileWidth, c->tileHeight) < 0) {
            result = -1;
            goto done;
        }
        tested(xchkHanded(&tiles[0]), xchkHanded(&tiles[1]), ctx);
        reference(xchkHanded(&tiles[0]), xchkHanded(&tiles[2]), ctx);
        // Has to come before the comparison: with tiled destinations, ref and test still point to
        // the plain images that the calls did not write. On failure the slot is NULL, which done
        // skips.
        if (xchkUntile(tiles, 3) < 0) {
            result = -1;
            goto done;
        }
    }
    {
        diffPosition pos;
        if (!compareImagesTolerance(ref, test, intTol, relTol, fpTol, mode, &pos)) {
            result = 0;
            xchkFailLines(c, ref, pos.x, pos.y, pos.c);
        }
    }
done:
    if (src) vekDeallocate(src, VEK_IMAGE_ALL);
    if (ref) vekDeallocate(ref, VEK_IMAGE_ALL);
    if (test) vekDeallocate(test, VEK_IMAGE_ALL);
    return result;
}
