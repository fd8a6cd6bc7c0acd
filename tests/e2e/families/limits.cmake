# Settings typed at the int's limits: each run ends, with its result, a
# refusal at the question or a line that names what the test cannot use.
set(LIMITS_BATCH -B "" -m)
set(LIMITS_TIMING -c Timing -D autoData=n -D customLoops=yes -D nLoops=1 -D cacheLineOffset=3)

# Rows "NAME|TEXT|ARG|ARG...": says_limits_PREFIX_NAME runs vektest in
# batch mode with the ARGS that all rows share and the row's own, and must
# say TEXT (and ENDS after it, where given) and nothing that FAIL matches
# (where FAIL is not empty).
function(limits_says prefix fail)
  cmake_parse_arguments(L "" "ENDS" "ARGS;ROWS" ${ARGN})
  foreach(row ${L_ROWS})
    string(REPLACE "|" ";" row "${row}")
    list(POP_FRONT row name text)
    vektest_says(NAME limits_${prefix}_${name} TEXT "${text}${L_ENDS}"
                 ARGS ${LIMITS_BATCH} -s says_limits_${prefix}_${name}.sum ${L_ARGS} ${row})
    if(NOT fail STREQUAL "")
      set_tests_properties(says_limits_${prefix}_${name} PROPERTIES FAIL_REGULAR_EXPRESSION "${fail}")
    endif()
  endforeach()
endfunction()

# A size range whose step reaches past INT_MAX visits its min alone, and
# the test ends OK (adding the step wrapped, and the loop never ended).
foreach(range srcWidth dstWidth tileWidth)
  set(sizes -D srcWidth_MinMaxStep=16,16,16 -D dstWidth_MinMaxStep=16,16,16
      -D tileWidth_MinMaxStep=16,16,16)
  list(REMOVE_ITEM sizes ${range}_MinMaxStep=16,16,16)
  vektest_says(NAME limits_decimate_${range}
               TEXT "MaxError = [0-9.]+% +OK"
               ARGS ${LIMITS_BATCH} -s says_limits_decimate_${range}.sum -f vekDecimate
                    -T t_AlgoGeom -D interpolate=nn -D depth=8u ${sizes}
                    -D ${range}_MinMaxStep=16,2147483647,2147483647)
endforeach()

# A negative amplitude is taken as its magnitude; INT_MIN has none in an
# int, so it is taken as INT_MAX, which is past the source depth.
vektest_says(NAME limits_fft_amplitude TEXT " 8U 16S   200 plane"
             ARGS ${LIMITS_BATCH} -s says_limits_fft.sum -f vekRealFft2D -T t_FFT_random
                  -D Width=-2147483648 -D Height=-2147483648 -D Amplitude=-200)

# The random FFT tests' accuracy of 0 or below, which no row meets, and an
# amplitude past the source depth, which leaves a 16U source one value
# throughout, are refused at their question (every row, or every 16U row
# into 16S, failed).
limits_says(fft_random "FAIL" ENDS "\n.*keeps getting a value it cannot use" ROWS
  "aver|AverEps=0 is refused: the accuracy is a relative error above 0%, as the library's results are whole numbers|-f|vekRealFft2D|-T|t_FFT_random|-D|AverEps=0"
  "max|MaxEps=-1e\\+308 is refused: the accuracy is a relative error above 0%, as the library's results are whole numbers|-f|vekCcsFft2D|-T|t_CCS_random|-D|Y_MaxRelErr=Y$<SEMICOLON>MaxEps=-1e308"
  "amplitude|Amplitude=-2147483648 is refused: an amplitude's magnitude is at most 255, the largest value of the 8U source|-f|vekRealFft2D|-T|t_FFT_random|-D|Amplitude=-2147483648")

# The 2D FFT's detailed run names the typed setting it cannot work on
# before it ends without a result (it said "The typed image, ROI or
# channels cannot be worked on", naming none); a power of two whose n x n
# case cannot be held is refused at its question (its cases were left
# undefined, naming nothing). A channel count below 1 beside an alpha
# channel is named too, before the channels to compare are counted (that
# count overflowed at INT_MIN).
limits_says(fft2d "runtime error" ARGS -S ceafft2d -T Algorithm_FFT2D
            ENDS "\n.*-Test Algorithm_FFT2D ended without a result" ROWS
  "side|Width=0 and Height=15 cannot be worked on: an image side is 1 or more|-D|Y_Silence=Y$<SEMICOLON>Width=0"
  "power|Power_2=2147483647 is refused: at most 14 keeps this test's loops and images within the int range|-D|Power_2=2147483647"
  "alpha|alphaChan=-1 cannot be worked on: the alpha channel is 0 to nChannels=3|-D|Y_Silence=Y$<SEMICOLON>use_roi=Y$<SEMICOLON>alphaChan=-1"
  "channels|nChannels=-2147483648 cannot be worked on: an image has 1 channel or more|-D|Y_Silence=Y$<SEMICOLON>use_roi=Y$<SEMICOLON>nChannels=-2147483648"
  "roi_side|wSrc=0 and hSrc=1 cannot be worked on: a ROI side is 1 or more|-D|Y_Silence=Y$<SEMICOLON>use_roi=Y$<SEMICOLON>wSrc=0"
  "roi_past|xOffSrc=2147483647 and wSrc=1 cannot be worked on: the ROI reaches past Width=16|-D|Y_Silence=Y$<SEMICOLON>use_roi=Y$<SEMICOLON>xOffSrc=2147483647")

# The 2D FFT's detailed run refuses a typed width, height or channel count
# at its question past the largest whose arrays and images it can hold
# (every case was left undefined, naming nothing).
limits_says(fft2d_size "runtime error|FAIL" ARGS -S ceafft2d -T Algorithm_FFT2D
            ENDS "\n.*keeps getting a value it cannot use" ROWS
  "width|Width=2147483647 is refused: at most 536870910 keeps each float array and 32F image of Width x Height x nChannels values of this test within 2 GB|-D|Y_Silence=Y$<SEMICOLON>Power_2=-1$<SEMICOLON>Width=2147483647"
  "height|Height=2147483647 is refused: at most 33554431 [^\n]* within 2 GB, with Width=16|-D|Y_Silence=Y$<SEMICOLON>Height=2147483647"
  "channels|nChannels=2147483647 is refused: at most 268435455 [^\n]* within 2 GB, with Width=1 and Height=1|-D|Y_Silence=Y$<SEMICOLON>Width=1$<SEMICOLON>Height=1$<SEMICOLON>nChannels=2147483647")

# The 2D FFT's detailed run compares the channels that are not the alpha
# channel wherever it stands, as libvek leaves it out (it compared the
# first channels and failed when the alpha channel was not the last).
vektest_says(NAME limits_fft2d_alpha_first TEXT "<R>esult +: +OK"
             ARGS ${LIMITS_BATCH} -s says_limits_fft2d_alpha_first.sum -S ceafft2d
                  -T Algorithm_FFT2D
                  -D "Y_Silence=Y$<SEMICOLON>use_roi=Y$<SEMICOLON>alphaChan=1$<SEMICOLON>wSrc=8$<SEMICOLON>hSrc=8")
set_tests_properties(says_limits_fft2d_alpha_first PROPERTIES FAIL_REGULAR_EXPRESSION "FAIL")

# A 16u LUT count past INT_MAX / 256 asks for as many entries as the depth
# has values, as any larger count does (the product wrapped to 2 entries).
vektest_says(NAME limits_stretch_lut_num
             TEXT "1.{16u 3x64x64 Pixel align8 tl BGR} 65537 lookup"
             ARGS ${LIMITS_BATCH} -s says_limits_stretch.sum -f vekContrastStretch -T perfTest
                  ${LIMITS_TIMING} -D depth=16u -D lut_num=2147483647)

# A channel code "a" with INT_MIN asks for INT_MAX channels, which the
# test refuses at its question for its size (the negation overflowed).
vektest_says(NAME limits_composite_channels
             TEXT "srcB_nChannels=a-2147483648 is refused: an image of 64x64 pixels of 2147483647 channels"
             ARGS ${LIMITS_BATCH} -s says_limits_composite.sum -f vekAlphaComposite -T perfTest
                  ${LIMITS_TIMING} -D srcB_nChannels=a-2147483648)

# Picture sides beyond an int end the colour twist demonstration with a
# line that says so (they overflowed).
vektest_says(NAME limits_twist_picture
             TEXT "the picture of 2 wimg \\+ 3 wline by himg \\+ 2 wline is wider or higher than an int can hold"
             ARGS ${LIMITS_BATCH} -s says_limits_twist.sum -f vekApplyColorTwist
                  -T Tst_View_ColorTwist -D himg=2147483647 -D wimg=2147483647
                  -D wline=2147483647)

# A DIB whose block would pass 2 GB is refused at the question of the size
# that makes it so (its size overflowed, or -INT_MIN did).
foreach(height 2147483647 -2147483648)
  vektest_says(NAME limits_dib_height_${height}
               TEXT "Height=${height} is refused: a DIB of Width 10 and Height ${height} and the images made of it pass the 2 GB this test allows"
               ARGS ${LIMITS_BATCH} -s says_limits_dib_${height}.sum -f vekTranslateDIB -T CvTstTranslate
                    -D Height=${height})
endforeach()

# A demonstration's TestNo below 1 runs every data set, INT_MIN as well,
# the first and the last of the four (TestNo - 1 overflowed and picked one
# data set).
vektest_says(NAME limits_demo_testno
             TEXT "Test No 1\n    vekBitonalToGray:.*Test No 4\n    vekBitonalToGray:"
             ARGS ${LIMITS_BATCH} -s says_limits_demo.sum -f vekBitonalToGray -c Demo
                  -D FuncParms=y -D TestNo=-2147483648)

# A tile side below 1 is refused at its question (its ROI placement
# divided by it; then it placed no ROI, and a range from INT_MIN up ran for
# hours).
vektest_says(NAME limits_decimate_tile0_roi
             TEXT "tileWidth_MinMaxStep=0,16,16 is refused: its Min is 0, and a tile side is 1 or more"
             ARGS ${LIMITS_BATCH} -s says_limits_decimate_tile0.sum -f vekDecimate -T t_AlgoGeom
                  -D interpolate=nn -D depth=8u -D _roi=y -D srcWidth_MinMaxStep=16,16,16
                  -D dstWidth_MinMaxStep=16,16,16 -D tileWidth_MinMaxStep=0,16,16)

# Width and height typed together: a DIB whose block would pass 2 GB is
# refused naming the value given, the width when it alone is too wide or
# when the height is its default (row x rows wrapped and the test failed
# "Out of memory", or the default height was blamed); a DIB of no pixels is
# refused as well (the library's refusal failed the test).
foreach(dib "max|Width=2147483647$<SEMICOLON>Height=2147483647|Width=2147483647 is refused: a DIB of Width 2147483647 and Height 2147483647 and the images made of it pass the 2 GB this test allows"
            "width|Width=100000000|Width=100000000 is refused: a DIB of Width 100000000 and Height 10 and the images made of it pass the 2 GB this test allows"
            "width0|Width=0|Width=0 is refused: a DIB has a Width of 1 or more")
  string(REPLACE "|" ";" dib "${dib}")
  list(GET dib 0 name)
  list(GET dib 1 defines)
  list(GET dib 2 text)
  vektest_says(NAME limits_dib_pair_${name} TEXT "${text}"
               ARGS ${LIMITS_BATCH} -s says_limits_dib_pair_${name}.sum -f vekTranslateDIB
                    -T CvTstTranslate -D "${defines}")
endforeach()

# Decimation sides below 1 are refused at their question (the library's
# refusal failed the test with its status; then they were skipped, and the
# test ended naming no setting).
vektest_says(NAME limits_decimate_sides_below_1
             TEXT "srcWidth_MinMaxStep=0,0,1 is refused: its Min is 0, and a side is 1 or more"
             ARGS ${LIMITS_BATCH} -s says_limits_decimate_sides.sum -f vekDecimate -T t_AlgoGeom
                  -D interpolate=nn -D depth=8u -D _roi=n -D srcWidth_MinMaxStep=0,0,1
                  -D dstWidth_MinMaxStep=0,0,1 -D tileWidth_MinMaxStep=16,16,16)

# A decimation ROI with a tile that doubles past INT_MAX places nothing,
# and the test says so, naming the settings, and ends (2 x tile wrapped,
# and the library's refusal of the side failed the test).
vektest_says(NAME limits_decimate_side_tile
             TEXT "srcWidth_MinMaxStep and tileWidth_MinMaxStep: ROI side and tile 1 and 1073741824 make no image"
             ARGS ${LIMITS_BATCH} -s says_limits_decimate_side_tile.sum -f vekDecimate
                  -T t_AlgoGeom -D interpolate=nn -D depth=8u -D nChannels=1
                  -D "_roi=y$<SEMICOLON>srcWidth_MinMaxStep=1,1,1$<SEMICOLON>dstWidth_MinMaxStep=1,1,1$<SEMICOLON>tileWidth_MinMaxStep=1073741824,1073741824,1")

# vekSet with a ROI side at INT_MAX: the library clips the ROI, and so does
# the reference (its end wrapped and it filled nothing), for 8u and 1u.
foreach(set "8u_width|ImageCfgNo=666$<SEMICOLON>(ImageCfg[i].widthROI)=2147483647"
            "8u_height|ImageCfgNo=666$<SEMICOLON>(ImageCfg[i].heightROI)=2147483647"
            "1u_width|ImageCfgNo=666$<SEMICOLON>(ImageCfg[i].depth)=1u$<SEMICOLON>(ImageCfg[i].nChannels)=1$<SEMICOLON>(ImageCfg[i].widthROI)=2147483647")
  string(REPLACE "|" ";" set "${set}")
  list(GET set 0 name)
  list(GET set 1 defines)
  vektest_says(NAME limits_set_roi_${name} TEXT "Test was successful +OK"
               ARGS ${LIMITS_BATCH} -s says_limits_set_${name}.sum -T tstAlgorithm_Set
                    -D "${defines}")
endforeach()

# The 2D multiply's images past 2 GB are refused at the question of the
# size that makes them so (the library refused them and the test failed).
vektest_says(NAME limits_mpy_images
             TEXT "height=100000 is refused: images of 100000x100000 pass the 2 GB this test allows"
             ARGS ${LIMITS_BATCH} -s says_limits_mpy.sum -f vekMpyRCPack2D
                  -D "Random_Param=N$<SEMICOLON>width=100000$<SEMICOLON>height=100000")

