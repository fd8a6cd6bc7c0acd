// Text of the files and streams the test system writes, for the tests of
// the test system.
#ifndef TST_TEXT_H
#define TST_TEXT_H

#include <stdio.h>

#include <fstream>
#include <sstream>
#include <string>

// The whole file at path; "" when it cannot be read.
inline std::string slurp(const std::string& path)
{
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Everything written to f so far; f is left at its end, ready for more
// writes.
inline std::string streamText(FILE* f)
{
    fflush(f);
    rewind(f);
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    fseek(f, 0, SEEK_END);
    return s;
}

#endif
