#include "texture/textures_file.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>

#include "texture/file_store.h"

namespace orvessa::texture {

namespace {

using Json = nlohmann::json;
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// Stellarium's own textures.json writes some numbers with a bare point
// ("-.9794"), which its reader takes and JSON does not: outside strings, a
// point right after "[", ",", ":", "-" or a blank and before a digit is read
// with a "0" in front, so that the file parses with the same values. These
// are the offsets in the text where a "0" goes in.
std::vector<std::size_t> BarePoints(std::string_view text) {
  std::vector<std::size_t> points;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '.' && i > 0 && std::string_view("[,:- \t\r\n").find(text[i - 1]) != std::string_view::npos &&
               i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9') {
      points.push_back(i);
    }
  }
  return points;
}

// The text as the reader sees it, a "0" before each bare point, read in
// place: a large file is not copied to be amended.
class WithLeadingZeros {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  WithLeadingZeros(std::string_view text, const std::vector<std::size_t>& points, bool atEnd)
      : text_(text), points_(&points), at_(atEnd ? text.size() : 0) {
    if (!atEnd) Arrive();
  }
  reference operator*() const { return zero_ ? kZero : text_[at_]; }
  WithLeadingZeros& operator++() {
    if (zero_) {
      zero_ = false;
    } else {
      ++at_;
      Arrive();
    }
    return *this;
  }
  WithLeadingZeros operator++(int) {
    WithLeadingZeros before = *this;
    ++*this;
    return before;
  }
  bool operator==(const WithLeadingZeros& other) const { return at_ == other.at_ && zero_ == other.zero_; }

 private:
  static constexpr char kZero = '0';
  void Arrive() {
    if (next_ < points_->size() && (*points_)[next_] == at_) zero_ = true, ++next_;
  }

  std::string_view text_;
  const std::vector<std::size_t>* points_;
  std::size_t at_;
  std::size_t next_ = 0;
  bool zero_ = false;
};

// "line L, column C: what" for the byte at `offset` (from 0) of `text`,
// and nlohmann-json's description of the fault.
std::string PlaceOf(std::string_view text, std::size_t offset, const std::string& what) {
  offset = std::min(offset, text.size());
  const std::string_view before = text.substr(0, offset);
  const std::size_t line = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
  const std::size_t lineStart = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
  const auto colon = what.find(": ", what.find("column "));
  const std::string description = colon == std::string::npos ? what : what.substr(colon + 2);
  return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1) + ": " + description;
}

// The reader's events, kept to what a textures.json needs: the nesting
// depth (held to a limit before anything deeper is built), the top-level
// members, and the few strings of each "subTiles" element. No document is
// built, so a file of any size costs little more than its text.
class TilesReader final : public nlohmann::json_sax<Json> {
 public:
  explicit TilesReader(int maxDepth) : maxDepth_(maxDepth) {}

