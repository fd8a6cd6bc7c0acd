// Speed of libvek's geometry (resize, warps, remap, mirror) on 1920 x 1080
// three-channel 8u sources (one affine warp on 32f), in the cold measure: a memcpy of half the bytes
// the call reads and writes, between places of a pool far larger than the
// cache.  The bounds are twice what a well-made image library takes in that
// measure.
#include <cmath>
#include <cstring>
#include <string>

#include "bench_common.h"

using namespace vekbench;

namespace {

enum GeometryKind { kGeoResize, kGeoRotate, kGeoAffine, kGeoPerspective, kGeoRemap, kGeoMirror };

struct GeometryCase {
    const char* name;
    GeometryKind kind;
    int num, den;      // resize: the fraction dst / src on both axes
    int interpolate;   // resize, warps, remap; mirror: the flip axis
    double bound;
    int iterations;
    int depth = VEK_DEPTH_8U;
};

const GeometryCase kGeometryCases[] = {
    {"resize half linear", kGeoResize, 1, 2, VEK_INTER_LINEAR, 6, 5},
    {"resize double linear", kGeoResize, 2, 1, VEK_INTER_LINEAR, 17, 3},
    {"resize double cubic", kGeoResize, 2, 1, VEK_INTER_CUBIC, 40, 3},
    {"rotate 30 linear", kGeoRotate, 1, 1, VEK_INTER_LINEAR, 50, 3},
    // vekRotate's 30 degrees about the centre as affine coefficients
    {"warp affine 32f linear", kGeoAffine, 1, 1, VEK_INTER_LINEAR, 10, 3, VEK_DEPTH_32F},
    {"perspective linear", kGeoPerspective, 1, 1, VEK_INTER_LINEAR, 60, 3},
    {"remap linear", kGeoRemap, 1, 1, VEK_INTER_LINEAR, 24, 3},
    {"mirror rows", kGeoMirror, 1, 1, 0, 3, 5},
    {"mirror columns", kGeoMirror, 1, 1, 1, 10, 5},
};

// One-channel 32f maps of a gentle swirl that stays inside the source.
void geometryFillMaps(VekImage* xMap, VekImage* yMap)
{
    for (int y = 0; y < H; y++) {
        float* mx = (float*)(xMap->imageData + (size_t)y * xMap->widthStep);
        float* my = (float*)(yMap->imageData + (size_t)y * yMap->widthStep);
        for (int x = 0; x < W; x++) {
            const double a = 0.002 * (x + y);
            mx[x] = (float)std::fmin(W - 1, std::fmax(0.0, x + 6 * std::sin(a)));
            my[x] = (float)std::fmin(H - 1, std::fmax(0.0, y + 6 * std::cos(a)));
        }
    }
}

VekImage* geometryMap()
{
    VekImage* m = vekCreateImageHeader(1, 0, VEK_DEPTH_32F, "GRAY", "GRAY", VEK_DATA_ORDER_PIXEL,
                                       VEK_ORIGIN_TL, 4, W, H, nullptr, nullptr, nullptr, nullptr);
    vekAllocateImageFP(m, 0, 0.0f);
    return m;
}

void benchGeometry(benchmark::State& state, const GeometryCase* c)
{
    const int dw = W * c->num / c->den, dh = H * c->num / c->den;
    VekImage *s = makeSized(c->depth, W, H), *d = makeSized(c->depth, dw, dh);
    VekImage *xMap = nullptr, *yMap = nullptr;
    size_t bytes = ((size_t)W * H * C + (size_t)dw * dh * C) * ((c->depth & 0xFF) / 8);
    if (c->kind == kGeoRemap) {
        xMap = geometryMap();
        yMap = geometryMap();
        geometryFillMaps(xMap, yMap);
        bytes += 2 * (size_t)W * H * sizeof(float);
    }
    // The rotation about the image's centre.
    double xShift = 0, yShift = 0;
    vekGetRotateShift(W / 2.0, H / 2.0, 30, &xShift, &yShift);
    const double turn = 30.0 / 180 * 3.141592653589793;
    const double affine[2][3] = {{std::cos(turn), std::sin(turn), xShift},
                                 {-std::sin(turn), std::cos(turn), yShift}};
    // A mild perspective, source to destination, that keeps most of the
    // image in view.
    const double persp[3][3] = {{1.0, 0.08, 10}, {0.03, 0.95, 5}, {2e-5, 4e-5, 1}};
    timeCold(state, c->name, bytes / 2, c->bound, [&] {
        switch (c->kind) {
        case kGeoResize: vekResize(s, d, c->num, c->den, c->num, c->den, c->interpolate); break;
        case kGeoRotate: vekRotate(s, d, 30, xShift, yShift, c->interpolate); break;
        case kGeoAffine: vekWarpAffine(s, d, affine, c->interpolate); break;
        case kGeoPerspective: vekWarpPerspective(s, d, persp, 0, c->interpolate); break;
        case kGeoRemap: vekRemap(s, xMap, yMap, d, c->interpolate); break;
        case kGeoMirror: vekMirror(s, d, c->interpolate); break;
        }
    });
    for (VekImage* img : {s, d, xMap, yMap})
        if (img) vekDeallocate(img, VEK_IMAGE_ALL);
}

void registerGeometry()
{
    for (const GeometryCase& c : kGeometryCases)
        benchmark::RegisterBenchmark(("geometry/" + std::string(c.name)).c_str(), benchGeometry, &c)
            ->Iterations(c.iterations)->Unit(benchmark::kMillisecond);
}

const BenchGroup kGeometryGroup(registerGeometry);

} // namespace
