#pragma once

#include <stdexcept>
#include <string>

namespace kw {

// Every failure of a core command: ends the command, its message is shown to the user.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kw
