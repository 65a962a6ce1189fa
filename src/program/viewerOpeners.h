// Hands the Tools menu of the main window the openers of the viewer and
// checker windows.
#pragma once

void installViewerOpeners();
