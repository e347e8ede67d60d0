#include "console/channel.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace console {

namespace {

// "Bad file name or number": channel 1 used in a way no program means to.
constexpr ErrorNumber kChannelMisuse = ErrorNumber::BadFileNameOrNumber;

constexpr std::string_view kLineEnd = "\r\n";

// A text as a printer gets it: every control character but the form feed that ends a page shown
// as "?", as on the screen. A text read from a file another desk or user wrote may hold escape
// sequences, which a printer or a terminal showing the spool file would obey.
std::string printedText(std::string_view text) {
  std::string printed;
  for (;;) {
    const std::size_t page = text.find('\f');
    printed += withControlsShown(text.substr(0, page));
    if (page == std::string_view::npos) return printed;
    printed += '\f';
    text.remove_prefix(page + 1);
  }
}

}  // namespace

// --- channel 1 ---

struct Channel::State {
  enum class Kind { Closed, Screen, Printer, FileWrite, FileRead };
  Kind kind = Kind::Closed;
  std::string place;  // the device or file name, for the recovery and the fatal report
  int column = 1;     // on the current line of a printer or file
  // A data file: how a new name is made of a typed one, the errors answered like a bad name,
  // and, for one being written, every byte that went through (to write it again under a new
  // name when it cannot be committed under its own).
  NewFileName newName;
  std::vector<ErrorNumber> asBadName;
  Retry retry = Retry::SameFile;
  std::string written;
  std::string_view givesUp = kGivesUpCopy;  // what ESC gives up at a message

  bool answeredAsBadName(ErrorNumber error) const {
    return std::find(asBadName.begin(), asBadName.end(), error) != asBadName.end();
  }

  bool writesBytes() const { return kind == Kind::Printer || kind == Kind::FileWrite; }

  ErrorNumber errorAtSave(ErrorNumber error) const {
    return answeredAsBadName(error) ? ErrorNumber::BadFileName : error;
  }

  void advanceColumn(std::string_view bytes) {
    for (char c : bytes) {
      auto byte = static_cast<unsigned char>(c);
      if (byte == '\r' || byte == '\n') {
        column = 1;
      } else if (byte >= 0x20 && byte != 0x7F && (byte & 0xC0) != 0x80) {
        ++column;  // control characters such as the form feed take no column
      }
    }
  }

  // The blanks (after a line end when the column is passed) that bring the line to `target`.
  std::string tabBytes(int target) const {
    target = std::max(target, 1);
    if (column > target)
      return std::string(kLineEnd) + std::string(static_cast<std::size_t>(target - 1), ' ');
    return std::string(static_cast<std::size_t>(target - column), ' ');
  }
};

Channel::Channel(Console& console, DeviceBinding& binding, TreatedErrors treated,
                 CharacterSet characterSet)
    : console_(console),
      binding_(binding),
      recovery_(console, treated),
      characterSet_(characterSet),
      state_(std::make_unique<State>()) {}

Channel::~Channel() {
  abandonFile();
  abandonPrinterCopy();
  close();
}

// What a printer took before a failure is already on paper: the retry sends the rest alone, so
// nothing is printed twice.
void Channel::sendToPrinter(std::string_view bytes) {
  std::string_view rest = bytes;
  for (;;) {
    std::size_t taken = 0;
    ErrorNumber error = givingUpOnEscape([&] { return binding_.writePrinter(rest, taken); });
    rest.remove_prefix(std::min(taken, rest.size()));
    if (error == ErrorNumber::None) break;
    recoverPrinter(error);
  }
  state_->advanceColumn(bytes);
}

std::string Channel::recover(ErrorNumber error, const std::string& place) {
  return recoverWith(error, place,
                     {decodeFrom(characterSet_, binding_.failureReason()), state_->givesUp});
}

std::string Channel::recoverWith(ErrorNumber error, const std::string& place,
                                 const FailureReason& reason) {
  try {
    return recovery_.recoverDeviceError(error, place, reason);
  } catch (const GaveUp&) {
    giveUp();
    throw;
  }
}

