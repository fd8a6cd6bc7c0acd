/*
 * cm_indef.cpp - the parser of image definitions.
 *
 * A definition is a list of words separated by blanks, commas, semicolons,
 * colons, equals signs or slashes; a keyword that takes a value reads the
 * next word. Keywords are tried in the order of the table below and a word
 * matches the first row that names it.
 */
#include "cm_indef.h"

#include <ctype.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "cm_misc.h"

// Reads the text of an image definition into the one shared record tvekImageDef. translateImage
// resets the record, takes the text word by word, looks each word up in the keyword table, and
// stores the value while clearing the field's notGiven flag; ROI, mask, mask ROI and tiles also
// have a state of unset, given or null. Colour names left open are filled in at the end. Later
// words may undo what earlier ones said, so the order of the words matters. tvekScanImageDef runs
// the same parser for checking only and puts the record back afterwards.
#define DEF_SOURCE "cm_in"
#define DEF_SEPARATORS " ,;:=/"
/* A file name ends only at a comma or semicolon, so that it may hold
   blanks, colons, equals signs and slashes. */
#define DEF_FILE_SEPARATORS ",;"

/* Up to four characters of text into a 4-character name field, the rest
   zero. */
static void copyName(char* field, const char* text)
{
    // A name of four letters such as "GRAY" fills the field and leaves no terminator, so the field
    // must not be read as an ordinary string.
    size_t n = strlen(text);
    memset(field, 0, 4);
    memcpy(field, text, n < 4 ? n : 4);
}

static VekImage defaultHeader(int nChannels, int depth, const char* model, const char* seq)
{
    VekImage h;
    // Zeroing also leaves every pointer of the header NULL: no ROI, mask, tiles or pixels.
    memset(&h, 0, sizeof(h));
    h.nSize = (int)sizeof(VekImage);
    h.nChannels = nChannels;
    h.depth = depth;
    copyName(h.colorModel, model);
    copyName(h.channelSeq, seq);
    h.dataOrder = VEK_DATA_ORDER_PIXEL;
    h.origin = VEK_ORIGIN_BL;
    h.align = VEK_ALIGN_QWORD;
    h.width = 120;
    h.height = 60;
    return h;
}

// The values are given by position, so a member added to or moved within TvekImageDef has to be
// matched here.
TvekImageDef tvekImageDef = {
    defaultHeader(3, VEK_DEPTH_8U, "RGB", "BGR"),
    defaultHeader(3, VEK_DEPTH_8U, "RGB", "BGR"),
    {0, 0, 0, 120, 60},
    {0, 0, 0, 120, 60},
    defaultHeader(1, VEK_DEPTH_1U, "GRAY", "G"),
    defaultHeader(1, VEK_DEPTH_1U, "GRAY", "G"),
    {0, 0, 0, 120, 60},
    64, 64, 64, 64,
    "", "", "", "",
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    TVEK_DEF_UNSET, TVEK_DEF_UNSET, TVEK_DEF_UNSET, TVEK_DEF_UNSET};

// Marks everything as not given and restores the defaults. Sizes, depth and the like keep the
// values of the previous definition; the raised flags are what tells readers to pass them over.
void tvekResetImageDef(void)
{
    TvekImageDef* d = &tvekImageDef;
    // Walks the flags as an array of ints, so the flag structure may hold nothing but int members.
    int* flag = (int*)&d->notGiven;
    for (size_t i = 0; i < sizeof(d->notGiven) / sizeof(int); i++) flag[i] = 1;
    d->roiState = d->maskState = d->maskRoiState = d->tileState = TVEK_DEF_UNSET;
    d->file[0] = d->pict[0] = d->maskFile[0] = d->maskPict[0] = '\0';
    // Border modes have no flag of their own and must be set back here, or those of the last
    // definition would carry over.
    for (int side = 0; side < 4; side++) {
        d->image.BorderMode[side] = VEK_BORDER_CONSTANT;
        d->image.BorderConst[side] = 0;
    }
    d->defImage = defaultHeader(3, VEK_DEPTH_8U, "RGB", "BGR");
    d->defRoi = VekROI{0, 0, 0, 120, 60};
    d->defMask = defaultHeader(1, VEK_DEPTH_1U, "GRAY", "G");
    d->defTileWidth = d->defTileHeight = 64;
}

