/*
 * Turns the bytes of a Parasolid transmit file, text or binary, into a table of nodes. The keyword
 * header is skipped, the first data bytes choose a stream, and the preamble read through it tells
 * which schema's layouts apply; nodes then follow up to a terminator. Both streams offer the same
 * calls, so the decoding templates are written once. Values carry no marks of their own and have
 * to be consumed exactly in layout order, so a wrong layout shows only when a later value makes no
 * sense. Streams point into the caller's string, which has to outlive them.
 */
#include <bit>
#include <charconv>
#include <cstring>
#include <utility>

#include "file/stream.h"

namespace mil::xt {
namespace {

// Bounds the type numbers that may bring their own description, and so how far a description can
// stretch the vector that adopt sizes by type number.
constexpr int highestType = 1023;
constexpr int mostUserFields = 16;
constexpr int longestFixedArray = 1 << 16;
constexpr int firstVersionWithEscapes = 1201000;

// What the text and the binary stream share. No count is trusted: values are stored as they are consumed.
class Cursor {
 public:
  explicit Cursor(std::string_view data) : begin_(data.data()), at_(begin_), end_(begin_ + data.size()) {}
  std::size_t offset() const { return at_ - begin_; }
  std::size_t remaining() const { return end_ - at_; }

 protected:
  // Binary values and single text characters come through here, so the check has to precede the
  // move. Text numbers are scanned without it and lean on the string's null instead.
  const char* take(std::size_t bytes) {
    if (remaining() < bytes) endEarly();
    return std::exchange(at_, at_ + bytes);
  }
  [[noreturn]] static void endEarly() { refuse("the file ends early"); }

  const char *begin_, *at_, *end_;
};

// The data has no line breaks, and ends in a space, after which its string holds a null.
class TextStream : public Cursor {
 public:
  explicit TextStream(const std::string& data) : Cursor(data) {}

  // At the end, the null is no digit, and the number is found to be cut short.
  int integer() {
    constexpr std::size_t longest = 10;
    // Unlike a number, the mark has no space after it, so just one byte is passed.
    if (*at_ == '?') return ++at_, unsetInteger;
    const bool negative = *at_ == '-';
    const char* const first = at_ + negative;
    const char* digit = first;
    std::uint64_t value = 0;
    for (unsigned next; (next = static_cast<unsigned char>(*digit) - unsigned{'0'}) < 10; ++digit)
      value = value * 10 + next;
    // Without a digit, the subtraction wraps to a huge number and fails the same test as eleven
    // digits do. Ten digits fit the 64 bits, so the range test is exact; adding `negative` lets
    // -2147483648 through but not 2147483648.
    if (*digit != ' ' || static_cast<std::size_t>(digit - first) - 1 >= longest ||
        value > 0x7fffffffU + negative)
      badNumber();
    at_ = digit + 1;
    return static_cast<int>(negative ? -value : value);
  }
  int byte() { return integer(); }
  int shortInteger() { return integer(); }
  int pointer() { return integer(); }
  int bannerLength() { return integer(); }

  double real() {
    if (takeUnset()) return unsetReal;
    double value = 0;
    // from_chars takes no leading plus, so one is stepped over. Looking at *stop is defined even
    // at the end, where the null stands and counts as malformed.
    const auto [stop, error] = std::from_chars(at_ + (*at_ == '+'), end_, value);
    if (error != std::errc() || *stop != ' ') badNumber();
    at_ = stop + 1;
    return value;
  }

  // One mark stands for a whole vector.
  bool takeUnset() {
    if (at_ == end_) endEarly();
    return *at_ == '?' && ++at_;
  }

  bool logical() {
    const char letter = *take(1);
    if (letter != 'T' && letter != 'F') badValue("a logical value is neither T nor F");
    return letter == 'T';
  }