  bool null() override { return Value(Kind::kScalar); }
  bool boolean(bool) override { return Value(Kind::kScalar); }
  bool number_integer(number_integer_t) override { return Value(Kind::kScalar); }
  bool number_unsigned(number_unsigned_t) override { return Value(Kind::kScalar); }
  bool number_float(number_float_t, const string_t&) override { return Value(Kind::kScalar); }
  bool binary(binary_t&) override { return Value(Kind::kScalar); }
  bool string(string_t& text) override {
    if (!Value(Kind::kScalar)) return false;
    if (depth_ == 3 && inTiles_ && summary.tiles.back().isObject) {
      TileSummary& tile = summary.tiles.back();
      if (key_ == "imageUrl") tile.imageUrl = text;
      if (key_ == "shortName") tile.shortName = text;
      if (key_ == "$ref") tile.ref = text;
    }
    return true;
  }
  bool start_object(std::size_t) override { return Value(Kind::kObject) && Open(); }
  bool start_array(std::size_t) override { return Value(Kind::kArray) && Open(); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  bool key(string_t& name) override {
    if (depth_ == 1) {
      ++members;
      if (name == "subTiles") {
        if (tilesMember != kNone) return Refuse("has two \"subTiles\" members");
        tilesMember = members - 1;
      }
    }
    key_ = depth_ == 1 ? (name == "subTiles" ? "subTiles" : "") : depth_ == 3 ? name : "";
    return true;
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
    errorByte = position;
    parseError = e.what();
    return false;
  }

  TexturesSummary summary;
  std::size_t members = 0;
  std::size_t tilesMember = kNone;  // which top-level member is "subTiles"
  std::size_t errorByte = kNone;    // a syntax error's byte (from 1), with parseError
  std::string parseError;

 private:
  enum class Kind { kScalar, kObject, kArray };

  bool Refuse(std::string why) {
    summary.error = std::move(why);
    return false;
  }
  bool Value(Kind kind) {
    if (depth_ == 0 && kind != Kind::kObject) return Refuse("is not a JSON object");
    if (depth_ == 1 && key_ == "subTiles") {
      if (kind != Kind::kArray) return Refuse("its \"subTiles\" member is not a list");
      opensTiles_ = true;
    }
    if (depth_ == 2 && inTiles_) summary.tiles.push_back({kind == Kind::kObject, {}, {}, {}});
    return true;
  }
  bool Open() {
    if (++depth_ > maxDepth_) return Refuse("is nested deeper than " + std::to_string(maxDepth_) + " levels");
    if (opensTiles_) inTiles_ = true;
    opensTiles_ = false;
    return true;
  }
  bool Close() {
    if (depth_ == 2) inTiles_ = false;
    --depth_;
    return true;
  }

  int maxDepth_;
  int depth_ = 0;
  bool opensTiles_ = false;
  bool inTiles_ = false;
  std::string key_;  // the key of the value being read, where it matters
};

// Where the parts of a textures.json stand in its bytes.
struct Span {
  std::size_t begin, end;
};
struct Layout {
  std::size_t bodyStart = 0;           // after a BOM
  std::size_t objectOpen = kNone;      // the top object's "{"
  std::size_t firstKey = kNone;        // the first member's opening quote
  std::size_t lastMemberEnd = kNone;   // just after the last member's value
  std::size_t tilesKey = kNone;        // the opening quote of "subTiles"
  std::size_t tilesOpen = kNone, tilesClose = kNone;  // its "[" and "]"
  std::vector<Span> tiles;             // each element, without the blanks around it
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The layout of `text`, which the reader has found well formed, its
// `tilesMember`th top-level member being "subTiles" (kNone: none is).
Layout Scan(std::string_view text, std::size_t tilesMember) {
  Layout layout;
  if (text.starts_with("\xEF\xBB\xBF")) layout.bodyStart = 3;
  int depth = 0;
  bool inString = false, expectKey = false, opensTiles = false, inTiles = false;
  std::size_t lastSolid = kNone, elementStart = kNone, keyStart = kNone, members = 0;
  for (std::size_t i = layout.bodyStart; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false, lastSolid = i;
      continue;
    }
    if (IsBlank(c)) continue;
    if (depth == 2 && inTiles && elementStart == kNone && c != ']') elementStart = i;
    if (depth == 1 && expectKey && c == '"') {
      keyStart = i;
      if (layout.firstKey == kNone) layout.firstKey = i;
      expectKey = false;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '{':
      case '[':
        if (++depth == 1) layout.objectOpen = i, expectKey = true;
        if (depth == 2 && opensTiles) inTiles = true, opensTiles = false, layout.tilesOpen = i;
        break;
      case '}':
      case ']':
        if (depth == 2 && inTiles) {
          if (elementStart != kNone) layout.tiles.push_back({elementStart, lastSolid + 1});
          layout.tilesClose = i;
          inTiles = false;
        }
        if (depth == 1 && members > 0) layout.lastMemberEnd = lastSolid + 1;
        if (--depth == 0) return layout;
        break;
      case ',':
        if (depth == 2 && inTiles) layout.tiles.push_back({elementStart, lastSolid + 1}), elementStart = kNone;
        if (depth == 1) expectKey = true;
        break;
      case ':':
        if (depth == 1 && members++ == tilesMember) layout.tilesKey = keyStart, opensTiles = true;
        break;
      default:
        break;
    }
    lastSolid = i;
  }
  return layout;
}

// A textures.json read: what the reader found, and where it stands.
struct Reading {
  TexturesSummary summary;
  Layout layout;
};

Reading Read(std::string_view text, const TexturesLimits& limits) {
  Reading reading;
  const std::vector<std::size_t> inserted = BarePoints(text);
  TilesReader reader(limits.maxDepth);
  const bool parsed = inserted.empty() ? Json::sax_parse(text, &reader)
                                       : Json::sax_parse(WithLeadingZeros(text, inserted, false),
                                                         WithLeadingZeros(text, inserted, true), &reader);
  reading.summary = std::move(reader.summary);
  if (!parsed) {
    if (reader.errorByte != kNone && reading.summary.error.empty()) {
      // The place in the file as it is, not as amended: the byte that the
      // parser stopped at, less the zeros put in before it.
      const std::size_t at = reader.errorByte > 0 ? reader.errorByte - 1 : 0;
      std::size_t zeros = 0;
      while (zeros < inserted.size() && inserted[zeros] + zeros < at) ++zeros;
      reading.summary.error = "does not parse as JSON (" + PlaceOf(text, at - zeros, reader.parseError) + ")";
    }
    if (reading.summary.error.empty()) reading.summary.error = "does not parse as JSON";
    reading.summary.tiles.clear();
    return reading;
  }
  reading.summary.ok = true;
  reading.summary.hasSubTiles = reader.tilesMember != kNone;
  reading.layout = Scan(text, reader.tilesMember);
  return reading;
}

// How the file writes its lists: its line end, and the indentation of the
// "subTiles" elements and of their members, taken from a neighbour.
struct Style {
  std::string lineEnd = "\n";
  std::string unit;            // one level
  std::string keyIndent;       // the line of "subTiles"
  std::string elementIndent;   // an element of it
  std::string memberIndent;    // a member of such an element
};

// The blanks between the start of the line and `at`, when only blanks are.
std::optional<std::string> IndentBefore(std::string_view text, std::size_t at) {
  std::size_t start = at;
  while (start > 0 && (text[start - 1] == ' ' || text[start - 1] == '\t')) --start;
  if (start > 0 && text[start - 1] != '\n') return std::nullopt;
  return std::string(text.substr(start, at - start));
}

Style StyleOf(std::string_view text, const Layout& layout, std::size_t neighbour) {
  Style style;
  const auto newline = text.find('\n');
  if (newline != std::string_view::npos && newline > 0 && text[newline - 1] == '\r') style.lineEnd = "\r\n";
  const std::size_t key = layout.tilesKey != kNone ? layout.tilesKey : layout.firstKey;
  style.keyIndent = key != kNone ? IndentBefore(text, key).value_or("") : "";
  style.unit = style.keyIndent.empty() ? "    " : style.keyIndent;
  if (layout.tilesKey == kNone) style.keyIndent = style.unit;
  style.elementIndent = style.keyIndent + style.unit;
  style.memberIndent = style.elementIndent + style.unit;
  if (neighbour == kNone) return style;
  const Span span = layout.tiles[neighbour];
  if (const auto own = IndentBefore(text, span.begin)) {
    style.elementIndent = *own;
    style.memberIndent = style.elementIndent + style.unit;
  }
  const std::string_view element = text.substr(span.begin, span.end - span.begin);
  const auto lineBreak = element.find('\n');
  if (element.starts_with("{") && lineBreak != std::string_view::npos) {
    const auto solid = element.find_first_not_of(" \t\r", lineBreak + 1);
    if (solid != std::string_view::npos && element[solid] != '}') {
      style.memberIndent = std::string(element.substr(lineBreak + 1, solid - lineBreak - 1));
    }
  }
  return style;
}

// An entry as EntryJson writes it ("{", members indented by two blanks,
// "}") in the file's style.
std::string Styled(std::string_view entry, const Style& style) {
  std::string text;
  std::size_t start = 0;
  for (bool first = true; start <= entry.size(); first = false) {
    const auto end = std::min(entry.find('\n', start), entry.size());
    std::string_view line = entry.substr(start, end - start);
    if (!first) {
      text += style.lineEnd;
      if (line.starts_with("  ")) text += style.memberIndent, line.remove_prefix(2);
      else text += style.elementIndent;
    }
    text += line;
    start = end + 1;
  }
  return text;
}

MergeResult Failure(std::string error) {
  MergeResult result;
  result.error = std::move(error);
  return result;
}

MergeResult Spliced(std::string_view text, std::size_t from, std::size_t to, std::string_view insert) {
  MergeResult result;
  result.ok = true;
  result.text.reserve(text.size() - (to - from) + insert.size());
  result.text.append(text.substr(0, from)).append(insert).append(text.substr(to));
  return result;
}

// `element` put into the list as its first (`first`) or last element.
MergeResult Inserted(std::string_view text, const Layout& layout, std::string_view element, bool first) {
  const std::size_t count = layout.tiles.size();
  if (layout.tilesKey == kNone) {
    // A "subTiles" member of its own, after the last member.
    const Style style = StyleOf(text, layout, kNone);
    const bool hasMembers = layout.lastMemberEnd != kNone;
    const std::size_t at = hasMembers ? layout.lastMemberEnd : layout.objectOpen + 1;
    const std::string member = std::string(hasMembers ? "," : "") + style.lineEnd + style.keyIndent + "\"subTiles\" : [" +
                               style.lineEnd + style.elementIndent + Styled(element, style) + style.lineEnd +
                               style.keyIndent + "]" + (hasMembers ? "" : style.lineEnd);
    return Spliced(text, at, at, member);
  }
  if (count == 0) {
    const Style style = StyleOf(text, layout, kNone);
    return Spliced(text, layout.tilesOpen + 1, layout.tilesClose,
                   style.lineEnd + style.elementIndent + Styled(element, style) + style.lineEnd + style.keyIndent);
  }
  const std::size_t neighbour = first ? 0 : count - 1;
  const Style style = StyleOf(text, layout, neighbour);
  const Span span = layout.tiles[neighbour];
  const std::string styled = Styled(element, style);
  if (first) return Spliced(text, span.begin, span.begin, styled + "," + style.lineEnd + style.elementIndent);
  return Spliced(text, span.end, span.end, "," + style.lineEnd + style.elementIndent + styled);
}

}  // namespace

