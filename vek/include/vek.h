/*
 * vek.h - the C interface of libvek, the image library.
 *
 * Every function is exported by name with C linkage, so that another build
 * of the library (or a small library placed in front of it) can stand in.
 */
#ifndef VEK_H
#define VEK_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VEK_API __attribute__((visibility("default")))

/* Depth codes: the element size in bits, the sign in the top bit. */
#define VEK_DEPTH_SIGN 0x80000000
#define VEK_DEPTH_1U   1
#define VEK_DEPTH_8U   8
#define VEK_DEPTH_16U  16
#define VEK_DEPTH_32F  32
#define VEK_DEPTH_8S   ((int)(VEK_DEPTH_SIGN | 8))
#define VEK_DEPTH_16S  ((int)(VEK_DEPTH_SIGN | 16))
#define VEK_DEPTH_32S  ((int)(VEK_DEPTH_SIGN | 32))

#define VEK_DATA_ORDER_PIXEL 0
#define VEK_DATA_ORDER_PLANE 1

#define VEK_ORIGIN_TL 0
#define VEK_ORIGIN_BL 1

#define VEK_ALIGN_4BYTES  4
#define VEK_ALIGN_8BYTES  8
#define VEK_ALIGN_16BYTES 16
#define VEK_ALIGN_32BYTES 32
#define VEK_ALIGN_DWORD   VEK_ALIGN_4BYTES
#define VEK_ALIGN_QWORD   VEK_ALIGN_8BYTES

#define VEK_BORDER_CONSTANT  0
#define VEK_BORDER_REPLICATE 1
#define VEK_BORDER_REFLECT   2
#define VEK_BORDER_WRAP      3

#define VEK_SIDE_TOP_INDEX    0
#define VEK_SIDE_BOTTOM_INDEX 1
#define VEK_SIDE_LEFT_INDEX   2
#define VEK_SIDE_RIGHT_INDEX  3
#define VEK_SIDE_TOP    (1 << VEK_SIDE_TOP_INDEX)
#define VEK_SIDE_BOTTOM (1 << VEK_SIDE_BOTTOM_INDEX)
#define VEK_SIDE_LEFT   (1 << VEK_SIDE_LEFT_INDEX)
#define VEK_SIDE_RIGHT  (1 << VEK_SIDE_RIGHT_INDEX)
#define VEK_SIDE_ALL    (VEK_SIDE_TOP | VEK_SIDE_BOTTOM | VEK_SIDE_LEFT | VEK_SIDE_RIGHT)

/* Tile callback modes. */
#define VEK_GET_TILE_TO_READ  1
#define VEK_GET_TILE_TO_WRITE 2
#define VEK_RELEASE_TILE      4

/* vekDeallocate flags. */
#define VEK_IMAGE_HEADER 1
#define VEK_IMAGE_DATA   2
#define VEK_IMAGE_ROI    4
#define VEK_IMAGE_TILE   8
#define VEK_IMAGE_MASK   16
#define VEK_IMAGE_ALL    (VEK_IMAGE_HEADER | VEK_IMAGE_DATA | VEK_IMAGE_ROI | \
                          VEK_IMAGE_TILE | VEK_IMAGE_MASK)

/* Error modes. */
#define VEK_ERRMODE_LEAF   0
#define VEK_ERRMODE_REPORT 1
#define VEK_ERRMODE_SILENT 2

struct _VekImage;

/* Region of interest; coi 0 means all channels, else the 1-based channel. */
typedef struct _VekROI {
    int coi;
    int xOffset;
    int yOffset;
    int width;
    int height;
} VekROI;

typedef void (*VekCallBack)(const struct _VekImage* img, int xIndex,
                            int yIndex, int mode);

typedef struct _VekTileInfo {
    VekCallBack callBack;
    void* id;
    char* tileData;
    int width;
    int height;
} VekTileInfo;

typedef struct _VekImage {
    int nSize;
    int ID;
    int nChannels;
    int alphaChannel;
    int depth;
    char colorModel[4];
    char channelSeq[4];
    int dataOrder;
    int origin;
    int align;
    int width;
    int height;
    struct _VekROI* roi;
    struct _VekImage* maskROI;
    void* imageId;
    struct _VekTileInfo* tileInfo;
    int imageSize;
    char* imageData;
    int widthStep;
    int BorderMode[4];
    int BorderConst[4];
    char* imageDataOrigin;
} VekImage;

/* Library functions are declared below by family. */

/* ---- Error protocol ------------------------------------------------------
 * Every refused call sets a negative status and passes it to the handler,
 * whose result becomes the status.  -1 and -8 are backtrace entries;
 * -5 and everything from -9 down mean a bad argument.  The status is the
 * calling thread's own (a new thread starts at 0); the error mode and the
 * handler are the process's.  A handler that throws has the raised status
 * stand: its exception ends inside the library and leaves no call.
 *
 * Refusals every function that takes images makes, beside those stated at
 * each function below:
 *  -5  an image argument that is NULL, or whose header is refused (what
 *      vekCheckImageHeader refuses): depth not a depth; nChannels below 1,
 *      or not 1 at 1u; alphaChannel outside 0..nChannels; dataOrder, origin
 *      or align (4, 8, 16, 32) not one of theirs; width or height not
 *      above 0; an ROI whose coi lies outside 0..nChannels, whose width or
 *      height is not above 0 or whose offsets are negative; a plain image
 *      without imageData, or whose widthStep or imageSize is not above 0 or
 *      too small for its layout; a tiled image with imageData, without a
 *      callback, with a tile side that is not a positive multiple of 8, or
 *      a tile larger than 2 GB.  A maskROI of depth 1u is checked so too
 *      (one of another depth selects nothing); where operands must agree
 *      (depth, data order, channel count, origin: said at each function)
 *      a disagreement is -5 as well.
 *  -7  a tile callback that throws or gives no data: the call stops there,
 *      and every tile taken is released.
 *  -4  memory the call needs (copies of a source that the destination
 *      overlaps, temporaries, window rows) that cannot be had.
 *  -3  a call that would need more than 9 tiles open at once (more than 9
 *      tiled operands and masks). */

typedef int (*VekErrorCallBack)(int status, const char* funcName,
                                const char* context, const char* file,
                                int line);

VEK_API int         vekGetErrStatus(void);
VEK_API void        vekSetErrStatus(int status);
VEK_API int         vekGetErrMode(void);
/* Refused (-5): a mode other than 0, 1 and 2. */
VEK_API void        vekSetErrMode(int mode);
VEK_API const char* vekErrorStr(int status);
VEK_API int         vekError(int status, const char* funcName,
                             const char* context, const char* file, int line);
/* Installs handler (NULL restores the standard one) and returns the previous. */
VEK_API VekErrorCallBack vekRedirectError(VekErrorCallBack handler);

/* Standard handlers: print nothing, print to stderr, show a message box
 * (on this system the box is the standard error stream). */
VEK_API int vekNulDevReport(int status, const char* funcName,
                            const char* context, const char* file, int line);
VEK_API int vekStdErrReport(int status, const char* funcName,
                            const char* context, const char* file, int line);
VEK_API int vekGuiBoxReport(int status, const char* funcName,
                            const char* context, const char* file, int line);

/* ---- Version ------------------------------------------------------------ */

typedef struct _VekLibVersion {
    int         major;
    int         minor;
    int         build;
    const char* Name;
    const char* Version;
    const char* InternalVersion;
    const char* BuildDate;
    const char* CallConv;
} VekLibVersion;

VEK_API const VekLibVersion* vekGetLibVersion(void);

/* ---- Image headers and data -------------------------------------------- */

/* Refused (-5), NULL: the layout fields vekCheckImageHeader refuses
 * (nChannels, alphaChannel, depth, dataOrder, origin, align, width,
 * height), or a layout whose widthStep or imageSize an int cannot hold
 * ("the image is larger than 2 GB"); -4 where the header cannot be had. */
VEK_API VekImage* vekCreateImageHeader(int nChannels, int alphaChannel,
                                       int depth, const char* colorModel,
                                       const char* channelSeq, int dataOrder,
                                       int origin, int align, int width,
                                       int height, VekROI* roi,
                                       VekImage* maskROI, void* imageId,
                                       VekTileInfo* tileInfo);
/* Refused: a NULL image or refused layout fields (-5), a tiled image (-5),
 * data past 2 GB or not to be had (-4). */
VEK_API void vekAllocateImage(VekImage* image, int doFill, int fillValue);
VEK_API void vekAllocateImageFP(VekImage* image, int doFill, float fillValue);
VEK_API void vekDeallocate(VekImage* image, int flag);
VEK_API void vekDeallocateHeader(VekImage* image);
VEK_API void vekDeallocateImage(VekImage* image);
/* 0 for a header the library accepts, else the (negative) status it raised. */
VEK_API int  vekCheckImageHeader(const VekImage* image);

/* ROI and tile records take any values (an image that uses them checks
 * them); creating one fails only for memory (-4, NULL).  vekSetROI refuses
 * a NULL roi (-5). */
VEK_API VekROI* vekCreateROI(int coi, int xOffset, int yOffset, int width,
                             int height);
VEK_API void    vekSetROI(VekROI* roi, int coi, int xOffset, int yOffset,
                          int width, int height);
VEK_API void    vekDeleteROI(VekROI* roi);

VEK_API VekTileInfo* vekCreateTileInfo(VekCallBack callBack, void* id,
                                       int width, int height);
VEK_API void         vekDeleteTileInfo(VekTileInfo* tileInfo);

/* ---- Setting and copying regions ---------------------------------------- */

/* Refused (-5): vekSet on 32f, vekSetFP on any depth but 32f. */
VEK_API void vekSet(VekImage* image, int value);
VEK_API void vekSetFP(VekImage* image, float value);
VEK_API void vekCopy(const VekImage* srcImage, VekImage* dstImage);
/* Swaps the elements of the two ROIs over their common size, each counted
   from its own ROI origin; both images are written (tiles taken for
   writing), and what lies outside the ROIs or is not selected by a mask
   keeps its values. */
VEK_API void vekExchange(VekImage* imageA, VekImage* imageB);

/* ---- Arithmetic and logic ------------------------------------------------
 * Element by element over the ROIs (the channel of interest, or every
 * channel but the alpha channel), where the masks of all operands select;
 * the operands share depth, data order and channel count, and the source may
 * be the destination.  Arithmetic saturates to the depth (32f does not); on
 * 1u the scalar of AddS, SubtractS and MultiplyS counts by its lowest bit.
 * Logic and shifts treat elements as 32-bit integers and store the low bits.
 * Depths: AddS, SubtractS, MultiplyS, the logic and the shifts take the
 * integer depths (all but 32f); the FP functions 32f alone; Abs 8s, 16s, 32s
 * and 32f; Square, Add, Subtract and Multiply all seven.  Refused (-5): a
 * depth the function does not take; operands whose depth, data order (of
 * images of several channels) or channel count (a channel of interest
 * counting as one, else nChannels less the alpha channel) differ.  vekCopy
 * and vekExchange take every depth and refuse the same disagreements. */

