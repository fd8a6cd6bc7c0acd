// Shared by the unit tests of libvek: a fixture that silences the
// library's reports and starts and ends every test with status 0, and the
// release of the images a test made.
#ifndef VEK_QUIET_H
#define VEK_QUIET_H

#include <gtest/gtest.h>

#include <initializer_list>

#include "vek.h"

class VekQuietTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vekRedirectError(vekNulDevReport);
        vekSetErrStatus(0);
    }
    void TearDown() override
    {
        vekRedirectError(nullptr);
        vekSetErrStatus(0);
    }
};

// Header and data of each image; null entries are passed over.
inline void release(std::initializer_list<VekImage*> images)
{
    for (VekImage* img : images)
        if (img) vekDeallocate(img, VEK_IMAGE_ALL);
}

#endif
