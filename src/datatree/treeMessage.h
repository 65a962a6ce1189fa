// How the data tree reports: through a sink the application installs at
// start-up (its message function), so that the tree needs nothing above it.
// Until one is installed the lines go to the standard output.
#pragma once

class QString;

using TreeMessageSink = void (*)(const QString& text, bool newline);

// Installs the sink (null restores the standard output); returns the former.
TreeMessageSink setTreeMessageSink(TreeMessageSink sink);

// Hands one message ("[ERROR] ...", "[WARNING] ...", "[NOTE] ...") to the sink.
void treeMessage(const QString& text, bool newline);
