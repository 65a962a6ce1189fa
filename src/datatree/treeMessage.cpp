#include "datatree/treeMessage.h"

#include <QString>

#include <cstdio>

namespace {

void writeToStandardOutput(const QString& text, bool newline)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    if (newline)
        std::fputs("\n", stdout);
    // Block-buffered when it is a pipe or a file: a killed program would lose
    // its last lines.
    std::fflush(stdout);
}

TreeMessageSink currentSink = &writeToStandardOutput;

} // namespace

TreeMessageSink setTreeMessageSink(TreeMessageSink sink)
{
    const TreeMessageSink former = currentSink;
    currentSink = sink ? sink : &writeToStandardOutput;
    return former;
}

void treeMessage(const QString& text, bool newline)
{
    currentSink(text, newline);
}
