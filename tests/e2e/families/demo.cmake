# The arithmetic, logic and compositing demonstrations in batch: no window,
# nothing waits, every data set re-run by the expert over its layouts and
# compared with its own. One run per module, so that they run side by side.
# (Demonstrations are selected by body, never by class or by function: the
# compositing demonstrations of the algorithm tests share both.)
vektest_e2e(NAME demo_monadic COUNT 20 ARGS -T t_DemoArithMonadic)
vektest_e2e(NAME demo_dyadic COUNT 8 ARGS -T t_DemoArithDyadic)
vektest_e2e(NAME demo_alpha COUNT 2 ARGS -T t_DemoAlpha)
# An 8u AddS that wraps fails its demonstration: the data set's 8u model
# wraps, while the re-run at 16u and 32s saturates once brought back.
vektest_e2e(NAME demo_addswrap COUNT 1 ARGS -D ExpertTile=nn,tt -T t_DemoArithMonadic -f vekAddS
            PRELOAD fault_arith_addswrap EXPECT_FAIL)
# A copy that starts a tiled destination's ROI at its tile's left edge
# fails in the layouts with a tiled destination.
vektest_e2e(NAME demo_copytile COUNT 1 ARGS -D ExpertTile=nn,tt -T t_DemoArithMonadic -f vekCopy
            PRELOAD fault_demo_copytile EXPECT_FAIL EXPECT_TEXT "tiles=tt")
# The convolutions with named kernels, one to three combined in five ways.
vektest_e2e(NAME demo_conv2 COUNT 4 ARGS -T t_DemoConv2)
# The convolutions under each border mode, a 17 x 17 kernel anchored at its
# far corner. Its one weight reads the pixel 16 up and 16 left, so the 1u
# constant-border data sets read only the top (0) and left (127) constants,
# whose lowest bits and 8u values agree after the re-run's conversion back:
# every test ends OK. The default run takes 17 s (15 s of processor) on two
# cores; CI's short profile, two tilings of the four, 12 s (10 s).
vektest_e2e(NAME demo_cbord COUNT 4 ARGS -T t_DemoConvBorder LABELS full)
vektest_e2e(NAME demo_cbord_short COUNT 4 ARGS -D ExpertTile=nn,tt -T t_DemoConvBorder)
# The neighbourhood filters. The 1u blur sets a bit at a mean of 0.5 where
# the 8u blur truncates: its 1u data sets end WARNING by construction, and
# OK without depth variation. Default 21 s (17 s of processor) on two
# cores, two tilings of the four 14 s (12.5 s).
vektest_e2e(NAME demo_filtr COUNT 6 ARGS -T t_DemoFilter EXPECT_WARN vekBlur LABELS full)
vektest_e2e(NAME demo_filtr_short COUNT 6 ARGS -D ExpertTile=nn,tt -T t_DemoFilter
            EXPECT_WARN vekBlur)
vektest_e2e(NAME demo_filtr_samedepth COUNT 1 ARGS -D ExpertDepth=1u -T t_DemoFilter -f vekBlur)
# The morphology once and twice on a natural picture in 8u and 1u.
vektest_e2e(NAME demo_morph COUNT 4 ARGS -T t_DemoMorphological)
# The morphology under each border mode. Data set 5 gives a 1u source the
# constants 0, 63, 127 and 200, which 1u reads as their lowest bits; the
# re-run's conversion to 8u keeps the bits it read, so every test ends OK.
# Default 32 s (28 s of processor) on two cores; CI's short profile, two
# tilings and the data sets' own depths (the 1u sets still re-run at 8u),
# 13 s (11 s).
vektest_e2e(NAME demo_mbord COUNT 4 ARGS -T t_DemoMorphBorder LABELS full)
vektest_e2e(NAME demo_mbord_short COUNT 4 ARGS -D ExpertTile=nn,tt -D ExpertDepth=1u,8u
            -T t_DemoMorphBorder)
vektest_e2e(NAME demo_mbord_samedepth COUNT 4 ARGS -D ExpertTile=nn,tt -D ExpertDepth=1u
            -T t_DemoMorphBorder)
# An erosion that, in place, writes each row before the rows below it are
# read fails in the in-place layouts.
vektest_e2e(NAME demo_erodeinplace COUNT 1 ARGS -T t_DemoMorphological -f vekErode
            PRELOAD fault_demo_erodeinplace EXPECT_FAIL)
