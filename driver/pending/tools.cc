// Temporary stand-ins.
#include "setupapp/advanced/bars.h"

namespace setupapp {

[[gnu::weak]] Node TitleBar(NodeText) { return Panel({}); }

}  // namespace setupapp
