// Fault: vekConvertFromDIB rounds the grey value, (18 B + 183 G + 54 R + 128)
// >> 8, where the library truncates.  Everything else is the library's own.
//
// For a one-channel image the wrapper reads the DIB with the library into
// a blue, green, red image of the same size and origin, so the picture
// lands at the same places, and writes the rounded grey of each of those
// pixels into the image.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

namespace {

void putGrey(VekImage* image, int x, int y, int v)
{
    char* row = image->imageData + (long)y * image->widthStep;
    if (image->depth == VEK_DEPTH_1U) {
        unsigned char bit = (unsigned char)(0x80 >> (x % 8));
        if (v >= 128) row[x / 8] = (char)(row[x / 8] | bit);
        else row[x / 8] = (char)(row[x / 8] & ~bit);
    } else if (image->depth == VEK_DEPTH_16U) {
        ((unsigned short*)row)[x] = (unsigned short)(v << 8);
    } else {
        row[x] = (char)v;
    }
}

} // namespace

extern "C" VEK_API void vekConvertFromDIB(const BITMAPINFOHEADER* dib, VekImage* image)
{
    using Real = void (*)(const BITMAPINFOHEADER*, VekImage*);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekConvertFromDIB");
    if (!faultChosen("dib_greyround")) return real(dib, image);
    real(dib, image);
    if (vekGetErrStatus() != 0 || !dib || !image || image->nChannels != 1 || !image->imageData
        || image->tileInfo)
        return;
    VekImage* colour = vekCreateImageHeader(3, 0, VEK_DEPTH_8U, "RGB", "BGR", VEK_DATA_ORDER_PIXEL,
                                            image->origin, VEK_ALIGN_DWORD, image->width,
                                            image->height, nullptr, nullptr, nullptr, nullptr);
    if (!colour) return;
    vekAllocateImage(colour, 0, 0);
    real(dib, colour);
    int width = dib->biWidth, height = dib->biHeight < 0 ? -dib->biHeight : dib->biHeight;
    int first = image->origin == VEK_ORIGIN_BL ? image->height - height : 0;
    for (int y = first; y < first + height; y++)
        for (int x = 0; x < width; x++) {
            const unsigned char* p = (const unsigned char*)colour->imageData
                                   + (long)y * colour->widthStep + 3 * x;
            putGrey(image, x, y, (18 * p[0] + 183 * p[1] + 54 * p[2] + 128) >> 8);
        }
    vekDeallocate(colour, VEK_IMAGE_ALL);
}
