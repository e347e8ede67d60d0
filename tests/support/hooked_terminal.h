// A scripted terminal that runs a step of the test before each key is read: the user fixing a
// printer while the program waits for ENTER.
#pragma once

#include <functional>

#include "console/scripted_terminal.h"

namespace console {

class KeyHookTerminal final : public Terminal {
 public:
  explicit KeyHookTerminal(ScriptedTerminal& keys) : keys_(keys) {}
  void present(const Frame& frame) override { keys_.present(frame); }
  Key readKey(int timeoutMs) override {
    if (beforeKey) beforeKey();
    return keys_.readKey(timeoutMs);
  }
  void flushInput() override { keys_.flushInput(); }
  void bell() override { keys_.bell(); }
  void pause(int milliseconds) override { keys_.pause(milliseconds); }

  // Runs before every key read; may be left empty.
  std::function<void()> beforeKey;

 private:
  ScriptedTerminal& keys_;
};

}  // namespace console
