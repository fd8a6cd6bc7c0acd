// Fault: vekConvertFromDIBSep takes 16 table entries for an 8-bit DIB whose
// biClrUsed is 0, so indices 16 and above map to entry 0.  Everything else
// is the library's own.
//
// The wrapper hands the library a copy of the header block whose entries 16
// to 255 repeat entry 0.
#include <dlfcn.h>
#include <string.h>

#include <vector>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekConvertFromDIBSep(const BITMAPINFOHEADER* dibHeader,
                                             const char* dibData, VekImage* image)
{
    using Real = void (*)(const BITMAPINFOHEADER*, const char*, VekImage*);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekConvertFromDIBSep");
    if (!faultChosen("dib_table16")) return real(dibHeader, dibData, image);
    if (!dibHeader || dibHeader->biBitCount != 8 || dibHeader->biClrUsed != 0) {
        real(dibHeader, dibData, image);
        return;
    }
    std::vector<unsigned char> header(40 + 4 * 256);
    memcpy(header.data(), dibHeader, header.size());
    for (int i = 16; i < 256; i++) memcpy(&header[40 + 4 * i], &header[40], 4);
    real((const BITMAPINFOHEADER*)header.data(), dibData, image);
}
