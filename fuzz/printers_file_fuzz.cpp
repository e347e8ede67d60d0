// readPrinterConfig on any bytes as a printers file: a refused file names a line of it and its
// message holds no control character; an accepted one has no line longer than the limit, gives
// every printer with a command a command name, names the line that gave it (a line for that
// printer), and reads the same when it is read again over what it gave.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/printer_config.h"
#include "console/utf8.h"
#include "fuzz/fuzz_check.h"

namespace {

// The lines of `text` as the reader counts them, a leading byte-order mark left out.
std::vector<std::string_view> linesOf(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The line names printer `printer`: "LPTn" after blanks, in either case.
bool namesPrinter(std::string_view line, int printer) {
  const std::size_t start = line.find_first_not_of(" \t\r");
  const std::string name = console::printerName(printer);
  if (start == std::string_view::npos || line.size() < start + name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (upper(line[start + i]) != name[i]) return false;
  }
  const std::size_t after = start + name.size();
  return after == line.size() || line[after] < '0' || line[after] > '9';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> lines = linesOf(text);
  console::PrinterCommands commands;
  const std::optional<console::PrinterConfigError> error =
      console::readPrinterConfig(text, "printers", commands);

  if (error) {
    FUZZ_CHECK(error->line >= 1 && static_cast<std::size_t>(error->line) <= lines.size(),
               "the error names line %d of %zu", error->line, lines.size());
    const std::string message = error->message();
    FUZZ_CHECK(console::withControlsShown(message) == message, "the message holds a control: %s",
               message.c_str());
    FUZZ_CHECK(message.starts_with("printers, line " + std::to_string(error->line) + ": "),
               "the message does not name the file and line: %s", message.c_str());
    return 0;
  }
  for (std::string_view line : lines) {
    FUZZ_CHECK(line.size() <= console::kLongestPrinterConfigLine, "a line of %zu bytes was taken",
               line.size());
  }
  for (int printer = 1; printer <= console::Device::kPrinters; ++printer) {
    const console::PrinterOrigin& origin = commands.originOf(printer);
    if (commands.hasCommand(printer)) {
      FUZZ_CHECK(!commands.commandOf(printer).front().empty(), "LPT%d has an empty command name",
                 printer);
      FUZZ_CHECK(!origin.isDefault(), "LPT%d has a command but no line that gave it", printer);
    }
    if (origin.isDefault()) continue;
    FUZZ_CHECK(origin.file == "printers", "LPT%d comes from %s", printer, origin.file.c_str());
    FUZZ_CHECK(origin.line >= 1 && static_cast<std::size_t>(origin.line) <= lines.size(),
               "LPT%d comes from line %d of %zu", printer, origin.line, lines.size());
    FUZZ_CHECK(namesPrinter(lines[static_cast<std::size_t>(origin.line - 1)], printer),
               "LPT%d comes from line %d, which does not name it", printer, origin.line);
  }
  // The same file again, as the next file read: every printer it names is given once in it.
  console::PrinterCommands again = commands;
  FUZZ_CHECK(!console::readPrinterConfig(text, "printers", again).has_value(),
             "the file is refused when it is read a second time");
  for (int printer = 1; printer <= console::Device::kPrinters; ++printer) {
    FUZZ_CHECK(again.commandOf(printer) == commands.commandOf(printer),
               "LPT%d reads differently the second time", printer);
  }
  return 0;
}
