# The FFT tests against libvek's vekRealFft2D and vekCcsFft2D: the three
# table-driven random tests at their default 8 x 8 and at odd sizes on both
# axes, and the 32F conversion and accuracy test (49 sizes and the ROI pass
# with the alpha channel as channel of interest).
vektest_e2e(NAME fft_random COUNT 3 ARGS -S cfafft2d)
vektest_e2e(NAME fft_random_odd COUNT 3 ARGS -D "Width=7;Height=5" -S cfafft2d)
vektest_e2e(NAME fft_accuracy COUNT 1 ARGS -S ceafft2d)
# An inverse CCS transform that does not divide by W * H fails the CCS
# random test and the accuracy test; a forward transform that ignores the
# channel of interest fails the accuracy test's ROI pass.
vektest_e2e(NAME fft_invscale_random COUNT 1 ARGS -S cfafft2d -T t_CCS_random
            PRELOAD fault_fft_invscale EXPECT_FAIL)
vektest_e2e(NAME fft_invscale_accuracy COUNT 1 ARGS -S ceafft2d
            PRELOAD fault_fft_invscale EXPECT_FAIL)
vektest_e2e(NAME fft_coi COUNT 1 ARGS -S ceafft2d PRELOAD fault_fft_coi EXPECT_FAIL)
