/*
 * colorcase.cpp - the tables and report lines of the colour-model tests.
 */
#include "colorcase.h"
#include "tst.h"

#define COLOR_OUT (TW_RUN | TW_CON | TW_SUM)

const ColorNamed colorDepths[COLOR_DEPTHS] = {
    {VEK_DEPTH_32F, "VEK_DEPTH_32F"},
    {VEK_DEPTH_32S, "VEK_DEPTH_32S"},
    {VEK_DEPTH_16U, "VEK_DEPTH_16U"},
    {VEK_DEPTH_8U, "VEK_DEPTH_8U"},
};

const ColorNamed colorOrders[COLOR_ORDERS] = {
    {VEK_DATA_ORDER_PIXEL, "VEK_DATA_ORDER_PIXEL"},
    {VEK_DATA_ORDER_PLANE, "VEK_DATA_ORDER_PLANE"},
};

const ColorNamed colorAligns[COLOR_ALIGNS] = {
    {VEK_ALIGN_4BYTES, "VEK_ALIGN_4BYTES"},
    {VEK_ALIGN_32BYTES, "VEK_ALIGN_32BYTES"},
};

// A linear search that returns the first match. The result points at the table's own text, or at
// "?", so the caller must not free it.
static const char* nameIn(const ColorNamed* table, int count, int value)
{
    for (int i = 0; i < count; i++)
        if (table[i].value == value) return table[i].name;
    return "?";
}

const char* colorOrderName(int order)
{
    return nameIn(colorOrders, COLOR_ORDERS, order);
}

const char* colorAlignName(int align)
{
    return nameIn(colorAligns, COLOR_ALIGNS, align);
}

// The third letter is read only after the first two are known to exist, so an empty or one-letter
// text never reads past its end. "YCC" has 'C' at index 2 and runs at 8u only; "YCrCb" has 'r'
// there and runs at every depth.
int colorModelAllows(const char* model, int depth)
{
    if (model[0] == 'H') return depth != VEK_DEPTH_32F;
    if (model[0] == 'L') return depth == VEK_DEPTH_32F;
    if (model[0] && model[1] && model[2] == 'C') return depth == VEK_DEPTH_8U;
    return 1;
}

// The three names are printed as passed and not checked against the image, so the caller must pass
// those that belong to it.
void colorWriteImage(const VekImage* image, const char* depthName, const char* orderName,
                     const char* alignName)
{
    tstWrite(COLOR_OUT, "w=%3d h=%3d ch=%d aCh=%d\n", image->width, image->height,
             image->nChannels, image->alphaChannel);
    tstWrite(COLOR_OUT, "depth=%s order=%s align=%s\n", depthName, orderName, alignName);
}
