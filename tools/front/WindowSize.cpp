// "WxH" size parsing shared by play and shot.
#include "tools/front/WindowSize.h"

#include <cstdlib>

namespace firelane::front {

bool ParseWindowSize(const std::string& text, int& width, int& height) {
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) {
        return false;
    }
    // Allowing only digits besides the first x refuses signs, spaces and a second separator, as in
    // "64x64x64".
    for (size_t i = 0; i < text.size(); ++i) {
        if (i != x && (text[i] < '0' || text[i] > '9')) {
            return false;
        }
    }
    // Five digits at most keep `atoi` within `int`: 99999 converts, then fails the range check.
    if (x > 5 || text.size() - x - 1 > 5) {
        return false;
    }
    width = std::atoi(text.substr(0, x).c_str());
    height = std::atoi(text.substr(x + 1).c_str());
    return width >= 64 && height >= 64 && width <= 8192 && height <= 8192;
}

} // namespace firelane::front
