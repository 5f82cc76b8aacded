#include "engine/assets/json_parse.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace engine {

namespace {

using Json = nlohmann::json;

// Deeper documents go to nlohmann, whose parser keeps its own stack.
constexpr int kMaxDepth = 200;

class QuickReader {
 public:
  QuickReader(std::string_view text, int maxDepth)
      : p_(text.data()), end_(text.data() + text.size()), maxDepth_(std::min(maxDepth, kMaxDepth)) {}
  // A reader that gave up leaves its partial elements behind.
  ~QuickReader() {
    for (auto& items : Scratch()) items.clear();
  }

  bool Document(Json& out) {
    // A byte-order mark is allowed at the start, as nlohmann allows it.
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
    SkipSpace();
    if (!Value(out, 0)) return false;
    SkipSpace();
    return p_ == end_;
  }

 private:
  void SkipSpace() {
    for (;;) {
      // Indentation comes in long runs of spaces: eight at a time.
      constexpr uint64_t kEightSpaces = 0x2020202020202020ull;
      uint64_t eight = 0;
      while (end_ - p_ >= 8 && (std::memcpy(&eight, p_, 8), eight == kEightSpaces)) p_ += 8;
      if (p_ == end_ || !(*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) return;
      ++p_;
    }
  }

  bool Literal(const char* word, size_t length) {
    if (static_cast<size_t>(end_ - p_) < length || std::memcmp(p_, word, length) != 0) return false;
    p_ += length;
    return true;
  }

  bool Value(Json& out, int depth) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{':
        return Object(out, depth + 1);
      case '[':
        return Array(out, depth + 1);
      case '"': {
        std::string s;
        if (!String(s)) return false;
        out = std::move(s);
        return true;
      }
      case 't':
        if (!Literal("true", 4)) return false;
        out = true;
        return true;
      case 'f':
        if (!Literal("false", 5)) return false;
        out = false;
        return true;
      case 'n':
        if (!Literal("null", 4)) return false;
        out = nullptr;
        return true;
      default:
        return Number(out);
    }
  }

  bool Object(Json& out, int depth) {
    if (depth > maxDepth_) return false;
    ++p_;  // '{'
    out = Json::object();
    auto& members = out.get_ref<Json::object_t&>();
    SkipSpace();
    if (p_ != end_ && *p_ == '}') {
      ++p_;
      return true;
    }
    std::string key;
    for (;;) {
      if (p_ == end_ || *p_ != '"') return false;
      key.clear();
      if (!String(key)) return false;
      SkipSpace();
      if (p_ == end_ || *p_ != ':') return false;
      ++p_;
      SkipSpace();
      // A repeated key keeps the last value, as nlohmann's parser does.
      if (!Value(members.try_emplace(key).first->second, depth)) return false;
      const Next next = AfterItem('}');
      if (next != Next::More) return next == Next::Closed;
    }
  }

  enum class Next { More, Closed, Fault };
  // After a member or an element: a comma and more to come, or the closing bracket.
  Next AfterItem(char close) {
    SkipSpace();
    if (p_ == end_) return Next::Fault;
    if (*p_ == ',') {
      ++p_;
      SkipSpace();
      return Next::More;
    }
    if (*p_ != close) return Next::Fault;
    ++p_;
    return Next::Closed;
  }

  bool Array(Json& out, int depth) {
    if (depth > maxDepth_) return false;
    ++p_;  // '['
    out = Json::array();
    SkipSpace();
    if (p_ != end_ && *p_ == ']') {
      ++p_;
      return true;
    }
    // Elements gather in this depth's scratch list and move into the array
    // at its end, so each array is allocated once, at its size.
    std::vector<Json>& items = Scratch()[static_cast<size_t>(depth)];
    const size_t first = items.size();
    for (;;) {
      items.emplace_back();
      if (!Value(items.back(), depth)) return false;
      const Next next = AfterItem(']');
      if (next == Next::More) continue;
      if (next == Next::Fault) return false;
      auto& elements = out.get_ref<Json::array_t&>();
      elements.reserve(items.size() - first);
      for (size_t i = first; i < items.size(); ++i) elements.push_back(std::move(items[i]));
      items.resize(first);
      return true;
    }
  }