# vekSet's ROI offset below 0 or side below 1 is refused at its question
# (the library refused the ROI, and the test failed with "found some
# errors").
foreach(roi "xOffset|-1|offset is 0" "widthROI|0|side is 1" "heightROI|-2147483648|side is 1")
  string(REPLACE "|" ";" roi "${roi}")
  list(GET roi 0 key)
  list(GET roi 1 value)
  list(GET roi 2 text)
  vektest_says(NAME limits_set_roi_${key}_${value}
               TEXT "\\(ImageCfg\\[i\\]\\.${key}\\)=${value} is refused: a ROI ${text} or more"
               ARGS ${LIMITS_BATCH} -s says_limits_set_roi_${key}.sum -T tstAlgorithm_Set
                    -D "ImageCfgNo=666$<SEMICOLON>(ImageCfg[i].${key})=${value}")
endforeach()

# vekSet's typed channels, sides and channel of interest that libvek
# refuses are refused at their question, and an image it cannot lay out in
# 2 GB ends the test after a line that names its settings (the test
# failed on the refused channel of interest, and ended after "Not enough
# memory for image header..." for a 1u image of the default 3 channels).
limits_says(set "FAIL|Not enough memory" ARGS -T tstAlgorithm_Set ROWS
  "coi|\\(ImageCfg\\[i\\]\\.coi\\)=-1 is refused: the channel of interest is 0 to nChannels|-D|ImageCfgNo=666$<SEMICOLON>(ImageCfg[i].coi)=-1"
  "1u_channels|\\(ImageCfg\\[i\\]\\.nChannels\\)=3 is refused: a 1u image has 1 channel|-D|ImageCfgNo=666$<SEMICOLON>(ImageCfg[i].depth)=1u$<SEMICOLON>(ImageCfg[i].nChannels)=3"
  "2gb|\\(ImageCfg\\[i\\]\\.nChannels\\)=3 make an image larger than 2 GB: libvek cannot make it|-D|ImageCfgNo=666$<SEMICOLON>(ImageCfg[i].width)=2147483647")

# Bit reduction's typed sides make its images and the ones 10 pixels
# smaller, or are refused at their question (INT_MIN - 10 overflowed).
vektest_says(NAME limits_reducebits_sides
             TEXT "width=-2147483648 is refused: images of it and of 10 pixels less cannot be made"
             ARGS ${LIMITS_BATCH} -s says_limits_reducebits.sum -f vekReduceBits -T Algo_ReduceBits
                  -D "whichData=M$<SEMICOLON>width=-2147483648$<SEMICOLON>height=-1")

# Erosion's typed ROI offset below 0 or side below 1 is refused at its
# question (the library refused the ROI, its status stayed, and the next
# layouts failed).
foreach(roi "wSrc|0|side is 1" "xOffDst|-2147483648|offset is 0")
  string(REPLACE "|" ";" roi "${roi}")
  list(GET roi 0 key)
  list(GET roi 1 value)
  list(GET roi 2 text)
  vektest_says(NAME limits_erode_roi_${key}
               TEXT "${key}=${value} is refused: a ROI ${text} or more"
               ARGS ${LIMITS_BATCH} -s says_limits_erode_${key}.sum -f vekErode -T Algorithm_Erode
                    -D "Random_Param=N$<SEMICOLON>${key}=${value}")
endforeach()

# Erosion's and dilation's image sides below 1 and channels below 1, which
# libvek refuses, are refused at their question, and images that libvek
# cannot lay out in 2 GB end the test after a line that names their
# settings (both ended after "Not enough memory for image header..."), as
# does a channel of interest past the channels (the test failed on libvek's
# refusal of the ROI). More than one pass, which the test's reference
# declines, is refused at its question (the test failed).
limits_says(morf "FAIL;Not enough memory" ARGS -S cdamorf -D Random_Param=N ROWS
  "Erode_widthSrc|widthSrc=0 is refused: an image side is 1 or more|-T|Algorithm_Erode|-D|widthSrc=0"
  "Dilate_nIteration|nIteration=2 is refused: this test's reference makes at most one pass|-T|Algorithm_Dilate|-D|nIteration=2"
  "Dilate_coiSrc|coiSrc=2147483647 and nChan=3 cannot be used: libvek takes a channel of interest of 0 to nChan\n.*-Test Algorithm_Dilate ended without a result|-T|Algorithm_Dilate|-D|coiSrc=2147483647"
  "Dilate_nChan|nChan=-1 is refused: an image has 1 channel or more|-T|Algorithm_Dilate|-D|nChan=-1"
  "Erode_widthDst|widthDst=2147483647, heightDst=82 and nChan=1 make an image of 1 channel of 1 bit in plane order larger than 2 GB: libvek cannot make it\n.*-Test Algorithm_Erode ended without a result|-T|Algorithm_Erode|-D|widthDst=2147483647"
  "Erode_nChan|widthSrc=136, heightSrc=104 and nChan=2147483647 make an image of 2147483647 channels of 8 bits in plane order larger than 2 GB: libvek cannot make it\n.*-Test Algorithm_Erode ended without a result|-T|Algorithm_Erode|-D|nChan=2147483647")

# The moments' typed ROI side below 1 is refused at its question (the
# library refused the ROI and the test failed).
vektest_says(NAME limits_moments_roi_side
             TEXT "wRoi=0 is refused: a ROI side is 1 or more"
             ARGS ${LIMITS_BATCH} -s says_limits_moments.sum -S ceamomen -T t_Moments
                  -D "Random_Param=N$<SEMICOLON>wRoi=0")

# The alpha timing's channel counts: none, or so many that an image of a
# size read passes 2 GB, is refused at its question (the library refused
# the image and the test failed); an empty list is named (the test ended
# with no line).
limits_says(alpha_timing "FAIL|VEK Error" ARGS -S cmtalpha -f vekAlphaComposite ${LIMITS_TIMING} ROWS
  "dst_nChannels|dst_nChannels=0 is refused: an image has 1 channel or more|-D|dst_nChannels=0"
  "srcB_nChannels|srcB_nChannels=a2147483647 is refused: an image of 64x64 pixels of 2147483647 channels|-D|srcB_nChannels=a2147483647"
  "empty|srcB_nChannels: nothing was chosen, so there is no case to time|-D|srcB_nChannels=")

# The DIB translation's timing sizes: words that hold no size are refused
# at their question, and an empty list is named as DIB_size (both ended
# after "size: nothing was chosen", a key the test does not ask).
limits_says(dib_timing "\nsize: nothing" ARGS -S cmtdib -f vekTranslateDIB ${LIMITS_TIMING} ROWS
  "words|DIB_size=-1 is refused: a size is written WxH|-D|DIB_size=-1"
  "empty|DIB_size: nothing was chosen, so there is no layout to time|-D|DIB_size=")

# An empty list of bit counts is named as DIB_bitCount (the test ended
# without a result, naming nothing).
limits_says(dib_bitcount "" ARGS -S cmtdib -f vekConvertFromDIB ${LIMITS_TIMING} ROWS
  "empty|DIB_bitCount: nothing was chosen, so there is no bit count to time|-D|DIB_bitCount=")

# A DIB that fits in 2 GB whose pixels the conversion tests take into
# images of four 16-bit channels that do not: refused at the question (the
# images could not be made and the test failed "Out of memory").
foreach(test ConvertFromDIB ConvertToDIB)
  vektest_says(NAME limits_dib_images_${test}
               TEXT "Height=30000 is refused: a DIB of Width 10000 and Height 30000 and the images made of it pass the 2 GB this test allows"
               ARGS ${LIMITS_BATCH} -s says_limits_dib_images_${test}.sum -f vek${test}
                    -T CvTst${test} -D "Width=10000$<SEMICOLON>Height=30000")
  set_tests_properties(says_limits_dib_images_${test} PROPERTIES FAIL_REGULAR_EXPRESSION "Out of memory")
endforeach()

# Typed values whose arithmetic left the int range (a sanitized build
# reported it): the histogram's room for an offset after a side has failed,
# the convolution's kernel amplitudes (the negation of INT_MIN, the sum of
# values near INT_MAX) and the geometry demonstration's factors of large
# terms (20000000/10000000 wrapped the destination's width and the test
# failed the library's refusal of it).
limits_says(arith "runtime error|FAIL" ROWS
  "hist|Wsrc=-2147483648 is refused: an image side is 1 or more|-f|vekComputeHisto|-T|t_Hist|-D|Random_Param=N$<SEMICOLON>Wsrc=-2147483648$<SEMICOLON>wRoisrc=2147483647"
  "hist_dst|Wdst=-2147483648 is refused: an image side is 1 or more|-f|vekComputeHisto|-T|t_Hist|-D|Random_Param=N$<SEMICOLON>xOffdst=0$<SEMICOLON>Wdst=-2147483648"
  "conv_amp_min|Test was successful|-T|tConv2D|-S|cqacnv2d|-f|vekCreateConvKernel,vekGetConvKernel|-D|Y_Param=Y$<SEMICOLON>Kern_Amp_L=-2147483648$<SEMICOLON>Kern_Amp_H=0"
  "conv_amp_sum|Test was successful|-T|tConv2D|-S|cqacnv2d|-f|vekCreateConvKernel,vekGetConvKernel|-D|Y_Param=Y$<SEMICOLON>Kern_Amp_L=2147483647$<SEMICOLON>Kern_Amp_H=0"
  "demogeom_fraction|<R>esult    : +OK|-f|vekZoom|-T|t_DemoGeom|-D|StandardDemo=n$<SEMICOLON>FuncParms=y$<SEMICOLON>Expert=n$<SEMICOLON>xDst/xSrc=20000000/10000000")

# The convolution tests' side bounds, ROI offset bound and destination
# side bounds, under the settings sweep's profile: a bound that lets a
# side or a ROI of no pixels be drawn (the library refused it, and the test
# ended WARNING naming no key, or OK after the refused copy) or that makes
# a run of hours (a side bound of 2147483647 ran silent past any limit) is
# refused at its question. The histogram test's image and tile sides that
# libvek cannot lay out or the tile kit cannot hold in 2 GB are refused at
# their question (the test ended without a result, naming nothing).
set(LIMITS_CNV "WasTime=12345$<SEMICOLON>Y_Param=Y$<SEMICOLON>Width_L=8$<SEMICOLON>Width_H=12$<SEMICOLON>Height_L=8$<SEMICOLON>Height_H=12$<SEMICOLON>Roi_Off=4$<SEMICOLON>Y_BigKernel=Y$<SEMICOLON>Show_Image=N$<SEMICOLON>Y_Silence=Y")
limits_says(sides "runtime error|FAIL|memory|VEK Error" ROWS
  "conv2d_side|Width_H=-2147483648 is refused: an image side bound is 2 to 256|-S|cqacnv2d|-T|tConv2D*|-D|${LIMITS_CNV}$<SEMICOLON>Width_H=-2147483648"
  "conv2d_roi|Roi_Off=2147483647 is refused: the ROI offsets are drawn below it, and a ROI keeps a pixel in the smallest side drawn, Width_L=8: 0 to 7|-S|cqacnv2d|-T|tConv2D*|-D|${LIMITS_CNV}$<SEMICOLON>Roi_Off=2147483647"
  "conv2d_dst|Dst_Height_H=0 is refused: a destination side bound is 5 to 256|-S|cqacnv2d|-T|tConv2D*|-D|${LIMITS_CNV}$<SEMICOLON>Dst_Height_H=0"
  "convfp_dst|Dst_Width_H=2147483647 is refused: a destination side bound is 5 to 256|-S|cqacnvfp|-T|tConvFP*|-D|${LIMITS_CNV}$<SEMICOLON>Dst_Width_H=2147483647"
  "hist_side|Wsrc=2147483647 is refused: this test keeps an image of 2147483647x14 pixels of three 16-bit channels within 2 GB|-f|vekComputeHisto|-T|t_Hist|-D|Random_Param=N$<SEMICOLON>Wsrc=2147483647"
  "hist_tile|tileHeight=2147483640 is refused: this test keeps a tile of 8x2147483640 pixels of three 16-bit channels within 2 GB|-f|vekContrastStretch|-T|t_Hist|-D|Random_Param=N$<SEMICOLON>tileHeight=2147483640"
  "conv2d_side_word|Roi_Off=4 is refused: the ROI offsets are drawn below it, and a ROI keeps a pixel in the smallest side drawn, Width_L=2: 0 to 1|-S|cqacnv2d|-T|tConv2D*|-D|${LIMITS_CNV}$<SEMICOLON>Width_L=abc"
  "hist_roi_side|wRoidst=14 is refused: a ROI side of an image of Wdst=13 is 1 to 13|-f|vekHistoEqualize|-T|t_Hist|-D|Random_Param=N$<SEMICOLON>wRoidst=14"
  "hist_roi_offset|yOffsrc=7 is refused: a ROI of hRoisrc=8 lies in an image of Hsrc=14 at an offset of 0 to 6|-f|vekComputeHisto|-T|t_Hist|-D|Random_Param=N$<SEMICOLON>yOffsrc=7")
# A typed side that leaves the ROI's default outside the image moves that
# default within it (the test ended without a result, naming the ROI).
vektest_says(NAME limits_hist_side_one TEXT "Test was successful"
             ARGS ${LIMITS_BATCH} -s says_limits_hist_side_one.sum -f vekComputeHisto -T t_Hist
                  -D "Random_Param=N$<SEMICOLON>Wsrc=1$<SEMICOLON>Hdst=1")
set_tests_properties(says_limits_hist_side_one PROPERTIES FAIL_REGULAR_EXPRESSION "runtime error|FAIL|memory|VEK Error|is refused")

