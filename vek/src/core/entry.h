/*
 * entry.h - what every function of the C interface goes through.
 *
 * A caller of the C interface cannot catch a C++ exception: one that left
 * libvek would end the caller's program.  Each VEK_API function is written
 *
 *     VEK_API void vekName(...)
 *     VEK_ENTRY {
 *         ...
 *     } VEK_EXIT
 *
 * (VEK_EXIT_RETURN(value) for a function that returns a value: what it
 * returns on failure; VEK_EXIT_STATUS for one that returns its status).
 * An exception that reaches the function's end is caught there and raised
 * as a status in the function's name: memory that could not be had
 * (std::bad_alloc, or std::length_error from a count no allocation can
 * hold) as -4, anything else as -3.  The status is raised after the
 * exception is done with, so a handler that ends the program or jumps away
 * leaves no exception behind.  A thread's forced unwinding is not an error
 * and goes on through.  Work that can fail for want of memory is had before
 * the destination is written, so such a call leaves it as it was.
 */
#ifndef VEK_SRC_ENTRY_H
#define VEK_SRC_ENTRY_H

#include <cxxabi.h>

namespace vk {

/* What an exception that reached an entry point's end is raised as. */
class Escape {
public:
    /* Takes the exception being handled; call only inside a handler. */
    void take() noexcept;
    /* Raises what take() found, if anything, in func's name. */
    void raise(const char* func, const char* file, int line)
    {
        if (status_) raiseEscape(func, file, line);
    }

    /* The status a call that returns one gives back: the error status the
     * handler left, or the status raised where the handler left none. */
    int outcome() const;

private:
    void raiseEscape(const char* func, const char* file, int line);
    int status_ = 0;
    char context_[120];
};

} // namespace vk

#define VEK_ENTRY \
    { \
        ::vk::Escape vekEscape_; \
        try
#define VEK_EXIT_CATCH \
        catch (::abi::__forced_unwind&) { throw; } \
        catch (...) { vekEscape_.take(); } \
        vekEscape_.raise(__func__, __FILE__, __LINE__);
#define VEK_EXIT VEK_EXIT_CATCH }
#define VEK_EXIT_RETURN(failed) VEK_EXIT_CATCH return (failed); }
#define VEK_EXIT_STATUS VEK_EXIT_CATCH return vekEscape_.outcome(); }

#endif
