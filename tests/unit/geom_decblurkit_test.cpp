/* The chessboard of the decimation-with-blur tests: which cell gets the
   depth's maximum in which channel, what the even cells clear, and that
   what lies beyond the whole cells keeps its values. */
#include "vek.h"
#include "../../src/geom/decblurkit.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <vector>

namespace geom_decblurkit_test {

namespace {

struct ChessCase {
    const char* what;
    int nCh, depth, order;
    double top;                       /* the depth's maximum as stored */
    /* Expected value per cell (row-major over 2 x 3 cells) and channel;
       -1 keeps the fill value 9. */
    std::vector<std::vector<double>> cells;
};

void PrintTo(const ChessCase& c, std::ostream* os) { *os << c.what; }

class DecBlurChessboard : public ::testing::TestWithParam<ChessCase> {};

double element(const VekImage* img, int x, int y, int c)
{
    const int bytes = img->depth == VEK_DEPTH_8U ? 1 : img->depth == VEK_DEPTH_16U ? 2 : 4;
    const char* row = img->imageData + (size_t)y * img->widthStep;
    const char* p = img->dataOrder == 0
                        ? row + ((size_t)x * img->nChannels + c) * bytes
                        : row + (size_t)c * img->height * img->widthStep + (size_t)x * bytes;
    if (bytes == 1) return *(const uint8_t*)p;
    if (bytes == 2) return *(const uint16_t*)p;
    float f;
    memcpy(&f, p, 4);
    return f;
}

/* A 29 x 19 image: 3 x 2 whole cells, then 5 columns and 3 rows that no
   cell covers. */
TEST_P(DecBlurChessboard, Cells)
{
    const ChessCase& c = GetParam();
    const char* name = c.nCh == 1 ? "GRAY" : "RGBA";
    VekImage* img = vekCreateImageHeader(c.nCh, 0, c.depth, name, name, c.order, VEK_ORIGIN_TL,
                                         VEK_ALIGN_QWORD, 29, 19, NULL, NULL, NULL, NULL);
    ASSERT_NE(img, nullptr);
    if (c.depth == VEK_DEPTH_32F)
        vekAllocateImageFP(img, 1, 9.0f);
    else
        vekAllocateImage(img, 1, 9);
    fillChessboard(img);
    EXPECT_EQ(img->roi, nullptr);
    for (int y = 0; y < 19; y++)
        for (int x = 0; x < 29; x++)
            for (int ch = 0; ch < c.nCh; ch++) {
                double want = 9;
                if (x < 24 && y < 16) {
                    const double v = c.cells[(y / 8) * 3 + x / 8][ch];
                    if (v >= 0) want = v == 1 ? c.top : v;
                }
                ASSERT_EQ(element(img, x, y, ch), want)
                    << "x " << x << " y " << y << " channel " << ch;
            }
    vekDeallocate(img, 3);
}

/* Cells visited (0,0) (0,1) (0,2) (1,0) (1,1) (1,2) with the counter 1 to
   6; 1 below stands for the maximum, 0 for a cleared channel. Three
   channels: odd cells take channel 2 % 3 = 2, 4 % 3 = 1, 6 % 3 = 0 (all);
   each even cell clears the channel of interest last used (1 at first). */
INSTANTIATE_TEST_SUITE_P(
    geom, DecBlurChessboard,
    ::testing::Values(
        ChessCase{"grey 8u", 1, VEK_DEPTH_8U, 1, 255, {{0}, {1}, {0}, {1}, {0}, {1}}},
        ChessCase{"grey 32f", 1, VEK_DEPTH_32F, 0, 65535, {{0}, {1}, {0}, {1}, {0}, {1}}},
        ChessCase{"three channels 8u, pixel order", 3, VEK_DEPTH_8U, 0, 255,
                  {{0, -1, -1}, {-1, 1, -1}, {-1, 0, -1}, {1, -1, -1}, {0, -1, -1},
                   {1, 1, 1}}},
        ChessCase{"three channels 16u, plane order", 3, VEK_DEPTH_16U, 1, 65535,
                  {{0, -1, -1}, {-1, 1, -1}, {-1, 0, -1}, {1, -1, -1}, {0, -1, -1},
                   {1, 1, 1}}},
        /* Two channels: counters 2, 4, 6 are all even, so every odd cell
           takes all channels and every later even cell clears them all. */
        ChessCase{"two channels 8u", 2, VEK_DEPTH_8U, 0, 255,
                  {{0, -1}, {1, 1}, {0, 0}, {1, 1}, {0, 0}, {1, 1}}}));

} // namespace

}  // namespace geom_decblurkit_test
