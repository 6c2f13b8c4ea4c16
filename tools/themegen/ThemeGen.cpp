// Draws the program's skin images in one light, flat style: neutral greys, one
// blue accent, rounded 3-pixel corners, icons drawn as simple strokes.
//
//   vantor_themegen <program folder> [contact sheet.png]
//
// writes <program folder>/Theme/... and, when asked, one picture of them all
// side by side for a person to look at. Pictures whose names the program fixes
// keep their names, case and formats exactly (JPEG, BMP, PNG, GIF).

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <vector>

#include "GifWriter.h"

namespace
{
// The palette of the light style; the blue style swaps the accent.
struct Palette
{
    // Colours by role: the face colours fill buttons when normal, hovered and disabled, border
    // outlines them, accent marks the active state, ink draws icons and text, and bar is the title
    // bar's face.
    QColor face{0xF4, 0xF6, 0xF8};
    QColor faceHover{0xE3, 0xEE, 0xFB};
    QColor faceDisabled{0xEC, 0xEE, 0xF1};
    QColor border{0xC4, 0xCB, 0xD4};
    QColor accent{0x1F, 0x6F, 0xD1};
    QColor ink{0x3C, 0x46, 0x54};
    QColor inkDisabled{0xA8, 0xB0, 0xBA};
    QColor bar{0xEE, 0xF1, 0xF4};
    QColor white{0xFF, 0xFF, 0xFF};
};

// The Default style's palette. Every picture outside the style folders and the spinner use it too.
const Palette kLight;

// Only the accent, hover face and border change; the greys and the ink stay those of the light
// style.
Palette BluePalette()
{
    Palette p;
    p.accent = QColor(0x26, 0x6E, 0xBE);
    p.faceHover = QColor(0xD6, 0xE6, 0xF8);
    p.border = QColor(0x9D, 0xB6, 0xD6);
    return p;
}

using Painter = std::function<void(QPainter&, const QRectF&)>;

// One picture to draw: path below Theme/, pixel size, the colour filled before painting, and the
// painter.
struct Entry
{
    // Its suffix chooses the file format in Save.
    QString path; // below Theme/
    int width;
    int height;
    // An invalid colour, written as {}, makes main fill opaque black. A transparent QColor leaves
    // a transparent canvas.
    QColor background;
    Painter paint;
};

// Counted by Save and by main. Any failure makes the program exit with 1.
int g_failures = 0;

// Creates missing folders and picks the format from the lowercased suffix: jpg is JPEG, bmp is
// BMP, anything else PNG.
bool Save(const QImage& image, const QString& file)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    const QString suffix = QFileInfo(file).suffix().toLower();
    const char* format = suffix == "jpg" ? "JPEG" : suffix == "bmp" ? "BMP" : "PNG";
    QImage out = image;
    // JPEG and BMP have no alpha, so the picture is converted to RGB32 before saving.
    if (suffix != "png")
        out = image.convertToFormat(QImage::Format_RGB32);
    // JPEG quality 95; -1 is Qt's default for the other formats.
    const bool ok = out.save(file, format, suffix == "jpg" ? 95 : -1);
    if (!ok) {
        std::fprintf(stderr, "themegen: cannot write %s\n", qPrintable(file));
        ++g_failures;
    }
    return ok;
}

// ---- shapes ---------------------------------------------------------------

