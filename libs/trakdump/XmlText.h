#pragma once

#include <string>
#include <string_view>

namespace trakdump
{
// Text from a recording made safe for XML character data and attribute values: invalid
// UTF-8 becomes U+FFFD, control characters other than tab and line feed are dropped, and
// & < > " ' become entities.
std::string XmlEscape(std::string_view text);
// The text of a fixed NUL-padded field.
std::string FieldText(const char* field, std::size_t size);
} // namespace trakdump
