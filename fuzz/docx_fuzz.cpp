// Fuzz target: the Word document model as /api/docx reads it, and the file built from it.
// The input is a request body. Whatever the model holds, every part of the package must be
// markup the writer itself made: tags of its own, balanced, and every & an entity, so text
// from the body can only stand in it escaped. The ZIP archive must end with its directory
// record, pointing at a directory of every entry.
#include <cctype>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "docs/docx.h"
#include "docs/docx_model.h"
#include "docs/zip.h"
#include "server/json.h"

namespace {

bool nameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' ||
         c == '_' || c == '-' || c == '.';
}

std::size_t nameEnd(std::string_view x, std::size_t i) {
  while (i < x.size() && nameChar(x[i])) ++i;
  return i;
}

// The length of the entity at x[i] == '&', or 0 when it is none.
std::size_t entity(std::string_view x, std::size_t i) {
  for (std::string_view e : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"})
    if (x.substr(i).starts_with(e)) return e.size();
  std::size_t j = i + 1;
  if (j >= x.size() || x[j] != '#') return 0;
  bool hex = j + 1 < x.size() && x[j + 1] == 'x';
  j += hex ? 2 : 1;
  std::size_t digits = j;
  while (j < x.size() && (std::isdigit(static_cast<unsigned char>(x[j])) ||
                          (hex && std::isxdigit(static_cast<unsigned char>(x[j])))))
    ++j;
  return j > digits && j < x.size() && x[j] == ';' ? j + 1 - i : 0;
}

// One start or end tag at x[i] == '<'; the index after it, or npos when it is not one the
// writer makes. Start tags are pushed, end tags must close the last one open.
std::size_t tag(std::string_view x, std::size_t i, std::vector<std::string_view>& open) {
  bool end = i + 1 < x.size() && x[i + 1] == '/';
  std::size_t from = i + (end ? 2 : 1), to = nameEnd(x, from);
  if (to == from) return std::string_view::npos;
  std::string_view name = x.substr(from, to - from);
  if (end) {
    if (open.empty() || open.back() != name || to >= x.size() || x[to] != '>')
      return std::string_view::npos;
    open.pop_back();
    return to + 1;
  }
  for (std::size_t j = to; j < x.size();) {
    if (x[j] == ' ') {
      ++j;
    } else if (x[j] == '>' || x.substr(j).starts_with("/>")) {
      if (x[j] == '>') open.push_back(name);
      return j + (x[j] == '>' ? 1 : 2);
    } else {  // an attribute: name="value", the value without < and with entities only
      std::size_t a = nameEnd(x, j);
      if (a == j || x.substr(a, 2) != "=\"") return std::string_view::npos;
      for (j = a + 2; j < x.size() && x[j] != '"'; ++j) {
        if (x[j] == '<') return std::string_view::npos;
        if (x[j] == '&' && !entity(x, j)) return std::string_view::npos;
      }
      if (j >= x.size()) return std::string_view::npos;
      ++j;
    }
  }
  return std::string_view::npos;
}

// Whether an XML part is markup of the writer's own making with escaped text between.
bool plainXML(std::string_view x) {
  constexpr std::string_view kDecl =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  if (!x.starts_with(kDecl)) return false;
  std::vector<std::string_view> open;
  for (std::size_t i = kDecl.size(); i < x.size();) {
    unsigned char c = static_cast<unsigned char>(x[i]);
    if (c == '<') {
      i = tag(x, i, open);
      if (i == std::string_view::npos) return false;
    } else if (c == '>' || (c < 0x20 && c != '\n')) {
      return false;
    } else if (c == '&') {
      std::size_t n = entity(x, i);
      if (!n) return false;
      i += n;
    } else {
      ++i;
    }
  }
  return open.empty();
}

std::uint32_t le32(const std::string& s, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}
std::uint16_t le16(const std::string& s, std::size_t at) {
  std::uint16_t v;
  std::memcpy(&v, s.data() + at, 2);
  return v;
}

// The end of central directory record closes the archive and accounts for every entry.
bool zipEndsWell(const std::string& zip, std::size_t entries) {
  if (zip.size() < 22) return false;
  std::size_t end = zip.size() - 22;
  return le32(zip, end) == 0x06054b50 && le16(zip, end + 8) == entries &&
         le16(zip, end + 10) == entries && le32(zip, end + 12) + le32(zip, end + 16) == end &&
         le16(zip, end + 20) == 0 && le32(zip, le32(zip, end + 16)) == 0x02014b50;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  std::optional<std::string> name;
  std::optional<hunt::RawJSON> raw;
  if (!hunt::decodeBody(body, {{"name", &name}, {"doc", &raw}})) return 0;
  hunt::Doc doc;
  if (hunt::readDocWithin(raw ? raw->bytes : "null", doc) != hunt::DocRead::ok) return 0;
  // What makeDocx does, in its two steps, so the parts can be looked at before zipping.
  std::vector<hunt::ZipEntry> entries =
      hunt::docxEntries(doc.Title, doc.Credit, doc.Blocks, std::chrono::system_clock::time_point());
  for (const auto& e : entries)
    if (!e.name.starts_with("word/media/") && !plainXML(e.data)) __builtin_trap();
  std::optional<std::string> zip = hunt::zipArchive(entries);
  if (!zip || !zipEndsWell(*zip, entries.size())) __builtin_trap();
  return 0;
}
