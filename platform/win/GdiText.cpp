// Text: TextOut, ExtTextOut, DrawText, extents and metrics with the DC's font.

#include <QFontMetrics>
#include <QStringList>

#include <cmath>
#include <cwchar>

#include "platform/win/GdiObjects.h"

using namespace vantor::gdi;

namespace
{
// Converts a UTF-16 buffer to a QString. A negative count means the text runs to its terminating
// null, and a null pointer gives an empty string whatever the count.
QString Text(LPCWSTR text, int count)
{
    if (!text)
        return QString();
    size_t n = count < 0 ? std::wcslen(text) : static_cast<size_t>(count);
    return QString::fromWCharArray(text, static_cast<qsizetype>(n));
}

QFont FontFor(const Dc& dc)
{
    // With no font selected, falls back to the font that QFontFromLog builds from a
    // value-initialized LOGFONTW.
    return dc.state.font ? dc.state.font->font : QFontFromLog(LOGFONTW{});
}

QFontMetrics MetricsFor(const Dc& dc)
{
    // Printers measure in their own device pixels.
    if (dc.device && dc.Printing())
        return QFontMetrics(FontFor(dc), dc.device);
    // Every other DC measures with the font's default screen metrics.
    return QFontMetrics(FontFor(dc));
}

int Width(const QFontMetrics& fm, const QString& s)
{
    return fm.horizontalAdvance(s);
}

int Cell(const QFontMetrics& fm)
{
    // The cell leaves out leading; DrawTextW adds it per line only under DT_EXTERNALLEADING.
    return fm.ascent() + fm.descent();
}

// Draws one run of text with its cell's top-left at (x, y).
void DrawRun(Dc& dc, QPainter& p, int x, int y, const QString& s, const QFontMetrics& fm, bool opaque)
{
    // The background covers exactly the run's advance by its cell height, and it is laid before
    // the glyphs so they stay on top.
    if (opaque)
        p.fillRect(QRect(x, y, Width(fm, s), Cell(fm)), Color(dc.state.bkColor));
    p.setFont(FontFor(dc));
    p.setPen(Color(dc.state.textColor));
    // QPainter places text by its baseline, so the ascent is added to the cell's top.
    p.drawText(QPoint(x, y + fm.ascent()), s);
}

// The cell's top-left for a reference point under the DC's text alignment.
QPoint AlignedOrigin(const Dc& dc, int x, int y, int width, const QFontMetrics& fm)
{
    UINT align = dc.state.textAlign;
    // TA_CENTER shares its bit with TA_RIGHT, so the whole mask is compared first; TA_BASELINE
    // likewise contains TA_BOTTOM's bit. For example, right alignment at x 100 with a width of 40
    // puts the cell's left edge at 60.
    if ((align & TA_CENTER) == TA_CENTER)
        x -= width / 2;
    else if (align & TA_RIGHT)
        x -= width;
    if ((align & TA_BASELINE) == TA_BASELINE)
        y -= fm.ascent();
    else if (align & TA_BOTTOM)
        y -= Cell(fm);
    return QPoint(x, y);
}

// One display line after prefix handling: the text to show, and which of its characters gets the
// mnemonic underline.
struct Line
{
    QString text;
    int underline = -1; // index of the prefixed character, -1 for none
};

// "&&" yields one literal '&', "&X" keeps X and marks its index, and a lone trailing '&' is
// dropped. If a line has several prefixes, the last one wins. For example, "Save && E&xit" becomes
// "Save & Exit" with underline 8.
Line StripPrefix(const QString& s)
{
    Line line;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'&' && i + 1 < s.size()) {
            ++i;
            if (s[i] != u'&')
                line.underline = static_cast<int>(line.text.size());
        } else if (s[i] == u'&')
            continue;
        line.text += s[i];
    }
    return line;
}