# A value the library is certain to refuse, passed on as typed, is refused
# at its question (the test failed, "No memory to perform test" for the
# wavelet images, "not enought memory for test" for a kernel side, or
# reached arithmetic past an int first; the noise tests ended without a
# result and no line named the setting): wavelet image sides and ROIs,
# tap lengths and offsets, types and orders; convolution kernel sides and
# ROI offset bounds; a noise data set past the table; a geometry
# factor's denominator below 1.
limits_says(refused "runtime error|FAIL|memory" ROWS
  "wt_width|width=0 is refused: an image side is 1 or more|-f|vekWtDecompose|-T|algWtDecompose_pro_fix|-D|fixed_filters_enumerator_mode=M$<SEMICOLON>image_enumerator_mode=M$<SEMICOLON>width=0"
  "wt_sides|width=2147483647 is refused: the source of 2147483647x2147483647 pixels of 8u or its sub-bands of 32f would be larger than 2 GB|-f|vekWtReconstruct|-T|algWtReconstruct_pro_fix|-D|fixed_filters_enumerator_mode=M$<SEMICOLON>image_enumerator_mode=M$<SEMICOLON>width=2147483647$<SEMICOLON>height=2147483647"
  "wt_roi_side|\\(ROI.width\\)=0 is refused: a ROI side is 1 or more|-f|vekWtDecompose|-T|algWtDecompose_pro_fix|-D|fixed_filters_enumerator_mode=M$<SEMICOLON>image_enumerator_mode=M$<SEMICOLON>(ROI.width)=0$<SEMICOLON>(ROI.xOffset)=-2147483648"
  "wt_roi_offset|\\(ROI.xOffset\\)=-2147483648 is refused: the ROI starts within the image, 0 to 31|-f|vekWtDecompose|-T|algWtDecompose_pro_fix|-D|fixed_filters_enumerator_mode=M$<SEMICOLON>image_enumerator_mode=M$<SEMICOLON>(ROI.xOffset)=-2147483648"
  "wt_len_min|len_filt\\[0\\]=-2147483648 is refused: a filter has 2 to 536870911 taps|-f|vekWtInitUserTaps|-T|algWtInitUserTaps|-D|user_filters_enumerator_mode=M$<SEMICOLON>len_filt[0]=-2147483648$<SEMICOLON>ofs_filt[0]=0"
  "wt_len_max|len_filt\\[2\\]=2147483647 is refused: a filter has 2 to 536870911 taps|-f|vekWtInitUserTaps|-T|algWtInitUserTaps|-D|user_filters_enumerator_mode=M$<SEMICOLON>len_filt[2]=2147483647"
  "wt_offset|ofs_filt\\[1\\]=9 is refused: the offset of a filter of 4 taps is 0 to 3|-f|vekWtDecompose|-T|algWtDecompose_pro_user|-D|user_filters_enumerator_mode=M$<SEMICOLON>image_enumerator_mode=M$<SEMICOLON>ofs_filt[1]=9"
  "wt_order|par1=11 is refused: the wavelet of type 1 has the orders 1 to 10|-f|algWtInit|-D|fixed_filters_enumerator_mode=M$<SEMICOLON>type=1$<SEMICOLON>par1=11"
  "wt_order2|par2=1 is refused: the wavelet of type 5 and order 2 has the additional orders 2 to 8 in steps of 2|-f|algWtInit|-D|fixed_filters_enumerator_mode=M$<SEMICOLON>type=5$<SEMICOLON>par1=2$<SEMICOLON>par2=1"
  "conv_side|Size_Kern_L=0 is refused: a kernel side is 1 or more|-T|tConv2D|-S|cqacnv2d|-f|vekCreateConvKernel,vekGetConvKernel|-D|Y_Param=Y$<SEMICOLON>Size_Kern_L=0$<SEMICOLON>Size_Kern_H=-2147483648"
  "conv_roi|Roi_Off=-2147483648 is refused: the ROI offsets are drawn below it, and a ROI keeps a pixel in the smallest side drawn, Width_L=16: 0 to 15|-f|vekConvolveFP|-T|tConvFP|-D|Y_Param=Y$<SEMICOLON>N_Kernel=1$<SEMICOLON>Roi_Off=-2147483648"
  "noise_set|setNumber=2147483647 is refused: the data sets are 1 to 48, or 0 for all|-c|Algorithm|-T|cvRandUniFirstMatch|-D|setNumber=2147483647"
  "demogeom_denominator|xDst/xSrc \"2/-1\" is not two numbers with a denominator above 0|-f|vekZoom|-T|t_DemoGeom|-D|StandardDemo=n$<SEMICOLON>FuncParms=y$<SEMICOLON>Expert=n$<SEMICOLON>xDst/xSrc=2/-1")

# A ROI that does not fit the 2D multiply's images is blamed on the value
# the user changed, the width, not on the ROI side that kept its default
# ("wRoi keeps getting a value it cannot use").
vektest_says(NAME limits_mpy_roi_blame
             TEXT "width=1 is refused: the ROI does not lie inside the images.*width keeps getting"
             ARGS ${LIMITS_BATCH} -s says_limits_mpy_roi_blame.sum -f vekMpyRCPack2D
                  -D "Random_Param=N$<SEMICOLON>width=1e3")
set_tests_properties(says_limits_mpy_roi_blame PROPERTIES FAIL_REGULAR_EXPRESSION "wRoi keeps")

# The moments' tile side of 0 (which the library refuses) or one whose
# tile cannot be held is refused at its question (the test ended after
# "Not enough memory for tile-image header...").
foreach(tile "0|a tile side is 1 or more" "2147483647|this test keeps a tile of 2147483647x8 pixels of three 32-bit channels within 2 GB")
  string(REPLACE "|" ";" tile "${tile}")
  list(GET tile 0 value)
  list(GET tile 1 text)
  vektest_says(NAME limits_moments_tile_${value} TEXT "tw=${value} is refused: ${text}"
               ARGS ${LIMITS_BATCH} -s says_limits_moments_tile_${value}.sum -S ceamomen
                    -T t_Moments -D "Random_Param=N$<SEMICOLON>tw=${value}")
  set_tests_properties(says_limits_moments_tile_${value} PROPERTIES
                       FAIL_REGULAR_EXPRESSION "Not enough memory")
endforeach()

# The moments' mask ROI side below 1 or offset below 0, which libvek
# refuses, is refused at its question (the library refused the mask and
# the test failed).
limits_says(moments_mask "FAIL" ARGS -S ceamomen -T t_Moments -D Random_Param=N ROWS
  "wRoiMask|wRoiMask=0 is refused: a ROI side is 1 or more|-D|wRoiMask=0"
  "yOffMask|yOffMask=-2147483648 is refused: a ROI offset is 0 or more|-D|yOffMask=-2147483648")

# A mask ROI that starts past the mask selects nothing, as libvek cuts it
# (the test's reference took its whole size and the test failed).
vektest_says(NAME limits_moments_mask_past TEXT "Test was successful +OK"
             ARGS ${LIMITS_BATCH} -s says_limits_moments_mask_past.sum -S ceamomen
                  -T "t_Moments(0)" -D "Random_Param=N$<SEMICOLON>xOffMask=2147483647")
set_tests_properties(says_limits_moments_mask_past PROPERTIES FAIL_REGULAR_EXPRESSION "FAIL")

# The moments' tile side that is not a multiple of 8 (which the library
# and the test's tile kit refuse) is refused at its question (the test
# ended after "Not enough memory for tile-image header...").
vektest_says(NAME limits_moments_tile_multiple TEXT "th=12 is refused: a tile side is a multiple of 8"
             ARGS ${LIMITS_BATCH} -s says_limits_moments_tile_multiple.sum -S ceamomen
                  -T "t_Moments(0)" -D "Random_Param=N$<SEMICOLON>th=12")
set_tests_properties(says_limits_moments_tile_multiple PROPERTIES
                     FAIL_REGULAR_EXPRESSION "Not enough memory")

# The moments' image and mask sides below 1, or of an image or mask that
# libvek cannot lay out in 2 GB, are refused at their question (the test
# ended after "Not enough memory for image header...").
limits_says(moments_side "Not enough memory" ARGS -S ceamomen -T t_Moments -D Random_Param=N ROWS
  "Width|Width=0 is refused: an image side is 1 or more|-D|Width=0"
  "Height|Height=2147483647 is refused: this test keeps an image of 16x2147483647 pixels of three 32-bit channels within 2 GB|-D|Height=2147483647"
  "HMask|HMask=-1 is refused: a mask side is 1 or more|-D|HMask=-1"
  "WMask|WMask=2147483647 is refused: this test keeps a mask of 2147483647x16 pixels of one bit within 2 GB|-D|WMask=2147483647")

# The mirror test's ROI offset below 0, which the library refuses, is
# refused at its question whatever the ROI's width (-1 with a width of
# INT_MAX failed the test, INT_MIN with the same width passed it). -S
# keeps out the tiled mirror test of the same name, which reads its keys
# with a suffix and would run its whole entered layout (minutes when
# sanitized).
foreach(offset -1 -2147483648)
  vektest_says(NAME limits_mirror_offset_${offset}
               TEXT "xOffSrc=${offset} is refused: a ROI offset is 0 or more"
               ARGS ${LIMITS_BATCH} -s says_limits_mirror_${offset}.sum -S cdamirro
                    -T Algorithm_Mirror
                    -D "Random_Param=N$<SEMICOLON>xOffSrc=${offset}$<SEMICOLON>wSrc=2147483647")
  set_tests_properties(says_limits_mirror_offset_${offset} PROPERTIES FAIL_REGULAR_EXPRESSION "FAIL")
endforeach()

# The colour twist bounds its picture by the layouts libvek makes: a tall
# one-pixel-wide picture of about 200 MB is timed (it was called "larger
# than 2 GB", counting 128 bytes of padding a row), and a picture one of
# the layouts cannot hold ends the test without a result after a line that
# names the settings (it ended OK with no layout run).
vektest_says(NAME limits_twist_tall TEXT "height = 16777216"
             ARGS ${LIMITS_BATCH} -s says_limits_twist_tall.sum -f vekApplyColorTwist
                  -T Tst_View_ColorTwist
                  -D "himg=16777216$<SEMICOLON>wimg=1$<SEMICOLON>wline=0$<SEMICOLON>test=perf$<SEMICOLON>nrep=1")
# About 15 s: four layouts of 16777216 rows are filled.
set_tests_properties(says_limits_twist_tall PROPERTIES FAIL_REGULAR_EXPRESSION "larger than 2 GB"
                     LABELS full)
vektest_says(NAME limits_twist_past_2gb
             TEXT "himg=300000000, wimg=1 and wline=0 make a picture of 2 x 300000000 pixels whose 8U PIXEL layout of 3 channels is larger than 2 GB: libvek cannot make it\n.*Tst_View_ColorTwist[^\n]* ended without a result"
             ARGS ${LIMITS_BATCH} -s says_limits_twist_past_2gb.sum -f vekApplyColorTwist
                  -T Tst_View_ColorTwist
                  -D "himg=300000000$<SEMICOLON>wimg=1$<SEMICOLON>wline=0$<SEMICOLON>test=perf$<SEMICOLON>nrep=1")

# The floating-point scaling test names the entered value it cannot use
# before "Input parameters error" and ends without a result (the line
# stood alone).
limits_says(scalefp "" ARGS -f vekScaleFP -T t_ScaleFP -D IniRand=0
            ENDS "[^\n]*\nInput parameters error\n.*-Test t_ScaleFP ended without a result" ROWS
  "side|sW=0 cannot be used: an image side is 1 or more|-D|sW=0"
  "offset|sOx=-2147483648 cannot be used: a ROI starts inside its image|-D|roi=Y$<SEMICOLON>sOx=-2147483648"
  "order|Order=7 cannot be used: the data order is 0 \\(pixel\\) or 1 \\(plane\\)|-D|Order=7"
  "range|mi=1 and ma=0 cannot be used: the range needs mi below ma|-D|mi=1$<SEMICOLON>ma=0"
  "images|sW=11, sH=10 and sChan=2147483647 cannot be used: the image of 8 bits is larger than 2 GB|-D|sChan=2147483647"
  "images_dst|dW=30000, dH=30000 and dChan=3 cannot be used: the image of 32 bits is larger than 2 GB|-D|NFunct=5$<SEMICOLON>dW=30000$<SEMICOLON>dH=30000$<SEMICOLON>dChan=3"
  "range_finite|mi=0.01 and ma=inf cannot be used: the range needs mi below ma, and ma - mi a finite float|-D|ma=1e308"
  "alpha_channels|sChan=1, sA=1, dChan=1, dA=0, scoi=0 and dcoi=0 cannot be used: the source and destination work on different numbers of channels|-D|sA=1")

# Its channel counts, alignment, alpha channels and tile sides that libvek
# or the tile kit refuses are refused at their question (the test ended
# after libvek's or the tile kit's refusal, naming no key: "TST Error: Bad
# argument in tvekAllocateImageId [cm_tile:309]:" with no reason, or libvek's
# "image is larger than 2 GB" for a channel count of INT_MAX, above).
limits_says(scalefp_refused "VEK Error|TST Error|runtime error" ARGS -S ceasclfp -T t_ScaleFP
            -D IniRand=0 ENDS ".*keeps getting a value it cannot use.*-Test t_ScaleFP ended without a result" ROWS
  "channels|sChan=0 is refused: an image has 1 channel or more|-D|sChan=0"
  "align|align=-1 is refused: the alignment is 4, 8, 16 or 32|-D|align=-1"
  "alpha|dA=2147483647 is refused: the alpha channel is 0 to dChan|-D|dA=2147483647"
  "tile_side|tW=-2147483648 is refused: a tile side is 1 or more|-D|tile=Y$<SEMICOLON>tW=-2147483648"
  "tile_multiple|tH=12 is refused: a tile side is a multiple of 8|-D|tile=ALL$<SEMICOLON>tH=12"
  "tile_store|tH=2147483640 is refused: this test keeps a tile of 8x2147483640 pixels of 1 channel of 32 bits within 2 GB|-D|tile=Y$<SEMICOLON>tH=2147483640")

# Mirror images that libvek cannot lay out in 2 GB end the test without a
# result after a line that names the sides, and the typed channel count
# where the image has that many (it blamed memory: "Not enough memory for
# image header..." after libvek's own refusal; the count was not named).
limits_says(mirror_2gb "Not enough memory" ARGS -T Algorithm_Mirror -D Random_Param=N
            ENDS " make an image of [^\n]* larger than 2 GB: libvek cannot make it\n.*-Test Algorithm_Mirror ended without a result" ROWS
  "cdamirro|widthSrc=2147483647,? (and )?heightSrc=493( and nChan=5)?|-S|cdamirro|-D|widthSrc=2147483647"
  "ceamirro|widthSrcB=2147483647,? (and )?heightSrcB=493( and nChan=5)?|-S|ceamirro|-D|widthSrcB=2147483647"
  "nChan|widthSrcB=571, heightSrcB=493 and nChan=2147483647|-S|ceamirro|-D|nChan=2147483647")

