// Fault: vekConvertToDIB's median-cut table takes rounded means of its
// boxes, (sum + count / 2) / count, where the library takes integer
// quotients.  Everything else is the library's own.
//
// For VEK_PALCONV_MEDCUT into 8 bits or fewer from an 8u or 16u image with
// pixel data, the wrapper builds the table itself (the same cut, rounded
// means), writes it and biClrUsed into the DIB, and has the library write
// the pixels against that table with VEK_PALCONV_NONE.
#include <dlfcn.h>

#include <cstring>
#include <vector>

#include "vek.h"
#include "fault_choice.h"

namespace {

// A range of histogram bins, with lo and hi inclusive on each axis. count is the number of pixels
// in those bins, and final marks a box that has shrunk to one bin and can't be cut further.
struct Box {
    int lo[3], hi[3];
    long count;
    bool final;
};

// Pixel counts per bin in one flat array, axis 0 varying fastest. A grey histogram has only 256
// entries, so its g and b indices must stay 0.
struct Bins {
    std::vector<long> n;
    int levels;   // per axis: 256 grey levels on axis 0 alone, or 64 per colour axis
    bool grey;
    long& at(int r, int g, int b) { return n[r + (long)levels * (g + (long)levels * b)]; }
};

template <class F>
void each(const Box& box, F f)
{
    for (int b = box.lo[2]; b <= box.hi[2]; b++)
        for (int g = box.lo[1]; g <= box.hi[1]; g++)
            for (int r = box.lo[0]; r <= box.hi[0]; r++) f(r, g, b);
}

// Shrinks the box to the occupied bins at its edges; a box without pixels keeps its bounds. The
// cut in roundedTable relies on both end slices of a box holding pixels.
void tighten(Bins& bins, Box& box)
{
    int lo[3] = {1 << 20, 1 << 20, 1 << 20}, hi[3] = {-1, -1, -1};
    each(box, [&](int r, int g, int b) {
        if (!bins.at(r, g, b)) return;
        int l[3] = {r, g, b};
        for (int k = 0; k < 3; k++) lo[k] = l[k] < lo[k] ? l[k] : lo[k], hi[k] = l[k] > hi[k] ? l[k] : hi[k];
    });
    if (hi[0] >= 0)
        for (int k = 0; k < 3; k++) box.lo[k] = lo[k], box.hi[k] = hi[k];
    box.final = box.lo[0] == box.hi[0] && box.lo[1] == box.hi[1] && box.lo[2] == box.hi[2];
}

// Returns a channel as 8 bits; for 16u that is the second byte in memory, the high one on a
// little-endian machine. In plane order, channel c starts c * widthStep * height bytes into the
// data.
int channelValue(const VekImage* img, int x, int y, int c)
{
    int bytes = img->depth == VEK_DEPTH_16U ? 2 : 1;
    const unsigned char* row = (const unsigned char*)img->imageData + (long)y * img->widthStep;
    const unsigned char* p = img->dataOrder == VEK_DATA_ORDER_PLANE
        ? row + (long)x * bytes + (long)c * img->widthStep * img->height
        : row + ((long)x * img->nChannels + c) * bytes;
    return bytes == 2 ? p[1] : p[0];
}

// The table into the DIB; false when the wrapper leaves the call alone.
bool roundedTable(const VekImage* img, BITMAPINFOHEADER* dib)
{
    int most = 1 << dib->biBitCount;
    Bins bins;
    bins.grey = img->nChannels == 1;
    bins.levels = bins.grey ? 256 : 64;
    bins.n.assign(bins.grey ? 256 : 64 * 64 * 64, 0);
    // Red is channel 0 or 2, which puts blue at 2 - red.
    int red = std::strncmp(img->channelSeq, "RGB", 3) == 0 ? 0 : 2;
    int distinct = 0;
    for (int y = 0; y < img->height; y++)
        for (int x = 0; x < img->width; x++) {
            // Colour values drop their low two bits, so 0 to 255 falls into 64 bins per axis.
            long& n = bins.grey ? bins.at(channelValue(img, x, y, 0), 0, 0)
                                : bins.at(channelValue(img, x, y, red) >> 2, channelValue(img, x, y, 1) >> 2,
                                          channelValue(img, x, y, 2 - red) >> 2);
            if (n++ == 0) distinct++;
        }
    if (distinct <= most) return false;   // the bins themselves: no means to round

    // Sized in full up front, so the reference to a box held during a cut stays valid when the
    // upper half is stored.
    std::vector<Box> boxes(most);
    boxes[0] = Box{{0, 0, 0}, {bins.levels - 1, bins.grey ? 0 : 63, bins.grey ? 0 : 63},
                   (long)img->width * img->height, false};
    tighten(bins, boxes[0]);
    int made = 1;
    while (made < most) {
        // A pass visits only the boxes that existed when it began; halves added during it wait for
        // the next pass.
        int last = made - 1, before = made;
        for (int j = 0; j <= last && made < most; j++) {
            Box& box = boxes[j];
            if (box.final) continue;
            int d[3];
            for (int k = 0; k < 3; k++) d[k] = box.hi[k] - box.lo[k];
            // The longest axis is cut; ties go to the lower axis number.
            int axis = d[0] >= d[1] && d[0] >= d[2] ? 0 : d[1] >= d[2] ? 1 : 2;
            long half = box.count / 2, prev = 0, cum = 0;
            int s = box.lo[axis];
            for (; s <= box.hi[axis]; s++) {
                Box slice = box;
                slice.lo[axis] = slice.hi[axis] = s;
                prev = cum;
                each(slice, [&](int r, int g, int b) { cum += bins.at(r, g, b); });
                if (cum > half) break;
            }
            // Cuts before slice s when that lands nearer to half. With slices of 3, 5 and 2
            // pixels, half is 5, prev 3 and cum 8; 2 < 3, so the lower box keeps 3 pixels and the
            // upper gets 7.
            if (half - prev < cum - half) s--, cum = prev;
            Box up = box;
            up.lo[axis] = s + 1;
            // Must come before box.count is overwritten with the lower half's share.
            up.count = box.count - cum;
            box.hi[axis] = s;
            box.count = cum;
            tighten(bins, box);
            tighten(bins, up);
            boxes[made++] = up;
        }
        if (made == before) break;
    }
    unsigned char* table = (unsigned char*)dib + 40;
    // Brings 64-level bin indices back to the 8-bit scale: bin 63 becomes 252.
    int scale = bins.grey ? 1 : 4;
    for (int j = 0; j < made; j++) {
        long sum[3] = {0, 0, 0}, n = 0;
        each(boxes[j], [&](int r, int g, int b) {
            long k = bins.at(r, g, b);
            sum[0] += (long)scale * r * k, sum[1] += (long)scale * g * k, sum[2] += (long)scale * b * k;
            n += k;
        });
        int mean[3];
        // Adding n / 2 rounds to nearest: a sum of 7 over 2 pixels gives 4, where plain division
        // gives 3.
        for (int k = 0; k < 3; k++) mean[k] = n ? (int)((sum[k] + n / 2) / n) : 0;
        if (bins.grey) mean[1] = mean[2] = mean[0];
        // Entries are stored blue, green, red, zero, directly behind the 40-byte header.
        table[4 * j] = (unsigned char)mean[2], table[4 * j + 1] = (unsigned char)mean[1];
        table[4 * j + 2] = (unsigned char)mean[0], table[4 * j + 3] = 0;
    }
    dib->biClrUsed = made;
    return true;
}

} // namespace

extern "C" VEK_API void vekConvertToDIB(const VekImage* srcImage, BITMAPINFOHEADER* dib, int dither,
                                        int paletteConversion)
{
    using Real = void (*)(const VekImage*, BITMAPINFOHEADER*, int, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekConvertToDIB");
    if (!faultChosen("dib_medcutround")) return real(srcImage, dib, dither, paletteConversion);
    // roundedTable stands last because it writes into the DIB, so it runs only once all the other
    // conditions hold. When it returns false the DIB is untouched and the library does its own
    // median cut.
    if (paletteConversion == VEK_PALCONV_MEDCUT && dib && srcImage && dib->biSize == 40
        && dib->biBitCount <= 8 && srcImage->imageData && !srcImage->tileInfo
        && (srcImage->depth == VEK_DEPTH_8U || srcImage->depth == VEK_DEPTH_16U)
        && (srcImage->nChannels == 1 || srcImage->nChannels == 3 || srcImage->nChannels == 4)
        && roundedTable(srcImage, dib))
        paletteConversion = VEK_PALCONV_NONE;
    real(srcImage, dib, dither, paletteConversion);
}