  char character() {
    // A \9 counts as nine characters of a text: the first is returned at once, and the next eight
    // calls come here without touching the data.
    if (owedSpaces_ > 0) {
      --owedSpaces_;
      return ' ';
    }
    const char first = *take(1);
    if (first != '\\' || !escapes) return first;
    switch (*take(1)) {
      case '\\': return '\\';
      case '0': return '\0';
      // Swapped against C, as the files have them: \n is a carriage return, \r a line feed.
      case 'n': return '\r';
      case 'r': return '\n';
      case '9': owedSpaces_ = 8; return ' ';
      // An unknown escape is no escape: after a backslash and q, the backslash is returned and the
      // q is read again by the next call.
      default: --at_; return '\\';
    }
  }

  // Stays false while the banner and the key are read, since the version in the key decides it.
  bool escapes = false;

 private:
  [[noreturn]] void badNumber() const { badValue("a number is malformed"); }
  [[noreturn]] void badValue(const char* complaint) const {
    // Data cut short runs into the space that joinLines appends. A lone minus before that space
    // leaves two bytes, and is reported as an early end rather than as a bad number.
    if (remaining() <= 2) endEarly();
    refuse(complaint);
  }

  int owedSpaces_ = 0;
};

class BinaryStream : public Cursor {
 public:
  BinaryStream(std::string_view data, std::endian order)
      : Cursor(data), swapped_(order != std::endian::native) {}

  int integer() { return next<std::int32_t>(); }
  int byte() { return next<std::uint8_t>(); }
  int shortInteger() { return next<std::int16_t>(); }
  int pointer() {
    const int first = shortInteger();
    // A negative first half means that a second follows. With r for the radix, index 2r + 5 is
    // stored as -6 and 2, and comes back as 2r + 6 - 1. Null is stored as 1.
    return first >= 0 ? first - 1 : shortInteger() * pointerRadix - first - 1;
  }
  // The colon that starts the banner shows how long its length is.
  int bannerLength() { return remaining() > 2 && at_[2] == ':' ? shortInteger() : integer(); }
  double real() { return next<double>(); }
  // An unset vector has no short form here; its three reals are all present.
  static bool takeUnset() { return false; }
  bool logical() {
    const int value = byte();
    if (value > 1) refuse("a logical value is neither 0 nor 1");
    return value != 0;
  }
  char character() { return *take(1); }

 private:
  template <class T>
  T next() {
    std::array<char, sizeof(T)> bytes;
    // Values lie at any address, so they are copied out rather than read in place.
    std::memcpy(bytes.data(), take(sizeof(T)), sizeof(T));
    if (swapped_) std::ranges::reverse(bytes);
    return std::bit_cast<T>(bytes);
  }

  bool swapped_;
};

struct Preamble {
  // For an embedded file, `schema` is the base that the descriptions in the file are edits of.
  int version = 0, schema = 0;
  bool embedded = false;
  int userFields = 0;
};

template <class Stream>
std::string readString(Stream& in, int length) {
  if (length < 0) refuse("a text has a negative length");
  std::string text;
  while (std::ssize(text) < length) text += in.character();
  return text;
}

// The numbers of a key such as SCH_3701212_37102_13006.
std::vector<int> numbersOfKey(const std::string& key) {
  std::vector<int> numbers;
  const char* const end = key.data() + key.size();
  // A key without the prefix starts at its end, gathers no numbers and is refused by the count
  // below. The example above gives 3701212, 37102 and 13006, and the third number marks an
  // embedded schema.
  const char* at = key.starts_with("SCH") ? key.data() + 3 : end;
  while (at != end && *at == '_') at = std::from_chars(at + 1, end, numbers.emplace_back()).ptr;
  if (at != end || numbers.size() < 2 || numbers.size() > 3) refuse("the schema key is malformed");
  return numbers;
}

template <class Stream>
Preamble readPreamble(Stream& in) {
  if (!readString(in, in.bannerLength()).starts_with(": TRANSMIT FILE"))
    refuse("this is not a Parasolid file");
  const std::vector<int> key = numbersOfKey(readString(in, in.integer()));
  Preamble preamble{.version = key[0], .schema = key[1], .embedded = key.size() == 3};
  // Only the text stream has this member. It has to be set before the first node, as texts in the
  // nodes may hold escapes.
  if constexpr (requires { in.escapes; }) in.escapes = preamble.version >= firstVersionWithEscapes;
  if (preamble.embedded) {
    preamble.schema = key[2];
    in.shortInteger();  // a bound on the type numbers
  }
  preamble.userFields = in.integer();
  if (preamble.userFields < 0 || preamble.userFields > mostUserFields)
    refuse("the user field size is invalid");
  return preamble;
}

template <class Stream>
class NodeDecoder {
 public:
  // The stream is copied, so the caller's own stays at the first node and can serve a second
  // attempt.
  NodeDecoder(Stream in, const Preamble& preamble) : in_(in), preamble_(preamble) {}

