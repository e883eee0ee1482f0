#pragma once

#include <stdexcept>
#include <string>

// The program's general exception: what() is the message shown to the user.
// Nothing below the window catches it; the application's handler shows it.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};