TexturesSummary ReadTextures(std::string_view text, const TexturesLimits& limits) {
  return Read(text, limits).summary;
}

MergeResult MergeEntry(std::string_view text, std::string_view entryJson, const TexturesLimits& limits) {
  std::string url;
  try {
    const Json entry = Json::parse(entryJson);
    if (!entry.is_object() || !entry.contains("imageUrl") || !entry["imageUrl"].is_string()) {
      return Failure("the new entry has no imageUrl");
    }
    url = entry["imageUrl"].get<std::string>();
  } catch (const Json::exception&) {
    return Failure("the new entry is no JSON object");
  }
  Reading reading = Read(text, limits);
  if (!reading.summary.ok) return Failure(reading.summary.error + "; it is left as it is");
  std::size_t match = kNone;
  for (std::size_t i = 0; i < reading.summary.tiles.size() && match == kNone; ++i) {
    if (reading.summary.tiles[i].isObject && reading.summary.tiles[i].imageUrl == url) match = i;
  }
  // Only the layout is needed from here: the tiles' strings go before the
  // new text is made, which lowers the peak on a large file.
  reading.summary.tiles = {};
  if (match == kNone) return Inserted(text, reading.layout, entryJson, false);
  const Span span = reading.layout.tiles[match];
  MergeResult result = Spliced(text, span.begin, span.end, Styled(entryJson, StyleOf(text, reading.layout, match)));
  result.replaced = true;
  return result;
}

