// A console session through a pipe: the driver runs two tests of ours whose
// prompts are answered one line at a time, as an operator would.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tstcore.h"
#include "tstread.h"

namespace tst_session_test {

namespace {

// Only 7 gives TST_OK. The offered default of 3 would give TST_FAIL, so an OK in the summary shows
// that the typed answer reached n.
int countBody(void)
{
    int n = 0;
    if (!tstReadInt(&n, "&n", "3", "a number")) return TST_UNDEF;
    return tstSetResult(n == 7 ? TST_OK : TST_FAIL, "n=%d", n);
}

int otherBody(void)
{
    int k = 0;
    // With NULL in place of a default, the prompt has no bracketed value: "Enter k, int > "
    // against "Enter n, int, [3] > ".
    if (!tstReadInt(&k, "&k", NULL, "another number")) return TST_UNDEF;
    return TST_OK;
}

// The operator's side of the pipe.
class Session {
public:
    explicit Session(const std::string& sum)
    {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) abort();
        pid = fork();
        if (pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(out[1], 2);
            // The duplicates on 0, 1 and 2 stay open. A leftover in[1] here would keep the child
            // from ever seeing end of file on its own stdin.
            close(in[0]); close(in[1]); close(out[0]); close(out[1]);
            tstRegisterTest("vekCount", "Count test", "Algorithm", countBody,
                            "countBody", __FILE__, __LINE__);
            tstRegisterTest("vekOther", "Other test", "Algorithm", otherBody,
                            "otherBody", __FILE__, __LINE__);
            char name[] = "session", m[] = "-m", s[] = "-s";
            std::string sumCopy = sum;
            char* argv[] = {name, m, s, &sumCopy[0], NULL};
            tstMain(4, argv);
            // _exit does not flush stdio, and output to a pipe is block buffered, so the last
            // lines would be lost without this. _exit also keeps the child from returning into the
            // parent's test run.
            fflush(NULL);
            _exit(0);
        }
        // Once the parent drops its copy of out[1], the child's exit shows up as end of file in
        // Expect.
        close(in[0]);
        close(out[1]);
        toChild = in[1];
        fromChild = out[0];
    }
    ~Session()
    {
        // Wait sets pid to -1 after reaping; kill(-1, ...) would signal every process the user may
        // signal.
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, NULL, 0);
        }
        close(toChild);
        close(fromChild);
    }

    // Waits until text appears after what was matched before.
    bool Expect(const std::string& text)
    {
        for (;;) {
            // Searching from cursor means a repeated prompt must really be printed again; an
            // earlier copy cannot match twice.
            size_t at = output.find(text, cursor);
            if (at != std::string::npos) {
                cursor = at + text.size();
                return true;
            }
            struct pollfd p = {fromChild, POLLIN, 0};
            // The 30 seconds apply to each wait for more output, not to the whole call.
            if (poll(&p, 1, 30000) <= 0) return false;
            char buf[4096];
            ssize_t n = read(fromChild, buf, sizeof buf);
            if (n <= 0) return false;
            output.append(buf, n);
        }
    }

    void Send(const std::string& line)
    {
        std::string l = line + "\n";
        ASSERT_EQ((ssize_t)l.size(), write(toChild, l.data(), l.size()));
    }

    int Wait()
    {
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        // A child ended by a signal gives -1, distinct from any exit status.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string output;

private:
    pid_t pid;
    int toChild, fromChild;
    size_t cursor = 0;
};

TEST(ConsoleSession, AnswersRetriesAndQuits)
{
    char dirTemplate[] = "/tmp/tstsessXXXXXX";
    std::string dir = mkdtemp(dirTemplate);
    std::string sum = dir + "/session.sum";
    {
        Session s(sum);
        const std::string prompt = "Enter n, int, [3] > ";
        ASSERT_TRUE(s.Expect(prompt)) << s.output;
        s.Send("abc");
        ASSERT_TRUE(s.Expect("?-w-TST-Read: Source undefined\n")) << s.output;
        ASSERT_TRUE(s.Expect(prompt)) << s.output;
        // Unlike the bad input above, this starts the test body over, so the prompt for n returns.
        s.Send("!r");
        ASSERT_TRUE(s.Expect("-Retrying test...\n")) << s.output;
        ASSERT_TRUE(s.Expect(prompt)) << s.output;
        s.Send("7");
        ASSERT_TRUE(s.Expect("-Next test.\n")) << s.output;
        ASSERT_TRUE(s.Expect("Enter k, int > ")) << s.output;
        s.Send("!q");
        ASSERT_TRUE(s.Expect("-Cancel all tests.\n")) << s.output;
        ASSERT_TRUE(s.Expect("-End testing.\n")) << s.output;
        // Reaping the child here ensures it has finished with the summary before the file is read
        // below.
        EXPECT_EQ(0, s.Wait());
        if (getenv("SHOW_SESSION")) printf("%s", s.output.c_str());
    }
    std::ifstream f(sum);
    std::stringstream text;
    text << f.rdbuf();
    EXPECT_NE(std::string::npos, text.str().find("n=7"));
    EXPECT_NE(std::string::npos, text.str().find("     OK ║"));
    std::string cmd = "rm -rf '" + dir + "'";
    ASSERT_EQ(0, system(cmd.c_str()));
}

}  // namespace

}  // namespace tst_session_test
