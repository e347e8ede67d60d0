// A terminal for tests: keys come from a script, pauses take no time, and a program that waits
// for a key after the script has run out fails the test loudly instead of hanging.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "console/terminal.h"

namespace test_support {

using console::Frame;
using console::Key;
using console::Terminal;

struct ScriptExhausted : std::runtime_error {
  ScriptExhausted()
      : std::runtime_error("the key script ran out while the program waited for a key") {}
};

class ScriptedTerminal final : public Terminal {
 public:
  ScriptedTerminal() = default;

  // Queues every UTF-8 character of `text` as one key ("\r" is ENTER, "\x1b" ESCAPE).
  void type(std::string_view text);
  // Queues one key (for example keys::kLeft).
  void press(const Key& key);
  std::size_t keysLeft() const { return script_.size(); }

  void present(const Frame& frame) override;
  // The next scripted key. With the script used up: empty for a bounded wait, ScriptExhausted
  // for a wait without limit.
  Key readKey(int timeoutMs) override;
  void flushInput() override { script_.clear(); }
  void bell() override { ++bells_; }
  void pause(int milliseconds) override;

  int bells() const { return bells_; }
  // The frame presented last, and the frames presented at each pause, in order.
  const Frame& lastFrame() const { return last_; }
  const std::vector<Frame>& framesAtPauses() const { return pauseFrames_; }

  // From now on, keeps the frame the user saw at every wait for a key without limit (the screen
  // at every question and key answer, in order), the wait that ran out of script included.
  void recordWaits() { recordsWaits_ = true; }
  const std::vector<Frame>& framesAtWaits() const { return waitFrames_; }

  // From now on, keeps the frame shown whenever the program starts to wait for the first key of
  // an answer: at the start, and after every ENTER (the screen of each question and of each
  // ENTER pause, in order; the last one is the question at which the script ran out, if it did).
  void recordQuestions() { recordsQuestions_ = true; }
  const std::vector<Frame>& questionFrames() const { return questionFrames_; }

  // From now on, keeps the frame the user saw when each ENTER was pressed at a wait without limit:
  // every typed answer as it stood when it was given, in order.
  void recordEnters() { recordsEnters_ = true; }
  const std::vector<Frame>& framesAtEnters() const { return enterFrames_; }

  // Runs before every key is handed out, the frame already presented: a test changes the world
  // "while the user fixes the printer". May be left empty.
  std::function<void()> beforeKey;

 private:
  Key nextKey(int timeoutMs);

  std::deque<Key> script_;
  Frame last_;
  std::vector<Frame> pauseFrames_;
  bool recordsWaits_ = false;
  std::vector<Frame> waitFrames_;
  bool recordsEnters_ = false;
  std::vector<Frame> enterFrames_;
  bool recordsQuestions_ = false;
  bool afterEnter_ = true;
  std::vector<Frame> questionFrames_;
  int bells_ = 0;
};

}  // namespace test_support