  std::unique_ptr<NodeTable> run() {
    // Mere guesses at the bytes per value. They are tied to the size of the data, not to any count
    // in it, and a low guess costs only some regrowth.
    table_->integers.reserve(in_.remaining() / 3);
    table_->reals.reserve(in_.remaining() / 12);
    table_->rows.reserve(in_.remaining() / 40);
    try {
      // layoutFor comes before readNode not just for its result: an embedded description lies
      // between the type number and the node, and has to be consumed first.
      for (Type type; (type = Type(in_.shortInteger())) != Type::Terminator;) readNode(layoutFor(type));
      if (in_.pointer() != 0) refuse("the terminator is malformed");
    } catch (Failure& failure) {
      // The offset counts from behind the encoding's flag, and in text with the line breaks gone,
      // so it is not a position in the file.
      failure.reason += " (at byte " + std::to_string(in_.offset()) + " of the data";
      if (!table_->rows.empty())
        failure.reason += ", in or after " + table_->at(table_->rows.size() - 1).title();
      failure.reason += ")";
      throw;
    }
    // Waits for the last row, since nodes may point at later ones.
    table_->indexRows();
    return std::move(table_);
  }

 private:
  const Layout& layoutFor(Type type) {
    // Only the first node of a type is preceded by a description, so asking the table first is
    // essential: reading another would swallow the node's own fields.
    if (const Layout* known = table_->layoutFor(type)) return *known;
    const int number = static_cast<int>(type);
    std::optional<Layout> layout = layoutOf(type, preamble_.schema);
    if (preamble_.embedded && number > 1 && number <= highestType) layout = readDescription(type, layout);
    if (!layout) refuse("node type " + std::to_string(number) + " is unknown");
    return table_->adopt(std::move(*layout));
  }

  std::optional<Layout> readDescription(Type type, const std::optional<Layout>& base) {
    const int count = in_.byte();
    // Without a base there is nothing to be the same as; the empty result makes layoutFor refuse
    // the type.
    if (count == sameAsBase) return base;
    std::string name = base ? base->name : readName();
    const std::vector<FieldLayout> fields = base ? readEdits(base->fields) : readNewType(count);
    // Edits run up to their Z whatever the count says, so the two are compared afterwards. In text
    // a byte can be any integer, hence the upper bound.
    if (std::ssize(fields) != count || count > sameAsBase)
      refuse("the description of " + name + " is miscounted");
    // A node states one length, and readNode looks for the variable field at the back.
    for (int i = 0; i + 1 < count; ++i)
      if (fields[i].count == FieldLayout::variable) refuse("the description of " + name + " is malformed");
    return Layout(type, std::move(name), fields);
  }

  std::vector<FieldLayout> readNewType(int count) {
    readName();  // a comment
    std::vector<FieldLayout> fields;
    while (std::ssize(fields) < count) fields.push_back(readField());
    return fields;
  }

  std::vector<FieldLayout> readEdits(const std::vector<FieldLayout>& base) {
    std::vector<FieldLayout> fields;
    auto next = base.begin();
    for (char edit; (edit = in_.character()) != 'Z';) {
      if (edit == 'I' || edit == 'A')
        fields.push_back(readField());
      else if (edit == 'C' && next != base.end())
        fields.push_back(*next++);
      else if (edit == 'D' && next != base.end())
        ++next;
      else
        refuse("a layout description is malformed");
    }
    return fields;
  }