# Bit reduction's noise outside 0 to 100 percent, which libvek refuses, is
# refused at its question with the rule (it was asked again silently).
vektest_says(NAME limits_reducebits_noise
             TEXT "noise=-1 is refused: the noise is 0 to 100 percent"
             ARGS ${LIMITS_BATCH} -s says_limits_reducebits_noise.sum -f vekReduceBits
                  -T Algo_ReduceBits -D "whichData=M$<SEMICOLON>noise=-1")

# A timing size of no pixels, which libvek refuses, is refused at its
# question (the test failed on libvek's status).
limits_says(timing "FAIL" ARGS -T perfTest ${LIMITS_TIMING} ROWS
  "size|size=0x64 is refused: an image side is 1 or more|-f|vekContrastStretch|-D|size=0x64"
  "dib_size|DIB_size=0x64 is refused: an image side is 1 or more|-f|vekTranslateDIB|-D|DIB_size=0x64")

# The threshold test's ROI offset below 0 or side below 1, which libvek
# refuses, is refused at its question (the test failed on the refusal).
limits_says(threshold "FAIL" ARGS -f vekThreshold -c Algorithm -D Random_Param=N ROWS
  "xoffsSrc|xoffsSrc=-1 is refused: a ROI offset is 0 or more|-D|xoffsSrc=-1"
  "wDst|wDst=0 is refused: a ROI side is 1 or more|-D|wDst=0")

# A demonstration's image side below 1 is refused at its question (the
# test failed on libvek's refusal of the image).
vektest_says(NAME limits_demo_side TEXT "SrcSize=w=-3,h=215 is refused: an image side is 1 or more"
             ARGS ${LIMITS_BATCH} -s says_limits_demo_side.sum -f vekBitonalToGray -c Demo
                  -D FuncParms=y -D "SrcSize=w=-3,h=215")
set_tests_properties(says_limits_demo_side PROPERTIES FAIL_REGULAR_EXPRESSION "FAIL")

# A side below 1 of the tiled mirror test's images ends the test after a
# line that names the sides, not with "Not enough memory".
vektest_says(NAME limits_mirror_side_below_1
             TEXT "heightSrcB=-2147483648 make no image: libvek takes sides of 1 or more"
             ARGS ${LIMITS_BATCH} -s says_limits_mirror_side.sum -S ceamirro -c Algorithm
                  -T Algorithm_Mirror
                  -D "Random_Param=N$<SEMICOLON>heightSrcB=-2147483648$<SEMICOLON>heightDstB=0")
set_tests_properties(says_limits_mirror_side_below_1 PROPERTIES
                     FAIL_REGULAR_EXPRESSION "FAIL;Not enough memory")

# A demonstration's image, ROI and mask texts that libvek is certain to
# refuse, or that the image definition cannot read, are refused at their
# question (the test failed on libvek's refusal, on "Bad lexem in image
# definition", or on "Bad data or no memory" for a mask side below 1).
limits_says(demo_text "FAIL;memory" ARGS -f vekAbs -c Demo -D FuncParms=y ROWS
  "size_0|SrcSize=[^\n]* is refused: an image definition cannot read \"0\"|-D|SrcSize=w=0,h=0"
  "roi_offset|SrcRoi=[^\n]* is refused: a ROI offset is 0 or more|-D|SrcRoi=rx=-1"
  "roi_side|DstRoi=[^\n]* is refused: a ROI side is 1 or more|-D|DstRoi=rh=-2147483648"
  "mask_side|SrcMask=[^\n]* is refused: a mask side is 1 or more|-D|SrcMask=mw=-1,mh=-1")

# The histogram timing tests: a tile with a side below 1 is refused at its
# question (the tiled image could not be made and the test ended with no
# line naming the tiles); a size whose tiles pass an int ends the test
# after a line that names the size and the tiles (the tiles were refused,
# though the size was typed); an empty table-size list is named (the test
# ended with no line); the depth check's 32s look-up tables are said to
# pass 2 GB (the test said "Out of memory").
limits_says(hist_timing "FAIL;[Mm]emory;tiles=64x64 is refused" ARGS -T perfTest ${LIMITS_TIMING} ROWS
  "tiles|tiles=-1 is refused: the tile -1x0 has a side below 1|-f|vekComputeHisto|-D|tiles=-1"
  "tile_store|size 16400x16400 and tiles 64x64: the tiles of an image of that size, of 48 bits a pixel, take more than an int counts|-f|vekComputeHisto|-D|size=16400x16400"
  "lut_num|lut_num: nothing was chosen, so there is no case to time|-f|vekContrastStretch|-D|lut_num="
  "check_32s|Look-up tables of 2147483647 entries \\(32s\\) pass the 2 GB a block this test allows: none is made|-f|vekComputeHisto|-D|accuracy=-1")

# The convolution timing's kernel sizes and counts: a size that is no CxR
# pair or has a side below 1, sides whose values pass 2 GB, and counts the
# 2-D convolutions refuse (outside 1 to 3) are refused at their question
# (the test ended with no line naming kernelSize, crashed on the kernel's
# byte count, said "Out of memory", or failed on the count's refusal), as
# are right shifts the kernel definitions do not take (the test ended
# after "Bad lexem in kernel definition"); an empty list is named (the
# test ended with no line).
limits_says(conv_timing "FAIL;[Mm]emory;Access violation;Bad lexem" ARGS -S cmtconv2 -T perfTest ${LIMITS_TIMING} ROWS
  "size_word|kernelSize=2147483647 is refused: a kernel size is written CxR|-f|vekConvolve2D|-D|kernelSize=2147483647"
  "side|kernelSize=-2147483648x3 is refused: a kernel side is 1 or more|-f|vekConvolveSep2D|-D|kernelSize=-2147483648x3"
  "values|kernelSize=2147483647x2147483647 is refused: libvek takes windows of at most INT_MAX / 16 = 134217727 cells|-f|vekConvolve2DFP|-D|kernelSize=2147483647x2147483647"
  "window|kernelSize=20000x20000 is refused: libvek takes windows of at most INT_MAX / 16 = 134217727 cells|-f|vekConvolveSep2D|-D|kernelSize=20000x20000"
  "count_max|nKernels=2147483647 is refused: a 2-D convolution takes 1 to 3 kernels|-f|vekConvolve2D|-D|nKernels=2147483647"
  "count_0|nKernels=0 is refused: a 2-D convolution takes 1 to 3 kernels|-f|vekConvolve2DFP|-D|nKernels=0"
  "shift|nShiftR=2147483647 is refused: a kernel's right shift is -32 to 32|-f|vekConvolveSep2D|-D|nShiftR=2147483647"
  "method_empty|combineMethod: nothing was chosen, so there is no kernel to time|-f|vekConvolve2DFP|-D|combineMethod=")

# The neighbourhood filters' timing: a kernel size that is no CxR pair,
# a side below 1 and a window past the budgets libvek states for the
# filter (the demonstrations' budget) are refused at their question (the
# test ended with no line naming kernelSize, or failed after libvek
# refused the window); an empty list is named (it ended with no line).
limits_says(filter_timing "FAIL;[Mm]emory" ARGS -S cmtfiltr -T perfTest ${LIMITS_TIMING} ROWS
  "size_word|kernelSize=-2147483648 is refused: a kernel size is written CxR, such as 3x3|-f|vekBlur|-D|kernelSize=-2147483648"
  "side|kernelSize=0x0 is refused: a kernel side is 1 or more|-f|vekColorMedianFilter|-D|kernelSize=0x0,0x0"
  "rows|kernelSize=2147483647x2147483647 is refused: a kernel side is 1 or more, and libvek holds windows within its stated budgets: at most 67108862 rows|-f|vekMaxFilter|-D|kernelSize=2147483647x2147483647"
  "cols|kernelSize=4129777x9 is refused: a kernel side is 1 or more, and libvek holds windows within its stated budgets: at most 4129776 columns of 9 rows|-f|vekMedianFilter|-D|depth=32s$<SEMICOLON>channels=A4$<SEMICOLON>kernelSize=4129777x9"
  "empty|kernelSize: nothing was chosen, so there is no case to time|-f|vekMinFilter|-D|kernelSize=")

# The fixed filter timing's empty filter set is named (the test ended with
# no line).
vektest_says(NAME limits_fixed_timing_empty TEXT "filter: nothing was chosen, so there is no case to time"
             ARGS ${LIMITS_BATCH} -s says_limits_fixed_timing_empty.sum -S cmtfixed -T perfTest
                  ${LIMITS_TIMING} -D filter=)

# The morphology timing's iteration counts below 1 (a word among them),
# which libvek refuses, are refused at their question (the test failed
# after libvek refused the count); an empty list is named (it ended with
# no line).
limits_says(morph_timing "FAIL;[Mm]emory" ARGS -S cmtmorph -T perfTest ${LIMITS_TIMING} ROWS
  "count_0|nIterations=0 is refused: a morphology takes 1 or more iterations|-f|vekErode|-D|nIterations=0"
  "count_min|nIterations=-2147483648 is refused: a morphology takes 1 or more iterations|-f|vekClose|-D|nIterations=1,-2147483648"
  "word|nIterations=two is refused: a morphology takes 1 or more iterations|-f|vekOpen|-D|nIterations=two"
  "empty|nIterations: nothing was chosen, so there is no case to time|-f|vekDilate|-D|nIterations=")

# The opening and closing test's iteration count below 1 is refused at its
# question (libvek refused every call, and the test compared the untouched
# images and said "Test was successful").
limits_says(morph_open "successful" ARGS -S cjamorf ROWS
  "open|nIteration=0 is refused: vekErode and vekDilate take 1 or more iterations|-T|Algorithm_Open|-D|nIteration=0"
  "close|nIteration=-2147483648 is refused: vekErode and vekDilate take 1 or more iterations|-T|Algorithm_Close|-D|nIteration=-2147483648")

# The correlation timing's templates that no image of the data set is
# larger than in both sides leave no case, and an empty list none: both are
# named (the test ended with no line).
limits_says(corr_timing "FAIL;[Mm]emory" ARGS -S cmtcorr -T perfTest ${LIMITS_TIMING} ROWS
  "larger|templateSize=300x300: no template is smaller than an image of the data set in both sides, so there is no case to time|-D|templateSize=300x300"
  "empty|templateSize: nothing was chosen, so there is no case to time|-D|templateSize=")

# The wavelet timing's orders and user filter lengths that vekWtInit or
# vekWtInitUserTaps refuses, and user filters so long that one call takes
# seconds, are refused at their question (the test failed on the
# library's refusal, or ran for minutes on a long filter).
limits_says(wave_timing "FAIL;[Mm]emory" ARGS -S cmtwave -T perfTest ${LIMITS_TIMING} ROWS
  "order|par1=0 is refused: a daublet \\(case 2\\) has the orders 1 to 10|-f|vekWtDecompose|-D|par1=0,0"
  "spline|par2=5 is refused: a bspline of order 2 \\(case 1\\) has the additional orders 2 to 8 in steps of 2|-f|vekWtReconstruct|-D|wtType=bspline$<SEMICOLON>par1=2$<SEMICOLON>par2=5"
  "user_short|par1=-1 is refused: a user filter \\(case 1\\) has 2 to 1024 taps|-f|vekWtDecompose|-D|wtType=user$<SEMICOLON>par1=-1$<SEMICOLON>par2=2"
  "user_long|par2=65536 is refused: a user filter \\(case 1\\) has 2 to 1024 taps|-f|vekWtReconstruct|-D|wtType=user$<SEMICOLON>par1=2$<SEMICOLON>par2=65536")

# The bit reduction timing's jitters outside 0 to 100, levels below 2 of a
# dithered case and destination depths vekReduceBits does not write are
# refused at their question (the test failed on the library's refusal);
# an empty list is named (the test ended with no line).
limits_says(rdc_timing "FAIL" ARGS -S cmtrdc -f vekReduceBits -T perfTest ${LIMITS_TIMING} ROWS
  "jitter_min|jitterType=-2147483648 is refused: a jitter \\(case 1\\) is 0 to 100 percent|-D|jitterType=-2147483648"
  "jitter_max|jitterType=2147483647 is refused: a jitter \\(case 2\\) is 0 to 100 percent|-D|jitterType=0,2147483647"
  "level|level=0 is refused: a dithered case \\(case 3, fs\\) has 2 or more levels|-D|level=0,0,0"
  "depth|dst_depth=8s is refused: a reduced destination \\(case 1\\) is 1u, 8u, 16u or 32s|-D|dst_depth=8s"
  "empty|jitterType: nothing was chosen, so there is no case to time|-D|jitterType=")

# A conversion's destination depth beyond its own list, which libvek
# refuses for that function, is refused at its question (the test failed
# on the library's refusal).
limits_says(cvrt_timing "FAIL" ARGS -S cmtcvrt -T perfTest ${LIMITS_TIMING} ROWS
  "convert|dst_depth=1u is refused: vekConvert writes the depths 8u,16u,8s,16s,32s \\(and 1u from one channel\\) alone|-f|vekConvert|-D|dst_depth=1u"
  "gray|dst_depth=8s is refused: vekColorToGray writes the depths 1u,8u,16u \\(and the source.s depth\\) alone|-f|vekColorToGray|-D|dst_depth=8u,8s")

# An empty set of noise kinds or conversion destination depths is named
# (the test ended with no line).
limits_says(timing_empty_set "" ARGS -T perfTest ${LIMITS_TIMING} ROWS
  "noise|noise: nothing was chosen, so there is no case to time|-S|cmtnoise|-D|noise="
  "cvrt|dst_depth: nothing was chosen, so there is no case to time|-S|cmtcvrt|-f|vekConvert|-D|dst_depth=")

# The alpha timing's channel counts for B and the destination whose
# channels besides alpha differ from the images' own are refused at their
# question (the test failed after libvek refused the differing channels).
limits_says(alpha_differ "FAIL|VEK Error" ARGS -S cmtalpha -f vekAlphaComposite -T perfTest ${LIMITS_TIMING} ROWS
  "srcB_nChannels|srcB_nChannels=a5 is refused: libvek composites images of as many channels besides the alpha channel, and the images of 4 channels with alpha have 3|-D|srcB_nChannels=a5"
  "dst_nChannels|dst_nChannels=2 is refused: libvek composites|-D|dst_nChannels=2")

# The filter demonstrations' neighbourhood sides below 1 and anchors
# outside the neighbourhood, which libvek refuses, are refused at their
# question (the border demonstration took INT_MIN - 1 as its anchor and
# failed on libvek's refusal of the side).
limits_says(demo_filter "FAIL|runtime error" ARGS -c Demo -D StandardDemo=n -D FuncParms=y -D Expert=n ROWS
  "border_nRows|nRows=-2147483648 is refused: a neighbourhood side is 1 or more|-S|cmdfbord|-f|vekBlur_Borders|-D|ExpertTile=nn,tt$<SEMICOLON>nRows=-2147483648"
  "anchorX|anchorX=5 is refused: the anchor of nCols=3 lies at 0 to 2|-S|cmdfiltr|-f|vekBlur|-D|nCols=3$<SEMICOLON>anchorX=5")

