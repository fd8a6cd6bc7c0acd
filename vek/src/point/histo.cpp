/*
 * histo.cpp - histograms and look-up tables: vekComputeHisto,
 * vekContrastStretch, vekHistoEqualize.
 *
 * All three are element-wise over the walker's channel spans: the
 * histogram counts each channel's values into a table of the depth's
 * levels, and the other two turn their records into a table of one output
 * per level first, so the walk itself is a look-up per element.  Channel
 * position q of the walk uses the record of the channel's own index
 * (luts[channel], 0-based), never a record beyond those it processes.
 */
#include "vek.h"
#include "core/entry.h"
#include "core/walk.h"
#include "core/rowkernel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

/* Levels of a depth the histogram functions take, 0 for the others. */
int levelsOf(int depth)
{
    switch (depth) {
    case VEK_DEPTH_1U: return 2;
    case VEK_DEPTH_8U: return 256;
    case VEK_DEPTH_16U: return 65536;
    }
    return 0;
}

/* Checks the record for channel c: present, its key and value arrays
 * present (factor too when it is needed), at least two keys, keys rising
 * strictly inside 0..levels. */
bool checkLut(vk::Call& call, VekLUT** lut, int c, int levels, bool needFactor)
{
    const std::string name = "lut[" + std::to_string(c) + "]";
    const VekLUT* t = lut[c];
    if (!t) return VEK_REFUSE(call, name + " is NULL");
    if (!t->key) return VEK_REFUSE(call, name + "->key is NULL");
    if (!t->value) return VEK_REFUSE(call, name + "->value is NULL");
    if (t->num < 2) return VEK_REFUSE(call, name + "->num is less than 2");
    if (needFactor && t->interpolateType != VEK_LUT_LOOKUP && !t->factor)
        return VEK_REFUSE(call, name + "->factor is NULL");
    for (int i = 0; i < t->num; i++) {
        if (t->key[i] < 0 || t->key[i] > levels)
            return VEK_REFUSE(call, name + "->key[" + std::to_string(i) + "] is outside 0.."
                                    + std::to_string(levels));
        if (i > 0 && t->key[i] <= t->key[i - 1])
            return VEK_REFUSE(call, name + "->key[] do not increase");
    }
    return true;
}

/* The channels paired by the walk (position q: source channel src[q],
 * destination channel dst[q]). */
int pairedCount(vk::Walk& walk)
{
    size_t n = SIZE_MAX;
    for (int k = 0; k < walk.count(); k++)
        if (walk.op(k).channels.size() < n) n = walk.op(k).channels.size();
    return n == SIZE_MAX ? 0 : (int)n;
}

/* Common checks of the two functions that map a source into a
 * destination; false when refused. */
bool mapChecks(vk::Call& call, vk::Walk& walk, const VekImage* src, VekImage* dst,
               VekLUT** lut, bool needFactor)
{
    if (walk.source(src, "srcImage") < 0 || walk.dest(dst, "dstImage") < 0) return false;
    if (!lut) return VEK_REFUSE(call, "lut is NULL");
    if (!vk::checkAlphaLast(call, src, "srcImage") || !vk::checkAlphaLast(call, dst, "dstImage")) return false;
    if (src->depth != VEK_DEPTH_8U && src->depth != VEK_DEPTH_16U)
        return VEK_REFUSE(call, "srcImage->depth is not 8u or 16u");
    if (!walk.sameDepth() || !walk.sameOrder() || !walk.sameChannels()) return false;
    const int levels = levelsOf(src->depth);
    const int n = pairedCount(walk);
    for (int q = 0; q < n; q++) {
        if (!checkLut(call, lut, walk.op(0).channels[q], levels, needFactor)) return false;
        if (!needFactor && !checkLut(call, lut, walk.op(1).channels[q], levels, false))
            return false;
    }
    return true;
}

/* Working tables of 65536 levels, kept from call to call on each thread:
 * freeing and taking them again on every call of a loop would hand the
 * memory back to the system and fault it in anew each time. */
struct Scratch {
    std::vector<std::vector<uint16_t>> tables;
    std::vector<std::vector<int64_t>> wide;
};

