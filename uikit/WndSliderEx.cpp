/*
 * Implements a skinned picker slider that draws its track and thumb from three images each: two
 * fixed-size caps and a stretched middle. The constructor creates all six image objects, and
 * SetTrackImages and SetThumbImages load files into them. Each draw override paints only when all
 * three images of its part are valid and never calls the flat base drawing. Release frees the
 * images both on destroy and in the destructor.
 */
#include "uikit/WndSliderEx.h"

#include "common/ImgBase.h"

IMPLEMENT_DYNAMIC(CWndSliderEx, CWndPickerSlider)

BEGIN_MESSAGE_MAP(CWndSliderEx, CWndPickerSlider)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CWndSliderEx::CWndSliderEx()
{
    for (CImgBase*& img : m_track)
        img = CImgBase::Create();
    for (CImgBase*& img : m_thumb)
        img = CImgBase::Create();
}

CWndSliderEx::~CWndSliderEx()
{
    Release();
}

void CWndSliderEx::Release()
{
    for (CImgBase*& img : m_track) {
        delete img;
        // Pointers are nulled so the destructor's second Release after OnDestroy deletes only null
        // pointers.
        img = nullptr;
    }
    for (CImgBase*& img : m_thumb) {
        delete img;
        img = nullptr;
    }
}

void CWndSliderEx::OnDestroy()
{
    CWndPickerSlider::OnDestroy();
    Release();
}

void CWndSliderEx::SetTrackImages(LPCTSTR lpszLeft, LPCTSTR lpszMiddle, LPCTSTR lpszRight)
{
    const LPCTSTR files[3] = {lpszLeft, lpszMiddle, lpszRight};
    for (int i = 0; i < 3; ++i)
        if (m_track[i] && files[i])
            m_track[i]->Load(files[i]);
}

void CWndSliderEx::SetThumbImages(LPCTSTR lpszLeft, LPCTSTR lpszMiddle, LPCTSTR lpszRight)
{
    const LPCTSTR files[3] = {lpszLeft, lpszMiddle, lpszRight};
    for (int i = 0; i < 3; ++i)
        if (m_thumb[i] && files[i])
            m_thumb[i]->Load(files[i]);
}

bool CWndSliderEx::AllValid(CImgBase* const (&images)[3])
{
    for (CImgBase* img : images)
        if (!img || !img->IsValid())
            return false;
    return true;
}

void CWndSliderEx::DrawTrack(HDC hdc, RECT rc, BOOL bVertical)
{
    // With any track image missing or invalid nothing is drawn, not even the base flat track.
    if (!AllValid(m_track))
        return;
    RECT parts[3];
    if (bVertical) {
        parts[0] = {rc.left, rc.top, rc.right, rc.top + kCap};
        parts[1] = {rc.left, rc.top + kCap, rc.right, rc.bottom - kCap};
        parts[2] = {rc.left, rc.bottom - kCap, rc.right, rc.bottom};
    } else {
        // Caps are kCap wide; for example, a 200-pixel track splits into 0..5, 5..195 and
        // 195..200.
        parts[0] = {rc.left, rc.top, rc.left + kCap, rc.bottom};
        parts[1] = {rc.left + kCap, rc.top, rc.right - kCap, rc.bottom};
        parts[2] = {rc.right - kCap, rc.top, rc.right, rc.bottom};
    }
    for (int i = 0; i < 3; ++i)
        m_track[i]->DrawToRect(hdc, &parts[i]);
}

void CWndSliderEx::DrawThumb(HDC hdc, const RECT* pThumb, BOOL bVertical)
{
    if (!pThumb || !AllValid(m_thumb))
        return;
    const RECT& rc = *pThumb;
    RECT parts[3];
    if (bVertical) {
        // The skin has no vertical thumb; the caps turn to top and bottom, as the track's do.
        parts[0] = {rc.left, rc.top, rc.right, rc.top + kCap};
        parts[1] = {rc.left, rc.top + kCap, rc.right, rc.bottom - kThumbRightCap};
        parts[2] = {rc.left, rc.bottom - kThumbRightCap, rc.right, rc.bottom};
    } else {
        parts[0] = {rc.left, rc.top, rc.left + kCap, rc.bottom};
        // For example, a 40-pixel thumb at 0 splits into 0..5, 5..34 and 34..40.
        parts[1] = {rc.left + kCap, rc.top, rc.right - kThumbRightCap, rc.bottom};
        parts[2] = {rc.right - kThumbRightCap, rc.top, rc.right, rc.bottom};
    }
    for (int i = 0; i < 3; ++i)
        m_thumb[i]->DrawToRect(hdc, &parts[i]);
}
