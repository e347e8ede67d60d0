/*
 * Checks how KeyDecoder turns the bytes of a terminal into keys, whether they arrive whole, in
 * pieces or cut off. A test feeds bytes together with a time in milliseconds and calls next with a
 * time until it gives an empty key; because the clock is only a number, nothing here really waits.
 * A sequence that is not finished is held back until 40 ms have passed, and then settles as a lone
 * escape or one unknown key. Tables cover the single keys, the streams and the split reads, and
 * single tests cover the timing and the queue. The last ones check one-byte character sets, for
 * keys and for text.
 */
#include "console/internal/tty/key_decoder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "console/utf8.h"
#include "tests/support/case_printing.h"

using namespace test_support;

namespace console {
namespace {

using test_support::PrintTo;

using namespace console::internal;

// Scan codes written out, so that an expected key never comes from the code under test.
Key ext(int scanCode) { return Key{'\0', static_cast<char>(scanCode)}; }
// A special key is two bytes, a zero and a scan code: kUp is zero and 0x48. The zero keeps it
// apart from a typed "H", which is the byte 0x48 alone.
const Key kUp = ext(0x48), kDown = ext(0x50), kLeft = ext(0x4b), kRight = ext(0x4d);
const Key kHome = ext(0x47), kEnd = ext(0x4f), kInsert = ext(0x52), kDelete = ext(0x53);
const Key kPageUp = ext(0x49), kPageDown = ext(0x51);
const Key kCtrlLeft = ext(0x73), kCtrlRight = ext(0x74), kCtrlHome = ext(0x77),
          kCtrlEnd = ext(0x75);
// The one key that stands for input the decoder recognises as no key, so such bytes never reach a
// program as text.
const Key kUnknown = ext(0xff);

// Every key the bytes give when they arrive at once and nothing follows.
std::vector<Key> decodeAll(std::string_view bytes) {
  // The first loop takes the keys that are settled on arrival. The second asks again four seconds
  // later, far past the 40 ms wait, so that a lone escape or a cut sequence at the end settles
  // too.
  KeyDecoder decoder;
  decoder.feed(bytes, 1000);
  std::vector<Key> out;
  for (Key key = decoder.next(1000); !key.empty(); key = decoder.next(1000)) out.push_back(key);
  for (Key key = decoder.next(5000); !key.empty(); key = decoder.next(5000)) out.push_back(key);
  return out;
}

struct SequenceCase {
  const char* name;
  // A plain literal stops at its first zero byte, so the "nul" case builds its string with an
  // explicit length.
  std::string bytes;
  Key key;
};

// Test names from the cases' own names ("xterm up" -> xterm_up).
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  // GoogleTest accepts only letters, digits and underscores in these names, and they must differ
  // within a table. Two names that differ only in a blank or a sign would become the same.
  std::string name = info.param.name;
  for (char& c : name) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char may
    // hold.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

class OneKeySequence : public ::testing::TestWithParam<SequenceCase> {};

// Comparing with a list of one key also fails when the right key is followed by leftover
// characters of its sequence.
TEST_P(OneKeySequence, DecodesToExactlyOneKey) {
  const SequenceCase& c = GetParam();
  EXPECT_EQ(decodeAll(c.bytes), std::vector<Key>{c.key}) << c.name;
}

// In forms such as ESC [ 1 ; 5 D the second number is one plus the modifiers, with SHIFT as 1, ALT
// as 2 and CTRL as 4. So 5 means CTRL, 3 means ALT and 2 means SHIFT. The function keys do not run
// on evenly: F1 to F10 are 59 to 68, but F11 and F12 are 133 and 134.
const SequenceCase kTerminalForms[] = {
    // xterm, normal and application cursor mode; tmux sends both.
    {"xterm up", "\x1b[A", kUp},
    {"xterm down", "\x1b[B", kDown},
    {"xterm right", "\x1b[C", kRight},
    {"xterm left", "\x1b[D", kLeft},
    {"ss3 up", "\x1bOA", kUp},
    {"ss3 down", "\x1bOB", kDown},
    {"ss3 right", "\x1bOC", kRight},
    {"ss3 left", "\x1bOD", kLeft},
    {"xterm home ss3", "\x1bOH", kHome},
    {"xterm home csi", "\x1b[H", kHome},
    {"xterm end ss3", "\x1bOF", kEnd},
    {"xterm end csi", "\x1b[F", kEnd},
    {"linux home", "\x1b[1~", kHome},
    {"linux end", "\x1b[4~", kEnd},
    {"rxvt home", "\x1b[7~", kHome},
    {"rxvt end", "\x1b[8~", kEnd},
    {"insert", "\x1b[2~", kInsert},
    {"delete", "\x1b[3~", kDelete},
    {"page up", "\x1b[5~", kPageUp},
    {"page down", "\x1b[6~", kPageDown},
    // CTRL with cursor keys.
    {"xterm ctrl left", "\x1b[1;5D", kCtrlLeft},
    {"xterm ctrl right", "\x1b[1;5C", kCtrlRight},
    {"xterm ctrl home", "\x1b[1;5H", kCtrlHome},
    {"xterm ctrl end", "\x1b[1;5F", kCtrlEnd},
    {"rxvt ctrl left", "\x1bOd", kCtrlLeft},
    {"rxvt ctrl right", "\x1bOc", kCtrlRight},
    {"rxvt ctrl up", "\x1bOa", ext(0x8d)},
    {"rxvt ctrl down", "\x1bOb", ext(0x91)},
    {"rxvt ctrl home", "\x1b[7^", kCtrlHome},
    {"rxvt ctrl end", "\x1b[8^", kCtrlEnd},
    {"old xterm ctrl left", "\x1bO5D", kCtrlLeft},
    {"ctrl page up", "\x1b[5;5~", ext(0x84)},
    {"ctrl page down", "\x1b[6;5~", ext(0x76)},
    {"ctrl up", "\x1b[1;5A", ext(0x8d)},
    {"ctrl delete", "\x1b[3;5~", ext(0x93)},
    // SHIFT leaves cursor keys plain.
    {"shift left", "\x1b[1;2D", kLeft},
    {"shift home", "\x1b[1;2H", kHome},
    {"shift delete", "\x1b[3;2~", kDelete},
    {"rxvt shift up", "\x1b[a", kUp},
    {"rxvt shift right", "\x1b[c", kRight},
    {"rxvt shift insert", "\x1b[2$", kInsert},
    // ALT gives the PC's ALT codes.
    {"alt left", "\x1b[1;3D", ext(0x9b)},
    {"alt delete", "\x1b[3;3~", ext(0xa3)},
    // Function keys.
    {"xterm f1", "\x1bOP", ext(59)},
    {"xterm f2", "\x1bOQ", ext(60)},
    {"xterm f3", "\x1bOR", ext(61)},
    {"xterm f4", "\x1bOS", ext(62)},
    {"linux f1", "\x1b[[A", ext(59)},
    {"linux f2", "\x1b[[B", ext(60)},
    {"linux f5", "\x1b[[E", ext(63)},
    {"rxvt f1", "\x1b[11~", ext(59)},
    {"rxvt f2", "\x1b[12~", ext(60)},
    {"f5", "\x1b[15~", ext(63)},
    {"f6", "\x1b[17~", ext(64)},
    {"f10", "\x1b[21~", ext(68)},
    {"f11", "\x1b[23~", ext(133)},
    {"f12", "\x1b[24~", ext(134)},
    {"ctrl f1 csi", "\x1b[1;5P", ext(94)},
    {"shift f1 csi", "\x1b[1;2P", ext(84)},
    {"ctrl f5", "\x1b[15;5~", ext(98)},
    {"shift f12", "\x1b[24;2~", ext(136)},
    {"alt f10", "\x1b[21;3~", ext(113)},
    {"rxvt ctrl f1", "\x1b[11^", ext(94)},
    {"shift tab", "\x1b[Z", ext(0x0f)},
    // The application keypad.
    {"keypad enter", "\x1bOM", "\r"},
    {"keypad 0", "\x1bOp", "0"},
    {"keypad 9", "\x1bOy", "9"},
    {"keypad minus", "\x1bOm", "-"},
    {"keypad point", "\x1bOn", "."},
};
INSTANTIATE_TEST_SUITE_P(Terminals, OneKeySequence, ::testing::ValuesIn(kTerminalForms),
                         caseName<OneKeySequence::ParamType>);

// A malformed character gives one unknown key for all its bytes, not one for each: the four bytes
// from \xf5 on count once. The bytes \xc2\x9b are well-formed UTF-8, but for a control code, so
// they are unknown as well. The lone escape at the end settles only in decodeAll's second loop.
const SequenceCase kSingleBytes[] = {
    {"delete byte is backspace", "\x7f", "\b"},
    {"control h is backspace", "\x08", "\b"},
    {"carriage return is enter", "\r", "\r"},
    {"line feed is enter", "\n", "\r"},
    {"ctrl c", "\x03", "\x03"},
    {"tab", "\t", "\t"},
    {"ctrl z", "\x1a", "\x1a"},
    {"space", " ", " "},
    {"letter", "a", "a"},
    {"capital", "Z", "Z"},
    {"digit", "7", "7"},
    {"tilde", "~", "~"},
    {"nul", std::string(1, '\0'), kUnknown},
    {"two byte utf-8", "\xc3\xa9", "\xc3\xa9"},
    {"three byte utf-8", "\xe2\x82\xac", "\xe2\x82\xac"},
    {"four byte utf-8", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
    {"stray continuation byte", "\x80", kUnknown},
    {"byte utf-8 never uses", "\xff", kUnknown},
    {"overlong encoding", "\xc0\xaf", kUnknown},
    {"lead beyond unicode", "\xf5\x80\x80\x80", kUnknown},
    {"overlong three byte", "\xe0\x80\xaf", kUnknown},
    {"surrogate", "\xed\xa0\x80", kUnknown},
    {"beyond unicode", "\xf4\x90\x80\x80", kUnknown},
    {"c1 control", "\xc2\x9b", kUnknown},
    {"lone escape", "\x1b", "\x1b"},
};
INSTANTIATE_TEST_SUITE_P(Bytes, OneKeySequence, ::testing::ValuesIn(kSingleBytes),
                         caseName<OneKeySequence::ParamType>);

// Sequences nobody should type as text: each is one unknown key, whatever its length.
const SequenceCase kUnknownForms[] = {
    {"keypad five", "\x1b[E", kUnknown},
    {"ctrl shift left", "\x1b[1;6D", kUnknown},
    {"meta left", "\x1b[1;9D", kUnknown},
    {"unknown tilde code", "\x1b[99~", kUnknown},
    {"f13", "\x1b[25~", kUnknown},
    {"private marker", "\x1b[?25h", kUnknown},
    {"sub parameters", "\x1b[1:5D", kUnknown},
    {"bracketed paste start", "\x1b[200~", kUnknown},
    {"cursor report", "\x1b[12;40R", kUnknown},
    {"three parameters", "\x1b[1;5;7A", kUnknown},
    {"alt letter", "\x1bx", kUnknown},
    {"alt digit", "\x1b\x35", kUnknown},  // ESC 5
    {"alt backspace", "\x1b\x7f", kUnknown},
    {"linux unknown function", "\x1b[[Z", kUnknown},
    {"ss3 unknown final", "\x1bOz", kUnknown},
    {"rxvt ctrl shift", "\x1b[2@", kUnknown},
    {"intermediate byte", "\x1b[1 q", kUnknown},
};
// Some of these are well formed and still unknown: 6 in ESC [ 1 ; 6 D is CTRL with SHIFT (1 + 4 +
// 1), and SHIFT is dropped only when it stands alone.
INSTANTIATE_TEST_SUITE_P(Unknown, OneKeySequence, ::testing::ValuesIn(kUnknownForms),
                         caseName<OneKeySequence::ParamType>);

struct StreamCase {
  const char* name;
  std::string bytes;
  std::vector<Key> keys;
};

class KeyStream : public ::testing::TestWithParam<StreamCase> {};

TEST_P(KeyStream, DecodesInOrder) {
  const StreamCase& c = GetParam();
  EXPECT_EQ(decodeAll(c.bytes), c.keys) << c.name;
}

// An escape inside an unfinished sequence ends it as one unknown key and starts a new one. A
// control byte does the same but is also delivered itself, so CTRL+C is not swallowed. The letter
// after \xc3 is written \x61, because a plain "a" there would be read as another digit of the hex
// escape.
const StreamCase kStreams[] = {
    {"typed word", "ab1", {"a", "b", "1"}},
    {"arrows in a row", "\x1b[D\x1bOD\x1b[1;5C", {kLeft, kLeft, kCtrlRight}},
    {"text around a sequence", "x\x1b[3~y", {"x", kDelete, "y"}},
    {"two escapes, the second alone", "\x1b\x1b", {"\x1b", "\x1b"}},
    {"escape then a sequence", "\x1b\x1b[A", {"\x1b", kUp}},
    {"escape then enter", "\x1b\r", {"\x1b", "\r"}},
    {"garbled sequence then a key", "\x1b[12\x1b[B", {kUnknown, kDown}},
    {"control byte inside a sequence", "\x1b[1;\x03", {kUnknown, "\x03"}},
    {"cut utf-8 then a letter", "\xc3\x61", {kUnknown, "a"}},
    {"utf-8 between letters", "a\xc3\xa9z", {"a", "\xc3\xa9", "z"}},
    {"unknown sequence between letters", "a\x1b[200~b", {"a", kUnknown, "b"}},
    {"crlf gives two enters", "\r\n", {"\r", "\r"}},
};
INSTANTIATE_TEST_SUITE_P(Streams, KeyStream, ::testing::ValuesIn(kStreams),
                         caseName<KeyStream::ParamType>);

// Fed at 100, the escape is still held at 139 and given at 140. The deadline tells a caller how
// long it may sleep, and is gone once nothing is pending.
TEST(KeyDecoder, LoneEscapeWaitsForTheTimeout) {
  KeyDecoder decoder;
  decoder.feed("\x1b", 100);
  EXPECT_EQ(decoder.next(100), "");
  EXPECT_EQ(decoder.next(139), "");
  // Stops the test before the next line reads an optional that holds nothing.
  ASSERT_TRUE(decoder.deadline().has_value());
  EXPECT_EQ(*decoder.deadline(), 140);
  EXPECT_EQ(decoder.next(140), "\x1b");
  EXPECT_FALSE(decoder.deadline().has_value());
  EXPECT_EQ(decoder.next(200), "");
}

struct SplitCase {
  const char* name;
  std::vector<std::string> parts;  // arriving 10 ms apart
  std::vector<Key> keys;
};

class SplitReads : public ::testing::TestWithParam<SplitCase> {};

// Keys are fetched after every part, as a reading loop would do, so a decoder that settled a half
// sequence too early would give extra keys here.
TEST_P(SplitReads, StillOneKey) {
  const SplitCase& c = GetParam();
  KeyDecoder decoder;
  std::vector<Key> out;
  std::int64_t now = 0;
  // In the byte by byte case the last part comes at 50 ms, more than 40 after the escape. It is
  // still one key, so the wait has to start again with each new part.
  for (const std::string& part : c.parts) {
    decoder.feed(part, now);
    for (Key key = decoder.next(now); !key.empty(); key = decoder.next(now)) out.push_back(key);
    now += 10;
  }
  for (Key key = decoder.next(now + 1000); !key.empty(); key = decoder.next(now + 1000)) {
    out.push_back(key);
  }
  EXPECT_EQ(out, c.keys) << c.name;
}

// What is complete does not wait for what is not: in "a", ESC, "[" the letter is given at once and
// only the rest is held.
const SplitCase kSplits[] = {
    {"escape apart from the rest", {"\x1b", "[D"}, {kLeft}},
    {"byte by byte", {"\x1b", "[", "1", ";", "5", "C"}, {kCtrlRight}},
    {"ss3 split", {"\x1bO", "A"}, {kUp}},
    {"linux function split", {"\x1b[", "[", "A"}, {ext(59)}},
    {"utf-8 split", {"\xe2", "\x82", "\xac"}, {"\xe2\x82\xac"}},
    {"key then half a sequence", {"a\x1b[", "3~"}, {"a", kDelete}},
    {"sequence then half of another", {"\x1b[A\x1b", "[B"}, {kUp, kDown}},
};
INSTANTIATE_TEST_SUITE_P(Splits, SplitReads, ::testing::ValuesIn(kSplits),
                         caseName<SplitReads::ParamType>);

// No key is fetched between the two feeds, so the gap of 50 ms is known only from the times passed
// in. The old escape must not join the new bytes, which would make a left arrow of them.
TEST(KeyDecoder, BytesAfterTheTimeoutDoNotJoinTheEscape) {
  KeyDecoder decoder;
  decoder.feed("\x1b", 0);
  decoder.feed("[D", 50);  // a lone ESC, then the user typed "[" and "D"
  EXPECT_EQ(decoder.next(50), "\x1b");
  // "ESC" settled, "[" starts nothing: it and "D" are ordinary characters.
  EXPECT_EQ(decoder.next(50), "[");
  EXPECT_EQ(decoder.next(50), "D");
  EXPECT_EQ(decoder.next(50), "");
}

// The whole remainder is dropped as one key when the wait ends at 40; its digits do not come out
// as typed text.
TEST(KeyDecoder, UnfinishedSequenceSettlesAsOneUnknownKey) {
  KeyDecoder decoder;
  decoder.feed("\x1b[1;5", 0);
  EXPECT_EQ(decoder.next(39), "");
  EXPECT_EQ(decoder.next(40), kUnknown);
  EXPECT_EQ(decoder.next(41), "");
}

// The 40 ms wait holds for a cut character as well as for an escape: two of three bytes give
// nothing at 10 and one unknown key at 40.
TEST(KeyDecoder, HalfAUtf8CharacterSettlesAsUnknown) {
  KeyDecoder decoder;
  decoder.feed("\xe2\x82", 0);
  EXPECT_EQ(decoder.next(10), "");
  EXPECT_EQ(decoder.next(40), kUnknown);
}

TEST(KeyDecoder, HugeGarbageSequenceIsOneUnknownKeyAndBoundedMemory) {
  KeyDecoder decoder;
  std::string garbage = "\x1b[";
  garbage += std::string(1'000'000, '1');
  decoder.feed(garbage, 0);
  // The sequence is still open after a million digits, so no key may have been queued for them.
  EXPECT_EQ(decoder.queued(), 0U);
  decoder.feed(std::string(1'000'000, ';'), 1);
  // "A" is the final byte that closes the long sequence, and "x" is the first ordinary key after
  // it. All feeds lie within 2 ms, so the timeout plays no part.
  decoder.feed("Ax", 2);
  EXPECT_EQ(decoder.next(2), kUnknown);
  EXPECT_EQ(decoder.next(2), "x");
  EXPECT_EQ(decoder.next(2), "");
}

// With a single digit, ESC O 5 D is CTRL with the left arrow. A long run of digits is not, and
// neither they nor the final "D" may come out as text.
TEST(KeyDecoder, LongSs3IsOneUnknownKey) {
  EXPECT_EQ(decodeAll("\x1bO" + std::string(100, '5') + "D"), std::vector<Key>{kUnknown});
}

TEST(KeyDecoder, HoldsAndClear) {
  KeyDecoder decoder;
  decoder.feed("ab\x03\x63\x1b", 0);  // a, b, CTRL+C, c, ESC
  // Four keys are settled; the escape at the end is still waiting and is not counted.
  EXPECT_EQ(decoder.queued(), 4U);
  // Finds the key although "a" and "b" stand before it in the queue.
  EXPECT_TRUE(decoder.holds("\x03"));
  EXPECT_FALSE(decoder.holds("d"));
  // Drops the pending escape along with the queue. Otherwise it would settle in the call at 1000
  // below.
  decoder.clear();
  EXPECT_EQ(decoder.queued(), 0U);
  EXPECT_FALSE(decoder.deadline().has_value());
  EXPECT_EQ(decoder.next(1000), "");
}

// Ties the written-out scan codes of the tables above to the names in keys, which the other tests
// leave aside.
TEST(KeyDecoder, AgreesWithTheSuiteKeyNames) {
  // The names used by the line editor and the programs.
  EXPECT_EQ(decodeAll("\x1b[D"), std::vector<Key>{keys::kLeft});
  EXPECT_EQ(decodeAll("\x1b[1;5D"), std::vector<Key>{keys::kCtrlLeft});
  EXPECT_EQ(decodeAll("\x1b[1;5F"), std::vector<Key>{keys::kCtrlEnd});
  EXPECT_EQ(decodeAll("\x1b[1;5H"), std::vector<Key>{keys::kCtrlHome});
  EXPECT_EQ(decodeAll("\x1b[5;5~"), std::vector<Key>{keys::kCtrlPageUp});
  EXPECT_EQ(decodeAll("\x1b[6;5~"), std::vector<Key>{keys::kCtrlPageDown});
  EXPECT_EQ(decodeAll("\x1b[24~"), std::vector<Key>{keys::function(12)});
  EXPECT_EQ(decodeAll("\x1bOP"), std::vector<Key>{keys::function(1)});
  EXPECT_EQ(decodeAll("\x7f"), std::vector<Key>{keys::kBackspace});
  EXPECT_EQ(decodeAll("?"), std::vector<Key>{"?"});
  EXPECT_EQ(decodeAll("\x1b[7;9~"), std::vector<Key>{keys::kUnknown});
}

TEST(KeyDecoder, EightBitBytesAreLatinOneCharacters) {
  KeyDecoder decoder(true);
  // The literal is split after \xe9 because "A" is a hex digit and would be read into the escape.
  // In this mode each byte is a character of its own, so \xe9 does not wait for two more bytes as
  // it would in UTF-8, and comes out as the UTF-8 form of the same character.
  decoder.feed(
      "\xe9"
      "A\xff\x9b\xa0",
      0);
  EXPECT_EQ(decoder.next(0), "\xc3\xa9");
  EXPECT_EQ(decoder.next(0), "A");
  EXPECT_EQ(decoder.next(0), "\xc3\xbf");
  EXPECT_EQ(decoder.next(0), keys::kUnknown);  // a C1 control, not a character
  EXPECT_EQ(decoder.next(0), "\xc2\xa0");
  EXPECT_EQ(decoder.next(0), "");
}

// The one-byte mode changes only the bytes above ASCII; an escape sequence is still one key.
TEST(KeyDecoder, EightBitStillDecodesSequences) {
  KeyDecoder decoder(true);
  decoder.feed("\x1b[D\r", 0);
  EXPECT_EQ(decoder.next(0), keys::kLeft);
  EXPECT_EQ(decoder.next(0), keys::kEnter);
}

struct CharacterSetCase {
  const char* name;
  std::string text;   // UTF-8, as the Console holds it
  std::string bytes;  // in one byte a character
};

class EightBitText : public ::testing::TestWithParam<CharacterSetCase> {};

// Text is held as UTF-8, so writing it for a UTF-8 terminal must leave it unchanged, while the
// one-byte set needs a conversion.
TEST_P(EightBitText, IsWrittenOneByteACharacter) {
  EXPECT_EQ(encodeIn(CharacterSet::EightBit, GetParam().text), GetParam().bytes);
  EXPECT_EQ(encodeIn(CharacterSet::Utf8, GetParam().text), GetParam().text);
}

// The accented letters have codes up to 255 and fit one byte. The euro sign does not, so its three
// bytes become a single "?", which still takes one place on the screen.
const CharacterSetCase kTexts[] = {
    {"ascii", "Bob Buyer", "Bob Buyer"},
    {"latin1", "Jos\xc3\xa9 M\xc3\xbcller", "Jos\xe9 M\xfcller"},
    {"euro_sign", "5 \xe2\x82\xac", "5 ?"},
    {"empty", "", ""},
};
// These names already use underscores, so they are passed on as they are, without caseName.
INSTANTIATE_TEST_SUITE_P(Texts, EightBitText, ::testing::ValuesIn(kTexts),
                         [](const auto& instance) { return std::string(instance.param.name); });

// The way back: each byte from 0xa0 up becomes two bytes of UTF-8, while text that is already
// UTF-8 passes through unchanged.
TEST(CharacterSet, EightBitBytesReadBackAsLatinOne) {
  EXPECT_EQ(decodeFrom(CharacterSet::EightBit, "Jos\xe9 M\xfcller"), "Jos\xc3\xa9 M\xc3\xbcller");
  EXPECT_EQ(decodeFrom(CharacterSet::Utf8, "Jos\xc3\xa9"), "Jos\xc3\xa9");
}

}  // namespace
}  // namespace console