void Channel::recoverPrinter(ErrorNumber error) {
  FailureReason reason{decodeFrom(characterSet_, binding_.failureReason()), kGivesUpCopy};
  for (;;) {
    recoverWith(error, state_->place, reason);
    std::optional<std::string> problem = binding_.reloadPrinters();
    if (!problem) return;
    reason.why = std::move(*problem);
  }
}

ErrorNumber Channel::givingUpOnEscape(const std::function<ErrorNumber()>& step) {
  try {
    return step();
  } catch (const GaveUp&) {
    giveUp();
    throw;
  }
}

void Channel::giveUp() {
  if (state_->kind == State::Kind::Printer) {
    binding_.closePrinter();
  } else {
    binding_.abandonFile();
  }
  state_->kind = State::Kind::Closed;
  state_->column = 1;
  state_->written.clear();
}

// A copy cut off by the end of the program is not finished: a printer that takes whole copies
// prints nothing of it.
void Channel::abandonPrinterCopy() {
  if (!isPrinter()) return;
  binding_.closePrinter();
  state_->kind = State::Kind::Closed;
  state_->column = 1;
}

void Channel::open(Device device) {
  close();
  if (device.isScreen()) {
    state_->kind = State::Kind::Screen;
    state_->place = device.name();
    return;
  }
  if (!device.isPrinter()) throw ProgramError{kChannelMisuse, device.name()};
  state_->place = device.name();
  state_->givesUp = kGivesUpCopy;
  for (;;) {
    ErrorNumber error = binding_.openPrinter(device.printerNumber());
    if (error == ErrorNumber::None) break;
    recoverPrinter(error);
  }
  state_->kind = State::Kind::Printer;
  state_->column = 1;
}

std::string Channel::openFile(const std::string& name, DeviceBinding::FileMode mode,
                              const NewFileName& newName, std::span<const ErrorNumber> asBadName,
                              Retry retry) {
  close();
  state_->newName = newName;
  state_->asBadName.assign(asBadName.begin(), asBadName.end());
  state_->retry = mode == DeviceBinding::FileMode::Write ? retry : Retry::SameFile;
  state_->written.clear();
  state_->givesUp = mode == DeviceBinding::FileMode::Write ? kGivesUpSave : kGivesUpRetrieval;
  openNamedFile(name, mode);
  return state_->place;
}

void Channel::openNamedFile(const std::string& name, DeviceBinding::FileMode mode) {
  std::string current = name;
  for (;;) {
    // The name the user typed, as the bytes the locale's set gives it.
    ErrorNumber error = binding_.openFile(encodeIn(characterSet_, current), mode);
    if (error == ErrorNumber::None) break;
    if (state_->retry == Retry::FreshOpen) {
      current = recoverAtSave(error, current);
      continue;
    }
    if (state_->answeredAsBadName(error)) error = ErrorNumber::BadFileName;
    std::string typed = recover(error, current);
    if (asksNewName(error)) current = newFileName(typed);
  }
  state_->kind =
      mode == DeviceBinding::FileMode::Write ? State::Kind::FileWrite : State::Kind::FileRead;
  state_->place = current;
  state_->column = 1;
}

std::string Channel::newFileName(const std::string& typed) const {
  // An empty answer stays an empty, bad name (asked again) rather than becoming, say, the
  // bare drive and path.
  return typed.empty() || !state_->newName ? typed : state_->newName(typed);
}

// The file written cannot be committed under its name for a reason answered like a bad name:
// it is given up, and everything written to it goes to the new name typed.
void Channel::rewriteUnderNewName() {
  binding_.abandonFile();
  const std::string written = std::move(state_->written);
  state_->written.clear();
  std::string typed = recover(ErrorNumber::BadFileName, state_->place);
  openNamedFile(newFileName(typed), DeviceBinding::FileMode::Write);
  sendToFile(written);
}

std::string Channel::recoverAtSave(ErrorNumber error, const std::string& current) {
  error = state_->errorAtSave(error);
  // ENTER alone tries the same name again, at the new-name messages too.
  const std::string typed = recover(error, current);
  if (!typed.empty()) return newFileName(typed);
  return current;
}

void Channel::startAgainAfter(ErrorNumber error) {
  for (;;) {
    binding_.abandonFile();
    const std::string name = recoverAtSave(error, state_->place);
    openNamedFile(name, DeviceBinding::FileMode::Write);
    error = state_->written.empty()
                ? ErrorNumber::None
                : givingUpOnEscape([&] { return binding_.writeFile(state_->written); });
    if (error == ErrorNumber::None) return;
  }
}

