// Fault: a colour median filter that counts the fourth sample (alpha) of a
// 4-channel pixel in the distance.  It walks the destination ROI pixel by
// pixel through vekGetPixel / vekPutPixel, clamping window coordinates to
// the image (the replicate border the colour median tests set); 3-channel
// calls go to the library unchanged.
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "vek.h"
#include "fault_choice.h"

namespace {

// Reads sample k of the pixel at p as a double, so one distance loop serves all depths. The index
// k counts samples, which is why the byte offset is scaled by the sample size, and memcpy is used
// because p points into a plain byte buffer.
double sample(const unsigned char* p, int depth, int k)
{
    switch (depth) {
    case VEK_DEPTH_8U: return p[k];
    case VEK_DEPTH_8S: return (signed char)p[k];
    case VEK_DEPTH_16U: { unsigned short v; std::memcpy(&v, p + 2 * k, 2); return v; }
    case VEK_DEPTH_16S: { short v; std::memcpy(&v, p + 2 * k, 2); return v; }
    default: { float v; std::memcpy(&v, p + 4 * k, 4); return v; }
    }
}

int sampleSize(int depth)
{
    return depth == VEK_DEPTH_8U || depth == VEK_DEPTH_8S ? 1
         : depth == VEK_DEPTH_16U || depth == VEK_DEPTH_16S ? 2 : 4;
}

} // namespace

extern "C" VEK_API void vekColorMedianFilter(const VekImage* src, VekImage* dst, int nCols,
                                             int nRows, int anchorX, int anchorY)
{
    using Fn = void (*)(const VekImage*, VekImage*, int, int, int, int);
    static Fn real = (Fn)dlsym(RTLD_NEXT, "vekColorMedianFilter");
    if (!faultChosen("cmf_alpha")) return real(src, dst, nCols, nRows, anchorX, anchorY);
    if (!src || !dst || src->nChannels != 4 || dst->nChannels != 4 || nCols < 1 || nRows < 1) {
        real(src, dst, nCols, nRows, anchorX, anchorY);
        return;
    }
    // One sample takes c bytes, so a whole pixel takes 4 * c in both buffers below.
    const int c = sampleSize(src->depth);
    int sx = 0, sy = 0, sw = src->width, sh = src->height;
    if (src->roi) { sx = src->roi->xOffset; sy = src->roi->yOffset; sw = src->roi->width; sh = src->roi->height; }
    int dx = 0, dy = 0, dw = dst->width, dh = dst->height;
    if (dst->roi) { dx = dst->roi->xOffset; dy = dst->roi->yOffset; dw = dst->roi->width; dh = dst->roi->height; }
    // The walk covers the smaller of the two regions, so differing ROI sizes never run past either
    // one.
    const int w = std::min(sw, dw), h = std::min(sh, dh), n = nCols * nRows;
    std::vector<unsigned char> win((size_t)n * 4 * c), own((size_t)4 * c);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            for (int r = 0; r < nRows; r++)
                for (int k = 0; k < nCols; k++) {
                    // Clamping is to the image and not to the ROI, so neighbours outside the ROI
                    // still count. With sx = 0, x = 0, anchorX = 1 and k = 0 the column is -1 and
                    // becomes 0.
                    int px = std::clamp(sx + x - anchorX + k, 0, src->width - 1);
                    int py = std::clamp(sy + y - anchorY + r, 0, src->height - 1);
                    vekGetPixel(src, px, py, &win[(size_t)(r * nCols + k) * 4 * c]);
                }
            // The source pixel is read first because its fourth sample has to survive: the later
            // copy replaces the first three samples only.
            vekGetPixel(src, sx + x, sy + y, own.data());
            int best = 0;
            double bestSum = 0;
            // Each candidate a is scored by the sum of its absolute differences to the whole
            // window, so the cost per pixel grows with n squared.
            for (int a = 0; a < n; a++) {
                double sum = 0;
                for (int b = 0; b < n; b++)
                    for (int s = 0; s < 4; s++)
                        sum += std::fabs(sample(&win[(size_t)b * 4 * c], src->depth, s)
                                         - sample(&win[(size_t)a * 4 * c], src->depth, s));
                // The first candidate seeds the minimum. The strict comparison means that on a tie
                // the earliest pixel in row order wins.
                if (a == 0 || sum < bestSum) { best = a; bestSum = sum; }
            }
            std::memcpy(own.data(), &win[(size_t)best * 4 * c], (size_t)3 * c);
            vekPutPixel(dst, dx + x, dy + y, own.data());
        }
}
