/*
 * Opens one channel file through the protected-input layer, then hands out its packets one by one
 * as stamped telemetry. Open reads the first packet ahead so that First() can report its header,
 * and Next gives out that cached packet before it reads any more. Each frame's stamp is its own
 * telemetry stamp when it has one; otherwise it is the packet's time plus the offset last measured
 * between the two.
 */
#include "libs/trakdump/FrameWalker.h"

#include "libs/strova/DemuxProtected.h"
#include "libs/strova/strova_search.h"
#include "libs/trakdump/trakdump.h"

namespace trakdump
{
namespace
{
struct PacketHolder
{
    AVPacket* pkt = av_packet_alloc();
    ~PacketHolder() { av_packet_free(&pkt); }
};
} // namespace

int CFrameWalker::Open(const std::string& path, int videoOrdinal, const char* passwords, int passwordCount)
{
    strova::ProtectedInput input;
    const int prot = strova::OpenProtectedInput(path, passwords, passwordCount, input);
    // Only a missing password is worth asking for; a damaged header stays unreadable whatever is typed.
    if (prot == STROVA_ERR_PASSWORD)
        return TRAKDUMP_ERR_PASSWORD;
    if (prot != 0)
        return TRAKDUMP_ERR_OPEN;
    int err = m_reader.Open(path, input.io, input.keep, videoOrdinal);
    // A stream-not-found error for a nonzero ordinal is retried with ordinal 0 and null io and
    // keep arguments before the open gives up.
    if (err == AVERROR_STREAM_NOT_FOUND && videoOrdinal > 0)
        err = m_reader.Open(path, nullptr, nullptr, 0);
    if (err < 0)
        return TRAKDUMP_ERR_OPEN;
    const AVCodecParameters* par = m_reader.CodecParams();
    // m_lengthSize becomes the low two bits of extradata byte 4 plus one, so 1 to 4 (a byte of
    // 0xFF gives 4); otherwise it stays 0 and is passed on unchanged to ReadPacketTelemetry.
    if (par && par->extradata_size >= 7 && par->extradata[0] == 1)
        m_lengthSize = (par->extradata[4] & 3) + 1;
    // The first frame tells the header and anchors the clock; a file without a single
    // frame is no recording.
    PacketHolder p;
    if (m_reader.ReadPacket(p.pkt) < 0)
        return TRAKDUMP_ERR_OPEN;
    m_first = strova::ReadPacketTelemetry(p.pkt, m_lengthSize);
    m_firstMicros = m_reader.PacketMicros(p.pkt);
    m_haveFirst = true;
    return 0;
}

int CFrameWalker::Next(WalkedFrame& out)
{
    strova::PacketTelemetry info;
    std::int64_t us = 0;
    if (m_haveFirst && !m_firstGiven) {
        m_firstGiven = true;
        info = m_first;
        us = m_firstMicros;
    } else {
        PacketHolder p;
        const int err = m_reader.ReadPacket(p.pkt);
        if (err == AVERROR_EOF)
            return 0;
        if (err < 0)
            return -1;
        info = strova::ReadPacketTelemetry(p.pkt, m_lengthSize);
        us = m_reader.PacketMicros(p.pkt);
    }
    // Example: a stamp of 1,000,000,000 at packet time 500 sets the offset to 999,999,500, and a
    // later unstamped packet at 40,500 gets 1,000,040,000. Before any stamp the offset is 0, so
    // the packet time is used unchanged.
    if (info.bHasStamp)
        m_offset = static_cast<std::int64_t>(info.ullStamp) - us;
    out.ullStamp = info.bHasStamp ? info.ullStamp : static_cast<std::uint64_t>(us + m_offset);
    out.data = std::move(info.data);
    return 1;
}
} // namespace trakdump
