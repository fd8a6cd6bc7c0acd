// Fault: a vekMaxFilter that, given the source as destination, calls the
// library's maximum filter one destination row at a time into the image it
// reads, so each row is written before the rows below it have been read.
// Separate destinations get the library's own filter.
#include <dlfcn.h>

#include "vek.h"
#include "fault_rows.h"
#include "fault_choice.h"

extern "C" VEK_API void vekMaxFilter(const VekImage* srcImage, VekImage* dstImage, int nCols,
                                     int nRows, int anchorX, int anchorY)
{
    using Real = void (*)(const VekImage*, VekImage*, int, int, int, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekMaxFilter");
    if (!faultChosen("demo_maxinplace"))
        return real(srcImage, dstImage, nCols, nRows, anchorX, anchorY);
    if (!faultRowsSameImage(srcImage, dstImage)) {
        real(srcImage, dstImage, nCols, nRows, anchorX, anchorY);
        return;
    }
    faultRowsOneByOne(srcImage, dstImage, [&](const VekImage* s, VekImage* d) {
        real(s, d, nCols, nRows, anchorX, anchorY);
    });
}