const char* tvekImageDefHelp(void)
{
    return "Definition of VEK Image.\n"
           "    KEY WORDS:\n"
           "file,  maskFile           - bitmap file name for image and maskROI\n"
           "1u, 8u, 16u, 8s, 16s, 32s - image depth\n"
           "w,     h                  - image width and image height\n"
           "nc,    ac                 - nChannels and alphaChannel\n"
           "pixel, plane              - data order\n"
           "tl,    bl                 - image orientation\n"
           "dw,    qw                 - dword or qword alignment\n"
           "rgb rgba bgr bgra g gray  - color models\n"
           "rc, rx, ry, rw, rh        - roi->coi,xOffset,yOffset,width,height\n"
           "mw, mh, mdw, mqw          - maskROI->width,height,dword&qword alignment\n"
           "mrx, mry, mrw, mrh        - maskROI->roi->xOffset,yOffset,width,height\n"
           "tw,    th                 - tileInfo->width and tileInfo->height\n"
           "pict,  maskPict           - generated image and maskROI picture, may be:\n"
           "                            random, band, star, check, sqr,line\n";
}

/* ---- Keywords ----------------------------------------------------------- */

enum {
    K_FILE, K_MASKFILE, K_PICT, K_MASKPICT, K_FILLER, K_WIDTH, K_HEIGHT, K_NC, K_AC,
    K_ALIGN, K_PIXEL, K_PLANE, K_TL, K_BL, K_A4, K_A8, K_A16, K_A32, K_COLOR, K_1U,
    K_DEPTH, K_ROI, K_RC, K_RX, K_RY, K_RW, K_RH, K_MASK, K_MW, K_MH, K_MA, K_MA8,
    K_MA4, K_MA16, K_MA32, K_MRC, K_MRX, K_MRY, K_MRW, K_MRH, K_TILE, K_TW, K_TH,
    K_NONE
};

/* Names of a row are separated by blanks. */
static const struct {
    const char* names;
    int key;
} keywords[] = {
    {"file", K_FILE},
    {"maskfile", K_MASKFILE},
    {"pict", K_PICT},
    {"maskpict mask_pict", K_MASKPICT},
    {"depth d", K_FILLER},
    {"width w", K_WIDTH},
    {"height h", K_HEIGHT},
    {"nchannels nc", K_NC},
    {"alphachannel ac", K_AC},
    {"align a", K_ALIGN},
    {"pixel pi", K_PIXEL},
    {"plane pl", K_PLANE},
    {"tl", K_TL},
    {"bl", K_BL},
    {"dword dw align4 a4", K_A4},
    {"qword qw align8 a8", K_A8},
    {"align16 a16", K_A16},
    {"align32 a32", K_A32},
    {"rgb rgba bgr bgra g gray hls hsv xyz yuv luv ycr ycc", K_COLOR},
    {"1u", K_1U},
    {"8u 16u 8s 16s 32s 32f", K_DEPTH},
    {"roi", K_ROI},
    {"roi_coi rc", K_RC},
    {"roi_xoffset rx", K_RX},
    {"roi_yoffset ry", K_RY},
    {"roi_width rw", K_RW},
    {"roi_height rh", K_RH},
    {"mask", K_MASK},
    {"mask_width mw", K_MW},
    {"mask_height mh", K_MH},
    {"mask_align ma", K_MA},
    {"mask_qword mqw mask_align8 ma8", K_MA8},
    {"mask_dword mdw mask_align4 ma4", K_MA4},
    {"mask_align16 ma16", K_MA16},
    {"mask_align32 ma32", K_MA32},
    {"mask_roi_coi mrc", K_MRC},
    {"mask_roi_xoffset mrx", K_MRX},
    {"mask_roi_yoffset mry", K_MRY},
    {"mask_roi_width mrw", K_MRW},
    {"mask_roi_height mrh", K_MRH},
    {"tile", K_TILE},
    {"tile_width tw", K_TW},
    {"tile_height th", K_TH},
};

