// The parameters file: lookup through file places, the rewrite
// after a change, and files that cannot be read or rewritten.
#include <gtest/gtest.h>

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tstcore.h"
#include "tstini.h"
#include "tst_inidir.h"
#include "tst_text.h"

namespace tst_ini_test {

namespace {

// Tests the parameters file by writing one, reading or changing it through the library, and
// comparing values or the file's exact text. Each fixture test has its own directory, where spit
// writes the starting file, Read looks up values, and tstUpdateIni or tstWriteIniKey makes
// changes. The library keeps a loaded file in memory and takes its name and error status from
// globals, so SetUp sets these and TearDown releases them. The test of an endless line runs in a
// child process, because it limits the memory of the process it runs in.
void spit(const std::string& path, const std::string& text)
{
    std::ofstream f(path);
    f << text;
}

class IniTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char dirTemplate[] = "/tmp/tstiniXXXXXX";
        useOwnIniFile(dirTemplate, &dir, &iniPath);
        tstErrMode = 1;
        // Cleared so that a test comparing tstErrStatus sees an error from its own calls, not an
        // earlier one.
        tstErrStatus = 0;
    }

    void TearDown() override
    {
        tstFreeIni();
        free(tstIniFileName);
        // useOwnIniFile frees this name again in the next SetUp, which is harmless for a null
        // pointer but not for a stale one.
        tstIniFileName = NULL;
        // A test may have taken write permission from the directory, and rm could not then remove
        // the files in it.
        std::string cmd = "chmod -R u+rwx '" + dir + "'; rm -rf '" + dir + "'";
        ASSERT_EQ(0, system(cmd.c_str()));
    }

    // The value under place, or "<none>".
    std::string Read(const char* place, const char* key)
    {
        // The call gets a writable copy with its size. A place such as "[zem]other" names a key of
        // its own, which is then looked up instead of this one.
        char k[256];
        snprintf(k, sizeof k, "%s", key);
        const char* v = tstReadIniKey(place, k, sizeof k);
        return v ? v : "<none>";
    }

    // Counts links and subdirectories as one entry each, without going into them; a leftover
    // temporary file would raise the count.
    int FilesInDir()
    {
        int n = 0;
        DIR* d = opendir(dir.c_str());
        while (struct dirent* e = readdir(d))
            if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) n++;
        closedir(d);
        return n;
    }

    std::string dir, iniPath;
};

struct LookupCase {
    const char* title;
    const char* file;
    const char* place;
    const char* key;
    const char* value;
};

void PrintTo(const LookupCase& k, std::ostream* os)
{
    *os << k.title;
}

class LookupTest : public IniTest,
                   public ::testing::WithParamInterface<LookupCase> {};

TEST_P(LookupTest, FindsValue)
{
    spit(iniPath, GetParam().file);
    EXPECT_EQ(GetParam().value, Read(GetParam().place, GetParam().key));
}

// An empty place means the test's section F.C.B, "[.qz]" extends it to F.C.B.qz, and "[zem]"
// replaces it. When a section appears twice, the later k=3 wins over k=1.
INSTANTIATE_TEST_SUITE_P(
    Files, LookupTest,
    ::testing::Values(
        LookupCase{"test_section", "[F.C.B]\nk=5\n", "", "k", "5"},
        LookupCase{"comment_cut", "[F.C.B]\nk=5 // five\n", "", "k", "5"},
        LookupCase{"comment_without_blank", "[F.C.B]\nk=a//b\n", "", "k", "a"},
        LookupCase{"value_trimmed", "[F.C.B]\nk=  x y  \n", "", "k", "x y"},
        LookupCase{"blanks_around_equals", "[F.C.B]\nk = 5\n", "", "k", "<none>"},
        LookupCase{"empty_value_absent", "[F.C.B]\nk=\n", "", "k", "<none>"},
        LookupCase{"carriage_returns", "[F.C.B]\r\nk=6\r\n", "", "k", "6"},
        LookupCase{"indented_lines", "  [F.C.B]  \n   k=2   \n", "", "k", "2"},
        LookupCase{"extended_section", "[F.C.B.qz]\nk=7\n", "[.qz]", "k", "7"},
        LookupCase{"absolute_section", "[zem]\nk=8\n", "[zem]", "k", "8"},
        LookupCase{"named_key", "[zem]\nother=9\n", "[zem]other", "k", "9"},
        LookupCase{"section_met_twice", "[A]\nk=1\n[B]\nx=2\n[A]\nk=3\n", "[A]",
                   "k", "3"},
        LookupCase{"unbalanced", "[F.C.B]\nk=1\n", "[F.C.B", "k", "<none>"},
        LookupCase{"missing_section", "[X]\nk=1\n", "", "k", "<none>"},
        LookupCase{"key_before_any_section", "k=1\n[F.C.B]\n", "", "k",
                   "<none>"}),
    [](const auto& info) { return info.param.title; });

