#pragma once

namespace app {

// Makes the memory of big blocks (a folder's names, a listing's text) go back to the system when
// they are freed, rather than stay with the process: a big folder listed, refreshed and searched
// would otherwise keep the size of every buffer it ever needed, on every thread that made one.
// Called first thing, before anything is allocated.
void returnBigBlocksWhenFreed();

// The process's peak resident memory in KB, from its own image (not its parent's at the fork), or
// -1 where the system does not tell it.
long peakMemoryKb();

} // namespace app
