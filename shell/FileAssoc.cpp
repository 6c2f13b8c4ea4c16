/*
 * Maps the recording extensions to mime types through one table and drives the desktop helpers
 * with it. Registering writes the package of our own types, then the program's single desktop
 * entry listing every type, and then makes that entry the user's default for one extension's type.
 * The association test checks both that default and the entry's exec line, so a stale entry
 * pointing at another path counts as not associated.
 */
#include "shell/FileAssoc.h"

#include <algorithm>
#include <vector>

#include "platform/win/Win32.h"
#include "platform/win/WinDesktop.h"

using namespace vantor::win;

const wchar_t* const kVantorDesktopId = L"vantor.desktop";

namespace
{
struct AssocType
{
    const wchar_t* extension;
    const wchar_t* mimeType;
    // Only entries with this flag go into the written mime package; the others are standard types
    // already known to the desktop.
    bool own; // a type of our own that the mime package defines
    const wchar_t* comment;
};

const AssocType kTypes[] = {
    {L".mdv", L"video/x-vantor-mdv", true, L"Vehicle recorder recording"},
    {L".mdvx", L"video/x-vantor-mdvx", true, L"Protected vehicle recorder recording"},
    {L".264", L"video/x-vantor-h264", true, L"Vehicle recorder H.264 stream"},
    {L".h264", L"video/x-vantor-h264", true, L"Vehicle recorder H.264 stream"},
    {L".grec", L"video/x-vantor-grec", true, L"Vehicle recorder G recording"},
    {L".avi", L"video/x-msvideo", false, nullptr},
    {L".mp4", L"video/mp4", false, nullptr},
};

// Groups our own extensions by mime type, so ".264" and ".h264" become one type with the globs
// "*.264" and "*.h264". Each type keeps the comment of its first row.
std::vector<DesktopMimeType> OwnTypes()
{
    std::vector<DesktopMimeType> out;
    for (const auto& t : kTypes) {
        if (!t.own)
            continue;
        std::wstring glob = std::wstring(L"*") + t.extension;
        auto it = std::find_if(out.begin(), out.end(),
                               [&](const DesktopMimeType& m) { return m.type == t.mimeType; });
        if (it != out.end())
            it->globs.push_back(glob);
        else
            out.push_back({t.mimeType, t.comment, {glob}});
    }
    return out;
}

// Each mime type appears once, in table order: the seven rows give six types, which the desktop
// entry declares it opens.
std::vector<std::wstring> AllTypes()
{
    std::vector<std::wstring> out;
    for (const auto& t : kTypes)
        if (std::find(out.begin(), out.end(), t.mimeType) == out.end())
            out.push_back(t.mimeType);
    return out;
}
} // namespace

std::wstring MimeTypeOfExtension(const wchar_t* extension)
{
    if (extension == nullptr)
        return {};
    // Extensions compare case-insensitively, so ".MDV" also finds the mdv type.
    for (const auto& t : kTypes)
        if (lstrcmpiW(t.extension, extension) == 0)
            return t.mimeType;
    return {};
}

BOOL IsFileAssociated(const wchar_t* extension, const wchar_t* progId, const wchar_t* programPath)
{
    std::wstring type = MimeTypeOfExtension(extension);
    // Our entry must be the default for the type before the exec line is even read.
    if (type.empty() || programPath == nullptr || DesktopGetDefault(type) != kVantorDesktopId)
        return FALSE;
    std::wstring exec = DesktopReadExec(kVantorDesktopId);
    // The exec line is compared with the one built for programPath, ignoring case, so a moved
    // program reports not associated.
    return lstrcmpiW(exec.c_str(), DesktopExecLine(programPath).c_str()) == 0 ? TRUE : FALSE;
}

void RegisterFileAssociation(const wchar_t* extension, const wchar_t* programPath, const wchar_t* progId,
                             const wchar_t* icon, const wchar_t* description)
{
    std::wstring type = MimeTypeOfExtension(extension);
    if (type.empty() || programPath == nullptr)
        return;
    // Failures are not reported: the association test tells the truth afterwards.
    DesktopWriteMimeTypes(L"vantor", OwnTypes());
    // The entry is rewritten with all types each time, so registering one extension advertises all
    // of them.
    DesktopWriteEntry(kVantorDesktopId, L"Vantor", programPath, L"", AllTypes());
    DesktopSetDefault(type, kVantorDesktopId);
}

BOOL UnregisterFileAssociation(const wchar_t* extension)
{
    std::wstring type = MimeTypeOfExtension(extension);
    // An unknown extension returns FALSE without touching the desktop.
    return type.empty() ? FALSE : DesktopRemoveDefault(type, kVantorDesktopId);
}
