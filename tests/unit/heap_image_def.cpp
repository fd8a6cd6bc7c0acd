// Image definitions: what translateImage reads into the record, its
// defaults, and the words it refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "cm_indef.h"
#include "heap_image_util.h"

namespace heap_image_def {

namespace {

// A name of four letters leaves no room for a closing zero, so the read is limited to four
// characters; shorter names end at their zero.
std::string name4(const char* field)
{
    return std::string(field, strnlen(field, 4));
}

// Refers to the one record that translateImage fills, so it shows the text read last. Being at
// namespace scope, it can be used in the lambdas of the table without a capture.
const TvekImageDef& d = tvekImageDef;

struct DefCase {
    const char* definition;
    // Run once the text has been read. It looks at the shared record, so no other definition may
    // be read in between.
    std::function<void()> check;
};

// Has to stay in the namespace of DefCase for gtest to find it; a failure then shows the
// definition text in place of raw bytes.
void PrintTo(const DefCase& k, std::ostream* os)
{
    *os << "definition " << k.definition;
}

// The suite is instantiated without a name function, so gtest numbers the cases by their place in
// the table. A case added in the middle shifts the numbers of those after it.
class Definition : public HeapImageTest, public ::testing::WithParamInterface<DefCase> {};

TEST_P(Definition, RecordHoldsWhatTheTextGives)
{
    const DefCase& c = GetParam();
    // An ASSERT, since after a failed reading the record holds only part of the text and the check
    // would report misleading values.
    ASSERT_EQ(translateImage(c.definition), 1) << c.definition;
    EXPECT_STREQ(tvekGetErrorText(), "");
    c.check();
}

// Each case pairs a text with the fields it must set. In notGiven, 1 means that the text did not
// give the property and 0 that it did.
INSTANTIATE_TEST_SUITE_P(
    Texts, Definition,
    ::testing::Values(
        DefCase{"",
                [] {
                    // Walks notGiven as an array of ints, so a flag added to it is covered without
                    // a change here. This holds only as long as the struct has nothing but int
                    // members.
                    const int* flag = (const int*)&d.notGiven;
                    for (size_t i = 0; i < sizeof(d.notGiven) / sizeof(int); i++)
                        EXPECT_EQ(flag[i], 1) << "flag " << i;
                    // UNSET means that the text says nothing of the part. It differs from NULL,
                    // where the text asks for none, and from GIVEN, where at least one word
                    // describes it.
                    EXPECT_EQ(d.roiState, TVEK_DEF_UNSET);
                    EXPECT_EQ(d.maskState, TVEK_DEF_UNSET);
                    EXPECT_EQ(d.maskRoiState, TVEK_DEF_UNSET);
                    EXPECT_EQ(d.tileState, TVEK_DEF_UNSET);
                    EXPECT_STREQ(d.pict, "");
                    EXPECT_STREQ(d.file, "");
                    // defImage holds the default values, while image holds what the text gave; the
                    // flags in notGiven tell which of the two counts.
                    EXPECT_EQ(d.defImage.width, 120);
                    EXPECT_EQ(d.defImage.height, 60);
                    EXPECT_EQ(d.defImage.nChannels, 3);
                    EXPECT_EQ(d.defImage.depth, VEK_DEPTH_8U);
                    EXPECT_EQ(name4(d.defImage.colorModel), "RGB");
                    EXPECT_EQ(name4(d.defImage.channelSeq), "BGR");
                    EXPECT_EQ(d.defImage.dataOrder, VEK_DATA_ORDER_PIXEL);
                    EXPECT_EQ(d.defImage.origin, VEK_ORIGIN_BL);
                    EXPECT_EQ(d.defImage.align, 8);
                    EXPECT_EQ(d.defMask.align, 8);
                    EXPECT_EQ(d.defTileWidth, 64);
                    EXPECT_EQ(d.defTileHeight, 64);
                    for (int side = 0; side < 4; side++) {
                        // The borders have no separate default: reading an empty text already sets
                        // them in image, to constant 0 on all sides.
                        EXPECT_EQ(d.image.BorderMode[side], VEK_BORDER_CONSTANT);
                        EXPECT_EQ(d.image.BorderConst[side], 0);
                    }
                }},
        DefCase{"dword,w=55,h=52,nc=1,pict=band",
                [] {
                    // The flag is 0 because dword counts as giving the alignment.
                    EXPECT_EQ(d.notGiven.align, 0);
                    EXPECT_EQ(d.image.align, 4);
                    EXPECT_EQ(d.image.width, 55);
                    EXPECT_EQ(d.image.height, 52);
                    EXPECT_EQ(d.image.nChannels, 1);
                    EXPECT_EQ(name4(d.image.colorModel), "GRAY");
                    EXPECT_EQ(name4(d.image.channelSeq), "G");
                    // nc=1 settles the colour names too: the flag is cleared although no colour
                    // word stands in the text.
                    EXPECT_EQ(d.notGiven.colorModel, 0);
                    EXPECT_STREQ(d.pict, "band");
                }},
        DefCase{"dword,w=56,h=1 ,nc=3,pict=mono_0",
                [] {
                    // The blank between the 1 and the comma must not become part of the number.
                    EXPECT_EQ(d.image.height, 1);
                    EXPECT_STREQ(d.pict, "mono_0");
                    EXPECT_EQ(name4(d.image.channelSeq), "BGR");
                }},
        DefCase{"ac=4",
                [] {
                    // An alpha channel in place 4 needs four channels, so the count is raised from
                    // the default 3 and both names gain an A.
                    EXPECT_EQ(d.image.nChannels, 4);
                    EXPECT_EQ(d.image.alphaChannel, 4);
                    EXPECT_EQ(name4(d.image.colorModel), "RGBA");
                    EXPECT_EQ(name4(d.image.channelSeq), "BGRA");
                }},
        DefCase{"ac=5",
                [] {
                    // There is no name for five channels, so both fields are left empty instead of
                    // keeping one that does not fit.
                    EXPECT_EQ(d.image.nChannels, 5);
                    EXPECT_EQ(d.image.alphaChannel, 5);
                    EXPECT_EQ(name4(d.image.colorModel), "");
                    EXPECT_EQ(name4(d.image.channelSeq), "");
                }},
        DefCase{"rgb,nc=1",
                [] {
                    // The later word wins: nc=1 takes back the three channels and the names that
                    // rgb had set. The next case has the same words in the other order and the
                    // opposite outcome.
                    EXPECT_EQ(d.image.nChannels, 1);
                    EXPECT_EQ(name4(d.image.colorModel), "GRAY");
                    EXPECT_EQ(name4(d.image.channelSeq), "G");
                }},
        DefCase{"nc=1,rgb",
                [] {
                    EXPECT_EQ(d.image.nChannels, 3);
                    EXPECT_EQ(name4(d.image.colorModel), "RGB");
                    // The word rgb sets the sequence as written. Three channels given by number
                    // would be BGR.
                    EXPECT_EQ(name4(d.image.channelSeq), "RGB");
                }},
        DefCase{"bgra",
                [] {
                    // The word gives the order of the channels, and the rest follows from it: four
                    // channels, alpha in place 4 and the model RGBA.
                    EXPECT_EQ(d.image.nChannels, 4);
                    EXPECT_EQ(d.image.alphaChannel, 4);
                    EXPECT_EQ(name4(d.image.colorModel), "RGBA");
                    EXPECT_EQ(name4(d.image.channelSeq), "BGRA");
                }},
        DefCase{"ycr",
                [] {
                    // The word is lower case, but the name is stored in its fixed mixed-case
                    // spelling.
                    EXPECT_EQ(name4(d.image.colorModel), "YCr");
                    EXPECT_EQ(name4(d.image.channelSeq), "YCr");
                    EXPECT_EQ(d.image.nChannels, 3);
                }},
        DefCase{"gray",
                [] {
                    EXPECT_EQ(name4(d.image.colorModel), "GRAY");
                    // The word gray puts GRAY in the sequence as well, whereas nc=1 and 1u give G.
                    EXPECT_EQ(name4(d.image.channelSeq), "GRAY");
                    EXPECT_EQ(d.image.nChannels, 1);
                }},
        DefCase{"1u",
                [] {
                    EXPECT_EQ(d.image.depth, VEK_DEPTH_1U);
                    // The depth alone brings the count down to one channel, and the names follow
                    // from that.
                    EXPECT_EQ(d.image.nChannels, 1);
                    EXPECT_EQ(name4(d.image.colorModel), "GRAY");
                    EXPECT_EQ(name4(d.image.channelSeq), "G");
                }},
        DefCase{"d=16s",
                [] {
                    // A depth may be written with d= in front or, as in the other cases, alone.
                    EXPECT_EQ(d.notGiven.depth, 0);
                    EXPECT_EQ(d.image.depth, VEK_DEPTH_16S);
                }},
        DefCase{"depth", [] { EXPECT_EQ(d.notGiven.depth, 1); }},
        DefCase{"NC=1", [] { EXPECT_EQ(d.image.nChannels, 1); }},
        DefCase{"nChannels=1", [] { EXPECT_EQ(d.image.nChannels, 1); }},
        DefCase{"ac=0",
                [] {
                    // No alpha channel, and the channel count left open.
                    EXPECT_EQ(d.notGiven.alphaChannel, 0);
                    EXPECT_EQ(d.image.alphaChannel, 0);
                    EXPECT_EQ(d.notGiven.nChannels, 1);
                }},
        DefCase{"plane;tl:a16/32f",
                [] {
                    // Semicolon, colon and slash part the words just as a comma does.
                    EXPECT_EQ(d.image.dataOrder, VEK_DATA_ORDER_PLANE);
                    EXPECT_EQ(d.image.origin, VEK_ORIGIN_TL);
                    EXPECT_EQ(d.image.align, 16);
                    EXPECT_EQ(d.image.depth, VEK_DEPTH_32F);
                }},
        DefCase{"mdw,mw=23,mh=33,maskPict=check",
                [] {
                    EXPECT_EQ(d.mask.align, 4);
                    EXPECT_EQ(d.mask.width, 23);
                    EXPECT_EQ(d.mask.height, 33);
                    EXPECT_STREQ(d.maskPict, "check");
                    EXPECT_EQ(d.maskState, TVEK_DEF_GIVEN);
                    // Words for the size and picture of the mask do not ask for a ROI in it.
                    EXPECT_EQ(d.maskRoiState, TVEK_DEF_UNSET);
                }},
        DefCase{"mqw,mw=33,mh=23,maskPict=check,mrx=0",
                [] {
                    EXPECT_EQ(d.mask.align, 8);
                    // mrx=0 is a value that was given. The 0 in the field cannot tell this from an
                    // offset left out, which is why the flag exists.
                    EXPECT_EQ(d.notGiven.maskRoiXOffset, 0);
                    EXPECT_EQ(d.maskRoi.xOffset, 0);
                    EXPECT_EQ(d.maskRoiState, TVEK_DEF_GIVEN);
                }},
        DefCase{"mrc=7",
                [] {
                    // One word for the mask ROI is enough to ask for both the mask and its ROI.
                    // The 7 is not measured against the channels of the mask at this stage.
                    EXPECT_EQ(d.maskState, TVEK_DEF_GIVEN);
                    EXPECT_EQ(d.maskRoiState, TVEK_DEF_GIVEN);
                }},
        DefCase{"rc=2,rx=3,ry=4,rw=5,rh=6",
                [] {
                    EXPECT_EQ(d.roiState, TVEK_DEF_GIVEN);
                    EXPECT_EQ(d.roi.coi, 2);
                    EXPECT_EQ(d.roi.xOffset, 3);
                    EXPECT_EQ(d.roi.yOffset, 4);
                    EXPECT_EQ(d.roi.width, 5);
                    EXPECT_EQ(d.roi.height, 6);
                }},
        DefCase{"roi null, mask=null, tile=null",
                [] {
                    // A blank may stand in place of the equals sign, and blanks after a comma are
                    // skipped.
                    EXPECT_EQ(d.roiState, TVEK_DEF_NULL);
                    EXPECT_EQ(d.maskState, TVEK_DEF_NULL);
                    EXPECT_EQ(d.tileState, TVEK_DEF_NULL);
                }},
        DefCase{"tw=24",
                [] {
                    EXPECT_EQ(d.tileState, TVEK_DEF_GIVEN);
                    EXPECT_EQ(d.tileWidth, 24);
                    // The height stays marked as not given, so the default of 64 can fill it in
                    // later.
                    EXPECT_EQ(d.notGiven.tileHeight, 1);
                }},
        DefCase{"ba_w",
                [] {
                    for (int side = 0; side < 4; side++)
                        EXPECT_EQ(d.image.BorderMode[side], VEK_BORDER_WRAP);
                }},
        DefCase{"ba_rp,bt_100,bl_rf",
                [] {
                    // ba_ sets all sides and the words after it change one side each. The bottom
                    // and right, which have no word of their own, keep replicate.
                    EXPECT_EQ(d.image.BorderMode[VEK_SIDE_TOP_INDEX], VEK_BORDER_CONSTANT);
                    EXPECT_EQ(d.image.BorderConst[VEK_SIDE_TOP_INDEX], 100);
                    EXPECT_EQ(d.image.BorderMode[VEK_SIDE_BOTTOM_INDEX], VEK_BORDER_REPLICATE);
                    EXPECT_EQ(d.image.BorderMode[VEK_SIDE_LEFT_INDEX], VEK_BORDER_REFLECT);
                    EXPECT_EQ(d.image.BorderMode[VEK_SIDE_RIGHT_INDEX], VEK_BORDER_REPLICATE);
                }},
        DefCase{"file=Sub Dir/My Pic.bmp;8u",
                [] {
                    // A file name keeps its blanks, slashes and case.
                    EXPECT_STREQ(d.file, "Sub Dir/My Pic.bmp");
                    // The semicolon ends the file name, so 8u is read as a word of its own.
                    EXPECT_EQ(d.image.depth, VEK_DEPTH_8U);
                }},
        DefCase{"maskFile=/abs/path/m.bmp",
                [] {
                    // Within a file name a slash belongs to the name, although it parts words
                    // elsewhere. The file alone is enough to ask for a mask.
                    EXPECT_STREQ(d.maskFile, "/abs/path/m.bmp");
                    EXPECT_EQ(d.maskState, TVEK_DEF_GIVEN);
                }}));

// ---- Bad words ---------------------------------------------------------------

struct BadCase {
    const char* definition;
    const char* word;   // the word the message names
};

void PrintTo(const BadCase& k, std::ostream* os)
{
    *os << "definition " << k.definition << " word " << k.word;
}

// A type of its own, because a suite has one parameter type and these cases carry a word in place
// of a check.
class BadWord : public HeapImageTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadWord, IsReportedAndEndsTheReading)
{
    const BadCase& c = GetParam();
    EXPECT_EQ(translateImage(c.definition), 0);
    std::string expected =
        std::string("translateImage: Bad lexem in image definition: ") + c.word + ".";
    // Compared as a whole, so the closing full stop and the exact word count too; text left over
    // from before would show.
    EXPECT_EQ(std::string(tvekGetErrorText()), expected);
    EXPECT_EQ(tstErrStatus, -115);
}

// The word named depends on what is wrong. A value that is not allowed is named itself, as the 0
// of w=0; a key without a value is named by the key, as with "w" and "file=". Good words in front
// do not hide a bad one, and a picture name that is too long is reported in full, not cut.
INSTANTIATE_TEST_SUITE_P(
    Words, BadWord,
    ::testing::Values(BadCase{"w=0", "0"}, BadCase{"nc=3,h=0", "0"}, BadCase{"rw=0", "0"},
                      BadCase{"tw=0", "0"}, BadCase{"roi=all", "all"},
                      BadCase{"mask=x", "x"}, BadCase{"tile=7", "7"},
                      BadCase{"bq_1", "bq_1"}, BadCase{"bx", "bx"},
                      BadCase{"8u,frobnicate", "frobnicate"}, BadCase{"w", "w"},
                      BadCase{"pict", "pict"}, BadCase{"file=", "file"},
                      BadCase{"pict=check_1234567890123456789012345678901234567890123456789"
                              "012345678901",
                              "check_1234567890123456789012345678901234567890123456789"
                              "012345678901"}));

TEST_F(HeapImageTest, RecordKeepsWhatWasReadBeforeABadWord)
{
    // The reading stops at zz, so w=33 before it stays in the record and h=44 behind it is not
    // read. A caller who gets 0 must not take the record for a complete definition.
    EXPECT_EQ(translateImage("w=33,zz,h=44"), 0);
    EXPECT_EQ(tvekImageDef.notGiven.width, 0);
    EXPECT_EQ(tvekImageDef.image.width, 33);
    EXPECT_EQ(tvekImageDef.notGiven.height, 1);
}

TEST_F(HeapImageTest, SecondDepthEndsTheReadingInStrictModeOnly)
{
    // In the normal mode the second depth simply replaces the first.
    EXPECT_EQ(translateImage("8u,16u"), 1);
    EXPECT_EQ(tvekImageDef.image.depth, VEK_DEPTH_16U);
    tvekSetExitUnsupported(1);
    EXPECT_EQ(translateImage("8u,16u"), 0);
    // This refusal leaves no error text, unlike a bad word, so the return value is the only sign
    // of it.
    EXPECT_STREQ(tvekGetErrorText(), "");
    // The same depth twice is no conflict and passes even in strict mode.
    EXPECT_EQ(translateImage("8u,8u"), 1);
}

TEST_F(HeapImageTest, NamesComeFromTheChannelsOfThisDefinitionOnly)
{
    // An alpha channel read by an earlier definition does not name the
    // channels of a later one.
    ASSERT_EQ(translateImage("ac=4"), 1);
    ASSERT_EQ(translateImage("nc=3"), 1);
    // Had the alpha channel of the first text been kept, the names would be RGBA and BGRA.
    EXPECT_EQ(name4(tvekImageDef.image.colorModel), "RGB");
    EXPECT_EQ(name4(tvekImageDef.image.channelSeq), "BGR");
}

TEST_F(HeapImageTest, HelpTextStartsWithItsTitle)
{
    const char* help = tvekImageDefHelp();
    // rfind with position 0 can match only at the very start, so this tests how the text begins
    // without searching all of it.
    EXPECT_EQ(std::string(help).rfind("Definition of VEK Image.\n    KEY WORDS:\n", 0), 0u);
    // The blanks in front are part of the comparison, so this also pins the column where the
    // picture names stand.
    EXPECT_NE(strstr(help, "                            random, band, star, check, sqr,line\n"),
              nullptr);
}

}  // namespace

}  // namespace heap_image_def
