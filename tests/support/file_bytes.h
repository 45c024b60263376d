// A whole file as the tests read it back: empty when it is missing.
#pragma once

#include <string>

#include "engine/file_utils.h"

namespace trellimar::test {

inline std::string fileBytes(const std::string& path) { return eng::FileUtils::readFile(path).value_or(""); }

}  // namespace trellimar::test
