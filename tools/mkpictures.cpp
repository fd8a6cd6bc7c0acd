/*
 * mkpictures - writes the suite's test pictures as BMP files.
 *
 *     mkpictures DIRECTORY [NAME.bmp ...]
 *
 * writes the named pictures (all of them when none is named) into
 * DIRECTORY. Every picture is drawn here from geometry alone (ramps, rings,
 * bars, discs, curves), so the suite needs no picture from elsewhere and a
 * build always has the same ones. The names and bit depths are those the
 * tests read:
 *
 *   g256.bmp      8 bits, 256 greys, 256 x 256: run-length and DIB tests
 *   goldgate.bmp  24 bits, 320 x 240: DIB and palette tests
 *   house.bmp     24 bits, 256 x 192
 *   bear.bmp      8 bits with a colour table, 200 x 160
 *   498.bmp       1 bit, 128 x 96: a picture fit for a mask
 *   g339.bmp      24 bits, 215 x 215: colour median tests
 */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "bmpfile.h"

namespace {

struct Rgb {
    int r, g, b;
};

/* A picture being drawn: one value per pixel, row 0 at the top. The value
   is a grey level, a table index or a packed colour. */
struct Canvas {
    int width, height;
    std::vector<Rgb> px;
    Canvas(int w, int h) : width(w), height(h), px((size_t)w * h, Rgb{0, 0, 0}) {}
    Rgb& at(int x, int y) { return px[(size_t)y * width + x]; }
};

int clamp255(double v)
{
    return v < 0 ? 0 : v > 255 ? 255 : (int)(v + 0.5);
}

/* One block: info header, colour table of `colours` entries, bottom row
   first. Each pixel becomes bits by `index` (table index or grey) for 1 and
   8 bits, its colour for 24 bits. */
std::vector<unsigned char> makeDib(const Canvas& c, int bits, const std::vector<Rgb>& table,
                                   int (*index)(const Rgb&))
{
    size_t rowBytes = ((size_t)c.width * bits + 31) / 32 * 4;
    size_t tableBytes = 4 * table.size();
    std::vector<unsigned char> dib(BMP_INFO_HEADER_SIZE + tableBytes + rowBytes * c.height, 0);
    BITMAPINFOHEADER ih;
    memset(&ih, 0, sizeof(ih));
    ih.biSize = BMP_INFO_HEADER_SIZE;
    ih.biWidth = c.width;
    ih.biHeight = c.height;
    ih.biPlanes = 1;
    ih.biBitCount = (uint16_t)bits;
    ih.biCompression = BI_RGB;
    ih.biSizeImage = (uint32_t)(rowBytes * c.height);
    ih.biXPelsPerMeter = ih.biYPelsPerMeter = 2835;
    ih.biClrUsed = (uint32_t)table.size();
    memcpy(dib.data(), &ih, sizeof(ih));
    unsigned char* t = dib.data() + BMP_INFO_HEADER_SIZE;
    for (size_t i = 0; i < table.size(); i++) {
        t[4 * i] = (unsigned char)table[i].b;
        t[4 * i + 1] = (unsigned char)table[i].g;
        t[4 * i + 2] = (unsigned char)table[i].r;
    }
    unsigned char* bitsAt = t + tableBytes;
    for (int y = 0; y < c.height; y++) {
        unsigned char* row = bitsAt + (size_t)(c.height - 1 - y) * rowBytes;
        for (int x = 0; x < c.width; x++) {
            const Rgb& p = c.px[(size_t)y * c.width + x];
            if (bits == 24) {
                row[3 * x] = (unsigned char)p.b;
                row[3 * x + 1] = (unsigned char)p.g;
                row[3 * x + 2] = (unsigned char)p.r;
            } else if (bits == 8) {
                row[x] = (unsigned char)index(p);
            } else if (index(p)) {
                row[x / 8] |= (unsigned char)(0x80 >> (x % 8));
            }
        }
    }
    return dib;
}

int greyIndex(const Rgb& p)
{
    return p.r;
}

double dist(double x, double y, double cx, double cy)
{
    return sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
}

/* Greys: a ramp, rings, bars of every eighth level and a few flat shapes,
   so that run-length coding meets long runs and short ones. */
std::vector<unsigned char> g256()
{
    Canvas c(256, 256);
    for (int y = 0; y < c.height; y++)
        for (int x = 0; x < c.width; x++) {
            int v;
            // Mostly long runs of one level, a few rows of varying values:
            // both run-length codings stay well within the plain rows.
            if (y < 8)
                v = x;                                          // ramp
            else if (y < 160)
                v = (x / 16) * 16;                              // steps
            else                                                // rings
                v = clamp255(128 + 100 * cos(dist(x, y, 128, 176) / 12.0)) / 64 * 64;
            if (dist(x, y, 64, 176) < 30) v = 0;                // flat disc
            if (x >= 176 && x < 236 && y >= 146 && y < 206) v = 255;  // square
            c.at(x, y) = Rgb{v, v, v};
        }
    std::vector<Rgb> table(256);
    for (int i = 0; i < 256; i++) table[i] = Rgb{i, i, i};
    return makeDib(c, 8, table, greyIndex);
}

/* Colour: a sky from deep blue to orange over a dark sea, a span hung
   from two towers on a sagging curve, and its cables. */
std::vector<unsigned char> goldgate()
{
    Canvas c(320, 240);
    int horizon = 150;
    for (int y = 0; y < c.height; y++)
        for (int x = 0; x < c.width; x++) {
            double t = (double)y / horizon;
            Rgb p;
            if (y < horizon)
                p = Rgb{clamp255(30 + 220 * t), clamp255(40 + 120 * t), clamp255(140 - 90 * t)};
            else
                p = Rgb{20, clamp255(40 + 10 * sin(x / 5.0 + y)), clamp255(90 + (y - horizon))};
            c.at(x, y) = p;
        }
    const Rgb red{200, 50, 30};
    int towers[2] = {80, 240};
    for (int k = 0; k < 2; k++)
        for (int y = 40; y < 170; y++)
            for (int x = towers[k] - 4; x <= towers[k] + 4; x++) c.at(x, y) = red;
    for (int x = 0; x < c.width; x++) {
        // The main cable sags between the towers and rises outside them.
        double u = (x - 160) / 80.0;
        int cable = (int)(40 + 50 * (1 - u * u));
        if (cable < 40) cable = 40 + (40 - cable) / 3;
        for (int d = 0; d < 2; d++)
            if (cable + d < c.height) c.at(x, cable + d) = red;
        for (int y = 120; y < 126; y++) c.at(x, y) = Rgb{150, 40, 25};   // deck
        if (x % 10 == 0)
            for (int y = cable; y < 120; y++) c.at(x, y) = Rgb{170, 60, 40};  // hangers
    }
    return makeDib(c, 24, {}, nullptr);
}

/* Colour: a house of flat areas with sharp edges (walls, roof, windows, a
   door) in front of a graded sky and a lawn. */
std::vector<unsigned char> house()
{
    Canvas c(256, 192);
    for (int y = 0; y < c.height; y++)
        for (int x = 0; x < c.width; x++)
            c.at(x, y) = y < 140 ? Rgb{120 + y / 2, 170 + y / 3, 250}
                                 : Rgb{40, clamp255(140 + 30 * sin(x / 3.0)), 40};
    for (int y = 70; y < 150; y++)
        for (int x = 60; x < 200; x++) c.at(x, y) = Rgb{230, 210, 160};        // walls
    for (int y = 20; y < 70; y++)
        for (int x = 50; x < 210; x++)
            if (abs(x - 130) <= (y - 20) * 80 / 50) c.at(x, y) = Rgb{160, 40, 30};  // roof
    const int windows[2] = {75, 150};
    for (int k = 0; k < 2; k++)
        for (int y = 85; y < 115; y++)
            for (int x = windows[k]; x < windows[k] + 30; x++)
                c.at(x, y) = (x - windows[k] == 15 || y == 100) ? Rgb{255, 255, 255}
                                                                : Rgb{60, 90, 160};
    for (int y = 110; y < 150; y++)
        for (int x = 117; x < 143; x++) c.at(x, y) = Rgb{100, 60, 20};        // door
    return makeDib(c, 24, {}, nullptr);
}

/* A 64-entry table of browns and greens; the picture is overlapping
   ellipses, each of one table colour, so that it reads as three channels. */
std::vector<Rgb> bearTable()
{
    std::vector<Rgb> table(64);
    for (int i = 0; i < 64; i++)
        table[i] = i < 48 ? Rgb{clamp255(60 + 4 * i), clamp255(30 + 2.5 * i), clamp255(10 + i)}
                          : Rgb{30, clamp255(100 + 8 * (i - 48)), 40};
    return table;
}

int paletteIndex(const Rgb& p)
{
    return p.r;   // the canvas keeps the table index in r
}

std::vector<unsigned char> bear()
{
    Canvas c(200, 160);
    for (int y = 0; y < c.height; y++)
        for (int x = 0; x < c.width; x++) c.at(x, y) = Rgb{48 + (x + y) % 16, 0, 0};
    struct Blob {
        double cx, cy, rx, ry;
        int index;
    } blobs[] = {{100, 100, 60, 45, 10}, {100, 50, 35, 30, 20},  {72, 25, 12, 12, 6},
                 {128, 25, 12, 12, 6},   {88, 45, 5, 5, 0},      {112, 45, 5, 5, 0},
                 {100, 62, 10, 7, 40},   {55, 135, 20, 12, 14},  {145, 135, 20, 12, 14}};
    for (const Blob& b : blobs)
        for (int y = 0; y < c.height; y++)
            for (int x = 0; x < c.width; x++) {
                double u = (x - b.cx) / b.rx, v = (y - b.cy) / b.ry;
                double r = u * u + v * v;
                if (r <= 1) c.at(x, y) = Rgb{b.index + (int)(8 * r), 0, 0};
            }
    return makeDib(c, 8, bearTable(), paletteIndex);
}

int bitIndex(const Rgb& p)
{
    return p.r != 0;
}

/* Bitonal: a disc, a ring and a band of stripes and checks. */
std::vector<unsigned char> pic498()
{
    Canvas c(128, 96);
    for (int y = 0; y < c.height; y++)
        for (int x = 0; x < c.width; x++) {
            int on;
            double r = dist(x, y, 40, 48);
            if (x < 80)
                on = r < 20 || (r > 28 && r < 34);
            else if (y < 48)
                on = (x / 6) % 2;
            else
                on = ((x / 8) + (y / 8)) % 2;
            c.at(x, y) = Rgb{on, on, on};
        }
    return makeDib(c, 1, {Rgb{0, 0, 0}, Rgb{255, 255, 255}}, bitIndex);
}

/* Colour: rings of changing hue over a diagonal ramp, with fine detail
   (single-pixel dots on a grid) for the median filters to remove. */
std::vector<unsigned char> g339()
{
    Canvas c(215, 215);
    for (int y = 0; y < c.height; y++)
        for (int x = 0; x < c.width; x++) {
            double r = dist(x, y, 107, 107);
            Rgb p{clamp255(128 + 120 * sin(r / 9.0)), clamp255((x + y) * 255.0 / 428),
                  clamp255(128 + 120 * cos(r / 13.0))};
            if (x % 11 == 5 && y % 11 == 5) p = Rgb{255, 255, 255};
            c.at(x, y) = p;
        }
    return makeDib(c, 24, {}, nullptr);
}

struct Picture {
    const char* name;
    std::vector<unsigned char> (*make)();
};

const Picture pictures[] = {{"g256.bmp", g256},   {"goldgate.bmp", goldgate},
                            {"house.bmp", house}, {"bear.bmp", bear},
                            {"498.bmp", pic498},  {"g339.bmp", g339}};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: mkpictures DIRECTORY [NAME.bmp ...]\n");
        return 2;
    }
    std::string dir = argv[1];
    if (!dir.empty() && dir.back() != '/') dir += '/';
    std::vector<std::string> wanted(argv + 2, argv + argc);
    int status = 0;
    for (const std::string& name : wanted) {
        bool known = false;
        for (const Picture& p : pictures) known = known || name == p.name;
        if (!known) {
            fprintf(stderr, "mkpictures: no picture is named %s\n", name.c_str());
            status = 1;
        }
    }
    for (const Picture& p : pictures) {
        bool selected = wanted.empty();
        for (const std::string& name : wanted) selected = selected || name == p.name;
        if (!selected) continue;
        std::vector<unsigned char> dib = p.make();
        std::string path = dir + p.name;
        if (!writeBmpFile((const BITMAPINFOHEADER*)dib.data(), path.c_str())) {
            fprintf(stderr, "mkpictures: %s: %s\n", path.c_str(), bmpErrorText());
            status = 1;
        }
    }
    return status;
}
