/*
 * tstini.cpp - the parameters file: loading, lookup, and the rewrite after
 * a change.
 */
#include "tstini.h"
#include "tstcore.h"
#include "tstmem.h"
#include "tststr.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

char* tstIniFileName = NULL;

/* The database: the file it was loaded from and its sections in file
   order. iniIncomplete is set when the file exists but could not be read
   whole; such a database is never written back over it, since that would
   throw away what was not read. */
static char* iniLoadedName = NULL;
static TstIniSection* iniSections = NULL;
static int iniIncomplete = 0;

/* The place given last, and where it resolved to. */
static std::string iniLastPlace;
static std::string iniFile;
static std::string iniSection;

static char iniValue[TST_INI_VALUE_SIZE];

static void iniFreeDatabase(void)
{
    while (iniSections) {
        TstIniSection* s = iniSections;
        iniSections = s->next;
        while (s->keys) {
            TstIniKey* k = s->keys;
            s->keys = k->next;
            tstFree(k->key);
            tstFree(k->value);
            tstFree(k);
        }
        tstFree(s->name);
        tstFree(s);
    }
    iniLoadedName = (char*)tstFree(iniLoadedName);
    iniIncomplete = 0;
}

void tstFreeIni(void)
{
    iniFreeDatabase();
    std::string().swap(iniLastPlace);
    std::string().swap(iniFile);
    std::string().swap(iniSection);
}

static int sameName(const char* a, const char* b)
{
    if (!a || !b) return a == b;
    return strcmp(a, b) == 0;
}

static TstIniSection* iniFindSection(const char* name)
{
    for (TstIniSection* s = iniSections; s; s = s->next)
        if (sameName(s->name, name)) return s;
    return NULL;
}

static TstIniKey* iniFindKey(TstIniSection* s, const char* key)
{
    for (TstIniKey* k = s ? s->keys : NULL; k; k = k->next)
        if (strcmp(k->key, key) == 0) return k;
    return NULL;
}

static TstIniSection* iniAddSection(const char* name)
{
    TstIniSection* s =
        (TstIniSection*)tstmAlloc(sizeof(TstIniSection), __FILE__, __LINE__);
    if (!s) return NULL;
    s->next = NULL;
    s->keys = NULL;
    s->name = NULL;
    if (name && !(s->name = StringDup(name))) {
        tstFree(s);
        return NULL;
    }
    TstIniSection** tail = &iniSections;
    while (*tail) tail = &(*tail)->next;
    *tail = s;
    return s;
}

/* Adds key or replaces its value; 0 when memory ran out. */
static int iniSetKey(TstIniSection* s, const char* key, const char* value)
{
    TstIniKey* k = iniFindKey(s, key);
    if (k) {
        char* v = StringDup(value);
        if (!v) return 0;
        tstFree(k->value);
        k->value = v;
        return 1;
    }
    k = (TstIniKey*)tstmAlloc(sizeof(TstIniKey), __FILE__, __LINE__);
    if (!k) return 0;
    k->next = NULL;
    k->key = StringDup(key);
    k->value = StringDup(value);
    if (!k->key || !k->value) {
        tstFree(k->key);
        tstFree(k->value);
        tstFree(k);
        return 0;
    }
    TstIniKey** tail = &s->keys;
    while (*tail) tail = &(*tail)->next;
    *tail = k;
    return 1;
}

static void iniDeleteKey(TstIniSection* s, const char* key)
{
    for (TstIniKey** p = &s->keys; *p; p = &(*p)->next) {
        if (strcmp((*p)->key, key) == 0) {
            TstIniKey* k = *p;
            *p = k->next;
            tstFree(k->key);
            tstFree(k->value);
            tstFree(k);
            return;
        }
    }
}

static void iniDeleteSection(TstIniSection* s)
{
    for (TstIniSection** p = &iniSections; *p; p = &(*p)->next) {
        if (*p == s) {
            *p = s->next;
            while (s->keys) iniDeleteKey(s, s->keys->key);
            tstFree(s->name);
            tstFree(s);
            return;
        }
    }
}

/* Reads one line of any length into *buf (grown by doubling); drops the
   line break and a carriage return before it. Returns 1 for a line, 0 at
   the end of the file, -1 when the line did not fit in memory. */
