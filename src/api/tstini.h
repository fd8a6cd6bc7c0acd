/*
 * tstini.h - the parameters file.
 *
 * The file holds sections "[name]" of "key=value" lines; a value may end in
 * a comment from "//" on. It is loaded into memory when first needed and
 * rewritten whole after each change.
 *
 * A place, file[section]key, names where a read or write command goes;
 * each part is optional. An empty file is the current
 * parameters file (tstIniFileName); an empty section is the current test's
 * (funcName.testClass.bodyName), a section beginning with '.' is appended
 * to it, any other is used as it stands; an empty key is the parameter's
 * own name.
 */
#ifndef TSTINI_H
#define TSTINI_H

/* The parameters file's name (default: base + ".ini"; option -i). */
extern char* tstIniFileName;

/* Size of the buffer that tstReadIniKey returns. */
#define TST_INI_VALUE_SIZE 1024

typedef struct _TstIniKey {
    struct _TstIniKey* next;
    char* key;
    char* value;
} TstIniKey;

typedef struct _TstIniSection {
    struct _TstIniSection* next;
    char* name;        /* NULL for the lines before the first header */
    TstIniKey* keys;
} TstIniSection;

/* 1 loaded (or already the loaded file), 0 the file cannot be opened; a
   file that cannot be opened reads as empty. */
int tstLoadIni(const char* path);
/* Remembers place as the last place given and resolves it. When
   place names a key, it is copied into key (keySize bytes); otherwise key
   is left as the caller filled it. 0 for unbalanced brackets, else 1. */
int tstResolveSection(const char* place, char* key, int keySize);
/* The place given last ("" before the first). */
const char* tstIniLastPlace(void);
/* The value of key under place, comment cut and trimmed, in a buffer that
   the next call overwrites; NULL when the file, section or key is missing
   or the value is empty. */
const char* tstReadIniKey(const char* place, char* key, int keySize);
/* Copies the value (or def when there is none) into out; returns the
   length copied. section NULL: the current test's; file NULL: the current
   parameters file. */
int tstIniGet(const char* section, const char* key, const char* def,
              char* out, int size, const char* file);
/* Writes key as "value <blanks>//first help line" under the file and
   section of the last resolved place. Returns 0. */
int tstWriteIniKey(const char* key, const char* value, const char* help);
/* Sets key to value in section (a value of "" keeps an existing key as it
   is), deletes the key when value is NULL, the section when key is NULL,
   then rewrites the file. The new file is written beside the old one and
   renamed over it, so that the file is never lost half-written. Returns 0,
   or -1 when the file was not rewritten (the change stays in memory). */
int tstUpdateIni(const char* section, const char* key, const char* value,
                 const char* file);
/* Writes the loaded database to path. 1 written, 0 cannot be created. */
int tstWriteIni(const char* path);
/* Frees the database and the remembered place. */
void tstFreeIni(void);

#endif
