/*
 * cjbshare.cpp - what the bad-argument tests of the conversions and point
 * operations share (cjbshare.h).
 */
#include "cjbshare.h"

// Wraps the common bad-argument body with registration and setup, and builds size cases by
// altering one image header at a time. A failed registration or make ends the test as undefined
// without reaching release, so make has to free whatever it built before it gives 0.
int cjbTestWith(const CjBadArgsDef* def, const char* description, int (*make)(void),
                void (*release)(void))
{
    if (!tstRegisterTest(def->funcName, description, "BadArgs", def->body, def->bodyName,
                         def->file, def->line))
        return TST_UNDEF;
    if (!make()) return TST_UNDEF;
    int result = cjBadArgsBody(def);
    release();
    return result;
}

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

    // The height goes back before the width changes, so the second call differs from the first
    // state in width alone.
    image->height = oldHeight;
    image->width = width;
    cjCaseLine(r, "%s->width = %d\n", src, r->img[0]->width);
    cjCaseLine(r, "%s->width = %d\n", dst, r->img[1]->width);
    cjCaseCall(r, call);
}
