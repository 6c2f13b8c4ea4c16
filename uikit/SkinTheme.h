#pragma once

// The theme store the skinned buttons and popup frames draw with: the
// process's own, unless another one was put in its place (a preview of a
// style folder, or a test's own theme).

class CPathManager;

const CPathManager& SkinTheme();
// Null goes back to the process's own theme store. The caller keeps the
// store alive while it is in place.
void SetSkinTheme(const CPathManager* theme);
