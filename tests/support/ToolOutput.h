#pragma once
// Runs a program to its end (poppler's readers of a written PDF, or the test program itself
// for a part that must run in a process of its own) and collects what it wrote. The program
// is started with posix_spawn, not QProcess's fork: a sanitised test process maps terabytes
// of shadow memory, whose page tables a fork copies for every page read back, and
// ThreadSanitizer cannot follow Qt's fork beside running threads.
#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

extern char **environ;

// How a program run by RunProcess ended.
struct CProcessRun {
    bool started = false;
    bool timedOut = false; // still running at the limit (or its output could not be watched): killed
    int exitStatus = -1;   // its exit status when it ended by itself; -1 when a signal ended it
    QByteArray output;

    bool Succeeded() const { return started && !timedOut && exitStatus == 0; }
};

// Runs a program with an empty standard input until it ends, or kills it at timeoutMs. Its
// environment is this process's plus `environment` ("NAME=value" each); its standard output
// is collected, with its error output too when `withErrors` (else dropped).
inline CProcessRun RunProcess(const QString &program, const QStringList &args, int timeoutMs,
                              const QStringList &environment = {}, bool withErrors = false)
{
    std::vector<std::string> words{program.toStdString()};
    for (const QString &arg : args)
        words.push_back(arg.toStdString());
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> added;
    for (const QString &entry : environment)
        added.push_back(entry.toStdString());
    std::vector<char *> envp;
    for (char **entry = environ; *entry; ++entry)
        envp.push_back(*entry);
    for (std::string &entry : added)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    CProcessRun run;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (withErrors)
        posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return run;
    }
    run.started = true;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            run.timedOut = true;
            break;
        }
        pollfd readable{out[0], POLLIN, 0};
        const int ready = poll(&readable, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            run.timedOut = true;
            break;
        }
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        run.output.append(buffer, static_cast<qsizetype>(n));
    }
    close(out[0]);
    if (run.timedOut)
        kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!run.timedOut && WIFEXITED(status))
        run.exitStatus = WEXITSTATUS(status);
    return run;
}

// What a command-line tool wrote to its standard output, or nothing when it could not be
// started, failed, or ran longer than timeoutMs (it is then killed). Its error output is dropped.
inline std::optional<QByteArray> ToolOutput(const QString &tool, const QStringList &args, int timeoutMs = 60000)
{
    CProcessRun run = RunProcess(tool, args, timeoutMs);
    if (!run.Succeeded())
        return std::nullopt;
    return std::move(run.output);
}
