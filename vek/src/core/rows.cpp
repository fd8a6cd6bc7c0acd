/*
 * rows.cpp - bordered source rows.
 */
#include "core/rows.h"

#include <algorithm>
#include <cstring>

#include "core/layout.h"
#include "core/pixel.h"
#include "core/rowkernel.h"

namespace vk {

// The returned pointer is not advanced to column x: the caller adds *lx itself, in elements, or in
// bits for 1u. When the tile is not to be had, NULL comes back before *lx and *end are set, so
// test the pointer first.
const char* storedRow(Tiles& tiles, const VekImage* img, int x, int y, int c, int* lx,
                      int* end)
{
    const char* base;
    int step;
    int64_t plane;
    if (img->tileInfo) {
        TileLayout t = tileLayout(img);
        int tx = x / t.width, ty = y / t.height;
        base = tiles.take(img, tx, ty, VEK_GET_TILE_TO_READ, false);
        if (!base) return nullptr;
        /* The last tile column may end past INT_MAX. */
        *end = (int)std::min<int64_t>(img->width, ((int64_t)tx + 1) * t.width);
        *lx = x - tx * t.width;
        // From here y counts rows inside the tile: with tiles 32 rows high, y = 70 lies in tile
        // row 2 and becomes 6.
        y -= ty * t.height;
        step = t.step;
        plane = t.plane;
    } else {
        base = img->imageData;
        step = img->widthStep;
        plane = (int64_t)img->widthStep * img->height;
        *end = img->width;
        *lx = x;
    }
    const char* row = base + (int64_t)y * step;
    // A bit has no address of its own, so 1u gets the start of the row and c is not applied.
    if (img->depth == VEK_DEPTH_1U) return row;
    if (img->dataOrder == VEK_DATA_ORDER_PIXEL) return row + (int64_t)c * depthBytes(img->depth);
    return row + c * plane;
}

// Setting failed_ makes every later read() and readPixels() skip the tiles and give zeros, so a
// caller may test failed() once after its walk.
const char* RowReader::rowOf(int x, int y, int c, int* lx, int* end)
{
    const char* row = storedRow(tiles_, img_, x, y, c, lx, end);
    if (!row) failed_ = true;
    return row;
}

// E is the stored element type, with bool standing for 1u bits, and T the type delivered. The row
// is settled first, because a row above or below the image also decides how columns beside the
// image are treated; then the columns are filled from left to right.
template <class T, class E>
bool RowReader::readAs(int64_t row, int x0, int n, int c, T* out)
{
    const VekImage* img = img_;
    const int w = img->width, h = img->height;
    // Elements between two neighbours of one channel: 3 for three interleaved channels, 1 where
    // each channel has its own plane.
    const int64_t pixelStep = img->dataOrder == VEK_DATA_ORDER_PIXEL ? img->nChannels : 1;
    int side = row < 0 ? VEK_SIDE_TOP_INDEX : row >= h ? VEK_SIDE_BOTTOM_INDEX : -1;
    int y = side < 0 ? (int)row : 0;
    int leftMode, rightMode;
    T leftConst, rightConst;
    if (side >= 0) {
        int mode = img->BorderMode[side];
        // A constant side fills the whole row, corners included, and takes no tile.
        if (mode == VEK_BORDER_CONSTANT) {
            T v = (T)borderConstant(img, side);
            std::fill(out, out + n, v);
            return true;
        }
        y = foldCoordinate(row, h, mode);
        // Folding the row leaves an ordinary image row, but its columns keep this side's mode.
        // That mode is not constant here, so the two constants are never read and 0 merely
        // initializes them.
        leftMode = rightMode = mode;
        leftConst = rightConst = 0;
    } else {
        leftMode = img->BorderMode[VEK_SIDE_LEFT_INDEX];
        rightMode = img->BorderMode[VEK_SIDE_RIGHT_INDEX];
        leftConst = (T)borderConstant(img, VEK_SIDE_LEFT_INDEX);
        rightConst = (T)borderConstant(img, VEK_SIDE_RIGHT_INDEX);
    }
    /* Column lx of a stored row piece. */
    auto load = [&](int lx, const char* row) -> T {
        // The most significant bit is the leftmost column: lx = 10 reads byte 1 and shifts it
        // right by 5.
        if constexpr (std::is_same<E, bool>::value)
            return (T)((((const uint8_t*)row)[lx >> 3] >> (7 - (lx & 7))) & 1);
        else
            return (T)((CPtr<E>)row)[lx * pixelStep];
    };
    int end, lx;
    for (int i = 0; i < n;) {
        /* A window past the image's last column can reach beyond INT_MAX. */
        int64_t x = (int64_t)x0 + i;
        if (x < 0 || x >= w) {
            int mode = x < 0 ? leftMode : rightMode;
            if (mode == VEK_BORDER_CONSTANT) {
                out[i++] = x < 0 ? leftConst : rightConst;
                continue;
            }
            // Neighbouring columns outside the image need not fold to neighbouring stored ones, so
            // each is looked up on its own, possibly in a different tile.
            int xx = foldCoordinate(x, w, mode);
            const char* row = rowOf(xx, y, c, &lx, &end);
            if (!row) return false;
            out[i++] = load(lx, row);
            continue;
        }
        /* A run of columns inside the image and inside one stored piece. */
        const char* row = rowOf((int)x, y, c, &lx, &end);
        if (!row) return false;
        // Stops at the window's end or the piece's, whichever comes first: x0 = -2 and n = 10
        // reach x = 0 at i = 2, and a piece ending at column 5 gives stop = 7. As x < end, each
        // pass advances.
        int stop = (int)std::min<int64_t>(n, i + (end - x));
        for (; i < stop; i++, x++, lx++) out[i] = load(lx, row);
    }
    return true;
}

int64_t RowReader::rowKey(int64_t y) const
{
    const int h = img_->height;
    if (y >= 0 && y < h) return y;
    /* Above and below the image: that side's modes take the columns too,
     * so its rows are keyed apart from the image's own. */
    const int side = y < 0 ? VEK_SIDE_TOP_INDEX : VEK_SIDE_BOTTOM_INDEX;
    const int mode = img_->BorderMode[side];
    // Folded rows are below h, so INT32_MAX cannot clash with one. It also fits below bit 32,
    // which keeps the three key ranges apart: the image's rows from 0, those above from 1 << 32,
    // those below from 2 << 32.
    const int64_t at = mode == VEK_BORDER_CONSTANT ? INT32_MAX : foldCoordinate(y, h, mode);
    return ((int64_t)(y < 0 ? 1 : 2) << 32) + at;
}

// The zeros also overwrite whatever readAs() stored before a tile failed, so a false result never
// leaves half a row behind.
template <class T> bool RowReader::read(int64_t y, int x0, int n, int c, T* out)
{
    bool ok = false;
    if (!failed_) {
        // byDepth() has no element type for 1u, hence the separate call with bool.
        if (img_->depth == VEK_DEPTH_1U)
            ok = readAs<T, bool>(y, x0, n, c, out);
        else
            byDepth(img_->depth, [&](auto zero) { ok = readAs<T, decltype(zero)>(y, x0, n, c, out); });
    }
    if (!ok) std::fill(out, out + n, (T)0);
    return ok;
}

/* Converts run pixels of nch channels of E at src into T at out. */
template <class T, class E> inline void convertRun(const char* src, int64_t count, T* out)
{
    // count is in elements, not pixels. Equal types are copied as bytes, which needs no alignment
    // of src; otherwise CPtr allows for any address.
    if constexpr (std::is_same<T, E>::value) {
        std::memcpy(out, src, (size_t)count * sizeof(T));
    } else {
        CPtr<E> p = (CPtr<E>)src;
        for (int64_t i = 0; i < count; i++) out[i] = (T)p[i];
    }
}

// Works as readAs() does, but moves all channels of a pixel together: rowOf() is asked for channel
// 0 and lx * nch elements are added, which is right only where the channels are interleaved or
// there is just one.
template <class T, class E> bool RowReader::readPixelsAs(int64_t row, int x0, int n, T* out)
{
    const VekImage* img = img_;
    const int nch = img->nChannels;
    const int w = img->width, h = img->height;
    const int64_t total = (int64_t)n * nch;
    bool ok = !failed_;
    int leftMode = img->BorderMode[VEK_SIDE_LEFT_INDEX];
    int rightMode = img->BorderMode[VEK_SIDE_RIGHT_INDEX];
    T leftConst = (T)borderConstant(img, VEK_SIDE_LEFT_INDEX);
    T rightConst = (T)borderConstant(img, VEK_SIDE_RIGHT_INDEX);
    int y = row >= 0 && row < h ? (int)row : 0;
    if (ok && (row < 0 || row >= h)) {
        const int side = row < 0 ? VEK_SIDE_TOP_INDEX : VEK_SIDE_BOTTOM_INDEX;
        const int mode = img->BorderMode[side];
        if (mode == VEK_BORDER_CONSTANT) {
            std::fill(out, out + total, (T)borderConstant(img, side));
            return true;
        }
        y = foldCoordinate(row, h, mode);
        // leftConst and rightConst keep the left and right sides' values, but this mode is not
        // constant, so the loop does not use them.
        leftMode = rightMode = mode;
    }
    int end, lx;
    for (int i = 0; ok && i < n;) {
        const int64_t x = (int64_t)x0 + i;
        T* o = out + (int64_t)i * nch;
        if (x < 0 || x >= w) {
            const int mode = x < 0 ? leftMode : rightMode;
            if (mode == VEK_BORDER_CONSTANT) {
                std::fill(o, o + nch, x < 0 ? leftConst : rightConst);
            } else {
                const char* row = rowOf(foldCoordinate(x, w, mode), y, 0, &lx, &end);
                if (!row) ok = false;
                else convertRun<T, E>(row + (int64_t)lx * nch * sizeof(E), nch, o);
            }
            i++;
            continue;
        }
        /* A run of pixels inside the image and inside one stored piece. */
        const char* row = rowOf((int)x, y, 0, &lx, &end);
        if (!row) {
            ok = false;
            break;
        }
        // With x0 = 5, n = 20 and tiles 8 wide in a wide enough image, the runs are 3, 8, 8 and 1
        // pixels, each after its own rowOf().
        const int run = (int)std::min<int64_t>(n - i, end - x);
        convertRun<T, E>(row + (int64_t)lx * nch * sizeof(E), (int64_t)run * nch, o);
        i += run;
    }
    if (!ok) std::fill(out, out + total, (T)0);
    return ok;
}

template <class T> bool RowReader::readPixels(int64_t y, int x0, int n, T* out)
{
    bool ok = false;
    // For 1u, byDepth() calls nothing: the result is false with zeros, yet failed() stays
    // unchanged.
    if (!failed_)
        byDepth(img_->depth, [&](auto zero) { ok = readPixelsAs<T, decltype(zero)>(y, x0, n, out); });
    if (!ok) std::fill(out, out + (int64_t)n * img_->nChannels, (T)0);
    return ok;
}

// The template bodies live in this source file, so other sources can link only to the types listed
// here and below. A kernel that needs another T needs another line; readPixels() has none for
// float, while read() has.
template bool RowReader::readPixels<uint8_t>(int64_t, int, int, uint8_t*);
template bool RowReader::readPixels<int8_t>(int64_t, int, int, int8_t*);
template bool RowReader::readPixels<uint16_t>(int64_t, int, int, uint16_t*);
template bool RowReader::readPixels<int16_t>(int64_t, int, int, int16_t*);
template bool RowReader::readPixels<int32_t>(int64_t, int, int, int32_t*);
template bool RowReader::readPixels<int64_t>(int64_t, int, int, int64_t*);
template bool RowReader::readPixels<double>(int64_t, int, int, double*);

template bool RowReader::read<uint8_t>(int64_t, int, int, int, uint8_t*);
template bool RowReader::read<int8_t>(int64_t, int, int, int, int8_t*);
template bool RowReader::read<uint16_t>(int64_t, int, int, int, uint16_t*);
template bool RowReader::read<int16_t>(int64_t, int, int, int, int16_t*);
template bool RowReader::read<int32_t>(int64_t, int, int, int, int32_t*);
template bool RowReader::read<int64_t>(int64_t, int, int, int, int64_t*);
template bool RowReader::read<float>(int64_t, int, int, int, float*);
template bool RowReader::read<double>(int64_t, int, int, int, double*);

} // namespace vk
