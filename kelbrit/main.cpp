#include "console/program.h"
#include "kelbrit/kelbrit.h"

int main() {
  return console::runProgram({"kelbrit", console::TreatedErrors::DeviceAndDiskErrors}, kelbrit::runKelbrit);
}
