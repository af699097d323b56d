/*
 * Writes a table of nodes as a transmit file, in text or in big-endian binary. The keyword header
 * is made first and handed to a sink, to which the encoder adds the preamble, the nodes in row
 * order and a terminator. The first node of each type is preceded by a description of its layout,
 * given as edits to the base schema where that has the type. The sinks take the same calls and
 * differ in how they spell values; start comes first and finish last, as it moves the result out.
 * Cells are read purely by layout, so the two have to agree.
 */
#include <bit>
#include <charconv>
#include <chrono>
#include <utility>

#include "file/stream.h"

namespace mil::xt {
namespace {

constexpr std::string_view banner = ": TRANSMIT FILE created by modeller version 2900166";
constexpr std::string_view headerKey = "SCH_2900166_28101";
// The third number tells a reader that descriptions follow the type numbers; the key in the header
// goes without it.
constexpr std::string_view schemaKey = "SCH_2900166_28101_13006";
// Serves as the bound stated in the preamble and as the size of `described`, whose at() throws for
// a type number that is not below it.
constexpr int highestType = 203;
constexpr std::size_t lineLength = 80;

// The text is broken into lines a few kilobytes at a time, while they are still in the cache, so that the
// file is written once.
class TextSink {
 public:
  explicit TextSink(std::string start) : file_(std::move(start)) { pending_.reserve(2 * batchSize); }

  // No number takes more than its widest form and a space, nor a character more than its escape; so the
  // file is never moved as it grows.
  static std::size_t longest(const NodeTable& nodes) {
    // The widest integer, -2147483648, has 11 characters and the widest real, such as
    // -2.2250738585072014e-308, has 24; each is followed by a space. A row head is type, length
    // and index. The last term is for the preamble and the descriptions.
    constexpr std::size_t integer = 12, real = 25, rowHead = 3 * integer, layouts = 1 << 16;
    const std::size_t numbers =
        integer * nodes.integers.size() + real * nodes.reals.size() + rowHead * nodes.rows.size();
    return numbers + numbers / lineLength + layouts;
  }
  void reserve(std::size_t size) { file_.reserve(file_.size() + size); }

  void start() { pending_ += 'T'; }
  void integer(int value) { number(value); }
  void byte(int value) { number(value); }
  void shortInteger(int value) { number(value); }
  void pointer(int value) { number(value); }
  void real(double value) { value == unsetReal ? void(pending_ += '?') : number(value); }
  void vector(const double* xyz) {
    if (std::all_of(xyz, xyz + 3, [](double x) { return x == unsetReal; })) return real(unsetReal);
    // A lone mark would stand for the whole vector.
    for (int i = 0; i < 3; ++i) number(xyz[i]);
  }
  void logical(bool value) { pending_ += value ? 'T' : 'F'; }

  // Long runs of spaces are escaped, since a line cannot end in one. A carriage return is \n and a line feed
  // \r, swapped against C, as the files have them.
  void characters(std::string_view text) {
    // The two lists run in parallel, so their order matters: a carriage return is third in
    // `special` and gets the third letter, n. The explicit 4 keeps the null from ending the list.
    constexpr std::string_view nineSpaces = "         ", special{"\\\0\r\n", 4}, letters = "\\0nr";
    while (!text.empty()) {
      // Twenty spaces become two escapes and two plain spaces.
      const bool spaces = text.starts_with(nineSpaces);
      if (const auto at = special.find(text[0]); spaces || at != special.npos)
        pending_ += {'\\', spaces ? '9' : letters[at]};
      else
        pending_ += text[0];
      text.remove_prefix(spaces ? nineSpaces.size() : 1);
    }
  }

  // Lines are moved between nodes only, so a long node can make the pending text outgrow a batch.
  void endNode() {
    if (pending_.size() > batchSize) moveLines();
  }
  std::string finish() {
    moveLines();
    file_.append(pending_) += '\n';
    return std::move(file_);
  }

 private:
  static constexpr std::size_t batchSize = 1 << 14;

  template <class T>
  void number(T value) {
    // The shortest form that reads back as the same value is at most 24 characters, and to_chars
    // is given one byte less than the buffer so that the space fits.
    char digits[32];
    char* const end = std::to_chars(digits, digits + sizeof digits - 1, value).ptr;
    *end = ' ';
    pending_.append(digits, end + 1 - digits);
  }

