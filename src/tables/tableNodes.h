// Enters the table node classes of this library in the tag-to-node table of
// the font main node. Called once by main and by the tests' setup.
#pragma once

void registerTableNodes();
