// Fault: vekConvertToDIB refuses 16-bit DIBs, as a library that writes
// only palette and true-colour DIBs would. Everything else is the
// library's own.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekConvertToDIB(const VekImage* srcImage, BITMAPINFOHEADER* dib,
                                        int dither, int paletteConversion)
{
    using Real = void (*)(const VekImage*, BITMAPINFOHEADER*, int, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekConvertToDIB");
    if (!faultChosen("perf_todib16")) return real(srcImage, dib, dither, paletteConversion);
    if (dib && dib->biBitCount == 16) {
        vekError(-5, "vekConvertToDIB", "16-bit DIBs are not supported", __FILE__, __LINE__);
        return;
    }
    real(srcImage, dib, dither, paletteConversion);
}
