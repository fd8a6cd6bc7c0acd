/*
 * cm_twist.cpp - colour twists from twist definitions.
 */
#include "cm_twist.h"
#include "cm_kernel.h"
#include "cm_misc.h"
#include "tstcore.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Reads a twist definition word by word, collects the sixteen integers and the scaling value, and
// has the library build the twist from them. Words come from tvekNextToken, so keywords match in
// either case. A bad definition is reported and yields NULL before the library is called; a
// refusal by the library is reported afterwards from its error status.
#define TWIST_SOURCE "cm_in"
#define TWIST_NAME_SIZE 32

static void badTwistWord(const char* word)
{
    char message[320];
    // The precision caps the word so the message always fits: 37 characters of text, at most 256
    // of the word, the full stop and the terminator make 295 of 320.
    snprintf(message, sizeof message, "Bad lexem in Color Twist definition: %.256s.", word);
    tvekError(TST_ERR_SYNTAX, "tvekCreateColorTwist", message, TWIST_SOURCE, 1872);
}

int setTwistData(const char** cursor, int data[16])
{
    // On failure the integers read so far remain in data.
    for (int i = 0; i < 16; ++i) {
        const char* word = tvekNextToken(cursor, TVEK_TWIST_SEPARATORS);
        if (!word || !tvekIsNumber(word)) {
            tvekError(TST_ERR_SYNTAX, "setTwistData",
                      "Bad lexem in Color Twist definition: data length < 16", TWIST_SOURCE, 1906);
            return 0;
        }
        data[i] = atoi(word);
    }
    return 1;
}

VekColorTwist* tvekCreateColorTwist(const char* definition)
{
    const char* cursor = definition ? definition : "";
    int data[16] = {0};
    int scaling = 0;
    bool haveData = false;
    char name[TWIST_NAME_SIZE] = "";
    bool haveName = false;
    for (;;) {
        const char* word = tvekNextToken(&cursor, TVEK_TWIST_SEPARATORS);
        if (!word) break;
        if (!strcmp(word, "d")) {
            if (!setTwistData(&cursor, data)) return NULL;
            haveData = true;
        } else if (!strcmp(word, "sv")) {
            const char* value = tvekNextToken(&cursor, TVEK_TWIST_SEPARATORS);
            // Without a word after "sv" the scaling value stays as it was, 0 by default.
            if (value) scaling = atoi(value);
        } else if (!haveName) {
            // The name is copied, cut to 31 characters, because word's ring slot may be reused as
            // later words are read. It serves only the report of a definition without "d".
            snprintf(name, sizeof name, "%s", word);
            haveName = true;
        } else {
            badTwistWord(word);
            return NULL;
        }
    }
    if (!haveData) {
        badTwistWord(name);
        return NULL;
    }
    VekColorTwist* twist = vekCreateColorTwist(data, scaling);
    if (twist) return twist;
    /* The library says why it made none: memory (-4), or a twist it
       refuses. */
    const int status = vekGetErrStatus();
    if (status == -4) {
        tvekError(TST_ERR_NOMEM, "tvekCreateColorTwist", "No memory", TWIST_SOURCE, 1865);
    } else {
        char message[128];
        snprintf(message, sizeof message, "The library refused the twist of scaling value %d: %s",
                 scaling, vekErrorStr(status));
        tvekError(TST_ERR_BADARG, "tvekCreateColorTwist", message, TWIST_SOURCE, 1865);
    }
    return NULL;
}

VekColorTwist* tvekDeleteColorTwist(VekColorTwist* twist)
{
    vekDeleteColorTwist(twist);
    return NULL;
}

char* tvekTwistKeyword(const char** cursor)
{
    char* word = tvekNextToken(cursor, TVEK_TWIST_SEPARATORS);
    // Only the temporary copy is emptied, so the definition stays intact and the caller can tell
    // another word from the end of the text.
    if (word && strcmp(word, "d") != 0 && strcmp(word, "sv") != 0) word[0] = '\0';
    return word;
}
