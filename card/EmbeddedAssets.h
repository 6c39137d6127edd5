#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kw::embedded {

// One asset file compiled into the program; the bytes are defined in a generated source.
struct Asset {
    std::string_view name;
    const std::span<const uint8_t>* bytes;
};

// Both lists are generated from card/TemplateAssets.cmake.
std::span<const Asset> BitmapAssets();
std::span<const Asset> TextAssets();

}  // namespace kw::embedded
