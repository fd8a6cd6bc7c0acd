/*
 * geomquad.h - what the warps take from the coordinate mappings
 * (geomquad.cpp): the test of a quadrangle a map can take a region onto.
 */
#pragma once

namespace vk {

/* True when the four turns at the corners, cross(q[i+1] - q[i],
 * q[i+2] - q[i+1]), are non-zero and of one sign (either orientation). */
bool convexQuad(const double q[4][2]);

} // namespace vk
