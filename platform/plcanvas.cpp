/*
 * plcanvas.cpp - painting into a window's client area as the backends hand
 * it out: fills, the diagonal cross hatch and packed bitmaps.
 */
#include "plwin.h"

#include <stddef.h>

// Treats the pixels as one run of width * height values without padding between rows: pixel (x, y)
// sits at y * width + x, the layout the other painters here use too.
void platCanvasFill(PlatCanvas* canvas, uint32_t colour)
{
    size_t n = (size_t)canvas->width * (size_t)canvas->height;
    for (size_t i = 0; i < n; ++i) canvas->pixels[i] = colour;
}

void platCanvasSetPixel(PlatCanvas* canvas, int x, int y, uint32_t colour)
{
    // Without this test x == width would land on the first pixel of the next row.
    if (x < 0 || y < 0 || x >= canvas->width || y >= canvas->height) return;
    canvas->pixels[(size_t)y * (size_t)canvas->width + (size_t)x] = colour;
}

/* The pattern repeats every 8 pixels from the client area's corner. */
void platCanvasHatch(PlatCanvas* canvas, uint32_t line, uint32_t gap)
{
    for (int y = 0; y < canvas->height; ++y)
        for (int x = 0; x < canvas->width; ++x) {
            // In each 8 by 8 tile u == v is the falling diagonal and u + v == 7 the rising one:
            // row 2 has line pixels at x = 2 and x = 5.
            int u = x & 7, v = y & 7;
            canvas->pixels[(size_t)y * (size_t)canvas->width + (size_t)x] =
                u == v || u + v == 7 ? line : gap;
        }
}

static uint32_t readLe(const unsigned char* p, int bytes)
{
    uint32_t value = 0;
    // Starts at the highest byte, so the bytes 34 12 give 0x1234; reading single bytes needs no
    // alignment of p.
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | p[i];
    return value;
}

static uint32_t paletteColour(const unsigned char* palette, uint32_t count,
                              uint32_t index)
{
    // Pixel data may name an entry the palette does not have; it is painted black instead of
    // reading past the palette.
    if (index >= count) return 0;
    const unsigned char* e = palette + 4 * (size_t)index;
    return PLAT_RGB(e[2], e[1], e[0]);
}

static unsigned expand5(unsigned v)
{
    // Repeats the top bits in the low ones so that the range ends at full brightness: 31 becomes
    // 248 | 7 = 255, 0 stays 0.
    return v << 3 | v >> 2;
}

int platCanvasDib(PlatCanvas* canvas, const void* dib)
{
    const unsigned char* h = (const unsigned char*)dib;
    int32_t width = (int32_t)readLe(h + 4, 4);
    int32_t height = (int32_t)readLe(h + 8, 4);
    int bits = (int)readLe(h + 14, 2);
    uint32_t compression = readLe(h + 16, 4);
    uint32_t colours = readLe(h + 32, 4);
    if (compression != 0 || width <= 0 || height == 0) return 0;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return 0;
    if (bits > 8) colours = 0;

    const unsigned char* palette = h + 40;
    // Reads the count again because colours was cleared above 8 bits, while entries in the bitmap
    // still take room before the rows.
    const unsigned char* rows = palette + 4 * (size_t)readLe(h + 32, 4);
    // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 * 4 = 12 bytes.
    size_t rowBytes = ((size_t)bits * (size_t)width + 31) / 32 * 4;
    bool bottomUp = height > 0;
    int lines = bottomUp ? height : -height;

    for (int r = 0; r < lines; ++r) {
        int y = bottomUp ? lines - 1 - r : r;
        // Skips rather than stops: a bottom-up bitmap begins with its lowest rows, and the visible
        // ones follow later.
        if (y >= canvas->height) continue;
        const unsigned char* row = rows + (size_t)r * rowBytes;
        for (int x = 0; x < width && x < canvas->width; ++x) {
            uint32_t colour;
            switch (bits) {
            case 1:
                colour = paletteColour(palette, colours, row[x >> 3] >> (7 - (x & 7)) & 1);
                break;
            case 4:
                colour = paletteColour(palette, colours,
                                       x & 1 ? row[x >> 1] & 0xF : row[x >> 1] >> 4);
                break;
            case 8:
                colour = paletteColour(palette, colours, row[x]);
                break;
            case 16: {
                unsigned v = (unsigned)readLe(row + 2 * x, 2);
                colour = PLAT_RGB(expand5(v >> 10 & 31), expand5(v >> 5 & 31),
                                  expand5(v & 31));
                break;
            }
            case 24:
                colour = PLAT_RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                break;
            default:
                colour = PLAT_RGB(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
                break;
            }
            canvas->pixels[(size_t)y * (size_t)canvas->width + (size_t)x] = colour;
        }
    }
    return 1;
}
