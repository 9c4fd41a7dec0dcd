// Reading the Word document model from JSON. nlohmann's parser walks the text and reports
// each token (its SAX interface); the reader below keeps a stack of the objects and lists
// that are open and writes every value straight into its field, so nothing but the model
// itself is built, the values of unknown members are walked over without being stored,
// and the keys of one object are applied in the order in which they stand.
#include "docs/docx_model.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>

#include "json/json_members.h"
#include "json/json_scan.h"

namespace hunt {
namespace {

// What a value is read into.
enum class Kind {
  text,
  pic,  // text too, counted apart
  int64,
  flag,
  ints,    // std::vector<std::int64_t>
  doc,     // Doc
  block,   // DocBlock
  run,     // DocRun
  cell,    // DocCell
  blocks,  // std::vector<DocBlock>
  runs,    // DocPara
  paras,   // std::vector<DocPara>
  rows,    // std::vector<std::vector<DocCell>>
  cells,   // std::vector<DocCell>
  skip,    // the value of an unknown member
};

struct Slot {
  Kind kind;
  void* target;
};

struct Named {
  std::string_view key;
  Slot slot;
};

// The field that a key names by the member rules; an unknown key is skipped.
Slot pick(std::string_view key, std::initializer_list<Named> fields) {
  const Named* f = fieldNamed(key, fields);
  return f ? f->slot : Slot{Kind::skip, nullptr};
}

Slot fieldOf(Kind kind, void* target, std::string_view key) {
  switch (kind) {
    case Kind::doc: {
      auto* d = static_cast<Doc*>(target);
      return pick(key, {{"title", {Kind::text, &d->Title}},
                        {"credit", {Kind::text, &d->Credit}},
                        {"blocks", {Kind::blocks, &d->Blocks}}});
    }
    case Kind::block: {
      auto* b = static_cast<DocBlock*>(target);
      return pick(key, {{"t", {Kind::text, &b->T}},
                        {"runs", {Kind::runs, &b->Runs}},
                        {"align", {Kind::text, &b->Align}},
                        {"rows", {Kind::rows, &b->Rows}},
                        {"head", {Kind::flag, &b->Head}},
                        {"widths", {Kind::ints, &b->Widths}},
                        {"height", {Kind::int64, &b->Height}},
                        {"border", {Kind::text, &b->Border}},
                        {"space", {Kind::int64, &b->Space}},
                        {"keep", {Kind::flag, &b->Keep}},
                        {"center", {Kind::flag, &b->Center}}});
    }
    case Kind::run: {
      auto* r = static_cast<DocRun*>(target);
      return pick(key, {{"text", {Kind::text, &r->Text}},
                        {"img", {Kind::pic, &r->Img}},
                        {"w", {Kind::int64, &r->W}},
                        {"h", {Kind::int64, &r->H}},
                        {"b", {Kind::flag, &r->B}},
                        {"color", {Kind::text, &r->Color}},
                        {"size", {Kind::int64, &r->Size}}});
    }
    case Kind::cell: {
      auto* c = static_cast<DocCell*>(target);
      return pick(key, {{"paras", {Kind::paras, &c->Paras}}, {"shade", {Kind::text, &c->Shade}}});
    }
    default:
      return {Kind::skip, nullptr};
  }
}

template <typename T>
Slot append(void* list, Kind kind) {
  auto& v = *static_cast<std::vector<T>*>(list);
  v.emplace_back();
  return {kind, &v.back()};
}

// A new element at the end of an open list, as the slot of the value that follows.
Slot appendTo(Kind list, void* target) {
  switch (list) {
    case Kind::ints:
      return append<std::int64_t>(target, Kind::int64);
    case Kind::blocks:
      return append<DocBlock>(target, Kind::block);
    case Kind::runs:
      return append<DocRun>(target, Kind::run);
    case Kind::paras:
      return append<DocPara>(target, Kind::runs);
    case Kind::rows:
      return append<std::vector<DocCell>>(target, Kind::cells);
    case Kind::cells:
      return append<DocCell>(target, Kind::cell);
    default:
      return {Kind::skip, nullptr};
  }
}

void clearList(Kind list, void* target) {
  switch (list) {
    case Kind::ints:
      static_cast<std::vector<std::int64_t>*>(target)->clear();
      break;
    case Kind::blocks:
      static_cast<std::vector<DocBlock>*>(target)->clear();
      break;
    case Kind::runs:
      static_cast<DocPara*>(target)->clear();
      break;
    case Kind::paras:
      static_cast<std::vector<DocPara>*>(target)->clear();
      break;
    case Kind::rows:
      static_cast<std::vector<std::vector<DocCell>>*>(target)->clear();
      break;
    case Kind::cells:
      static_cast<std::vector<DocCell>*>(target)->clear();
      break;
    default:
      break;
  }
}

bool isList(Kind k) {
  return k == Kind::ints || k == Kind::blocks || k == Kind::runs || k == Kind::paras ||
         k == Kind::rows || k == Kind::cells;
}

bool isObject(Kind k) {
  return k == Kind::doc || k == Kind::block || k == Kind::run || k == Kind::cell;
}

using Json = nlohmann::json;

class DocReader : public nlohmann::json_sax<Json> {
 public:
  DocReader(Doc& doc, const DocLimits& limits) : next_{Kind::doc, &doc}, limits_(limits) {}

