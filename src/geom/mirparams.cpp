/*
 * mirparams.cpp - the parameters of the two mirror tests (mirparams.h).
 */
#include "tst.h"
#include "mirparams.h"
#include "tstread.h"

#include <limits.h>
#include <stdint.h>
#include <stdio.h>

const int mirAxes[3] = {1, 0, -1};
const char* const mirFailWords[3] = {"           FAIL", "     FAIL", "     FAIL\n"};
const char* const mirOkWords[3] = {"           OK  ", "     OK  ", "     OK  \n"};

/* One read whose name is base followed by the test's suffix. */
static int mirReadNamed(int* value, const char* base, const char* suffix, const char* def,
                        const char* help)
{
    char name[32];
    snprintf(name, sizeof name, "%s%s", base, suffix);
    return tstReadInt(value, name, def, help);
}

/* A ROI read of the test's suffix: an offset below 0 or a side below 1 is
   one the library refuses, refused at its question. */
static int mirReadRoi(int* value, const char* base, const char* suffix, const char* def,
                      const char* help, int low)
{
    char name[32];
    snprintf(name, sizeof name, "%s%s", base, suffix);
    return tstReadRoiValue(value, name, def, help, low);
}

/* The image whose tiles are read, for mirTilesFit. */
static const MirParams* mirTiled;
static int mirTiledK;

/* The tile store of whole tiles over image mirTiledK, of its channels of
   32 bits, within 2 GB. An image that does not fit itself passes here, so
   that mirImageFits names its sides rather than its tiles. */
static int mirTilesFit(int tw, int th)
{
    const MirParams* p = mirTiled;
    const int k = mirTiledK;
    const int64_t w = p->width[k], h = p->height[k];
    if (!tstLayoutFits(w * p->nChan, h, 32, 1, 8)) return 1;
    return tstTilesFit(w, h, tw, th, 4 * (int64_t)p->nChan);
}

/* The tile sides of image k: the test's tile kit takes multiples of 8. */
static int mirReadTiles(MirParams* p, int k)
{
    const char* wKey = k ? "&twDst" : "&twSrc";
    const char* hKey = k ? "&thDst" : "&thSrc";
    const TstSides tiles = {wKey, "16", k ? "DstImage tile-width" : "SrcImage tile-width",
                            hKey, "16", k ? "DstImage tile-height" : "SrcImage tile-height",
                            "a tile side is 1 or more", "a tile", "32-bit channels",
                            mirTilesFit, 8};
    mirTiled = p;
    mirTiledK = k;
    return tstReadSides(&p->tileW[k], &p->tileH[k], &tiles);
}

/* libvek refuses a channel of interest past the channels; the default
   suits any channel count. */
static int mirReadCoi(int* coi, const char* suffix, int nChan)
{
    char name[32], rule[64];
    snprintf(name, sizeof name, "&coiSrc%s", suffix);
    snprintf(rule, sizeof rule, "the channel of interest is 0 to nChan=%d", nChan);
    return tstReadWithin(coi, name, "1", "Number Coi", 0, nChan, rule);
}