# The transform demonstrations' block sides below 0 and the morphology
# demonstrations' iteration counts below 1, which libvek refuses, and the
# rainbow's colours past the destination's range are refused at their
# question (the tests failed on libvek's refusal, and the rainbow of
# INT_MAX colours overflowed its step and ran on for hours).
limits_says(demo_parms "FAIL|runtime error" ARGS -c Demo -D FuncParms=y ROWS
  "fft_block|_blockWidth=-2147483648 is refused: a block side is 1 or more, or 0 for the whole ROIs|-S|cmdfft2|-D|_blockWidth=-2147483648"
  "dct_block|_blockWidth=-1 is refused: a block side is 1 or more, or 0 for the whole ROIs|-S|cmddct2|-f|vekDCT2D|-D|_blockWidth=-1"
  "morph_iterations|nIterations=0 is refused: an iteration count is 1 or more|-S|cmdmorph|-f|vekErode|-D|ExpertTile=nn,tt$<SEMICOLON>nIterations=0"
  "mbord_iterations|nIterations=-2147483648 is refused: an iteration count is 1 or more|-S|cmdmbord|-f|vekDilate_Borders|-D|ExpertTile=nn,tt$<SEMICOLON>nIterations=-2147483648"
  "gtoc_colors|_numColors=256 is refused: the rainbow splits 0 to 255 into 1 to 255 bands|-S|cmdgtoc|-D|_numColors=256"
  "gtoc_none|_numColors=0 is refused: the rainbow splits 0 to 255 into 1 to 255 bands|-S|cmdgtoc|-D|_numColors=0")

# The warp, correlation and block norm demonstrations' function parameters
# that libvek refuses: a quadrangle corner that is not two numbers of the
# int range, a shear whose xShear * yShear is 1, a template that is no
# image, and a negative block side are refused at their question; a
# quadrangle that is not convex (three corners on a line for the affine
# warp) skips its data set after a line that names its corners (each test
# failed on libvek's refusal, the template ended without a result or
# blamed memory).
limits_says(demo_warp_corr_norm "FAIL|VEK Error|runtime error|memory" ARGS -c Demo -D ExpertTile=nn,tt -D FuncParms=y ROWS
  "warp_corner|quadr\\[0\\]=2147483647 is refused: a corner is two numbers x,y from -2147483648 to 2147483647|-S|cmdwarp|-f|vekWarpBilinearQ|-D|quadr[0]=2147483647"
  "warp_quad|quadr\\[0\\]=0.0,129.0 quadr\\[1\\]=79.5,0.0 quadr\\[2\\]=0.0,0.0 quadr\\[3\\]=212.0,215.0: a warp takes a convex quadrangle, its corners turning one way with no three on a line|-S|cmdwarp|-f|vekWarpPerspectiveQ|-D|quadr[2]=0.0,0.0"
  "warp_affine|quadr\\[0\\]=0.0,129.0 quadr\\[1\\]=79.5,0.0 quadr\\[2\\]=0.0,129.0: an affine warp takes three corners not on one line|-S|cmdwarp|-f|vekWarpAffine|-D|quadr[2]=0.0,129.0"
  "warp_shear|shear=1,1 is refused: a shear takes xShear \\* yShear other than 1|-S|cmdwarp|-f|vekShear|-D|shear=1,1"
  "corr_size|templateSize=2147483647x2147483647 is refused: a template of that size, of 128 bits a pixel, passes the 2 GB this test allows|-S|cmdcorr|-D|templateSize=2147483647x2147483647"
  "corr_one|templateSize=2147483647 is refused: a template size is WxH, each side 1 or more|-S|cmdcorr|-D|templateSize=2147483647"
  "norm_block|_blockWidth=-1 is refused: a block side is 1 or more, or 0 for the whole ROIs|-S|cmdnorm|-D|_blockWidth=-1")

# The demonstrations' windows and kernels that libvek refuses are refused at
# their question: a neighbourhood whose buffers pass the budgets libvek
# states, a kernel of more cells than libvek takes (alone, or with the x
# kernel a separable convolution combines it with),
# a kernel anchor outside its kernel and a blur mask of a negative side
# (the test failed on libvek's refusal of the window or the kernel).
limits_says(demo_window "FAIL;VEK Error" ARGS -c Demo -D FuncParms=y ROWS
  "filter_cols|nCols=2147483647 is refused: a neighbourhood side is 1 or more, and libvek holds windows within its stated budgets: at most 4129776 columns of nRows=9|-S|cmdfbord|-f|vekMedianFilter_Borders|-D|nCols=2147483647"
  "filter_rows|nRows=2147483647 is refused: a neighbourhood side is 1 or more, and libvek holds windows within its stated budgets: at most 67108862 rows|-S|cmdfiltr|-f|vekMaxFilter|-D|nRows=2147483647"
  "kernel_cells|kernel1=n=2147483647x2147483647 is refused: libvek takes windows of at most|-S|cmdconv2|-f|vekConvolve2D|-D|kernel1=prewitt_h,n=2147483647x2147483647"
  "kernel_sep|yKernel=n=1x50000000 is refused: with the xKernel of 3x1, libvek takes windows|-S|cmdconv2|-f|vekConvolveSep2D|-D|yKernel=prewitt_h,nR=50000000"
  "kernel_anchor|kernel=ax=17,ay=0 is refused: the anchor of a kernel of 17x17 lies at 0 to 16, 0 to 16|-S|cmdcbord|-f|vekConvolve2D_Borders|-D|kernel=n=17x17,a=17,0"
  "kernel_side|xKernel=nc=0 is refused: a kernel definition cannot read \"0\"|-S|cmdcbord|-f|vekConvolveSep2DFP_Borders|-D|xKernel=nc=0"
  "blur_mask|xMaskSize x yMaskSize=-1x3 is refused: a mask side is 0 or more|-S|cmdgeom|-f|vekDecimateBlur|-D|StandardDemo=n$<SEMICOLON>Expert=n$<SEMICOLON>xMaskSize x yMaskSize=-1x3")

# The bitonal and depth conversions take a source and a destination of one
# size: sizes that differ (an empty size text takes its picture's) skip the
# data set after a line that names them (the test failed on libvek's
# refusal of the sizes).
limits_says(demo_one_size "FAIL;VEK Error" ARGS -c Demo ROWS
  "bitonal|SrcSize= \\(the picture's size\\) and DstSize=w=265,h=215 make images of 120x60 and 265x215: vekBitonalToGray takes a source and a destination of one size|-f|vekBitonalToGray|-D|SrcSize="
  "convert|SrcSize=w=265,h=215 and DstSize=w=100 make images of 265x215 and 100x60: vekConvert takes|-f|vekConvert|-D|DstSize=w=100"
  "getput|and DstSize= \\(the picture's size\\) make images of [0-9]+x[0-9]+ and [0-9]+x[0-9]+: vekGetPixel & vekPutPixel takes a source and a destination of one size|-S|cmdput|-T|t_DemoGetPut*|-D|ExpertTile=nn,tt$<SEMICOLON>DstSize=")

# ExitUnsupported=y ends a test, or skips a data set, after a line that
# names the common setting its function does not take (it ended with no
# line naming any).
limits_says(demo_exit_unsupported "FAIL" ARGS -c Demo -D ExitUnsupported=y ROWS
  "roi|SrcRoi=[^\n]*: vekBitonalToGray takes no ROI, and ExitUnsupported=y ends the test|-f|vekBitonalToGray"
  "tiles|Tile=tt: vekDCT2D takes no tiled images, and ExitUnsupported=y ends the test|-f|vekDCT2D|-D|Tile=tt"
  "depth|Depth=8u: vekConvolve2DFP takes 32f, and ExitUnsupported=y skips the data set|-S|cmdconv2|-f|vekConvolve2DFP|-D|Depth=8u"
  "channels|DefaultChannels=y: vekColorMedianFilter takes C3,AC4, and ExitUnsupported=y skips the data set|-S|cmdfiltr|-f|vekColorMedianFilter")

# The convolution tests' big-kernel anchor outside every kernel the sides
# allow, which libvek refuses, is refused at its question (the refused
# kernel was reported as "not enought memory for test").
limits_says(conv_anchor "memory|FAIL" ARGS -D WasTime=12345 -D Y_Param=Y -D Y_BigKernel=Y ROWS
  "conv2d|Big_Kern_AnchorX=2147483647 is refused: the anchor lies in a kernel of Size_Kern_L=7 to Size_Kern_H=7, 0 to 6|-S|cqacnv2d|-T|tConv2D*|-f|vekCreateConvKernel,vekGetConvKernel|-D|Big_Kern_AnchorX=2147483647"
  "convfp|Big_Kern_AnchorY=-1 is refused: the anchor lies in a kernel of Size_Kern_L=7 to Size_Kern_H=7, 0 to 6|-S|cqacnvfp|-T|tConvFP*|-D|Big_Kern_AnchorY=-1")

# Convolution side bounds whose images libvek cannot lay out in 2 GB are
# refused at their question (the test said "not enought memory for test";
# it then ended after a line naming the sizes drawn, not the key).
vektest_says(NAME limits_conv_2gb
             TEXT "Width_L=2147483647 is refused: an image side bound is 2 to 256"
             ARGS ${LIMITS_BATCH} -s says_limits_conv_2gb.sum -S cqacnv2d -T "tConv2D(&FunctType[1])"
                  -D "WasTime=12345$<SEMICOLON>Y_Param=Y$<SEMICOLON>Width_L=2147483647$<SEMICOLON>Width_H=2147483647")
set_tests_properties(says_limits_conv_2gb PROPERTIES FAIL_REGULAR_EXPRESSION "memory")

# The threshold test's channels and sides below 1 and a channel of
# interest past the channels, which libvek refuses, are refused at their
# question, and images it cannot lay out in 2 GB end the test after a line
# that names their settings (the refused images were reported as "Out of
# memory", run into the next line; the channel of interest failed the
# test).
limits_says(threshold_sides "Out of memory|FAIL" ARGS -S cfathres -T Algorithm_Threshold* ROWS
  "widthSrc|widthSrc=-1 is refused: an image side is 1 or more|-D|widthSrc=-1"
  "coiSrc|coiSrc=6 is refused: the channel of interest is 0 to nChann=5|-D|coiSrc=6"
  "2gb|widthSrc=100000, heightSrc=487 and nChann=100000 make an image of 100000 channels of 32 bits larger than 2 GB: libvek cannot make it|-D|nChann=100000$<SEMICOLON>widthSrc=100000")
# A channel of interest in one image and none in the other, which libvek
# refuses (it thresholds as many channels as it writes), end the threshold
# test after a line that names both settings (every call was refused and
# the test said OK, its untouched destination matching the reference).
limits_says(threshold_coi "FAIL|OK ║" ARGS -S cfathres -T Algorithm_Threshold* ROWS
  "src|coiSrc=1 and coiDst=0 cannot be used together: libvek thresholds as many channels as it writes, so either both images have a channel of interest \\(1 to nChann=5\\) or neither has|-D|coiSrc=1"
  "dst|coiSrc=0 and coiDst=1 cannot be used together|-D|coiDst=1"
  "no_roi|UseRoiSrc=N \\(no channel of interest\\) and coiDst=5 cannot be used together|-D|UseRoiSrc=N$<SEMICOLON>coiDst=5")

# The pixel tests' typed sides, pixel and tiles: a side below 1, an image
# past 2 GB, a pixel outside the image and a tile side that is not a
# multiple of 8 are refused at their question (the images were reported as
# "Not enough memory for image header...", and a pixel outside the image
# was named with the sides' defaults, not with the sides typed).
limits_says(pixel "Not enough memory|is not a pixel" ARGS -S ceapixel -T "t_GetPutPixel(0)" -D Random_Param=N ROWS
  "Height|Height=2147483647 is refused: this test keeps an image of 49x2147483647 pixels of four 32-bit channels within 2 GB|-D|Height=2147483647"
  "Width|Width=-1 is refused: an image side is 1 or more|-D|Width=-1$<SEMICOLON>Height=-1"
  "X|X=10 is refused: a pixel of an image of Width=10 lies at 0 to 9|-D|Width=10$<SEMICOLON>X=10"
  "tile|tileWidth=12 is refused: a tile side is a multiple of 8|-D|tileWidth=12")

# The colour median tests' typed image sides below 1 are refused at their
# question (the refused images were reported as "Not enough memory"); an
# empty range of a custom set ends the main test after a line that names
# it, and a neighbourhood libvek refuses ends the masked test after a line
# that names it (both ended OK with nothing compared; libvek's report of the
# refusal ran on from the set's open line, where it read as the test's own
# "no memory"). A ROI offset past the image is refused at its question in
# the masked test, and ends the main test after a line that names it and
# the side (the main test's reference summed the typed y offset past
# INT_MAX, and both tests said OK with nothing compared); a bitmap file the
# masked test cannot use is named with its key (its line named the file
# alone).
limits_says(colour_median "Not enough memory|no memory|Test was successful" ARGS -D __TestMode=Custom -D __ViewMode=N ROWS
  "main_offset|yOffsetROI=2147483647 and height=30 cannot be used together: a ROI starts inside its image, at most at 29|-S|cxacmdfl|-D|yOffsetROI=2147483647"
  "main_offset_end|max_xOffsetROI=30 and width=30 cannot be used together: a ROI starts inside its image, at most at 29|-S|cxacmdfl|-D|max_xOffsetROI=30"
  "masked_offset|xOffsetROI=2147483647 is refused: a ROI starts inside the image of width=215: at 0 to 214|-S|cxacmdfm|-D|xOffsetROI=2147483647"
  "masked_file|pFileNameBMP_Src=nosuch.bmp cannot be used: no bitmap can be read from that file|-S|cxacmdfm|-D|__DataMode=File$<SEMICOLON>pFileNameBMP_Src=nosuch.bmp"
  "masked_width|width=-1 is refused: an image side is 1 or more|-S|cxacmdfm|-D|width=-1"
  "main_width|width=-1 is refused: an image side is 1 or more|-S|cxacmdfl|-D|width=-1"
  "main_range|min_maskCols=9 and max_maskCols=7 leave no value to test: nothing would be compared|-S|cxacmdfl|-D|min_maskCols=9"
  "masked_window|libvek refused vekColorMedianFilter with maskCols=2147483647, maskRows=2147483647, anchorX=1 and anchorY=1 \\([^)]*\\): nothing was compared|-S|cxacmdfm|-D|maskRows=2147483647$<SEMICOLON>maskCols=2147483647")

