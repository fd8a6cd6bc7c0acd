// Fault: vekConvertToDIB writes the absolute runs of an 8-bit run-length
// stream without padding them to a 16-bit boundary.  Everything else is the
// library's own.
//
// The wrapper lets the library write the DIB, then drops the pad byte
// behind every absolute run of odd length and sets biSizeImage to the
// shorter stream.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekConvertToDIB(const VekImage* srcImage, BITMAPINFOHEADER* dib,
                                        int dither, int paletteConversion)
{
    using Real = void (*)(const VekImage*, BITMAPINFOHEADER*, int, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekConvertToDIB");
    if (!faultChosen("dib_rleunpad")) return real(srcImage, dib, dither, paletteConversion);
    real(srcImage, dib, dither, paletteConversion);
    if (vekGetErrStatus() != 0 || !dib || dib->biCompression != VEK_BI_RLE8) return;
    unsigned entries = dib->biClrUsed ? dib->biClrUsed : 256;
    unsigned char* stream = (unsigned char*)dib + 40 + 4 * entries;
    unsigned size = dib->biSizeImage, from = 0, to = 0;
    while (from + 2 <= size) {
        unsigned char n = stream[from], v = stream[from + 1];
        stream[to++] = n, stream[to++] = v;
        from += 2;
        if (n == 0 && v == 1) break;
        if (n == 0 && v == 2) {
            stream[to++] = stream[from++];
            stream[to++] = stream[from++];
        } else if (n == 0 && v >= 3) {
            for (unsigned i = 0; i < v; i++) stream[to++] = stream[from++];
            from += v & 1;
        }
    }
    dib->biSizeImage = to;
}
