/*
 * OnInitDialog turns m_nAlarmMask into a tree whose root holds an alarm node and one box per named
 * type, each carrying its type's bit as item data. OnOK walks the root's children, ORs in the data
 * of the checked boxes, and stores the result back in m_nAlarmMask before closing.
 */
#include "telemetry/DlgAlarmType.h"

#include <string>

#include "platform/afx/DataExchange.h"
#include "common/Language.h"
#include "res/Resource.h"

namespace
{
enum
{
    kTextTitle = 10018,
    kTextOk = 10001,
    kTextAlarm = 10160,
    kTextFirstType = 40000,
};
// The check-box pictures: 13 pixels a box, white shows the tree.
constexpr UINT kCheckImages = 186;
constexpr int kCheckImageWidth = 13;
constexpr UINT kUnchecked = 1;
constexpr UINT kChecked = 3;

} // namespace

// The popup bases keep no class information of their own.
IMPLEMENT_DYNAMIC(CDlgAlarmType, CDialog)

BEGIN_MESSAGE_MAP(CDlgAlarmType, CDlgPopupBase)
    ON_MESSAGE(WM_TREE_CHECK_CHANGED, OnTreeCheckChanged)
END_MESSAGE_MAP()

CDlgAlarmType::CDlgAlarmType(CWnd* pParent) : CDlgPopupBase(IDD, pParent)
{
    // The template is registered once, by the first instance that finds none under IDD.
    if (AfxFindDialogTemplate(IDD) == nullptr)
        AfxRegisterDialogTemplate(&vantor::res::kDlgAlarmType);
}

CDlgAlarmType::~CDlgAlarmType() = default;

void CDlgAlarmType::DoDataExchange(CDataExchange* pDX)
{
    CDlgPopupBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDC_TREE, m_tree);
}

BOOL CDlgAlarmType::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    SetWindowText(LangText(kTextTitle).GetString());
    // No picture files: the style folder's default button skin.
    m_btnOK.SetImages(nullptr, nullptr);
    m_btnOK.SetText(LangText(kTextOk).GetString());
    m_btnOK.ShowWindow(SW_SHOW);
    m_imgState.Create(kCheckImages, kCheckImageWidth, 1, RGB(255, 255, 255));
    m_tree.SetImageList(&m_imgState, TVSIL_STATE);
    // The tree reports every state it sets, also while the items are added.
    m_tree.m_nMsgCheck = WM_TREE_CHECK_CHANGED;

    const HTREEITEM root = m_tree.InsertItem(LangText(kTextTitle).GetString(), TVI_ROOT);
    m_tree.SetItemData(root, 0);
    m_tree.SetCheckState(root, INDEXTOSTATEIMAGEMASK(kUnchecked), TVIS_STATEIMAGEMASK, TRUE);
    const HTREEITEM alarm = m_tree.InsertItem(LangText(kTextAlarm).GetString(), root);
    m_tree.SetItemData(alarm, 1);
    // Read as unsigned so bit 31 tests like the others. A mask of 10 (bits 1 and 3) checks types 1
    // and 3, and -1 checks every box.
    const unsigned int mask = static_cast<unsigned int>(m_nAlarmMask);
    for (int n = 1; n <= kLastType; ++n) {
        const CString name = LangText(kTextFirstType + n);
        // A type with no language text gets no box, so OnOK can neither set its bit nor count it
        // as unchecked.
        if (name.IsEmpty())
            continue;
        const HTREEITEM item = m_tree.InsertItem(name, root);
        m_tree.SetItemData(item, static_cast<DWORD_PTR>(1u << n));
        const UINT state = ((mask >> n) & 1u) ? kChecked : kUnchecked;
        m_tree.SetCheckState(item, INDEXTOSTATEIMAGEMASK(state), TVIS_STATEIMAGEMASK, TRUE);
    }
    m_tree.Expand(root, TVE_EXPAND);
    return TRUE;
}

LRESULT CDlgAlarmType::OnTreeCheckChanged(WPARAM wParam, LPARAM)
{
    // Selects the item whose box changed; a zero handle is ignored.
    if (wParam != 0)
        m_tree.SelectItem(reinterpret_cast<HTREEITEM>(wParam));
    return 0;
}

void CDlgAlarmType::OnOK()
{
    // Unsigned, so that type 31 is bit 31 and not a sign.
    unsigned int mask = 1;
    bool anyUnchecked = false;
    const HTREEITEM root = m_tree.GetRootItem();
    for (HTREEITEM item = root ? m_tree.GetChildItem(root) : nullptr; item;
         item = m_tree.GetNextSiblingItem(item)) {
        // States other than checked and unchecked, such as a node never given a box, count as
        // neither.
        const UINT state = m_tree.GetCheckIndex(item);
        if (state == kChecked)
            mask |= static_cast<unsigned int>(m_tree.GetItemData(item));
        else if (state == kUnchecked)
            anyUnchecked = true;
    }
    // With types 2 and 5 checked and the rest unchecked, the result is 1 | 4 | 32 = 37. With no
    // box unchecked, the answer is -1 whatever bits were set.
    m_nAlarmMask = anyUnchecked ? static_cast<int>(mask) : -1;
    EndDialog(IDOK);
}