  // One list per depth, kept by the thread from file to file.
  static std::vector<std::vector<Json>>& Scratch() {
    thread_local std::vector<std::vector<Json>> lists(kMaxDepth + 2);
    return lists;
  }

  static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  bool Hex4(uint32_t& value) {
    if (end_ - p_ < 4) return false;
    value = 0;
    for (int i = 0; i < 4; ++i) {
      const int d = HexDigit(p_[i]);
      if (d < 0) return false;
      value = value * 16 + static_cast<uint32_t>(d);
    }
    p_ += 4;
    return true;
  }

  static void AppendUtf8(std::string& s, uint32_t cp) {
    if (cp < 0x80) {
      s += static_cast<char>(cp);
    } else if (cp < 0x800) {
      s += static_cast<char>(0xC0 | (cp >> 6));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      s += static_cast<char>(0xE0 | (cp >> 12));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (cp >> 18));
      s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  bool Escape(std::string& s) {
    ++p_;  // '\\'
    if (p_ == end_) return false;
    const char c = *p_++;
    switch (c) {
      case '"': s += '"'; return true;
      case '\\': s += '\\'; return true;
      case '/': s += '/'; return true;
      case 'b': s += '\b'; return true;
      case 'f': s += '\f'; return true;
      case 'n': s += '\n'; return true;
      case 'r': s += '\r'; return true;
      case 't': s += '\t'; return true;
      case 'u': break;
      default: return false;
    }
    uint32_t cp = 0;
    if (!Hex4(cp)) return false;
    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;  // a low surrogate with no high one
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      uint32_t low = 0;
      if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
      p_ += 2;
      if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    AppendUtf8(s, cp);
    return true;
  }

  // One well-formed UTF-8 sequence starting at p_ (a byte of 0x80 or more),
  // by the same byte ranges nlohmann checks.
  bool Utf8Sequence() {
    const auto b = [&](ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
    const auto in = [](unsigned char c, unsigned char lo, unsigned char hi) { return c >= lo && c <= hi; };
    const unsigned char lead = b(0);
    ptrdiff_t length = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (in(lead, 0xC2, 0xDF)) {
      length = 2;
    } else if (lead == 0xE0) {
      length = 3, lo = 0xA0;
    } else if (in(lead, 0xE1, 0xEC) || in(lead, 0xEE, 0xEF)) {
      length = 3;
    } else if (lead == 0xED) {
      length = 3, hi = 0x9F;
    } else if (lead == 0xF0) {
      length = 4, lo = 0x90;
    } else if (in(lead, 0xF1, 0xF3)) {
      length = 4;
    } else if (lead == 0xF4) {
      length = 4, hi = 0x8F;
    } else {
      return false;
    }
    if (end_ - p_ < length || !in(b(1), lo, hi)) return false;
    for (ptrdiff_t i = 2; i < length; ++i)
      if (!in(b(i), 0x80, 0xBF)) return false;
    p_ += length;
    return true;
  }

  bool String(std::string& s) {
    ++p_;  // '"'
    for (;;) {
      // Plain characters are taken a run at a time.
      const char* run = p_;
      while (p_ != end_) {
        const auto c = static_cast<unsigned char>(*p_);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++p_;
      }
      s.append(run, p_);
      if (p_ == end_) return false;
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c == '\\') {
        if (!Escape(s)) return false;
      } else if (c >= 0x80) {
        const char* start = p_;
        if (!Utf8Sequence()) return false;
        s.append(start, p_);
      } else {
        return false;  // a control character must be escaped
      }
    }
  }

  static bool Digit(char c) { return c >= '0' && c <= '9'; }

  bool Number(Json& out) {
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_ || !Digit(*p_)) return false;
    // The digits, as one whole number, while it stays exact.
    Decimal d;
    if (*p_ == '0') {
      d.Take(*p_++);
    } else {
      while (p_ != end_ && Digit(*p_)) d.Take(*p_++);
    }
    bool whole = true;
    if (p_ != end_ && *p_ == '.') {
      whole = false;
      ++p_;
      if (p_ == end_ || !Digit(*p_)) return false;
      while (p_ != end_ && Digit(*p_)) {
        d.Take(*p_++);
        --d.exponent;
      }
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      whole = false;
      ++p_;
      bool below = false;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) below = *p_++ == '-';
      if (p_ == end_ || !Digit(*p_)) return false;
      int e = 0;
      while (p_ != end_ && Digit(*p_)) {
        if (e < 100000) e = e * 10 + (*p_ - '0');
        ++p_;
      }
      d.exponent += below ? -e : e;
    }
    if (whole) {
      // Too large for its kind, nlohmann reads it as a double.
      if (negative) {
        int64_t v = 0;
        const auto r = std::from_chars(start, p_, v);
        if (r.ec == std::errc() && r.ptr == p_) {
          out = v;
          return true;
        }
      } else {
        uint64_t v = 0;
        const auto r = std::from_chars(start, p_, v);
        if (r.ec == std::errc() && r.ptr == p_) {
          out = v;
          return true;
        }
      }
    }
    double v = 0;
    if (d.Exactly(v)) {
      out = negative ? -v : v;
      return true;
    }
    return Double(start, out);
  }

