// A painting surface of the test's own for the canvas painting tests: a
// width x height block of 32-bit pixels that all start as fill.
#ifndef CANVAS_UTIL_H
#define CANVAS_UTIL_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "plwin.h"

struct TestCanvas {
    PlatCanvas canvas;
    std::vector<uint32_t> pixels;
    TestCanvas(int width, int height, uint32_t fill)
        : pixels((size_t)width * (size_t)height, fill)
    {
        canvas.width = width;
        canvas.height = height;
        canvas.pixels = pixels.data();
        canvas.text = nullptr;
        canvas.backendData = nullptr;
    }
    uint32_t at(int x, int y) const { return pixels[(size_t)y * (size_t)canvas.width + (size_t)x]; }
};

#endif