MergeResult PrependElement(std::string_view text, std::string_view elementJson, const TexturesLimits& limits) {
  const Reading reading = Read(text, limits);
  if (!reading.summary.ok) return Failure(reading.summary.error + "; it is left as it is");
  return Inserted(text, reading.layout, elementJson, true);
}

MergeResult RemoveTile(std::string_view text, std::size_t index, const TexturesLimits& limits) {
  const Reading reading = Read(text, limits);
  if (!reading.summary.ok) return Failure(reading.summary.error + "; it is left as it is");
  const std::vector<Span>& tiles = reading.layout.tiles;
  if (index >= tiles.size()) return Failure("has no such entry");
  // The element and the comma after it, or the one before it when it is
  // the last.
  MergeResult result = index + 1 < tiles.size() ? Spliced(text, tiles[index].begin, tiles[index + 1].begin, "")
                       : index > 0              ? Spliced(text, tiles[index - 1].end, tiles[index].end, "")
                                                : Spliced(text, tiles[index].begin, tiles[index].end, "");
  result.removed = true;
  return result;
}

AddResult ChangeTexturesFile(const std::string& path, const AddOptions& options,
                             const std::function<MergeResult(std::string_view text)>& change) {
  AddResult result;
  const auto fail = [&result](std::string error, bool unreadable) {
    result.error = std::move(error);
    result.unreadable = unreadable;
    return result;
  };
  // Two writers at once: the second waits for the first, and then reads
  // the file the first one wrote.
  std::unique_ptr<FileLock> lock;
  std::string old;
  if (!options.createMissing && ReadRegularFile(path, 0, old).error == FileError::Missing) {
    return fail("there is no such file", false);
  }
  if (const FileStatus locked = LockForWriting(path, options.lockWaitSeconds, lock); !locked.ok()) {
    return fail(locked.message, true);
  }
  RemoveStaleTemporaries(path);
  const FileStatus read = ReadRegularFile(path, options.limits.maxBytes, old);
  if (!read.ok() && read.error != FileError::Missing) {
    const bool refusal = read.error == FileError::NotRegular || read.error == FileError::TooLarge;
    return fail(read.message + (refusal ? "; it is left as it is" : ""), !refusal);
  }
  result.created = !read.ok();
  if (result.created && !options.createMissing) return fail("there is no such file", false);
  const MergeResult changed = change(result.created ? std::string_view(options.newFile) : std::string_view(old));
  if (!changed.ok) return fail(changed.error, false);
  result.replaced = changed.replaced;
  if (const FileStatus written = ReplaceFile(path, changed.text); !written.ok()) return fail(written.message, true);
  result.ok = true;
  return result;
}

AddResult AddToTexturesFile(const std::string& path, std::string_view entryJson, const AddOptions& options) {
  const TexturesLimits limits = options.limits;
  return ChangeTexturesFile(path, options, [&](std::string_view text) { return MergeEntry(text, entryJson, limits); });
}

}  // namespace orvessa::texture
