# The per-depth filter tests: blur (7 tests), separable convolution (6) and
# fixed filters (6) against the reference filters, one ctest per
# registration file, on the seed 12345, then on the seeds 777 and 31 and on
# a time seed. The fixed-filter runs of the further seeds take one kernel
# each ("nFix"); their runs of all eleven kernels are labelled full.
vektest_e2e(NAME cqablur COUNT 7 ARGS -D "WasTime=12345" -S cqablur)
vektest_e2e(NAME cqacsep2 COUNT 6 ARGS -D "WasTime=12345" -S cqacsep2)
vektest_e2e(NAME cqafxfil COUNT 6 ARGS -D "WasTime=12345" -S cqafxfil)
foreach(run "777;seed777;8" "31;seed31;11" "0;timeseed;6")
  list(GET run 0 seed)
  list(GET run 1 suffix)
  list(GET run 2 nfix)
  vektest_e2e(NAME cqablur_${suffix} COUNT 7 ARGS -D "WasTime=${seed}" -S cqablur)
  vektest_e2e(NAME cqacsep2_${suffix} COUNT 6 ARGS -D "WasTime=${seed}" -S cqacsep2)
  vektest_e2e(NAME cqafxfil_${suffix}_short COUNT 6
              ARGS -D "WasTime=${seed}" -D "nFix=${nfix}" -S cqafxfil)
  vektest_e2e(NAME cqafxfil_${suffix} COUNT 6 ARGS -D "WasTime=${seed}" -S cqafxfil)
  set_tests_properties(e2e_cqafxfil_${suffix} PROPERTIES LABELS full)
endforeach()

# A blur window in the convolution's sense of the anchor fails every blur
# test on seed 12345 (3 x 2, anchor (1, 1)); a separable convolution that shifts
# after the row pass fails on seed 31 (shiftX 1, row values 1 3 2 4; seed 777
# shifts by 1 too, but its row values 2 8 6 make every row sum even).
vektest_e2e(NAME cqablur_sense COUNT 7 ARGS -D "WasTime=12345" -T tBlur
            PRELOAD fault_filter_blursense EXPECT_FAIL)
vektest_e2e(NAME cqacsep2_shift COUNT 1 ARGS -D "WasTime=31" -T tSep2d -t Depth=8U
            PRELOAD fault_filter_sepshift EXPECT_FAIL)

# A failing case found with a time seed is replayed from its failure line
# (1u compares bit for bit: only a kernel centred both ways hides the fault).
vektest_fault(fault_filter_blursense fault)
add_test(NAME e2e_cqablur_replay
         COMMAND ${VEKTEST_ENV_PROGRAM} ${fault_ENV}
                 bash ${CMAKE_CURRENT_LIST_DIR}/../filter_replay.sh ${fault} -- -T tBlur -t Depth=1U
         WORKING_DIRECTORY ${VEKTEST_RUN_DIR})
