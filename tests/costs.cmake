# The longest ctests and the seconds each takes on one core, as measured: ctest
# starts the costliest first, so that a run on few cores does not end on one
# long test. A fresh build has no record of its own to order by; after its
# first run ctest keeps one (Testing/Temporary/CTestCostData.txt) that takes
# over from these.
set(VEKTEST_TEST_COSTS
  e2e_rotate 41
  e2e_cqafxfil 30
  e2e_perf_cmtfiltr 28
  e2e_conv_crosschecks_bm1 25
  e2e_conv_crosschecks_bm3 25
  e2e_conv_crosschecks_bm2 23
  e2e_compare_seed 22
  e2e_colour 21
  e2e_demo_monadic 22
  e2e_demo_dyadic 13
  e2e_demo_fbord_short 20
  e2e_demo_mbord_short 12
  e2e_demo_filtr_short 13
  e2e_demo_cbord_short 10
  e2e_demo_warp 8
  e2e_demo_conv2 17
  e2e_warp 18
  vek_unit_part3_sanitized 43
  vek_unit_part1_sanitized 16
  vek_unit_part4_sanitized 9
  vek_unit_part2_sanitized 5
  unattended_fuzz 20
  e2e_perf_cmtconv2 18
  e2e_perf_cmtfixed 17
  e2e_cjafxfil_gauss512 14
  e2e_cjafxfil 12
  e2e_dct_fp 12
  e2e_compare 11
  e2e_perf_cmtarith 11
  e2e_user_cbauser 11
  e2e_alpha 10
  e2e_decimate_short 10
  e2e_cqacnv2d_short 10
  e2e_perf_cmtmorph 7
  e2e_perf_cmtgeom 6
  e2e_perf_cmtdib 5
  e2e_cnanlfm_short 5
  e2e_cxacmdfl_8S_short 4
  e2e_cxacmdfl_16S_short 4
  e2e_cxacmdfl_16U_short 4
  e2e_cxacmdfl_8U_short 4
  e2e_cxacmdfl_32F_short 3
)
while(VEKTEST_TEST_COSTS)
  list(POP_FRONT VEKTEST_TEST_COSTS name seconds)
  if(TEST ${name})
    set_tests_properties(${name} PROPERTIES COST ${seconds})
  endif()
endwhile()
