/*
 * pixel.h - reading single elements at any position of an image, tiled or
 * not, with the image's border modes outside it.  For neighbourhood and
 * geometric functions: they walk their destination with Walk::pixels()
 * and read their source through a PixelReader on the same Tiles record.
 *
 * Coordinates are image coordinates (column x, row y from the image's first
 * row in memory), channels 0-based.  Outside the image the side's mode of
 * BorderMode decides (indices top 0, bottom 1, left 2, right 3): above or
 * below the image - corners included - the top or bottom side's mode and
 * constant hold for both coordinates; beside it, the left or right side's.
 *  - VEK_BORDER_CONSTANT: the side's BorderConst, as the depth stores it
 *    (low bits of integers, the lowest bit for 1u, the int as a float for
 *    32f);
 *  - VEK_BORDER_REPLICATE: the nearest element inside;
 *  - VEK_BORDER_REFLECT: mirrored with the edge element repeated
 *    (-1 reads 0, n reads n - 1);
 *  - VEK_BORDER_WRAP: periodic (-1 reads n - 1, n reads 0).
 *
 *     vk::PixelReader src(walk.tiles(), srcImage);
 *     walk.pixels([&](vk::Pix& p) {
 *         double s = 0;
 *         for (int dy = -1; dy <= 1; dy++)
 *             for (int dx = -1; dx <= 1; dx++) s += src.border(x0 + p.x + dx, y0 + p.y + dy, c);
 *         p.set(0, c, s / 9);
 *     });
 *     if (src.failed()) return;
 *
 * A tile the callback does not give makes failed() true (the error is
 * raised through the Tiles record's call) and every later read 0.
 */
#ifndef VEK_SRC_PIXEL_H
#define VEK_SRC_PIXEL_H

#include <cstdint>

#include "vek.h"
#include "core/tiles.h"

namespace vk {

class PixelReader {
public:
    PixelReader(Tiles& tiles, const VekImage* img);

    /* The element at (x, y), which must lie inside the image. */
    double at(int x, int y, int c);

    /* The element at any position, by the border modes. */
    double border(int x, int y, int c);

    bool failed() const { return failed_; }

private:
    const char* element(int x, int y, int c, uint8_t* bit);

    Tiles& tiles_;
    const VekImage* img_;
    bool failed_ = false;
};

/* The border constant of side (0 top .. 3 right) as the depth reads it. */
double borderConstant(const VekImage* img, int side);

/* Folds coordinate v into 0..n-1 by mode (replicate, reflect or wrap); v
 * may lie past what an int holds (a window beyond the image's last
 * column). */
int foldCoordinate(int64_t v, int n, int mode);

} // namespace vk

#endif
