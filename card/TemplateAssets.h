#pragma once

#include <string>
#include <string_view>

#include "base/Bitmap24.h"

namespace kw {

// A new 24-bit bitmap: the named built-in bitmap asset converted to 24 bits, or an empty
// bitmap when no name is given. An unknown name is a packaging fault and throws kw::Error.
Bitmap24 LoadTemplateBitmap(std::string_view name = {});

// The raw bytes of a built-in text asset (the font descriptors). Throws kw::Error when missing.
std::string LoadTemplateText(std::string_view name);

}  // namespace kw
