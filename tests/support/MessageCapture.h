// Captures what postMessage sends while the capture lives, with or without a
// running application (routing to the sinks goes on unchanged). Pieces posted
// without a line end are joined to the line they continue.
#pragma once

#include "app/messageObserver.h"
#include "app/postMessage.h"
#include "datatree/treeMessage.h"

#include <QString>
#include <QStringList>

namespace vorna::test {

class MessageCapture {
public:
    MessageCapture()
    {
        former_ = setMessageObserver([this](const QString& text, bool newline) {
            if (open_ && !lines_.isEmpty())
                lines_.last() += text;
            else
                lines_ << text;
            open_ = !newline;
            ++posts_;
        });
        // The data tree's lines too, whether or not an application has
        // installed the message function as its sink yet.
        formerTreeSink_ = setTreeMessageSink(&postMessage);
    }
    ~MessageCapture()
    {
        setTreeMessageSink(formerTreeSink_);
        setMessageObserver(std::move(former_));
    }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    // The lines posted so far.
    const QStringList& lines() const { return lines_; }
    // Number of postMessage calls.
    int posts() const { return posts_; }
    bool contains(const QString& line) const { return lines_.contains(line); }
    void clear()
    {
        lines_.clear();
        open_ = false;
        posts_ = 0;
    }

private:
    MessageObserver former_;
    TreeMessageSink formerTreeSink_ = nullptr;
    QStringList lines_;
    bool open_ = false;
    int posts_ = 0;
};

} // namespace vorna::test
