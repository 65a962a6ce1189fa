// The process's answer to a file size limit (ulimit -f).
#pragma once

// Ignores SIGXFSZ, which would otherwise end the program (and every unsaved
// edit of every open file) when a save passes the limit: the write fails
// with EFBIG instead, and the save reports it like any other write fault.
// Called once at program start.
void ignoreFileSizeSignal();
