// Fault: a vekErode that, given the source as destination, calls the
// library's erosion one destination row at a time into the image it reads,
// so each row is written before the rows below it have been read.  Separate
// destinations get the library's own erosion.
#include <dlfcn.h>

#include "vek.h"
#include "fault_rows.h"
#include "fault_choice.h"

extern "C" VEK_API void vekErode(const VekImage* srcImage, VekImage* dstImage, int nIterations)
{
    using Real = void (*)(const VekImage*, VekImage*, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekErode");
    if (!faultChosen("demo_erodeinplace")) return real(srcImage, dstImage, nIterations);
    if (!faultRowsSameImage(srcImage, dstImage)) {
        real(srcImage, dstImage, nIterations);
        return;
    }
    faultRowsOneByOne(srcImage, dstImage, [&](const VekImage* s, VekImage* d) {
        real(s, d, nIterations);
    });
}