// Compares whole names only: "mask" does not match "mask_width", because the lengths must agree
// before the letters are compared.
static int namesContain(const char* names, const char* word)
{
    size_t n = strlen(word);
    for (const char* p = names; *p;) {
        size_t len = strcspn(p, " ");
        if (len == n && strncmp(p, word, n) == 0) return 1;
        p += len;
        while (*p == ' ') p++;
    }
    return 0;
}

// Gives K_NONE for a word in no row, which sends it to the border test and the error in
// translateImage.
static int findKeyword(const char* word)
{
    for (size_t i = 0; i < sizeof(keywords) / sizeof(keywords[0]); i++)
        if (namesContain(keywords[i].names, word)) return keywords[i].key;
    return K_NONE;
}

// Called only for words of the K_1U and K_DEPTH rows, so what is left at the end is "32f".
static int depthOfWord(const char* word)
{
    if (!strcmp(word, "1u")) return VEK_DEPTH_1U;
    if (!strcmp(word, "8u")) return VEK_DEPTH_8U;
    if (!strcmp(word, "16u")) return VEK_DEPTH_16U;
    if (!strcmp(word, "8s")) return VEK_DEPTH_8S;
    if (!strcmp(word, "16s")) return VEK_DEPTH_16S;
    if (!strcmp(word, "32s")) return VEK_DEPTH_32S;
    return VEK_DEPTH_32F;
}

/* A decimal integer with an optional sign; what follows the digits is
   ignored and a word without digits reads as 0. */
static int numberOf(const char* word)
{
    long v = strtol(word, NULL, 10);
    // Needed where long is wider than int: 99999999999 becomes INT_MAX and does not wrap to some
    // other number.
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return (int)v;
}

/* Set while tvekScanImageDef reads: a bad word is then no error, only
   kept for tvekScanBadWord. */
static int scanning = 0;
static char scanBad[TVEK_DEF_FILE_SIZE];

// Returns 0 in both modes, so that callers can report and leave in one statement.
static int badLexem(const char* word)
{
    if (scanning) {
        // Keeps only the first bad word; tvekScanImageDef empties the buffer before each scan.
        if (!scanBad[0]) snprintf(scanBad, sizeof scanBad, "%s", word);
        return 0;
    }
    char message[TVEK_DEF_FILE_SIZE + 64];
    snprintf(message, sizeof(message), "Bad lexem in image definition: %s.", word);
    tvekError(-115, "translateImage", message, DEF_SOURCE, 499);
    return 0;
}

static void setNames(VekImage* image, const char* model, const char* seq)
{
    copyName(image->colorModel, model);
    copyName(image->channelSeq, seq);
}

/* A colour-model word in small letters: its capitals are the channel
   sequence, and with "BGR" turned into "RGB" the colour model. */
static void colourWord(TvekImageDef* d, const char* word)
{
    // The zeroed buffer and the limit of 7 letters keep the text terminated.
    char upper[8] = {0};
    for (int i = 0; word[i] && i < 7; i++) upper[i] = (char)toupper((unsigned char)word[i]);
    // This model is spelled with a small r, which plain capitals would lose.
    if (!strcmp(upper, "YCR")) strcpy(upper, "YCr");
    char model[8];
    strcpy(model, upper);
    // "bgra" gives model "RGBA" and sequence "BGRA", while "rgb" gives "RGB" for both.
    if (!strncmp(model, "BGR", 3)) memcpy(model, "RGB", 3);
    setNames(&d->image, model, upper);
    int gray = !strcmp(word, "g") || !strcmp(word, "gray");
    int alpha = !strcmp(word, "rgba") || !strcmp(word, "bgra");
    // Count and alpha channel follow from the word, so they count as given: "bgra" means 4
    // channels with alpha in channel 4, "gray" means 1 without alpha.
    d->image.nChannels = gray ? 1 : alpha ? 4 : 3;
    d->image.alphaChannel = alpha ? 4 : 0;
    d->notGiven.nChannels = d->notGiven.alphaChannel = 0;
    d->notGiven.colorModel = d->notGiven.channelSeq = 0;
}