  FieldLayout readField() {
    FieldLayout field;
    field.name = readName();
    field.pointerClass = in_.shortInteger();
    field.count = in_.pointer();
    // A field with a pointer class has no type code in the data, so none may be read.
    const std::string code = field.pointerClass ? "p" : readName();
    if (code.size() != 1 || code.find_first_of("uclnwdtpfivhb") != 0 || field.count < 0 ||
        field.count > longestFixedArray)
      refuse("the description of field " + field.name + " is malformed");
    field.code = code[0];
    if (field.count == FieldLayout::variable) field.transmitted = in_.logical();
    return field;
  }

  // Names end up in messages, and so on a terminal.
  std::string readName() {
    std::string name = readString(in_, in_.byte());
    std::ranges::replace_if(
        name, [](char c) { return c < ' ' || c > '~'; }, '?');
    return name;
  }

  void readNode(const Layout& layout) {
    const int length = layout.isVariable() ? in_.integer() : 0;
    const int index = in_.pointer();
    if (length < 0 || index < 1) refuse("a node has an invalid length or index");
    // The length is present even if the elements are not. The row then records 0, so that it does
    // not claim cells that were never stored.
    const bool elementsFollow = length > 0 && layout.fields.back().transmitted;
    // Has to precede the reading of fields: startRow notes the present ends of both number arrays
    // as the row's first cells.
    table_->rows.push_back(table_->startRow(layout, index, elementsFollow ? length : 0));
    for (const FieldLayout& field : layout.fields) {
      const int count = field.count == FieldLayout::scalar     ? 1
                        : !field.transmitted                   ? 0
                        : field.count == FieldLayout::variable ? length
                                                               : field.count;
      if (field.isReal())
        readReals(field.width(), count);
      else
        readIntegers(field.code, count);
    }
    // Opaque to us, and after every node whatever its type.
    for (int n = preamble_.userFields; n > 0; --n) in_.integer();
  }

  void readIntegers(char code, int count) {
    std::vector<std::int32_t>& integers = table_->integers;
    // The code is looked at once per field, not once per value. Characters and logicals take a
    // whole integer cell each.
    const auto each = [&](auto read) {
      for (int n = count; n > 0; --n) integers.push_back(read());
    };
    switch (code) {
      case 'p': return each([&] { return in_.pointer(); });
      case 'n':
      case 'w': return each([&] { return in_.shortInteger(); });
      case 'u': return each([&] { return in_.byte(); });
      case 'c': return each([&] { return in_.character(); });
      case 'l': return each([&] { return in_.logical(); });
      default: return each([&] { return in_.integer(); });
    }
  }

  void readReals(int width, int count) {
    std::vector<double>& reals = table_->reals;
    for (int n = count; n > 0; --n) {
      // One mark still fills three cells, which keeps the positions of later fields the same.
      // Other widths leave marks to real, one per number.
      const bool unset = width == 3 && in_.takeUnset();
      for (int i = width; i > 0; --i) reals.push_back(unset ? unsetReal : in_.real());
    }
  }

