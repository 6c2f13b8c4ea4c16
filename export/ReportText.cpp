/*
 * Builds a new string character by character, replacing each of the five HTML-special characters
 * with its entity and copying every other character unchanged.
 */
#include "export/ReportText.h"

std::wstring EscapeHtml(const std::wstring& text)
{
    std::wstring out;
    // Reserves only the input length; each entity adds up to five more characters.
    out.reserve(text.size());
    for (wchar_t c : text) {
        switch (c) {
        case L'&':
            out += L"&amp;";
            break;
        case L'<':
            out += L"&lt;";
            break;
        case L'>':
            out += L"&gt;";
            break;
        case L'"':
            out += L"&quot;";
            break;
        case L'\'':
            out += L"&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}
