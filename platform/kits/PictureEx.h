#pragma once

// CPictureEx: a static control that shows a picture, animating a GIF.
// The frames are drawn over the control's own face on the UI thread's
// timers, so stopping takes effect at once and nothing waits for a thread.

#include <memory>

#include "platform/afx/Static.h"

class CPictureEx : public CStatic
{
    DECLARE_DYNAMIC(CPictureEx)
public:
    CPictureEx();
    ~CPictureEx() override;

    // Loads a GIF (or another picture Qt reads); FALSE for a missing or
    // unreadable file, which leaves the control as it was.
    BOOL Load(LPCTSTR szFileName);
    // Shows the picture and starts the animation; FALSE without a picture or a window.
    BOOL Draw();
    // Stops the animation; the frame on show stays.
    void Stop();
    // Stops and forgets the picture; the control shows its own face again.
    void UnLoad();

    BOOL IsGIF() const;
    BOOL IsAnimatedGIF() const;
    BOOL IsPlaying() const;
    int GetFrameCount() const;
    SIZE GetSize() const;
    // The colour round the picture and under its transparent pixels.
    BOOL SetBkColor(COLORREF clr);
    COLORREF GetBkColor() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
