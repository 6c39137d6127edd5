#pragma once

#include <stdexcept>
#include <string>

namespace kw {

// Every failure of a core command: ends the command, its message is shown to the user.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// A new file's name was taken by another file before the new one could have it.
class FileExistsError : public Error {
public:
    using Error::Error;
};

}  // namespace kw