void RoundBox(QPainter& p, const QRectF& r, const QColor& fill, const QColor& line, qreal radius = 3)
{
    // An invalid line colour means no outline. The half-pixel inset puts a 1-pixel pen on pixel
    // centres, so the border stays one pixel wide.
    p.setPen(line.isValid() ? QPen(line, 1) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

Painter Button(const QColor& fill, const QColor& line)
{
    // Captures the colours by value, so the painter can run after the caller has returned.
    return [=](QPainter& p, const QRectF& r) { RoundBox(p, r, fill, line); };
}

Painter Flat(const QColor& fill)
{
    return [=](QPainter& p, const QRectF& r) { p.fillRect(r, fill); };
}

// A horizontal track: a rounded bar across the middle.
Painter Track(const QColor& fill, qreal thickness)
{
    return [=](QPainter& p, const QRectF& r) {
        // A bar of the given thickness, centred vertically, across the full width. For height 8
        // and thickness 4 it covers rows 2 to 6.
        const QRectF bar(r.left(), r.center().y() - thickness / 2, r.width(), thickness);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRect(bar);
    };
}

Painter Knob(const QColor& fill, const QColor& ring)
{
    return [=](QPainter& p, const QRectF& r) {
        p.setPen(QPen(ring, 1.5));
        p.setBrush(fill);
        // The 1-pixel inset keeps the 1.5-pixel ring inside the picture.
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
    };
}

// ---- icons ----------------------------------------------------------------

// Icons live on a 24 x 24 grid centred in the picture.
void Icon(QPainter& p, const QRectF& r, const QString& name, const QColor& ink)
{
    p.save();
    // Scale = shorter side / 32, so the 24-unit grid fills three quarters of it. A 24 x 24 box
    // gives scale 0.75 and an 18-pixel icon. The -12 shift puts the grid centre on the box centre.
    const qreal s = std::min(r.width(), r.height()) / 32.0;
    p.translate(r.center());
    p.scale(s, s);
    p.translate(-12, -12);
    // A width of 2 grid units, so strokes scale with the icon.
    QPen pen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // A filled triangle inside box x,y,w,h, with its point at the right or left middle.
    auto tri = [&](qreal x, qreal y, qreal w, qreal h, bool right) {
        QPainterPath path;
        if (right) {
            path.moveTo(x, y);
            path.lineTo(x + w, y + h / 2);
            path.lineTo(x, y + h);
        } else {
            path.moveTo(x + w, y);
            path.lineTo(x, y + h / 2);
            path.lineTo(x + w, y + h);
        }
        path.closeSubpath();
        p.fillPath(path, ink);
    };
    auto grid = [&](int n) {
        // n x n squares over 20 units from 2, each inset 1 unit. For n = 2, cells are 10 units and
        // the squares 8 units wide at 3 and 13.
        const qreal cell = 20.0 / n;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                p.drawRect(QRectF(2 + i * cell + 1, 2 + j * cell + 1, cell - 2, cell - 2));
    };
    // A lens and handle with a minus bar; plus adds the vertical bar.
    auto magnifier = [&](bool plus) {
        p.drawEllipse(QRectF(3, 3, 13, 13));
        p.drawLine(QPointF(14, 14), QPointF(21, 21));
        p.drawLine(QPointF(6, 9.5), QPointF(13, 9.5));
        if (plus)
            p.drawLine(QPointF(9.5, 6), QPointF(9.5, 13));
    };
    auto speaker = [&]() {
        QPainterPath path;
        path.moveTo(3, 9);
        path.lineTo(7, 9);
        path.lineTo(12, 4);
        path.lineTo(12, 20);
        path.lineTo(7, 15);
        path.lineTo(3, 15);
        path.closeSubpath();
        p.fillPath(path, ink);
    };
    // A name that matches no branch draws nothing. The save/restore pair returns the caller's
    // transform and pen.
    if (name == "play")
        tri(7, 4, 13, 16, true);
    else if (name == "pause") {
        p.fillRect(QRectF(6, 4, 4, 16), ink);
        p.fillRect(QRectF(14, 4, 4, 16), ink);
    } else if (name == "stop")
        p.fillRect(QRectF(5, 5, 14, 14), ink);
    else if (name == "slow") {
        tri(2, 6, 10, 12, false);
        tri(12, 6, 10, 12, false);
    } else if (name == "fast") {
        tri(2, 6, 10, 12, true);
        tri(12, 6, 10, 12, true);
    } else if (name == "prior_section") {
        p.fillRect(QRectF(3, 5, 3, 14), ink);
        tri(7, 5, 7, 14, false);
        tri(14, 5, 7, 14, false);
    } else if (name == "next_section") {
        tri(3, 5, 7, 14, true);
        tri(10, 5, 7, 14, true);
        p.fillRect(QRectF(18, 5, 3, 14), ink);
    } else if (name == "prior_frame") {
        p.fillRect(QRectF(5, 5, 3, 14), ink);
        tri(9, 5, 10, 14, false);
    } else if (name == "next_frame") {
        tri(5, 5, 10, 14, true);
        p.fillRect(QRectF(16, 5, 3, 14), ink);
    } else if (name == "capture") {
        p.drawRoundedRect(QRectF(2, 7, 20, 13), 2, 2);
        p.drawLine(QPointF(8, 7), QPointF(9.5, 4));
        p.drawLine(QPointF(9.5, 4), QPointF(14.5, 4));
        p.drawLine(QPointF(14.5, 4), QPointF(16, 7));
        p.drawEllipse(QRectF(8, 9.5, 8, 8));
    } else if (name == "avi") {
        p.drawRect(QRectF(3, 4, 18, 16));
        for (int i = 0; i < 4; ++i) {
            p.fillRect(QRectF(5, 6 + i * 3.5, 2, 2), ink);
            p.fillRect(QRectF(17, 6 + i * 3.5, 2, 2), ink);
        }
        p.drawLine(QPointF(9, 4), QPointF(9, 20));
        p.drawLine(QPointF(15, 4), QPointF(15, 20));
    } else if (name == "gps") {
        QPainterPath pin;
        pin.moveTo(12, 22);
        pin.cubicTo(4, 13, 4, 10, 4, 9);
        // From 9 o'clock sweeping 180 degrees clockwise over the top, giving the pin's rounded
        // head.
        pin.arcTo(QRectF(4, 1, 16, 16), 180, -180);
        pin.cubicTo(20, 10, 20, 13, 12, 22);
        p.drawPath(pin);
        p.drawEllipse(QRectF(9, 6, 6, 6));
    } else if (name == "report") {
        p.drawRect(QRectF(5, 2, 14, 20));
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(8, 7 + i * 4), QPointF(16, 7 + i * 4));
    } else if (name == "wnd_1")
        grid(1);
    else if (name == "wnd_4")
        grid(2);
    else if (name == "wnd_9")
        grid(3);
    else if (name == "fullscreen") {
        // Four L-shaped corner brackets.
        const QPointF c[4][3] = {{{3, 9}, {3, 3}, {9, 3}},
                                 {{15, 3}, {21, 3}, {21, 9}},
                                 {{21, 15}, {21, 21}, {15, 21}},
                                 {{9, 21}, {3, 21}, {3, 15}}};
        for (const auto& corner : c)
            p.drawPolyline(corner, 3);
    } else if (name == "magnify")
        magnifier(true);
    else if (name == "shrink")
        magnifier(false);
    else if (name == "avitime") {
        p.drawLine(QPointF(2, 12), QPointF(22, 12));
        p.fillRect(QRectF(4, 5, 3, 14), ink);
        p.fillRect(QRectF(17, 5, 3, 14), ink);
        p.drawLine(QPointF(8, 9), QPointF(16, 9));
    } else if (name == "sound") {
        speaker();
        // Qt arc angles are sixteenths of a degree: both arcs run from -60 to +60 degrees, to the
        // right of the speaker.
        p.drawArc(QRectF(9, 7, 8, 10), -60 * 16, 120 * 16);
        p.drawArc(QRectF(9, 3, 12, 18), -60 * 16, 120 * 16);
    } else if (name == "sound_x") {
        speaker();
        p.drawLine(QPointF(15, 9), QPointF(21, 15));
        p.drawLine(QPointF(21, 9), QPointF(15, 15));
    } else if (name == "start_record") {
        // Ignores ink: the red dot is the same in the normal and the selected picture.
        p.setBrush(QColor(0xD9, 0x3A, 0x3A));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(5, 5, 14, 14));
    } else if (name == "stop_record") {
        p.drawEllipse(QRectF(3, 3, 18, 18));
        p.fillRect(QRectF(9, 9, 6, 6), ink);
    } else if (name == "file") {
        QPainterPath folder;
        folder.moveTo(2, 6);
        folder.lineTo(9, 6);
        folder.lineTo(11, 8);
        folder.lineTo(22, 8);
        folder.lineTo(22, 20);
        folder.lineTo(2, 20);
        folder.closeSubpath();
        p.drawPath(folder);
    } else if (name == "video") {
        p.drawRoundedRect(QRectF(2, 6, 14, 12), 2, 2);
        tri(16, 8, 6, 8, false);
    } else if (name == "config") {
        p.drawEllipse(QRectF(7, 7, 10, 10));
        for (int i = 0; i < 8; ++i) {
            const qreal a = i * std::numbers::pi / 4;
            p.drawLine(QPointF(12 + 7 * std::cos(a), 12 + 7 * std::sin(a)),
                       QPointF(12 + 10 * std::cos(a), 12 + 10 * std::sin(a)));
        }
    } else if (name == "min")
        p.drawLine(QPointF(6, 17), QPointF(18, 17));
    else if (name == "max")
        p.drawRect(QRectF(5, 5, 14, 14));
    else if (name == "restore") {
        p.drawRect(QRectF(4, 9, 11, 11));
        p.drawPolyline(
            QPolygonF({QPointF(9, 9), QPointF(9, 4), QPointF(20, 4), QPointF(20, 15), QPointF(15, 15)}));
    } else if (name == "close") {
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
    } else if (name == "left")
        tri(8, 5, 8, 14, false);
    else if (name == "right")
        tri(8, 5, 8, 14, true);
    else if (name == "up")
        p.drawPolyline(QPolygonF({QPointF(5, 15), QPointF(12, 8), QPointF(19, 15)}));
    else if (name == "down")
        p.drawPolyline(QPolygonF({QPointF(5, 9), QPointF(12, 16), QPointF(19, 9)}));
    else if (name == "plus") {
        p.drawRect(QRectF(3, 3, 18, 18));
        p.drawLine(QPointF(7, 12), QPointF(17, 12));
        p.drawLine(QPointF(12, 7), QPointF(12, 17));
    } else if (name == "minus") {
        p.drawRect(QRectF(3, 3, 18, 18));
        p.drawLine(QPointF(7, 12), QPointF(17, 12));
    } else if (name == "search")
        magnifier(false);
    p.restore();
}

