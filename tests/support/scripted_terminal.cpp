/*
 * Plays a queue of keys to a program and keeps copies of the frames it presents. Typed and pressed
 * keys join the back of the queue, and readKey takes them from the front through nextKey.
 * Presenting only replaces the last frame; the recorders copy that frame at a wait or a pause. A
 * negative timeout stands for a wait without limit.
 */
#include "tests/support/scripted_terminal.h"

namespace test_support {

namespace keys = console::keys;

namespace {
// Length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
std::size_t utf8Length(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}
}  // namespace

void ScriptedTerminal::type(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t n = utf8Length(static_cast<unsigned char>(text[i]));
    if (i + n > text.size()) n = text.size() - i;
    script_.emplace_back(text.substr(i, n));
    i += n;
  }
}

void ScriptedTerminal::press(const Key& key) { script_.push_back(key); }

void ScriptedTerminal::present(const Frame& frame) { last_ = frame; }

Key ScriptedTerminal::readKey(int timeoutMs) {
  if (beforeKey) beforeKey();
  if (recordsWaits_ && timeoutMs < 0) waitFrames_.push_back(last_);
  if (recordsQuestions_ && timeoutMs < 0 && afterEnter_) questionFrames_.push_back(last_);
  Key key = nextKey(timeoutMs);
  // Set only after the question check above, which needs the key of the previous unlimited wait.
  // Bounded waits leave it alone, so an ENTER read there starts no new question.
  if (timeoutMs < 0) afterEnter_ = key == keys::kEnter;
  if (recordsEnters_ && afterEnter_ && timeoutMs < 0) enterFrames_.push_back(last_);
  return key;
}

Key ScriptedTerminal::nextKey(int timeoutMs) {
  if (script_.empty()) {
    if (timeoutMs >= 0) return {};
    throw ScriptExhausted();
  }
  Key key = script_.front();
  script_.pop_front();
  return key;
}

void ScriptedTerminal::pause(int /*milliseconds*/) { pauseFrames_.push_back(last_); }

}  // namespace test_support