VEK_API void vekAddS(const VekImage* srcImage, VekImage* dstImage, int value);
/* flip 0: src - value; otherwise value - src. */
VEK_API void vekSubtractS(const VekImage* srcImage, VekImage* dstImage, int value, int flip);
VEK_API void vekMultiplyS(const VekImage* srcImage, VekImage* dstImage, int value);
VEK_API void vekAddSFP(const VekImage* srcImage, VekImage* dstImage, float value);
VEK_API void vekSubtractSFP(const VekImage* srcImage, VekImage* dstImage, float value,
                            int flip);
VEK_API void vekMultiplySFP(const VekImage* srcImage, VekImage* dstImage, float value);
VEK_API void vekAbs(const VekImage* srcImage, VekImage* dstImage);
VEK_API void vekSquare(const VekImage* srcImage, VekImage* dstImage);
VEK_API void vekAdd(const VekImage* srcImageA, const VekImage* srcImageB, VekImage* dstImage);
VEK_API void vekSubtract(const VekImage* srcImageA, const VekImage* srcImageB,
                         VekImage* dstImage);
VEK_API void vekMultiply(const VekImage* srcImageA, const VekImage* srcImageB,
                         VekImage* dstImage);

VEK_API void vekNot(const VekImage* srcImage, VekImage* dstImage);
VEK_API void vekAndS(const VekImage* srcImage, VekImage* dstImage, int value);
VEK_API void vekOrS(const VekImage* srcImage, VekImage* dstImage, int value);
VEK_API void vekXorS(const VekImage* srcImage, VekImage* dstImage, int value);
/* A shift of 32 or more: LShiftS gives 0; RShiftS gives 0, or -1 for the
 * negative elements of a signed depth, whose shift is arithmetic. */
VEK_API void vekLShiftS(const VekImage* srcImage, VekImage* dstImage, unsigned int shift);
VEK_API void vekRShiftS(const VekImage* srcImage, VekImage* dstImage, unsigned int shift);
VEK_API void vekAnd(const VekImage* srcImageA, const VekImage* srcImageB, VekImage* dstImage);
VEK_API void vekOr(const VekImage* srcImageA, const VekImage* srcImageB, VekImage* dstImage);
VEK_API void vekXor(const VekImage* srcImageA, const VekImage* srcImageB, VekImage* dstImage);

/* ---- Memory ------------------------------------------------------------- */

/* Blocks aligned to 32 bytes; counts are element counts except for
 * vekMalloc, which takes bytes.  Any block goes back through vekFree.
 * Refused, NULL: a negative count (-5), a block not to be had (-4). */
VEK_API void*    vekMalloc(int length);
VEK_API int16_t* vekwMalloc(int length);
VEK_API int32_t* vekiMalloc(int length);
VEK_API float*   veksMalloc(int length);
VEK_API double*  vekdMalloc(int length);
VEK_API void     vekFree(void* ptr);

/* ---- Noise ---------------------------------------------------------------
 * An initialiser fills a VekNoiseParam; vekNoiseImage adds noise of that
 * distribution to every selected element of the image's ROI (the channel of
 * interest, or every channel but the alpha channel), on every depth but 1u.
 * Integer depths take the sum rounded to the nearest integer and saturated;
 * 32f takes it as a float.  The noise is a function of the seed and of the
 * element's place in the ROI, so one record gives the same noise on every
 * call.  The integer uniform initialiser draws integers from low to high,
 * both included; the FP one draws from [low, high).
 * Refused (-5): an initialiser given a NULL param, low above high (FP: low
 * not below high, or either not finite), a negative stDev (FP: or a mean
 * or stDev not finite), each leaving the record unusable (noise 0);
 * vekNoiseImage given a NULL or unusable param, or a 1u image. */

#define VEK_NOISE_UNIFORM  1
#define VEK_NOISE_GAUSSIAN 2

typedef struct _VekNoiseParam {
    int          noise;   /* VEK_NOISE_UNIFORM, VEK_NOISE_GAUSSIAN; 0 unusable */
    int          isFP;    /* filled by an FP initialiser */
    unsigned int seed;
    double       first;   /* low, or mean */
    double       second;  /* high, or standard deviation */
} VekNoiseParam;

VEK_API void vekNoiseUniformInit(VekNoiseParam* param, unsigned int seed, int low,
                                 int high);
VEK_API void vekNoiseUniformInitFP(VekNoiseParam* param, unsigned int seed, float low,
                                   float high);
VEK_API void vekNoiseGaussianInit(VekNoiseParam* param, unsigned int seed, int mean,
                                  int stDev);
VEK_API void vekNoiseGaussianInitFP(VekNoiseParam* param, unsigned int seed, float mean,
                                    float stDev);
VEK_API void vekNoiseImage(VekImage* image, const VekNoiseParam* param);

/* ---- Alpha compositing and alpha-scaled products -------------------------
 * 8u and 16u images; an alpha value a stands for a / max (max 255 or 65535)
 * and every result is truncated toward zero.  An image's alpha channel, if
 * any, must be its last channel.  Only the destination's mask selects.
 * Refused (-5): an image of another depth, or whose alpha channel is not
 * its last; images that differ in depth, data order or channel count;
 * compositeType not one of the six; premulAlpha or divideMode not 0 or 1;
 * a channel of interest on an image that lacks that channel; and what each
 * function below names. */

/* Porter-Duff operations, fa and fb the alphas of A and B. */
#define VEK_COMPOSITE_OVER 0   /* C = fa*A + (1-fa)*fb*B */
#define VEK_COMPOSITE_IN   1   /* C = fa*A*fb */
#define VEK_COMPOSITE_OUT  2   /* C = fa*A*(1-fb) */
#define VEK_COMPOSITE_ATOP 3   /* C = fa*A*fb + (1-fa)*fb*B */
#define VEK_COMPOSITE_XOR  4   /* C = fa*A*(1-fb) + (1-fa)*fb*B */
#define VEK_COMPOSITE_PLUS 5   /* C = fa*A + fb*B */

/* alpha < 0 takes each pixel's alpha channel; otherwise alpha (at most max)
 * scales the colours and becomes the alpha channel's value.  Refused (-5):
 * alpha < 0 on an image without an alpha channel. */
VEK_API void vekPreMultiplyAlpha(VekImage* image, int alpha);
/* premulAlpha 1: A and B are already premultiplied.  divideMode 1: C is
 * divided by the result alpha.  A negative aA or aB takes that source's
 * alpha channel; refused (-5) where that source has none. */
VEK_API void vekAlphaCompositeC(const VekImage* srcImageA, const VekImage* srcImageB,
                                VekImage* dstImage, int compositeType, int aA, int aB,
                                int premulAlpha, int divideMode);
/* Alphas from alpha images or alpha channels; a NULL alphaImageB with an
 * alphaImageA takes 1 - fa for B.  The result alpha goes to alphaImageDst,
 * or to the destination's alpha channel.  An alphaImageDst of one channel
 * may leave alphaChannel 0 (its channel 1 takes the alpha); one of several
 * channels must name its alpha channel, else the call is refused (-5);
 * so is a srcImageA without an alpha channel and a NULL alphaImageA. */
VEK_API void vekAlphaComposite(const VekImage* srcImageA, const VekImage* srcImageB,
                               VekImage* dstImage, int compositeType,
                               const VekImage* alphaImageA, const VekImage* alphaImageB,
                               VekImage* alphaImageDst, int premulAlpha, int divideMode);
/* dst = A * B / max, and dst = src * value / max (value as unsigned, at
 * most max), in integer arithmetic. */
VEK_API void vekMultiplyScale(const VekImage* srcImageA, const VekImage* srcImageB,
                              VekImage* dstImage);
VEK_API void vekMultiplySScale(const VekImage* srcImage, VekImage* dstImage, int value);

/* ---- Conversions, scaling and test pictures -------------------------------
 * vekConvert copies the whole source image (whatever ROI, channel of interest
 * or mask either image has) into a destination of the same size, following
 * both headers: data order, alignment, origin (rows are flipped when the
 * origins differ) and depth.  Between integer depths values saturate at the
 * destination's limits; into 1u an element becomes 1 when it is above 0, taken
 * from the source's channel of interest (or its only channel).  Otherwise the
 * two images have the same nChannels; 1u converts only into 1u.  The depths
 * are 1u, 8u, 8s, 16u, 16s and 32s; 32f is refused.  Refused (-5): widths or
 * heights that differ; a 1u source into another depth; 32f on either side;
 * into 1u, a source of several channels without a channel of interest;
 * otherwise channel counts that differ. */
VEK_API void vekConvert(const VekImage* srcImage, VekImage* dstImage);

/* A 1u image into an integer image of the same size: 0 bits become
 * zeroScale, 1 bits oneScale, both within the destination depth's range;
 * every walked channel of the destination's ROI is written.  A 1u
 * destination takes only 0 and 1 (a copy) or 1 and 0 (an inversion).
 * Refused (-5): a source that is not 1u; a 32f destination; images of
 * different sizes; a scale outside the destination depth's range; a 1u
 * destination with other scales. */
VEK_API void vekBitonalToGray(const VekImage* srcImage, VekImage* dstImage,
                              int zeroScale, int oneScale);

/* Between two integer depths of the same data order: the source depth's
 * range is mapped onto the destination's (by multiplication when widening,
 * by shifts when narrowing), so the smallest value goes to the smallest.
 * Refused (-5): 1u or 32f on either side; equal depths; data orders or
 * channel counts that differ. */
VEK_API void vekScale(const VekImage* srcImage, VekImage* dstImage);

/* Between an integer image and a 32f image: the integer depth's range maps
 * linearly onto [minVal, maxVal]; from 32f, values outside the range
 * saturate.  Refused (-5): neither or both images 32f; a 1u integer image;
 * minVal not below maxVal; channel counts or data orders that differ. */
VEK_API void vekScaleFP(const VekImage* srcImage, VekImage* dstImage,
                        float minVal, float maxVal);

/* A new one-channel image of the depth (1u included) holding the Jaehne
 * pattern: concentric rings whose frequency grows from 0 at the centre to
 * half a cycle per pixel at the middle of the longer side.  The values span
 * the depth's range (32f: 0 to 1).  NULL after an error: depth not a depth,
 * width or height not above 0 (-5), an image past 2 GB or not to be had
 * (-5 or -4). */
