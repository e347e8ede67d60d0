#include "console/printer_report.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "console/binding.h"
#include "console/exit_status.h"
#include "console/internal/devices/print_command.h"
#include "console/utf8.h"

namespace console {

namespace {

// The system's error text as the middle of a sentence: "permission denied".
std::string errorWords(int error) {
  std::string text = std::strerror(error);
  if (!text.empty() && text.front() >= 'A' && text.front() <= 'Z')
    text.front() = static_cast<char>(text.front() - 'A' + 'a');
  return text;
}

// `name` taken from `folder` when it is not absolute.
std::string inFolder(const std::string& folder, const std::string& name) {
  if (name.starts_with('/') || folder.empty()) return name;
  return folder + "/" + name;
}

std::string spoolPath(int printer, const PrinterSurroundings& surroundings) {
  return inFolder(surroundings.folder, spoolFileName(printer));
}

// The folders a command name without "/" is looked up in, as the system's own lookup takes
// them: the PATH's parts, an empty part the working folder; without a PATH the system's default.
std::vector<std::string> searchFolders(const PrinterSurroundings& surroundings) {
  std::string path;
  if (surroundings.path) {
    path = *surroundings.path;
  } else {
    path.resize(::confstr(_CS_PATH, nullptr, 0));
    if (!path.empty()) ::confstr(_CS_PATH, path.data(), path.size());
    if (!path.empty()) path.pop_back();  // the terminating NUL
  }
  std::vector<std::string> folders;
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = path.find(':', start);
    const std::string part = path.substr(start, colon - start);
    folders.push_back(part.empty() ? surroundings.folder : inFolder(surroundings.folder, part));
    if (colon == std::string::npos) return folders;
    start = colon + 1;
  }
}

enum class Program { Executable, NotExecutable, Missing };

Program programAt(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return Program::Missing;
  if (S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0) return Program::Executable;
  return Program::NotExecutable;
}

std::optional<std::string> commandProblem(const std::string& name,
                                          const PrinterSurroundings& surroundings) {
  if (name.find('/') != std::string::npos) {
    const std::string path = inFolder(surroundings.folder, name);
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return name + ": " + errorWords(errno);
    if (programAt(path) == Program::NotExecutable) return name + ": not executable";
    return std::nullopt;
  }
  bool foundOne = false;
  for (const std::string& folder : searchFolders(surroundings)) {
    const Program program = programAt(folder + "/" + name);
    if (program == Program::Executable) return std::nullopt;
    foundOne = foundOne || program == Program::NotExecutable;
  }
  return name + (foundOne ? ": not executable" : ": no such command");
}

std::optional<std::string> spoolProblem(int printer, const PrinterSurroundings& surroundings) {
  const std::string path = spoolPath(printer, surroundings);
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return path + ": " + errorWords(EISDIR);
    if (::access(path.c_str(), W_OK) != 0) return path + ": " + errorWords(errno);
    return std::nullopt;
  }
  if (errno != ENOENT) return path + ": " + errorWords(errno);
  const std::string folder = surroundings.folder.empty() ? "." : surroundings.folder;
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return "cannot create " + path + ": " + errorWords(errno);
  return std::nullopt;
}

// Where a program named without "/" is found as the system's own lookup would find it; the path
// as given for one with "/"; nothing when there is no such program.
std::optional<std::string> programPath(const std::string& name,
                                       const PrinterSurroundings& surroundings) {
  if (name.find('/') != std::string::npos) return inFolder(surroundings.folder, name);
  for (const std::string& folder : searchFolders(surroundings)) {
    if (programAt(folder + "/" + name) == Program::Executable) return folder + "/" + name;
  }
  return std::nullopt;
}

// --- asking the print system about a queue ---

// How long the print system has to answer all the questions about one queue.
constexpr int kPrintSystemWaitMs = 2000;

// The queue and the server a command of the print system names.
struct QueueOfCommand {
  std::optional<std::string> queue;
  std::optional<std::string> server;
};

