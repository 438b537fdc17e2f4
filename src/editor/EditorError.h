// The exception every failing operation of the program raises; its message is shown to the user as is.
#pragma once

#include <stdexcept>
#include <string>

namespace tagsmith {

class EditorError : public std::runtime_error
{
public:
    explicit EditorError(const std::string &message)
        : std::runtime_error(message)
    { }
};

} // namespace tagsmith
