// Two screens compared whole: every cell's character and colours, the cursor and the border. A
// screen after refused answers is held against the screen of the same taken answers typed
// without them.
#pragma once

#include "console/terminal.h"

namespace console {

// Fails the test, naming the first cells that differ and both rows they stand on, unless
// `shown` and `reference` agree in every cell (character, foreground, background), in the
// cursor's place and in the border colour.
void expectSameScreen(const Frame& shown, const Frame& reference);

}  // namespace console