# The main colour median test's reference takes a window cell outside the
# image as the nearest edge pixel, the replicating border its images carry,
# and cuts a ROI at the image's edges, as libvek does: a custom set whose
# ROIs start at the image's corner and reach past its far edges is judged
# (the reference asked libvek for pixels outside the image, each call was
# refused and the set failed).
vektest_says(NAME limits_colour_median_main_edges TEXT "Result: OK"
             ARGS ${LIMITS_BATCH} -s says_limits_colour_median_main_edges.sum -S cxacmdfl
                  -D "__TestMode=Custom$<SEMICOLON>__InfoMode=Short$<SEMICOLON>min_xOffsetROI=0$<SEMICOLON>max_xOffsetROI=0$<SEMICOLON>yOffsetROI=0$<SEMICOLON>min_widthROI=31$<SEMICOLON>max_widthROI=31$<SEMICOLON>min_heightROI=31$<SEMICOLON>max_heightROI=31$<SEMICOLON>min_maskCols=7$<SEMICOLON>min_maskRows=7")
set_tests_properties(says_limits_colour_median_main_edges PROPERTIES FAIL_REGULAR_EXPRESSION "FAIL|VEK Error")

# The integer scaling test names the entered value it cannot use before
# "Input parameters error" and ends without a result, as the floating-point
# one does (the line stood alone, and the test set FAIL before it ended
# without a box).
limits_says(scale "FAIL" ARGS -S ceascale -T t_Scale* -D Random_Param=N
            ENDS "\nInput parameters error\n.*-Test t_Scale[^\n]* ended without a result" ROWS
  "side|Hsrc=0 cannot be used: an image side is 1 or more|-D|Hsrc=0"
  "tile|tileWidth=12 cannot be used: a tile side is a multiple of 8|-D|tileWidth=12")

# The cross-correlation test's dialogue names the entered value it cannot
# use before "Input parameters error" and ends without a result (the line
# stood alone, a side below 1 ended with libvek's refusal alone, and a ROI
# offset below 0 failed the test on libvek's refusal).
limits_says(crosscorr "FAIL" ARGS -T t_CrossCorr -D IniRand=0
            ENDS "\nInput parameters error\n.*-Test t_CrossCorr[^\n]* ended without a result" ROWS
  "side|sW=0 cannot be used: an image side is 1 or more|-D|sW=0"
  "channels|nChan=-1 cannot be used: an image has 1 channel or more|-D|nChan=-1"
  "offset|sOx=-1 cannot be used: a ROI starts inside its image \\(0 to sW - 1\\)|-D|rois=Y$<SEMICOLON>sOx=-1"
  "order|Order=5 cannot be used: the data order is 0 \\(pixel\\) or 1 \\(plane\\)|-D|Order=5")

# Its sides at INT_MIN are named as any side below 1 is, and the bounds of
# the ROI offsets that hang on them are taken without leaving the int range
# (side - 1 overflowed, which a sanitized build reported).
limits_says(crosscorr_side_min "runtime error|FAIL" ARGS -T t_CrossCorr -D IniRand=0
            ENDS "\nInput parameters error\n.*-Test t_CrossCorr[^\n]* ended without a result" ROWS
  "tW|tW=-2147483648 cannot be used: an image side is 1 or more|-D|tW=-2147483648"
  "sW|sW=-2147483648 cannot be used: an image side is 1 or more|-D|sW=-2147483648"
  "dW|dW=-2147483648 cannot be used: an image side is 1 or more|-D|dW=-2147483648"
  "mW|mW=-2147483648 cannot be used: a mask side is 1 or more|-D|mask=Y$<SEMICOLON>mW=-2147483648$<SEMICOLON>mH=2147483647")

# A mask of more pixels than the 2 GB an 8u image of the test holds is
# named before it is drawn: each of its bits is drawn at random, and
# mW=2147483647 at the default mH filled for seven minutes.
limits_says(crosscorr_mask "runtime error|FAIL" ARGS -T t_CrossCorr -D IniRand=0
            ENDS "\nInput parameters error\n.*-Test t_CrossCorr[^\n]* ended without a result" ROWS
  "wide|mW=2147483647 and mH=7 cannot be used: the mask has more pixels than an 8u image of 2 GB|-D|mask=Y$<SEMICOLON>mW=2147483647"
  "all|mW=2147483647 and mH=7 cannot be used: the mask has more pixels than an 8u image of 2 GB|-D|mask=ALL$<SEMICOLON>mW=2147483647")

# The non-linear filter tests (plain, masked, tiled) whose typed ranges
# hold no value end after a line that names the range (they ended "Test is
# ok" though no case was compared); typed neighbourhoods or tiles that no
# image holds end after a line that names the values typed (it named none).
limits_says(nlf_empty "Test is ok" ROWS
  "tile_all|nchmin=2147483647 is above nchmax=2: no case was compared|-S|cnanlft|-T|t_allfilter_tile(1)|-D|nchmin=2147483647"
  "tile_median|nchmin=3 is above nchmax=2: no case was compared|-S|cnanlft|-T|t_medianfilter2_tile(VEK_DEPTH_8U)|-D|nchmin=3"
  "plain_max|nRowmin=9 is above nRowmax=5: no case was compared|-S|cnanlf|-T|t_maxfilter(VEK_DEPTH_8U)|-D|nRowmin=9"
  "mask|wmin=40 is above wmax=10: no case was compared|-S|cnanlfm|-T|t_allfilter_mask(0)|-D|wmin=40"
  "plain_kernel|nRowmin=2147483647, nRowmax=2147483647 leave no case: with them no neighbourhood, tile or ROI fits the test's images|-S|cnanlf|-T|t_maxfilter(VEK_DEPTH_8U)|-D|nRowmin=2147483647$<SEMICOLON>nRowmax=2147483647"
  "tile_side|wtilemin=40, wtilemax=40 leave no case: with them no neighbourhood, tile or ROI fits the test's images|-S|cnanlft|-T|t_allfilter_tile(1)|-D|wtilemin=40$<SEMICOLON>wtilemax=40")

# A typed first tile side of the tiled non-linear filter tests that the
# tile store does not take ends the test without a result after a line
# that names it (the test failed).
vektest_says(NAME limits_nlf_tile_multiple TEXT "wtilemin=12 cannot be used: a tile side is a multiple of 8"
             ARGS ${LIMITS_BATCH} -s says_limits_nlf_tile_multiple.sum -S cnanlft
                  -T "t_allfilter_tile(1)" -D wtilemin=12)
set_tests_properties(says_limits_nlf_tile_multiple PROPERTIES FAIL_REGULAR_EXPRESSION "FAIL")

# A bound below the least its test takes is refused at its question in a
# line that names the bound (the read asked again silently and gave up
# naming the key alone).
limits_says(bound_low "FAIL" ENDS "\n.*keeps getting a value it cannot use" ROWS
  "ncolmin|nColmin=0 is refused: this test takes 3 or more|-S|cnanlf|-T|t_medianfilter_roi(VEK_DEPTH_8U)|-D|nColmin=0"
  "hstep|hstep=-1 is refused: this test takes 1 or more|-S|cnanlfm|-T|t_allfilter_mask(0)|-D|hstep=-1"
  "hmax|hmax=0 is refused: this test takes 2 or more|-S|cnanlft|-T|t_allfilter_tile(1)|-D|hmax=0")

# The non-linear filter tests' typed ROI and mask ROI offsets are refused at
# their question unless a ROI of one pixel at them fits the widest image
# their size range reaches (past it, the tiled and masked ROI tests ended
# without a result after a line that named no setting, and the 1 x 1 test
# and the masked test said OK on the cases without those ROIs).
limits_says(nlf_offset "no case was compared|FAIL" ENDS "\n.*keeps getting a value it cannot use" ROWS
  "tile|xOffset_src=28 is refused: a ROI offset is 0 to 27, for a ROI to fit the widest image of wmin=8 to wmax=32 by wstep=20 \\(28 pixels\\)|-S|cnanlft|-T|t_allfilter_tileRoi(1)|-D|xOffset_src=28"
  "mask_roi|yOffset_dst=2147483647 is refused: a ROI offset is 0 to 9, for a ROI to fit the widest image of hmin=2 to hmax=10 by hstep=1 \\(10 pixels\\)|-S|cnanlfm|-T|t_allfilter_maskRoi(1)|-D|yOffset_dst=2147483647"
  "mask_window|xOffset_maskdst=2147483647 is refused: a ROI offset is 0 to 9, for a ROI to fit the widest image of wmin=2 to wmax=10 by wstep=2 \\(10 pixels\\)|-S|cnanlfm|-T|t_allfilter_mask(1)|-D|xOffset_maskdst=2147483647"
  "plain_roi|xOffset_dst=2147483647 is refused: a ROI offset is 0 to 9, for a ROI to fit the widest image of wmin=2 to wmax=10 by wstep=4 \\(10 pixels\\)|-S|cnanlf|-T|t_maxfilter_roi(VEK_DEPTH_8U)|-D|xOffset_dst=2147483647"
  "plain_copy|yOffset_src=10 is refused: a ROI offset is 0 to 9, for a ROI to fit the widest image of hmin=2 to hmax=10 by hstep=4 \\(10 pixels\\)|-S|cnanlf|-T|t_allfilter(1)|-D|yOffset_src=10")

# The copy, exchange and set tests' ROI offsets, the same rule (past it the
# ROI tests said OK having compared no case).
limits_says(cna_offset "Test is ok|FAIL" ENDS "\n.*keeps getting a value it cannot use" ROWS
  "copy|xOffset_src=2147483647 is refused: a ROI offset is 0 to 27, for a ROI to fit the widest image of wmin=8 to wmax=32 by wstep=20 \\(28 pixels\\)|-S|cnacopy|-T|t_copy_tileRoi(VEK_DEPTH_8U)|-D|xOffset_src=2147483647"
  "exchange|yOffset_dst=28 is refused: a ROI offset is 0 to 27, for a ROI to fit the widest image of hmin=8 to hmax=32 by hstep=20 \\(28 pixels\\)|-S|cnaexch|-T|t_exchange_tileRoi(VEK_DEPTH_8U)|-D|yOffset_dst=28"
  "set|xOffset_dst=2147483647 is refused: a ROI offset is 0 to 27, for a ROI to fit the widest image of wmin=8 to wmax=32 by wstep=20 \\(28 pixels\\)|-S|cnaset|-T|t_set_tileRoi(VEK_DEPTH_8U)|-D|xOffset_dst=2147483647")

# The mirror tests' channel of interest past the channels, which libvek
# refuses, is refused at its question (the test failed on the refusal).
limits_says(mirror_coi "FAIL" ARGS -S cdamirro -T Algorithm_Mirror -D Random_Param=N ROWS
  "coiSrc|coiSrc=-1 is refused: the channel of interest is 0 to nChan=5|-D|coiSrc=-1")

# The Hu moments' typed sides are refused at their question while the image
# and its rotations (up to Width + Height on a side) do not fit 2 GB (the
# test blamed memory after libvek refused the image).
limits_says(hmoms "Not enough memory" ARGS -S ceahmoms -c Accuracy -T t_HMoms ROWS
  "width|Width=2147483647 is refused: this test keeps an image and its rotations of 2147483647x256 pixels of 16 bits within 2 GB|-D|Random_Param=N$<SEMICOLON>Width=2147483647")

# The geometry timing's fractions and blur mask sizes that libvek refuses,
# and a lone number that is no pair, are refused at their question (a lone
# number ended the test with no line, and a refused pair failed it after
# libvek refused the call); an empty list is named (the test ended with no
# line).
limits_says(geom_timing "FAIL;[Mm]emory;Access violation" ARGS -S cmtgeom -T perfTest
            ${LIMITS_TIMING} ROWS
  "fraction_lone|fraction=2147483647 is refused: a fraction is written N/D, such as 7/3|-f|vekResize|-D|fraction=2147483647"
  "fraction_terms|fraction=-2147483648/-2147483648 is refused: a fraction's terms are 1 or more|-f|vekZoom|-D|fraction=-2147483648/-2147483648, 7/3"
  "fraction_zoom|fraction=3/7 is refused: a zoom's fraction is 1 or more|-f|vekZoom|-D|fraction=3/7"
  "fraction_decimate|fraction=7/3 is refused: a decimation's fraction is 1 or less|-f|vekDecimateBlur|-D|fraction=7/3"
  "fraction_empty|fraction: nothing was chosen, so there is no case to time|-f|vekDecimate|-D|fraction="
  "mask_lone|maskSize=0 is refused: a mask size is written WxH, such as 3x3|-f|vekDecimateBlur|-D|maskSize=0"
  "mask_side|maskSize=-1x-1 is refused: a mask side is 0 or more|-f|vekDecimateBlur|-D|maskSize=-1x-1, 3x3"
  "mask_cells|maskSize=2147483647x2147483647 is refused: libvek blurs with at most INT_MAX / 16 = 134217727 cells|-f|vekDecimateBlur|-D|maskSize=2147483647x2147483647")

# The 2D FFT tests' typed sides whose four float arrays an int cannot count
# are refused at their question (the test ended after a line that named
# neither side); a side below 1 is still taken as 1.
limits_says(fft_sides "" ARGS -S cfafft2d
            ENDS "\n.*-Test t_[A-Za-z]+_random ended without a result" ROWS
  "width|Width=2147483647 is refused: this test keeps four float arrays of Width x Height values, at most 134217727 each|-T|t_FFT_random|-D|Width=2147483647"
  "height|Height=2147483647 is refused: this test keeps four float arrays of Width x Height values, at most 134217727 each, and Width is 8|-T|t_Both_random|-D|Height=2147483647")

