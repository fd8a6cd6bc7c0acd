/* The demonstrations on a real display, under the Xvfb server of
   x11_display.cpp, with an operator who closes every window it sees: the
   compositing and twist demonstrations, and those of the demonstration
   frame (compositing, a failing data set, filter borders, pixel access,
   the Fourier transform). */
#include "x11_display.h"

using namespace x11test;

namespace {

/* The first picture adds A and B with full alphas: on the grey ground, the
   result panel is their sum, saturated. Empty when it does. */
std::string plusPictureFault(const Shot& shot)
{
    if (shot.width != 599 || shot.height != 240) return "size";
    if (shot.at(0, 0) != 0xCCCCCC || shot.at(200, 120) != 0xCCCCCC ||
        shot.at(598, 239) != 0xCCCCCC)
        return "grey ground";
    for (int y = 5; y < 235; y += 23)
        for (int x = 0; x < 193; x += 19) {
            uint32_t a = shot.at(5 + x, y), b = shot.at(203 + x, y), c = shot.at(401 + x, y);
            for (int k = 0; k < 3; ++k) {
                unsigned sum = part(a, k) + part(b, k);
                if ((sum > 255 ? 255u : sum) != part(c, k))
                    return "sum at x " + std::to_string(x) + " y " + std::to_string(y);
            }
        }
    return "";
}


TEST_F(X11Fixture, DemonstrationsShowEveryPictureToTheOperator)
{
    std::string dir = VEKTEST_BINARY_DIR;
    std::string sum = dir + "/x11_demo.sum";
    std::string out = dir + "/x11_demo.out";
    unlink(sum.c_str());
    pid_t child = startVektest(out, {"vektest", "-m", "-s", sum, "-T", "Demo_AlphaComposite*"},
                               NULL);
    ASSERT_GT(child, 0);

    std::vector<std::string> titles;
    std::string plusFault = "not shown";
    int status = 0;
    bool ended = false;
    auto start = Clock::now();
    while (!ended && secondsSince(start) < 120) {
        if (waitpid(child, &status, WNOHANG) == child) {
            ended = true;
            break;
        }
        for (Window w : op.windows()) {
            /* The server may give a new window the id of one that has
               gone, so the windows dealt with are marked. */
            std::string title = op.title(w);
            if (title.empty()) continue; /* seen once it has its title */
            if (!op.mark(w)) continue;
            titles.push_back(title);
            if (title == "AlphaCompositeC Demo          ")
                plusFault = pictureFault(op, w, plusPictureFault);
            /* Each gesture in turn, as a person would close them. */
            op.closeByGesture(w, titles.size());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    endUnlessEnded(child, ended, &status);
    ASSERT_TRUE(ended) << "the run did not end; windows seen: " << titles.size();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ("", plusFault);
    std::string all;
    for (const std::string& t : titles) all += "[" + t + "]\n";
    ASSERT_EQ(110u, titles.size()) << all;
    EXPECT_EQ("AlphaCompositeC Demo          ", titles[0]);
    EXPECT_EQ("OVER  C=aA*A+(1-aA)*aB*B  aA 1.0(255) aB 1.0(255)  ", titles[1]);
    EXPECT_EQ("OVER  C=aA*A+(1-aA)*aB*B  aA 0.5(127) aB 1.0(255)  ", titles[2]);
    EXPECT_EQ("PLUS  C=aA*A+aB*B  aA 0.0(0) aB 0.0(0)  ", titles[54]);
    EXPECT_EQ("PreMultiply & AlphaComposite Demo   ", titles[55]);
    EXPECT_EQ("PreMultiply+OVER  C=aA*A+(1-aA)*aB*B  aA=1.0(255) aB=1.0(255)  ", titles[56]);
    EXPECT_EQ("PreMultiply+PLUS  C=aA*A+aB*B  aA=0.0(0) aB=0.0(0)  ", titles[109]);

    std::string report = readText(sum);
    EXPECT_EQ(2, countOf(report, "OK ║")) << report;
    EXPECT_EQ(0, countOf(readText(out), "VEK Error"));
}

/* ---- The colour twist demonstration ---- */

/* After the identity twist the right square repeats the left one on the
   grey ground (half of 255). Empty when it does. */
std::string identityPictureFault(const Shot& shot)
{
    if (shot.width != 205 || shot.height != 105) return "size";
    if (shot.at(0, 0) != 0x7F7F7F || shot.at(204, 104) != 0x7F7F7F) return "grey ground";
    for (int y = 5; y < 100; y += 7)
        for (int x = 0; x < 95; x += 6)
            if (shot.at(5 + x, y) != shot.at(105 + x, y))
                return "right square at x " + std::to_string(x) + " y " + std::to_string(y);
    return "";
}

TEST_F(X11Fixture, TwistDemonstrationShowsItsPicturesOneAfterAnother)
{
    std::string dir = VEKTEST_BINARY_DIR;
    std::string sum = dir + "/x11_twist.sum";
    std::string out = dir + "/x11_twist.out";
    unlink(sum.c_str());
    pid_t child = startVektest(out, {"vektest", "-m", "-s", sum, "-S", "cldtwist"}, NULL);
    ASSERT_GT(child, 0);

    std::vector<std::string> titles;
    std::string identityFault = "not shown";
    int status = 0;
    bool ended = false;
    auto start = Clock::now();
    while (!ended && secondsSince(start) < 180) {
        if (waitpid(child, &status, WNOHANG) == child) {
            ended = true;
            break;
        }
        std::vector<Window> open = op.windows();
        int shown = 0;
        for (Window w : open) {
            std::string title = op.title(w);
            if (title.empty()) continue; /* seen once it has its title */
            if (!op.mark(w)) continue;
            shown++;
            titles.push_back(title);
            if (titles.size() == 2) identityFault = pictureFault(op, w, identityPictureFault);
            op.key(w, XK_Escape);
        }
        EXPECT_LE(shown, 1) << "more than one window at a time";
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    endUnlessEnded(child, ended, &status);
    ASSERT_TRUE(ended) << "the run did not end; windows seen: " << titles.size();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ("", identityFault);
    std::string all;
    for (const std::string& t : titles) all += "[" + t + "]\n";
    ASSERT_EQ(4u * 62u, titles.size()) << all;
    EXPECT_EQ("Vek Twist Color Demo", titles[0]);
    EXPECT_EQ("Identity Twist Matrix", titles[1]);
    EXPECT_EQ("R->G->B Colors Rotation", titles[3]);
    EXPECT_EQ(" 8U Colors Averaging  0", titles[4]);
    EXPECT_EQ(" 8U Colors Emphasizing 19", titles[32]);
    EXPECT_EQ(" 8U Colors Averaging  8", titles[41]);
    EXPECT_EQ("Vek Twist Color Demo", titles[62]);
    EXPECT_EQ("16U Colors Emphasizing 19", titles[247]);

    EXPECT_EQ(1, countOf(readText(sum), "OK ║"));
    std::string text = readText(out);
    EXPECT_EQ(1, countOf(text, "color twist matrix is successfully set"));
    EXPECT_EQ(0, countOf(text, "VEK Error"));
}

/* ---- The demonstrations of the demonstration frame ---- */

/* What a run of vektest without -B showed and how it ended. */
struct DemoRun {
    std::vector<std::string> titles;
    bool ended = false;
    int status = 0;
    std::string sum;
    std::string out;
};

/* Runs vektest with args from the build's bin directory (stdin empty, no
   -B). With closing on, the operator closes every window it sees by Enter,
   Escape or the close box in turn, and again while it stays (a window is
   not closable while the expert re-run works on), and answers a message
   box with Enter. */
DemoRun runDemo(Operator& op, const std::string& name, std::vector<std::string> args,
                const char* preload, bool closing)
{
    std::string dir = VEKTEST_BINARY_DIR;
    DemoRun run;
    std::string sum = dir + "/" + name + ".sum";
    std::string out = dir + "/" + name + ".out";
    unlink(sum.c_str());
    std::vector<std::string> argv = {"vektest", "-m", "-s", sum};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_t child = startVektest(out, argv, preload);
    if (child <= 0) return run;
    std::map<Window, Clock::time_point> tried;
    auto start = Clock::now();
    while (secondsSince(start) < 240) {
        if (waitpid(child, &run.status, WNOHANG) == child) {
            run.ended = true;
            break;
        }
        for (Window w : op.windows()) {
            std::string title = op.title(w);
            if (title.empty()) continue; /* seen once it has its title */
            bool first = op.mark(w);
            /* On a loaded machine a window may start too late and the
               window module says so in a box of its own: it is answered,
               and the pictures and the demonstration's box are what
               count. */
            bool problem = title == "Vek Viewer";
            if (first && !problem) run.titles.push_back(title);
            if (!closing) continue;
            auto last = tried.find(w);
            if (!first && last != tried.end() &&
                std::chrono::duration<double>(Clock::now() - last->second).count() < 0.3)
                continue;
            tried[w] = Clock::now();
            if (title == "vekViewer" || problem) {
                op.key(w, XK_Return);
                continue;
            }
            op.closeByGesture(w, run.titles.size());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    endUnlessEnded(child, run.ended, &run.status);
    run.sum = readText(sum);
    run.out = readText(out);
    return run;
}

/* The windows one compositing data set shows, in order. */
const std::vector<std::string> demoAlphaWindows = {
    "alphaA alphaChannel", "srcA 8u", "alphaB alphaChannel", "srcB 8u",
    "alphaDst alphaChannel", "vekAlphaComposite 8u"};

TEST_F(X11Fixture, CompositingDemonstrationShowsItsAlphaImagesAndResult)
{
    DemoRun run = runDemo(op, "x11_cmdalpha", {"-T", "t_DemoAlpha", "-f", "vekAlphaComposite"},
                          NULL, true);
    ASSERT_TRUE(run.ended) << "windows seen: " << run.titles.size();
    std::vector<std::string> expected;
    for (int set = 0; set < 6; set++)
        expected.insert(expected.end(), demoAlphaWindows.begin(), demoAlphaWindows.end());
    EXPECT_EQ(expected, run.titles);
    EXPECT_EQ(1, countOf(run.sum, "OK ║")) << run.sum;
    EXPECT_EQ(0, countOf(run.out, "VEK Error"));
}

TEST_F(X11Fixture, CompositingDemonstrationClosesItsWindowsAfterTheWait)
{
    DemoRun run = runDemo(op, "x11_cmdalpha_wait",
                          {"-D", "ShowWait=200", "-T", "t_DemoAlpha", "-f", "vekAlphaComposite"},
                          NULL, false);
    ASSERT_TRUE(run.ended) << "windows seen: " << run.titles.size();
    EXPECT_EQ(36u, run.titles.size());
    EXPECT_EQ(1, countOf(run.sum, "OK ║")) << run.sum;
    EXPECT_EQ(0, countOf(run.out, "VEK Error"));
}

TEST_F(X11Fixture, FailingDataSetPutsUpTheErrorBox)
{
    // The set library that holds the fault acts as the fault only when the
    // run names it; the child takes the name with the environment.
    setenv("VEKTEST_FAULT", "arith_addswrap", 1);
    DemoRun run = runDemo(op, "x11_cmdamona_fault", {"-T", "t_DemoArithMonadic", "-f", "vekAddS"},
                          VEKTEST_FAULT_ADDSWRAP, true);
    unsetenv("VEKTEST_FAULT");
    ASSERT_TRUE(run.ended) << "windows seen: " << run.titles.size();
    EXPECT_NE(run.titles.end(), std::find(run.titles.begin(), run.titles.end(), "vekViewer"));
    EXPECT_EQ(1, countOf(run.sum, "FAIL ║")) << run.sum;
}

/* The blur under each border mode: every data set shows its source and
   its result, titled with the depth (four 8u, four 8s, four 1u data sets).
   The 1u data sets warn by construction (the 1u blur takes 1 at a mean of
   0.5, the 8u re-run truncates), so the test ends WARNING; a warning puts
   up no box at the default show level. The 8s data set with the constant
   200 agrees with its 16s re-run, which keeps the -56 that 8s reads. */
TEST_F(X11Fixture, FilterBorderDemonstrationShowsTheBlurUnderEachBorderMode)
{
    DemoRun run = runDemo(op, "x11_cmdfbord", {"-T", "t_DemoFilterBorder", "-f", "vekBlur_Borders"},
                          NULL, true);
    ASSERT_TRUE(run.ended) << "windows seen: " << run.titles.size();
    for (const char* depth : {"8u", "8s", "1u"}) {
        std::string src = std::string("src ") + depth, dst = std::string("vekBlur ") + depth;
        EXPECT_EQ(4, std::count(run.titles.begin(), run.titles.end(), src)) << src;
        EXPECT_EQ(4, std::count(run.titles.begin(), run.titles.end(), dst)) << dst;
    }
    EXPECT_EQ("src 8u", run.titles.front());
    EXPECT_EQ(0, std::count(run.titles.begin(), run.titles.end(), "vekViewer"));
    EXPECT_EQ(1, countOf(run.sum, "WARNING ║")) << run.sum;
    EXPECT_EQ(0, countOf(run.sum, "Expert: ERROR")) << run.sum;
    EXPECT_EQ(0, countOf(run.sum, "Test No 5 ")) << run.sum;
    for (const char* set : {"Test No 9 ", "Test No 10 ", "Test No 11 ", "Test No 12 "})
        EXPECT_EQ(1, countOf(run.sum, set)) << set << run.sum;
    EXPECT_EQ(2, countOf(run.out, "border: top=0 bottom=63 left=127 right=200"));
    EXPECT_EQ(3, countOf(run.out, "border=wrap"));
    EXPECT_EQ(0, countOf(run.out, "VEK Error"));
}

/* ---- The pixel-access demonstration ---- */

/* The source and the result of one data set of the default size (265 x
   215): equal but inside the two discs the demonstration exchanges,
   centred at a quarter and three quarters of the picture. Empty when they
   are. */
std::string discsOnlyFault(const Shot& src, const Shot& result)
{
    if (src.width != result.width || src.height != result.height) return "sizes differ";
    if (src.width < 265 || src.height < 215) return "size";
    constexpr int x1 = 265 >> 2, y1 = 215 >> 2, x2 = (3 * 265) >> 2, y2 = (3 * 215) >> 2;
    constexpr int r = std::min(x1, y1) - 1;
    auto inside = [](int x, int y, int cx, int cy) {
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r;
    };
    int differing = 0;
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) {
            if (src.at(x, y) == result.at(x, y)) continue;
            if (!inside(x, y, x1, y1) && !inside(x, y, x2, y2))
                return "differs outside the discs at x " + std::to_string(x) + " y " +
                       std::to_string(y);
            differing++;
        }
    return differing ? "" : "no difference";
}

TEST_F(X11Fixture, PixelAccessDemonstrationExchangesTwoDiscs)
{
    std::string dir = VEKTEST_BINARY_DIR;
    std::string sum = dir + "/x11_cmdput.sum";
    std::string out = dir + "/x11_cmdput.out";
    unlink(sum.c_str());
    pid_t child = startVektest(out, {"vektest", "-m", "-s", sum, "-T", "t_DemoGetPut"}, NULL);
    ASSERT_GT(child, 0);

    const std::string result = "vekGetPixel & vekPutPixel";
    std::vector<std::string> titles;
    std::vector<std::string> faults;
    Window src = NoWindow;
    std::map<Window, Clock::time_point> closing;
    int status = 0;
    bool ended = false;
    auto start = Clock::now();
    while (!ended && secondsSince(start) < 240) {
        if (waitpid(child, &status, WNOHANG) == child) {
            ended = true;
            break;
        }
        for (Window w : op.windows()) {
            /* A window counts as seen once it has its title. */
            std::string title = op.title(w);
            if (title.empty()) continue;
            bool first = op.mark(w);
            if (first) titles.push_back(title);
            if (title == "vekViewer" || title == "Vek Viewer") {
                op.key(w, XK_Return);
                continue;
            }
            if (first && title.compare(0, 4, "src ") == 0) src = w;
            if (first && title.compare(0, result.size(), result) == 0 && src != NoWindow) {
                /* Both are up: what the screen shows of each, once drawn
                   at its final size (a loaded machine can take seconds). */
                std::string why;
                auto shown = Clock::now();
                do {
                    why = discsOnlyFault(op.grab(src), op.grab(w));
                    if (why.empty()) break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                } while (secondsSince(shown) < 15);
                faults.push_back(why);
                closing[src] = closing[w] = Clock::time_point();
                src = NoWindow;
            }
        }
        /* The windows of a data set close once the re-run lets them. A
           window that has gone is forgotten: the server may give its id to
           a window of the next data set, which must not be closed unseen. */
        for (auto c = closing.begin(); c != closing.end();) {
            if (!op.viewable(c->first) || !op.marked(c->first)) {
                c = closing.erase(c);
                continue;
            }
            if (std::chrono::duration<double>(Clock::now() - c->second).count() >= 0.3) {
                c->second = Clock::now();
                op.key(c->first, XK_Escape);
            }
            ++c;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    endUnlessEnded(child, ended, &status);
    std::string all;
    for (const std::string& t : titles) all += "[" + t + "]\n";
    ASSERT_TRUE(ended) << "the run did not end; windows seen:\n" << all;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    /* A 32f window's title gives the range it shows. */
    EXPECT_EQ(std::vector<std::string>({"src 8u", result + " 8u", "src 8s", result + " 8s",
                                        "src 1u", result + " 1u", "src 32f[0, 0.996]",
                                        result + " 32f[0, 0.996]"}),
              titles);
    EXPECT_EQ(std::vector<std::string>(4, ""), faults);
    EXPECT_EQ(1, countOf(readText(sum), "OK ║"));
    EXPECT_EQ(0, countOf(readText(out), "VEK Error"));
}

/* The FFT demonstration shows each data set's source, spectrum and
   inverse once all its blocks are done; a 32f spectrum's title gives its
   range. */
TEST_F(X11Fixture, FftDemonstrationShowsSourceSpectrumAndInverse)
{
    DemoRun run = runDemo(op, "x11_cmdfft2", {"-T", "t_DemoFft2D"}, NULL, true);
    ASSERT_TRUE(run.ended) << "windows seen: " << run.titles.size();
    std::string all;
    for (const std::string& t : run.titles) all += "[" + t + "]\n";
    ASSERT_EQ(30u, run.titles.size()) << all;
    /* Source and spectrum depths of the ten data sets, two by two. */
    const char* const depths[5][2] = {
        {"8u", "8u"}, {"8u", "16s"}, {"8u", "32s"}, {"8u", "32f"}, {"8s", "8s"}};
    for (size_t set = 0; set < 10; set++) {
        const char* const* d = depths[set / 2];
        EXPECT_EQ(std::string("src ") + d[0], run.titles[3 * set]) << all;
        EXPECT_EQ(std::string("vekCcsFft2D ") + d[0], run.titles[3 * set + 2]) << all;
        const std::string& spectrum = run.titles[3 * set + 1];
        if (std::string(d[1]) != "32f") {
            EXPECT_EQ(std::string("vekRealFft2D ") + d[1], spectrum) << all;
            continue;
        }
        EXPECT_EQ(0u, spectrum.find("vekRealFft2D 32f[")) << all;
        EXPECT_EQ(']', spectrum.back()) << all;
        EXPECT_NE(std::string::npos, spectrum.find(", ")) << all;
    }
    EXPECT_EQ(1, countOf(run.sum, "OK ║")) << run.sum;
    EXPECT_EQ(0, countOf(run.out, "VEK Error"));
}

}  // namespace