static int iniReadLine(FILE* f, char** buf, size_t* cap)
{
    size_t n = 0;
    int c;
    while ((c = getc(f)) != EOF && c != '\n') {
        if (n + 1 >= *cap) {
            size_t grown = *cap * 2;
            char* b = (char*)realloc(*buf, grown);
            if (!b) return -1;
            *buf = b;
            *cap = grown;
        }
        (*buf)[n++] = (char)c;
    }
    if (c == EOF && n == 0) return 0;
    if (n > 0 && (*buf)[n - 1] == '\r') n--;
    (*buf)[n] = '\0';
    return 1;
}

int tstLoadIni(const char* path)
{
    if (!path) return 0;
    if (iniLoadedName && strcmp(iniLoadedName, path) == 0) return 1;
    iniFreeDatabase();
    /* The name is kept even when the file is missing: a later write
       creates it from this (empty) database. */
    iniLoadedName = StringDup(path);
    FILE* f = fopen(path, "r");
    if (!f) {
        if (errno != ENOENT) iniIncomplete = 1;
        return 0;
    }
    size_t cap = 64;
    char* line = (char*)malloc(cap);
    TstIniSection* current = NULL;
    int r = line ? 0 : -1;
    while (line && (r = iniReadLine(f, &line, &cap)) == 1) {
        int len = StringTrim(line);
        if (len == 0) continue;
        if (len >= 2 && line[0] == '[' && line[len - 1] == ']') {
            line[len - 1] = '\0';
            current = iniFindSection(line + 1);
            if (!current) current = iniAddSection(line + 1);
            if (!current) { r = -1; break; }
            continue;
        }
        if (!current) {
            current = iniFindSection(NULL);
            if (!current) current = iniAddSection(NULL);
            if (!current) { r = -1; break; }
        }
        char* eq = strchr(line, '=');
        const char* value = "";
        if (eq) {
            *eq = '\0';
            value = eq + 1;
        }
        if (!iniSetKey(current, line, value)) { r = -1; break; }
    }
    int readError = ferror(f);
    fclose(f);
    free(line);
    if (r < 0 || readError) {
        iniIncomplete = 1;
        std::string context = "Parameters file " + std::string(path) +
                              " could not be read whole; the rest of it"
                              " is ignored and it will not be rewritten";
        tstError(r < 0 ? TST_ERR_NOMEM : TST_ERR_NOFILE, "tstLoadIni",
                 context.c_str(), __FILE__, __LINE__);
    }
    return 1;
}

/* Resolves place against the current test's section; 0 for unbalanced
   brackets. */
static int iniResolve(const char* place, std::string* file,
                      std::string* section, std::string* key)
{
    if (!place) place = "";
    size_t n = strlen(place) + 1;
    std::string before(n, '\0'), inside(n, '\0'), after(n, '\0');
    if (StringBracket(place, '[', ']', &before[0], &inside[0], &after[0]) != 0)
        return 0;
    before.resize(strlen(before.c_str()));
    inside.resize(strlen(inside.c_str()));
    after.resize(strlen(after.c_str()));

    *file = before.empty() ? (tstIniFileName ? tstIniFileName : "") : before;
    std::string testSection = tstSectionName ? tstSectionName : "";
    if (inside.empty())
        *section = testSection;
    else if (inside[0] == '.')
        *section = testSection + inside;
    else
        *section = inside;
    *key = after;
    return 1;
}

int tstResolveSection(const char* place, char* key, int keySize)
{
    iniLastPlace = place ? place : "";
    std::string namedKey;
    if (!iniResolve(place, &iniFile, &iniSection, &namedKey)) {
        iniFile.clear();
        iniSection.clear();
        return 0;
    }
    if (!namedKey.empty() && key) StringCopy(key, namedKey.c_str(), keySize);
    return 1;
}

const char* tstIniLastPlace(void)
{
    return iniLastPlace.c_str();
}

/* The value text of a stored value: the comment cut, blanks trimmed. */
static const char* iniValueText(const char* stored)
{
    StringCopy(iniValue, stored, sizeof iniValue);
    char* comment = strstr(iniValue, "//");
    if (comment) *comment = '\0';
    StringTrim(iniValue);
    return iniValue;
}

static const char* iniLookup(const char* file, const char* section,
                             const char* key)
{
    if (!file || !*file || !key) return NULL;
    tstLoadIni(file);
    TstIniKey* k = iniFindKey(iniFindSection(section), key);
    if (!k) return NULL;
    const char* v = iniValueText(k->value);
    return *v ? v : NULL;
}

const char* tstReadIniKey(const char* place, char* key, int keySize)
{
    if (!tstResolveSection(place, key, keySize)) return NULL;
    return iniLookup(iniFile.c_str(), iniSection.c_str(), key);
}