// How a print command names its queue and its server, and which of its options take a value.
struct QueueOptions {
  char queue;
  char server;
  std::string_view valued;
};
constexpr QueueOptions kLpOptions{.queue = 'd', .server = 'h', .valued = "dhnoqtHPUim"};
constexpr QueueOptions kLprOptions{.queue = 'P', .server = 'H', .valued = "PHU#CJTo"};

// The queue and server that the words of `lp` or `lpr` name ("-d frontdesk", "-dfrontdesk").
QueueOfCommand queueNamedBy(const std::vector<std::string>& words, const QueueOptions& options) {
  QueueOfCommand named;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "--") break;
    if (word.size() < 2 || word[0] != '-' || options.valued.find(word[1]) == std::string_view::npos)
      continue;
    std::optional<std::string> value;
    if (word.size() > 2) {
      value = word.substr(2);
    } else if (i + 1 < words.size()) {
      value = words[++i];
    }
    if (word[1] == options.queue) named.queue = value;
    if (word[1] == options.server) named.server = value;
  }
  return named;
}

// The print system's lpstat beside the command's lp or lpr, and its words for `server`.
std::vector<std::string> lpstatWords(const std::string& lpstat,
                                     const std::optional<std::string>& server) {
  std::vector<std::string> words{lpstat};
  if (server) words.insert(words.end(), {"-h", *server});
  return words;
}

// What lpstat answers to `question`, or the problem when it does not answer in the time left.
struct LpstatAnswer {
  std::optional<std::string> output;  // nothing: it did not answer in time
  bool succeeded = false;
};

LpstatAnswer askLpstat(std::vector<std::string> words, std::initializer_list<const char*> question,
                       std::chrono::steady_clock::time_point deadline) {
  words.insert(words.end(), question.begin(), question.end());
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) return {};
  const internal::QueryOutcome query =
      internal::runQueryCommand(words, static_cast<int>(left.count()));
  if (query.outcome.error == ErrorNumber::DeviceTimeout) return {};
  return {query.output, query.outcome.error == ErrorNumber::None};
}

// The first line of `text`, its line end left out.
std::string firstLineOf(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

const std::string kNoAnswer = "the print system did not answer within 2 s";

// Why the print system cannot print on `queue` now, from what "lpstat -p QUEUE" says: nothing
// when it is idle or printing.
std::optional<std::string> queueStateProblem(const std::string& queue, const LpstatAnswer& state) {
  if (!state.output) return kNoAnswer;
  const std::string& said = *state.output;
  const std::string line = firstLineOf(said);
  if (!state.succeeded || !line.starts_with("printer ")) {
    if (said.find("nvalid destination") != std::string::npos ||
        said.find("does not exist") != std::string::npos || said.empty())
      return queue + ": no such queue";
    return line;
  }
  if (line.find(" disabled since") == std::string::npos) return std::nullopt;
  std::string why = said.substr(std::min(said.size(), said.find('\n') + 1));
  why = firstLineOf(why);
  why.erase(0, why.find_first_not_of(" \t"));
  return queue + ": queue stopped" + (why.empty() ? "" : " (" + why + ")");
}

// For a command that is the print system's lp or lpr (with lpstat beside it): why the queue it
// prints on cannot print now, asked of the print system within 2 s; nothing when it can, or
// when the command is not one of them.
std::optional<std::string> printSystemProblem(const std::vector<std::string>& words,
                                              const PrinterSurroundings& surroundings) {
  const std::string name = std::filesystem::path(words.front()).filename().string();
  if (name != "lp" && name != "lpr") return std::nullopt;
  const std::optional<std::string> lp = programPath(words.front(), surroundings);
  if (!lp) return std::nullopt;
  const std::string lpstat = (std::filesystem::path(*lp).parent_path() / "lpstat").string();
  if (programAt(lpstat) != Program::Executable) return std::nullopt;
  QueueOfCommand named = queueNamedBy(words, name == "lp" ? kLpOptions : kLprOptions);
  if (!named.queue) named.queue = name == "lp" ? surroundings.lpDestination : surroundings.printer;
  if (!named.queue) named.queue = name == "lp" ? surroundings.printer : surroundings.lpDestination;
  const std::vector<std::string> ask = lpstatWords(lpstat, named.server);
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kPrintSystemWaitMs);
  const LpstatAnswer running = askLpstat(ask, {"-r"}, deadline);
  if (!running.output) return kNoAnswer;
  if (firstLineOf(*running.output) != "scheduler is running")
    return "the print system is not running";
  if (!named.queue) {
    const LpstatAnswer fallback = askLpstat(ask, {"-d"}, deadline);
    if (!fallback.output) return kNoAnswer;
    const std::string line = firstLineOf(*fallback.output);
    const std::string prefix = "system default destination: ";
    if (!line.starts_with(prefix)) return "no queue named and no default queue";
    named.queue = line.substr(prefix.size());
  }
  return queueStateProblem(*named.queue, askLpstat(ask, {"-p", named.queue->c_str()}, deadline));
}

