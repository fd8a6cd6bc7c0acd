# Every key every registered test asks, driven at the limits
# (tests/e2e/settings_sweep.sh) from one harvested table,
# tests/e2e/settings_keys.tsv, that tests/e2e/settings_harvest.sh writes:
#   cd build-tests/bin && bash ../../tests/e2e/settings_harvest.sh \
#     ../../tests/e2e/settings_keys.tsv 3
# (about 35 minutes on 3 busy cores; the pair rows come from settings_pairs.awk).
set(VEKTEST_SETTINGS_DIR ${CMAKE_CURRENT_LIST_DIR}/..)
set(VEKTEST_SETTINGS_TABLE ${VEKTEST_SETTINGS_DIR}/settings_keys.tsv)

# CI: a fixed slice of 40 runs (seed 7) of tests that take at most a second,
# six at a time (each run spends its first second asleep on the clock).
add_test(NAME settings_sweep_slice
         COMMAND env VEKTEST_SWEEP_JOBS=6 VEKTEST_SWEEP_LIMIT=30 VEKTEST_SWEEP_DIR=sweep_slice
                 bash ${VEKTEST_SETTINGS_DIR}/settings_sweep.sh ${VEKTEST_SETTINGS_TABLE} slice 40 7
         WORKING_DIRECTORY ${VEKTEST_RUN_DIR})
set_tests_properties(settings_sweep_slice PROPERTIES TIMEOUT 300)

# The sweep's judge on small consoles, a verdict a rule (settings_judge/),
# and the known rows of settings_known.txt each narrow to its keys and line.
add_test(NAME settings_sweep_judge
         COMMAND bash ${VEKTEST_SETTINGS_DIR}/settings_judge_check.sh)
set_tests_properties(settings_sweep_judge PROPERTIES TIMEOUT 60)

# Every key a prompt of the sources names has a row in the table for that
# source's tests, or a reason in settings_prompts_known.txt.
add_test(NAME settings_prompts_harvested
         COMMAND bash ${VEKTEST_SETTINGS_DIR}/settings_prompts_check.sh ${VEKTEST_SETTINGS_TABLE}
                 ${CMAKE_SOURCE_DIR}/src)
set_tests_properties(settings_prompts_harvested PROPERTIES TIMEOUT 60)

# The pair rule on the keys of a few tests.
add_test(NAME settings_sweep_pairs
         COMMAND bash ${VEKTEST_SETTINGS_DIR}/settings_pairs_check.sh)
set_tests_properties(settings_sweep_pairs PROPERTIES TIMEOUT 60)

# A sweep cut by its budget resumes where it ended; resumed with other runs,
# it keeps the verdicts of the unchanged ones.
add_test(NAME settings_sweep_resumes
         COMMAND bash ${VEKTEST_SETTINGS_DIR}/settings_resume_check.sh ${VEKTEST_SETTINGS_TABLE}
         WORKING_DIRECTORY ${VEKTEST_RUN_DIR})
set_tests_properties(settings_sweep_resumes PROPERTIES TIMEOUT 300)

# A pair whose first key is refused at its question takes the verdicts of
# that key's single run; each such answer equals a run of the pair.
add_test(NAME settings_sweep_answers
         COMMAND bash ${VEKTEST_SETTINGS_DIR}/settings_answer_check.sh ${VEKTEST_SETTINGS_TABLE}
         WORKING_DIRECTORY ${VEKTEST_RUN_DIR})
set_tests_properties(settings_sweep_answers PROPERTIES TIMEOUT 300)

# A run goes to the build it needs (a typed number: the sanitized one; the
# rest: VEKTEST_SWEEP_PLAIN), and only a refused value narrows the data sets.
add_test(NAME settings_sweep_builds
         COMMAND bash ${VEKTEST_SETTINGS_DIR}/settings_builds_check.sh ${VEKTEST_SETTINGS_TABLE}
         WORKING_DIRECTORY ${VEKTEST_RUN_DIR})
set_tests_properties(settings_sweep_builds PROPERTIES TIMEOUT 300)

# The whole sweep: every key alone, every pair of the table, 2000 random
# pairs (seed 1), on the sanitized build (-DVEKTEST_SANITIZE=ON), where a
# run gets a minute and fifteen times its tests' harvest seconds. The runs
# that no typed number reaches (a value the reader refuses, a choice, a
# word) need no sanitizer: -DVEKTEST_SWEEP_PLAIN_VEKTEST=<a plain build's
# bin/vektest> runs them there (settings_sweep.sh's head says which run is
# which). VEKTEST_SWEEP_BUDGET cuts it; VEKTEST_SWEEP_RESUME=1 goes on.
if(VEKTEST_SANITIZE)
  set(VEKTEST_SWEEP_PLAIN_VEKTEST "" CACHE FILEPATH
      "A plain build's vektest for the settings sweep's runs that no typed number reaches")
  add_test(NAME settings_sweep_full
           COMMAND env VEKTEST_SWEEP_JOBS=6 VEKTEST_SWEEP_LIMIT=60 VEKTEST_SWEEP_SLOWDOWN=15 VEKTEST_SWEEP_DIR=sweep_full
                   VEKTEST_SWEEP_PLAIN=${VEKTEST_SWEEP_PLAIN_VEKTEST}
                   bash ${VEKTEST_SETTINGS_DIR}/settings_sweep.sh ${VEKTEST_SETTINGS_TABLE} full 1 2000
           WORKING_DIRECTORY ${VEKTEST_RUN_DIR})
  set_tests_properties(settings_sweep_full PROPERTIES TIMEOUT 10800 LABELS full)
endif()