thread_local Scratch scratch;

std::vector<std::vector<uint16_t>>& scratchTables(int n)
{
    if ((int)scratch.tables.size() < n) scratch.tables.resize((size_t)n);
    return scratch.tables;
}

/* Slot `slot` of the wide tables, cleared to `levels` zeros.  Taking a
 * slot beyond those there are moves the others: call scratchSlots() first
 * when references to several are held at once. */
void scratchSlots(int slots)
{
    if ((int)scratch.wide.size() < slots) scratch.wide.resize((size_t)slots);
}

std::vector<int64_t>& scratchWide(int slot, int levels)
{
    if ((int)scratch.wide.size() <= slot) scratch.wide.resize((size_t)slot + 1);
    scratch.wide[slot].assign((size_t)levels, 0);
    return scratch.wide[slot];
}

/* Runs the per-channel tables over the walk: destination = table[q][source];
 * a channel position with an empty table is not written. */
void applyTables(vk::Walk& walk, int depth, const std::vector<std::vector<uint16_t>>& tables)
{
    walk.spans([&](const vk::Span& s) {
        if (tables[s.q].empty()) return;
        const uint16_t* t = tables[s.q].data();
        if (depth == VEK_DEPTH_8U)
            vk::map1<uint8_t>(s, 0, 1, [t](uint8_t a) { return (uint8_t)t[a]; });
        else
            vk::map1<uint16_t>(s, 0, 1, [t](uint16_t a) { return t[a]; });
    }, vk::kSpanChannels);
}

/* The output of each level through one record, as vekContrastStretch
 * applies it. */
void stretchTable(const VekLUT* t, int levels, std::vector<uint16_t>& out)
{
    const uint32_t low = levels == 256 ? 0xFFu : 0xFFFFu;
    out.resize((size_t)levels);
    const int last = t->num - 1;
    int bin = 0;
    for (int v = 0; v < levels; v++) {
        if (v < t->key[0] || v >= t->key[last]) {
            out[v] = (uint16_t)v;
            continue;
        }
        while (v >= t->key[bin + 1]) bin++;
        uint32_t r;
        if (t->interpolateType == VEK_LUT_LOOKUP)
            r = (uint32_t)t->value[bin];
        else   /* 32-bit arithmetic that wraps, of which the low bits are kept */
            r = (uint32_t)t->value[bin]
              + (uint32_t)t->factor[bin] * (uint32_t)(v - t->key[bin]);
        out[v] = (uint16_t)(r & low);
    }
}

} // namespace

