// Temporary stand-ins.
#include "setupapp/upcalls.h"

namespace setupapp {

[[gnu::weak]] void EnterFlashUtility() {}

}  // namespace setupapp
