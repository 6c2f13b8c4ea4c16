#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "libs/trakdump/FrameParts.h"

namespace trakdump
{
// What a file says about the recording besides its samples.
struct ExportInfo
{
    std::string title; // the output file's name
    bool bTerminal = false;
    TERMINAL_INFO terminal{};
};

// Writes one export file as the frames come, in constant memory. Every step returns false
// once a write has failed; the file is closed by the destructor.
class CExportWriter
{
public:
    explicit CExportWriter(std::FILE* file) : m_file(file) {}
    virtual ~CExportWriter();
    CExportWriter(const CExportWriter&) = delete;
    CExportWriter& operator=(const CExportWriter&) = delete;

    virtual bool Begin(const ExportInfo& info) = 0;
    virtual bool Add(std::uint64_t stamp, const FrameParts& parts) = 0;
    // Completes the document; also after a stop, so that a stopped export is well formed.
    virtual bool Finish() = 0;

protected:
    bool Put(const std::string& text);
    bool Close();
    std::FILE* m_file;
    bool m_bFailed = false;
};

// The writer of a GPS_EXPORT_* type; null for another type.
std::unique_ptr<CExportWriter> MakeExportWriter(int type, std::FILE* file);
// The ending a type's file name gets (such as "_GPS.txt"); empty for an unknown type.
std::string ExportEnding(int type);
} // namespace trakdump
