// Temporary stand-ins.
#include "update/flash/internet_update.h"

[[gnu::weak]] void update::StartInternetUpdate() {}
