#pragma once
#include "navigation/folder_loader.h"

namespace navigation {

// The start-up folder, read while the rest of the program starts: nothing of the window is
// needed for its names. The reader returned hands that one read to the first request for the same
// folder, waiting for it if it is not done, and reads every other folder as `fallback` does
// (fs::readFolder when empty). The read runs on the pool of calls that may never return, so a
// folder that does not answer holds no more than the loader's deadline.
FolderLoader::Reader readEarly(const fs::Path &folder, FolderLoader::Reader fallback = {});

// The same for the walk of the start-up folder's tree: the first walk of it asked for takes the
// early one's progress and answer, and stopping it stops the early walk.
FolderLoader::TreeReader walkEarly(const fs::Path &folder);

} // namespace navigation