extern "C" {

VEK_API void vekComputeHisto(const VekImage* srcImage, VekLUT** lut)
VEK_ENTRY {
    vk::Call call("vekComputeHisto");
    vk::Walk walk(call);
    if (walk.source(srcImage, "srcImage") < 0) return;
    if (!lut) {
        VEK_REFUSE(call, "lut is NULL");
        return;
    }
    if (!vk::checkAlphaLast(call, srcImage, "srcImage")) return;
    const int levels = levelsOf(srcImage->depth);
    if (!levels) {
        VEK_REFUSE(call, "srcImage->depth is not 1u, 8u or 16u");
        return;
    }
    const bool bits = srcImage->depth == VEK_DEPTH_1U;
    std::vector<int> channels = bits ? std::vector<int>{0} : walk.op(0).channels;
    for (int c : channels)
        if (!checkLut(call, lut, c, levels, false)) return;

    std::vector<int64_t*> counts;
    for (size_t q = 0; q < channels.size(); q++)
        counts.push_back(scratchWide((int)q, levels).data());
    if (bits) {
        int64_t* cnt = counts[0];
        walk.elements([cnt](vk::Elem& e) { cnt[e.bits(0) ? 1 : 0]++; });
    } else {
        walk.spans([&](const vk::Span& s) {
            int64_t* cnt = counts[s.q];
            const int64_t step = s.step[0];
            if (srcImage->depth == VEK_DEPTH_8U) {
                vk::CPtr<uint8_t> p = (vk::CPtr<uint8_t>)s.p[0];
                for (int i = 0; i < s.n; i++) cnt[p[i * step]]++;
            } else {
                vk::CPtr<uint16_t> p = (vk::CPtr<uint16_t>)s.p[0];
                for (int i = 0; i < s.n; i++) cnt[p[i * step]]++;
            }
        }, vk::kSpanChannels);
    }
    if (call.failed) return;

    for (size_t q = 0; q < channels.size(); q++) {
        VekLUT* t = lut[channels[q]];
        const int64_t* cnt = counts[q];
        for (int i = 0; i + 1 < t->num; i++) {
            int64_t sum = 0;
            for (int v = t->key[i]; v < t->key[i + 1]; v++) sum += cnt[v];
            t->value[i] = (int)sum;
        }
    }
} VEK_EXIT

VEK_API void vekContrastStretch(const VekImage* srcImage, VekImage* dstImage, VekLUT** lut)
VEK_ENTRY {
    vk::Call call("vekContrastStretch");
    vk::Walk walk(call);
    if (!mapChecks(call, walk, srcImage, dstImage, lut, true)) return;
    const int levels = levelsOf(srcImage->depth);
    const int n = pairedCount(walk);
    std::vector<std::vector<uint16_t>>& tables = scratchTables(n);
    for (int q = 0; q < n; q++) stretchTable(lut[walk.op(0).channels[q]], levels, tables[q]);
    applyTables(walk, srcImage->depth, tables);
} VEK_EXIT

VEK_API void vekHistoEqualize(const VekImage* srcImage, VekImage* dstImage, VekLUT** lut)
VEK_ENTRY {
    vk::Call call("vekHistoEqualize");
    vk::Walk walk(call);
    if (!mapChecks(call, walk, srcImage, dstImage, lut, false)) return;
    const int levels = levelsOf(srcImage->depth);
    const int n = pairedCount(walk);

    /* Every map and equalized histogram is made from the source records
     * before any destination record is rewritten: in place the two may be
     * the same record. */
    std::vector<std::vector<uint16_t>>& tables = scratchTables(n);
    std::vector<int64_t*> equalized((size_t)n);
    scratchSlots(2 * n + 2);
    for (int q = 0; q < n; q++) {
        const VekLUT* t = lut[walk.op(0).channels[q]];
        std::vector<int64_t>& cum = scratchWide(2 * n, levels);
        for (int j = 1; j < t->num; j++) {
            const int lo = t->key[j - 1], hi = t->key[j], w = hi - lo;
            const int64_t count = t->value[j - 1];
            if (w < 2) {
                cum[hi - 1] = count;
                continue;
            }
            for (int l = lo; l <= hi - 2; l++) cum[l] = count / w;
            cum[hi - 1] = count / w + count % w;
        }
        std::vector<int64_t>& hist = scratchWide(2 * n + 1, levels);
        hist = cum;
        for (int l = 1; l < levels; l++) cum[l] += cum[l - 1];
        const int64_t total = cum[levels - 1];
        std::vector<uint16_t>& map = tables[q];
        map.assign((size_t)levels, 0);
        for (int l = 0; l < levels; l++) map[l] = (uint16_t)l;
        equalized[q] = scratchWide(q, levels).data();
        if (total == 0) {   /* nothing to equalize: the destination stays */
            map.clear();
            continue;
        }
        const double scale16 = 65535.0 / (double)total;
        for (int l = 0; l < levels; l++)
            map[l] = levels == 256 ? (uint16_t)(cum[l] * 255 / total)
                                   : (uint16_t)(scale16 * (double)cum[l]);
        for (int l = 0; l < levels; l++) equalized[q][map[l]] += hist[l];
    }

    applyTables(walk, srcImage->depth, tables);
    if (call.failed) return;

    for (int q = 0; q < n; q++) {
        VekLUT* t = lut[walk.op(1).channels[q]];
        for (int i = 0; i + 1 < t->num; i++) {
            int64_t sum = 0;
            for (int l = t->key[i]; l < t->key[i + 1]; l++) sum += equalized[q][l];
            t->value[i] = (int)sum;
        }
    }
} VEK_EXIT

} // extern "C"