  // Keeps what may still be the start of a longer line.
  void moveLines() {
    std::string_view rest = pending_;
    while (rest.size() > lineLength) {
      // Breaks before a space, never after one, because readers drop spaces at a line's end. If
      // the last two of 80 characters are spaces, the line gets 78 and they open the next. A
      // stretch of 80 spaces would give length 0 and no progress, which is why characters escapes
      // long runs.
      const std::size_t length = rest.find_last_not_of(' ', lineLength - 1) + 1;
      file_.append(rest.substr(0, length)) += '\n';
      rest.remove_prefix(length);
    }
    pending_.erase(0, pending_.size() - rest.size());
  }

  std::string file_;
  std::string pending_;  // not yet broken into lines
};

// The neutral encoding.
class BinarySink {
 public:
  explicit BinarySink(std::string start) : bytes(std::move(start)) {}
  void reserve(std::size_t size) { bytes.reserve(bytes.size() + size); }
  static std::size_t longest(const NodeTable& nodes) {
    constexpr std::size_t rowHead = 3 * sizeof(std::int32_t), layouts = 1 << 16;
    return sizeof(std::int32_t) * nodes.integers.size() + sizeof(double) * nodes.reals.size() +
           rowHead * nodes.rows.size() + layouts;
  }

  // The length is given because the mark holds nulls, at which a plain literal would stop.
  void start() { bytes.append("PS\0\0", 4); }
  void integer(int value) { put<std::int32_t>(value); }
  void byte(int value) { bytes += static_cast<char>(value); }
  void shortInteger(int value) { put(static_cast<std::int16_t>(value)); }
  void pointer(int index) {
    if (index < pointerRadix) return shortInteger(index + 1);
    // The negative sign announces the second half, and the added 1 keeps a remainder of 0 negative
    // too. An index of twice the radix plus 5 is written as -6, then 2.
    shortInteger(-(index % pointerRadix + 1));
    shortInteger(index / pointerRadix);
  }
  void real(double value) { put(value); }
  void vector(const double* xyz) {
    put(xyz[0]);
    put(xyz[1]);
    put(xyz[2]);
  }
  void logical(bool value) { byte(value); }
  void characters(std::string_view text) { bytes += text; }
  void endNode() {}
  std::string finish() { return std::move(bytes); }

 private:
  template <class T>
  void put(T value) {
    auto raw = std::bit_cast<std::array<char, sizeof(T)>>(value);
    if (std::endian::native != std::endian::big) std::ranges::reverse(raw);
    bytes.append(raw.data(), raw.size());
  }

  std::string bytes;
};

template <class Sink>
class NodeEncoder {
 public:
  explicit NodeEncoder(std::string header) : out_(std::move(header)) {}

  std::string run(const NodeTable& nodes) {
    out_.reserve(Sink::longest(nodes));
    writePreamble();
    std::array<bool, highestType> described{};
    for (const NodeTable::Row& row : nodes.rows) {
      const int type = static_cast<int>(row.layout->type);
      out_.shortInteger(type);
      // exchange returns the old flag, so a type is described at its first node only. The
      // description has to come between the type number and the node.
      if (!std::exchange(described.at(type), true)) describe(*row.layout);
      writeNode(row, nodes.integers.data() + row.firstInteger, nodes.reals.data() + row.firstReal);
      out_.endNode();
    }
    out_.shortInteger(static_cast<int>(Type::Terminator));
    out_.pointer(0);
    return out_.finish();
  }

 private:
  // Has to match readPreamble step for step. The banner's length is a short integer but the key's
  // a full one, and the bound on types belongs only to a key of three numbers.
  void writePreamble() {
    out_.start();
    out_.shortInteger(banner.size());
    out_.characters(banner);
    out_.integer(schemaKey.size());
    out_.characters(schemaKey);
    out_.shortInteger(highestType);
    out_.integer(0);  // user fields
  }

  void describe(const Layout& layout) {
    const std::optional<Layout> base = layoutOf(layout.type, baseSchema);
    if (base && std::ranges::none_of(layout.fields, &FieldLayout::added)) return out_.byte(sameAsBase);
    out_.byte(layout.fields.size());
    if (base) return describeEdits(layout.fields, base->fields);
    writeName(layout.name);
    writeName("Part list");  // the only type written that the base lacks
    for (const FieldLayout& field : layout.fields) describeField(field);
  }

