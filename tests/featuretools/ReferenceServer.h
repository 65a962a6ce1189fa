// The python steps of a feature tool test program (fixtures, fix-ups,
// feaLib compiles, checks, layout comparisons) run in one python3 process,
// reference_server.py: starting python3 and importing fontTools for each
// step cost most of the folder's test time.
#pragma once

#include "support/PythonServer.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <mutex>
#include <string>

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
            if (!server_.ensureStarted())
                break;
            PythonStep answer;
            if (exchange(request, &answer))
                return answer;
            // The server died (a crash of the interpreter): the next step
            // gets a fresh one.
            server_.stop();
        }
        PythonStep failed;
        failed.err = "the reference server for python steps does not run";
        return failed;
    }

private:
    // "step LENGTH\n" and the request; the answer is "STATUS OUT ERR\n" and
    // the step's standard output and standard error of those lengths.
    bool exchange(const QByteArray& request, PythonStep* answer)
    {
        const QByteArray message = "step " + QByteArray::number(request.size()) + "\n" + request;
        std::string header, out, err;
        if (!server_.send(message.constData(), std::size_t(message.size())) || !server_.readLine(&header))
            return false;
        const QList<QByteArray> fields = QByteArray::fromStdString(header).split(' ');
        if (fields.size() != 3)
            return false;
        bool ok[3] = {};
        answer->status = fields[0].toInt(&ok[0]);
        const qsizetype outLength = fields[1].toLongLong(&ok[1]);
        const qsizetype errLength = fields[2].toLongLong(&ok[2]);
        if (!ok[0] || !ok[1] || !ok[2] || outLength < 0 || errLength < 0 ||
            !server_.readBytes(std::size_t(outLength), &out) || !server_.readBytes(std::size_t(errLength), &err))
            return false;
        answer->out = QByteArray::fromStdString(out);
        answer->err = QByteArray::fromStdString(err);
        return true;
    }

    std::mutex mutex_;
    vorna::test::PythonServer server_{"tests/featuretools/reference_server.py"};
};

} // namespace featuretools_test