/* A word "b?_mode": the sides of '?' get the mode at once. 0 for a word
   that names no side. */
static int borderWord(TvekImageDef* d, const char* word)
{
    static const struct {
        char letter;
        int sides;
    } sides[] = {{'t', VEK_SIDE_TOP}, {'b', VEK_SIDE_BOTTOM}, {'l', VEK_SIDE_LEFT},
                 {'r', VEK_SIDE_RIGHT}, {'a', VEK_SIDE_ALL}};
    // Stays 0 for a letter outside the table, so translateImage reports the word as bad.
    int side = 0;
    for (size_t i = 0; i < sizeof(sides) / sizeof(sides[0]); i++)
        if (word[1] == sides[i].letter) side = sides[i].sides;
    if (!side) return 0;
    // The caller has checked for three characters ending in '_', so this points at worst to an
    // empty text, which reads as the constant 0.
    const char* mode = word + 3;
    int m = VEK_BORDER_CONSTANT, constant = 0;
    if (!strcmp(mode, "rp"))
        m = VEK_BORDER_REPLICATE;
    else if (!strcmp(mode, "rf"))
        m = VEK_BORDER_REFLECT;
    else if (!strcmp(mode, "w"))
        m = VEK_BORDER_WRAP;
    else
        constant = numberOf(mode);
    // Anything but rp, rf and w is taken as the number of a constant border: "ba_100" sets all
    // sides to constant 100, and "bt_rp" makes the top replicate.
    vekSetBorderMode(&d->image, m, side, constant);
    return 1;
}

/* The word after a keyword; NULL at the end of the text. */
static const char* valueWord(const char** cursor)
{
    // Equals signs, blanks and commas count alike, so "w=120" and "w 120" read the same. A
    // forgotten value takes the next word: in "w,h=60" the width gets "h", which reads as 0 and is
    // refused.
    return tvekNextToken(cursor, DEF_SEPARATORS);
}

/* The file name that follows a keyword ending at keywordEnd. Separators
   before it are skipped except '/', so that an absolute path keeps its
   root, and the name keeps its case: file names are case-sensitive here. */
static int fileValue(const char** cursor, const char* keywordEnd, char* dst)
{
    // From "file=/data/a b.bmp,w=10" the name becomes "/data/a b.bmp", blank and slashes included,
    // and the cursor ends at "w=10".
    const char* p = keywordEnd + strspn(keywordEnd, " ,;:=");
    size_t n = strcspn(p, DEF_FILE_SEPARATORS);
    // An empty name or one too long for the field changes nothing; the caller then reports the
    // keyword.
    if (n == 0 || n >= TVEK_DEF_FILE_SIZE) return 0;
    memcpy(dst, p, n);
    dst[n] = '\0';
    p += n;
    *cursor = p + strspn(p, DEF_SEPARATORS);
    return 1;
}