# The 2-D FFT and DCT timings' typed depth lists refuse 1u, and the FFT's
# flags an entry that names both useInt and useFloat, at their question
# (the tests failed after libvek refused the 1u image or the flags).
limits_says(transform_timing "FAIL;[Mm]emory;Access violation" ARGS -T perfTest ${LIMITS_TIMING}
            ROWS
  "fft_depth|dst_depth=1u is refused: the 2-D FFT takes no 1u image|-S|cmtfft2|-f|vekRealFft2D|-D|dst_depth=32s,1u"
  "fft_flags|flags=forw_useint_usefloat is refused: an entry names useInt or useFloat, not both|-S|cmtfft2|-f|vekCcsFft2D|-D|flags=Forw_useInt_useFloat"
  "dct_depth|src_depth=1u is refused: the 2-D DCT takes no 1u image|-S|cmtdct2|-f|vekDCT2D|-D|src_depth=1u")

# A negative height is a top-down DIB of as many rows: each test takes it,
# and the conversions make their images of that many rows and compare them
# all (images of the negative height were refused by libvek and the
# conversions failed "Out of memory"; the to-DIB test compared no row).
foreach(height -1 -10)
  vektest_says(NAME limits_dib_top_down_${height}
               TEXT "Test successfull +OK.*Test successfull +OK.*Test successfull +OK"
               ARGS ${LIMITS_BATCH} -s says_limits_dib_top_down_${height}.sum -S cvadib
                    -D Height=${height})
  set_tests_properties(says_limits_dib_top_down_${height} PROPERTIES
                       FAIL_REGULAR_EXPRESSION "Out of memory;VEK Error;FAIL")
endforeach()

# A demonstration's tile side that the tile kit does not make (below 8, or
# not a multiple of 8) is refused at its question where Tile or ExpertTile
# tiles that image (the tiled images could not be made: the expert skipped
# those calls unseen and the test ended OK or with a WARNING that named
# nothing, or the data set failed "tvekCorrectImage: No memory"); where no
# run tiles it, it is not used.
limits_says(demo_tile_side "FAIL;TST Error" ARGS -S cmdgeom -c Demo ROWS
  "src|SrcTileSize=tw=-1,th=-1 is refused: a tile side is a multiple of 8, 8 or more, where Tile or ExpertTile tiles the image|-f|vekDecimateBlur|-D|ExpertTile=nn,tt$<SEMICOLON>SrcTileSize=tw=-1,th=-1"
  "dst|DstTileSize=tw=-2147483648,th=-2147483648 is refused: a tile side is a multiple of 8|-f|vekZoom|-D|Tile=nt$<SEMICOLON>DstTileSize=tw=-2147483648,th=-2147483648"
  "dst_small|DstTileSize=tw=4,th=4 is refused: a tile side is a multiple of 8|-f|vekZoom|-D|Tile=nt$<SEMICOLON>DstTileSize=tw=4,th=4"
  "untiled|<R>esult +: +OK|-f|vekZoom|-D|ExpertTile=nn,nt$<SEMICOLON>SrcTileSize=tw=-1,th=-1")

# The DCT error table's repetitions are 1 to 10000, refused at their
# question past them (INT_MAX ran for months; none made its means no
# number).
limits_says(dct_repetitions "" ARGS -S cs_dct -T err_img_dct_frw
            ENDS ".*-Test err_img_dct_frw ended without a result" ROWS
  "max|num_of_repetn=2147483647 is refused: the error table takes 1 to 10000 repetitions|-D|num_of_repetn=2147483647"
  "none|num_of_repetn=0 is refused: the error table takes 1 to 10000 repetitions|-D|num_of_repetn=0")

# The run-length and unpacked-DIB tests and vekSet's: a picture file that
# cannot be read is named with bmpFileName, an image configuration number
# with ImageCfgNo (the tests ended without a result after a line that named
# neither); the unpacked-DIB writer's Jaehne image sides are bounded at
# their question (libvek refused the image and the test blamed memory), and
# its Generation source, which no generator makes, takes the default
# Jaehne image (every run of it ended without a result).
limits_says(cvrt_named "FAIL;[Mm]emory" ARGS -c Algorithm ROWS
  "rle_file|bmpFileName=abc cannot be used: no bitmap file of that name can be read|-S|cxarle|-D|InputMode=Custom$<SEMICOLON>bmpFileName=abc"
  "dibsp_file|bmpFileName=abc cannot be used: no bitmap file of that name can be read.*bmpFileName=abc cannot be used|-S|cxadibsp|-D|TestMode=Custom$<SEMICOLON>DataMode=File$<SEMICOLON>bmpFileName=abc"
  "set_config|No image configuration -1 \\(ImageCfgNo=-1\\): give 0 \\(all\\), 1 to 27, 666 or 999|-S|cxaset|-D|ImageCfgNo=-1"
  "dibsp_width|width=2147483647 is refused: this test keeps an image and its DIBs of 2147483647x100 pixels of 32 bits within 2 GB|-S|cxadibsp|-T|tstConvertToDIBSep|-D|TestMode=Custom$<SEMICOLON>width=2147483647"
  "dibsp_height|height=0 is refused: an image side is 1 or more|-S|cxadibsp|-T|tstConvertToDIBSep|-D|TestMode=Custom$<SEMICOLON>height=0"
  "dibsp_generation|DataMode=Generation: no source image is generated for this test. the Jaehne image, the default, is taken.*<R>esult +: Test was successful +OK|-S|cxadibsp|-T|tstConvertToDIBSep|-D|TestMode=Custom$<SEMICOLON>DataMode=G")
# The unpacked-DIB writer's channel count and depth outside what the DIB
# conversions take are refused at their question (a count past 2 GB or
# below 1 was refused by libvek and reported as "Not enough memory for VEK
# image header"; 2 channels, a signed or float depth, or 1U of three
# channels had every conversion refused and the test said OK).
limits_says(dibsp_image "FAIL;[Mm]emory;OK ║" ARGS -S cxadibsp -T tstConvertToDIBSep ROWS
  "channels_max|nChannels=2147483647 is refused: a DIB converts to and from an image of 1, 3 or 4 channels|-D|TestMode=Custom$<SEMICOLON>DataMode=File$<SEMICOLON>nChannels=2147483647"
  "channels_two|nChannels=2 is refused: a DIB converts to and from an image of 1, 3 or 4 channels|-D|TestMode=Custom$<SEMICOLON>DataMode=File$<SEMICOLON>nChannels=2"
  "depth|depth=16S is refused: a DIB converts to and from an image of depth 1U, 8U or 16U|-D|TestMode=Custom$<SEMICOLON>DataMode=Jaehne$<SEMICOLON>depth=16S"
  "depth_1u|depth=1U is refused with nChannels=3: an image of depth 1U has one channel|-D|TestMode=Custom$<SEMICOLON>DataMode=File$<SEMICOLON>depth=1U"
  "rle|biCompression=RLE8 is refused with biBitCount=1: RLE8 codes DIBs of 8 bits a pixel, RLE4 of 4|-D|TestMode=Custom$<SEMICOLON>biBitCount=1$<SEMICOLON>biCompression=RLE8"
  "bitfields|biCompression=BITFIELDS is refused: this test writes DIBs without bit-field masks, and libvek takes none of 0|-D|TestMode=Custom$<SEMICOLON>biBitCount=16$<SEMICOLON>biCompression=BITFIELDS")
# The unpacked-DIB reader's generated DIB: a side, bit count or colour
# count that libvek refuses, and a compression its pixels and table do not
# hold, are refused at their question, a DIB or images past 2 GB end the
# test after a line that names the settings (each was reported as
# "Troubles with memory allocatiung of DIB image", naming none; a
# compression had every conversion refused and the test said OK).
limits_says(dibsp_generated "FAIL;[Mm]emory;OK ║" ARGS -S cxadibsp -T tstConvertFromDIBSep ROWS
  "width|Width=0 is refused: a DIB's width is 1 or more|-D|TestMode=Custom$<SEMICOLON>Width=0"
  "height|Height=0 is refused: a DIB has at least one row \\(below 0: top down\\)|-D|TestMode=Custom$<SEMICOLON>Height=0"
  "bits|BitCount=-1 is refused: a DIB has 1, 4, 8, 16, 24 or 32 bits a pixel|-D|TestMode=Custom$<SEMICOLON>BitCount=-1"
  "colours|ClrUsed=-1 is refused: a colour table's count is 0 or more|-D|TestMode=Custom$<SEMICOLON>ClrUsed=-1"
  "compression|Compression=BI_RLE8 is refused: this test generates DIBs of uncompressed pixels without bit-field masks \\(BI_RGB\\)|-D|TestMode=Custom$<SEMICOLON>BitCount=8$<SEMICOLON>Compression=BI_RLE8"
  "size|Width=2147483647, Height=11, BitCount=1 and ClrUsed=0 make a DIB or images of three 8-bit channels larger than 2 GB: this test cannot make them|-D|TestMode=Custom$<SEMICOLON>Width=2147483647"
  "table|ClrUsed=2147483647 with BitCount=8 makes a colour table of more than 16777216 entries: this test generates none so long|-D|TestMode=Custom$<SEMICOLON>BitCount=8$<SEMICOLON>ClrUsed=2147483647")

# The run-length test shows the model beside the two paths as the library
# reads its DIB into their three channels (the one-channel model was copied
# into the three-channel picture, which libvek refused, and the test ended
# OK all the same).
vektest_says(NAME limits_rle_together TEXT "<R>esult +: Test was successful +OK"
             ARGS ${LIMITS_BATCH} -s says_limits_rle_together.sum -S cxarle -D InputMode=0)
set_tests_properties(says_limits_rle_together PROPERTIES FAIL_REGULAR_EXPRESSION "VEK Error")

# The scaling test names a side typed at INT_MIN before it bounds the ROI
# offsets by it, and the bounds stay within their range (the side less one
# was taken in an int, which a sanitized build reported).
limits_says(scale_intmin "runtime error" ARGS -S ceascale -T t_Scale* -D Random_Param=N
            ENDS ".*-Test t_Scale\\(0\\) ended without a result" ROWS
  "wsrc|Wsrc=-2147483648 cannot be used: an image side is 1 or more|-D|Wsrc=-2147483648"
  "hdst|Hdst=-2147483648 cannot be used: an image side is 1 or more|-D|Hdst=-2147483648")
# The tiled zoom's denominator typed above the numerator's default makes
# the numerator's default a zoom by 1 (the numerator refused its own
# default and the test gave up naming it, not the denominator typed).
limits_says(zoom_tile_denominator "keeps getting;FAIL" ARGS -S cnazoom -T "t_zoom_tile(VEK_DEPTH_8U)"
            ROWS
  "xl|Enter xu, int, \\[2147483647\\] > .*<R>esult +: Test is ok +OK|-D|xl=2147483647"
  "yl|Enter yu, int, \\[2147483647\\] > .*<R>esult +: Test is ok +OK|-D|yl=2147483647")

# The tiled zoom's ROI offsets at or past the largest image side its walk
# visits are refused at their question (no ROI fitted, and the test said OK
# having compared nothing).
limits_says(zoom_tile_offset "Test is ok" ARGS -S cnazoom -T "t_zoom_tileRoi(VEK_DEPTH_8U)" ROWS
  "x_src_max|xOffset_src=2147483647 is refused: a ROI offset is 0 to 31: the largest image side of wmin, wmax and wstep, 32, holds no ROI past it|-D|xOffset_src=2147483647"
  "y_dst_past|yOffset_dst=32 is refused: a ROI offset is 0 to 31: the largest image side of hmin, hmax and hstep, 32, holds no ROI past it|-D|yOffset_dst=32")

# The zoom identities' source ROI offset at or past the smallest image,
# whose ROI holds no pixel, is refused at its question (the library refused
# the empty ROI and the test said OK; at INT_MAX the ROI's end overflowed).
limits_says(zoom_identity_offset "Test is ok" ARGS -S cnazoo1 -T "t_zoom(VEK_DEPTH_8U)" ROWS
  "x_max|xOffset_src=2147483647 is refused: a source ROI offset is 0 to 3: at wmin=4 the smallest image's ROI holds no pixel|-D|xOffset_src=2147483647"
  "y_past|yOffset_src=4 is refused: a source ROI offset is 0 to 3: at hmin=4 the smallest image's ROI holds no pixel|-D|yOffset_src=4")

# The zoom identities' ROI sides run no further than the image cuts a
# source ROI and the smallest zoom compared fills the destination ROI (at
# 33 the destination ROI passed what a zoom by 4/3 fills and the test
# failed; at INT_MAX the loops ran on for hours).
limits_says(zoom_identity_roi "FAIL" ARGS -S cnazoo1 -T "t_zoom(VEK_DEPTH_8U)" ROWS
  "past_zoom|<R>esult +: Test is ok +OK|-D|wrmax=33$<SEMICOLON>hrmax=33"
  "int_max|<R>esult +: Test is ok +OK|-D|wrmax=2147483647$<SEMICOLON>hrmax=2147483647")

# The decimation's size ranges that give no size it can use, and a data set
# number below 0, are refused at their question; a data set number past the
# run's data sets, destination sides above every source side, or an empty
# set of passes end the test after a line that names them (each ended without a result naming no
# setting, and a range from INT_MIN up ran for hours).
limits_says(decimate_settings "FAIL" ARGS -f vekDecimate -T t_AlgoGeom -D interpolate=nn
            -D depth=8u -D nChannels=1 ROWS
  "src_above_max|srcWidth_MinMaxStep=2147483647 is refused: its Min 2147483647 is above its Max 128, so it holds no side|-D|srcWidth_MinMaxStep=2147483647"
  "dst_image|dstWidth_MinMaxStep=2147483647,2147483647,2147483647 is refused: an image of its Min 2147483647 x 2147483647 pixels passes the 2 GB this test allows|-D|dstWidth_MinMaxStep=2147483647,2147483647,2147483647"
  "tile_below_1|tileWidth_MinMaxStep=-1 is refused: its Min is -1, and a tile side is 1 or more|-D|tileWidth_MinMaxStep=-1"
  "dst_past_src|No data set ran: a destination side runs only up to its source side, and dstWidth_MinMaxStep=20,80,16 begins above the largest of srcWidth_MinMaxStep=16,16,16, 16|-D|srcWidth_MinMaxStep=16,16,16$<SEMICOLON>dstWidth_MinMaxStep=20,80,16"
  "test_number_past|testNumber=2147483647 names no data set: the settings of this run make [0-9]+ \\(0 runs them all\\)|-D|testNumber=2147483647"
  "test_number_below_0|testNumber=-1 is refused: a data set number is 1 or more, or 0 for all of them|-D|testNumber=-1"
  "roi_empty|No data set ran: _roi chose nothing|-D|_roi=")
