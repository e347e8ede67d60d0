#include "console/program.h"
#include "sorvane/sorvane.h"

int main() {
  return console::runProgram({"sorvane", console::TreatedErrors::DeviceAndDiskErrors}, sorvane::runSorvane);
}