// Returns 1 when the whole text was read. NULL counts as an empty definition, which leaves every
// field not given. After a 0 the record holds the words read before the stop, so it should not be
// used to build an image.
int translateImage(const char* definition)
{
    tvekResetImageDef();
    TvekImageDef* d = &tvekImageDef;
    const char* cursor = definition ? definition : "";
    for (;;) {
        const char* before = cursor;
        const char* word = tvekNextToken(&cursor, DEF_SEPARATORS);
        if (!word) break;
        // Found from the text as it was before the word was taken, because a '/' that begins a
        // path is a separator too and the cursor may stand beyond it. The sum relies on the
        // returned word having the length it has in the text.
        const char* keywordEnd = before + strspn(before, DEF_SEPARATORS) + strlen(word);
        int key = findKeyword(word);
        const char* value = NULL;
        int number = 0;

        // This first switch only fetches values, so that the second can store them without each
        // case looking for the end of the text.
        switch (key) {
        case K_FILE:
        case K_MASKFILE:
            if (!fileValue(&cursor, keywordEnd, key == K_FILE ? d->file : d->maskFile))
                return badLexem(word);
            // A mask file marks the mask as given, as the mask's size and picture words do.
            if (key == K_MASKFILE) d->maskState = TVEK_DEF_GIVEN;
            // The name is stored and the cursor moved, so the second switch has nothing to do.
            continue;
        case K_PICT:
        case K_MASKPICT:
        case K_WIDTH:
        case K_HEIGHT:
        case K_NC:
        case K_AC:
        case K_ALIGN:
        case K_ROI:
        case K_RC:
        case K_RX:
        case K_RY:
        case K_RW:
        case K_RH:
        case K_MASK:
        case K_MW:
        case K_MH:
        case K_MA:
        case K_MRC:
        case K_MRX:
        case K_MRY:
        case K_MRW:
        case K_MRH:
        case K_TILE:
        case K_TW:
        case K_TH:
            value = valueWord(&cursor);
            if (!value) return badLexem(word);
            // Words such as "null" or a picture name give a number of no meaning here, and their
            // cases use only the text.
            number = numberOf(value);
            break;
        default:
            break;
        }

        switch (key) {
        case K_PICT:
        case K_MASKPICT:
            // The length is tested before the copy, since both picture fields have this fixed
            // size.
            if (strlen(value) >= TVEK_DEF_PICT_SIZE) return badLexem(value);
            strcpy(key == K_PICT ? d->pict : d->maskPict, value);
            if (key == K_MASKPICT) d->maskState = TVEK_DEF_GIVEN;
            break;
        // "depth" takes no value of its own: in "depth=8u" it is passed over and "8u" is read as
        // the next word.
        case K_FILLER:
            break;
        case K_WIDTH:
            // A value that is not a number also reads as 0, so this refuses "w=abc" as well as
            // "w=0".
            if (!number) return badLexem(value);
            d->image.width = number;
            d->notGiven.width = 0;
            break;
        case K_HEIGHT:
            if (!number) return badLexem(value);
            d->image.height = number;
            d->notGiven.height = 0;
            break;
        case K_NC:
            if (!number) return badLexem(value);
            d->notGiven.nChannels = 0;
            // Withdraws what no longer fits the new count. After "rgba", nc=3 drops alpha channel
            // 4 and, as 4 channels had been set, the colour names too; the end of the function
            // then names the image RGB with sequence BGR.
            if (!d->notGiven.alphaChannel && d->image.alphaChannel &&
                d->image.alphaChannel != number)
                d->notGiven.alphaChannel = 1;
            if (!d->notGiven.colorModel && d->image.nChannels != number)
                d->notGiven.colorModel = d->notGiven.channelSeq = 1;
            // Stored after the test above, which needs the old count.
            d->image.nChannels = number;
            break;
        case K_AC:
            d->notGiven.alphaChannel = 0;
            // ac=0 says only that there is no alpha channel; the channel
            // count stays as the rest of the definition, the template or
            // the default has it.
            if (number) {
                d->notGiven.nChannels = 0;
                // After "rgb", ac=4 differs from the alpha channel 0 that word had set, so the
                // names are dropped; with 4 channels they become RGBA and BGRA at the end.
                if (!d->notGiven.colorModel && d->image.alphaChannel != number)
                    d->notGiven.colorModel = d->notGiven.channelSeq = 1;
                d->image.nChannels = number;
            }
            d->image.alphaChannel = number;
            break;
        case K_ALIGN:
            if (!number) return badLexem(value);
            d->image.align = number;
            d->notGiven.align = 0;
            break;
        case K_PIXEL:
        case K_PLANE:
            d->image.dataOrder = key == K_PLANE ? VEK_DATA_ORDER_PLANE : VEK_DATA_ORDER_PIXEL;
            d->notGiven.dataOrder = 0;
            break;
        case K_TL:
        case K_BL:
            d->image.origin = key == K_TL ? VEK_ORIGIN_TL : VEK_ORIGIN_BL;
            d->notGiven.origin = 0;
            break;
        case K_A4:
        case K_A8:
        case K_A16:
        case K_A32:
            d->image.align = key == K_A4 ? 4 : key == K_A8 ? 8 : key == K_A16 ? 16 : 32;
            d->notGiven.align = 0;
            break;
        case K_COLOR:
            colourWord(d, word);
            break;
        case K_1U:
        case K_DEPTH: {
            int depth = depthOfWord(word);
            // Two different depths in one definition stop a run that exits on unsupported cases,
            // and no bad word is recorded. Otherwise the last depth wins.
            if (!d->notGiven.depth && d->image.depth != depth && tvekGetExitUnsupported())
                return 0;
            d->image.depth = depth;
            d->notGiven.depth = 0;
            if (key == K_1U) {
                // A 1-bit image has one channel. With no colour word, "1u" alone ends up as GRAY
                // with sequence G.
                d->image.nChannels = 1;
                d->notGiven.nChannels = 0;
            }
            break;
        }
        case K_ROI:
        case K_MASK:
        case K_TILE:
            // These three words take only "null", which differs from saying nothing: unset lets a
            // template's part through, null keeps it out. A later part word turns the state to
            // given again, as in "roi=null,rx=5".
            if (strcmp(value, "null")) return badLexem(value);
            if (key == K_ROI) d->roiState = TVEK_DEF_NULL;
            if (key == K_MASK) d->maskState = TVEK_DEF_NULL;
            if (key == K_TILE) d->tileState = TVEK_DEF_NULL;
            break;
        case K_RC:
            d->roi.coi = number;
            d->notGiven.roiCoi = 0;
            // One part is enough to ask for an ROI; the parts not named keep their flags and are
            // filled in by the builder.
            d->roiState = TVEK_DEF_GIVEN;
            break;
        case K_RX:
            d->roi.xOffset = number;
            d->notGiven.roiXOffset = 0;
            d->roiState = TVEK_DEF_GIVEN;
            break;
        case K_RY:
            d->roi.yOffset = number;
            d->notGiven.roiYOffset = 0;
            d->roiState = TVEK_DEF_GIVEN;
            break;
        case K_RW:
            if (!number) return badLexem(value);
            d->roi.width = number;
            d->notGiven.roiWidth = 0;
            d->roiState = TVEK_DEF_GIVEN;
            break;
        case K_RH:
            if (!number) return badLexem(value);
            d->roi.height = number;
            d->notGiven.roiHeight = 0;
            d->roiState = TVEK_DEF_GIVEN;
            break;
        case K_MW:
            d->mask.width = number;
            d->notGiven.maskWidth = 0;
            d->maskState = TVEK_DEF_GIVEN;
            break;
        case K_MH:
            d->mask.height = number;
            d->notGiven.maskHeight = 0;
            d->maskState = TVEK_DEF_GIVEN;
            break;
        case K_MA:
            if (!number) return badLexem(value);
            d->mask.align = number;
            d->notGiven.maskAlign = 0;
            d->maskState = TVEK_DEF_GIVEN;
            break;
        case K_MA8:
        case K_MA4:
        case K_MA16:
        case K_MA32:
            // The table gives the named alignments separate keys, so the number comes from the key
            // and no value word is read.
            d->mask.align = key == K_MA4 ? 4 : key == K_MA8 ? 8 : key == K_MA16 ? 16 : 32;
            d->notGiven.maskAlign = 0;
            d->maskState = TVEK_DEF_GIVEN;
            break;
        case K_MRC:
            d->maskState = d->maskRoiState = TVEK_DEF_GIVEN;
            break;
        case K_MRX:
            d->maskRoi.xOffset = number;
            d->notGiven.maskRoiXOffset = 0;
            // Naming a part of the mask's ROI asks for the mask as well, since the ROI has to hang
            // on one.
            d->maskState = d->maskRoiState = TVEK_DEF_GIVEN;
            break;
        case K_MRY:
            d->maskRoi.yOffset = number;
            d->notGiven.maskRoiYOffset = 0;
            d->maskState = d->maskRoiState = TVEK_DEF_GIVEN;
            break;
        case K_MRW:
            if (!number) return badLexem(value);
            d->maskRoi.width = number;
            d->notGiven.maskRoiWidth = 0;
            d->maskState = d->maskRoiState = TVEK_DEF_GIVEN;
            break;
        case K_MRH:
            if (!number) return badLexem(value);
            d->maskRoi.height = number;
            d->notGiven.maskRoiHeight = 0;
            d->maskState = d->maskRoiState = TVEK_DEF_GIVEN;
            break;
        case K_TW:
            if (!number) return badLexem(value);
            d->tileWidth = number;
            d->notGiven.tileWidth = 0;
            d->tileState = TVEK_DEF_GIVEN;
            break;
        case K_TH:
            if (!number) return badLexem(value);
            d->tileHeight = number;
            d->notGiven.tileHeight = 0;
            d->tileState = TVEK_DEF_GIVEN;
            break;
        default:
            // The length is tested before word[2] is read. Words like "bl" and "bgr" were found in
            // the table and do not get here.
            if (word[0] == 'b' && strlen(word) >= 3 && word[2] == '_' && borderWord(d, word))
                break;
            return badLexem(word);
        }
    }

    // Channels given without colour names get the names of their count.
    if (d->notGiven.colorModel && !d->notGiven.nChannels) {
        // An alpha channel not given counts as none, because the field may hold a number from an
        // earlier definition.
        int alpha = d->notGiven.alphaChannel ? 0 : d->image.alphaChannel;
        int n = d->image.nChannels;
        if (n == 1 && alpha == 0)
            setNames(&d->image, "GRAY", "G");
        else if (n == 3 && alpha == 0)
            setNames(&d->image, "RGB", "BGR");
        else if (n == 4 && alpha == 4)
            setNames(&d->image, "RGBA", "BGRA");
        else
            setNames(&d->image, "", "");
        // The names now count as given, even when blank as for nc=2, and so replace those of a
        // template whose channel count may differ.
        d->notGiven.colorModel = d->notGiven.channelSeq = 0;
    }
    return 1;
}

