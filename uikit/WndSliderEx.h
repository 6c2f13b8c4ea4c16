#pragma once

// CWndSliderEx: the picker slider drawn from skin images: a track and a thumb,
// each as left cap, stretched middle and right cap (top, middle, bottom when
// vertical).

#include "uikit/WndPickerSlider.h"

class CImgBase;

class CWndSliderEx : public CWndPickerSlider
{
    DECLARE_DYNAMIC(CWndSliderEx)
public:
    // Width of the caps: the thumb's right cap is one pixel wider than its left.
    static constexpr int kCap = 5;
    static constexpr int kThumbRightCap = 6;

    CWndSliderEx();
    ~CWndSliderEx() override;

    void SetTrackImages(LPCTSTR lpszLeft, LPCTSTR lpszMiddle, LPCTSTR lpszRight);
    void SetThumbImages(LPCTSTR lpszLeft, LPCTSTR lpszMiddle, LPCTSTR lpszRight);

    void DrawTrack(HDC hdc, RECT rcTrack, BOOL bVertical) override;
    void DrawThumb(HDC hdc, const RECT* pThumb, BOOL bVertical) override;

protected:
    DECLARE_MESSAGE_MAP()
    void OnDestroy();

private:
    static bool AllValid(CImgBase* const (&images)[3]);
    void Release();

    CImgBase* m_track[3] = {};
    CImgBase* m_thumb[3] = {};
};
