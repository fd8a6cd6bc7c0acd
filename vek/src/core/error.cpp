/*
 * error.cpp - the library's error status, error mode and error handlers.
 */
#include "vek.h"
#include "core/entry.h"
#include "core/error.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <exception>
#include <new>
#include <stdexcept>

namespace {

/* What a call reads back of its own errors belongs to the thread that made
 * it: another thread's refusals neither change it nor count in it.  The
 * mode and the handler are the process's. */
thread_local int gStatus = 0;
thread_local unsigned long gRaised = 0;
std::atomic<int> gMode{VEK_ERRMODE_REPORT};
std::atomic<VekErrorCallBack> gHandler{vekStdErrReport};

bool isTrace(int status)
{
    return status == vk::kStsBackTrace || status == vk::kStsAutoTrace;
}

const char* baseName(const char* path)
{
    if (!path) return path;
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

int printReport(int status, const char* funcName, const char* context,
                const char* file, int line)
{
    if (gMode == VEK_ERRMODE_SILENT) return status;
    const char* name = funcName && *funcName ? funcName : "<unknown>";
    if (isTrace(status))
        std::fprintf(stderr, "\tcalled from %s", name);
    else
        std::fprintf(stderr, "VEK Error: %s in function %s", vekErrorStr(status), name);
    if (context && *context) std::fprintf(stderr, ", %s", context);
    if ((file && *file) || line > 0)
        std::fprintf(stderr, " [%s:%d]", file ? file : "", line);
    std::fprintf(stderr, "\n");
    std::fflush(stderr);
    return status;
}

} // namespace

namespace vk {

int raiseError(int status, const char* funcName, const char* context,
               const char* file, int line)
{
    VekErrorCallBack handler = gHandler.load();
    if (!handler) handler = vekStdErrReport;
    const bool trace = isTrace(status);
    if (!trace) {
        gRaised++;
        /* Set before the handler runs, so that it stands where the handler
         * jumps away or throws. */
        gStatus = status;
    }
    /* The handler is the caller's code: an exception from it ends here with
     * the raised status standing.  It never unwinds through the library
     * (which releases tiles from destructors) or out of the C interface,
     * and the handler is not asked again about its own exception. */
    int result = status;
    try {
        result = handler(status, funcName, context, file, line);
    } catch (abi::__forced_unwind&) {
        throw;
    } catch (...) {
    }
    if (trace) return result;
    gStatus = result;
    /* A handler of the caller's may return even in mode 0; the mode holds. */
    if (gMode == VEK_ERRMODE_LEAF && status < 0) {
        std::fflush(nullptr);
        std::exit(1);
    }
    return result;
}

unsigned long raisedCount() { return gRaised; }

int Call::raise(int status, const char* context, const char* file, int line)
{
    /* One refusal, one handler call: what fails after the call has refused
     * (every tile a walk hands back to a callback that keeps failing, a
     * second walk's release) follows from it, and the first error's status
     * and words stand. */
    if (failed && !isTrace(status)) return gStatus;
    failed = true;
    return raiseError(status, func, context, baseName(file), line);
}

void Escape::take() noexcept
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        status_ = kStsNoMem;
        std::snprintf(context_, sizeof context_, "no memory for the call's work");
    } catch (const std::length_error&) {
        /* A count past what any allocation holds. */
        status_ = kStsNoMem;
        std::snprintf(context_, sizeof context_, "no memory for the call's work");
    } catch (const std::exception& e) {
        status_ = kStsInternal;
        std::snprintf(context_, sizeof context_, "an exception ended the call: %s", e.what());
    } catch (...) {
        status_ = kStsInternal;
        std::snprintf(context_, sizeof context_, "an exception ended the call");
    }
}

int Escape::outcome() const
{
    return gStatus < 0 ? gStatus : status_;
}

void Escape::raiseEscape(const char* func, const char* file, int line)
{
    raiseError(status_, func, context_, baseName(file), line);
}

} // namespace vk

extern "C" {

VEK_API int vekGetErrStatus(void) VEK_ENTRY { return gStatus; } VEK_EXIT_RETURN(gStatus)

VEK_API void vekSetErrStatus(int status) VEK_ENTRY { gStatus = status; } VEK_EXIT

VEK_API int vekGetErrMode(void) VEK_ENTRY { return gMode; } VEK_EXIT_RETURN(gMode)

VEK_API void vekSetErrMode(int mode)
VEK_ENTRY {
    if (mode < VEK_ERRMODE_LEAF || mode > VEK_ERRMODE_SILENT) {
        vk::Call call("vekSetErrMode");
        VEK_RAISE(call, vk::kStsBadArg, "mode is not 0, 1 or 2");
        return;
    }
    gMode = mode;
} VEK_EXIT

VEK_API const char* vekErrorStr(int status)
VEK_ENTRY {
    switch (status) {
    case vk::kStsOk:        return "No Error";
    case vk::kStsBackTrace: return "Backtrace";
    case vk::kStsError:     return "Unspecified error";
    case vk::kStsInternal:  return "Internal error";
    case vk::kStsNoMem:     return "Insufficient memory";
    case vk::kStsBadArg:    return "Bad argument";
    case vk::kStsBadFunc:   return "Unsupported function";
    case vk::kStsCallBack:  return "Tile callback failed";
    case vk::kStsAutoTrace: return "Autotrace call";
    }
    return status < 0 ? "Unknown error" : "Unknown status";
} VEK_EXIT_RETURN(nullptr)

VEK_API int vekError(int status, const char* funcName, const char* context,
                     const char* file, int line)
VEK_ENTRY {
    return vk::raiseError(status, funcName, context, file, line);
} VEK_EXIT_STATUS

VEK_API VekErrorCallBack vekRedirectError(VekErrorCallBack handler)
VEK_ENTRY {
    return gHandler.exchange(handler ? handler : vekStdErrReport);
} VEK_EXIT_RETURN(nullptr)

VEK_API int vekNulDevReport(int status, const char*, const char*, const char*, int)
VEK_ENTRY {
    return status;
} VEK_EXIT_STATUS

VEK_API int vekStdErrReport(int status, const char* funcName,
                            const char* context, const char* file, int line)
VEK_ENTRY {
    return printReport(status, funcName, context, file, line);
} VEK_EXIT_STATUS

VEK_API int vekGuiBoxReport(int status, const char* funcName,
                            const char* context, const char* file, int line)
VEK_ENTRY {
    return printReport(status, funcName, context, file, line);
} VEK_EXIT_STATUS

} // extern "C"
