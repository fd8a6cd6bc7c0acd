/*
 * cdbcases.cpp - the shared cases of the arithmetic and logic bad-argument
 * tests (cdbcases.h).
 */
#include "cdbcases.h"

// Constant case lists for the bad-argument tests: each case gives the header fields to set, as
// image, field and value, then the fields to show, each list preceded by its length.
#define CDB_U8 VEK_DEPTH_8U
#define CDB_S8 VEK_DEPTH_8S

// Visible to the tests only because cdbcases.h declares it extern first; a const at file scope is
// otherwise local to its file.
const CjFieldCase cdbDepthPairCases[1] = {
    {2, {{0, CJ_DEPTH, CDB_U8}, {1, CJ_DEPTH, CDB_S8}},
     2, {{0, CJ_DEPTH, CJ_SHOW_PLAIN}, {1, CJ_DEPTH, CJ_SHOW_PLAIN}}},
};

const CjFieldCase cdbTripleCases[2] = {
    {3, {{0, CJ_DEPTH, CDB_U8}, {1, CJ_DEPTH, CDB_S8}, {2, CJ_DEPTH, CDB_U8}},
     3, {{0, CJ_DEPTH, CJ_SHOW_PLAIN}, {1, CJ_DEPTH, CJ_SHOW_PLAIN}, {2, CJ_DEPTH, CJ_SHOW_PLAIN}}},
    {3, {{0, CJ_DEPTH, CDB_U8}, {1, CJ_DEPTH, CDB_U8}, {2, CJ_DEPTH, CDB_S8}},
     3, {{0, CJ_DEPTH, CJ_SHOW_PLAIN}, {1, CJ_DEPTH, CJ_SHOW_PLAIN}, {2, CJ_DEPTH, CJ_SHOW_PLAIN}}},
};

// Differs from cdbTripleCases only in CJ_SHOW_ENTRY for image 1.
const CjFieldCase cdbTripleEntryCases[2] = {
    {3, {{0, CJ_DEPTH, CDB_U8}, {1, CJ_DEPTH, CDB_S8}, {2, CJ_DEPTH, CDB_U8}},
     3, {{0, CJ_DEPTH, CJ_SHOW_PLAIN}, {1, CJ_DEPTH, CJ_SHOW_ENTRY}, {2, CJ_DEPTH, CJ_SHOW_PLAIN}}},
    {3, {{0, CJ_DEPTH, CDB_U8}, {1, CJ_DEPTH, CDB_U8}, {2, CJ_DEPTH, CDB_S8}},
     3, {{0, CJ_DEPTH, CJ_SHOW_PLAIN}, {1, CJ_DEPTH, CJ_SHOW_ENTRY}, {2, CJ_DEPTH, CJ_SHOW_PLAIN}}},
};
