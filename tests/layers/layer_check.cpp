// Compiled with the include folders one layer's own sources get: as it is, it includes only what
// that layer may use, and it compiles; with one of the macros below it includes a header the
// layer must not reach, and the compiler cannot find it.
//
//   LAYER_PROGRAM   a program: the console's and deal/'s public headers
//   LAYER_DEAL      deal/: the console's public headers
//   LAYER_CONSOLE   the console: its own headers, both internal rooms too
//   LAYER_TTY       the console's tty room: the console's public headers, its own, and the one
//                   write of the devices' room
//   LAYER_DEVICES   the console's devices room: the console's public headers and its own
#if defined(LAYER_PROGRAM)
#include "console/screen.h"
#include "deal/worksheet.h"
#if defined(A_PROGRAM_INCLUDES_AN_INTERNAL_CONSOLE_HEADER)
#include "console/internal/tty/renderer.h"
#endif
#elif defined(LAYER_DEAL)
#include "console/screen.h"
#include "deal/worksheet.h"
#if defined(DEAL_INCLUDES_A_PROGRAMS_HEADER)
#include "kelbrit/kelbrit.h"
#endif
#if defined(DEAL_INCLUDES_AN_INTERNAL_CONSOLE_HEADER)
#include "console/internal/tty/renderer.h"
#endif
#elif defined(LAYER_CONSOLE)
#include "console/internal/devices/spool_printer.h"
#include "console/internal/tty/renderer.h"
#include "console/screen.h"
#if defined(THE_CONSOLE_INCLUDES_DEAL)
#include "deal/worksheet.h"
#endif
#if defined(THE_CONSOLE_INCLUDES_A_PROGRAMS_HEADER)
#include "sorvane/sorvane.h"
#endif
#elif defined(LAYER_TTY)
#include "console/internal/devices/system_io.h"
#include "console/internal/tty/renderer.h"
#include "console/screen.h"
#if defined(THE_TTY_INCLUDES_A_DEVICES_HEADER)
#include "console/internal/devices/spool_printer.h"
#endif
#elif defined(LAYER_DEVICES)
#include "console/binding.h"
#include "console/internal/devices/spool_printer.h"
#if defined(THE_DEVICES_INCLUDE_A_TTY_HEADER)
#include "console/internal/tty/renderer.h"
#endif
#else
#error "name the layer to check"
#endif

int main() { return 0; }