# The resampling functions: zoom, decimation (plain and blurred), resizing,
# mirroring and remapping, destinations sized from the fractions.
# The 1u blur sets a bit at a mean of 0.5, the 8u blur truncates the mean:
# the blurred decimation's 1u data sets end WARNING by construction, and OK
# without depth variation.
vektest_e2e(NAME demo_geom COUNT 6 ARGS -T t_DemoGeom EXPECT_WARN vekDecimateBlur)
vektest_e2e(NAME demo_geom_samedepth COUNT 1 ARGS -D ExpertDepth=1u -T t_DemoGeom -f vekDecimateBlur)
# The warps, their parameters first computed by the getter named with them;
# the rotation and the bilinear and perspective warps warp back again.
vektest_e2e(NAME demo_warp COUNT 7 ARGS -T t_DemoWarp)
# The filters under each border mode. The 1u blur takes 1 at a mean of 0.5
# where the 8u re-run truncates: its 1u data sets (9-12) warn by
# construction, and without depth variation end OK. Data set 5 gives an 8s
# source the constants 0, 63, 127 and 200: 8s reads 200 as its low byte
# (-56), and the re-run's conversion to 16s keeps -56, so the fixed filter
# and the blur, which read the right side, agree with their re-runs.
# Default 78 s (67 s of processor) on two cores; CI's short profile, two
# tilings and the data sets' own depths with 16s kept for the 8s ones,
# 21 s (20 s).
vektest_e2e(NAME demo_fbord COUNT 6 ARGS -T t_DemoFilterBorder EXPECT_WARN vekBlur_Borders
            LABELS full)
vektest_e2e(NAME demo_fbord_short COUNT 6 ARGS -D ExpertTile=nn,tt -D ExpertDepth=1u,8u,8s,16s
            -T t_DemoFilterBorder EXPECT_WARN vekBlur_Borders)
vektest_e2e(NAME demo_fbord_samedepth_all COUNT 6 ARGS -D ExpertDepth=8s -T t_DemoFilterBorder
            LABELS full)
vektest_e2e(NAME demo_fbord_samedepth COUNT 2 ARGS -D ExpertTile=nn,tt -D ExpertDepth=8s
            -T t_DemoFilterBorder -f vekFixedFilter_Borders -f vekBlur_Borders)
# A fixed filter that reads an 8s source's border constants without sign
# (200 stays 200) differs from its 16s re-run in data set 5 alone.
vektest_e2e(NAME demo_fbordunsigned COUNT 1 ARGS -D ExpertTile=nn -D ExpertDepth=8s,16s
            -T t_DemoFilterBorder -f vekFixedFilter_Borders PRELOAD fault_demo_fbordunsigned
            EXPECT_FAILS vekFixedFilter_Borders ERROR_LINES "^Test No 5: ")
# The short profiles above re-run only untiled and wholly tiled layouts
# (the morphology and border filters also fewer depths); the four
# demonstrations once more with one operand tiled and the other plain, at
# every depth, on pictures of 24 x 20 (3 s). They end as in the default
# run: the 1u blur's border data sets warn.
vektest_e2e(NAME demo_borders_mixedtiles COUNT 20
            ARGS -D ExpertTile=nt,tn -D "SrcSize=w=24,h=20" -D "SrcBSize=w=24,h=20"
                 -D "DstSize=w=24,h=20" -T t_DemoConvBorder -T t_DemoFilter -T t_DemoMorphBorder
                 -T t_DemoFilterBorder
            EXPECT_WARN vekBlur_Borders)
# A maximum filter that, in place, writes each row before the rows below it
# are read fails in the in-place layouts.
vektest_e2e(NAME demo_maxinplace COUNT 1 ARGS -D ExpertTile=nn -T t_DemoFilter -f vekMaxFilter
            PRELOAD fault_demo_maxinplace EXPECT_FAIL EXPECT_TEXT "inplace}")
# A median filter that steps from row to row by the row's bytes rounded up
# to 4 reads and writes drifting rows wherever widthStep is wider: already
# in the data set's own alignment of 8 (three 8u channels: 796 against 800
# bytes), so the first comparison fails.
vektest_e2e(NAME demo_medianstep COUNT 1 ARGS -D ExpertTile=nn -T t_DemoFilter -f vekMedianFilter
            PRELOAD fault_demo_medianstep EXPECT_FAIL)

# The look-up-table demonstrations: tables and images of every layout held
# to the data set's own, the tables entry by entry.
vektest_e2e(NAME demo_hist COUNT 2 ARGS -T t_DemoHisto)
# A histogram of a tiled source that counts the whole tiles under the ROI
# gives other tables from the first layout with a tiled source on.
vektest_e2e(NAME demo_histotile COUNT 1 ARGS -T t_DemoHisto -f "vekComputeHisto & vekHistoEqualize"
            PRELOAD fault_demo_histotile EXPECT_FAIL EXPECT_TEXT "tiles=tn")
