#pragma once

// Dispatches every pending message of this thread and returns. A WM_QUIT is
// put back for the main loop.
void ProcessMessages();
