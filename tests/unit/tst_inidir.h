// A parameters file of the test's own, for the tests of the parameters file
// and the parameter reads.
#ifndef TST_INIDIR_H
#define TST_INIDIR_H

#include <stdlib.h>
#include <string.h>

#include <string>

#include "tstcore.h"
#include "tstini.h"

// Makes a fresh directory from dirTemplate (mkdtemp's "XXXXXX" form) and
// names "suite.ini" in it as the parameters file, in section F.C.B, with
// paging off. The directory goes to *dir and the file's path to *iniPath.
inline void useOwnIniFile(char* dirTemplate, std::string* dir, std::string* iniPath)
{
    *dir = mkdtemp(dirTemplate);
    *iniPath = *dir + "/suite.ini";
    free(tstIniFileName);  // the name an earlier command line gave
    tstIniFileName = strdup(iniPath->c_str());
    free(tstSectionName);
    tstSectionName = strdup("F.C.B");
    tstSetPageLength(0);
}

#endif