// An icon on a plain face; the active face is a light accent box.
Painter IconButton(const QString& name, bool active, const Palette& pal, const QColor& face)
{
    // The face may be transparent. The active state adds an inset rounded box and switches the
    // icon to the accent. The icon area is inset 4 pixels on each side.
    return [=](QPainter& p, const QRectF& r) {
        p.fillRect(r, face);
        if (active)
            RoundBox(p, r.adjusted(2, 2, -2, -2), pal.faceHover, pal.accent.lighter(170));
        Icon(p, r.adjusted(4, 4, -4, -4), name, active ? pal.accent : pal.ink);
    };
}

// The strip button's arrow: three columns of 2, 4 and 6 pixels, centred in a 9 x 8
// picture, pointing left or right; crisp, since the button shows it unscaled.
Painter StripArrow(bool left, const QColor& ink)
{
    return [=](QPainter& p, const QRectF& r) {
        // Integer rectangles keep the pixels sharp. For 9 x 8, x0 is 3 and yMid 4: the left arrow
        // has rows 3-4 at x 3, 2-5 at x 4 and 1-6 at x 5, so its tip is at the left.
        const int x0 = static_cast<int>(r.center().x()) - 1;
        const int yMid = static_cast<int>(r.height()) / 2;
        for (int i = 0; i < 3; ++i) {
            const int x = left ? x0 + i : x0 + 2 - i;
            p.fillRect(QRect(x, yMid - 1 - i, 1, 2 + 2 * i), ink);
        }
    };
}

