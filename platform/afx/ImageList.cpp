/*
 * Wraps an image list handle and keeps a process-wide, mutex-guarded table from each handle to the
 * CImageList holding it. Attach registers the pair, Detach removes it, and the destructor destroys
 * the list through DeleteImageList. Unlike the GDI wrappers, FromHandle creates nothing: it
 * returns the registered object or null.
 */
#include "platform/afx/ImageList.h"

#include <mutex>
#include <unordered_map>

#include "platform/afx/Dc.h"
#include "platform/afx/GdiObject.h"
#include "platform/win/WinUser.h"

IMPLEMENT_DYNAMIC(CImageList, CObject)

namespace
{
// Which object holds which handle, for FromHandle.
struct Owners
{
    // Guards the map, since FromHandle and Attach may run on different threads.
    std::mutex lock;
    std::unordered_map<HIMAGELIST, CImageList*> map;
};

Owners& OwnerTable()
{
    // A function-local static, so it is constructed on first use and that construction is
    // thread-safe.
    static Owners owners;
    return owners;
}

void SetOwner(HIMAGELIST handle, CImageList* owner)
{
    Owners& o = OwnerTable();
    std::lock_guard<std::mutex> guard(o.lock);
    // A non-null owner replaces any earlier entry for the handle; null removes the entry.
    if (owner)
        o.map[handle] = owner;
    else
        o.map.erase(handle);
}
} // namespace

CImageList::~CImageList()
{
    DeleteImageList();
}

BOOL CImageList::Attach(HIMAGELIST hImageList)
{
    // Refuses a null handle or a wrapper that already holds one, and then registers nothing.
    if (m_hImageList || !hImageList)
        return FALSE;
    m_hImageList = hImageList;
    SetOwner(hImageList, this);
    return TRUE;
}

HIMAGELIST CImageList::Detach()
{
    HIMAGELIST handle = m_hImageList;
    // Unregisters before clearing, so FromHandle stops finding this object once it lets go.
    if (handle)
        SetOwner(handle, nullptr);
    m_hImageList = nullptr;
    return handle;
}

CImageList* CImageList::FromHandle(HIMAGELIST hImageList)
{
    Owners& o = OwnerTable();
    std::lock_guard<std::mutex> guard(o.lock);
    const auto it = o.map.find(hImageList);
    return it == o.map.end() ? nullptr : it->second;
}

BOOL CImageList::DeleteImageList()
{
    HIMAGELIST handle = Detach();
    // Detach runs first, so the table entry is gone before the list is destroyed. An empty wrapper
    // returns FALSE.
    return handle ? ImageList_Destroy(handle) : FALSE;
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow)
{
    return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask)
{
    return Create(MAKEINTRESOURCE(nBitmapID), cx, nGrow, crMask);
}

BOOL CImageList::Create(LPCTSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask)
{
    // Checked before loading, so no list is created when this wrapper is already in use.
    if (m_hImageList)
        return FALSE;
    HIMAGELIST handle = ImageList_LoadBitmapW(nullptr, lpszBitmapID, cx, nGrow, crMask);
    return handle ? Attach(handle) : FALSE;
}

int CImageList::GetImageCount() const
{
    return ImageList_GetImageCount(m_hImageList);
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask)
{
    // Returns the new image's index, or -1 when no image bitmap is given. The mask bitmap is
    // optional.
    return pbmImage
               ? ImageList_Add(m_hImageList, *pbmImage, pbmMask ? static_cast<HBITMAP>(*pbmMask) : nullptr)
               : -1;
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    return pbmImage ? ImageList_AddMasked(m_hImageList, *pbmImage, crMask) : -1;
}

BOOL CImageList::Remove(int nImage)
{
    return ImageList_Remove(m_hImageList, nImage);
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle)
{
    // A null DC fails without drawing. Otherwise nImage is drawn at pt on the DC's raw handle.
    return pDC ? ImageList_Draw(m_hImageList, nImage, pDC->m_hDC, pt.x, pt.y, nStyle) : FALSE;
}

COLORREF CImageList::SetBkColor(COLORREF cr)
{
    return ImageList_SetBkColor(m_hImageList, cr);
}
COLORREF CImageList::GetBkColor() const
{
    return ImageList_GetBkColor(m_hImageList);
}