VEK_API VekImage* vekCreateImageJaehne(int depth, int width, int height);

/* Stores mode (VEK_BORDER_*) and constVal in BorderMode and BorderConst of
 * every side named by border (VEK_SIDE_* bits).  The header is only a
 * holder here: its other fields are not checked.  Refused (-5): a NULL
 * image, a mode that is not a border mode, a border that names no side. */
VEK_API void vekSetBorderMode(VekImage* image, int mode, int border, int constVal);

/* A new image with the header, ROI, mask (cloned too) and pixels of image;
 * a tiled image gives an image with pixel data of its own.  Its parts are
 * freed as those of any image.  NULL after an error: a refused header
 * (-5), a copy past 2 GB or memory not to be had (-4), a failing tile (-7). */
VEK_API VekImage* vekCloneImage(const VekImage* image);

/* ---- Colour models ---------------------------------------------------------
 * Conversions between RGB and HSV, HLS, XYZ, YUV, YCrCb and LUV, and from
 * PhotoYCC to RGB.  Both images have three channels, or both four with
 * alpha channel 4, and one depth and one origin; whole pixels are converted
 * over the common ROI, under the masks, and the destination's walked
 * channels (its channel of interest alone, or all three) are written.  Of
 * two four-channel images the first three channels convert and the alpha
 * channel is copied from the source's, wherever the destination is written
 * and has no channel of interest or has the alpha channel as that channel.
 * The RGB side holds R in channel 0 and B in
 * channel 2 when its channelSeq begins with 'R', else the reverse; the XYZ
 * pair always takes R from channel 0.  The other side holds its model's
 * channels in the model's order (H,S,V; H,L,S; X,Y,Z; Y,U,V; Y,Cb,Cr;
 * L,u,v; Y,C1,C2), whatever its channelSeq.  Integer results are truncated
 * and saturated to the depth; hue is stored as H * M / 360 with M the
 * depth's full scale, and 32s enters HSV, HLS and XYZ shifted by 2^31.
 * RGB to HSV and to HLS evaluate in double, step by step: the hue in
 * degrees ((G - B) * 60 / delta, or (B - R) * 60 / delta + 120, or
 * (R - G) * 60 / delta + 240, by the largest component, plus 360 where
 * negative) then H * M / 360, and S as delta / max, delta / sum or
 * delta / (2M - sum) times M; each is truncated as it comes out.  At 8u
 * every S so stored is the truncated exact quotient, but a pixel whose
 * exact H * 255 / 360 is one of the integers 47, 53, 64, 111, 128 and 145
 * comes out of the double evaluation just below it, and its hue is stored
 * one lower than the exact quotient's truncation.
 * Depths: HSV and HLS 8u, 16u, 32s; XYZ, YUV and YCrCb 8u, 16u, 32s, 32f;
 * LUV 32f; YCC 8u.  Data orders must agree, with one exception at 8u:
 * vekRGB2YUV from a pixel-order source into a plane-order destination and
 * vekYUV2RGB from a plane-order source into a pixel-order destination.
 * Refused (-5): channel counts other than those above, origins, depths or
 * data orders that differ (but for that exception), a depth the
 * conversion does not take. */
VEK_API void vekRGB2HSV(const VekImage* srcImage, VekImage* dstImage);
VEK_API void vekHSV2RGB(const VekImage* srcImage, VekImage* dstImage);
VEK_API void vekRGB2HLS(const VekImage* srcImage, VekImage* dstImage);
VEK_API void vekHLS2RGB(const VekImage* srcImage, VekImage* dstImage);
VEK_API void vekRGB2XYZ(const VekImage* srcImage, VekImage* dstImage);
VEK_API void vekXYZ2RGB(const VekImage* srcImage, VekImage* dstImage);
VEK_API void vekRGB2YUV(const VekImage* srcImage, VekImage* dstImage);
VEK_API void vekYUV2RGB(const VekImage* srcImage, VekImage* dstImage);
VEK_API void vekRGB2YCrCb(const VekImage* srcImage, VekImage* dstImage);
VEK_API void vekYCrCb2RGB(const VekImage* srcImage, VekImage* dstImage);
VEK_API void vekRGB2LUV(const VekImage* srcImage, VekImage* dstImage);
VEK_API void vekLUV2RGB(const VekImage* srcImage, VekImage* dstImage);
VEK_API void vekYCC2RGB(const VekImage* srcImage, VekImage* dstImage);

/* ---- Colour and grey -------------------------------------------------------
 * The colour side has three colour channels, or four with alpha channel 4;
 * its red channel is channel 0 when its channelSeq begins with 'R', else
 * channel 2, and green is channel 1.  The grey side has one channel and no
 * alpha channel.  Both images have one origin; data orders may differ.
 * Whole pixels are converted over the common extent of the two ROIs where
 * the destination's mask selects; channels of interest do not count, and
 * an alpha channel is neither read nor written.
 *
 * vekColorToGray: sources 8u, 16u or 32s; destinations 1u, 8u, 16u or the
 * source's depth.  The grey value is (299 R + 587 G + 114 B) / 1000,
 * exact and truncated toward zero (a grey pixel keeps its value); a
 * destination of the source's depth keeps it, another integer depth takes
 * it saturated to its range, and 1u takes 1 from half the source's range
 * up (8u 128, 16u 32768, 32s 0) and 0 below.
 *
 * vekGrayToColor: sources 1u, 8u, 16u or 32s; the destination has the
 * source's depth, 8u for a 1u source.  Red, green and blue become the grey
 * value times fractR, fractG and fractB, truncated toward zero and
 * saturated to the depth; a 1u grey value counts as 0 or 255.
 * Refused (-5): a colour or grey side of other channels, origins that
 * differ, a depth or depth pair other than those above. */
VEK_API void vekColorToGray(const VekImage* srcImage, VekImage* dstImage);
VEK_API void vekGrayToColor(const VekImage* srcImage, VekImage* dstImage, float fractR,
                            float fractG, float fractB);

/* ---- Device-independent bitmaps ------------------------------------------
 * A DIB is a BITMAPINFOHEADER, its colour table (or three bit-field masks)
 * and the pixel rows; the "Sep" forms take the header with its table and
 * the pixel rows as two blocks.  Images are 8u or 16u with 1, 3 or 4
 * channels (an alpha channel, if any, last), or 1u; their channelSeq "RGB",
 * "RGBA" puts red first, "G" and "GRAY" take the grey value, any other the
 * DIB's blue, green, red order.
 * Refused (-5), for every function here: a NULL DIB or pixel block; a
 * biSize other than 40, biPlanes other than 1, a bit count other than 1,
 * 4, 8, 16, 24 and 32, a compression that is not one or does not fit the
 * bit count (BI_BITFIELDS with 16 or 32 bits only), a zero bit-field
 * mask, biWidth not above 0, biHeight 0, pixels of more bytes than memory
 * addresses; an image of another depth or channel count, whose alpha
 * channel is not its last, or smaller than the DIB; a dither or palette
 * code that is not one. */

#ifndef VEK_BITMAPINFOHEADER_DEFINED
#define VEK_BITMAPINFOHEADER_DEFINED
typedef struct tagBITMAPINFOHEADER {
    uint32_t biSize;
    int32_t  biWidth;
    int32_t  biHeight;        /* negative: the first row is the top one */
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t  biXPelsPerMeter;
    int32_t  biYPelsPerMeter;
    uint32_t biClrUsed;       /* 0: the default count */
    uint32_t biClrImportant;
} BITMAPINFOHEADER;
#endif

#define VEK_BI_RGB       0
#define VEK_BI_RLE8      1
#define VEK_BI_RLE4      2
#define VEK_BI_BITFIELDS 3

#define VEK_DITHER_NONE    1
#define VEK_DITHER_FS      2
#define VEK_DITHER_JJH     4
#define VEK_DITHER_STUCKEY 8
#define VEK_DITHER_BAYER   16

#define VEK_PALCONV_NONE     0
#define VEK_PALCONV_POPULATE 1
#define VEK_PALCONV_MEDCUT   2

/* A new image of the DIB's picture.  Over the DIB's own pixels, with
 * *cloneData 0, for a 1-bit DIB of black and white (1u), an 8-bit DIB of
 * the 256 grey levels (8u), and 24-bit and 32-bit BI_RGB DIBs (8u "BGR",
 * and "BGRA" with the fourth byte as alpha channel 4): row 0 is the first
 * stored row (origin bottom-left for a positive biHeight) and widthStep the
 * DIB's row size; free only the header (and its parts), the pixels are the
 * DIB's.  Any other DIB (run-length ones too) gives a copy in 8u "BGR"
 * ("BGRA" when its pixels have an alpha field) with *cloneData 1, freed as
 * any image.
 * NULL after an error: the DIB refusals above, a NULL cloneData, or an
 * image past 2 GB (-5). */
VEK_API VekImage* vekTranslateDIB(BITMAPINFOHEADER* dib, int* cloneData);

/* Fills the image from a DIB no larger than the image; the picture lands in
 * the image's top rows (by its origin) and left columns.  The pixels of a
 * packed DIB follow the header, the three masks of BI_BITFIELDS and the
 * table: 2 entries for 1 bit, biClrUsed (or 1 << biBitCount when 0) for 4
 * and 8 bits, biClrUsed for 16, 24 and 32 bits.  A run-length stream
 * (BI_RLE8, BI_RLE4) is read within its biSizeImage bytes (0 is refused, -5);
 * a stream that would read past them, place pixels outside the picture or
 * end without its end of bitmap stops the call with status -5. */
VEK_API void vekConvertFromDIB(const BITMAPINFOHEADER* dib, VekImage* image);
VEK_API void vekConvertFromDIBSep(const BITMAPINFOHEADER* dibHeader,
                                  const char* dibData, VekImage* image);

/* Writes the image into a DIB of its size whose header and bit count the
 * caller has set; with 8 bits or fewer a pixel takes the nearest table
 * entry (the lowest index among equals).  The table: VEK_PALCONV_NONE keeps
 * the one the DIB holds, and so does VEK_PALCONV_POPULATE when biClrUsed is
 * not 0; VEK_PALCONV_POPULATE on a DIB whose biClrUsed is 0 writes the
 * image's popularity table (its most frequent colours) and
 * VEK_PALCONV_MEDCUT its median-cut table; both set biClrUsed to the
 * entries written, the pixels then following them in a packed DIB (the
 * block needs room for 1 << biBitCount entries).  A 1u image gets black
 * and white.  Every dither code is accepted (0 counts as none); each
 * pixel takes its nearest entry, so the DIB is the same for all of them.
 *
 * BI_RLE8 and BI_RLE4 DIBs get a run-length stream in the stored row order,
 * and biSizeImage is set to its bytes.  The pixel block is taken to hold
 * row size x height bytes, or biSizeImage when the caller set more; a
 * stream that does not fit stops the call with status -5 and nothing
 * written to the block.  Varying rows can code longer than row size x
 * height: a block of
 *     RLE8: height x (width + 3 x ceil(width / 255) + 2) + 2 bytes
 *     RLE4: height x (ceil(width / 2) + 4 x ceil(width / 255) + 2) + 2 bytes
 * always suffices (set biSizeImage to it before the call). */