# The same data set number past the run's in the arithmetic tests, through
# the shared end of an algorithm test (they ended naming nothing).
limits_says(arith_test_number "FAIL" ROWS
  "monadic|testNumber=2147483647 names no data set: the settings of this run make [0-9]+ \\(0 runs them all\\)|-S|cmaamona|-f|vekAbs|-D|testNumber=2147483647"
  "dyadic|testNumber=2147483647 names no data set: the settings of this run make [0-9]+ \\(0 runs them all\\)|-S|cmaadyad|-f|vekAnd|-D|testNumber=2147483647")
# An empty set of depths, data orders, mask choices or tilings leaves the
# arithmetic tests no layout to run: it is refused at its question (the
# test ended without a result, naming nothing).
limits_says(arith_empty_set "FAIL" ROWS
  "dyadic_depth|_depthFlags= is refused: it sets no depth, and at least one is needed|-S|cmaadyad|-f|vekAdd|-D|_depthFlags="
  "dyadic_tiling|_tilingFlags= is refused: it sets no tiling, and at least one is needed|-S|cmaadyad|-f|vekXor|-D|_tilingFlags="
  "monadic_order|_dataOrderFlags= is refused: it sets no data order, and at least one is needed|-S|cmaamona|-f|vekAbs|-D|_dataOrderFlags="
  "monadic_mask|_maskFlags= is refused: it sets no mask choice, and at least one is needed|-S|cmaamona|-f|vekAbs|-D|_maskFlags=")
# Typed image definitions that make operands libvek's arithmetic does not
# take together (depths, data orders or channel counts that differ, or a
# depth outside the test's list) skip their data sets after a line that
# names the definitions (libvek refused the calls and the test failed).
limits_says(arith_operands "FAIL" ROWS
  "dyadic|defSrcImageA makes 8u, 3 channels walked, Pixel. defSrcImageB makes 1u, 1 channel walked, Pixel. defDstImage makes 1u, 1 channel walked, Pixel: these images cannot be used together: vekAdd takes one depth of 1u,8u,16u,8s,16s,32s,32f, one data order and as many channels|-S|cmaadyad|-f|vekAdd|-D|autoData=n$<SEMICOLON>defSrcImageA="
  "monadic|defSrcImage makes 8u, 3 channels walked, Pixel. defDstImage makes 8s, 1 channel walked, Pixel: these images cannot be used together: vekAbs takes one depth of 8s,16s,32s,32f, one data order and as many channels|-S|cmaamona|-f|vekAbs|-D|autoData=n$<SEMICOLON>defSrcImage=")
# A typed image definition holding a word the definition reader cannot read
# is refused at its question, naming the word, and so is a picture name that
# the definitions cannot take (every data set failed on the reader's "Bad
# lexem" report).
limits_says(arith_definition "FAIL" ENDS "\n.*keeps getting a value it cannot use" ROWS
  "dyadic|defSrcImageA=2147483647 is refused: an image definition cannot read \"2147483647\"|-S|cmaadyad|-f|vekAdd|-D|autoData=n$<SEMICOLON>defSrcImageA=2147483647"
  "monadic_zero|defDstImage=8u,w=0 is refused: an image definition cannot read \"0\" \\(no side, tile side or alignment is 0\\)|-S|cmaamona|-f|vekAbs|-D|autoData=n$<SEMICOLON>defDstImage=8u,w=0"
  "picture|PictureA= is refused: a picture is one word of 1 to 63 characters, which the images' definitions take as pict=NAME|-S|cmaadyad|-f|vekAdd|-D|PictureA=")

# The remap test's typed sizes it cannot work with end it after a line that
# names every setting involved (a ROI wider than a destination side typed
# named only the ROI's default, and a source past 2 GB ended after libvek
# refused its header, naming nothing).
limits_says(remap_sides "VEK Error;FAIL" ARGS -S cearemap -c "Compare with vekMirror"
            -D Random_Param=N ROWS
  "wdst|The values typed do not suit the test: wRoidst=7 and hRoidst=6: the ROI is 1 x 1 or more, inside Wdst=1 by Hdst=12|-D|Wdst=1"
  "wsrc_max|The values typed do not suit the test: Wsrc=2147483647 and Hsrc=14: an image of four 16-bit channels and its tiles of tileWidth x tileHeight stay within 2 GB|-D|Wsrc=2147483647")

# The demonstrations' function parameters that libvek refuses are refused at
# their question: a negative constant alpha of a source without an alpha
# channel, a negative Gaussian stDev, a jitter outside 0 to 100, more
# rainbow colours than grey levels, a dither set of none or of several, and
# a destination depth the function does not write (each failed on libvek's
# refusal, and the rainbow of INT_MAX colours overflowed its band count and
# ran for hours).
limits_says(demo_funcparms "FAIL|VEK Error|runtime error" ARGS -c Demo -D ExpertTile=nn,tt -D FuncParms=y ROWS
  "alpha_const|aA=-2147483648 is refused: a negative aA takes the alpha channel of srcImageA, which has none|-S|cmdalpha|-f|vekAlphaCompositeC|-D|aA=-2147483648"
  "noise_stdev|stDev=-2147483648 is refused: stDev of a Gaussian noise is 0 or more, an int on an integer depth|-S|cmdnoise|-f|vekNoiseImage|-D|noise=gaussian$<SEMICOLON>stDev=-2147483648"
  "color_jitter|jitterType=2147483647 is refused: the jitter is 0 to 100 per cent of a level|-S|cmdcolor|-f|vekReduceBits|-D|jitterType=2147483647"
  "gtoc_colors|_numColors=2147483647 is refused: the rainbow splits 0 to 255 into 1 to 255 bands|-S|cmdgtoc|-f|vekGrayToColor|-D|_numColors=2147483647"
  "color_dither_empty|ditherType= is refused: a reduction takes one dither: none, fs, jjh, stuckey or bayer|-S|cmdcolor|-f|vekReduceBits|-D|ditherType="
  "color_dst_depth|dstDepth=32f is refused: vekThreshold writes 1u or an integer depth|-S|cmdcolor|-f|vekThreshold|-D|dstDepth=32f")

# The conversion demonstration's destination depth that vekConvert does not
# write is refused at its question: 32f, and 1u from typed source channels
# of several (the test takes no ROI, so no channel of interest); from the
# default channels, known once the source is made, a source of several
# skips the data set with a line naming the keys (each failed on libvek's
# refusal).
limits_says(demo_cvrt_depth "FAIL|VEK Error|runtime error" ARGS -S cmdcvrt -c Demo -D ExpertTile=nn,tt -D FuncParms=y ROWS
  "32f|dstDepth=32f is refused: vekConvert takes 1u and the integer depths, not 32f|-D|dstDepth=32f"
  "1u|dstDepth=1u is refused: vekConvert writes 1u from one channel \\(this test takes no ROI, so no channel of interest\\), and the srcImage of SrcChannels=default has 3. the data set is skipped|-D|dstDepth=1u"
  "1u_c3|dstDepth=1u is refused: vekConvert takes the integer depths, and 1u from one channel \\(this test takes no ROI, so no channel of interest\\), not from SrcChannels=C3|-D|DefaultChannels=n$<SEMICOLON>SrcChannels=C3$<SEMICOLON>dstDepth=1u")

# A demonstration whose images are typed channel counts that do not go
# together skips each data set with a line naming the keys (it ended
# without a result, naming nothing).
limits_says(demo_channels "FAIL|VEK Error|runtime error" ARGS -S cmdcvrt -c Demo -D ExpertTile=nn,tt ROWS
  "src_dst|SrcChannels=C1 and DstChannels=default: vekConvert takes images of one channel count \\(C3 beside AC4 too\\). the data set is skipped|-D|DefaultChannels=n$<SEMICOLON>SrcChannels=C1")

# The 2-D transforms' spectrum depth is refused at its question when it is
# 1u, which neither the FFT nor the DCT takes (each failed on libvek's
# refusal); both demonstrations read it in the FFT's data set loop.
limits_says(demo_fft2_depth "FAIL|VEK Error|runtime error" ARGS -c Demo -D ExpertTile=nn,tt -D FuncParms=y -D tmpDepth=1u ROWS
  "fft|tmpDepth=1u is refused: vekRealFft2D and vekCcsFft2D take no 1u image|-S|cmdfft2"
  "dct|tmpDepth=1u is refused: vekDCT2D takes no 1u image|-S|cmddct2")

# The bitonal demonstration's grey levels are refused at their question
# where the destination's depth cannot hold them, and a data set's default
# that the typed Depth cannot hold skips the data set naming it (libvek
# refused the call and the test failed).
limits_says(demo_biton "FAIL|VEK Error|runtime error" ARGS -S cmdbiton -c Demo -f vekBitonalToGray
            -D ExpertTile=nn,tt ROWS
  "zero_max|zeroScale=2147483647 is refused: a grey level of the 8u dstImage is 0 to 255|-D|FuncParms=y$<SEMICOLON>zeroScale=2147483647"
  "one_min|oneScale=-2147483648 is refused: a grey level of the 8u dstImage is 0 to 255|-D|FuncParms=y$<SEMICOLON>oneScale=-2147483648"
  "depth_default|oneScale=192 is refused: a grey level of the dstImage of Depth=8s is -128 to 127|-D|Depth=8s")

# The colour twist demonstrations' twist text holds sixteen numbers of the
# twist, and the scaling value is 0 to 31: each is refused at its question
# (the FP twist skipped every data set and ended naming nothing; the
# integer twist failed on the short list, and on the scaling value libvek
# refuses it blamed memory).
limits_says(demo_twist "FAIL|VEK Error|runtime error|memory" ARGS -S cmdtwist -c Demo
            -D ExpertTile=nn,tt -D FuncParms=y ROWS
  "fp_data|data=2147483647 is refused: it holds 1 number. a twist is a label, a colon and sixteen numbers, each a finite float|-f|vekColorTwistFP|-D|data=2147483647"
  "fp_huge|data=x:1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1e39 is refused: 1e39 is not a finite float|-f|vekColorTwistFP|-D|data=x:1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1e39"
  "int_data|data=-1 is refused: it holds 1 number|-f|vekApplyColorTwist|-D|data=-1"
  "int_wide|data=x:1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,5000000000 is refused: 5000000000 is not an int|-f|vekApplyColorTwist|-D|data=x:1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,5000000000"
  "scaling|scalingValue=2147483647 is refused: a twist's scaling value is a shift of 0 to 31 bits|-f|vekApplyColorTwist|-D|scalingValue=2147483647")

# A valid jitter other than 0 leaves the bit reduction's layouts uncompared:
# the data set says so before the test ends without a result (it ended
# naming nothing where every data set was jittered).
limits_says(demo_color_jitter "FAIL|VEK Error|runtime error" ARGS -c Demo -D ExpertTile=nn,tt
            -D FuncParms=y -S cmdcolor -f vekReduceBits
            ENDS "[^\n]*\n.*-Test t_DemoColor\\(\"vekReduceBits\"\\) ended without a result" ROWS
  "valid|jitterType=1: a jittered reduction may draw new noise at every call, so its layouts are not compared|-D|jitterType=1")

# The wavelet demonstration's typed orders that another data set's wavelet
# takes skip a data set whose wavelet has no such orders, naming them (it
# failed after libvek refused the wavelet).
limits_says(demo_wave_orders "FAIL|VEK Error|runtime error" ARGS -S cmdwave -c Demo -T "t_DemoWt*" ROWS
  "par2|The values typed do not suit the test: wtType=bsplinedual wtPar1=3 wtPar2=0: the wavelet of type 6 and order 3 has the additional orders 1 to 9 in steps of 2. the data set is skipped|-D|ExpertTile=nn,tt$<SEMICOLON>FuncParms=y$<SEMICOLON>TestNo=16$<SEMICOLON>wtPar2=0"
  "par1|The values typed do not suit the test: wtType=daublet wtPar1=0 wtPar2=0: the wavelet of type 1 has the orders 1 to 10. the data set is skipped|-D|ExpertTile=nn,tt$<SEMICOLON>FuncParms=y$<SEMICOLON>TestNo=2$<SEMICOLON>wtPar1=0")

# The fixed filters' widened reference borders with the constant as the
# tested image reads it at its own depth (it bordered with -1 where an 8u,
# 16u or 1u image reads 255, 65535 or 1, and some 17 000 cases failed).
vektest_says(NAME limits_fixfil_const TEXT "<R>esult +: Test was successful +OK"
             ARGS ${LIMITS_BATCH} -s says_limits_fixfil_const.sum -T Algorithm_FixFil -D val=-1)
set_tests_properties(says_limits_fixfil_const PROPERTIES FAIL_REGULAR_EXPRESSION "FAIL")

# A logic value past the data set's depth re-runs every layout of the
# expert with the value as the data set's depth holds it, so all agree (an
# 8u OR 256 leaves the element where the 16u re-run added 256, and the
# test failed).
limits_says(demo_logic "FAIL|runtime error" ARGS -S cmdamona -c Demo -D ExpertTile=nn,tt ROWS
  "or_8u|<R>esult +: +OK|-f|vekOrS|-D|FuncParms=y$<SEMICOLON>value=256"
  "xor_8u|<R>esult +: +OK|-f|vekXorS|-D|FuncParms=y$<SEMICOLON>value=-1"
  "and_8s|<R>esult +: +OK|-f|vekAndS|-D|FuncParms=y$<SEMICOLON>TestNo=2$<SEMICOLON>value=-2147483648"
  "or_16s|<R>esult +: +OK|-f|vekOrS|-D|FuncParms=y$<SEMICOLON>Depth=16s$<SEMICOLON>value=32768")

# Shrinking by a step of 1 ends with a result: the ROI stage moves by half
# the step, and half of 1 is 0, so it scaled by the same fractions until
# the run was stopped.
vektest_says(NAME limits_caaafres_step1 TEXT "<R>esult +: Test (successfull|failed)"
             ARGS ${LIMITS_BATCH} -s says_limits_caaafres_step1.sum -T "caaafres(decimate)"
                  -D step=1)

# The colour median filters' data set number is refused at its question
# outside 0 (every set) to 5, naming the key and the rule (the test ended
# without a result after a line naming only the number).
foreach(value 2147483647 -2147483648)
  vektest_says(NAME limits_cmf_testmode_${value}
               TEXT "TestMode=${value} is refused: a data set element is 0 \\(all of them\\) to 5"
               ARGS ${LIMITS_BATCH} -s says_limits_cmf_testmode_${value}.sum -S cxacmdfm
                    -T tstColorMedianFilter_M -D "__TestMode=Number$<SEMICOLON>TestMode=${value}")
endforeach()