// Checks a definition without touching the one in use: the shared record is saved, overwritten by
// the parse, copied to into and restored. After a 0, into holds what was read up to the stop.
int tvekScanImageDef(const char* definition, TvekImageDef* into)
{
    TvekImageDef kept = tvekImageDef;
    scanBad[0] = '\0';
    scanning = 1;
    int read = translateImage(definition);
    // Must be cleared on the way out, or later bad definitions would no longer be reported through
    // tvekError.
    scanning = 0;
    *into = tvekImageDef;
    tvekImageDef = kept;
    return read;
}

// Empty when the last scan met no bad word; the next scan overwrites the text.
const char* tvekScanBadWord(void)
{
    return scanBad;
}

// Gives 0 and fills reason only when a word could not be read; otherwise reason is left alone.
int tvekImageDefReadable(const char* definition, char* reason, int reasonSize)
{
    TvekImageDef d;
    // A scan can also stop at two different depths without a bad word; that is a matter of what
    // the run supports, not of reading, and counts as readable.
    if (tvekScanImageDef(definition, &d) || !scanBad[0]) return 1;
    /* A number the reader stops at is a 0 where a size is due; any other
       word is no keyword, or no value its keyword takes. */
    const int zero = strspn(scanBad, "+-0123456789") == strlen(scanBad) && numberOf(scanBad) == 0;
    // For "w=0" the word "0" gets the added note about zero sizes, while for "w=abc" the word
    // "abc" is quoted alone.
    snprintf(reason, (size_t)reasonSize, "an image definition cannot read \"%s\"%s", scanBad,
             zero ? " (no side, tile side or alignment is 0)" : "");
    return 0;
}
