#pragma once

#include <memory>
#include <string>

struct AVIOContext;

namespace strova
{
// The input of a protected recording: an I/O context that decrypts on the fly, kept alive by `keep`.
struct ProtectedInput
{
    AVIOContext* io = nullptr;
    std::shared_ptr<void> keep;
};

// For a protected recording, tries every 40-byte entry of `passwords`: 0 with `input` set when one
// fits, STROVA_ERR_PASSWORD when none does. Other files: 0 with `input` left empty.
int OpenProtectedInput(const std::string& path, const char* passwords, int passwordCount,
                       ProtectedInput& input);
} // namespace strova