// A page tab of the title bar: the icon at the left, room for the caption from x 46. The
// normal tab continues the title bar's grey gradient; the chosen one is a light tab
// with rounded top corners that joins the page below it.
Painter PageTab(const QString& name, bool active, const Palette& pal)
{
    // The rounded rectangle reaches 8 pixels below the bottom, so only its top corners show. The
    // strip filled over the bottom rows covers its lower border, so the tab runs into the page
    // below.
    return [=](QPainter& p, const QRectF& r) {
        // The title bar's gradient (0xE6 at its top to 0xB7 at its bottom, 60 pixels)
        // over the tab's rows 16 to 60.
        QLinearGradient bar(r.topLeft(), r.bottomLeft());
        bar.setColorAt(0, QColor(0xD9, 0xD9, 0xD9));
        bar.setColorAt(1, QColor(0xB7, 0xB7, 0xB7));
        p.fillRect(r, bar);
        p.setRenderHint(QPainter::Antialiasing);
        if (active) {
            QPainterPath tab;
            tab.addRoundedRect(r.adjusted(1, 2, -1, 8), 6, 6);
            p.setPen(QPen(pal.border, 1));
            p.setBrush(pal.face);
            p.drawPath(tab);
            p.fillRect(QRectF(r.left() + 2, r.bottom() - 2, r.width() - 4, 3), pal.face);
        }
        // For a 44-pixel tab the icon box is 26 pixels square at (12, 9).
        const qreal side = r.height() - 18;
        Icon(p, QRectF(r.left() + 12, r.top() + 9, side, side), name, active ? pal.accent : pal.ink);
    };
}

// A notice picture: a round badge with a mark.
Painter Badge(const QColor& fill, const QString& mark, const QColor& face)
{
    // The circle is inset 2 pixels and the mark is 62% of the height: 19 pixels in a 32-pixel
    // badge, 29 in a 48-pixel one.
    return [=](QPainter& p, const QRectF& r) {
        p.fillRect(r, face);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(r.adjusted(2, 2, -2, -2));
        QFont f;
        f.setFamilies({"DejaVu Sans", "sans-serif"});
        f.setBold(true);
        f.setPixelSize(static_cast<int>(r.height() * 0.62));
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, mark);
    };
}

Painter Logo(const Palette& pal)
{
    // The mark is 28 pixels square, centred vertically at x 4, and the text starts at x 40.
    // Drawing is offset to r's corner and restored afterwards.
    return [=](QPainter& p, const QRectF& r) {
        p.save();
        p.translate(r.topLeft());
        const QRectF mark(4, (r.height() - 28) / 2, 28, 28);
        // On an accent background the mark turns white with an accent arrow.
        const bool onAccent = pal.ink == pal.white;
        RoundBox(p, mark, onAccent ? pal.white : pal.accent, QColor(), 6);
        QPainterPath play;
        play.moveTo(mark.left() + 10, mark.top() + 7);
        play.lineTo(mark.left() + 21, mark.center().y());
        play.lineTo(mark.left() + 10, mark.bottom() - 7);
        play.closeSubpath();
        p.fillPath(play, onAccent ? pal.accent : pal.white);
        QFont f;
        f.setFamilies({"DejaVu Sans", "sans-serif"});
        f.setBold(true);
        f.setPixelSize(20);
        p.setFont(f);
        p.setPen(pal.ink);
        p.drawText(QRectF(40, 0, r.width() - 40, r.height()), Qt::AlignVCenter | Qt::AlignLeft, "vantor");
        p.restore();
    };
}

// The idle video pane: dark, with a faint camera mark.
Painter VideoIdle()
{
    // A dark vertical gradient with the camera icon at half the shorter side, centred.
    return [](QPainter& p, const QRectF& r) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, QColor(0x2A, 0x2F, 0x36));
        g.setColorAt(1, QColor(0x1C, 0x20, 0x25));
        p.fillRect(r, g);
        const qreal side = std::min(r.width(), r.height()) * 0.5;
        Icon(p, QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side), "video",
             QColor(0x4A, 0x52, 0x5C));
    };
}

Painter LoginBackground(const Palette& pal)
{
    // White page, a 96-pixel accent gradient band with the white-ink logo at (16, 24), and a
    // 1-pixel border. The -1 adjustment keeps its right and bottom lines inside the picture.
    return [=](QPainter& p, const QRectF& r) {
        p.fillRect(r, pal.white);
        QLinearGradient g(r.topLeft(), r.topRight());
        g.setColorAt(0, pal.accent);
        g.setColorAt(1, pal.accent.lighter(130));
        p.fillRect(QRectF(0, 0, r.width(), 96), g);
        Palette onAccent = pal;
        onAccent.ink = pal.white;
        Logo(onAccent)(p, QRectF(16, 24, 200, 48));
        p.setPen(pal.border);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    };
}