  void describeEdits(const std::vector<FieldLayout>& fields, const std::vector<FieldLayout>& base) {
    const auto isKept = [&](const FieldLayout& old) {
      return std::ranges::any_of(fields,
                                 [&](const FieldLayout& f) { return !f.added && f.name == old.name; });
    };
    auto next = base.begin();
    for (const FieldLayout& field : fields) {
      for (; next != base.end() && !isKept(*next); ++next) out_.characters("D");
      out_.characters(!field.added ? "C" : next == base.end() ? "A" : "I");
      if (field.added)
        describeField(field);
      else
        ++next;
    }
    out_.characters("Z");
  }

  void describeField(const FieldLayout& field) {
    writeName(field.name);
    out_.shortInteger(field.pointerClass);
    out_.pointer(field.count);
    if (!field.pointerClass) writeName({&field.code, 1});
    // Says that the elements are present, as writeNode writes them all.
    if (field.count == FieldLayout::variable) out_.logical(true);
  }

  void writeName(std::string_view name) {
    // The length has a single byte in binary, so a name has to stay below 256 characters.
    out_.byte(name.size());
    out_.characters(name);
  }

  // The layout mixes integers and reals, but the table keeps them in two arrays; each pointer
  // advances only past cells of its own kind.
  void writeNode(const NodeTable::Row& row, const std::int32_t* integer, const double* real) {
    if (row.layout->isVariable()) out_.integer(row.length);
    out_.pointer(row.index);
    for (const FieldLayout& field : row.layout->fields) {
      const int count = field.count == FieldLayout::variable ? row.length : std::max(field.count, 1);
      if (field.isReal()) {
        for (int n = 0; n < count; ++n, real += field.width()) writeReals(field, real);
      } else if (field.code == 'c') {
        // Passed on as one text, since a run of spaces can only be escaped if it is seen whole.
        out_.characters(std::string(integer, integer + count));
        integer += count;
      } else {
        for (int n = 0; n < count; ++n) writeInteger(field.code, *integer++);
      }
    }
  }

  void writeReals(const FieldLayout& field, const double* cell) {
    if (field.width() == 3) return out_.vector(cell);
    for (int i = 0; i < field.width(); ++i) out_.real(cell[i]);
  }

  void writeInteger(char code, int value) {
    switch (code) {
      case 'p': return out_.pointer(value);
      case 'n':
      // Matters for text, whose sink would otherwise write the full value: both encodings then
      // hold the same low 16 bits.
      case 'w': return out_.shortInteger(static_cast<std::int16_t>(value));
      case 'u': return out_.byte(value);
      case 'l': return out_.logical(value != 0);
      default: return out_.integer(value);
    }
  }

  Sink out_;
};

std::string today() {
  using namespace std::chrono;
  constexpr std::string_view months = "janfebmaraprmayjunjulaugsepoctnovdec";
  const year_month_day date{floor<days>(system_clock::now())};
  // March is month 3, so its name starts at 3 * 2 = 6. The day gets no leading zero.
  return std::to_string(unsigned(date.day())) + "-" +
         std::string(months.substr(3 * (unsigned(date.month()) - 1), 3)) + "-" +
         std::to_string(int(date.year()));
}

// Says nothing of the machine, the user or the path, so that the same model gives the same file.
std::string header(bool text) {
  // A line longer than 80 would make the count wrap around and append throw.
  const auto ruled = [](std::string line) { return line.append(lineLength - line.size(), '*') + "\n"; };
  std::string lines = ruled("**ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") +
                      ruled(R"(**PARASOLID !"#$%&'()*+,-./:;<=>?@[\]^_`{|}~0123456789)") + "**PART1;\n";
  for (const char* key : {"MC", "MC_MODEL", "MC_ID", "OS", "OS_RELEASE", "FRU"})
    lines += std::string(key) + "=unknown;\n";
  lines += "APPL=Vorn;\nSITE=unknown;\nUSER=unknown;\n";
  lines += text ? "FORMAT=text;\n" : "FORMAT=binary;\n";
  lines += "GUISE=transmit;\nKEY=unknown;\nFILE=unknown;\nDATE=" + today() + ";\n";
  lines += "**PART2;\nSCH=" + std::string(headerKey) + ";\nUSFLD_SIZE=0;\n**PART3;\n";
  // skipHeader searches for this mark, then passes the asterisks and the line feed, so the data
  // has to follow directly.
  return lines + ruled("**END_OF_HEADER");
}

}  // namespace

std::string encode(const NodeTable& nodes, bool text) {
  return text ? NodeEncoder<TextSink>(header(text)).run(nodes)
              : NodeEncoder<BinarySink>(header(text)).run(nodes);
}

}  // namespace mil::xt