  // A decimal number's digits as a whole number and a power of ten. When
  // both are exact as doubles, one multiplication or division gives the
  // correctly rounded double, the one any exact conversion gives; most
  // numbers in content files ("-9.1844", "0.0625") are such.
  struct Decimal {
    uint64_t digits = 0;
    int count = 0;  // digits taken, leading zeros included
    int exponent = 0;
    void Take(char c) {
      if (++count <= 19) digits = digits * 10 + static_cast<uint64_t>(c - '0');
    }
    bool Exactly(double& v) const {
      static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                           1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
      if (count > 19 || digits > (uint64_t{1} << 53) || exponent < -22 || exponent > 22) return false;
      v = static_cast<double>(digits);
      v = exponent < 0 ? v / kPowers[-exponent] : v * kPowers[exponent];
      return true;
    }
  };

  bool Double(const char* start, Json& out) {
#if defined(__cpp_lib_to_chars)
    double v = 0;
    const auto r = std::from_chars(start, p_, v);
    // Out of range: nlohmann refuses it, in its own words.
    if (r.ec != std::errc() || r.ptr != p_) return false;
    out = v;
    return true;
#else
    // Without a locale-free conversion here, numbers with a fraction are
    // left to nlohmann, which knows the locale's decimal point.
    (void)start;
    (void)out;
    return false;
#endif
  }

  const char* p_;
  const char* end_;
  int maxDepth_;
};

void Release(Json& j, int depth) {
  // Deeper than this, nlohmann's teardown, which keeps its own stack, frees the rest.
  if (depth > kMaxDepth) return;
  if (j.is_array()) {
    auto& elements = j.get_ref<Json::array_t&>();
    for (Json& e : elements) Release(e, depth + 1);
    elements.clear();
  } else if (j.is_object()) {
    auto& members = j.get_ref<Json::object_t&>();
    for (auto& member : members) Release(member.second, depth + 1);
    members.clear();
  }
}

}  // namespace

void ReleaseJson(nlohmann::json& doc) {
  Release(doc, 0);
  doc = nullptr;
}

bool ParseJsonQuickly(std::string_view text, nlohmann::json& out, int maxDepth) {
  return QuickReader(text, maxDepth).Document(out);
}

nlohmann::json ParseJson(std::string_view text) {
  Json out;
  if (ParseJsonQuickly(text, out)) return out;
  return Json::parse(text.begin(), text.end());
}

nlohmann::json ParseJsonOrDiscard(std::string_view text) {
  Json out;
  if (ParseJsonQuickly(text, out)) return out;
  return Json::parse(text.begin(), text.end(), nullptr, false);
}

}  // namespace engine
