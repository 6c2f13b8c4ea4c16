/*
 * Plays a picture file through a QMovie. Load proves the file decodes before it drops the previous
 * picture. Draw lays a transparent-to-mouse child widget over the control's host widget; it paints
 * the current frame centred over the background colour and repaints on every frameChanged. Stop
 * pauses on the frame in view, and UnLoad deletes the overlay and the movie together.
 */
#include "platform/kits/PictureEx.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMovie>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include "platform/win/GdiBridge.h"
#include "platform/win/WinHost.h"

IMPLEMENT_DYNAMIC(CPictureEx, CStatic)

namespace
{
// Lies over the control and paints the current frame centred on the background.
class PictureSurface : public QWidget
{
public:
    PictureSurface(QWidget* host, QMovie* movie, const QColor* back)
        : QWidget(host), m_movie(movie), m_back(back)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(host->rect());
        // The filter keeps the overlay the size of the host whenever the host is resized.
        host->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // Returning false lets the host handle its own events as usual.
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The colour stays invalid until SetBkColor, so by default only the frame is painted.
        if (m_back->isValid())
            p.fillRect(rect(), *m_back);
        // The QPointer turns null if the movie is deleted while the overlay still exists.
        if (!m_movie)
            return;
        const QImage frame = m_movie->currentImage();
        if (frame.isNull())
            return;
        // A frame larger than the widget gets a negative offset and is cropped evenly. Example:
        // width 100 with a 120-pixel frame draws from x -10.
        const QPoint at((width() - frame.width()) / 2, (height() - frame.height()) / 2);
        p.drawImage(at, frame);
    }

private:
    QPointer<QMovie> m_movie;
    const QColor* m_back;
};
} // namespace

struct CPictureEx::Impl
{
    std::unique_ptr<QMovie> movie;
    QPointer<PictureSurface> surface;
    QColor back; // invalid: the frame alone
    // Starts as white while the colour actually used stays invalid, so GetBkColor reports white
    // although nothing is filled.
    COLORREF backRef = RGB(255, 255, 255);
    bool isGif = false;
    int frames = 0;
    QSize size;

    void DropSurface()
    {
        // Deletes the widget itself, which also detaches it from the host.
        if (surface)
            delete surface.data();
        surface = nullptr;
    }
};

CPictureEx::CPictureEx() : m_impl(std::make_unique<Impl>())
{
}

CPictureEx::~CPictureEx()
{
    UnLoad();
}

BOOL CPictureEx::Load(LPCTSTR szFileName)
{
    if (!szFileName)
        return FALSE;
    const QString path = QString::fromWCharArray(szFileName);
    if (!QFileInfo(path).isFile())
        return FALSE;
    auto movie = std::make_unique<QMovie>(path);
    if (!movie->isValid())
        return FALSE;
    // A first frame proves the file decodes; the movie starts again from it.
    if (!movie->jumpToFrame(0) || movie->currentImage().isNull())
        return FALSE;
    // The old picture is dropped only after the new one has proved it decodes, so a failed Load
    // keeps what was shown.
    UnLoad();
    m_impl->isGif = movie->format().compare("gif", Qt::CaseInsensitive) == 0;
    // frameCount can be 0 when the format does not report it, so a picture counts as at least one
    // frame.
    m_impl->frames = std::max(1, movie->frameCount());
    m_impl->size = movie->currentImage().size();
    m_impl->movie = std::move(movie);
    return TRUE;
}

BOOL CPictureEx::Draw()
{
    QMovie* movie = m_impl->movie.get();
    QWidget* host = vantor::win::HostWidgetOf(m_hWnd);
    if (!movie || !host)
        return FALSE;
    // The overlay is made once per loaded picture; UnLoad drops it, and the next Draw builds a new
    // one.
    if (!m_impl->surface) {
        m_impl->surface = new PictureSurface(host, movie, &m_impl->back);
        // With the overlay as the context object, the connection ends when the overlay is deleted;
        // the captured QPointer guards against a deleted overlay as well.
        QObject::connect(movie, &QMovie::frameChanged, m_impl->surface, [surface = m_impl->surface] {
            if (surface)
                surface->update();
        });
    }
    m_impl->surface->show();
    m_impl->surface->raise();
    // A single-frame picture is never started, only shown.
    if (m_impl->frames > 1 && movie->state() != QMovie::Running)
        movie->start();
    m_impl->surface->update();
    return TRUE;
}

void CPictureEx::Stop()
{
    // Pausing instead of stopping keeps the current frame on screen and lets Draw resume from it.
    if (m_impl->movie && m_impl->movie->state() == QMovie::Running)
        m_impl->movie->setPaused(true);
}

void CPictureEx::UnLoad()
{
    // The movie is stopped before the overlay and the movie are destroyed, so no frameChanged
    // arrives in between.
    if (m_impl->movie)
        m_impl->movie->stop();
    m_impl->DropSurface();
    m_impl->movie.reset();
    m_impl->isGif = false;
    m_impl->frames = 0;
    m_impl->size = QSize();
}

BOOL CPictureEx::IsGIF() const
{
    return m_impl->isGif;
}

BOOL CPictureEx::IsAnimatedGIF() const
{
    return m_impl->isGif && m_impl->frames > 1;
}

BOOL CPictureEx::IsPlaying() const
{
    return m_impl->movie && m_impl->movie->state() == QMovie::Running;
}

int CPictureEx::GetFrameCount() const
{
    return m_impl->frames;
}

SIZE CPictureEx::GetSize() const
{
    return SIZE{m_impl->size.width(), m_impl->size.height()};
}

BOOL CPictureEx::SetBkColor(COLORREF clr)
{
    // Fails without a loaded picture, so the colour can be set only after Load.
    if (!m_impl->movie)
        return FALSE;
    m_impl->backRef = clr;
    m_impl->back = vantor::gdi::ColorOf(clr);
    if (m_impl->surface)
        m_impl->surface->update();
    return TRUE;
}

COLORREF CPictureEx::GetBkColor() const
{
    return m_impl->backRef;
}
