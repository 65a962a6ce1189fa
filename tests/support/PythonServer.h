// One python3 process that a test program keeps for its reference steps:
// starting python3 and importing fontTools or pyclipper for every step cost
// most of some folders' test time. The process reads requests on its
// standard input and answers on its standard output; what a request and an
// answer look like is the caller's protocol. Header-only, so that a test
// program takes it without linking anything more.
#pragma once

#include "support/TestFonts.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vorna::test {

class PythonServer {
public:
    // script: a path below the source tree, started on first use.
    explicit PythonServer(std::string script) : script_(std::move(script)) {}
    ~PythonServer() { stop(); }
    PythonServer(const PythonServer&) = delete;
    PythonServer& operator=(const PythonServer&) = delete;

    // Starts the process unless it runs; false when it cannot be started.
    bool ensureStarted() { return pid_ > 0 || start(); }

    // Ends the process (after a failed exchange the next one starts anew).
    void stop()
    {
        if (in_ >= 0)
            ::close(in_);
        if (out_ >= 0)
            ::close(out_);
        in_ = out_ = -1;
        if (pid_ > 0) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        pid_ = 0;
        bufferAt_ = bufferEnd_ = 0;
    }

    // Writes a whole request; drops what is left unread of an earlier answer.
    bool send(const char* data, std::size_t size)
    {
        bufferAt_ = bufferEnd_ = 0;
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::write(in_, data + done, size - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += std::size_t(n);
        }
        return true;
    }

    // One line of the answer, without its line end; false at the end.
    bool readLine(std::string* line)
    {
        line->clear();
        char c;
        while (readByte(&c)) {
            if (c == '\n')
                return true;
            line->push_back(c);
        }
        return false;
    }

    // Exactly length bytes of the answer.
    bool readBytes(std::size_t length, std::string* into)
    {
        into->clear();
        into->reserve(length);
        char c;
        while (into->size() < length && readByte(&c))
            into->push_back(c);
        return into->size() == length;
    }

private:
    bool start()
    {
        // A server that died must not take the test program with it.
        std::signal(SIGPIPE, SIG_IGN);
        int toServer[2], fromServer[2];
        if (::pipe(toServer) != 0)
            return false;
        if (::pipe(fromServer) != 0) {
            ::close(toServer[0]);
            ::close(toServer[1]);
            return false;
        }
        const std::string script = sourcePath(script_);
        std::string python = "/usr/bin/python3";
        char* argv[] = {python.data(), const_cast<char*>(script.c_str()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toServer[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromServer[1], 1);
        for (int fd : {toServer[0], toServer[1], fromServer[0], fromServer[1]})
            posix_spawn_file_actions_addclose(&actions, fd);
        const int rc = posix_spawn(&pid_, python.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(toServer[0]);
        ::close(fromServer[1]);
        if (rc != 0) {
            pid_ = 0;
            ::close(toServer[1]);
            ::close(fromServer[0]);
            return false;
        }
        in_ = toServer[1];
        out_ = fromServer[0];
        return true;
    }

    bool readByte(char* c)
    {
        if (bufferAt_ == bufferEnd_) {
            ssize_t n;
            do
                n = ::read(out_, buffer_, sizeof buffer_);
            while (n < 0 && errno == EINTR);
            if (n <= 0)
                return false;
            bufferAt_ = 0;
            bufferEnd_ = std::size_t(n);
        }
        *c = buffer_[bufferAt_++];
        return true;
    }

    std::string script_;
    pid_t pid_ = 0;
    int in_ = -1, out_ = -1;
    char buffer_[65536];
    std::size_t bufferAt_ = 0, bufferEnd_ = 0;
};

} // namespace vorna::test
