#pragma once
// For the fixture program, which has no sanitizer under Wine: this file
// replaces the global operator new and delete. From GuardFreedMemory() on,
// every block gets pages of its own, and freeing it takes the pages away
// for good, so reading a freed block ends the process with an access
// violation instead of passing unnoticed. Before that call, and for blocks
// made before it, new and delete are the C library's malloc and free. Where
// a block cannot have pages of its own, the process ends at once with exit
// code 0xE0000F0F rather than going on unguarded.
void GuardFreedMemory();
