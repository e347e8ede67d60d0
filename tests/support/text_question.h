// A text question whose answer alone is wanted: the flows ask with enterText, which tells also
// how the answer came; the tests, the fixtures and the fuzz targets that need the text only ask
// through this.
#pragma once

#include <string>
#include <string_view>

#include "console/entry.h"
#include "console/screen.h"

namespace test_support {

// Writes the question (and "? " when `questionMark`), reads an answer, ends the line, and asks
// again through "Redo from start" until the answer converts; returns the answer's text.
inline std::string askText(console::Console& console, std::string_view question,
                           bool questionMark = false) {
  return console::enterText(console, question, questionMark).text;
}

}  // namespace test_support