QString ExpandTabs(const QString& s, const QFontMetrics& fm)
{
    if (!s.contains(u'\t'))
        return s;
    QString out;
    // Tab stops fall every eight average character widths, never below one pixel. With an average
    // width of 7, stop is 56: text measuring 30 gets spaces until it reaches 56, and text already
    // at 56 goes on to 112, so a tab always moves forward. Because spaces approximate the stop,
    // the text may pass it by up to one space.
    int stop = std::max(1, 8 * fm.averageCharWidth());
    for (QChar c : s) {
        if (c != u'\t') {
            out += c;
            continue;
        }
        int w = Width(fm, out);
        int next = (w / stop + 1) * stop;
        while (Width(fm, out) < next)
            out += u' ';
    }
    return out;
}

// Greedy word wrap; a word wider than the whole line is broken between characters.
QStringList Wrap(const QString& paragraph, int width, const QFontMetrics& fm)
{
    QStringList lines;
    QString current;
    // Cuts an overlong word into chunks, each the longest prefix that fits. Each chunk keeps at
    // least one character, even when that character alone is wider than the line. What is left
    // starts the new current line.
    auto place = [&](QString word) {
        while (Width(fm, word) > width && word.size() > 1) {
            qsizetype fit = 1;
            while (fit < word.size() && Width(fm, word.left(fit + 1)) <= width)
                ++fit;
            lines << word.left(fit);
            word = word.mid(fit);
        }
        current = word;
    };
    // Splitting on single spaces turns runs of spaces into empty words, which are kept as they
    // stand.
    const QStringList words = paragraph.split(u' ');
    for (const QString& word : words) {
        QString candidate = current.isEmpty() ? word : current + u' ' + word;
        if (Width(fm, candidate) <= width)
            current = candidate;
        else {
            if (!current.isEmpty())
                lines << current;
            place(word);
        }
    }
    // The last line is always appended, so an empty paragraph still gives one empty line.
    lines << current;
    return lines;
}

