// The image's heap, which lies behind malloc and operator new and takes its memory from the firmware's pool.
#pragma once

namespace runtime {

// Returns all of the heap to the pool, in use or not. Only for an image that is about to be unloaded.
void ReleaseHeap();

}  // namespace runtime
