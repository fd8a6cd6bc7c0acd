// Work images made after a template and a flag word.
#include "common_util.h"
#include "tplimage.h"

#include <string>

namespace common_tplimage_test {

using namespace cu;

namespace {

// Pins down how tplCreateImage builds an image from an optional template and a flag word, and how
// the name helpers treat four-byte name fields. Two contrasting templates, transformTemplate and
// alphaTemplate, or a null one, are passed with flags, and the tests read back the header fields,
// the ROI and the data pointer. Made holds the images and frees them with their ROIs; two tests
// free by hand instead, where the parts being freed matter. The CommonTest fixture silences the
// library's reports, so calls that are expected to fail show up only as a null result.
class TplImage : public CommonTest {};

struct ImageDelete {
    void operator()(VekImage* image) const
    {
        if (image) vekDeallocate(image, VEK_IMAGE_ALL);
    }
};
typedef std::unique_ptr<VekImage, ImageDelete> Made;

// A name that uses all four bytes, such as "BGRA", has no terminator, so the length is capped
// before the text is copied.
std::string name4(const char* field)
{
    return std::string(field, strnlen(field, 4));
}

// The transform tests' template: 8u, 3 channels "RGB"/"BGR", pixel order,
// bottom-left origin, alignment 8, with a ROI.
Made transformTemplate()
{
    VekImage* tpl = vekCreateImageHeader(3, 0, U8, "RGB", "BGR", P, VEK_ORIGIN_BL, 8, 40, 30,
                                         vekCreateROI(0, 2, 3, 20, 10), nullptr, nullptr, nullptr);
    if (tpl) vekAllocateImage(tpl, 0, 0);
    return Made(tpl);
}

Made alphaTemplate()
{
    // Unlike transformTemplate this is 16u, in plane order, top-left, aligned to 16, with an alpha
    // channel and no ROI, so a value taken from the wrong place shows.
    VekImage* tpl = vekCreateImageHeader(4, 4, U16, "RGB", "BGRA", L, VEK_ORIGIN_TL, 16, 8, 8,
                                         nullptr, nullptr, nullptr, nullptr);
    if (tpl) vekAllocateImage(tpl, 0, 0);
    return Made(tpl);
}

TEST_F(TplImage, FlagsSayWhatIsTakenAndWhatIsSet)
{
    Made rgb = transformTemplate(), alpha = alphaTemplate();
    ASSERT_NE(nullptr, rgb);
    ASSERT_NE(nullptr, alpha);
    // A flag group left at zero takes the template's value, or without a template the default: 8u,
    // "RGB", pixel order, top-left, alignment 32. alphaChannel is the exception: alphaTemplate
    // with flags 0 keeps four channels but gets alphaChannel 0, and 0x20000 sets it to 4. On the
    // three-channel template that bit adds a channel, giving "RGBA" and "BGRA"; four channels stay
    // four.
    const struct {
        const VekImage* tpl;
        int flags;
        int depth, nChannels, alphaChannel;
        const char *model, *seq;
        int order, origin, align;
    } cases[] = {
        {rgb.get(), 0x40007, F32, 3, 0, "RGB", "BGR", P, VEK_ORIGIN_BL, 8},
        {nullptr, 0, U8, 3, 0, "RGB", "RGB", P, VEK_ORIGIN_TL, 32},
        {nullptr, 0x10 | 0x20000, U8, 2, 2, "GA", "GA", P, VEK_ORIGIN_TL, 32},
        {nullptr, 0x20 | 0x20000, U8, 4, 4, "RGBA", "BGRA", P, VEK_ORIGIN_TL, 32},
        {rgb.get(), 0x20000, U8, 4, 4, "RGBA", "BGRA", P, VEK_ORIGIN_BL, 8},
        {alpha.get(), 0, U16, 4, 0, "RGB", "BGRA", L, VEK_ORIGIN_TL, 16},
        {alpha.get(), 0x20000, U16, 4, 4, "RGB", "BGRA", L, VEK_ORIGIN_TL, 16},
        {alpha.get(), 0x30, U16, 3, 0, "RGB", "RGB", L, VEK_ORIGIN_TL, 16},
        {rgb.get(), 0x4000, U8, 3, 0, "RGB", "BGR", L, VEK_ORIGIN_BL, 8},
        {alpha.get(), 0x6000, U16, 4, 0, "RGB", "BGRA", P, VEK_ORIGIN_TL, 16},
        {rgb.get(), 0x18000, U8, 3, 0, "RGB", "BGR", P, VEK_ORIGIN_TL, 8},
        {alpha.get(), 0x10000, U16, 4, 0, "RGB", "BGRA", L, VEK_ORIGIN_BL, 16},
        {rgb.get(), 0x200, U8, 3, 0, "RGB", "BGR", P, VEK_ORIGIN_BL, 4},
        {rgb.get(), 0x600 | 0x3, S8, 3, 0, "RGB", "BGR", P, VEK_ORIGIN_BL, 16},
        {rgb.get(), 0x800 | 0x8, U8, 3, 0, "RGB", "BGR", P, VEK_ORIGIN_BL, 32},
        {nullptr, 0x1 | 0x10, U1, 1, 0, "GRAY", "G", P, VEK_ORIGIN_TL, 32},
        {nullptr, 0x5 | 0x40, S16, 3, 0, "HSV", "HSV", P, VEK_ORIGIN_TL, 32},
        {nullptr, 0x6 | 0x90, S32, 3, 0, "YCC", "YCC", P, VEK_ORIGIN_TL, 32},
        {nullptr, 0x4 | 0x70 | 0x20000, U16, 4, 4, "YUVA", "YUVA", P, VEK_ORIGIN_TL, 32},
    };
    for (auto& c : cases) {
        // 12 by 6 matches neither template, so the size has to come from the arguments.
        Made image(tplCreateImage(c.tpl, 12, 6, c.flags));
        ASSERT_NE(nullptr, image) << std::hex << c.flags;
        EXPECT_EQ(c.depth, image->depth) << std::hex << c.flags;
        EXPECT_EQ(c.nChannels, image->nChannels) << std::hex << c.flags;
        EXPECT_EQ(c.alphaChannel, image->alphaChannel) << std::hex << c.flags;
        EXPECT_EQ(c.model, name4(image->colorModel)) << std::hex << c.flags;
        EXPECT_EQ(c.seq, name4(image->channelSeq)) << std::hex << c.flags;
        EXPECT_EQ(c.order, image->dataOrder) << std::hex << c.flags;
        EXPECT_EQ(c.origin, image->origin) << std::hex << c.flags;
        EXPECT_EQ(c.align, image->align) << std::hex << c.flags;
        EXPECT_EQ(12, image->width);
        EXPECT_EQ(6, image->height);
        EXPECT_NE(nullptr, image->imageData);
        // The other cases made from transformTemplate carry a copy of its ROI, so null is expected
        // only with this bit.
        if (c.flags & 0x40000) {
            EXPECT_EQ(nullptr, image->roi);
        }
    }
}

// The new image's ROI is a record of its own, so both images can be freed
// with their ROIs.
TEST_F(TplImage, TheRoiIsCopiedNeverShared)
{
    Made tpl = transformTemplate();
    ASSERT_NE(nullptr, tpl);
    // 0x40000 alone drops the ROI, but together with 0x80000 the copy is still made. It is not
    // clipped either: 20 by 10 at (2, 3) survives in a 12 by 6 image.
    for (int flags : {0, 0x80000, 0x80000 | 0x40000}) {
        VekImage* image = tplCreateImage(tpl.get(), 12, 6, flags);
        ASSERT_NE(nullptr, image);
        ASSERT_NE(nullptr, image->roi) << std::hex << flags;
        EXPECT_NE(tpl->roi, image->roi);
        EXPECT_EQ(2, image->roi->xOffset);
        EXPECT_EQ(3, image->roi->yOffset);
        EXPECT_EQ(20, image->roi->width);
        EXPECT_EQ(10, image->roi->height);
        // The template outlives this call, so with a shared ROI the next pass and the template's
        // own release would use freed memory.
        vekDeallocate(image, VEK_IMAGE_ALL);
    }
    EXPECT_EQ(2, tpl->roi->xOffset);   // still the template's own
}

TEST_F(TplImage, ANewRoiWithoutATemplateRoiCoversTheImage)
{
    Made plain = alphaTemplate();
    // The casts give both list elements one type, without which the list's type cannot be deduced.
    for (const VekImage* tpl : {(const VekImage*)nullptr, (const VekImage*)plain.get()}) {
        Made image(tplCreateImage(tpl, 9, 7, 0x80000));
        ASSERT_NE(nullptr, image);
        ASSERT_NE(nullptr, image->roi);
        EXPECT_EQ(0, image->roi->coi);
        EXPECT_EQ(0, image->roi->xOffset);
        EXPECT_EQ(0, image->roi->yOffset);
        EXPECT_EQ(9, image->roi->width);
        EXPECT_EQ(7, image->roi->height);
    }
    // Without 0x80000 a template that has no ROI passes none on.
    Made none(tplCreateImage(plain.get(), 9, 7, 0));
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(nullptr, none->roi);
}

TEST_F(TplImage, HeaderOnlyHasNoData)
{
    Made tpl = transformTemplate();
    VekImage* image = tplCreateImage(tpl.get(), 5, 5, 0x100000 | 0x40000);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(nullptr, image->imageData);
    // Neither data nor ROI was made, so the header is all there is to free.
    vekDeallocate(image, VEK_IMAGE_HEADER);
}

TEST_F(TplImage, BadSizesAndRejectedTemplatesGiveNothing)
{
    Made tpl = transformTemplate();
    // Kept to show that a failed call leaves the template's own ROI attached and unchanged.
    VekROI* roi = tpl->roi;
    EXPECT_EQ(nullptr, tplCreateImage(tpl.get(), 0, 5, 0));
    EXPECT_EQ(nullptr, tplCreateImage(nullptr, 5, -1, 0));
    EXPECT_EQ(roi, tpl->roi);
    EXPECT_EQ(2, roi->xOffset);
    tpl->nChannels = 0;
    EXPECT_EQ(nullptr, tplCreateImage(tpl.get(), 5, 5, 0x40000));
    // Put back before tpl goes out of scope, so the template is released with the channel count it
    // was created with.
    tpl->nChannels = 3;
}

TEST_F(TplImage, NameFields)
{
    // Filled with 'x' so that the zeros after "GR" prove that the copy pads the whole field.
    char field[4] = {'x', 'x', 'x', 'x'};
    tplCopyName(field, "GR");
    EXPECT_EQ(0, std::memcmp("GR\0\0", field, 4));
    tplAppendAlpha(field);
    EXPECT_EQ(0, std::memcmp("GRA\0", field, 4));
    tplCopyName(field, "RGBAX");
    EXPECT_EQ(0, std::memcmp("RGBA", field, 4));
    // No zero byte is left to take the A, so the field stays as it is.
    tplAppendAlpha(field);
    EXPECT_EQ(0, std::memcmp("RGBA", field, 4));
    char copy[4];
    tplCopyNameInt(copy, field);
    EXPECT_EQ(tplNameAsInt(field), tplNameAsInt(copy));
    // These names differ only in the last character, so the fourth byte must count in the integer.
    EXPECT_NE(tplNameAsInt("GRAY"), tplNameAsInt("GRAX"));
}

}  // namespace

}  // namespace common_tplimage_test