QString Ellipsize(const QString& s, int width, const QFontMetrics& fm)
{
    if (Width(fm, s) <= width)
        return s;
    const QString dots = QStringLiteral("...");
    // Binary search for the longest prefix that fits together with "...". The midpoint rounds up
    // so that lo = mid always moves. If even "..." is too wide, lo ends at 0 and only the dots are
    // returned.
    qsizetype lo = 0, hi = s.size();
    while (lo < hi) {
        qsizetype mid = (lo + hi + 1) / 2;
        if (Width(fm, s.left(mid) + dots) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return s.left(lo) + dots;
}
} // namespace

BOOL TextOutW(HDC handle, int x, int y, LPCWSTR text, int count)
{
    auto dc = GetDc(handle);
    if (!dc || (!text && count > 0))
        return FALSE;
    // A negative count is treated as an empty string here, not as null-terminated.
    QString s = Text(text, std::max(count, 0));
    QFontMetrics fm = MetricsFor(*dc);
    int width = Width(fm, s);
    bool updateCp = dc->state.textAlign & TA_UPDATECP;
    // Under TA_UPDATECP the given point is ignored. Drawing starts at the current position, which
    // then moves right by the run's width.
    if (updateCp) {
        x = dc->state.position.x();
        y = dc->state.position.y();
    }
    QPoint at = AlignedOrigin(*dc, x, y, width, fm);
    if (updateCp)
        dc->state.position.rx() += width;
    Paint p(*dc);
    if (!p)
        return FALSE;
    DrawRun(*dc, *p, at.x(), at.y(), s, fm, dc->state.bkMode == OPAQUE);
    return TRUE;
}

BOOL ExtTextOutW(HDC handle, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const INT* dx)
{
    auto dc = GetDc(handle);
    if (!dc || (!text && count > 0))
        return FALSE;
    Paint p(*dc);
    if (!p)
        return FALSE;
    // The rectangle may come with its corners swapped.
    QRect box =
        rect ? QRect(QPoint(std::min(rect->left, rect->right), std::min(rect->top, rect->bottom)),
                     QPoint(std::max(rect->left, rect->right) - 1, std::max(rect->top, rect->bottom) - 1))
             : QRect();
    // The fill happens before the clip is set, so the opaque box is painted whole.
    if (rect && (options & ETO_OPAQUE))
        p->fillRect(box, Color(dc->state.bkColor));
    if (rect && (options & ETO_CLIPPED))
        p->setClipRect(box, Qt::IntersectClip);
    QString s = Text(text, static_cast<int>(count));
    if (s.isEmpty())
        return TRUE;
    QFontMetrics fm = MetricsFor(*dc);
    int width = Width(fm, s);
    // With dx, the width is the sum of the given advances. For example, {5,6,7} gives 18, and that
    // sum is used for alignment and background.
    if (dx) {
        width = 0;
        for (UINT i = 0; i < count; ++i)
            width += dx[i];
    }
    QPoint at = AlignedOrigin(*dc, x, y, width, fm);
    // With an opaque rectangle the background is already laid.
    bool opaque = dc->state.bkMode == OPAQUE && !(rect && (options & ETO_OPAQUE));
    if (!dx) {
        DrawRun(*dc, *p, at.x(), at.y(), s, fm, opaque);
        return TRUE;
    }
    // The background is laid once for the whole run, so each character below is drawn with opaque
    // off.
    if (opaque)
        p->fillRect(QRect(at.x(), at.y(), width, Cell(fm)), Color(dc->state.bkColor));
    int pen = at.x();
    // Each character is drawn on its own at the pen position, which advances by dx rather than by
    // the font's own advance.
    for (UINT i = 0; i < count; ++i) {
        DrawRun(*dc, *p, pen, at.y(), QString(s[static_cast<qsizetype>(i)]), fm, false);
        pen += dx[i];
    }
    return TRUE;
}

// Returns the height of the laid-out text, or 0 on failure.
int DrawTextW(HDC handle, LPCWSTR text, int count, RECT* rect, UINT format)
{
    auto dc = GetDc(handle);
    if (!dc || !rect || (!text && count != 0))
        return 0;
    QString all = Text(text, count);
    QFontMetrics fm = MetricsFor(*dc);
    int lineHeight = Cell(fm) + ((format & DT_EXTERNALLEADING) ? fm.leading() : 0);
    int width = rect->right - rect->left;

    QStringList paragraphs;
    // A single line drops carriage returns and turns line feeds into spaces; otherwise each line
    // feed starts a paragraph.
    if (format & DT_SINGLELINE)
        paragraphs << QString(all).remove(u'\r').replace(u'\n', u' ');
    else
        paragraphs = QString(all).remove(u'\r').split(u'\n');

    std::vector<Line> lines;
    for (const QString& paragraph : paragraphs) {
        QString expanded = (format & DT_EXPANDTABS) ? ExpandTabs(paragraph, fm) : paragraph;
        QStringList parts = ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) ? Wrap(expanded, width, fm)
                                                                                   : QStringList{expanded};
        for (const QString& part : parts)
            lines.push_back((format & DT_NOPREFIX) ? Line{part, -1} : StripPrefix(part));
    }
    // All three ellipsis styles cut at the end of the line.
    if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS))
        for (Line& line : lines) {
            QString cut = Ellipsize(line.text, width, fm);
            if (cut != line.text) {
                line.text = cut;
                // Drops the underline when its character was cut or lies under the dots.
                if (line.underline >= cut.size() - 3)
                    line.underline = -1;
            }
        }

    int widest = 0;
    for (const Line& line : lines)
        widest = std::max(widest, Width(fm, line.text));
    int total = lineHeight * static_cast<int>(lines.size());

    // DT_CALCRECT only resizes rect to the widest line and the total height, and draws nothing.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }

    int y = rect->top;
    bool single = format & DT_SINGLELINE;
    // Vertical centering and bottom placement apply only to a single line. For example, with top
    // 10, bottom 50 and total 16, centering gives y = 10 + (40 - 16) / 2 = 22.
    if (single && (format & DT_VCENTER))
        y = rect->top + (rect->bottom - rect->top - total) / 2;
    else if (single && (format & DT_BOTTOM))
        y = rect->bottom - total;

    Paint p(*dc);
    if (!p)
        return 0;
    if (!(format & DT_NOCLIP))
        p->setClipRect(ToQRect(*rect), Qt::IntersectClip);
    bool opaque = dc->state.bkMode == OPAQUE;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        int w = Width(fm, line.text);
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (width - w) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - w;
        int top = y + static_cast<int>(i) * lineHeight;
        DrawRun(*dc, *p, x, top, line.text, fm, opaque);
        if (line.underline >= 0 && !(format & DT_HIDEPREFIX)) {
            int ux = x + Width(fm, line.text.left(line.underline));
            int uw = fm.horizontalAdvance(line.text[line.underline]);
            // The mnemonic underline is one pixel thick, one pixel below the baseline, and as wide
            // as its character.
            p->fillRect(QRect(ux, top + fm.ascent() + 1, uw, 1), Color(dc->state.textColor));
        }
    }
    // When placement moved y, the height is measured from rect's top: in the example above, 22 -
    // 10 + 16 = 28.
    return (format & (DT_VCENTER | DT_BOTTOM)) && single ? y - rect->top + total : total;
}

