/*
 * cmaavals.cpp - the scalar values of the monadic arithmetic and logic
 * tests.
 */
#include "cmaavals.h"
#include "cm_misc.h"

#include <float.h>
#include <stdint.h>
#include <string.h>

void monaRestartValues(MonaSequence* seq, const char* funcName, int depth, int start)
{
    seq->depth = depth;
    seq->start = start;
    seq->floatState = 0.0f;
    if (depth == VEK_DEPTH_32F) return;

    int lo = tvekDepthMin(depth);
    int hi = tvekDepthMax(depth);
    if (strstr(funcName, "Multiply")) {
        lo >>= 2;
        hi >>= 2;
    } else if (strstr(funcName, "Shift")) {
        lo = 0;
        hi = (depth & ~VEK_DEPTH_SIGN) + 1;
    }
    seq->rangeMin = lo;
    seq->rangeMax = hi;
    seq->run1 = lo;
    seq->run2 = lo;
    /* The width is a 32-bit int by definition of the sequence: for the
       whole 32s range it comes out as -1, so that range goes in steps of 1. */
    int32_t width = (int32_t)(uint32_t)((int64_t)hi - (int64_t)lo);
    seq->step = width / 255;
    if (seq->step == 0) seq->step = 1;
}

void monaNextValues(MonaSequence* seq, int dataSet, int* value1, int* value2,
                    float* floatValue)
{
    int k = dataSet - seq->start;

    if (seq->depth == VEK_DEPTH_32F) {
        if (k == 0) {
            *floatValue = FLT_MAX;
        } else if (k == 1) {
            *floatValue = FLT_MIN;
        } else {
            *floatValue = seq->floatState;
            seq->floatState = seq->floatState > 0.0f ? -seq->floatState
                                                     : 0.33f - seq->floatState;
        }
        return;
    }

    /* The edges of the depth's width: unsigned maximum, signed minimum and
       maximum (a 1-bit signed depth does not exist, so 0 and 0). */
    int bits = seq->depth & ~VEK_DEPTH_SIGN;
    int edges = seq->depth == VEK_DEPTH_32S ? 4 : 7;
    int value;
    switch (k < edges ? k : -1) {
    case 0: value = 2147483647; break;
    case 1: value = (int)INT32_MIN; break;
    case 2: value = -1; break;
    case 3: value = 0; break;
    case 4: value = tvekDepthMax(bits); break;
    case 5: value = tvekDepthMin((int)(VEK_DEPTH_SIGN | bits)); break;
    case 6: value = tvekDepthMax((int)(VEK_DEPTH_SIGN | bits)); break;
    default:
        *value1 = seq->run1;
        *value2 = seq->run2;
        {
            int64_t next = (int64_t)seq->run1 + seq->step;
            if (next > seq->rangeMax || next < seq->rangeMin) next = seq->rangeMin;
            seq->run1 = (int)next;
        }
        {
            uint32_t next = (uint32_t)seq->run2 + (uint32_t)seq->step;
            if (next > (uint32_t)seq->rangeMax || next < (uint32_t)seq->rangeMin)
                next = (uint32_t)seq->rangeMin;
            seq->run2 = (int)next;
        }
        return;
    }
    *value1 = value;
    *value2 = value;
}
