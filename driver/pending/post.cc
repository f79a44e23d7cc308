#include "post/upcalls.h"

[[gnu::weak]] void post::ReadSecureEraseFlag() {}
