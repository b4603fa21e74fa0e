#pragma once

#include <cstdint>
#include <string>

#include "engine/core/math.h"
#include "engine/core/value.h"

// Reading and showing the words of script commands. Each parse throws
// BrokenCommand naming `what` when the word does not fit.
namespace engine::scenario {

std::int32_t parseInt(const std::string& word, const char* what);
float parseFloat(const std::string& word, const char* what);
bool parseYesNo(const std::string& word);
bool parseBool(const std::string& word);
// A field's value as a failure message shows it.
std::string describe(const FieldValue& value);
std::string describe(Vec3 v);

}  // namespace engine::scenario
