/*
 * tstexc.cpp - processor exceptions in test bodies: the names
 * of the 22 codes, the filter of the guards, the current exception text,
 * and the guarded call that test code uses for calls of its own.
 */
#include "tstcore.h"
#include "plexc.h"

#include <stddef.h>

// Names processor exceptions and decides which of them a guard takes. platTry hands a code to a
// filter, which ends in tstExceptionFilter; a code found in this table leaves its name as the
// current text, which runPass in tstmain.cpp prints and then clears. Adding an entry therefore
// also makes the guards accept that code.
static const struct {
    unsigned code;
    const char* name;
} exceptionNames[] = {
    {0x80000002u, "Data type misalignment"},
    {0x80000003u, "Breakpoint"},
    {0x80000004u, "Single step"},
    {0xC0000005u, "Access violation"},
    {0xC000001Du, "Illegal instruction"},
    {0xC0000025u, "Noncontinuable exception"},
    {0xC000008Cu, "Array bounds exceeded"},
    {0xC000008Du, "Float denormal operand"},
    {0xC000008Eu, "Float divide by zero"},
    {0xC000008Fu, "Float inexact result"},
    {0xC0000090u, "Float invalid operation"},
    {0xC0000091u, "Float overflow"},
    {0xC0000092u, "Float stack check"},
    {0xC0000093u, "Float underflow"},
    {0xC0000094u, "Integer divide by zero"},
    {0xC0000095u, "Integer overflow"},
    {0xC0000096u, "Privileged instruction"},
    {0xC00000FDu, "Stack overflow"},
    {TST_EXC_BADARG, "Bad value of argument"},
    {TST_EXC_NULLPTR, "Argument is a null pointer"},
    {TST_EXC_INCOMPATIBLE, "Images are not compatible for transform"},
    {TST_EXC_NOMEM, "No memory to perform test"},
};

// Only the pointer is kept, so the text must outlive its use; the table's names are literals and
// do.
static const char* exceptionText = NULL;

const char* tstExceptionName(unsigned code)
{
    for (const auto& entry : exceptionNames)
        if (entry.code == code) return entry.name;
    return NULL;
}

int tstExceptionFilter(unsigned code, int fatal)
{
    // The fatal case exits before the lookup, so even a code without a name ends the run with 13.
    if (fatal) platExitNow(13);
    const char* name = tstExceptionName(code);
    if (!name) return 0;
    excSetText(name);
    return 1;
}

void excSetText(const char* text) { exceptionText = text; }
const char* excGetText(void) { return exceptionText; }
void excClearText(void) { exceptionText = NULL; }

void tstRaiseException(unsigned code)
{
    platRaise(code);
}

static int bodyFilter(unsigned code)
{
    return tstExceptionFilter(code, 0);
}

unsigned tstGuardedCall(void (*fn)(void* arg), void* arg)
{
    // The text set by the filter stays after the return, until excClearText or another named
    // exception replaces it.
    return platTry(fn, arg, bodyFilter);
}