// ---- the list -------------------------------------------------------------

void AddStyleImages(std::vector<Entry>& out, const QString& folder, const Palette& pal)
{
    // The same names and sizes go into each style folder, drawn with that style's palette.
    const QString f = folder + "/";
    out.push_back({f + "btn_bk.jpg", 76, 26, pal.white, Button(pal.face, pal.border)});
    out.push_back({f + "btn_bk_over.jpg", 76, 26, pal.white, Button(pal.faceHover, pal.accent)});
    out.push_back(
        {f + "btn_bk_unenable.jpg", 76, 26, pal.white, Button(pal.faceDisabled, pal.border.lighter(110))});
    out.push_back({f + "btn_long_bk.jpg", 128, 26, pal.white, Button(pal.face, pal.border)});
    out.push_back({f + "btn_long_bk_over.jpg", 128, 26, pal.white, Button(pal.faceHover, pal.accent)});
    out.push_back({f + "btn_long_bk_unenable.jpg", 128, 26, pal.white,
                   Button(pal.faceDisabled, pal.border.lighter(110))});
    out.push_back(
        {f + "dlg_btn_exit.jpg", 28, 24, pal.white, IconButton("close", false, pal, QColor(0, 0, 0, 0))});
    // The hovered exit button: a red face with a white cross.
    out.push_back({f + "dlg_btn_exit_over.jpg", 28, 24, pal.white, [=](QPainter& p, const QRectF& r) {
                       p.fillRect(r, QColor(0xE8, 0x4B, 0x4B));
                       Icon(p, r.adjusted(4, 4, -4, -4), "close", Qt::white);
                   }});
    out.push_back({f + "login_bg.png", 420, 300, pal.white, LoginBackground(pal)});
    out.push_back(
        {f + "msg_tip.png", 48, 48, QColor(0, 0, 0, 0), Badge(pal.accent, "i", QColor(0, 0, 0, 0))});
}