# The block norm painted with vekSet, re-run over whole images.
vektest_e2e(NAME demo_norm COUNT 1 ARGS -T t_DemoNorm)
# The eleven comparison functions.
vektest_e2e(NAME demo_equal COUNT 11 ARGS -T t_DemoEqual)
# Two discs exchanged pixel by pixel, on tiled images through the direct
# callback; a put that ignores tiled images leaves them unexchanged from
# the first layout with a tiled destination on.
vektest_e2e(NAME demo_put COUNT 1 ARGS -T t_DemoGetPut)
vektest_e2e(NAME demo_puttile COUNT 1 ARGS -T t_DemoGetPut PRELOAD fault_demo_puttile
            EXPECT_FAIL EXPECT_TEXT "tiles=nt")
# Cross-correlation with a template cut from the picture.
vektest_e2e(NAME demo_corr COUNT 1 ARGS -T t_DemoCrossCorr)
# The user processes with this suite's callbacks. The pixel callback
# refuses a C1 source with a C3 destination through vekError: an error of
# the data set, or a warning where bad arguments count as valid.
vektest_e2e(NAME demo_user COUNT 3 ARGS -T t_DemoUser)
vektest_e2e(NAME demo_user_mixc1c3 COUNT 1
            ARGS -T t_DemoUser -f vekUserProcessPixel -D DefaultChannels=n -D SrcChannels=C1
                 -D DstChannels=C3
            VEK_ERRORS_ALLOWED EXPECT_FAIL EXPECT_TEXT "src->nChannels != dst->nChannels")
vektest_e2e(NAME demo_user_mixc1c3_valid COUNT 1
            ARGS -T t_DemoUser -f vekUserProcessPixel -D DefaultChannels=n -D SrcChannels=C1
                 -D DstChannels=C3 -D BadArgIsValid=y
            VEK_ERRORS_ALLOWED EXPECT_WARN vekUserProcessPixel
            EXPECT_TEXT "src->nChannels != dst->nChannels")
# Noise added in place; no re-run.
vektest_e2e(NAME demo_noise COUNT 1 ARGS -T t_DemoNoise)

# The point, colour, conversion and transform demonstrations. Each runs its
# default data sets in CI: the nine together take about 14 s of processor
# time and 29 s on two loaded cores (the colour pairs and the colour
# reduction the most, 3 s each), so none needs a short profile.
vektest_e2e(NAME demo_color COUNT 3 ARGS -T t_DemoColor)
vektest_e2e(NAME demo_wave COUNT 1 ARGS -T t_DemoWt)
vektest_e2e(NAME demo_fft2 COUNT 1 ARGS -T t_DemoFft2D)
vektest_e2e(NAME demo_dct2 COUNT 1 ARGS -T t_DemoDCT2D)
vektest_e2e(NAME demo_cvrt COUNT 1 ARGS -T t_DemoConvert)
vektest_e2e(NAME demo_biton COUNT 1 ARGS -T t_DemoBitonal)
vektest_e2e(NAME demo_gtoc COUNT 1 ARGS -T t_DemoToColor)
vektest_e2e(NAME demo_hsv COUNT 6 ARGS -T t_DemoHsvHls)
vektest_e2e(NAME demo_twist COUNT 2 ARGS -T t_DemoTwist)
# An FFT that takes only powers of two refuses the 21-pixel column of the
# first data set's 64 walk.
vektest_e2e(NAME demo_fftpow2 COUNT 1 ARGS -T t_DemoFft2D
            PRELOAD fault_demo_fftpow2 EXPECT_FAIL EXPECT_TEXT "->21x64")
# A threshold that steps by the row's bytes rounded up to 4 misreads the
# rows of 800 bytes (265 pixels of three 8u channels, alignment 8), while
# the re-run's alignment-4 layouts come out right: they disagree.
vektest_e2e(NAME demo_threshstep COUNT 1 ARGS -T t_DemoColor -f vekThreshold
            PRELOAD fault_demo_threshstep EXPECT_FAIL EXPECT_TEXT "align=4")
# (A rainbow of no colours is refused at its question: limits.cmake,
# demo_parms_gtoc_none.)
# With a picture file as the source the third data set paints the grey
# picture as a rainbow of three bands through thresholds, exclusive or and
# a masked copy.
vektest_e2e(NAME demo_gtoc_rainbow COUNT 1 ARGS -D SrcSize=file=g256.bmp -T t_DemoToColor
            EXPECT_TEXT "0 < Intensity < 85")