VEK_API void vekConvertToDIB(const VekImage* srcImage, BITMAPINFOHEADER* dib,
                             int dither, int paletteConversion);
VEK_API void vekConvertToDIBSep(const VekImage* srcImage, BITMAPINFOHEADER* dibHeader,
                                char* dibData, int dither, int paletteConversion);

/* Reduces an 8u, 16u or 32s image to fewer bits per channel: into a
 * destination of the same data order and channel count that is of the same
 * depth or shallower, or into a 1u image of one channel; a fourth channel
 * keeps its values.  VEK_DITHER_NONE takes the source's top bits (32s
 * offset by 2^31; equal depths copy; 1u is 1 where the value on [0, 1] is
 * above 0.5) and does not use levels.  The other dither types quantise the
 * values on [0, 1] (as vekScaleFP gives them) to levels levels, 2 or more:
 * error diffusion (VEK_DITHER_FS, VEK_DITHER_JJH, VEK_DITHER_STUCKEY) per
 * channel in raster order over the whole region, with the kernel clipped at
 * its edges, or the 4 x 4 Bayer matrix (VEK_DITHER_BAYER).  noise, 0 to
 * 100 per cent (c = noise / 100), jitters the thresholds when it is not 0
 * and there is dithering.  The call then draws two tables from a generator
 * of its own, x = x * 214013 + 2531011 giving r = bits 16..30 of x, with x
 * set to 1999 at every such call (so equal calls give equal results and
 * calls on several threads do not disturb each other): for i = 0..1023,
 * u = (r mod 1024) / 1024 and noise[i] = c x 2u (Bayer) or
 * step x (c x 2u + 0.5 - c) (error diffusion), in single precision, where
 * step = 1 / (levels - 1); then for i = 0..1023, index[i] = (r mod 1024)
 * - 0.5 truncated toward zero.  The jitter of the element at (x, y) of the
 * region in channel ch is n = noise[(x + 2y + index[(x + ch) mod 1024])
 * mod 1024]: error diffusion rounds up when the value exceeds the level
 * below it by more than n (in place of step / 2), ordered dithering when it
 * exceeds it by more than step x (B / 15 + n - c) (in place of
 * step x B / 15), B being the Bayer entry of (x mod 4, y mod 4).  Into 1u,
 * error diffusion uses index[x mod 1024] and compares the value itself
 * with n; ordered dithering uses x' = x + (x mod 8) in both places and the
 * threshold B / 15 + n - c.
 * Refused (-5): a source other than 8u, 16u, 32s; a destination neither 1u
 * nor an integer depth no deeper than the source's; data orders or channel
 * counts that differ; a 1u destination of several channels; ditherType not a
 * VEK_DITHER_ code; noise outside 0..100; levels below 2 where a dither
 * type uses them. */
VEK_API void vekReduceBits(const VekImage* srcImage, VekImage* dstImage, int noise,
                           int ditherType, int levels);

/* ---- Norms and extremes ---------------------------------------------------
 * vekNorm measures imageA, or imageA - imageB, over the walked elements of the
 * images' ROIs (channel of interest, or every channel but the alpha channel;
 * masks select).  With VEK_NORM_RELATIVE the norm of the difference is
 * divided by the norm of imageB (plus DBL_EPSILON, so equal images give 0).
 * A refused call returns -1: normType not a norm type (-5), a relative
 * norm without imageB (-5), images of different depth or channel count
 * (-5). */
#define VEK_NORM_C        1
#define VEK_NORM_L1       2
#define VEK_NORM_L2       4
#define VEK_NORM_RELATIVE 8

VEK_API double vekNorm(const VekImage* imageA, const VekImage* imageB, int normType);

/* ---- Moments ---------------------------------------------------------------
 * Spatial moments M(m, n) = sum of v * x^m * y^n and central moments
 * Mu(m, n) = sum of v * (x - xc)^m * (y - yc)^n, for m, n >= 0 and
 * m + n <= 3, where x and y are image coordinates (not counted from the
 * ROI) and (xc, yc) the centroid.  The region is the image's ROI clipped
 * to the image, cut to the size of the mask's region (the mask's bits are
 * not read); the channel is the ROI's channel of interest (the alpha
 * channel too), else channel 0.  A multi-channel image whose ROI has coi 0
 * is refused (-5), and so are a NULL state and an order m + n outside 0..3
 * (m or n negative included).  1u counts each set bit as 1.  A mass below DBL_MIN is taken
 * as the region's pixel count for the centroid; Mu(1, 0) = Mu(0, 1) = 0.
 * The normalized forms divide by M(0, 0) raised to (m + n + 2) / 2 (0 when
 * M(0, 0) is 0).  A region without pixels has moments 0.  A refused call
 * returns -1 (the state is left as it was). */
typedef struct _VekMomentState {
    double m[4][4];     /* spatial sums, [m][n] */
    double mu[4][4];    /* central sums, [m][n] */
} VekMomentState;

VEK_API void vekMoments(const VekImage* image, VekMomentState* state);
VEK_API double vekGetSpatialMoment(const VekMomentState* state, int mOrd, int nOrd);
VEK_API double vekGetNormalizedSpatialMoment(const VekMomentState* state, int mOrd, int nOrd);
VEK_API double vekGetCentralMoment(const VekMomentState* state, int mOrd, int nOrd);
VEK_API double vekGetNormalizedCentralMoment(const VekMomentState* state, int mOrd, int nOrd);
VEK_API double vekSpatialMoment(const VekImage* image, int mOrd, int nOrd);
VEK_API double vekNormalizedSpatialMoment(const VekImage* image, int mOrd, int nOrd);
VEK_API double vekCentralMoment(const VekImage* image, int mOrd, int nOrd);
VEK_API double vekNormalizedCentralMoment(const VekImage* image, int mOrd, int nOrd);

/* ---- Normalized cross-correlation -----------------------------------------
 * For each position of the region, the template (its ROI clipped to it)
 * correlated with the source window anchored at the template's
 * (tw / 2, th / 2):  D = S * Sts / sqrt(Sss * Ttt), 0 where Sss * Ttt is 0,
 * S the depth's scale (8u 255, 8s 127, 16u 65535, 16s 32767,
 * 32s 2147483520, 32f the largest float); integers are rounded half away
 * from zero.  Source values outside the source image (not its ROI) are 0;
 * border modes play no part.  The region is the smaller clipped ROI extent
 * of source and destination, cut to each mask's region size; outputs
 * start at the destination ROI's offset.  With a channel of interest (the
 * source's, else the destination's, else the template's) that channel of
 * all three images, else every channel but the source's alpha channel;
 * the destination's other channels keep their values.  A position where
 * the source's or the destination's mask bit (counted from each ROI's
 * origin, the mask read like an operand's) is clear gets 0.  Depths 8u,
 * 8s, 16u, 16s, 32s, 32f; all three the same depth and channel count;
 * tiled source and destination.  Refused: a NULL image (-5); depths or
 * channel counts that differ (-5); 1u (-5); a channel of interest missing
 * from any of the three images, the source's included (-5); no memory for the template or
 * the window rows (-4). */
VEK_API void vekNormCrossCorr(const VekImage* tplImage, const VekImage* srcImage,
                              VekImage* dstImage);

/* The smallest and largest walked element of a 32f image (NaNs skipped; 0 and
 * 0 when nothing is walked).  Returns 0, or the negative status it raised:
 * a depth other than 32f, a NULL minVal or maxVal (-5). */
VEK_API int vekMinMaxFP(const VekImage* image, float* minVal, float* maxVal);

/* ---- Spectrum products ----------------------------------------------------
 * dst = A * B, element by element, for spectra in the packed real-complex
 * layout of the real 2-D transform (over the ROIs: the channel of interest,
 * or every channel but the alpha channel; A or B may be the destination).
 * Depths 8s, 16s, 32s and 32f; integer products saturate and are truncated
 * toward zero.  Refused (-5): masks, tiled images, another depth, operands
 * of different depth, data order or channel count. */
VEK_API void vekMpyRCPack2D(const VekImage* srcImageA, const VekImage* srcImageB,
                            VekImage* dstImage);

/* ---- Fourier transforms ----------------------------------------------------
 * vekRealFft2D transforms the real image srcImage into its spectrum in the
 * packed layout that vekMpyRCPack2D multiplies; vekCcsFft2D transforms such
 * a spectrum back into a real image.  flags name one direction:
 * VEK_FFT_Forw, kernel e^(-2 pi i nk/N), unscaled; VEK_FFT_Inv, kernel
 * e^(+2 pi i nk/N), divided by W * H unless VEK_FFT_NoScale is added.
 * VEK_FFT_UseInt and VEK_FFT_UseFloat (not both) are accepted; the work is
 * done in double either way.  The region is the smaller width and height
 * of the two clipped ROIs, any size from 1; the channel of interest alone
 * is transformed (the alpha channel too), else every channel but the alpha
 * channel, and the two counts must agree.  Any depth but 1u on either side;
 * integer results are rounded to the nearest and saturated.  Refused (-5):
 * flags naming neither or both directions, or both UseInt and UseFloat; 1u;
 * masks.  Refused too is a side no transform can plan (for integer results a
 * side past 2^29 that is not a power of two; for 32f results a side past
 * 1062882000 with a prime factor above 5), with status -4 before anything
 * is read or written.  VEK_FFT_Free releases the tables the library keeps between
 * calls and does nothing else: the other arguments are not looked at and
 * the error status stays as it was. */
#define VEK_FFT_Forw     1
#define VEK_FFT_Inv      2
#define VEK_FFT_NoScale  4
#define VEK_FFT_UseInt   0x10
#define VEK_FFT_UseFloat 0x20
#define VEK_FFT_Free     0x80

VEK_API void vekRealFft2D(const VekImage* srcImage, VekImage* dstImage, int flags);
VEK_API void vekCcsFft2D(const VekImage* srcImage, VekImage* dstImage, int flags);