int mirReadParams(MirParams* p, const MirDrawRules* rules)
{
    int random;
    if (!tstReadSelect(&random, "&Random_Param", "/N/Y", "Y", "Random parameters?")) return 0;
    if (random) {
        int (*draw)(int, int) = rules->randomInRange;
        p->nChan = draw(1, rules->maxChannels);
        for (int i = 0; i < 2; ++i) {
            p->width[i] = draw(1, rules->maxSide);
            p->height[i] = draw(1, rules->maxSide);
        }
        for (int i = 0; i < 2; ++i) {
            p->xOff[i] = draw(1, rules->maxOffset);
            p->yOff[i] = draw(1, rules->maxOffset);
            p->w[i] = draw(1, rules->maxRoiSide);
            p->h[i] = draw(1, rules->maxRoiSide);
        }
        p->coi = draw(1, p->nChan);
        p->alignFlag = draw(1, 100) & 1;
        if (rules->tiles) p->tileW[0] = p->tileH[0] = p->tileW[1] = p->tileH[1] = 16;
        return 1;
    }
    const char* s = rules->suffix;
    /* libvek refuses images of no channel. */
    int read = tstReadWithin(&p->nChan, "&nChan", "5", "number of channels", 1, INT_MAX,
                             "an image has 1 channel or more")
        && mirReadNamed(&p->width[0], "&widthSrc", s, "571", "source image width")
        && mirReadNamed(&p->height[0], "&heightSrc", s, "493", "source Image height")
        && mirReadNamed(&p->width[1], "&widthDst", s, "486", "destination image width")
        && mirReadNamed(&p->height[1], "&heightDst", s, "532", "destination Image height")
        && mirReadRoi(&p->xOff[0], "&xOffSrc", s, "13", "Roi x offset", 0)
        && mirReadRoi(&p->yOff[0], "&yOffSrc", s, "13", "Roi y offset", 0)
        && mirReadRoi(&p->w[0], "&wSrc", s, "666", "Roi width", 1)
        && mirReadRoi(&p->h[0], "&hSrc", s, "666", "Roi height", 1)
        && mirReadCoi(&p->coi, s, p->nChan)
        && mirReadRoi(&p->xOff[1], "&xOffDst", s, "13", "Roi x offset", 0)
        && mirReadRoi(&p->yOff[1], "&yOffDst", s, "13", "Roi y offset", 0)
        && mirReadRoi(&p->w[1], "&wDst", s, "666", "Roi width", 1)
        && mirReadRoi(&p->h[1], "&hDst", s, "666", "Roi height", 1)
        && tstReadInt(&p->alignFlag, "&align", "0", "VEK_ALIGN_QWORD");
    if (!read || !rules->tiles) return read;
    return mirReadTiles(p, 0) && mirReadTiles(p, 1);
}

void mirWriteParams(const MirParams* p, int withCoi)
{
    tstWrite(MIR_OUT, "Parameter       srcImage dstImage\n");
    tstWrite(MIR_OUT, "width              %3d      %3d\n", p->width[0], p->width[1]);
    tstWrite(MIR_OUT, "height             %3d      %3d\n", p->height[0], p->height[1]);
    tstWrite(MIR_OUT, "roi->xOffset       %3d      %3d\n", p->xOff[0], p->xOff[1]);
    tstWrite(MIR_OUT, "roi->yOffset       %3d      %3d\n", p->yOff[0], p->yOff[1]);
    tstWrite(MIR_OUT, "roi->width         %3d      %3d\n", p->w[0], p->w[1]);
    tstWrite(MIR_OUT, "roi->height        %3d      %3d\n", p->h[0], p->h[1]);
    tstWrite(MIR_OUT, "nChannels          %3d      %3d\n", p->nChan, p->nChan);
    if (withCoi) tstWrite(MIR_OUT, "coi                %3d      %3d\n", p->coi, p->coi);
    tstWrite(MIR_OUT, p->alignFlag ? "align      VEK_ALIGN_DWORD\n" : "align      VEK_ALIGN_QWORD\n");
}

int mirImageFits(const char* suffix, int k, int width, int height, int channels, int nChan,
                 int depth, int order, int align)
{
    const char* side = k ? "Dst" : "Src";
    if (width < 1 || height < 1) {
        tstWrite(MIR_OUT,
                 "\nwidth%s%s=%d and height%s%s=%d make no image: libvek takes sides of 1 or more\n",
                 side, suffix, width, side, suffix, height);
        return 0;
    }
    /* Channels below 1 are refused by libvek for what they are. */
    if (channels < 1) return 1;
    const int bits = depth & 0xFF;
    const int fits = order == VEK_DATA_ORDER_PIXEL
                         ? tstLayoutFits((int64_t)width * channels, height, bits, 1, align)
                         : tstLayoutFits(width, height, bits, channels, align);
    if (fits) return 1;
    /* The typed channel count is named where the image has that many. */
    char channelsKey[32] = "";
    if (channels > 1 && channels == nChan)
        snprintf(channelsKey, sizeof channelsKey, " and nChan=%d", nChan);
    tstWrite(MIR_OUT,
             "\nwidth%s%s=%d%s height%s%s=%d%s make an image of %d channel%s of %d bit%s in %s"
             " order larger than 2 GB: libvek cannot make it\n",
             side, suffix, width, channelsKey[0] ? "," : " and", side, suffix, height,
             channelsKey, channels, channels == 1 ? "" : "s", bits, bits == 1 ? "" : "s",
             order == VEK_DATA_ORDER_PIXEL ? "pixel" : "plane");
    return 0;
}
