#include "uikit/SkinTheme.h"

#include "uikit/PathManager.h"

namespace
{
// Read and set on the UI thread only, as the windows that draw with it.
const CPathManager* g_override = nullptr;
} // namespace

const CPathManager& SkinTheme()
{
    return g_override ? *g_override : CPathManager::GetInstance();
}

void SetSkinTheme(const CPathManager* theme)
{
    g_override = theme;
}