/* ---- Single pixels ---------------------------------------------------------
 * Pixel (x, y) of the whole image, y counted from the image's origin (row
 * height - 1 - y in memory for a bottom-left origin), tiled images through
 * their tiles; ROI and mask play no part.  The buffer holds one element of
 * the depth per channel, alpha included; for 1u one byte whose bit 0 is the
 * pixel.  Refused (-5): a NULL image or pixel, a refused header, x or y
 * outside the image. */
VEK_API void vekGetPixel(const VekImage* image, int x, int y, void* pixel);
VEK_API void vekPutPixel(VekImage* image, int x, int y, const void* pixel);

/* ---- User processes --------------------------------------------------------
 * A function of the caller's applied over the ROIs, channels of interest and
 * masks, as the arithmetic walks them; the source may be the destination.
 * vekUserProcess (integer depths) and vekUserProcessFP (all depths) call the
 * function per value and store its result saturated to the depth (truncated
 * toward zero; 32f as a float); the images share depth, data order and
 * channel count.  vekUserProcessPixel calls it per pixel with buffers of the
 * whole source and destination pixel (one element of the depth per channel,
 * alpha included; 1u one byte) and stores the destination buffer back; the
 * images may differ in depth and layout.  A vekError raised by the function
 * stops the call with that status.  Refused (-5): a NULL function; 32f
 * images for vekUserProcess; depths, data orders or channel counts that
 * differ for the value-by-value forms. */
typedef int (*VekUserFunc)(int value);
typedef float (*VekUserFuncFP)(float value);
typedef void (*VekUserFuncPixel)(VekImage* srcImage, void* srcPixel, VekImage* dstImage,
                                 void* dstPixel);

VEK_API void vekUserProcess(const VekImage* srcImage, VekImage* dstImage, VekUserFunc userFunc);
VEK_API void vekUserProcessFP(const VekImage* srcImage, VekImage* dstImage,
                              VekUserFuncFP userFunc);
VEK_API void vekUserProcessPixel(const VekImage* srcImage, VekImage* dstImage,
                                 VekUserFuncPixel userFunc);

/* ---- Convolution kernels ---------------------------------------------------
 * A kernel holds its own copy of nCols x nRows values, row by row from the
 * top; the anchor lies inside it.  nShiftR shifts each integer sum right.
 * The Get functions copy the values into the block *values designates (the
 * caller's, of nCols x nRows values).  Delete takes NULL as no kernel.
 * Refused (-5; Create returns NULL): nCols or nRows not above 0, an anchor
 * outside its side, NULL values, more than INT_MAX / 4 values, a negative
 * nShiftR; a Get given a NULL kernel or out pointer, a NULL *values, or a
 * record without values or with a side not above 0.  -4: no memory. */
typedef struct _VekConvKernel {
    int  nCols;
    int  nRows;
    int  anchorX;
    int  anchorY;
    int* values;
    int  nShiftR;
} VekConvKernel;

typedef struct _VekConvKernelFP {
    int    nCols;
    int    nRows;
    int    anchorX;
    int    anchorY;
    float* values;
} VekConvKernelFP;

VEK_API VekConvKernel* vekCreateConvKernel(int nCols, int nRows, int anchorX, int anchorY,
                                           const int* values, int nShiftR);
/* The values as signed bytes. */
VEK_API VekConvKernel* vekCreateConvKernelChar(int nCols, int nRows, int anchorX, int anchorY,
                                               const char* values, int nShiftR);
VEK_API VekConvKernelFP* vekCreateConvKernelFP(int nCols, int nRows, int anchorX, int anchorY,
                                               const float* values);
VEK_API void vekGetConvKernel(const VekConvKernel* kernel, int* nCols, int* nRows,
                              int* anchorX, int* anchorY, int** values, int* nShiftR);
VEK_API void vekGetConvKernelFP(const VekConvKernelFP* kernel, int* nCols, int* nRows,
                                int* anchorX, int* anchorY, float** values);
VEK_API void vekDeleteConvKernel(VekConvKernel* kernel);
VEK_API void vekDeleteConvKernelFP(VekConvKernelFP* kernel);

/* ---- Neighbourhood filters -------------------------------------------------
 * Over the part that both ROIs (each clipped to its image) and both masks'
 * regions cover, written only where every mask is set; in the channel of
 * interest alone (the alpha channel too), else in every channel but the
 * alpha channel.  Output (x, y) and source positions count from each
 * image's ROI origin; source pixels outside its ROI but inside the image
 * are read as they are, positions outside the image by its border modes.
 * Results are truncated toward zero and saturated to the depth; 32f stores
 * the float.  The source may be the destination.
 * Refused by every filter here: depths that differ, a window larger than
 * INT_MAX / 16 cells (-5); a window whose rows over a span (up to 2^20
 * pixels and the window's width, all channels) pass INT_MAX elements (-4).
 * The separable convolutions and vekConvolve2DFP refuse origins, data
 * orders and channel counts that differ as well (-5). */

/* The mean of the nCols x nRows neighbourhood whose rows run from
 * y - (nRows - 1 - anchorY) to y + anchorY and whose columns run from
 * x - (nCols - 1 - anchorX) to x + anchorX.  1u takes 1 at a mean of 0.5 or
 * more.  Every depth; source and destination of one depth.  Refused: a
 * negative side or anchor, an anchor not below its side, more than
 * INT_MAX / 16 cells (-5); column sums (a span's columns, every walked
 * channel) past 1 GB (-4). */
VEK_API void vekBlur(const VekImage* srcImage, VekImage* dstImage, int nCols, int nRows,
                     int anchorX, int anchorY);

/* The 2-D convolution with the kernel that xKernel followed by yKernel make
 * together: output (x, y) sums source (x + j - anchorX, y + i - anchorY) x
 * K(i, j), where for a row kernel xKernel and a column kernel yKernel
 * K(i, j) = xKernel(j) x yKernel(i) with the anchor (xKernel's anchorX,
 * yKernel's anchorY); two kernels of other shapes are taken as they are.
 * Each combined weight is summed in 128 bits; the sum of products is kept
 * exactly, shifted right arithmetically by the sum of the kernels' nShiftR
 * once, then saturated (1u: 1 when it is at least 1).  A NULL kernel
 * counts as the identity when the other kernel lies in its own direction
 * (an xKernel of one row, a yKernel of one column); otherwise, and when
 * both are NULL, the call is refused.  Depths 1u to 32s; the images agree
 * in depth, origin, data order and channel count.  Refused (-5): the NULL
 * kernels above, a kernel whose side is not above 0 or whose anchor lies
 * outside it, a combined window of more than INT_MAX / 16 cells, a combined
 * weight that leaves 64 bits, 32f images. */
VEK_API void vekConvolveSep2D(const VekImage* srcImage, VekImage* dstImage,
                              const VekConvKernel* xKernel, const VekConvKernel* yKernel);

/* How the 2-D convolutions combine the results a, b (, c) of their kernels:
 * a + b, a^2 + b^2, sqrt(a^2 + b^2), the larger, the smaller.  One kernel
 * gives a, a^2, |a|, a, a. */
#define VEK_SUM        0
#define VEK_SUMSQ      1
#define VEK_SUMSQROOT  2
#define VEK_MAX        3
#define VEK_MIN        4

/* The 2-D convolution with one to three kernels: per kernel, output (x, y)
 * sums source (x + j - anchorX, y + i - anchorY) x value(i, j) (values row
 * by row from the top, not mirrored); an integer sum is kept exactly (in 128
 * bits where 64 could pass) and shifted right arithmetically by the kernel's
 * nShiftR, read at the call;
 * the kernels' results are combined by combineMethod, then truncated toward
 * zero and saturated (1u: 1 when the value is at least 1).  Depths 1u to
 * 32s, source and destination of one depth.  Refused (-5): a NULL array or
 * a NULL kernel in it, nKernels outside 1 to 3, combineMethod outside
 * VEK_SUM to VEK_MIN, a kernel whose side is not above 0, whose anchor lies
 * outside it or of more than INT_MAX / 16 cells, 32f images. */
VEK_API void vekConvolve2D(const VekImage* srcImage, VekImage* dstImage,
                           VekConvKernel** kernels, int nKernels, int combineMethod);

/* The same with float kernels on 32f images: sums kept in double, the
 * combined value stored as a float, not saturated.  Refused (-5) as
 * vekConvolve2D, and images that are not 32f. */
VEK_API void vekConvolve2DFP(const VekImage* srcImage, VekImage* dstImage,
                             VekConvKernelFP** kernels, int nKernels, int combineMethod);

/* vekConvolveSep2D with float kernels on 32f images (sums in double).
 * Refused (-5) as vekConvolveSep2D (no weight bound), and images that are
 * not 32f. */
VEK_API void vekConvolveSep2DFP(const VekImage* srcImage, VekImage* dstImage,
                                const VekConvKernelFP* xKernel, const VekConvKernelFP* yKernel);

/* The fixed filters: square kernels anchored at their centre and applied as
 * they stand (output (x, y) sums source (x + j - a, y + i - a) x K(i, j)). */
#define VEK_PREWITT_3x3_V  0   /* -1 0 1 / -1 0 1 / -1 0 1 */
#define VEK_PREWITT_3x3_H  1   /* 1 1 1 / 0 0 0 / -1 -1 -1 */
#define VEK_SOBEL_3x3_V    2   /* -1 0 1 / -2 0 2 / -1 0 1 */
#define VEK_SOBEL_3x3_H    3   /* 1 2 1 / 0 0 0 / -1 -2 -1 */
#define VEK_LAPLACIAN_3x3  4   /* -1 -1 -1 / -1 8 -1 / -1 -1 -1 */
#define VEK_LAPLACIAN_5x5  5   /* -1 -3 -4 -3 -1 / -3 0 6 0 -3 / -4 6 20 6 -4 / ... */
#define VEK_GAUSSIAN_3x3   6   /* 1 2 1 / 2 4 2 / 1 2 1, divided by 16 */
#define VEK_GAUSSIAN_5x5   7   /* 2 7 12 7 2 / 7 31 52 31 7 / 12 52 127 52 12 / ..., by 571 */
#define VEK_HIPASS_3x3     8   /* -1 -1 -1 / -1 8 -1 / -1 -1 -1 */
#define VEK_HIPASS_5x5     9   /* every value -1, the centre 24 */
#define VEK_SHARPEN_3x3    10  /* -1 -1 -1 / -1 16 -1 / -1 -1 -1, divided by 8 */

