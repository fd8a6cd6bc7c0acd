/*
 * cmedian3.h - the colour median's kernel for 3 x 3 windows over 8u rows.
 */
#ifndef VEK_CMEDIAN3_H
#define VEK_CMEDIAN3_H

#include <cstdint>
#include <vector>

namespace vk {

/* Bytes every colour plane given to cmedian3Row() must stay readable past
 * its n + 2 columns (the kernel reads whole vectors; what it reads there
 * only reaches outputs it never stores). */
const int kCmedian3Slack = 96;

/* The kernel's scratch: give it the same vector each call; it sizes it. */
using Cmedian3Work = std::vector<uint16_t>;

/* Colour medians of the n windows of 3 x 3 that start at columns 0 .. n - 1
 * of three rows of 8u colour planes: plane[r][c] is channel c of window row
 * r.  out[c][i] := channel c of window i's pixel whose colour has the least
 * sum of L1 distances to the window's nine colours, the first in row-major
 * window order where several have it (the same choice as one window at a
 * time).  Each out[c] takes n + kCmedian3Slack bytes (whole vectors are
 * stored; the bytes past n are of no window). */
void cmedian3Row(const uint8_t* const plane[3][3], int n, uint8_t* const out[3],
                 Cmedian3Work& work);

/* plane[c][i] := px[i * nChannels + c] for c < 3 and i < n (nChannels 3
 * or 4). */
void cmedian3Split(const uint8_t* px, int nChannels, int n, uint8_t* const plane[3]);

/* px[i * nChannels + c] := plane[c][i] for c < 3 and i < n; a fourth
 * channel is left as it is. */
void cmedian3Join(const uint8_t* const plane[3], int n, int nChannels, uint8_t* px);

} // namespace vk

#endif
