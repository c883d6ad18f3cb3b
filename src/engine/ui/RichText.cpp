/*
 * Splits tagged text into runs of one style in a single pass from one '<' to the next. Open
 * colours and sizes sit on stacks, bold and italic are counts, and appendText reads them to extend
 * the last run or begin another. Text before a tag is therefore added before the tag changes the
 * style, and a tag that cannot be read is added as typed. EscapeRichText wraps each '<' so that
 * Parse gives it back as plain text.
 */
#include "engine/ui/RichText.h"
#include "engine/ui/RichTextEscape.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

namespace engine {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Strips one pair of matching quotes; mismatched ones, or a lone quote, stay in the value.
std::string_view Unquote(std::string_view s) {
  s = Trim(s);
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) s = s.substr(1, s.size() - 2);
  return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts matter: std::tolower is undefined for negative char values, which UTF-8 bytes can
  // be.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The whole string must be a number, so "12px" fails. std::from_chars ignores the locale and takes
// no leading '+' or space.
bool ParseNumber(std::string_view s, float& out) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool RichText::ParseColor(std::string_view v, Color& out) {
  v = Unquote(v);
  if (!v.empty() && v[0] == '#') {
    // Counts the '#', leaving six or eight digits; the even number keeps v[i + 1] in range below.
    // `out` is written only on success.
    if (v.size() != 7 && v.size() != 9) return false;
    // Alpha stays 1 when only six digits are given.
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 1, k = 0; i < v.size(); i += 2, ++k) {
      const int hi = Hex(v[i]), lo = Hex(v[i + 1]);
      if (hi < 0 || lo < 0) return false;
      // "80" is 8 * 16 + 0 = 128, about 0.5.
      ch[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
  }
  static const struct {
    const char* name;
    Color c;
  } kNames[] = {{"black", {0, 0, 0, 1}},
                {"blue", {0, 0, 1, 1}},
                {"green", {0, 1, 0, 1}},
                {"orange", {1, 0.5f, 0, 1}},
                {"purple", {0.63f, 0.13f, 0.94f, 1}},
                {"red", {1, 0, 0, 1}},
                {"white", {1, 1, 1, 1}},
                {"yellow", {1, 1, 0, 1}}};
  for (const auto& n : kNames)
    if (EqualsNoCase(v, n.name)) {
      out = n.c;
      return true;
    }
  return false;
}

void RichText::Parse(std::string_view text, float baseSize, Color baseColor, bool baseBold, std::vector<RichRun>& out) {
  // Runs already in `out` are reused (their text keeps its storage); the rest are dropped at the end.
  size_t used = 0;
  // Hands out the next run, reused or new. Size and colour keep their old values here, so the
  // caller must set both. The reference holds only until the next call, which may grow the vector.
  auto next = [&]() -> RichRun& {
    if (used == out.size()) out.emplace_back();
    RichRun& r = out[used++];
    r.kind = RichRun::Kind::Text;
    r.text.clear();
    r.bold = r.italic = false;
    return r;
  };
  // Small fixed stacks: deeper nesting than this keeps the innermost values.
  constexpr int kDepth = 16;
  Color colors[kDepth];
  float sizes[kDepth];
  // Counts rather than flags, so nested <b> tags close one by one. A bold base takes the first
  // count, which </b> below cannot remove.
  int nColors = 0, nSizes = 0, bold = baseBold ? 1 : 0, italic = 0;
  auto color = [&] { return nColors ? colors[nColors - 1] : baseColor; };
  auto size = [&] { return nSizes ? sizes[nSizes - 1] : baseSize; };
  auto appendText = [&](std::string_view s) {
    // Adjacent tags would otherwise leave empty runs between them.
    if (s.empty()) return;
    if (used > 0) {
      RichRun& last = out[used - 1];
      // Pieces of equal style join up: "a < b" arrives as "a ", "<" and " b" but makes one run. A
      // space or sprite run always ends the text before it.
      if (last.kind == RichRun::Kind::Text && last.color == color() && last.size == size() && last.bold == (bold > 0) &&
          last.italic == (italic > 0)) {
        last.text.append(s);
        return;
      }
    }
    RichRun& r = next();
    r.text.assign(s);
    r.size = size();
    r.color = color();
    r.bold = bold > 0;
    r.italic = italic > 0;
  };
  auto pushColor = [&](Color c) {
    if (nColors < kDepth)
      colors[nColors++] = c;
    else
      colors[kDepth - 1] = c;
  };

  size_t i = 0;
  while (i < text.size()) {
    const size_t lt = text.find('<', i);
    if (lt == std::string_view::npos) {
      appendText(text.substr(i));
      break;
    }
    appendText(text.substr(i, lt - i));
    // Literal text up to "</noparse>" (or the end): tags in it are shown as typed.
    constexpr std::string_view kOpen = "<noparse>", kClose = "</noparse>";
    // Tested before ordinary tags because the literal part may itself hold '<' and '>'. Near the
    // end substr returns a shorter piece, which simply does not match.
    if (EqualsNoCase(text.substr(lt, kOpen.size()), kOpen)) {
      const size_t from = lt + kOpen.size();
      size_t end = from;
      while (end < text.size() && !EqualsNoCase(text.substr(end, kClose.size()), kClose)) ++end;
      appendText(text.substr(from, end - from));
      // Without a closing tag `end` is already the text's end, so the sum is cut back to it.
      i = std::min(text.size(), end + kClose.size());
      continue;
    }
    const size_t gt = text.find('>', lt + 1);
    const size_t nextLt = text.find('<', lt + 1);
    if (gt == std::string_view::npos || (nextLt != std::string_view::npos && nextLt < gt)) {
      // No closing bracket before the next tag: a plain '<'.
      appendText(text.substr(lt, 1));
      // Steps over the bracket alone, so in "a < <i>b" the <i> is still read as a tag.
      i = lt + 1;
      continue;
    }
    const std::string_view tag = text.substr(lt + 1, gt - lt - 1);
    const std::string_view whole = text.substr(lt, gt - lt + 1);
    i = gt + 1;
    // Cleared by a branch whose value is bad and by the final else. A colour that does not parse
    // fails its condition and falls through to that else.
    bool known = true;
    const size_t eq = tag.find('=');
    // Trimming allows "<color = red>", while b, i and the closing tags are compared untrimmed, so
    // "< b>" stays text.
    const std::string_view name = Trim(eq == std::string_view::npos ? tag : tag.substr(0, eq));
    const std::string_view value = eq == std::string_view::npos ? std::string_view() : Trim(tag.substr(eq + 1));
    Color c;
    if (EqualsNoCase(tag, "b")) {
      ++bold;
    } else if (EqualsNoCase(tag, "/b")) {
      if (bold > (baseBold ? 1 : 0)) --bold;
    } else if (EqualsNoCase(tag, "i")) {
      ++italic;
    } else if (EqualsNoCase(tag, "/i")) {
      if (italic > 0) --italic;
    } else if (EqualsNoCase(tag, "/color")) {
      if (nColors > 0) --nColors;
    } else if (EqualsNoCase(tag, "/size")) {
      if (nSizes > 0) --nSizes;
    } else if (!tag.empty() && tag[0] == '#' && eq == std::string_view::npos && RichText::ParseColor(tag, c)) {
      pushColor(c);
    } else if (EqualsNoCase(name, "color") && eq != std::string_view::npos && RichText::ParseColor(value, c)) {
      pushColor(c);
    } else if (EqualsNoCase(name, "size") && !value.empty()) {
      std::string_view v = Unquote(value);
      // Percentages and signed values start from baseSize, not from the enclosing size tag. With a
      // base of 20, "150%" gives 30, "+4" gives 24, "-4" gives 16 and "12" gives 12.
      float n = 0, s = 0;
      bool ok = false;
      if (v.back() == '%') {
        ok = ParseNumber(v.substr(0, v.size() - 1), n);
        s = baseSize * n / 100.0f;
      } else if (v.front() == '+' || v.front() == '-') {
        ok = ParseNumber(v.substr(1), n);
        s = baseSize + (v.front() == '+' ? n : -n);
      } else {
        ok = ParseNumber(v, n);
        s = n;
      }
      // A result below zero, such as "-30" on a base of 20, is refused and the tag shows as text.
      ok = ok && s >= 0;
      if (ok) {
        if (nSizes < kDepth)
          sizes[nSizes++] = s;
        else
          sizes[kDepth - 1] = s;
      } else {
        known = false;
      }
    } else if (EqualsNoCase(name, "space") && !value.empty()) {
      std::string_view v = Unquote(value);
      float n = 0, scale = 1;
      if (v.size() > 2 && EqualsNoCase(v.substr(v.size() - 2), "em")) {
        v.remove_suffix(2);
        // Uses the size in force here, not the base: "1.5em" inside <size=20> is 30 wide.
        scale = size();
      }
      // The run is taken only once the number is good, so a bad tag leaves no stray space run.
      if (ParseNumber(v, n)) {
        RichRun& r = next();
        r.kind = RichRun::Kind::Space;
        r.size = n * scale;
        r.color = color();
      } else {
        known = false;
      }
    } else if (tag.size() > 7 && EqualsNoCase(tag.substr(0, 7), "sprite ")) {
      const std::string_view rest = Trim(tag.substr(7));
      const size_t e = rest.find('=');
      // Everything after the '=' is the name, with one pair of quotes removed; an empty name
      // leaves the tag as text.
      if (e != std::string_view::npos && EqualsNoCase(Trim(rest.substr(0, e)), "name") &&
          !Unquote(rest.substr(e + 1)).empty()) {
        RichRun& r = next();
        r.kind = RichRun::Kind::Sprite;
        r.text.assign(Unquote(rest.substr(e + 1)));
        r.size = size();
        r.color = color();
      } else {
        known = false;
      }
    } else {
      known = false;
    }
    if (!known) appendText(whole);
  }
  // Drops runs left over from a longer earlier text.
  out.resize(used);
}

// "a<b" becomes "a<noparse><</noparse>b", which Parse joins back into one run "a<b". A '>' needs
// no escape, since without a '<' before it it is plain text. A typed "</noparse>" also survives,
// because its own '<' is wrapped.
std::string EscapeRichText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '<')
      out += "<noparse><</noparse>";
    else
      out += c;
  }
  return out;
}

}  // namespace engine