  Stream in_;
  Preamble preamble_;
  // Moved out by run, so a decoder serves for one run.
  std::unique_ptr<NodeTable> table_ = std::make_unique<NodeTable>();
};

// Layouts can have changed before the first schema that they are known from, so a plain schema that does not
// parse is tried again as its later neighbour.
template <class Stream>
std::unique_ptr<NodeTable> decodeNodes(Stream in) {
  Preamble preamble = readPreamble(in);
  // Made before the retry changes preamble.schema, so that the message names the file's own
  // schema.
  const std::string schema = "schema " + std::to_string(preamble.schema);
  if (preamble.embedded && preamble.schema != baseSchema) refuse("the base " + schema + " is unknown");
  if (preamble.schema < oldestSchema) refuse("the file's " + schema + " is too old to be read");
  try {
    return NodeDecoder(in, preamble).run();
  } catch (const Failure& first) {
    // An embedded file describes its layouts itself, so another schema would not help.
    if (preamble.embedded) throw;
    preamble.schema = nextKnownSchema(preamble.schema);
    try {
      if (preamble.schema) return NodeDecoder(in, preamble).run();
    } catch (const Failure&) {  // the first complaint is the more telling
    }
    refuse("the file is damaged, or its " + schema + " is unknown: " + first.reason);
  }
}

// Where the data starts: 0 without a keyword header.
std::size_t skipHeader(std::string_view bytes) {
  const std::size_t first = bytes.find_first_not_of("\xef\xbb\xbf \r\n");
  if (first == bytes.npos || bytes.substr(first, 2) != "**") return 0;
  const std::string_view endMark = "**END_OF_HEADER";
  std::size_t at = bytes.find(endMark);
  if (at == bytes.npos) refuse("the header has no end: the file is cut short, or is not a Parasolid file");
  // Passes the asterisks and a carriage return, then at most one line feed, so that binary data
  // keeps its own bytes. The minimum turns npos into an empty rest, since substr throws beyond the
  // end.
  at = std::min(bytes.find_first_not_of("* \r", at + endMark.size()), bytes.size());
  return at + (bytes.substr(at, 1) == "\n");
}

// Drops what precedes `from`, the line breaks, which mean nothing, and the spaces before them.
void joinLines(std::string& bytes, std::size_t from) {
  const std::string_view all = bytes;
  const char lineEnd = all.find('\n', from) == all.npos ? '\r' : '\n';
  std::size_t size = 0;
  while (from < all.size()) {
    const std::size_t end = std::min(all.find(lineEnd, from), all.size());
    std::size_t last = end;
    while (last > from && (all[last - 1] == ' ' || all[last - 1] == '\r')) --last;
    // Text only ever moves towards the front, so what is still to be searched through `all` is not
    // yet overwritten.
    std::memmove(bytes.data() + size, bytes.data() + from, last - from);
    size += last - from;
    from = end + 1;
  }
  bytes.resize(size);
  // The last number's own space was trimmed with its line, and integer insists on one.
  bytes += ' ';
}

// Calls `action` with a stream of the file's encoding, placed after the encoding's flag.
template <class Action>
auto withStream(std::string& bytes, const Action& action) {
  using namespace std::string_view_literals;
  const std::size_t start = skipHeader(bytes);
  const std::string_view data = std::string_view(bytes).substr(start);
  const auto order = [&](std::size_t flag) { return data[flag] ? std::endian::little : std::endian::big; };
  // Eight bytes cover each index used below, up to data[6].
  if (data.size() < 8) refuse(start ? "the file ends after its header" : "this is not a Parasolid file");
  if (data[0] == 'T' && data[1] >= '0' && data[1] <= '9') {
    // Rewrites the string in place, so `data` must not be used after this.
    joinLines(bytes, start + 1);
    return action(TextStream(bytes));
  }
  if (data.starts_with("PS\0\0"sv)) return action(BinaryStream(data.substr(4), std::endian::big));
  if (data.starts_with("PS\0\1"sv)) {
    if (data[5] || data[6]) refuse("the file's numbers are not IEEE, or its characters not ASCII");
    return action(BinaryStream(data.substr(7), order(4)));
  }
  // The flag is followed directly by the banner's length, whose first byte tells the order: 52 in
  // two bytes is 0, 52 if big-endian and 52, 0 if little-endian.
  if (data[0] == 'B' && (data[3] == ':' || data[5] == ':'))
    return action(BinaryStream(data.substr(1), order(1)));
  refuse("this is not a Parasolid file");
}

}  // namespace

Identity identify(std::string bytes) {
  // Asked first, because withStream drops the header from a text file's bytes.
  const bool hasHeader = skipHeader(bytes) > 0;
  return withStream(bytes, [&]<class Stream>(Stream in) {
    // A version of 3701212 is split below into 37, 1 and 212.
    const int version = readPreamble(in).version;
    return Identity{.text = std::is_same_v<Stream, TextStream>,
                    .hasHeader = hasHeader,
                    .partition = Type(in.shortInteger()) == Type::World,
                    .version = {version / 100000, version / 1000 % 100, version % 1000}};
  });
}

std::unique_ptr<NodeTable> decode(std::string bytes) {
  return withStream(bytes, [](auto in) { return decodeNodes(in); });
}

}  // namespace mil::xt
