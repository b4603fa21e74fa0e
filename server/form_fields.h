#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

// The fields of an application/x-www-form-urlencoded body, in order:
// "a=1&b=x+y" gives (a, 1), (b, "x y"). Percent escapes are decoded; a
// malformed escape ("%G1", a trailing "%") makes the whole body malformed.
// Returns false for a malformed body.
bool parseFormFields(std::string_view body, std::vector<std::pair<std::string, std::string>>& fields);

// Whether `contentType` is a URL-encoded form, parameters such as a charset allowed.
bool isFormContentType(std::string_view contentType);

}  // namespace server
