/*
 * rows.h - bordered source rows for neighbourhood functions.
 *
 * A neighbourhood function walks its destination in spans of one channel
 * (Walk::spans with kSpanChannels) and, for each span, reads the source rows
 * its window covers once into row buffers that reach past both ends of the
 * span by the window's width; then a typed kernel runs over the buffers:
 *
 *     vk::RowReader src(walk.tiles(), srcImage);
 *     std::vector<double> rows[3];
 *     walk.spans([&](const vk::Span& s) {
 *         int sx = roiX + s.x, sy = roiY + s.y, c = walk.op(0).channels[s.q];
 *         for (int r = 0; r < 3; r++) {
 *             rows[r].resize(s.n + 2);
 *             src.read(sy + r - 1, sx - 1, s.n + 2, c, rows[r].data());
 *         }
 *         vk::Ptr<uint8_t> d = vk::at<uint8_t>(s, 1);
 *         for (int i = 0; i < s.n; i++) {
 *             double sum = 0;
 *             for (int r = 0; r < 3; r++) sum += rows[r][i] + rows[r][i + 1] + rows[r][i + 2];
 *             d[i * s.step[1]] = vk::satReal<uint8_t>(sum / 9);
 *         }
 *     }, vk::kSpanChannels);
 *     if (src.failed()) return;
 *
 * Coordinates are image coordinates (column x, row y from the image's first
 * row in memory) and may lie anywhere: outside the image the border modes
 * decide as PixelReader::border does (pixel.h) - above or below the image,
 * corners included, the top or bottom side's mode and constant hold for
 * both coordinates; beside it, the left or right side's.  Tiles come through
 * the Tiles record, unpinned, so a window over tile seams keeps only the
 * tiles it needs open.
 */
#ifndef VEK_SRC_ROWS_H
#define VEK_SRC_ROWS_H

#include <cstdint>

#include "vek.h"
#include "core/tiles.h"

namespace vk {

/* The stored row piece (image row or tile row, taken for reading) that
 * holds (x, y), both inside the image, at channel c's first element: *lx
 * is x's column in it, *end the first image column past the piece.  NULL
 * when the tile could not be had (the error was raised). */
const char* storedRow(Tiles& tiles, const VekImage* img, int x, int y, int c, int* lx,
                      int* end);

class RowReader {
public:
    RowReader(Tiles& tiles, const VekImage* img) : tiles_(tiles), img_(img) {}

    /* out[i] := channel c of (x0 + i, y) for i < n, converted to T (1u gives
     * 0 or 1, 32f its float).  False (and zeros) once a tile could not be
     * had; the error was raised through the Tiles record's call.  y and
     * x0 + i are taken in 64 bits: a window below the image's last row or
     * past its last column can lie beyond INT_MAX. */
    template <class T> bool read(int64_t y, int x0, int n, int c, T* out);

    /* out[i * nChannels + c] := channel c of (x0 + i, y) for i < n and every
     * channel, converted to T, for a source of pixel order (or one channel)
     * that is not 1u: whole interleaved rows for kernels that take all
     * channels at once.  Failure as for read(). */
    template <class T> bool readPixels(int64_t y, int x0, int n, T* out);

    bool failed() const { return failed_; }

    /* Which stored row read() takes row y from: rows of one key give the
     * same elements for the same x0, n and c (a constant side's rows, that
     * side's constant). */
    int64_t rowKey(int64_t y) const;

private:
    /* storedRow() through this reader's tiles; a failure sticks. */
    const char* rowOf(int x, int y, int c, int* lx, int* end);

    template <class T, class E> bool readAs(int64_t y, int x0, int n, int c, T* out);
    template <class T, class E> bool readPixelsAs(int64_t y, int x0, int n, T* out);

    Tiles& tiles_;
    const VekImage* img_;
    bool failed_ = false;
};

} // namespace vk

#endif
