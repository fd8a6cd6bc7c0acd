/*
 * crosscorr.cpp - normalized cross-correlation of a template with the
 * windows of a source image.
 *
 * The destination is walked in pixel spans (one row of the region at a
 * time); for each span and channel the source rows under the template's
 * window are read once into row buffers, with zeros outside the source
 * image, and a typed loop accumulates the window's energy and its product
 * with the template.  Masks do not skip positions: a position that either
 * mask clears is written as 0.
 */
#include "vek.h"
#include "walk.h"
#include "rowkernel.h"
#include "rows.h"
#include "pixel.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

/* Sums of squares and products: exact integers for the narrow depths,
 * doubles for 32s (whose products may exceed what int64 sums hold) and 32f. */
template <class T> struct Acc { typedef int64_t type; };
template <> struct Acc<int32_t> { typedef double type; };
template <> struct Acc<float> { typedef double type; };

template <class T> double scaleOf()
{
    if constexpr (std::is_same<T, uint8_t>::value) return 255;
    else if constexpr (std::is_same<T, int8_t>::value) return 127;
    else if constexpr (std::is_same<T, uint16_t>::value) return 65535;
    else if constexpr (std::is_same<T, int16_t>::value) return 32767;
    else if constexpr (std::is_same<T, int32_t>::value) return 2147483520.0;
    else return FLT_MAX;
}

/* The stored form of D: integers rounded half away from zero. */
template <class T> T storeOf(double d)
{
    if constexpr (std::is_floating_point<T>::value) {
        return (T)d;
    } else {
        double r = d < 0 ? std::trunc(d - 0.5) : d > 0 ? std::trunc(d + 0.5) : 0;
        return vk::satReal<T>(r);
    }
}

/* A mask read the way an operand's mask selects: bit (roi offset + x,
 * roi offset + y), or (x, y) without a ROI. */
struct MaskBits {
    const VekImage* m = nullptr;
    int ox = 0, oy = 0;
    bool none = false;      /* a mask that is not 1u selects nothing */

    void set(const VekImage* mask)
    {
        m = mask;
        if (!m) return;
        none = m->depth != VEK_DEPTH_1U || !m->imageData;
        if (m->roi) {
            ox = m->roi->xOffset;
            oy = m->roi->yOffset;
        }
    }
    bool selects(int x, int y) const
    {
        if (!m) return true;
        if (none) return false;
        int col = ox + x, row = oy + y;
        if (col >= m->width || row >= m->height) return false;
        const unsigned char* p = (const unsigned char*)m->imageData + (int64_t)row * m->widthStep;
        return (p[col >> 3] & (0x80 >> (col & 7))) != 0;
    }
};

/* out[i] := channel c of (x0 + i, y) of img for i < n, 0 outside the image. */
template <class T>
bool readZero(vk::RowReader& reader, const VekImage* img, int y, int x0, int n, int c, T* out)
{
    std::fill(out, out + n, T(0));
    if (y < 0 || y >= img->height) return true;
    int a = std::max(x0, 0), b = std::min(x0 + n, img->width);
    if (a >= b) return true;
    return reader.read<T>(y, a, b - a, c, out + (a - x0));
}

int coiOf(const VekImage* img) { return img->roi ? img->roi->coi : 0; }

} // namespace

