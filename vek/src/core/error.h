/*
 * error.h - how library functions refuse a call.
 *
 * A library function makes one Call record on entry and raises every error
 * through it.  Raising sets the calling thread's error status to what the
 * handler returns (to the raised status where the handler throws or jumps
 * away), and in error mode 0 ends the program.  A call that raises nothing
 * leaves the status as it found it.
 */
#ifndef VEK_SRC_ERROR_H
#define VEK_SRC_ERROR_H

#include <string>

namespace vk {

/* Status codes.  -1 and -8 are backtrace entries and do not change the
 * status; -5 (and, by the protocol, everything from -9 down) is a bad
 * argument; the others are failures that a caller cannot fix by passing
 * other arguments. */
enum {
    kStsOk        = 0,
    kStsBackTrace = -1,
    kStsError     = -2,
    kStsInternal  = -3,
    kStsNoMem     = -4,
    kStsBadArg    = -5,
    kStsBadFunc   = -6,
    kStsCallBack  = -7,
    kStsAutoTrace = -8
};

/* Hands one error to the installed handler; returns the handler's result. */
int raiseError(int status, const char* funcName, const char* context,
               const char* file, int line);

/* How many errors (backtrace entries aside) the calling thread has raised
 * so far.  A function that runs other library functions as its steps
 * compares it around a step to learn whether the step refused, whatever
 * status the handler left; other threads' refusals do not count. */
unsigned long raisedCount();

struct Call {
    explicit Call(const char* name) : func(name) {}
    const char* func;
    bool failed = false;
    /* Raises status for this call; file may be a full path. */
    int raise(int status, const char* context, const char* file, int line);
};

} // namespace vk

/* Raise through a Call, naming this source line. */
#define VEK_RAISE(call, status, context) \
    ((call).raise((status), (context), __FILE__, __LINE__))

namespace vk {
inline const char* contextText(const char* context) { return context; }
inline const char* contextText(const std::string& context) { return context.c_str(); }
/* What a refusing check gives its caller, whatever the handler returned. */
inline bool refused(int) { return false; }
} // namespace vk

/* Refuse the call (a bad argument, or the status given), naming the
 * refusing check's own source line; false, for checks that return whether
 * the arguments hold. */
#define VEK_REFUSE_AS(call, status, context) \
    vk::refused((call).raise((status), vk::contextText(context), __FILE__, __LINE__))
#define VEK_REFUSE(call, context) VEK_REFUSE_AS(call, vk::kStsBadArg, context)

#endif
