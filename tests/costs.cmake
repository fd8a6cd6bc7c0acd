# The longest ctests and the seconds each takes on one core, as measured: ctest
# starts the costliest first, so that a run on few cores does not end on one
# long test. A fresh build has no record of its own to order by; after its
# first run ctest keeps one (Testing/Temporary/CTestCostData.txt) that takes
# over from these.
set(VEKTEST_TEST_COSTS
  unattended_fuzz 15
  e2e_cqafxfil 25
  e2e_rotate 25
  e2e_warp 23
  e2e_compare_seed 14
  e2e_user_cbauser 13
  e2e_dct_fp 11
  e2e_decimate_short 10
  e2e_resize32f 9
  e2e_conv_crosschecks_bm3 9
  e2e_arith_smooth 9
  e2e_cqacnv2d_short 8
  e2e_arith_random 8
  e2e_conv_crosschecks_bm1 8
  e2e_conv_crosschecks_bm2 8
  e2e_alpha 8
  e2e_arith_short 8
  e2e_colour 7
  e2e_cxacmdfl_alpha 7
  says_cnanlft_released 7
  e2e_cjafxfil_gauss512 7
  e2e_zoom 7
  e2e_cjafxfil 7
  e2e_dct 6
  e2e_cwageom 6
  e2e_cqacnv2d_border 6
  e2e_rle_files 6
  e2e_compare 6
  e2e_resize32f_clamp 6
  e2e_dct_trunc_boxes_ok 6
  e2e_cnanlft 5
  e2e_cqacsep2_timeseed 5
  e2e_warp_alphawrite 5
  e2e_remap_testremap 5
  e2e_perf_cmtfiltr 28
  e2e_demo_monadic 22
  e2e_demo_dyadic 13
  e2e_demo_fbord_short 20
  e2e_demo_mbord_short 12
  e2e_demo_filtr_short 13
  e2e_demo_cbord_short 10
  e2e_demo_warp 8
  e2e_demo_conv2 17
  e2e_perf_cmtconv2 18
  e2e_perf_cmtfixed 17
  e2e_perf_cmtarith 11
  e2e_perf_cmtmorph 7
  e2e_perf_cmtgeom 6
  e2e_perf_cmtdib 5
)
while(VEKTEST_TEST_COSTS)
  list(POP_FRONT VEKTEST_TEST_COSTS name seconds)
  if(TEST ${name})
    set_tests_properties(${name} PROPERTIES COST ${seconds})
  endif()
endwhile()
