/*
 * cjbcreat.cpp - bad-argument tests of making images and of single-pixel
 * access: coordinates outside the image for writing and reading a pixel,
 * the engine alone for cloning, and a bad depth or side for the test
 * picture.
 */
#include "cj_body.h"
#include "tstreg.h"

/* The pixel of the pixel tests: room for the three 8-bit channels, so a
   library that wrongly takes a coordinate writes only here. */
static int32_t cjbcreatPixel;
static int cjbcreatX, cjbcreatY;

static void cjbPutPixelCall(CjBadArgsRun* r)
{
    vekPutPixel(r->img[0], cjbcreatX, cjbcreatY, &cjbcreatPixel);
}

static void cjbGetPixelCall(CjBadArgsRun* r)
{
    vekGetPixel(r->img[0], cjbcreatX, cjbcreatY, &cjbcreatPixel);
}

/* -1 on either side, then the width and the height read from the header. */
static void cjbcreatCoordCases(CjBadArgsRun* r, void (*call)(CjBadArgsRun* r))
{
    const VekImage* image = r->img[0];
    const struct { int x, y, showX; } cases[4] = {
        {-1, 1, 1}, {1, -1, 0}, {image->width, 1, 1}, {1, image->height, 0}};
    cjbcreatPixel = 0;
    for (const auto& c : cases) {
        cjbcreatX = c.x;
        cjbcreatY = c.y;
        if (c.showX)
            cjCaseLine(r, "x = %d\n", c.x);
        else
            cjCaseLine(r, "y = %d\n", c.y);
        cjCaseCall(r, call);
    }
}

static void cjbPutPixelCases(CjBadArgsRun* r) { cjbcreatCoordCases(r, cjbPutPixelCall); }
static void cjbGetPixelCases(CjBadArgsRun* r) { cjbcreatCoordCases(r, cjbGetPixelCall); }

static int cjbcreatDepth, cjbcreatWidth, cjbcreatHeight;

/* A picture made in spite of a bad argument is released, so a faulty
   library leaks nothing. */
static void cjbCreateImageJaehneCall(CjBadArgsRun*)
{
    VekImage* picture = vekCreateImageJaehne(cjbcreatDepth, cjbcreatWidth, cjbcreatHeight);
    vekDeallocate(picture, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
}

static void cjbCreateImageJaehneCases(CjBadArgsRun* r)
{
    const struct { int depth, width, height; const char* line; int shown; } cases[3] = {
        {9, 10, 10, "depth = %d\n", 9},
        {VEK_DEPTH_8U, 0, 10, "width = %d\n", 0},
        {VEK_DEPTH_8U, 10, 0, "height = %d\n", 0}};
    for (const auto& c : cases) {
        cjbcreatDepth = c.depth;
        cjbcreatWidth = c.width;
        cjbcreatHeight = c.height;
        cjCaseLine(r, c.line, c.shown);
        cjCaseCall(r, cjbCreateImageJaehneCall);
    }
}

TST_BODY_LINE(cjbPutPixel);
static int cjbPutPixel(void)
{
    static const CjBadArgsDef def = {
        "vekPutPixel", "cjbPutPixel", cjbPutPixel, __FILE__, cjbPutPixelLine,
        {{"srcImage", VEK_DEPTH_8U}}, NULL, NULL, 0, CJ_TEXT_TEST, 0, cjbPutPixelCases};
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cjbGetPixel);
static int cjbGetPixel(void)
{
    static const CjBadArgsDef def = {
        "vekGetPixel", "cjbGetPixel", cjbGetPixel, __FILE__, cjbGetPixelLine,
        {{"srcImage", VEK_DEPTH_8U}}, NULL, NULL, 0, CJ_TEXT_TEST, 0, cjbGetPixelCases};
    return cjBadArgsTest(&def);
}

/* The engine alone: no image and no case of its own. */
TST_BODY_LINE(cjbCloneImage);
static int cjbCloneImage(void)
{
    static const CjBadArgsDef def = {
        "vekCloneImage", "cjbCloneImage", cjbCloneImage, __FILE__, cjbCloneImageLine, {}};
    return cjBadArgsTest(&def);
}

/* No image and no engine: three calls with a bad depth or side. */
TST_BODY_LINE(cjbCreateImageJaehne);
static int cjbCreateImageJaehne(void)
{
    static const CjBadArgsDef def = {
        "vekCreateImageJaehne", "cjbCreateImageJaehne", cjbCreateImageJaehne, __FILE__,
        cjbCreateImageJaehneLine, {}, NULL, NULL, 0, CJ_TEXT_TEST, 0, cjbCreateImageJaehneCases,
        1};
    return cjBadArgsTest(&def);
}

void tstRegCjbcreat(void)
{
    cjbPutPixel();
    cjbGetPixel();
    cjbCloneImage();
    cjbCreateImageJaehne();
}