std::vector<Entry> Entries()
{
    // Pictures outside the style folders all use the light palette.
    const Palette& pal = kLight;
    std::vector<Entry> e;
    AddStyleImages(e, "Default", kLight);
    AddStyleImages(e, "Blue", BluePalette());

    // The program's own windows: directly under Theme/.
    e.push_back({"video_bk.jpg", 640, 360, {}, VideoIdle()});
    e.push_back({"video_bk_small.bmp", 160, 90, {}, VideoIdle()});
    e.push_back({"video_bk_small_ex.jpg", 120, 68, {}, VideoIdle()});
    // Each pair is a file stem and an icon name. Each stem gives a normal and a _sel picture.
    const char* pages[][2] = {{"top_btn_file", "file"}, {"top_btn_video", "video"}};
    for (const auto& t : pages) {
        e.push_back({QString(t[0]) + ".jpg", 131, 44, {}, PageTab(t[1], false, pal)});
        e.push_back({QString(t[0]) + "_sel.jpg", 131, 44, {}, PageTab(t[1], true, pal)});
    }
    // The tabs of the file page's file-list view.
    e.push_back({"btn_file_list_normal.jpg", 76, 22, {}, Button(pal.face, pal.border)});
    e.push_back({"btn_file_list_over.jpg", 76, 22, {}, Button(pal.faceHover, pal.accent)});
    e.push_back({"top_btn_config.jpg", 60, 60, {}, IconButton("config", false, pal, pal.bar)});
    e.push_back({"top_btn_config_sel.jpg", 60, 60, {}, IconButton("config", true, pal, pal.bar)});
    // File stem and icon. The _over picture is the active version of the same icon.
    const char* tags[][2] = {{"top_tag_btn_min", "min"},
                             {"top_tag_btn_reposition_normal", "restore"},
                             {"top_tag_btn_reposition_max", "max"},
                             {"top_tag_btn_exit", "close"}};
    for (const auto& t : tags) {
        e.push_back({QString(t[0]) + ".jpg", 30, 26, {}, IconButton(t[1], false, pal, pal.bar)});
        e.push_back({QString(t[0]) + "_over.jpg", 30, 26, {}, IconButton(t[1], true, pal, pal.bar)});
    }
    // Narrow enough to leave the title bar room for a fleet's own title before the page tabs.
    e.push_back({"logo/logo.png", 112, 40, QColor(0, 0, 0, 0), Logo(pal)});
    // The program's icon (the about box shows it).
    e.push_back(
        {"logo/app_icon.png", 32, 32, QColor(0, 0, 0, 0), Badge(pal.accent, "V", QColor(0, 0, 0, 0))});
    e.push_back({"btn_common.jpg", 80, 26, pal.white, Button(pal.face, pal.border)});
    e.push_back({"btn_common_sel.jpg", 80, 26, pal.white, Button(pal.faceHover, pal.accent)});
    e.push_back({"btn_query.jpg", 60, 24, pal.white, Button(pal.face, pal.border)});
    e.push_back({"btn_query_sel.jpg", 60, 24, pal.white, Button(pal.faceHover, pal.accent)});
    e.push_back({"btn_file_list_normal.jpg", 100, 28, pal.bar, Button(pal.face, pal.border)});
    e.push_back({"btn_file_list_over.jpg", 100, 28, pal.bar, Button(pal.accent, pal.accent)});
    e.push_back({"curve_btn.jpg", 70, 24, pal.white, Button(pal.face, pal.border)});
    e.push_back({"curve_btn_sel.jpg", 70, 24, pal.white, Button(pal.faceHover, pal.accent)});
    e.push_back({"option_del.bmp", 12, 12, pal.white, IconButton("close", false, pal, pal.white)});
    e.push_back({"option_del_sel.bmp", 12, 12, pal.white, [=](QPainter& p, const QRectF& r) {
                     p.fillRect(r, pal.white);
                     Icon(p, r, "close", QColor(0xE8, 0x4B, 0x4B));
                 }});
    e.push_back({"msgbox/info.bmp", 32, 32, pal.white, Badge(pal.accent, "i", pal.white)});
    e.push_back({"msgbox/warning.bmp", 32, 32, pal.white, Badge(QColor(0xE8, 0xA3, 0x1F), "!", pal.white)});
    e.push_back(
        {"msgbox/error.bmp", 32, 32, pal.white, Badge(QColor(0xD9, 0x3A, 0x3A), "\u00D7", pal.white)});
    e.push_back({"msgbox/question.bmp", 32, 32, pal.white, Badge(QColor(0x3C, 0x9A, 0x5F), "?", pal.white)});

    // The control bar of the video page.
    const QColor barFace(0xF1, 0xF3, 0xF6);
    // Each name is both the icon and the file stem, and each gives a normal and a _sel picture: 42
    // pictures.
    const char* ctrl[] = {"play",         "pause",        "stop",       "slow",   "fast",    "prior_section",
                          "next_section", "capture",      "avi",        "gps",    "wnd_1",   "wnd_4",
                          "wnd_9",        "fullscreen",   "magnify",    "shrink", "avitime", "next_frame",
                          "prior_frame",  "start_record", "stop_record"};
    for (const char* name : ctrl) {
        e.push_back(
            {QString("play_ctrl_bar/") + name + ".jpg", 32, 32, {}, IconButton(name, false, pal, barFace)});
        e.push_back({QString("play_ctrl_bar/") + name + "_sel.jpg",
                     32,
                     32,
                     {},
                     IconButton(name, true, pal, barFace)});
    }
    // The report button's normal picture is named with a capital extension.
    e.push_back({"play_ctrl_bar/report.JPG", 32, 32, {}, IconButton("report", false, pal, barFace)});
    e.push_back({"play_ctrl_bar/report_sel.jpg", 32, 32, {}, IconButton("report", true, pal, barFace)});
    // sound and sound_x get no _sel pictures.
    e.push_back({"play_ctrl_bar/sound.jpg", 32, 32, {}, IconButton("sound", false, pal, barFace)});
    e.push_back({"play_ctrl_bar/sound_x.jpg", 32, 32, {}, IconButton("sound_x", false, pal, barFace)});
    // Flat pieces of the control bar's background at its left edge, middle and right edge.
    e.push_back({"play_ctrl_bar/ctrl_bk_left.bmp", 5, 40, {}, Flat(barFace)});
    e.push_back({"play_ctrl_bar/ctrl_bk_mid.bmp", 8, 40, {}, Flat(barFace)});
    e.push_back({"play_ctrl_bar/ctrl_bk_right.bmp", 5, 40, {}, Flat(barFace)});
    // A 1-pixel grey line beside a 1-pixel white one, two pixels in all.
    e.push_back({"play_ctrl_bar/ctrl_separator.jpg", 2, 28, {}, [barFace](QPainter& p, const QRectF& r) {
                     p.fillRect(r, barFace);
                     p.fillRect(QRectF(0, 0, 1, r.height()), QColor(0xD5, 0xDA, 0xE0));
                     p.fillRect(QRectF(1, 0, 1, r.height()), Qt::white);
                 }});
    // Each track comes in two versions, grey and accent; a thumb knob goes with each.
    e.push_back({"play_ctrl_bar/progress.bmp", 200, 8, barFace, Track(QColor(0xD5, 0xDA, 0xE0), 4)});
    e.push_back({"play_ctrl_bar/progress_sel.bmp", 200, 8, barFace, Track(pal.accent, 4)});
    e.push_back({"play_ctrl_bar/progress_thumb.bmp", 12, 12, barFace, Knob(pal.white, pal.accent)});
    e.push_back({"play_ctrl_bar/slider_sound.bmp", 80, 8, barFace, Track(QColor(0xD5, 0xDA, 0xE0), 4)});
    e.push_back({"play_ctrl_bar/slider_sound_sel.bmp", 80, 8, barFace, Track(pal.accent, 4)});
    e.push_back({"play_ctrl_bar/slider_sound_thumb.bmp", 10, 10, barFace, Knob(pal.white, pal.accent)});

    // Chart sliders, cursor and markers.
    const QColor trackFace(0xE4, 0xE8, 0xED);
    const QColor thumbFace(0xB9, 0xC7, 0xD8);
    for (const char* part : {"left", "mid", "right"}) {
        e.push_back({QString("slider/slider_bk_") + part + ".jpg", 4, 12, {}, Flat(trackFace)});
        // The thumb is PNG with a transparent canvas, but Flat covers it fully, so the result is
        // opaque.
        e.push_back(
            {QString("slider/slider_thumb_") + part + ".png", 4, 12, QColor(0, 0, 0, 0), Flat(thumbFace)});
    }
    // The chart cursor is stretched over the time band and the plot, 14 pixels wide:
    // a pointer over the axis and a thin line down through the plot.
    e.push_back(
        {"curve/time_scale_thumb.png", 14, 160, QColor(0, 0, 0, 0), [=](QPainter& p, const QRectF& r) {
             // A 10-pixel triangle across the top and a 2-pixel line from y 8 down. At width 14
             // the tip is at x 7 and the line covers x 6 to 8.
             QPainterPath head;
             head.moveTo(1, 0);
             head.lineTo(r.width() - 1, 0);
             head.lineTo(r.width() / 2, 10);
             head.closeSubpath();
             p.fillPath(head, pal.accent);
             p.fillRect(QRectF(r.width() / 2 - 1, 8, 2, r.height() - 8), pal.accent);
         }});
    e.push_back(
        {"curve/round_point.png", 22, 22, QColor(0, 0, 0, 0), Knob(QColor(0xD9, 0x3A, 0x3A), Qt::white)});

    // The thumbnail picker. The strip's button is 9 x 8 pixels at the strip's left edge: an
    // arrow drawn pixel by pixel for that size, on the strip's grey (expanded: it collapses
    // the strip to the left) or on the page's grey (collapsed: it opens the strip again).
    const QColor strip(242, 242, 242);
    const QColor page(230, 230, 230);
    e.push_back({"picker/btn_show_picker_left.jpg", 9, 8, strip, StripArrow(true, pal.ink)});
    e.push_back({"picker/btn_show_picker_left_sel.jpg", 9, 8, strip, StripArrow(true, pal.accent)});
    e.push_back({"picker/btn_show_picker_right.jpg", 9, 8, page, StripArrow(false, pal.ink)});
    e.push_back({"picker/btn_show_picker_right_sel.jpg", 9, 8, page, StripArrow(false, pal.accent)});
    // Up and down icons, each normal and _sel, on the title bar's face.
    for (const char* dir : {"up", "down"}) {
        const QString name = QString("picker/arrow_") + dir;
        e.push_back({name + ".bmp", 16, 12, {}, IconButton(dir, false, pal, pal.bar)});
        e.push_back({name + "_sel.bmp", 16, 12, {}, IconButton(dir, true, pal, pal.bar)});
    }

    // The chart chooser tree.
    e.push_back({"tree/item_bk_left.bmp", 5, 22, {}, [=](QPainter& p, const QRectF& r) {
                     p.fillRect(r, pal.faceHover);
                     p.fillRect(QRectF(0, 0, 3, r.height()), pal.accent);
                 }});
    e.push_back({"tree/item_bk_mid.bmp", 8, 22, {}, Flat(pal.faceHover)});
    e.push_back({"tree/item_bk_right.bmp", 6, 22, {}, Flat(pal.faceHover)});
    e.push_back({"tree/tree_sel.png", 10, 10, QColor(0, 0, 0, 0),
                 [=](QPainter& p, const QRectF& r) { Icon(p, r.adjusted(-3, -3, 3, 3), "minus", pal.ink); }});
    e.push_back({"tree/tree_normal.png", 10, 10, QColor(0, 0, 0, 0),
                 [=](QPainter& p, const QRectF& r) { Icon(p, r.adjusted(-3, -3, 3, 3), "plus", pal.ink); }});

    // The file page.
    e.push_back({"panel_file/btn_normal.jpg", 64, 24, pal.white, Button(pal.face, pal.border)});
    // The selected file-page buttons are filled with the accent; the small one uses the hover face
    // instead.
    e.push_back({"panel_file/btn_sel.jpg", 64, 24, pal.white, Button(pal.accent, pal.accent)});
    e.push_back({"panel_file/btn_sel_large.jpg", 96, 24, pal.white, Button(pal.accent, pal.accent)});
    e.push_back({"panel_file/btn_sel_small.jpg", 32, 24, pal.white, Button(pal.faceHover, pal.accent)});
    e.push_back({"panel_file/btn_normal.bmp", 40, 22, pal.white, Button(pal.face, pal.border)});
    e.push_back({"panel_file/btn_hover.bmp", 40, 22, pal.white, Button(pal.faceHover, pal.accent)});
    // The BMP set uses a lighter accent face for the selected state.
    e.push_back({"panel_file/btn_sel.bmp", 40, 22, pal.white, Button(pal.accent.lighter(160), pal.accent)});
    return e;
}

