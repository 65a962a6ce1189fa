// The python steps of a feature tool test program (fixtures, fix-ups,
// feaLib compiles, checks, layout comparisons) run in one python3 process,
// reference_server.py: starting python3 and importing fontTools for each
// step cost most of the folder's test time.
#pragma once

#include "support/TestFonts.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace featuretools_test {

// What a python step said: its exit status (-1 when it could not run), its
// standard output and its standard error.
struct PythonStep {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

class ReferenceServer {
public:
    ~ReferenceServer() { stop(); }

    // Runs a script (its path) or, with script empty, python statements
    // (code), with the arguments as sys.argv[1:].
    PythonStep run(const QString& script, const QString& code, const QStringList& arguments)
    {
        QJsonObject step;
        if (!script.isEmpty())
            step.insert(QStringLiteral("script"), script);
        else
            step.insert(QStringLiteral("code"), code);
        step.insert(QStringLiteral("argv"), QJsonArray::fromStringList(arguments));
        const QByteArray request = QJsonDocument(step).toJson(QJsonDocument::Compact);
        std::lock_guard<std::mutex> lock(mutex_);
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (pid_ <= 0 && !start())
                break;
            PythonStep answer;
            if (exchange(request, &answer))
                return answer;
            // The server died (a crash of the interpreter): the next step
            // gets a fresh one.
            stop();
        }
        PythonStep failed;
        failed.err = "the reference server for python steps does not run";
        return failed;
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
        const std::string script = vorna::test::sourcePath("tests/featuretools/reference_server.py");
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
    }

    bool writeAll(const QByteArray& data)
    {
        qsizetype done = 0;
        while (done < data.size()) {
            const ssize_t n = ::write(in_, data.constData() + done, std::size_t(data.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += n;
        }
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

    bool readBytes(qsizetype length, QByteArray* into)
    {
        into->clear();
        into->reserve(length);
        char c;
        while (into->size() < length && readByte(&c))
            into->append(c);
        return into->size() == length;
    }

    bool exchange(const QByteArray& request, PythonStep* answer)
    {
        bufferAt_ = bufferEnd_ = 0;
        if (!writeAll("step " + QByteArray::number(request.size()) + "\n" + request))
            return false;
        QByteArray header;
        char c;
        while (readByte(&c) && c != '\n')
            header += c;
        const QList<QByteArray> fields = header.split(' ');
        if (fields.size() != 3)
            return false;
        bool ok[3] = {};
        answer->status = fields[0].toInt(&ok[0]);
        const qsizetype outLength = fields[1].toLongLong(&ok[1]);
        const qsizetype errLength = fields[2].toLongLong(&ok[2]);
        return ok[0] && ok[1] && ok[2] && outLength >= 0 && errLength >= 0 && readBytes(outLength, &answer->out) &&
               readBytes(errLength, &answer->err);
    }

    std::mutex mutex_;
    pid_t pid_ = 0;
    int in_ = -1, out_ = -1;
    char buffer_[65536];
    std::size_t bufferAt_ = 0, bufferEnd_ = 0;
};

} // namespace featuretools_test
