#pragma once

// Drawing shared by the skinned buttons: each paints off screen from the
// picture of its state and then writes its caption its own way.

#include <functional>

#include "platform/afx/Afx.h"

class CImgBase;

// Fills the button with the theme's control background (a state without a
// picture never shows stale pixels), draws the state's picture over the whole
// button, lets caption write on the off-screen surface and copies the result.
// A faded button (a disabled one whose skin has no picture of its own for that)
// sinks picture and caption into the control background.
void PaintSkinnedButton(CWnd* button, LPDRAWITEMSTRUCT item, CImgBase* picture,
                        const std::function<void(CDC& dc, const CRect& client)>& caption,
                        BOOL bFaded = FALSE);

// The hand pointer over a skinned button, loaded once into cursor. FALSE when
// there is none, so the caller falls back to its default handling.
BOOL SetSkinnedButtonCursor(HCURSOR& cursor);
