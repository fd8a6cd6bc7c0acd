// Fault: vekNot treats the alpha channel as a colour channel when no channel
// of interest is set, so it writes the alpha channel too.  Everything else is
// the library's own.
//
// The wrapper hides the images' alpha channels from the library for the
// call (only where no channel of interest is set) and then shows them again.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

namespace {

void hideAlpha(const VekImage* img)
{
    if (img && !(img->roi && img->roi->coi > 0))
        const_cast<VekImage*>(img)->alphaChannel = 0;
}

} // namespace

extern "C" VEK_API void vekNot(const VekImage* srcImage, VekImage* dstImage)
{
    using Real = void (*)(const VekImage*, VekImage*);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekNot");
    if (!faultChosen("arith_alpha")) return real(srcImage, dstImage);
    int srcAlpha = srcImage ? srcImage->alphaChannel : 0;
    int dstAlpha = dstImage ? dstImage->alphaChannel : 0;
    hideAlpha(srcImage);
    hideAlpha(dstImage);
    real(srcImage, dstImage);
    if (srcImage) const_cast<VekImage*>(srcImage)->alphaChannel = srcAlpha;
    if (dstImage) dstImage->alphaChannel = dstAlpha;
}
