// Which firmware this is. These are build settings: driver/settings.cc defines them.
#pragma once

#include <string_view>

namespace setupapp {

extern const std::string_view kBoardModel;
// Four digits, and MM/DD/YYYY.
extern const std::string_view kBiosVersion;
extern const std::string_view kBiosDate;

}  // namespace setupapp