// A command's word as it is written in a printers file: in double quotes when it is empty or
// holds a blank, or would start a comment.
std::string writtenWord(const std::string& word) {
  const bool quote =
      word.empty() || word.find_first_of(" \t") != std::string::npos || word.front() == '#';
  return quote ? "\"" + word + "\"" : word;
}

std::string writtenCommand(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) {
    if (!text.empty()) text += ' ';
    text += writtenWord(word);
  }
  return text;
}

std::string originText(const PrinterOrigin& origin) {
  if (origin.isDefault()) return "default";
  return origin.file + ", line " + std::to_string(origin.line);
}

// The line of printer `printer`, which cannot print for `problem` (nothing: it can).
std::string printerLine(const PrinterCommands& commands, int printer,
                        const PrinterSurroundings& surroundings,
                        const std::optional<std::string>& problem) {
  std::string line = printerName(printer) + (problem ? " not ready: " : " ready: ");
  line += commands.hasCommand(printer) ? "command " + writtenCommand(commands.commandOf(printer))
                                       : "spool file " + spoolPath(printer, surroundings);
  line += " (" + originText(commands.originOf(printer)) + ")";
  if (problem) line += "; " + *problem;
  return withControlsShown(line) + "\n";
}

}  // namespace

PrinterSurroundings processSurroundings() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  auto variable = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
  };
  return {error ? std::string() : folder.string(), variable("PATH"), variable("LPDEST"),
          variable("PRINTER")};
}

std::optional<std::string> printerProblem(const PrinterCommands& commands, int printer,
                                          const PrinterSurroundings& surroundings) {
  if (!commands.hasCommand(printer)) return spoolProblem(printer, surroundings);
  const std::vector<std::string>& words = commands.commandOf(printer);
  if (std::optional<std::string> problem = commandProblem(words.front(), surroundings))
    return problem;
  return printSystemProblem(words, surroundings);
}

CommandOutput answerPrinters(std::string_view program, const std::vector<std::string>& files,
                             const PrinterSurroundings& surroundings) {
  PrinterCommands commands;
  if (std::optional<PrinterConfigError> error = loadPrinterConfig(files, commands))
    return {"", printerConfigErrorLine(program, *error), kConfigErrorStatus};
  CommandOutput answer;
  for (int printer = 1; printer <= Device::kPrinters; ++printer) {
    const std::optional<std::string> problem = printerProblem(commands, printer, surroundings);
    answer.out += printerLine(commands, printer, surroundings, problem);
    if (problem) answer.status = kPrinterNotReadyStatus;
  }
  return answer;
}

ProgramOption printersOption(std::string_view program) {
  return {.name = "--printers",
          .role = OptionRole::Standalone,
          .run = [program](const GivenArguments&) {
            return answerPrinters(program, printerConfigFiles(), processSurroundings());
          }};
}

}  // namespace console
