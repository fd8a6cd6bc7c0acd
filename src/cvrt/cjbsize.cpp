/*
 * cjbsize.cpp - the shared size cases of the conversion bad-argument tests
 * (cjbsize.h).
 */
#include "cjbsize.h"

// The definition must name two images, because both names label the printed lines whichever image
// is changed.
void cjbSizeCases(CjBadArgsRun* r, int changed, int height, int width,
                  void (*call)(CjBadArgsRun* r))
{
    const char* src = r->def->images[0].name;
    const char* dst = r->def->images[1].name;
    VekImage* image = r->img[changed];
    int oldHeight = image->height;
    image->height = height;
    cjCaseLine(r, "%s->height = %d\n", src, r->img[0]->height);
    cjCaseLine(r, "%s->height = %d\n", dst, r->img[1]->height);
    cjCaseCall(r, call);

    // Restoring the height first leaves the width as this function's only change in the second
    // case; with cjbConvertCases' 128 and 128, the destination is 128 high, then 128 wide.
    image->height = oldHeight;
    image->width = width;
    cjCaseLine(r, "%s->width = %d\n", src, r->img[0]->width);
    cjCaseLine(r, "%s->width = %d\n", dst, r->img[1]->width);
    cjCaseCall(r, call);
}
