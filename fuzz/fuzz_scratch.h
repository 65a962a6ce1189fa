// The private scratch folder of one fuzz process. A libFuzzer run ends by
// exit, by its own timeout or crash report (which leave without the exit
// handlers), or by a kill: the folder goes at exit, and a folder whose
// process is gone goes when the next process of the same target makes its
// own. Targets remove their files after each input as well, so that a
// killed run leaves no more than one input's files behind.
#pragma once

#include <string>

class FuzzScratch {
public:
    // The folder of this process for the target named, made on the first
    // call: in /dev/shm where there is one and it is asked for (a target
    // whose small files every input rewrites), else in the temporary folder.
    static const std::string& folder(const char* target, bool inMemory = false);

    // The folders that name a process that no longer runs, in parent.
    static void removeOrphans(const std::string& parent, const std::string& prefix);
};