// The loading spinner: a ring of dots whose bright dot goes round.
bool WriteSpinner(const QString& file)
{
    const QColor face(0xE6, 0xE6, 0xE6);
    const QColor dim(0xC4, 0xCB, 0xD4);
    const QColor lit = kLight.accent;
    // No antialiasing is set on this painter, so frames hold only face, dim and lit. Those map
    // exactly to their palette entries, which lets the read-back below compare equal.
    QList<QColor> palette{face, dim, lit, QColor(0x9A, 0x9F, 0xB0), QColor(0x70, 0x8F, 0xC8)};
    QList<QImage> frames;
    // Eight frames; in frame f, dot f is lit.
    const int n = 8;
    for (int f = 0; f < n; ++f) {
        QImage img(32, 32, QImage::Format_RGB32);
        img.fill(face);
        QPainter p(&img);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < n; ++i) {
            // Dots start at the top (-π/2) and go clockwise in y-down coordinates, 11 pixels from
            // the centre, each 4 x 4.
            const qreal a = 2 * std::numbers::pi * i / n - std::numbers::pi / 2;
            const QPointF c(16 + 11 * std::cos(a), 16 + 11 * std::sin(a));
            p.setBrush(i == f ? lit : dim);
            p.drawRect(QRectF(c.x() - 2, c.y() - 2, 4, 4));
        }
        p.end();
        frames << img;
    }
    QDir().mkpath(QFileInfo(file).absolutePath());
    // 10 centiseconds a frame, so one turn takes 0.8 s.
    if (!themegen::WriteAnimatedGif(file, frames, palette, 10))
        return false;
    // Read it back: the frames must come out as they went in.
    QImageReader reader(file);
    for (const QImage& want : frames) {
        const QImage got = reader.read().convertToFormat(QImage::Format_RGB32);
        // A failed read gives a null image, whose size never matches.
        if (got.size() != want.size() || got != want)
            return false;
    }
    return true;
}
QImage ContactSheet(const QList<QImage>& images)
{
    // Images flow left to right across 900 pixels with 8-pixel gaps, each in a 320 x 180 box,
    // wrapping when the next would not fit. Three 320-wide images sit at x 8 and 336, and the
    // third wraps because 664 + 328 > 900.
    const int width = 900;
    int x = 8, y = 8, row = 0;
    std::vector<QPoint> at;
    for (const QImage& img : images) {
        const int w = std::min(img.width(), 320);
        if (x + w + 8 > width) {
            x = 8;
            y += row + 8;
            row = 0;
        }
        at.emplace_back(x, y);
        x += w + 8;
        // The row height is the tallest clipped image in the row.
        row = std::max(row, std::min(img.height(), 180));
    }
    QImage sheet(width, y + row + 8, QImage::Format_RGB32);
    sheet.fill(QColor(0xFF, 0xFF, 0xFF));
    QPainter p(&sheet);
    for (int i = 0; i < images.size(); ++i) {
        const QImage& img = images[i];
        // Each dimension is clamped separately, so a large picture is squeezed rather than scaled
        // in proportion. The grey shows through transparent parts.
        const QSize size = img.size().boundedTo(QSize(320, 180));
        p.fillRect(QRect(at[static_cast<size_t>(i)], size), QColor(0xD0, 0xD0, 0xD0));
        p.drawImage(QRect(at[static_cast<size_t>(i)], size), img);
    }
    return sheet;
}
} // namespace