/* The filter's sum, divided with truncation where the filter says so (1u:
 * 1 when the quotient is at least 0.5); 32f weighs with the normalised
 * values in double (Gaussian 5 x 5: 0.0035026, 0.0122592, 0.0210158,
 * 0.0542907, 0.0910683 and 0.2224168 in place of 2, 7, 12, 31, 52, 127,
 * sharpen -0.125 and 2).  Every depth; source and destination
 * of one depth.  Returns 0, or the negative status of a refused call
 * (-5: filter not one of the eleven codes). */
VEK_API int vekFixedFilter(const VekImage* srcImage, VekImage* dstImage, int filter);

/* ---- Colour twists ---------------------------------------------------------
 * Sixteen ints, a 3 x 4 matrix row by row in the first twelve, and the
 * scaling value (0..31), the right shift of each twisted sum.  Callers may
 * hold records of this layout themselves.  Delete takes NULL as no twist.
 * Refused (-5; Create returns NULL): NULL data, a scalingValue outside
 * 0..31, a NULL cTwist to Set; -4: no memory. */
typedef struct _VekColorTwist {
    int data[16];
    int scalingValue;
} VekColorTwist;

VEK_API VekColorTwist* vekCreateColorTwist(const int* data, int scalingValue);
VEK_API void vekSetColorTwist(VekColorTwist* cTwist, const int* data, int scalingValue);
VEK_API void vekDeleteColorTwist(VekColorTwist* cTwist);

/* 8u or 16u images of three colour channels, or four with alpha channel 4,
 * in the same depth, data order and origin.  Each colour channel c of a
 * destination pixel becomes ((sum over j < 3 of data[4c + j] * src[j]
 * + data[4c + 3]) >> scalingValue) + offset, summed in 64 bits and
 * saturated to the depth, over the common extent of the two ROIs where the
 * destination's mask selects.  The channels of interest do not count; an
 * alpha channel is not written.  The record is read at every call.
 * Refused (-5): a NULL cTwist or one whose scalingValue lies outside 0..31;
 * images of other channels, depths, data orders or origins. */
VEK_API void vekApplyColorTwist(const VekImage* srcImage, VekImage* dstImage,
                                const VekColorTwist* cTwist, int offset);

/* The floating-point twist: 32f images of three colour channels, or four
 * with alpha channel 4 (either side may have the alpha channel), in the
 * same data order and origin, and twist not NULL.  Only the first twelve
 * floats are read, three rows of three coefficients and a constant: colour
 * channel c of a destination pixel becomes twist[4c] * src0 +
 * twist[4c + 1] * src1 + twist[4c + 2] * src2 + twist[4c + 3], computed in
 * double and stored as float, over the common extent of the two ROIs where
 * the destination's mask selects.  Channels of interest do not count; an
 * alpha channel is not written; the source may be the destination.
 * Refused (-5): a NULL twist; images that are not 32f or of other
 * channels, data orders or origins. */
VEK_API void vekColorTwistFP(const VekImage* srcImage, VekImage* dstImage, const float* twist);

/* ---- Warp geometry ---------------------------------------------------------
 * Coefficients and quadrangles as arrays of doubles, row by row:
 *   affine [2][3]       x' = c00 x + c01 y + c02, y' = c10 x + c11 y + c12;
 *   bilinear [2][4]     x' = c00 x y + c01 x + c02 y + c03, y' likewise
 *                       with row 1 (a row (0, a, b, c) is the affine row);
 *   perspective [3][3]  x' = (c00 x + c01 y + c02) / (c20 x + c21 y + c22),
 *                       y' likewise with row 1.
 * A quadrangle [4][2] holds corners as (x, y); a bounding rectangle [2][2]
 * holds (least x, least y) and (greatest x, greatest y).
 * The region is the image's ROI clipped to the image, or the whole image;
 * the ...ROI forms take the region from a bare record (offsets and size,
 * coi unused).  Its corners, from first to last column and row, are taken
 * in the order: first row's first and last column, then last row's last
 * and first column.  The Quad functions give where the map places them,
 * the Bound functions the rectangle around those four points, the
 * Transform functions the map that places them on the given quadrangle.
 * A Transform accepts a convex quadrangle of either orientation and
 * refuses one with three corners on a line, a nonconvex or a crossed one,
 * and a region less than 2 pixels wide or high.  Perspective coefficients
 * come back scaled so that the denominator is 1 at the region's first
 * corner: c22 is 1 for a region that starts at the origin and for every
 * affine map (third row (0, 0, 1)).  Only the header is read, never a
 * pixel.  Refused (-5): a NULL array, image or roi; a refused header; a
 * bare record whose width or height is not above 0; for the Transform
 * functions, the quadrangles and regions above. */
VEK_API void vekGetAffineQuad(const VekImage* image, const double coeffs[2][3],
                              double quad[4][2]);
VEK_API void vekGetBilinearQuad(const VekImage* image, const double coeffs[2][4],
                                double quad[4][2]);
VEK_API void vekGetPerspectiveQuad(const VekImage* image, const double coeffs[3][3],
                                   double quad[4][2]);
VEK_API void vekGetAffineBound(const VekImage* image, const double coeffs[2][3],
                               double rect[2][2]);
VEK_API void vekGetBilinearBound(const VekImage* image, const double coeffs[2][4],
                                 double rect[2][2]);
VEK_API void vekGetPerspectiveBound(const VekImage* image, const double coeffs[3][3],
                                    double rect[2][2]);
VEK_API void vekGetAffineTransform(const VekImage* image, double coeffs[2][3],
                                   const double quad[4][2]);
VEK_API void vekGetBilinearTransform(const VekImage* image, double coeffs[2][4],
                                     const double quad[4][2]);
VEK_API void vekGetPerspectiveTransform(const VekImage* image, double coeffs[3][3],
                                        const double quad[4][2]);

VEK_API void vekGetAffineQuadROI(const VekROI* roi, const double coeffs[2][3],
                                 double quad[4][2]);
VEK_API void vekGetBilinearQuadROI(const VekROI* roi, const double coeffs[2][4],
                                   double quad[4][2]);
VEK_API void vekGetPerspectiveQuadROI(const VekROI* roi, const double coeffs[3][3],
                                      double quad[4][2]);
VEK_API void vekGetAffineBoundROI(const VekROI* roi, const double coeffs[2][3],
                                  double rect[2][2]);
VEK_API void vekGetBilinearBoundROI(const VekROI* roi, const double coeffs[2][4],
                                    double rect[2][2]);
VEK_API void vekGetPerspectiveBoundROI(const VekROI* roi, const double coeffs[3][3],
                                       double rect[2][2]);
VEK_API void vekGetAffineTransformROI(const VekROI* roi, double coeffs[2][3],
                                      const double quad[4][2]);
VEK_API void vekGetBilinearTransformROI(const VekROI* roi, double coeffs[2][4],
                                        const double quad[4][2]);
VEK_API void vekGetPerspectiveTransformROI(const VekROI* roi, double coeffs[3][3],
                                           const double quad[4][2]);

/* Adds to *xShift and *yShift the shifts that turn the rotation by angle
 * degrees about the origin, x' = x cos a + y sin a, y' = -x sin a + y cos a,
 * into one about (xCenter, yCenter).  Any angle, several turns included. */
VEK_API void vekGetRotateShift(double xCenter, double yCenter, double angle,
                               double* xShift, double* yShift);

/* The warps.  Each destination pixel of the destination's region maps back
 * through the inverse of the coefficients (x' = c00 x + c01 y + c02, y' =
 * c10 x + c11 y + c12 for the affine warp: source to destination) and takes
 * the source value there, by interpolate (VEK_INTER_NN, _LINEAR or _CUBIC),
 * when the point lies in the source region, ends included; other pixels
 * keep their values.  An image's alpha channel, if any, must be its last
 * channel; one elsewhere is refused.  The destination's channel of
 * interest is written, else every channel but the (last) alpha channel,
 * from the source's channel of interest, else its channels but the alpha
 * channel, paired in order.  The two must count alike, a channel of
 * interest as one channel and an image without one as nChannels less its
 * alpha channel: a channel of interest set on one image only is refused,
 * unless the other image counts one channel itself.  1u, 8u, 16u and 32f.
 * warpFlag 0: the coefficients (or the quadrangle, in destination
 * coordinates) say where the source region goes; warpFlag 1: they map the
 * destination to the source (the quadrangle lies in the source, and the
 * destination region's rectangle maps onto it).  Refused (-5): a NULL
 * array; an alpha channel not last; origins that differ; channel counts
 * that differ (as above); interpolate not 0, 1 or 2; a source region less
 * than 2 x 2; warpFlag not 0 or 1; a quadrangle that is degenerate or not
 * convex; singular coefficients; a shear whose 1 - xShear x yShear is 0. */
VEK_API void vekWarpAffine(const VekImage* srcImage, VekImage* dstImage,
                           const double coeffs[2][3], int interpolate);
VEK_API void vekShear(const VekImage* srcImage, VekImage* dstImage, double xShear,
                      double yShear, double xShift, double yShift, int interpolate);
VEK_API void vekRotate(const VekImage* srcImage, VekImage* dstImage, double angle,
                       double xShift, double yShift, int interpolate);
VEK_API void vekWarpBilinear(const VekImage* srcImage, VekImage* dstImage,
                             const double coeffs[2][4], int warpFlag, int interpolate);
VEK_API void vekWarpPerspective(const VekImage* srcImage, VekImage* dstImage,
                                const double coeffs[3][3], int warpFlag, int interpolate);
VEK_API void vekWarpBilinearQ(const VekImage* srcImage, VekImage* dstImage,
                              const double quad[4][2], int warpFlag, int interpolate);
VEK_API void vekWarpPerspectiveQ(const VekImage* srcImage, VekImage* dstImage,
                                 const double quad[4][2], int warpFlag, int interpolate);

/* ---- Maximum, minimum and median filters ----------------------------------
 * Destination ROI pixel (i, j) takes the maximum, the minimum or the median
 * of the nCols x nRows source window whose columns are sx + i - anchorX ..
 * sx + i - anchorX + nCols - 1 and rows sy + j - anchorY .. + nRows - 1,
 * (sx, sy) being the source ROI's offset: pixels outside the source ROI but
 * inside the image are read from the image, and beyond the image each
 * side's border mode of the source holds (corners follow the top or bottom
 * side).  The median of N values is element N / 2 (from 0) of their
 * ascending order, the upper middle one for an even N.  Depths 1u, 8u, 8s,
 * 16u, 16s and 32s, the same in both images; the channel of interest, or
 * the channels but the alpha channel, pair in order (a COI counts as one
 * channel, else nChannels less the alpha channel, and the two counts must
 * agree).  The extent is the smaller width and height of the two clipped
 * ROIs; both masks select; nothing else of the destination is written.
 * Refused: a kernel side below 1, an anchor outside its kernel side, 32f
 * (-5); buffers for even one window past 1 GiB, or not to be had (-4). */
