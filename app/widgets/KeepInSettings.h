#pragma once

#include <functional>

namespace kw {

class IniDocument;

// Writes a window's values to the settings file, when there is one, as the window goes with the
// ending program: values that cannot be written are simply not kept, and nothing is thrown.
void KeepInSettings(const std::function<void(IniDocument&)>& write) noexcept;

}  // namespace kw