int main(int argc, char** argv)
{
    // Wrong argument count exits 2 before anything is written.
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: vantor_themegen <program folder> [contact sheet.png]\n");
        return 2;
    }
    // Runs without a display unless the caller has chosen a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Needed before fonts and QPainter can be used.
    QGuiApplication app(argc, argv);
    const QString root = QDir(QString::fromLocal8Bit(argv[1])).filePath("Theme");
    int written = 0;
    QList<QImage> drawn;
    for (const Entry& entry : Entries()) {
        // Each entry is drawn on a premultiplied ARGB canvas: background fill first, then
        // antialiased painting.
        QImage image(entry.width, entry.height, QImage::Format_ARGB32_Premultiplied);
        image.fill(entry.background.isValid() ? entry.background : QColor(0, 0, 0));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        entry.paint(painter, QRectF(0, 0, entry.width, entry.height));
        painter.end();
        // The bool from Save adds 1 for each picture written.
        written += Save(image, QDir(root).filePath(entry.path));
        drawn << image;
    }
    // The contact sheet shows only the static pictures, not the spinner. A failed save counts as a
    // failure.
    if (argc == 3)
        Save(ContactSheet(drawn), QString::fromLocal8Bit(argv[2]));
    // The spinner is written to Theme/loading.gif and checked by reading it back.
    if (WriteSpinner(QDir(root).filePath("loading.gif")))
        ++written;
    else {
        std::fprintf(stderr, "themegen: the loading picture did not come out right\n");
        ++g_failures;
    }
    std::printf("themegen: %d pictures in %s\n", written, qPrintable(root));
    // Pictures that were written stay on disk, but any failure makes the exit code 1.
    return g_failures == 0 ? 0 : 1;
}