BOOL GetTextExtentPoint32W(HDC handle, LPCWSTR text, int count, SIZE* size)
{
    auto dc = GetDc(handle);
    // Unlike TextOutW, a negative count fails here.
    if (!dc || !size || count < 0 || (!text && count > 0))
        return FALSE;
    QFontMetrics fm = MetricsFor(*dc);
    size->cx = Width(fm, Text(text, count));
    size->cy = Cell(fm);
    return TRUE;
}

BOOL GetTextMetricsW(HDC handle, TEXTMETRICW* tm)
{
    auto dc = GetDc(handle);
    if (!dc || !tm)
        return FALSE;
    QFontMetrics fm = MetricsFor(*dc);
    const LOGFONTW& log = dc->state.font ? dc->state.font->log : LOGFONTW{};
    *tm = TEXTMETRICW{};
    tm->tmAscent = fm.ascent();
    tm->tmDescent = fm.descent();
    tm->tmHeight = tm->tmAscent + tm->tmDescent;
    QFont font = FontFor(*dc);
    // A font sized in points has no pixel size, so em falls back to the cell height and internal
    // leading becomes 0. With pixel size 13, ascent 12 and descent 3, height is 15 and internal
    // leading is 2.
    int em = font.pixelSize() > 0 ? font.pixelSize() : tm->tmHeight;
    tm->tmInternalLeading = std::max(0, static_cast<int>(tm->tmHeight) - em);
    tm->tmExternalLeading = std::max(0, fm.leading());
    tm->tmAveCharWidth = fm.averageCharWidth();
    tm->tmMaxCharWidth = fm.maxWidth();
    tm->tmWeight = log.lfWeight > 0 ? log.lfWeight : FW_NORMAL;
    tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = dc->dpiX;
    // These character codes are fixed values, not read from the font.
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFFFC;
    tm->tmDefaultChar = 0x1F;
    tm->tmBreakChar = 0x20;
    tm->tmItalic = log.lfItalic;
    tm->tmUnderlined = log.lfUnderline;
    tm->tmStruckOut = log.lfStrikeOut;
    tm->tmPitchAndFamily = log.lfPitchAndFamily;
    tm->tmCharSet = log.lfCharSet;
    return TRUE;
}

int GetTextFaceW(HDC handle, int count, LPWSTR face)
{
    auto dc = GetDc(handle);
    if (!dc)
        return 0;
    // QFontInfo reports the family actually matched, which can differ from the one requested.
    QString family = QFontInfo(FontFor(*dc)).family();
    if (!face)
        return static_cast<int>(family.size()) + 1;
    if (count <= 0)
        return 0;
    int n = std::min(static_cast<int>(family.size()), count - 1);
    family.left(n).toWCharArray(face);
    face[n] = 0;
    return n;
}