extern "C" {

VEK_API void vekNormCrossCorr(const VekImage* tplImage, const VekImage* srcImage,
                              VekImage* dstImage)
{
    vk::Call call("vekNormCrossCorr");
    if (!tplImage) {
        VEK_RAISE(call, vk::kStsBadArg, "tplImage == NULL");
        return;
    }
    if (!srcImage) {
        VEK_RAISE(call, vk::kStsBadArg, "srcImage == NULL");
        return;
    }
    vk::Walk walk(call);
    if (walk.dest(dstImage, "dstImage") < 0) return;
    if (!vk::checkImageOnly(call, tplImage, "tplImage")
        || !vk::checkImageOnly(call, srcImage, "srcImage"))
        return;
    if (srcImage->depth != dstImage->depth || tplImage->depth != dstImage->depth) {
        VEK_RAISE(call, vk::kStsBadArg, "the images' depths differ");
        return;
    }
    if (vk::effectiveChannels(srcImage) != vk::effectiveChannels(dstImage)) {
        VEK_RAISE(call, vk::kStsBadArg, "the images' channel counts differ");
        return;
    }
    if (srcImage->maskROI && !vk::checkMask(call, srcImage, "srcImage")) return;
    if (dstImage->maskROI && !vk::checkMask(call, dstImage, "dstImage")) return;
    const int depth = dstImage->depth;
    if (depth == VEK_DEPTH_1U) {
        VEK_RAISE(call, vk::kStsBadArg, "1u images have no correlation");
        return;
    }

    /* Channels: one channel of interest for all three, or the source's
     * channels but its alpha channel. */
    int coi = coiOf(srcImage) ? coiOf(srcImage) : coiOf(dstImage) ? coiOf(dstImage)
                                                                 : coiOf(tplImage);
    std::vector<int> channels;
    if (coi > 0) {
        channels.push_back(coi - 1);
    } else {
        for (int c = 0; c < srcImage->nChannels; c++)
            if (c != srcImage->alphaChannel - 1) channels.push_back(c);
    }
    for (int c : channels)
        if (c >= tplImage->nChannels || c >= dstImage->nChannels) {
            VEK_RAISE(call, vk::kStsBadArg, "a channel is missing from the template or the destination");
            return;
        }

    /* The region: the smaller clipped ROI extent of source and destination,
     * cut to each mask's region size. */
    vk::Rect sr = vk::regionOf(srcImage), dr = vk::regionOf(dstImage);
    int w = std::min(sr.w, dr.w), h = std::min(sr.h, dr.h);
    MaskBits srcMask, dstMask;
    for (const VekImage* img : {srcImage, (const VekImage*)dstImage}) {
        if (!img->maskROI) continue;
        vk::Rect mr = vk::regionOf(img->maskROI);
        w = std::min(w, mr.w);
        h = std::min(h, mr.h);
    }
    srcMask.set(srcImage->maskROI);
    dstMask.set(dstImage->maskROI);
    if (w <= 0 || h <= 0) return;
    walk.masksOf(0);
    walk.limit(w, h);

    vk::Rect tr = vk::regionOf(tplImage);
    const int tw = tr.w, th = tr.h, hx = tw / 2, hy = th / 2;
    const int nc = (int)channels.size();

    /* Template values by channel, row by row, and their energies. */
    std::vector<double> tpl((size_t)nc * tw * th);
    std::vector<double> ttt(nc, 0.0);
    {
        vk::PixelReader reader(walk.tiles(), tplImage);
        for (int q = 0; q < nc; q++)
            for (int i = 0; i < th; i++)
                for (int j = 0; j < tw; j++) {
                    double v = reader.at(tr.x + j, tr.y + i, channels[q]);
                    tpl[((size_t)q * th + i) * tw + j] = v;
                    ttt[q] += v * v;
                }
        walk.tiles().releaseAll();
        if (reader.failed()) return;
    }

    vk::RowReader src(walk.tiles(), srcImage);
    std::vector<char> rowBuf;
    walk.spans([&](const vk::Span& s) {
        const int len = s.n + tw - 1;
        vk::byDepth(depth, [&](auto zero) {
            using T = decltype(zero);
            using A = typename Acc<T>::type;
            rowBuf.resize((size_t)th * std::max(len, 1) * sizeof(T));
            T* rows = (T*)rowBuf.data();
            const double scale = scaleOf<T>();
            for (int q = 0; q < nc; q++) {
                const int c = channels[q];
                for (int i = 0; i < th; i++)
                    readZero<T>(src, srcImage, sr.y + s.y - hy + i, sr.x + s.x - hx, len, c,
                                rows + (size_t)i * len);
                const double* t = &tpl[(size_t)q * th * tw];
                vk::Ptr<T> d = vk::at<T>(s, 0) + c * s.cstep[0];
                for (int k = 0; k < s.n; k++) {
                    double value = 0;
                    if (srcMask.selects(s.x + k, s.y) && dstMask.selects(s.x + k, s.y)) {
                        A sss = 0;
                        double sts = 0;
                        for (int i = 0; i < th; i++) {
                            const T* win = rows + (size_t)i * len + k;
                            const double* trow = t + (size_t)i * tw;
                            A rs = 0;
                            double rt = 0;
                            for (int j = 0; j < tw; j++) {
                                A v = (A)win[j];
                                rs += v * v;
                                rt += (double)win[j] * trow[j];
                            }
                            sss += rs;
                            sts += rt;
                        }
                        double q2 = (double)sss * ttt[q];
                        if (q2 > 0) {
                            double r = sts / std::sqrt(q2);
                            value = std::max(-1.0, std::min(1.0, r)) * scale;
                        }
                    }
                    d[k * s.step[0]] = storeOf<T>(value);
                }
            }
        });
    }, vk::kSpanPixels);
}

} // extern "C"
