// Fault: a vekAllocateImage that never has memory: the image is left
// without data, as when the allocation fails.
#include "vek.h"

extern "C" VEK_API void vekAllocateImage(VekImage*, int, int)
{
}
