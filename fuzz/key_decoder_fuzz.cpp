// The key decoder on arbitrary terminal bytes arriving in chunks with gaps between them.
//
// Input: records of [length byte][gap byte][bytes...]: the chunk's bytes arrive `gap`
// milliseconds after the previous chunk, and the keys are drained before the next one.
// Promises checked: every key is a well-formed key (one ASCII byte, one valid UTF-8 character,
// or a NUL and a scan code); no more keys come out than bytes went in; once its deadline has
// passed nothing stays pending (so a waiting program is never stuck on half a sequence); and
// chunks arriving within the sequence timeout decode exactly like the bytes in one read.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/internal/tty/key_decoder.h"
#include "console/utf8.h"
#include "fuzz/fuzz_check.h"

namespace {

using console::Key;
using console::internal::KeyDecoder;

void checkKey(const Key& key) {
  FUZZ_CHECK(!key.empty(), "an empty key was returned as a key");
  const auto lead = static_cast<unsigned char>(key[0]);
  if (lead == 0) {
    FUZZ_CHECK(key.size() == 2, "an extended key of %zu bytes", key.size());
    return;
  }
  if (lead < 0x80) {
    FUZZ_CHECK(key.size() == 1, "an ASCII key of %zu bytes", key.size());
    return;
  }
  const std::vector<char32_t> chars = console::decodeUtf8(key);
  FUZZ_CHECK(chars.size() == 1 && chars[0] != U'\uFFFD' && console::encodeUtf8(chars[0]) == key,
             "a key that is not one UTF-8 character (%zu bytes)", key.size());
  FUZZ_CHECK(chars[0] >= 0xA0, "a C1 control came out as a character: U+%X",
             static_cast<unsigned>(chars[0]));
}

// Takes every key that is complete at `now`; after the deadline has passed, nothing may stay
// pending.
void drain(KeyDecoder& decoder, std::int64_t now, std::vector<Key>& out) {
  for (Key key = decoder.next(now); !key.empty(); key = decoder.next(now)) {
    checkKey(key);
    out.push_back(key);
  }
  FUZZ_CHECK(decoder.queued() == 0, "next() returned empty with keys queued");
  if (auto deadline = decoder.deadline()) {
    FUZZ_CHECK(*deadline > now, "bytes still pending after their deadline (%lld <= %lld)",
               static_cast<long long>(*deadline), static_cast<long long>(now));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  KeyDecoder chunked;
  std::vector<Key> chunkedKeys;
  std::string all;
  bool withinTimeout = true;
  std::int64_t now = 1000;
  std::int64_t lastBytes = now;  // when the last non-empty chunk arrived

  std::size_t i = 0;
  while (i + 2 <= size) {
    const std::size_t length = data[i] % 48;
    const int gap = data[i + 1];
    i += 2;
    const std::string chunk(reinterpret_cast<const char*>(data + i), std::min(length, size - i));
    i += chunk.size();
    now += gap;
    if (now - lastBytes >= KeyDecoder::kSequenceTimeoutMs) withinTimeout = false;
    if (!chunk.empty()) lastBytes = now;
    chunked.feed(chunk, now);
    all += chunk;
    drain(chunked, now, chunkedKeys);
  }
  // Waiting past the deadline settles what is left: a lone ESC, a cut sequence.
  if (auto deadline = chunked.deadline()) {
    FUZZ_CHECK(*deadline <= now + KeyDecoder::kSequenceTimeoutMs, "a deadline beyond the timeout");
    drain(chunked, *deadline, chunkedKeys);
    FUZZ_CHECK(!chunked.deadline().has_value(), "the deadline came and bytes are still pending");
  }
  FUZZ_CHECK(chunkedKeys.size() <= all.size(), "%zu keys from %zu bytes", chunkedKeys.size(),
             all.size());

  // The same bytes in one read decode to the same keys when no gap reached the timeout.
  if (withinTimeout) {
    KeyDecoder whole;
    std::vector<Key> wholeKeys;
    whole.feed(all, 1000);
    drain(whole, 1000, wholeKeys);
    drain(whole, 1000 + KeyDecoder::kSequenceTimeoutMs, wholeKeys);
    FUZZ_CHECK(wholeKeys == chunkedKeys, "split reads gave %zu keys, one read %zu",
               chunkedKeys.size(), wholeKeys.size());
  }

  // Printable ASCII on its own is typed through unchanged.
  std::string printable;
  for (char c : all) {
    if (c >= 0x20 && c < 0x7f) printable += c;
  }
  KeyDecoder plain;
  plain.feed(printable, 0);
  for (char c : printable) {
    const Key key = plain.next(0);
    FUZZ_CHECK(key == Key(1, c), "printable %#x did not come through", c);
  }
  FUZZ_CHECK(plain.next(0).empty() && !plain.deadline(), "printable ASCII left something behind");
  return 0;
}
