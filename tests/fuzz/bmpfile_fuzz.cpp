// Fuzzing of the BMP readers: any bytes at all, handed to them as a file,
// must give a DIB or a refusal, never a crash, an overrun or a leak, and a
// DIB read must lie within the file.
//
// Built with clang it is a libFuzzer target. Built with any other compiler
// (BMPFUZZ_STANDALONE) it is a program that mutates the seed files given on
// its command line deterministically, for a number of seconds or, with
// -runs=N as libFuzzer spells it, for N inputs:
//     bmpfile_fuzz SECONDS|-runs=N SEED.bmp...
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include "bmpfile.h"

static int fuzzFd = -1;
static char fuzzPath[64];

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (fuzzFd < 0) {
        fuzzFd = memfd_create("bmpfuzz", 0);
        if (fuzzFd < 0) abort();
        snprintf(fuzzPath, sizeof(fuzzPath), "/proc/self/fd/%d", fuzzFd);
    }
    if (ftruncate(fuzzFd, 0) != 0 || pwrite(fuzzFd, data, size, 0) != (ssize_t)size) abort();

    BITMAPINFOHEADER* dib = readBmpFile(fuzzPath);
    if (dib) {
        BmpSizes sizes;
        if (!bmpDibSizes(dib, &sizes) || sizes.dibBytes + BMP_FILE_HEADER_SIZE > size) abort();
        free(dib);
    }
    BmpSplit split;
    if (bmpReadSplit(fuzzPath, &split)) {
        if (split.headerBytes + BMP_FILE_HEADER_SIZE + split.pixelBytes > size) abort();
        // Touch every byte the split promises, so that a short area shows.
        volatile unsigned char sum = 0;
        for (uint64_t i = 0; i < split.headerBytes; i++) sum += ((unsigned char*)split.header)[i];
        for (uint64_t i = 0; i < split.pixelBytes; i++) sum += (unsigned char)split.bits[i];
        bmpFreeSplit(&split);
    }
    return 0;
}

#ifdef BMPFUZZ_STANDALONE
#include <time.h>

#include <vector>

static uint32_t state = 12345;

static uint32_t next(void)
{
    state = state * 1103515245u + 12345u;
    return state >> 8;
}

/* A mutation that lies in a header field now and then: the fields that
   carry sizes get extreme values more often than random bytes do. */
static void mutate(std::vector<uint8_t>& bytes)
{
    static const size_t fields[] = {2, 10, 18, 22, 26, 28, 34, 46};
    static const uint32_t extremes[] = {0, 1, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFF, 40, 54, 1078};
    switch (next() % 4) {
    case 0:
        if (!bytes.empty()) bytes[next() % bytes.size()] ^= (uint8_t)(1 << (next() % 8));
        break;
    case 1: {
        size_t at = fields[next() % 8];
        uint32_t v = extremes[next() % 8];
        if (at + 4 <= bytes.size())
            for (int i = 0; i < 4; i++) bytes[at + i] = (uint8_t)(v >> (8 * i));
        break;
    }
    case 2:
        bytes.resize(next() % (bytes.size() + 1));
        break;
    default:
        if (!bytes.empty()) bytes[next() % bytes.size()] = (uint8_t)next();
        break;
    }
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: bmpfile_fuzz SECONDS|-runs=N SEED.bmp...\n");
        return 2;
    }
    long maxRuns = -1;
    double seconds = 0;
    if (strncmp(argv[1], "-runs=", 6) == 0) maxRuns = atol(argv[1] + 6);
    else seconds = atof(argv[1]);
    std::vector<std::vector<uint8_t>> seeds;
    for (int i = 2; i < argc; i++) {
        FILE* f = fopen(argv[i], "rb");
        if (!f) continue;
        std::vector<uint8_t> bytes;
        int c;
        while ((c = fgetc(f)) != EOF && bytes.size() < 65536) bytes.push_back((uint8_t)c);
        fclose(f);
        seeds.push_back(bytes);
    }
    if (seeds.empty()) {
        fprintf(stderr, "bmpfile_fuzz: no seed could be read\n");
        return 2;
    }
    time_t start = time(NULL);
    long runs = 0;
    while (maxRuns >= 0 ? runs < maxRuns : difftime(time(NULL), start) < seconds) {
        std::vector<uint8_t> bytes = seeds[next() % seeds.size()];
        int rounds = 1 + next() % 4;
        for (int r = 0; r < rounds; r++) mutate(bytes);
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        runs++;
    }
    printf("bmpfile_fuzz: %ld inputs, no failure\n", runs);
    return 0;
}
#endif
