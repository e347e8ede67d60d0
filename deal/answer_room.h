// Questions whose answers keep to a room on their row.
//
// The line editor lets a long answer run on past the end of its row while it is typed, over
// whatever stands there. A screen of the worksheet has places to the right of an answer (the
// cost column, the Power Equipment column) and rows below it that other questions own. So once a
// text answer is taken, the screen shows the text as stored, cut to the room from the answer's
// start to `lastColumn`, and every cell outside that room gets back what stood there before the
// question: a wrapped tail is gone again (the form walker has already taken away the rows of a
// "Redo from start"). The stored text is always the whole answer.
//
// A number answer stays as the entry showed it: what was typed, at the question's place.
#pragma once

#include <span>

#include "console/form.h"

namespace deal {

// Asks `question` (console::ask) and keeps a taken text answer to its room; a question without a
// field keeps no answer, as console::ask promises.
void askWithinRoom(console::Console& console, const console::Question& question, int lastColumn);

// Asks the questions in order, each within the room up to `lastColumn`.
void askQuestionsWithinRoom(console::Console& console, std::span<const console::Question> questions,
                            int lastColumn);

}  // namespace deal
