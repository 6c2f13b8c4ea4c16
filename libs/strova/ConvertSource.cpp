#include "libs/strova/ConvertSource.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "libs/strova/strova_search.h"

namespace strova
{
namespace
{
constexpr std::int64_t kSecondUs = 1000000;
// Seeking lands near, not exactly: aim this far before the start and find the key frame by reading.
constexpr std::int64_t kSeekMarginUs = 3 * kSecondUs;
// Sound kept before any key frame was seen: a container leads the pictures by less than this.
constexpr std::int64_t kPrerollUs = 2 * kSecondUs;
} // namespace

CConvertSource::CConvertSource(std::vector<ConvertFile> files, bool withAudio, const char* passwords,
                               int passwordCount, const std::atomic<bool>* stop)
    : m_files(std::move(files)), m_bWithAudio(withAudio), m_pPasswords(passwords),
      m_nPasswordCount(passwordCount), m_pStop(stop)
{
}

CConvertSource::~CConvertSource()
{
    ClearHeld(m_held);
    ClearHeld(m_preroll);
    ClearHeld(m_fileAudio);
    for (auto& p : m_ready)
        av_packet_free(&p.pkt);
    avcodec_parameters_free(&m_pVideoPar);
    avcodec_parameters_free(&m_pAudioPar);
}

const AVCodecParameters* CConvertSource::VideoParameters() const
{
    return m_pVideoPar;
}

const AVCodecParameters* CConvertSource::AudioParameters() const
{
    return m_pAudioPar;
}

void CConvertSource::ClearHeld(std::vector<Held>& list)
{
    for (auto& h : list)
        av_packet_free(&h.pkt);
    list.clear();
}

int CConvertSource::Prime(const ConvertRange& range, std::int64_t* firstUs)
{
    m_range = range;
    while (!m_bStarted && ReadOne()) {
    }
    if (m_pStop && m_pStop->load())
        return STROVA_ERR_FAILED;
    if (m_nFailure)
        return m_nFailure;
    // The files ended before the start: the last picture counts only when it still covers it.
    if (!m_bStarted && !m_held.empty()) {
        auto last = std::find_if(m_held.rbegin(), m_held.rend(), [](const Held& h) { return h.video; });
        if (last->absUs + 2 * m_llFrameUs < range.llStartUs) {
            ClearHeld(m_held);
            ClearHeld(m_preroll);
        }
    }
    if (m_held.empty())
        return STROVA_ERR_NOTHING;
    m_bStarted = true;
    *firstUs = m_held.front().absUs - LeadUs();
    return 0;
}

bool CConvertSource::OpenNextFile()
{
    while (m_nNextFile < m_files.size()) {
        const ConvertFile& f = m_files[m_nNextFile++];
        if (m_pStop && m_pStop->load())
            return false;
        // Files are in clock order: one that begins after the end ends the run.
        if (m_bStarted && f.llStartUs > m_range.llEndUs)
            return false;
        if (!m_bStarted && f.llDurationUs > 0 &&
            f.llStartUs + f.llDurationUs + kSecondUs < m_range.llStartUs && m_nNextFile < m_files.size())
            continue;
        auto input = std::make_unique<CConvertInput>();
        if (const int rc = input->Open(f.path, f.channel, m_pPasswords, m_nPasswordCount, m_pStop); rc != 0) {
            // It opened when the conversion was opened: going on without it would lose its part.
            if (!(m_pStop && m_pStop->load())) {
                m_nFailure = rc;
                m_strFailedPath = f.path;
            }
            return false;
        }
        if (!m_pVideoPar) {
            m_pVideoPar = avcodec_parameters_alloc();
            avcodec_parameters_copy(m_pVideoPar, input->Video()->codecpar);
            m_nNalLengthSize = input->NalLengthSize();
            m_llFrameUs = input->FrameUs();
            m_frameRate = input->FrameRate();
            if (m_bWithAudio && input->Audio()) {
                m_pAudioPar = avcodec_parameters_alloc();
                avcodec_parameters_copy(m_pAudioPar, input->Audio()->codecpar);
            }
        }
        m_input = std::move(input);
        m_llFileStartUs = f.llStartUs;
        m_bFileHasKey = false;
        m_bFileTimed = false;
        m_bHaveLastPts = false;
        m_bSeekedFile = false;
        m_bFilePictureSeen = false;
        const std::int64_t rel = m_range.llStartUs - f.llStartUs;
        if (!m_bStarted && !m_bNoSeekOnce && rel > 2 * kSeekMarginUs)
            m_bSeekedFile = m_input->SeekBefore(rel - kSeekMarginUs);
        m_bNoSeekOnce = false;
        return true;
    }
    return false;
}

bool CConvertSource::ReadOne()
{
    if (m_bDone || (m_pStop && m_pStop->load()))
        return false;
    if (!m_input && !OpenNextFile()) {
        m_bDone = true;
        return false;
    }
    AVPacket* pkt = av_packet_alloc();
    if (const int err = m_input->Read(pkt); err < 0) {
        av_packet_free(&pkt);
        if (err != AVERROR_EOF && !(m_pStop && m_pStop->load())) {
            // A read fault is no end: what follows it is missing, not absent.
            m_nFailure = err;
            m_strFailedPath = m_input->Path();
            m_input.reset();
            m_bDone = true;
            return false;
        }
        // End of this file (a file cut before it was opened ends at its last whole packet).
        m_input.reset();
        ClearHeld(m_fileAudio);
        if (!m_bStarted)
            ClearHeld(m_preroll); // the next file's times start afresh
        if (m_bVideoDone)
            m_bDone = true;
        return !m_bDone;
    }
    // A picture cut short by the end of a truncated file would only show as garbage.
    if (pkt->stream_index == m_input->VideoIndex() && !(pkt->flags & AV_PKT_FLAG_CORRUPT))
        OnVideo(pkt);
    else if (m_pAudioPar && pkt->stream_index == m_input->AudioIndex())
        OnAudio(pkt);
    else
        av_packet_free(&pkt);
    return !m_bDone;
}

void CConvertSource::OnVideo(AVPacket* pkt)
{
    constexpr std::int64_t none = CConvertInput::kNoTimeUs;
    std::int64_t ptsUs = m_input->PtsUs(pkt);
    if (ptsUs == none)
        ptsUs = m_bHaveLastPts ? m_llLastPtsUs + m_llFrameUs : m_input->FirstPtsUs();
    std::int64_t dtsUs = m_input->DtsUs(pkt);
    if (dtsUs == none || dtsUs > ptsUs)
        dtsUs = ptsUs;
    m_llLastPtsUs = ptsUs;
    m_bHaveLastPts = true;
    const std::int64_t stamp = m_input->StampOf(pkt);
    const std::int64_t abs = stamp >= 0 ? stamp : m_llFileStartUs + (ptsUs - m_input->FirstPtsUs());
    // The range's end is inclusive and judged in decode order, so that the B-frames shown before
    // a reference past the end still come with it.
    const bool pastEnd = abs - (ptsUs - dtsUs) > m_range.llEndUs;
    const bool key = (pkt->flags & AV_PKT_FLAG_KEY) != 0;
    const bool firstPictureOfFile = !m_bFilePictureSeen && !m_bSeekedFile;
    m_bFilePictureSeen = true;

    // Pictures before a file's first key frame cannot be decoded.
    if (!m_bFileHasKey && !key) {
        av_packet_free(&pkt);
        return;
    }
    m_bFileHasKey = true;
    const std::int64_t start = m_range.llStartUs;

    if (m_bVideoDone) {
        if (abs >= m_llTailUs + kSecondUs)
            m_bDone = true;
        av_packet_free(&pkt);
        return;
    }
    if (!m_bStarted) {
        if (key && abs > start && m_held.empty() && m_bSeekedFile) {
            // The seek went past the start: read this file again from its beginning.
            av_packet_free(&pkt);
            ClearHeld(m_preroll);
            m_input.reset();
            --m_nNextFile;
            m_bNoSeekOnce = true;
            return;
        }
        if (key && (abs <= start || m_held.empty())) {
            ClearHeld(m_held);
            m_bKeepLead = firstPictureOfFile;
            DropPrerollBefore(m_bKeepLead ? ptsUs - kPrerollUs : ptsUs);
        }
        if (pastEnd) {
            // The range ends before this picture: what is held (if anything) is all of it.
            m_bStarted = true;
            EndVideo();
            av_packet_free(&pkt);
            if (m_held.empty())
                m_bDone = true;
            return;
        }
        m_held.push_back({pkt, true, abs, ptsUs, dtsUs});
        if (abs >= start)
            m_bStarted = true;
        return;
    }
    if (pastEnd) {
        EndVideo();
        av_packet_free(&pkt);
        return;
    }
    EmitVideo({pkt, true, abs, ptsUs, dtsUs});
}

void CConvertSource::EndVideo()
{
    m_bVideoDone = true;
    std::int64_t lastAbs = m_llPrevAbsUs;
    if (!m_bHaveOut) {
        const auto last = std::find_if(m_held.rbegin(), m_held.rend(), [](const Held& h) { return h.video; });
        lastAbs = last == m_held.rend() ? 0 : last->absUs;
    }
    m_llTailUs = lastAbs + m_llFrameUs;
    if (!m_pAudioPar)
        m_bDone = true;
}

void CConvertSource::OnAudio(AVPacket* pkt)
{
    const std::int64_t ptsUs = m_input->PtsUs(pkt);
    std::int64_t dtsUs = m_input->DtsUs(pkt);
    if (ptsUs == CConvertInput::kNoTimeUs) {
        av_packet_free(&pkt);
        return;
    }
    if (dtsUs == CConvertInput::kNoTimeUs)
        dtsUs = ptsUs;
    if (!m_bStarted) {
        // Sound counts from the cut's key frame on, and may come before it in the file.
        m_preroll.push_back({pkt, false, 0, ptsUs, dtsUs});
        if (m_held.empty())
            DropPrerollBefore(ptsUs - kPrerollUs);
        return;
    }
    if (!m_bFileTimed) {
        m_fileAudio.push_back({pkt, false, 0, ptsUs, dtsUs});
        return;
    }
    if (ptsUs + m_llAbsOffsetUs >= AudioLimitUs()) {
        av_packet_free(&pkt);
        if (m_bVideoDone)
            m_bDone = true;
        return;
    }
    EmitAudio(pkt, ptsUs, dtsUs);
}

std::int64_t CConvertSource::AudioLimitUs() const
{
    // Sound ends with the last picture; a file leads its sound, so it may come before that is known.
    return m_bVideoDone ? m_llTailUs : std::max(m_range.llEndUs, m_llPrevAbsUs) + m_llFrameUs;
}

void CConvertSource::DropPrerollBefore(std::int64_t ptsUs)
{
    auto keep =
        std::find_if(m_preroll.begin(), m_preroll.end(), [&](const Held& h) { return h.ptsUs >= ptsUs; });
    for (auto it = m_preroll.begin(); it != keep; ++it)
        av_packet_free(&it->pkt);
    m_preroll.erase(m_preroll.begin(), keep);
}

std::int64_t CConvertSource::LeadUs() const
{
    if (!m_bKeepLead || m_held.empty() || m_preroll.empty())
        return 0;
    return std::max<std::int64_t>(m_held.front().ptsUs - m_preroll.front().ptsUs, 0);
}

void CConvertSource::FlushHeld()
{
    m_bFlushed = true;
    if (m_held.empty()) {
        ClearHeld(m_preroll);
        return;
    }
    const std::int64_t keyPts = m_held.front().ptsUs - LeadUs();
    for (Held& h : m_held)
        EmitVideo(h);
    m_held.clear();
    for (Held& a : m_preroll) {
        if (a.ptsUs >= keyPts && a.ptsUs + m_llAbsOffsetUs < AudioLimitUs())
            EmitAudio(a.pkt, a.ptsUs, a.dtsUs);
        else
            av_packet_free(&a.pkt);
    }
    m_preroll.clear();
}

void CConvertSource::EmitVideo(const Held& h)
{
    // Breaks are judged in decode order: with B-frames the presentation times of packets in file
    // order go back and forth, their decode times only forwards.
    const std::int64_t reorder = h.ptsUs - h.dtsUs;
    const std::int64_t absDts = h.absUs - reorder;
    std::int64_t outDts;
    if (!m_bHaveOut) {
        outDts = absDts - m_llBaseUs;
    } else {
        std::int64_t d = absDts - m_llPrevAbsDtsUs;
        const std::int64_t limit = std::max(m_range.llGapUs, 2 * m_llFrameUs);
        if (d <= 0 || d > limit)
            d = m_llFrameUs;
        outDts = m_llPrevOutDtsUs + d;
    }
    const std::int64_t out = outDts + reorder;
    m_llPrevAbsUs = m_bHaveOut ? std::max(m_llPrevAbsUs, h.absUs) : h.absUs;
    m_bHaveOut = true;
    m_llPrevAbsDtsUs = absDts;
    m_llPrevOutDtsUs = outDts;
    m_llOutOffsetUs = out - h.ptsUs;
    m_llAbsOffsetUs = h.absUs - h.ptsUs;
    const bool firstOfFile = !m_bFileTimed;
    m_bFileTimed = true;

    std::int64_t dts = outDts;
    if (dts <= m_llLastVideoDtsUs)
        dts = m_llLastVideoDtsUs + 1;
    m_llLastVideoDtsUs = dts;
    m_ready.push_back({h.pkt, true, dts, std::max(out, dts), m_llFrameUs});

    if (firstOfFile) {
        for (Held& a : m_fileAudio) {
            if (a.ptsUs >= h.ptsUs)
                EmitAudio(a.pkt, a.ptsUs, a.dtsUs);
            else
                av_packet_free(&a.pkt);
        }
        m_fileAudio.clear();
    }
}

void CConvertSource::EmitAudio(AVPacket* pkt, std::int64_t ptsUs, std::int64_t dtsUs)
{
    const std::int64_t dts = dtsUs + m_llOutOffsetUs;
    if (dts <= m_llLastAudioDtsUs || dts < 0) {
        // Sound that would overlap what is written (around a closed break) is left out.
        av_packet_free(&pkt);
        return;
    }
    m_llLastAudioDtsUs = dts;
    const std::int64_t duration =
        pkt->duration > 0 && m_input && m_input->Audio()
            ? av_rescale_q(pkt->duration, m_input->Audio()->time_base, AVRational{1, 1000000})
            : 0;
    m_ready.push_back({pkt, false, dts, ptsUs + m_llOutOffsetUs, duration});
}

bool CConvertSource::Next(ConvertPacket& out)
{
    if (m_nFailure)
        return false;
    if (!m_bFlushed)
        FlushHeld();
    while (m_ready.empty() && ReadOne()) {
    }
    if (m_ready.empty())
        return false;
    out = m_ready.front();
    m_ready.pop_front();
    return true;
}
} // namespace strova