VEK_API void vekMaxFilter(const VekImage* srcImage, VekImage* dstImage, int nCols, int nRows,
                          int anchorX, int anchorY);
VEK_API void vekMinFilter(const VekImage* srcImage, VekImage* dstImage, int nCols, int nRows,
                          int anchorX, int anchorY);
VEK_API void vekMedianFilter(const VekImage* srcImage, VekImage* dstImage, int nCols,
                             int nRows, int anchorX, int anchorY);

/* ---- Morphology ------------------------------------------------------------
 * Erosion (3 x 3 minimum) and dilation (3 x 3 maximum) with the square's
 * middle over the destination pixel: the value around source pixel
 * (sx + i, sy + j) goes to destination pixel (dx + i, dy + j), over the
 * smaller width and height of the two clipped ROIs; pixels outside the
 * source ROI are read from the image, beyond the image from the source's
 * border modes.  Depths 1u, 8u and 16u, the same depth, data order and
 * origin in both images; the channel of interest alone, else every channel,
 * the alpha channel included (a channel of interest counts as one channel,
 * else nChannels less the alpha channel, and the two counts must agree).
 * nIterations (1 or more) passes; each later pass reads the source (its
 * mask too) holding the previous pass's result in the region, from a copy
 * of the region and the pixel around it.  vekOpen is nIterations erosions
 * then as many dilations, vekClose the reverse, through such a copy.  Under a source mask a value moves only
 * through selected pixels.  Passes of one kind stop once one changes
 * nothing, and at most as many run as the region's longer side (without a
 * source mask) or its pixels (with one): further passes would change
 * nothing.  Nothing outside the region, and no other channel, of the
 * destination is written.  Refused: another depth, origins that differ,
 * nIterations below 1 (-5); no memory for the copies (-4). */
VEK_API void vekErode(const VekImage* srcImage, VekImage* dstImage, int nIterations);
VEK_API void vekDilate(const VekImage* srcImage, VekImage* dstImage, int nIterations);
VEK_API void vekOpen(const VekImage* srcImage, VekImage* dstImage, int nIterations);
VEK_API void vekClose(const VekImage* srcImage, VekImage* dstImage, int nIterations);

/* Colour median: each destination pixel takes the pixel of its nCols x nRows
 * window (anchored as for vekMedianFilter, border modes beyond the source
 * image) whose first three samples have the least sum of L1 distances to
 * those of every window pixel; the first such in row-major window order.
 * A fourth sample is not compared: the result keeps the source pixel's own.
 * Depths 8u, 8s, 16u, 16s and 32f, the same in both images; 3 or 4 channels,
 * the same in both; either data order; tiles; both masks select; nothing
 * outside the destination's ROI is written.  Refused: another channel
 * count, a depth of 1u or 32s, a side below 1, an anchor outside its side
 * (-5); windows past 2^30 cells or buffers not to be had (-4). */
VEK_API void vekColorMedianFilter(const VekImage* srcImage, VekImage* dstImage, int nCols,
                                  int nRows, int anchorX, int anchorY);

/* ---- Threshold -------------------------------------------------------------
 * Each visited destination value becomes its depth's maximum where the
 * source value is at least threshold (compared as 32-bit signed integers,
 * unsigned sources widened without sign), else its minimum.  Channels: the
 * channel of interest alone, else every channel, the alpha channel included;
 * the two counts must agree.  Sources 8u, 8s, 16u, 16s, 32s; destinations of
 * those depths or 1u (1 where the value reaches the threshold).  The extent
 * is the smaller width and height of the two clipped ROIs; both masks
 * select; data orders (of images of several channels) and origins agree.
 * Refused (-5): a depth other than these, origins, data orders or channel
 * counts that differ. */
VEK_API void vekThreshold(const VekImage* srcImage, VekImage* dstImage, int threshold);

/* ---- Histogram and look-up tables ------------------------------------------
 * A look-up table record, one per channel, passed as an array of record
 * pointers indexed by channel (the library reads luts[c] for each channel
 * it processes and nothing beyond).  Bin i covers the values v with
 * key[i] <= v < key[i + 1], i < num - 1; value[i] is the bin's count (a
 * histogram) or its output value (a table); factor[i] its slope in the
 * interpolated form.  Keys rise strictly and lie in 0..levels (2 for 1u,
 * 256 for 8u, 65536 for 16u).  Refused (-5) by the functions below: a
 * NULL lut or a NULL record, key or value of a processed channel, num
 * below 2, a NULL factor for the interpolated form, keys that do not rise
 * or lie outside 0..levels; an alpha channel that is not the last. */
#define VEK_LUT_LOOKUP 0
#define VEK_LUT_INTER  1

typedef struct _VekLUT {
    int num;              /* number of keys */
    int* key;
    int* value;
    int* factor;
    int interpolateType;  /* VEK_LUT_LOOKUP or VEK_LUT_INTER */
} VekLUT;

/* value[i] of each processed channel's record = the number of selected ROI
 * pixels with key[i] <= v < key[i + 1]; set, not added; num and keys stay.
 * Channels: the channel of interest (even the alpha channel), else every
 * channel but the alpha channel; a 1u image fills luts[0].  The image's
 * mask selects.  Depths 1u, 8u, 16u (others refused, -5). */
VEK_API void vekComputeHisto(const VekImage* srcImage, VekLUT** lut);

/* Each processed destination value from the source value v through the
 * record of the source channel's index: v < key[0] or v >= key[num - 1]
 * keeps v; otherwise, in bin i, value[i] cut to the element (look-up), or
 * the low 8 or 16 bits of value[i] + factor[i] * (v - key[i]) in 32-bit
 * arithmetic (interpolated).  Extent: the smaller width and height of the
 * two clipped ROIs; both masks select; other values keep theirs.  8u and
 * 16u; same depth and data order; channel counts agree (else refused,
 * -5).  Source and destination may be the same image. */
VEK_API void vekContrastStretch(const VekImage* srcImage, VekImage* dstImage, VekLUT** lut);

/* Equalizes from the histogram held in the record of the source channel's
 * index (not from the image): each bin's count is spread over its levels
 * (a bin narrower than 2 puts it on its last level, else count / width per
 * level and the remainder on the last), made cumulative and mapped, 8u as
 * cum * 255 / total, 16u as (65535.0 / total) * cum, truncated; the map is
 * applied as vekContrastStretch applies a table.  Then value[] of the
 * record of the destination channel's index becomes the equalized
 * histogram summed over that record's keys.  A histogram that totals 0
 * leaves the destination as it was and rewrites counts of 0.  Depths,
 * extent, masks and channels as vekContrastStretch. */
VEK_API void vekHistoEqualize(const VekImage* srcImage, VekImage* dstImage, VekLUT** lut);

/* ---- Mirror ----------------------------------------------------------------
 * The source ROI mirrored into the destination ROI: flipAxis 0 reverses the
 * rows, 1 the columns, -1 both; the block is the smaller width and height of
 * the two clipped ROIs.  Every depth; same depth and data order; the channel
 * of interest, or the channels but the alpha channel, pair in order (a COI
 * counts as one channel, else nChannels less the alpha channel, and the two
 * counts must agree).  Destination pixel p takes the source pixel mirrored
 * onto it where the source's mask selects that pixel and the destination's
 * mask selects p.  The source may be the destination; tiled images too.
 * Refused: depths, data orders or channel counts that differ, flipAxis not
 * -1, 0 or 1 (-5); no memory for the copy of the source block (-4). */
VEK_API void vekMirror(const VekImage* srcImage, VekImage* dstImage, int flipAxis);

/* ---- Decimate and resize ---------------------------------------------------
 * Interpolation codes of the resampling functions. */
#define VEK_INTER_NN             0
#define VEK_INTER_LINEAR         1
#define VEK_INTER_CUBIC          2
#define VEK_INTER_SUPER_SAMPLING 3

/* The source ROI shrunk into the destination ROI by xDst/xSrc across and
 * yDst/ySrc down (each fraction in (0, 1]).  Destination column k of its
 * ROI reads source position k * xSrc / xDst from the source ROI's origin
 * (rows alike): nearest takes the next sample at a fraction of 0.5 or more
 * (0 past the image's last column or row); linear and cubic neighbourhoods
 * are moved inside the source image; cubic results are clamped to the
 * depth's range (32f to [0, 1]); super-sampling averages with area weights;
 * integer results are the sample + 0.5 truncated.  The extent is the
 * destination's clipped ROI limited to trunc(source extent * dst / src +
 * 0.0001) per axis.  Every channel, the alpha channel included, or the
 * channel of interest onto the channel of interest.  1u, 8u, 16u, 32f;
 * same depth and data order; tiled images too.  Refused (-5): another depth,
 * depths or data orders that differ, channel counts that differ,
 * interpolate not 0..3, a fraction term not above 0 or a fraction above 1. */
VEK_API void vekDecimate(const VekImage* srcImage, VekImage* dstImage, int xDst, int xSrc,
                         int yDst, int ySrc, int interpolate);

/* The source ROI resized into the destination ROI by xDst/xSrc and
 * yDst/ySrc (any positive terms), corner to corner: output column X of the
 * n = trunc(w * xDst / xSrc) columns of a source ROI w wide reads position
 * X * (w - 1) / (n - 1) from the ROI's first column (column 0 when n is 1),
 * rows alike; only the first n columns and rows of the destination's
 * clipped ROI are written.  Nearest rounds to the nearest sample; linear,
 * cubic and super-sampling (area weights over the output's footprint)
 * read inside the source ROI, repeating its edge.  Integer results are the
 * sample + 0.5 truncated (cubic clamped to the depth first); 32f results
 * are not clamped.  The channel of interest, or every channel but the
 * alpha channel, which keeps its values.  1u, 8u, 16u, 32f.  Refused (-5):
 * as vekDecimate, a fraction of any size being taken. */
VEK_API void vekResize(const VekImage* srcImage, VekImage* dstImage, int xDst, int xSrc,
                       int yDst, int ySrc, int interpolate);

/* The source ROI enlarged into the destination ROI by xDst/xSrc and
 * yDst/ySrc (positive terms, each fraction 1 or more), mapped as vekResize
 * maps: output column X of the n = trunc(w * xDst / xSrc) columns reads
 * position X * (w - 1) / (n - 1) from the ROI's first column, rows alike;
 * only the first n columns and rows of the destination's clipped ROI are
 * written.  Nearest, linear or cubic (0 to 2); linear and cubic read only
 * the source ROI and give the sample itself at a whole-number position, so
 * a zoom by 1 is a copy; along a side of the ROI under 4 the cubic repeats
 * the ROI's edge elements, as vekResize does.  1u is zoomed by nearest
 * whatever the interpolation.  The channel of interest, or every channel
 * but the alpha channel, which keeps its values.  1u, 8u, 16u, 32f; tiled
 * images too.
 * Refused (-5): as vekDecimate, but interpolate not 0..2 and a fraction
 * below 1. */
