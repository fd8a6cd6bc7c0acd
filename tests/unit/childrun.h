/*
 * childrun.h - runs a piece of the framework in a forked child with its own
 * standard input, output and error, so that a test can see what it prints,
 * how it exits, and survive a run that ends the process or installs signal
 * handlers.
 */
#ifndef CHILDRUN_H
#define CHILDRUN_H

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

struct ChildRun {
    int exitCode = -1;  /* -1 when ended by a signal */
    int signal = 0;
    std::string out;    /* standard output and error together */
};

/* A fresh directory under /tmp for the files of a run. */
inline std::string makeTempDir()
{
    char pattern[] = "/tmp/vektest_unit_XXXXXX";
    const char* dir = mkdtemp(pattern);
    return dir ? dir : "/tmp";
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/* fn runs in the child; its result is the child's exit code. input is the
   child's standard input (then its end). */
inline ChildRun runInChild(const std::function<int()>& fn,
                           const std::string& input = "")
{
    std::string dir = makeTempDir();
    std::string inPath = dir + "/stdin.txt";
    std::string outPath = dir + "/stdout.txt";
    {
        std::ofstream in(inPath, std::ios::binary);
        in << input;
    }
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int in = open(inPath.c_str(), O_RDONLY);
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        close(in);
        close(out);
        int code = fn();
        fflush(nullptr);
        _exit(code);
    }
    ChildRun run;
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    run.out = readFile(outPath);
    unlink(inPath.c_str());
    unlink(outPath.c_str());
    rmdir(dir.c_str());
    return run;
}

/* tstMain over these arguments (argv[0] is given first). */
inline int callMain(int (*mainFn)(int, char**), std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    return mainFn((int)args.size(), argv.data());
}

inline int countOf(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + what.size()))
        n++;
    return n;
}

#endif