TEST_F(IniTest, PlaceNamesFileAndKey)
{
    std::string other = dir + "/a.ini";
    spit(other, "[zem]\nx=4\n");
    std::string place = other + "[zem]x";
    char key[32] = "k";
    // The x at the end of the place overwrites the "k" in the buffer, so key serves as both input
    // and output.
    EXPECT_EQ(1, tstResolveSection(place.c_str(), key, sizeof key));
    EXPECT_STREQ("x", key);
    EXPECT_EQ(place, tstIniLastPlace());
    EXPECT_EQ("4", Read(place.c_str(), "k"));
    EXPECT_EQ(0, tstResolveSection("a[b", key, sizeof key));
}

TEST_F(IniTest, LongLinesAreReadWhole)
{
    // Far longer than the value buffer: the read is cut to TST_INI_VALUE_SIZE - 1 characters,
    // while z on the next line shows that the rest of the long line was consumed with it.
    std::string value(100000, 'v');
    spit(iniPath, "[F.C.B]\nk=" + value + "\nz=1\n");
    EXPECT_EQ(std::string(TST_INI_VALUE_SIZE - 1, 'v'), Read("", "k"));
    EXPECT_EQ("1", Read("", "z"));
    // a rewrite keeps the whole line
    ASSERT_EQ(0, tstUpdateIni("F.C.B", "n", "2", NULL));
    EXPECT_NE(std::string::npos, slurp(iniPath).find("k=" + value + "\n"));
}

TEST_F(IniTest, LoadedOnceUntilAnotherFile)
{
    std::string other = dir + "/other.ini";
    spit(iniPath, "[F.C.B]\nk=1\n");
    spit(other, "[F.C.B]\nk=2\n");
    EXPECT_EQ("1", Read("", "k"));
    spit(iniPath, "[F.C.B]\nk=3\n");
    // The file now says 3, but the loaded contents still answer. Reading another file replaces
    // them, so the later read of suite.ini loads it afresh and gives 3.
    EXPECT_EQ("1", Read("", "k"));
    EXPECT_EQ("2", Read(other.c_str(), "k"));
    EXPECT_EQ("3", Read("", "k"));
}

TEST_F(IniTest, RewriteKeepsEveryLine)
{
    spit(iniPath,
         "top=1\n;note\n[S]\n;c\nplain\nk=v // h\n;x=y\n\n[T]\nt=2\n");
    ASSERT_EQ(0, tstUpdateIni("S", "n", "5", NULL));
    // Comments and trailing remarks survive, a line without "=" gains one, and each section name
    // gets a blank line before and after it. The blank line that already stood before [T] is not
    // doubled, and the new key goes to the end of its section.
    EXPECT_EQ("top=1\n;note\n\n[S]\n\n;c\nplain=\nk=v // h\n;x=y\nn=5\n"
              "\n[T]\n\nt=2\n",
              slurp(iniPath));
}

// A null value deletes the key, and a null key with it deletes the section. An empty value leaves
// an existing key as it was, but adds a missing one as "z=".
struct UpdateCase {
    const char* title;
    const char* section;
    const char* key;
    const char* value;
    const char* expected;
};

void PrintTo(const UpdateCase& k, std::ostream* os)
{
    *os << k.title;
}

