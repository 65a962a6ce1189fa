// Enters the layout table node classes in the tag-to-node table of the font
// nodes. Called once by the application at start-up (and by tests).
#pragma once

void registerLayoutTableNodes();
