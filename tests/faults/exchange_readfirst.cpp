// Fault: vekExchange takes the first operand's tiles for reading only, so
// what it writes into them is never stored: a tiled first operand keeps its
// values (and the checked callback reports a read tile that was changed).
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

static VekCallBack firstCallBack;

static void readOnly(const VekImage* image, int xIndex, int yIndex, int mode)
{
    firstCallBack(image, xIndex, yIndex, mode == VEK_GET_TILE_TO_WRITE ? VEK_GET_TILE_TO_READ : mode);
}

extern "C" {

VEK_API void vekExchange(VekImage* imageA, VekImage* imageB)
{
    using Real = void (*)(VekImage*, VekImage*);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekExchange");
    if (!faultChosen("exchange_readfirst")) return real(imageA, imageB);
    VekTileInfo* tile = imageA ? imageA->tileInfo : nullptr;
    if (!tile || !tile->callBack || (imageB && imageB->tileInfo == tile)) {
        real(imageA, imageB);
        return;
    }
    VekCallBack saved = tile->callBack;
    firstCallBack = saved;
    tile->callBack = readOnly;
    real(imageA, imageB);
    tile->callBack = saved;
}

} // extern "C"
