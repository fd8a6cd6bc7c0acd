/*
 * tstreg.cpp - test registration.
 */
#include "tstcore.h"

#include <stdlib.h>

// Head of the singly linked list of records; it stays NULL until the first registration succeeds.
TstTest* tstTestList = NULL;
int tstRunFlag = 0;

// Appends a record and returns 0 while tstRunFlag is 0; otherwise adds nothing and returns the
// flag. The strings are stored as pointers, not copied, so they must outlive the record. When
// calloc fails, the list stays unchanged and the result is still 0.
int tstRegisterTestArg(const char* funcName, const char* testName,
                       const char* testClass, TstBody body, intptr_t bodyArg,
                       const char* bodyName, const char* testFile,
                       int testLine, int callWithArg)
{
    /* During the run a self-registering body learns here that it is to run. */
    if (tstRunFlag != 0) return tstRunFlag;

    TstTest* test = (TstTest*)calloc(1, sizeof(TstTest));
    if (!test) return tstRunFlag;
    test->next = NULL;
    test->funcName = funcName;
    test->testName = testName;
    test->testClass = testClass;
    test->body = body;
    test->bodyArg = bodyArg;
    test->bodyName = bodyName;
    test->testFile = testFile;
    test->testLine = testLine;
    test->spare = 0;
    test->callWithArg = callWithArg;
    test->result = TST_UNDEF;

    if (!tstTestList) {
        tstTestList = test;
    } else {
        // Walking to the tail keeps the list in registration order.
        TstTest* tail = tstTestList;
        while (tail->next) tail = tail->next;
        tail->next = test;
    }
    return tstRunFlag;
}

int tstRegisterTest(const char* funcName, const char* testName,
                    const char* testClass, TstBody body, const char* bodyName,
                    const char* testFile, int testLine)
{
    // Both the argument and callWithArg are 0 for a body registered this way.
    return tstRegisterTestArg(funcName, testName, testClass, body, 0, bodyName,
                              testFile, testLine, 0);
}
