// The compiled pages' share of the parse pass.
#pragma once

namespace engine {

// Adds the pages behind the root page. One whose form set is unchanged since the build is bound to its
// opcodes, and one whose form set is absent stays empty. A form set that has changed is parsed, in the place
// of its first compiled page.
void AddCompiledPages();

}  // namespace engine