class UpdateTest : public IniTest,
                   public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(UpdateTest, ChangesTheFile)
{
    spit(iniPath, "[S]\na=1\nb=2\n[T]\nc=3\n");
    ASSERT_EQ(0, tstUpdateIni(GetParam().section, GetParam().key,
                              GetParam().value, NULL));
    EXPECT_EQ(GetParam().expected, slurp(iniPath));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, UpdateTest,
    ::testing::Values(
        UpdateCase{"replace", "S", "a", "9", "\n[S]\n\na=9\nb=2\n\n[T]\n\nc=3\n"},
        UpdateCase{"add_key", "T", "d", "4", "\n[S]\n\na=1\nb=2\n\n[T]\n\nc=3\nd=4\n"},
        UpdateCase{"empty_value_keeps_key", "S", "a", "",
                   "\n[S]\n\na=1\nb=2\n\n[T]\n\nc=3\n"},
        UpdateCase{"empty_value_adds_missing_key", "S", "z", "",
                   "\n[S]\n\na=1\nb=2\nz=\n\n[T]\n\nc=3\n"},
        UpdateCase{"delete_key", "S", "a", NULL, "\n[S]\n\nb=2\n\n[T]\n\nc=3\n"},
        UpdateCase{"delete_section", "S", NULL, NULL, "\n[T]\n\nc=3\n"},
        UpdateCase{"new_section", "U", "e", "5",
                   "\n[S]\n\na=1\nb=2\n\n[T]\n\nc=3\n\n[U]\n\ne=5\n"}),
    [](const auto& info) { return info.param.title; });

struct PadCase {
    const char* key;
    const char* value;
    int blanks;
};

void PrintTo(const PadCase& k, std::ostream* os)
{
    *os << "key " << k.key << " value " << k.value << " blanks " << k.blanks;
}

class PadTest : public IniTest, public ::testing::WithParamInterface<PadCase> {};

// key=value ends at column 24, or at the next multiple of 8 when longer.
TEST_P(PadTest, LinesUpComments)
{
    // tstWriteIniKey is given no place; the section chosen here is the one it writes to.
    ASSERT_EQ(1, tstResolveSection("", NULL, 0));
    EXPECT_EQ(0, tstWriteIniKey(GetParam().key, GetParam().value,
                                "first\nsecond"));
    // The second line of the help text must not reach the file.
    std::string line = std::string(GetParam().key) + "=" + GetParam().value +
                       std::string(GetParam().blanks, ' ') + "//first\n";
    EXPECT_EQ("\n[F.C.B]\n\n" + line, slurp(iniPath));
}

// "k=3" has 3 characters, so 21 blanks reach column 24. Lengths 23, 24 and 25 take 1, 8 and 7: a
// text that already ends on a multiple of 8 gets a full 8 blanks, so at least one separates it
// from the comment. Length 40 likewise goes to 48.
INSTANTIATE_TEST_SUITE_P(Widths, PadTest,
                         ::testing::Values(PadCase{"k", "3", 21},
                                           PadCase{"abcdefghij", "123456789012", 1},
                                           PadCase{"abcdefghij", "1234567890123", 8},
                                           PadCase{"abcdefghij", "12345678901234", 7},
                                           PadCase{"abcdefghijklmnopqrst", "1234567890123456789", 8}));

TEST_F(IniTest, WritingAnEmptyValueLeavesAKeyAlone)
{
    spit(iniPath, "[F.C.B]\nk=4\n");
    ASSERT_EQ(1, tstResolveSection("", NULL, 0));
    tstWriteIniKey("k", "", "help");
    // The help text is not added either, though the file is still laid out anew.
    EXPECT_EQ("\n[F.C.B]\n\nk=4\n", slurp(iniPath));
}

// The rewrite goes through a new file renamed over the old one: the old
// file is never truncated in place, no temporary file stays behind, and
// the file keeps its permissions.
TEST_F(IniTest, RewriteReplacesTheFileWhole)
{
    spit(iniPath, "[S]\na=1\n");
    // With a umask of 022 a newly created file would get 0644, so 0640 shows that the mode was
    // carried over.
    chmod(iniPath.c_str(), 0640);
    struct stat before, after;
    ASSERT_EQ(0, stat(iniPath.c_str(), &before));
    ASSERT_EQ(0, tstUpdateIni("S", "b", "2", NULL));
    ASSERT_EQ(0, stat(iniPath.c_str(), &after));
    // A different inode number proves that another file took the name; writing in place would keep
    // the number.
    EXPECT_NE(before.st_ino, after.st_ino);
    EXPECT_EQ(0640u, after.st_mode & 07777);
    EXPECT_EQ("\n[S]\n\na=1\nb=2\n", slurp(iniPath));
    EXPECT_EQ(1, FilesInDir());
}