VEK_API void vekZoom(const VekImage* srcImage, VekImage* dstImage, int xDst, int xSrc,
                     int yDst, int ySrc, int interpolate);

/* vekBlur with an xMaskSize x yMaskSize mask anchored at (xMaskSize / 2,
 * yMaskSize / 2) into a temporary of the source's size, ROI, channel of
 * interest and border modes, followed by vekResize of the temporary into
 * the destination with the same fractions and interpolation.  A mask side
 * of 0 counts as 1; negative sides, fractions above 1 and vekResize's
 * refusals are refused in this function's name (-5), and the blur's too
 * (-5, -4). */
VEK_API void vekDecimateBlur(const VekImage* srcImage, VekImage* dstImage, int xDst, int xSrc,
                             int yDst, int ySrc, int interpolate, int xMaskSize, int yMaskSize);

/* ---- Remap -----------------------------------------------------------------
 * Destination pixel (dstX + j, dstY + i) of the clipped destination ROI,
 * cut to the maps' ROIs, takes the source value at the absolute source
 * coordinates (x, y) that xMap and yMap hold at (mapX + j, mapY + i).  The
 * maps are one-channel 32f images without an alpha channel, plain or
 * tiled, in either data order.  A point inside the source ROI (the whole
 * source without one), ends included, is sampled; any other leaves the
 * destination as it was.  Nearest reads trunc(x + 0.5 + 1e-7); linear the
 * 2 x 2 block from trunc(x + 1e-7), moved back from the image's last
 * column and row; cubic the Lagrange cubic of a 4 x 4 block kept inside
 * the source image, clamped to the depth; integer results are rounded, 32f
 * results are not; a 1u source is always sampled by nearest neighbour.
 * The source's channel of interest onto the destination's, else every
 * channel but the alpha channel (a COI counts as one channel, else
 * nChannels less the alpha channel; the two counts must agree).  1u, 8u,
 * 16u, 32f; same depth and data order; the destination's mask selects.
 * Refused: a map that is not 32f, has another channel count or an alpha
 * channel; another depth, depths, data orders or channel counts that
 * differ; interpolate not 0, 1 or 2 (-5); no memory for a copy of a tiled
 * source (-4). */
VEK_API void vekRemap(const VekImage* srcImage, const VekImage* xMap, const VekImage* yMap,
                      VekImage* dstImage, int interpolate);

/* ---- Discrete cosine transform --------------------------------------------
 * The orthonormal two-dimensional DCT of the source block into the
 * destination block: F(u,v) = a(u) b(v) sum f(x,y) cos((2x+1)u pi/2H)
 * cos((2y+1)v pi/2W), a(0) = 1/sqrt(H), a(u) = sqrt(2/H), b likewise with
 * W; x counts rows (H of them) and y columns (W).  The block is the smaller
 * width and height of the two clipped ROIs (the whole images without),
 * any size from 1 x 1.  flags: VEK_DCT_Forward or VEK_DCT_Inverse, exactly
 * one; VEK_DCT_UseInpBuf allows the library to use the source as work
 * space (this one never writes it); VEK_DCT_Free releases the tables the
 * library keeps and ignores every other argument.  Depths 8u, 8s, 16u,
 * 16s, 32s and 32f in any pair; integer results are rounded to nearest and
 * saturated, 32f results are stored as computed.  Channels: the channel of
 * interest, else every channel but the alpha channel, paired in order (the
 * two counts must agree); unselected channels keep their values.  Masks do
 * not apply.  Refused (-5): a null image, 1u images, source and destination
 * the same image, flags naming neither or both directions, channel counts
 * that differ. */
#define VEK_DCT_Forward   1
#define VEK_DCT_Inverse   2
#define VEK_DCT_Free      8
#define VEK_DCT_UseInpBuf 0x10

VEK_API void vekDCT2D(const VekImage* srcImage, VekImage* dstImage, int flags);

/* ---- Comparisons -----------------------------------------------------------
 * Each writes a one-channel 1u result: the bit of a pixel is set where the
 * relation holds and cleared where it fails.  A pixel of several channels
 * holds only when the relation holds in every channel walked (the channel
 * of interest, else every channel but the alpha channel).  The region is
 * the walker's: the smallest ROI extent of the operands, each counted from
 * its own ROI origin, cut to every mask, and only where every operand's
 * mask is set; every other result bit keeps its value.  8u and 16u compare
 * without sign, 8s, 16s and 32s with it, 1u as 0 or 1; the integer scalar
 * is taken whole (never saturated to the depth).  32f compares the stored
 * floats (a NaN holds no relation); the Eps forms hold where |a - b| < eps.
 * Depths: the image forms every depth, the S forms the integer depths, the
 * FP and Eps forms 32f.  Sources agree in depth, order, channels and
 * origin.  Returns 0, or the negative status raised: -5 for a result that is
 * not one-channel 1u, a depth the form does not take, or sources that
 * differ as above. */
VEK_API int vekGreater(const VekImage* srcImageA, const VekImage* srcImageB, VekImage* dstImage);
VEK_API int vekLess(const VekImage* srcImageA, const VekImage* srcImageB, VekImage* dstImage);
VEK_API int vekEqual(const VekImage* srcImageA, const VekImage* srcImageB, VekImage* dstImage);
VEK_API int vekEqualFPEps(const VekImage* srcImageA, const VekImage* srcImageB,
                          VekImage* dstImage, float eps);
VEK_API int vekGreaterS(const VekImage* srcImage, int value, VekImage* dstImage);
VEK_API int vekLessS(const VekImage* srcImage, int value, VekImage* dstImage);
VEK_API int vekEqualS(const VekImage* srcImage, int value, VekImage* dstImage);
VEK_API int vekGreaterSFP(const VekImage* srcImage, float value, VekImage* dstImage);
VEK_API int vekLessSFP(const VekImage* srcImage, float value, VekImage* dstImage);
VEK_API int vekEqualSFP(const VekImage* srcImage, float value, VekImage* dstImage);
VEK_API int vekEqualSFPEps(const VekImage* srcImage, float value, VekImage* dstImage,
                           float eps);

/* ---- Wavelets --------------------------------------------------------------
 * One level of a separable 2-D wavelet transform of an 8u one-channel image
 * into four 32f sub-bands and back.  A filter's output at x sums source
 * (x + i - offset) x taps[i], as vekConvolve2DFP applies a kernel, over the
 * periodic extension of the region.  Decomposition filters of orthogonal
 * kernels have a sum of squares of 0.5, reconstruction filters are the
 * decomposition filters reversed and doubled. */
typedef struct _VekWtFilter {
    float* taps;
    int length;
    int offset;
    int symmetry; /* 0 symmetric, 1 antisymmetric, 2 neither, 3 user-given */
} VekWtFilter;

typedef struct _VekWtKernel {
    int type; /* 0 haar, 1 daublet, 2 symmlet, 3 coiflet, 4 vaidyanathan,
                 5 bspline, 6 bsplinedual, 7 linear spline, 8 quadratic
                 spline, 9 user */
    int par1;
    int par2;
    int orth; /* 0 orthogonal, 1 biorthogonal, 3 user */
    VekWtFilter filtDecLow;
    VekWtFilter filtDecHigh;
    VekWtFilter filtRecLow;
    VekWtFilter filtRecHigh;
} VekWtKernel;

/* The wavelet types that vekWtInit takes by name. */
#define VEK_WT_HAAR        0
#define VEK_WT_DAUBLET     1
#define VEK_WT_SYMMLET     2
#define VEK_WT_COIFLET     3
#define VEK_WT_BSPLINE     5
#define VEK_WT_BSPLINEDUAL 6

/* Fill kernel with the named wavelet's filters (taps owned by the library,
 * released by vekWtFree).  0, or the negative status raised; a refused call
 * leaves kernel as it was.  Refused (-5): a NULL kernel, a type and orders
 * that name no wavelet; -4: no memory. */
VEK_API int vekWtInit(int type, int par1, int par2, VekWtKernel* kernel);
/* User filters, in the order decomposition low, decomposition high,
 * reconstruction low, reconstruction high; the taps are copied.  Refused
 * (-5): a NULL kernel, array or filter; a filter with NULL taps, a length
 * below 2 or an offset outside its taps. */
VEK_API int vekWtInitUserTaps(const float* const* taps, const int* lengths, const int* offsets,
                              VekWtKernel* kernel);
VEK_API int vekWtInitUserFilter(const VekWtFilter* decLow, const VekWtFilter* decHigh,
                                const VekWtFilter* recLow, const VekWtFilter* recHigh,
                                VekWtKernel* kernel);
VEK_API int vekWtInitUserFilter4(const VekWtFilter* filters, VekWtKernel* kernel);
/* Releases the kernel's taps and nulls the pointers; null taps are skipped.
 * Refused (-5): a NULL kernel. */
VEK_API void vekWtFree(VekWtKernel* kernel);
/* src's ROI (clipped to the image), w x h, into four sub-bands whose
 * regions (ROI clipped, or the whole image) are ceil(w/2) x ceil(h/2) and
 * share one widthStep: approx low/low, xDetail low
 * along x and high along y, yDetail high along x and low along y, dDetail
 * high/high.  An odd width repeats the last column, an odd height the last
 * row.  Refused: a NULL kernel or one with a filter not set; a source that
 * is not a one-channel 8u image or whose region is empty; a sub-band that
 * is NULL, not a one-channel 32f image, not half the region (rounded up),
 * or of another widthStep than approx's (-5); no memory for the
 * temporaries (-4). */
VEK_API int vekWtDecompose(const VekWtKernel* kernel, const VekImage* srcImage,
                           VekImage* approx, VekImage* xDetail, VekImage* yDetail,
                           VekImage* dDetail);
/* Four W x H sub-bands into 2W x 2H values, converted as vekScaleFP(...,
 * 0, 255) converts them into dst's ROI.  Refused as vekWtDecompose, with
 * dst in the source's place. */
VEK_API int vekWtReconstruct(const VekWtKernel* kernel, const VekImage* approx,
                             const VekImage* xDetail, const VekImage* yDetail,
                             const VekImage* dDetail, VekImage* dstImage);

#ifdef __cplusplus
}
#endif

#endif /* VEK_H */
