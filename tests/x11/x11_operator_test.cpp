/* The demonstrations as an operator meets them on a display: the first
   window of every run opens, also on a server that resets itself whenever
   its last client leaves; and a run of every demonstration module asks
   nothing after its common parameters and ends by itself, its error box
   closing after its wait, with nobody at the screen. */
#include "x11_display.h"

namespace x11_operator_test {

namespace {

using namespace x11test;

/* ---- A server of its own that resets ---- */

/* DISPLAY names another server while it lives. */
class DisplayOverride {
public:
    explicit DisplayOverride(const std::string& display)
    {
        const char* old = getenv("DISPLAY");
        had = old != NULL;
        if (had) before = old;
        setenv("DISPLAY", display.c_str(), 1);
    }
    ~DisplayOverride()
    {
        if (had) setenv("DISPLAY", before.c_str(), 1);
        else unsetenv("DISPLAY");
    }

private:
    bool had = false;
    std::string before;
};

bool waitForText(pid_t child, const std::string& path, const std::string& text, double seconds)
{
    auto start = Clock::now();
    while (secondsSince(start) < seconds) {
        if (readText(path).find(text) != std::string::npos) return true;
        if (waitpid(child, NULL, WNOHANG) == child) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

/* What one short run showed. */
struct ShortRun {
    bool ended = false;
    std::vector<std::string> titles;
    int problems = 0;   /* "Vek Viewer" boxes: a window that did not open */
    std::string sum;
};

/* One wavelet data set without the expert re-run; the operator comes once
   the run is about to show its first window (an operator connected before
   would keep the server from resetting) and closes every window it sees. */
ShortRun runFirstDataSet()
{
    std::string dir = VEKTEST_BINARY_DIR;
    std::string sum = dir + "/x11_firstwindow.sum";
    std::string out = dir + "/x11_firstwindow.out";
    unlink(sum.c_str());
    unlink(out.c_str());
    ShortRun result;
    pid_t child = startVektest(out, {"vektest", "-m", "-s", sum, "-D", "TestNo=1;Expert=n", "-T",
                                     "t_DemoWt"},
                               NULL);
    if (child <= 0) return result;
    if (waitForText(child, out, "parameters: wtKernel", 60))
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Operator op;
    int status = 0;
    std::map<Window, Clock::time_point> tried;
    auto start = Clock::now();
    while (op.dpy && secondsSince(start) < 60) {
        if (waitpid(child, &status, WNOHANG) == child) {
            result.ended = true;
            break;
        }
        for (Window w : op.windows()) {
            std::string title = op.title(w);
            if (title.empty()) continue;
            bool first = op.mark(w);
            if (first && title == "Vek Viewer") result.problems++;
            else if (first) result.titles.push_back(title);
            auto last = tried.find(w);
            if (!first && last != tried.end() &&
                std::chrono::duration<double>(Clock::now() - last->second).count() < 0.3)
                continue;
            tried[w] = Clock::now();
            op.key(w, title == "Vek Viewer" ? XK_Return : XK_Escape);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    endUnlessEnded(child, result.ended, &status);
    result.sum = readText(sum);
    return result;
}

/* Ends the server however the test ends. */
struct ServerGuard {
    pid_t pid = 0;
    ~ServerGuard()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, NULL, 0);
        }
    }
};

TEST(X11ResettingServer, FirstWindowOfEveryRunOpens)
{
    ServerGuard server;
    int number = startXvfbServer(findXvfb(), true, &server.pid);
    ASSERT_GE(number, 0) << "Xvfb did not start";
    {
        DisplayOverride display(":" + std::to_string(number));
        for (int run = 0; run < 5; run++) {
            ShortRun r = runFirstDataSet();
            std::string all;
            for (const std::string& t : r.titles) all += "[" + t + "]";
            ASSERT_TRUE(r.ended) << "run " << run << " did not end; windows " << all;
            EXPECT_EQ(0, r.problems) << "run " << run << ": a window did not open; windows " << all;
            ASSERT_FALSE(r.titles.empty()) << "run " << run << " showed no window";
            EXPECT_EQ("src 8u", r.titles.front()) << "run " << run << ": " << all;
            EXPECT_EQ(6u, r.titles.size()) << "run " << run << ": " << all;
            EXPECT_EQ(1, countOf(r.sum, "OK ║")) << "run " << run << r.sum;
        }
    }
}

/* ---- Every demonstration with nobody at the screen ---- */

/* The first data set of each demonstration, the expert re-run cut to one
   layout per depth; an addition that wraps fails vekAddS's re-run, so that
   its error box comes up. Nobody answers a question, a demonstration's
   box or window: standard input is at its end. */
TEST_F(X11Fixture, EveryDemonstrationEndsByItselfWithNobodyAtTheScreen)
{
    std::string dir = VEKTEST_BINARY_DIR;
    std::string sum = dir + "/x11_alldemos.sum";
    std::string out = dir + "/x11_alldemos.out";
    unlink(sum.c_str());
    setenv("VEKTEST_FAULT", "arith_addswrap", 1);
    pid_t child = startVektest(
        out,
        {"vektest", "-m", "-s", sum, "-D",
         "TestNo=1;ExpertTile=nn;ExpertAlign=4;ExpertOrder=pixel;ExpertInplace=n;"
         "ShowLevel=a;ShowWait=0;ShowWaitError=300",
         "-T", "t_Demo*"},
        VEKTEST_FAULT_ADDSWRAP);
    unsetenv("VEKTEST_FAULT");
    ASSERT_GT(child, 0);

    std::vector<std::string> titles;
    int status = 0;
    bool ended = false;
    auto start = Clock::now();
    while (secondsSince(start) < 240) {
        if (waitpid(child, &status, WNOHANG) == child) {
            ended = true;
            break;
        }
        for (Window w : op.windows()) {
            std::string title = op.title(w);
            if (title.empty()) continue;
            if (op.mark(w)) titles.push_back(title);
            /* On a loaded machine a window may start too late, and the
               window module's own box, which has no wait time, says so:
               that one is answered. */
            if (title == "Vek Viewer") op.key(w, XK_Return);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    endUnlessEnded(child, ended, &status);
    ASSERT_TRUE(ended) << "the run waits for someone; windows seen: " << titles.size();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::string text = readText(out);
    /* The common parameters are asked once, the last of them
       "BadArgIsValid"; every later question would wait for a person. */
    size_t block = text.find("Select BadArgIsValid");
    ASSERT_NE(std::string::npos, block) << text.substr(0, 2000);
    std::string after = text.substr(block);
    after = after.substr(after.find('\n'));
    for (const char* prompt : {"\nSelect ", "\nSet bits of ", "\nEnter "}) {
        size_t at = after.find(prompt);
        EXPECT_EQ(std::string::npos, at)
            << "asked " << after.substr(at + 1, after.find('\n', at + 1) - at - 1);
    }

    std::string report = readText(sum);
    EXPECT_EQ(107, countOf(report, "OK ║")) << report;
    EXPECT_EQ(1, countOf(report, "FAIL ║")) << report;
    EXPECT_EQ(1, std::count(titles.begin(), titles.end(), "vekViewer"));
    EXPECT_NE(titles.end(), std::find(titles.begin(), titles.end(), "src 8u"));
}

}  // namespace

}  // namespace x11_operator_test