// A parameters file reached through a chain of symbolic links, the last one
// relative: the file at its end gets the new contents, beside it, and every
// link stays a link.
TEST_F(IniTest, RewriteThroughSymbolicLinksKeepsTheLinks)
{
    ASSERT_EQ(0, mkdir((dir + "/real").c_str(), 0755));
    std::string target = dir + "/real/params.ini";
    spit(target, "[S]\na=1\n");
    // A relative link is resolved from the directory that holds the link, not from the working
    // directory.
    ASSERT_EQ(0, symlink("real/params.ini", (dir + "/middle.ini").c_str()));
    // symlink fails if the name exists. SetUp only chose the name, so there may be nothing to
    // remove and the result is ignored.
    unlink(iniPath.c_str());
    ASSERT_EQ(0, symlink((dir + "/middle.ini").c_str(), iniPath.c_str()));
    ASSERT_EQ(0, tstUpdateIni("S", "b", "2", NULL));
    struct stat st;
    // lstat describes the link itself, where stat would follow it and hide a link replaced by a
    // file.
    ASSERT_EQ(0, lstat(iniPath.c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(0, lstat((dir + "/middle.ini").c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ("\n[S]\n\na=1\nb=2\n", slurp(target));
    EXPECT_EQ(3, FilesInDir());  // the two links and real/
}

TEST_F(IniTest, MissingDirectoryIsReportedAndKeptInMemory)
{
    std::string path = dir + "/nodir/suite.ini";
    EXPECT_EQ(-1, tstUpdateIni("S", "a", "1", path.c_str()));
    EXPECT_EQ(TST_ERR_CREATEFILE, tstErrStatus);
    char out[16];
    // The change that could not be written still answers from memory; otherwise the default "none"
    // would come back.
    EXPECT_EQ(1, tstIniGet("S", "a", "none", out, sizeof out, path.c_str()));
    EXPECT_STREQ("1", out);
}

TEST_F(IniTest, ReadOnlyDirectoryLeavesTheFileUnchanged)
{
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    spit(iniPath, "[S]\na=1\n");
    // Files can still be read and written, but no new one can be created beside them, so the
    // rewrite must fail before touching the old file.
    chmod(dir.c_str(), 0500);
    EXPECT_EQ(-1, tstUpdateIni("S", "a", "2", NULL));
    EXPECT_EQ(TST_ERR_CREATEFILE, tstErrStatus);
    EXPECT_EQ("[S]\na=1\n", slurp(iniPath));
}

TEST_F(IniTest, UnreadableFileIsNeverOverwritten)
{
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    spit(iniPath, "[S]\na=1\n");
    // Writable but not readable: a rewrite that took the failed read for an empty file would lose
    // a=1.
    chmod(iniPath.c_str(), 0200);
    EXPECT_EQ(-1, tstUpdateIni("S", "b", "2", NULL));
    // Made readable again so that slurp can check the contents.
    chmod(iniPath.c_str(), 0600);
    EXPECT_EQ("[S]\na=1\n", slurp(iniPath));
}

// Loads a file that is one endless line with little memory left, then
// tries to change it; reports on stderr what happened.
void loadEndlessLine(void)
{
    long pages = 0, resident = 0;
    FILE* statm = fopen("/proc/self/statm", "r");
    if (!statm || fscanf(statm, "%ld %ld", &pages, &resident) != 2) _exit(2);
    fclose(statm);
    struct rlimit lim;
    // The limit is the address space in use now plus 48 MiB. /dev/zero never yields a newline, so
    // the line grows until memory runs out.
    lim.rlim_cur = lim.rlim_max =
        (rlim_t)pages * sysconf(_SC_PAGESIZE) + (48u << 20);
    if (setrlimit(RLIMIT_AS, &lim) != 0) _exit(3);
    tstErrMode = 1;
    tstErrStatus = 0;
    tstSetPageLength(0);
    int loaded = tstLoadIni("/dev/zero");
    int status = tstErrStatus;
    int rewrite = tstUpdateIni("S", "a", "1", "/dev/zero");
    fprintf(stderr, "loaded=%d status=%d rewrite=%d\n", loaded, status,
            rewrite);
    // Leaves the child without running exit handlers; codes 2 and 3 above mark a failed
    // preparation.
    _exit(0);
}

// A line too long for the memory left is an error the run survives; what
// could not be read is not thrown away by a rewrite.
TEST(IniLongLine, LineThatDoesNotFitIsReportedNotFatal)
{
#ifdef VEKTEST_SANITIZED
    GTEST_SKIP() << "an address-space limit leaves the sanitizer no room for its shadow memory";
#endif
    // The load itself returns 1 although it records an error, so the status is what tells that the
    // file was not fully read.
    EXPECT_EXIT(loadEndlessLine(), ::testing::ExitedWithCode(0),
                "loaded=1 status=-104 rewrite=-1");
}

}  // namespace

}  // namespace tst_ini_test
