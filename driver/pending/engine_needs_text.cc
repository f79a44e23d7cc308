// Temporary stand-ins for the text screen.
#include "engine/textscreen/query_box.h"
#include "engine/textscreen/screen.h"

namespace engine {

[[gnu::weak]] void AllocScreenBuffers() {}
[[gnu::weak]] uint8_t AskQuery(const QUERY_RECORD&, BoxKind) { return kAnswerNo; }

}  // namespace engine
