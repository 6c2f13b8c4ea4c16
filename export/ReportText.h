#pragma once

#include <string>

// Text from a recording made safe for the map's HTML popup: & < > " ' become entities.
std::wstring EscapeHtml(const std::wstring& text);
