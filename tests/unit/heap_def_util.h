// Shared fixture of the tests that build library objects from definitions:
// reports go to the result list, the error states start at 0, and the
// temporary strings are freed after each test.
#ifndef HEAP_DEF_UTIL_H
#define HEAP_DEF_UTIL_H

#include <gtest/gtest.h>

#include "cm_misc.h"
#include "tst.h"

class DefinitionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tstErrMode = 1;
        tstErrStatus = 0;
        vekSetErrStatus(0);
        tvekClearErrorText();
    }
    void TearDown() override
    {
        vekSetErrStatus(0);
        tvekTempStringsFree();
    }
};

#endif
