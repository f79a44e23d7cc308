#include "engine/textscreen/query_box.h"

#include "engine/strings/hii_strings.h"
#include "engine/textscreen/message_box.h"

namespace engine {

uint8_t AskQuery(const QUERY_RECORD& query, BoxKind kind) {
  MESSAGE_BOX::Contents contents = {.message = GetHiiString(query.strings, query.message).value_or(u""),
                                    .kind = kind};
  if (query.title != 0) contents.title = GetHiiString(query.strings, query.title).value_or(u" ");
  return *MESSAGE_BOX(std::move(contents)).Run();
}

}  // namespace engine
