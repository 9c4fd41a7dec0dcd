// The members of a JSON object (and the elements of a list) as the program reads them from request
// bodies, stored records and the site's documents: only the first JSON value of a text counts
// (anything after it is ignored), members come in document order with their keys decoded and their
// values kept as bytes, and a key names a field exactly or else without regard to ASCII
// letter case. Readers apply every match in document order, so the last one wins.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/ascii.h"

namespace hunt {

struct JSONMember {
  std::string key;         // decoded; a lone surrogate escape as U+FFFD
  std::string_view value;  // the value's bytes, a view into the text read
};

// The bytes of the first JSON value in text (leading white space skipped), or nullopt when
// the text does not start with a complete, valid JSON value.
std::optional<std::string_view> firstJSONValue(std::string_view text);

// The members of the object that is the first JSON value of text, in document order.
// Empty when text does not start with a valid object.
std::vector<JSONMember> objectMembers(std::string_view text);

// The members of an object that firstJSONValue has already returned (so it is known to be
// valid and to start with '{'), without checking it again.
std::vector<JSONMember> membersOfValidObject(std::string_view object);

// The elements of an array that firstJSONValue has already returned (so it is known to be
// valid and to start with '['), each as its bytes, in order.
std::vector<std::string_view> elementsOfValidArray(std::string_view array);

// The field whose key the member key names: the one with exactly that key, else the first
// one whose key differs only in ASCII letter case; nullptr for an unknown key. A Field is
// any record with a string_view `key`.
template <typename Field>
const Field* fieldNamed(std::string_view key, std::initializer_list<Field> fields) {
  for (const Field& f : fields)
    if (f.key == key) return &f;
  for (const Field& f : fields)
    if (equalsIgnoreCase(f.key, key)) return &f;
  return nullptr;
}

}  // namespace hunt