  // Whether reading stopped at a limit.
  bool tooLarge() const { return tooLarge_; }

  bool null() override {
    if (skipping()) return true;
    Slot s = take();
    if (isList(s.kind)) clearList(s.kind, s.target);
    return within();
  }
  bool boolean(bool v) override {
    if (skipping()) return true;
    Slot s = take();
    if (s.kind == Kind::flag) *static_cast<bool*>(s.target) = v;
    return (s.kind == Kind::flag || s.kind == Kind::skip) && within();
  }
  bool number_integer(number_integer_t v) override {
    if (skipping()) return true;
    Slot s = take();
    if (s.kind == Kind::int64) *static_cast<std::int64_t*>(s.target) = v;
    return (s.kind == Kind::int64 || s.kind == Kind::skip) && within();
  }
  bool number_unsigned(number_unsigned_t v) override {
    if (v <= static_cast<number_unsigned_t>(std::numeric_limits<std::int64_t>::max()))
      return number_integer(static_cast<number_integer_t>(v));
    return notWhole();
  }
  bool number_float(number_float_t, const string_t&) override { return notWhole(); }
  bool string(string_t& v) override {
    if (skipping()) return true;
    Slot s = take();
    if (s.kind == Kind::text) {
      text_ += v.size();
      elements_ += static_cast<std::size_t>(std::count(v.begin(), v.end(), '\n'));
    }
    if (s.kind == Kind::pic) pictures_ += v.size();
    if (s.kind == Kind::text || s.kind == Kind::pic)
      *static_cast<std::string*>(s.target) = std::move(v);
    return (s.kind == Kind::text || s.kind == Kind::pic || s.kind == Kind::skip) && within();
  }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return open(isObject); }
  bool key(string_t& k) override {
    if (skipping()) return true;
    next_ = fieldOf(stack_.back().kind, stack_.back().target, k);
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(isList); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  bool skipping() const { return skipDepth_ > 0; }

  // False, for good, once anything has passed its limit: the parser stops at once.
  bool within() {
    tooLarge_ = tooLarge_ || elements_ > limits_.elements || text_ > limits_.text ||
                pictures_ > limits_.pictures;
    return !tooLarge_;
  }

  // The slot of the value that starts now: a new element when a list is open, else the
  // slot that the last key chose (or the whole model, at the top).
  Slot take() {
    if (!stack_.empty() && isList(stack_.back().kind)) {
      ++elements_;
      return appendTo(stack_.back().kind, stack_.back().target);
    }
    Slot s = next_;
    next_ = {Kind::skip, nullptr};
    return s;
  }

  // A fraction, an exponent form or a number beyond 64 bits: fine only where it is ignored.
  bool notWhole() {
    if (skipping()) return true;
    return take().kind == Kind::skip;
  }

  bool open(bool (*fits)(Kind)) {
    if (skipping()) {
      ++skipDepth_;
      return true;
    }
    Slot s = take();
    if (s.kind == Kind::skip) {
      skipDepth_ = 1;
      return true;
    }
    if (!fits(s.kind)) return false;
    if (isList(s.kind)) clearList(s.kind, s.target);
    stack_.push_back(s);
    return within();
  }

  bool close() {
    if (skipping()) {
      --skipDepth_;
      return true;
    }
    stack_.pop_back();
    return true;
  }

  std::vector<Slot> stack_;  // the objects and lists that are open, innermost last
  Slot next_;                // where the next value goes when an object is open
  std::size_t skipDepth_ = 0;
  const DocLimits& limits_;
  std::size_t elements_ = 0, text_ = 0, pictures_ = 0;
  bool tooLarge_ = false;
};

// Table cells as the writer writes them: every row filled out to the widest row.
std::size_t writtenCells(const Doc& doc) {
  std::size_t cells = 0;
  for (const DocBlock& b : doc.Blocks) {
    if (b.T != "table") continue;
    std::size_t columns = 0;
    for (const auto& row : b.Rows) columns = std::max(columns, row.size());
    cells += columns * b.Rows.size();
  }
  return cells;
}

}  // namespace

DocRead readDocWithin(std::string_view json, Doc& out, const DocLimits& limits) {
  out = Doc{};
  // The parser refuses \u escapes of lone surrogates, which JSON allows; they read as U+FFFD.
  std::string text = mendSurrogates(json);
  DocReader reader(out, limits);
  bool ok = Json::sax_parse(text, &reader, Json::input_format_t::json, true);
  if (reader.tooLarge()) return DocRead::tooLarge;
  if (!ok) return DocRead::unreadable;
  return writtenCells(out) > limits.cells ? DocRead::tooLarge : DocRead::ok;
}

bool readDoc(std::string_view json, Doc& out) {
  return readDocWithin(json, out) == DocRead::ok;
}

}  // namespace hunt