void Channel::sendToFile(std::string_view bytes) {
  for (;;) {
    const ErrorNumber error = givingUpOnEscape([&] { return binding_.writeFile(bytes); });
    if (error == ErrorNumber::None) break;
    if (state_->retry == Retry::FreshOpen) {
      startAgainAfter(error);
    } else {
      recover(error, state_->place);
    }
  }
  state_->written += bytes;
  state_->advanceColumn(bytes);
}

void Channel::send(std::string_view bytes) {
  if (bytes.empty()) return;
  if (state_->kind == State::Kind::Printer) return sendToPrinter(bytes);
  sendToFile(bytes);
}

void Channel::commitFile() {
  for (;;) {
    const ErrorNumber error = binding_.closeFile();
    if (error == ErrorNumber::None) return;
    if (state_->kind == State::Kind::FileWrite && state_->retry == Retry::FreshOpen) {
      startAgainAfter(error);
    } else if (state_->kind == State::Kind::FileWrite && state_->answeredAsBadName(error)) {
      rewriteUnderNewName();
    } else {
      recover(error, state_->place);
    }
  }
}

bool Channel::isOpen() const { return state_->kind != State::Kind::Closed; }
bool Channel::isPrinter() const { return state_->kind == State::Kind::Printer; }
bool Channel::isFile() const {
  return state_->kind == State::Kind::FileWrite || state_->kind == State::Kind::FileRead;
}

void Channel::abandonFile() {
  if (!isFile()) return;
  binding_.abandonFile();
  state_->kind = State::Kind::Closed;
  state_->column = 1;
  state_->written.clear();
}

void Channel::writeText(std::string_view text) {
  if (state_->kind == State::Kind::Screen) {
    console_.writeText(text);
  } else if (state_->kind == State::Kind::Printer) {
    send(encodeIn(characterSet_, printedText(text)));
  } else if (state_->writesBytes()) {
    send(encodeIn(characterSet_, text));
  } else {
    throw ProgramError{kChannelMisuse, state_->place};
  }
}

void Channel::writeLine(std::string_view text) {
  if (state_->kind == State::Kind::Screen) {
    console_.writeLine(text);
  } else if (state_->writesBytes()) {
    std::string step =
        encodeIn(characterSet_, state_->kind == State::Kind::Printer ? printedText(text) : text);
    step += kLineEnd;
    send(step);
  } else {
    throw ProgramError{kChannelMisuse, state_->place};
  }
}

void Channel::tabTo(int column) {
  if (state_->kind == State::Kind::Screen) {
    console_.tabTo(column);
  } else if (state_->writesBytes()) {
    send(state_->tabBytes(column));
  } else {
    throw ProgramError{kChannelMisuse, state_->place};
  }
}

void Channel::endPage() {
  if (isPrinter()) writeLine("\f");
}

std::string Channel::readLine() {
  if (state_->kind != State::Kind::FileRead) throw ProgramError{kChannelMisuse, state_->place};
  std::string line;
  for (;;) {
    ErrorNumber error = binding_.readFileLine(line);
    if (error == ErrorNumber::None) return decodeFrom(characterSet_, line);
    recover(error, state_->place);
  }
}

bool Channel::atEndOfFile() {
  if (state_->kind != State::Kind::FileRead) throw ProgramError{kChannelMisuse, state_->place};
  return binding_.atEndOfFile();
}

void Channel::close() {
  switch (state_->kind) {
    case State::Kind::Printer:
      for (;;) {
        ErrorNumber error = givingUpOnEscape([&] { return binding_.finishPrinter(); });
        if (error == ErrorNumber::None) break;
        recoverPrinter(error);
      }
      binding_.closePrinter();
      break;
    case State::Kind::FileWrite:
    case State::Kind::FileRead:
      commitFile();
      break;
    case State::Kind::Screen:
    case State::Kind::Closed:
      break;
  }
  state_->kind = State::Kind::Closed;
  state_->column = 1;
  state_->written.clear();
}

}  // namespace console
