// Parsing of "WxH" sizes for --window and --size.
#pragma once

#include <string>

namespace firelane::front {

// "540x960" -> 540, 960; false unless both are whole numbers from 64 to 8192.
bool ParseWindowSize(const std::string& text, int& width, int& height);

} // namespace firelane::front
