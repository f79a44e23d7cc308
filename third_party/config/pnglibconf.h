// libpng's defaults, less what needs files or a terminal.
#pragma once

#include "pnglibconf.h.prebuilt"

#undef PNG_CONSOLE_IO_SUPPORTED
#undef PNG_STDIO_SUPPORTED
#undef PNG_SIMPLIFIED_WRITE_STDIO_SUPPORTED
