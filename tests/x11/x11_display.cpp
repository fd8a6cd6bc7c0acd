/* The Xvfb server of the display tests: main starts one on a free display,
   points DISPLAY at it and runs the tests, which are skipped (exit code
   77) where Xvfb is not installed. */
#include "x11_display.h"

namespace x11test {

/* ---- The server ---- */

std::string findXvfb()
{
    const char* path = getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        std::string file = dir + "/Xvfb";
        if (access(file.c_str(), X_OK) == 0) return file;
    }
    return "";
}

int startXvfbServer(const std::string& xvfb, bool resetting, pid_t* pid)
{
    int fds[2];
    if (pipe(fds) != 0) return -1;
    *pid = fork();
    if (*pid == 0) {
        close(fds[0]);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        std::string fd = std::to_string(fds[1]);
        std::vector<const char*> args = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0",
                                         "1280x1024x24", "-nolisten", "tcp"};
        if (!resetting) args.push_back("-noreset");
        args.push_back(NULL);
        execv(xvfb.c_str(), (char* const*)args.data());
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    struct pollfd p = {fds[0], POLLIN, 0};
    while (poll(&p, 1, 15000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    return number.empty() ? -1 : atoi(number.c_str());
}

}  // namespace x11test

namespace {

pid_t xvfbPid = 0;

/* Starts Xvfb on a free display and points DISPLAY at it. */
bool startXvfb(const std::string& xvfb)
{
    int number = x11test::startXvfbServer(xvfb, false, &xvfbPid);
    if (number < 0) return false;
    setenv("DISPLAY", (":" + std::to_string(number)).c_str(), 1);
    return true;
}

void stopXvfb()
{
    if (xvfbPid > 0) {
        kill(xvfbPid, SIGTERM);
        waitpid(xvfbPid, NULL, 0);
        xvfbPid = 0;
    }
}

}  // namespace

using namespace x11test;

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    std::string xvfb = findXvfb();
    if (xvfb.empty()) {
        printf("Xvfb is not installed: the tests on a display are skipped\n");
        return SKIP_CODE;
    }
    if (!startXvfb(xvfb)) {
        printf("Xvfb did not start\n");
        stopXvfb();
        return 1;
    }
    /* The display is chosen once, at the first use of the window layer. */
    if (!platWinX11()) {
        printf("the display %s cannot be opened\n", getenv("DISPLAY"));
        stopXvfb();
        return 1;
    }
    int result = RUN_ALL_TESTS();
    stopXvfb();
    return result;
}