int tstIniGet(const char* section, const char* key, const char* def,
              char* out, int size, const char* file)
{
    if (!file) file = tstIniFileName;
    if (!section) section = tstSectionName ? tstSectionName : "";
    const char* v = iniLookup(file, section, key);
    return StringCopy(out, v ? v : def, size);
}

int tstWriteIniKey(const char* key, const char* value, const char* help)
{
    if (!key || iniFile.empty()) return 0;
    if (!value) value = "";
    std::string line;
    if (*value) {
        /* Pad key=value to column 24, or to the next multiple of 8 when it
           is longer, so that the comments of a section line up. */
        size_t n = strlen(key) + strlen(value) + 1;
        size_t blanks = n <= 23 ? 24 - n : 8 - n % 8;
        const char* h = help ? help : "";
        line = std::string(value) + std::string(blanks, ' ') + "//" +
               std::string(h, strcspn(h, "\n"));
    }
    tstUpdateIni(iniSection.c_str(), key, line.c_str(), iniFile.c_str());
    return 0;
}

static void iniWriteDatabase(FILE* f)
{
    for (TstIniSection* s = iniSections; s; s = s->next) {
        if (s->name) fprintf(f, "\n[%s]\n\n", s->name);
        for (TstIniKey* k = s->keys; k; k = k->next) {
            fputs(k->key, f);
            /* A ';' comment line goes back as it was read: without '='
               when it had none. */
            if (k->key[0] != ';' || k->value[0]) fputc('=', f);
            fprintf(f, "%s\n", k->value);
        }
    }
}

int tstWriteIni(const char* path)
{
    FILE* f = path ? fopen(path, "w") : NULL;
    if (!f) return 0;
    iniWriteDatabase(f);
    return fclose(f) == 0;
}

/* The file a chain of symbolic links ends in (path itself when it is no
   link), so that a rewrite replaces that file and keeps the links. */
static std::string followLinks(const char* path)
{
    std::string at = path;
    for (int hops = 0; hops < 40; hops++) {
        struct stat st;
        if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        std::vector<char> target((size_t)(st.st_size > 0 ? st.st_size : 255) + 1);
        ssize_t n = readlink(at.c_str(), target.data(), target.size());
        if (n < 0 || (size_t)n >= target.size()) break;
        std::string next(target.data(), (size_t)n);
        size_t slash = at.rfind('/');
        if (next[0] != '/' && slash != std::string::npos)
            next = at.substr(0, slash + 1) + next;
        at = next;
    }
    return at;
}

/* Writes the database to a new file beside the file path names and renames
   it over that file, so that a run that dies half-way leaves the old file
   whole. */
static int iniRewrite(const char* linkPath)
{
    std::string target = followLinks(linkPath);
    const char* path = target.c_str();
    std::string tmp = target + ".XXXXXX";
    int fd = mkstemp(&tmp[0]);
    if (fd < 0) return 0;
    struct stat st;
    mode_t mode;
    if (stat(path, &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd, mode);
    FILE* f = fdopen(fd, "w");
    if (!f) {
        close(fd);
        unlink(tmp.c_str());
        return 0;
    }
    iniWriteDatabase(f);
    int ok = fflush(f) == 0 && !ferror(f) && fsync(fd) == 0;
    ok = (fclose(f) == 0) && ok;
    if (!ok || rename(tmp.c_str(), path) != 0) {
        unlink(tmp.c_str());
        return 0;
    }
    return 1;
}

int tstUpdateIni(const char* section, const char* key, const char* value,
                 const char* file)
{
    if (!file) file = tstIniFileName;
    if (!file || !*file) return -1;
    if (!section) section = tstSectionName ? tstSectionName : "";
    tstLoadIni(file);

    TstIniSection* s = iniFindSection(section);
    if (!s) {
        if (key && value) {
            s = iniAddSection(section);
            if (!s || !iniSetKey(s, key, value)) return -1;
        }
    } else if (key && value) {
        if (!iniFindKey(s, key) || *value) {
            if (!iniSetKey(s, key, value)) return -1;
        }
    } else if (key) {
        iniDeleteKey(s, key);
    } else {
        iniDeleteSection(s);
    }

    std::string context;
    if (iniIncomplete)
        context = "Parameters file " + std::string(file) +
                  " was not read whole and is left unchanged";
    else if (!iniRewrite(file))
        context = "Cannot rewrite parameters file " + std::string(file) +
                  ": " + strerror(errno);
    if (!context.empty()) {
        tstError(TST_ERR_CREATEFILE, "tstUpdateIni", context.c_str(),
                 __FILE__, __LINE__);
        return -1;
    }
    return 0;
}
