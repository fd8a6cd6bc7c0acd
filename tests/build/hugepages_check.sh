#!/usr/bin/env bash
# The compilers' huge-page library (tools/hugepages.c) marks the large
# anonymous memory of the program it is preloaded into, and a compile with it
# writes the same object as one without it.
#
#   hugepages_check.sh <library> <C compiler> <C++ compiler> <source> <work dir>
set -euo pipefail
lib=$1 cc=$2 cxx=$3 src=$4 work=$5
mkdir -p "$work"

# A program that maps 4 MiB, touches it and says whether the mapping is
# marked for huge pages ("hg" among its flags).
cat > "$work/marked.c" <<'C'
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
int main(void)
{
    size_t n = (size_t)4 << 20;
    char* p = mmap(NULL, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return 2;
    memset(p, 1, n);
    char line[512], want[64];
    snprintf(want, sizeof want, "%lx-", (unsigned long)p);
    FILE* f = fopen("/proc/self/smaps", "r");
    int in = 0, marked = 0;
    while (f && fgets(line, sizeof line, f)) {
        if (strchr(line, '-') && strncmp(line, want, strlen(want)) == 0) in = 1;
        else if (in && strncmp(line, "VmFlags:", 8) == 0) { marked = strstr(line, " hg") != NULL; break; }
    }
    printf("%s\n", marked ? "marked" : "plain");
    return 0;
}
C
"$cc" -O1 -o "$work/marked" "$work/marked.c"
plain=$("$work/marked")
with=$(LD_PRELOAD="$lib" "$work/marked")
echo "without the library: $plain; with it: $with"
[ "$plain" = plain ] && [ "$with" = marked ] || { echo "FAIL: the mapping is not marked"; exit 1; }

"$cxx" -O2 -g -c -o "$work/plain.o" "$src"
LD_PRELOAD="$lib" GLIBC_TUNABLES=glibc.malloc.hugetlb=1 "$cxx" -O2 -g -c -o "$work/preloaded.o" "$src"
cmp "$work/plain.o" "$work/preloaded.o" || { echo "FAIL: the objects differ"; exit 1; }
echo "the same object with and without the library"
