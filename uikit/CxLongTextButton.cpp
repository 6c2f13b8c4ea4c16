/*
 * Gives the text button the theme folder's long-button skin; LoadSkin takes normal, hover,
 * pressed, disabled, so the over picture serves both hover and pressed.
 */
#include "uikit/CxLongTextButton.h"

#include "uikit/PathManager.h"
#include "uikit/SkinTheme.h"

void CCxLongTextButton::LoadDefaultSkin()
{
    const std::wstring folder = SkinTheme().GetThemePath();
    const std::wstring normal = folder + L"btn_long_bk.jpg";
    const std::wstring over = folder + L"btn_long_bk_over.jpg";
    const std::wstring disabled = folder + L"btn_long_bk_unenable.jpg";
    LoadSkin(normal.c_str(), over.c_str(), over.c_str(), disabled.c_str());
}
