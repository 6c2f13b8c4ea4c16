/*
 * Builds and runs the status-item setup dialog. OnInitDialog sets the title, the OK button and the
 * check-box state images, then FillTree turns the static group table into one root item per group
 * with that group's items below it. Every tree item carries its id as item data, which FindItem
 * and OnTreeCheckChanged read back. A check change from the tree arrives as WM_TREE_CHECK_CHANGED
 * and goes straight into the settings store's hidden set. The main window is then told to rebuild
 * the chooser.
 */
#include "telemetry/DlgStautsWndSetup.h"

#include <iterator>
#include <string>

#include "platform/afx/DataExchange.h"
#include "res/Resource.h"

#include "common/Language.h"
#include "shell/MainServices.h"
#include "shell/Messages.h"
#include "shell/Setting.h"
#include "uikit/TreeCheck.h"

namespace
{
// One row of the tree. nId is stored as the tree item's data and is the key the settings store
// hides or shows. With bCheckBox false, no check state is ever set on the item and the settings
// store is never asked about it.
struct SETUP_ITEM
{
    int nId;
    int nText; // language text; 0 for the fixed "IO"
    bool bCheckBox;
};

// A root item of the tree: nId and nText work as for an item, and pItems with nItems are the
// children, inserted below it in table order.
struct SETUP_GROUP
{
    int nId;
    int nText;
    const SETUP_ITEM* pItems;
    int nItems;
};

// The chart kinds of the chart chooser, grouped as it shows them. The speed chart is
// always offered there, so it has no check box here.
constexpr SETUP_ITEM kVehicle[] = {
    {2002, 10318, false}, {2003, 10316, true}, {2004, 10317, true}, {2005, 0, true}, {2001, 10322, true},
};
constexpr SETUP_ITEM kEnvironment[] = {{3001, 10323, true}, {3002, 10324, true}};
constexpr SETUP_ITEM kEngine[] = {
    {4001, 10325, true}, {4002, 10326, true}, {4003, 10327, true}, {4004, 10328, true}, {4005, 10329, true},
};
// Group ids share the item-data space with item ids, so FindItem can return a group as well. All
// ids in these tables are distinct.
constexpr SETUP_GROUP kGroups[] = {
    {1000, 10319, kVehicle, static_cast<int>(std::size(kVehicle))},
    {1001, 10320, kEnvironment, static_cast<int>(std::size(kEnvironment))},
    {1002, 10321, kEngine, static_cast<int>(std::size(kEngine))},
};

constexpr int kTitleText = 10330;
constexpr int kOkText = 10001;
} // namespace

IMPLEMENT_DYNAMIC(CDlgStautsWndSetup, CDialog)

BEGIN_MESSAGE_MAP(CDlgStautsWndSetup, CDlgPopupBase)
    ON_MESSAGE(WM_TREE_CHECK_CHANGED, OnTreeCheckChanged)
END_MESSAGE_MAP()

CDlgStautsWndSetup::CDlgStautsWndSetup() : CDlgPopupBase(IDD, nullptr)
{
}

CDlgStautsWndSetup::~CDlgStautsWndSetup() = default;

void CDlgStautsWndSetup::DoDataExchange(CDataExchange* pDX)
{
    CDlgPopupBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDC_STATUS_SETUP_TREE, m_tree);
}

BOOL CDlgStautsWndSetup::OnInitDialog()
{
    // The base call comes first because MFC dialog initialisation runs the data exchange, which
    // attaches m_btnOK and m_tree to their controls before they are used below.
    CDlgPopupBase::OnInitDialog();
    CLanguage* texts = CLanguage::GetInstance();
    SetWindowText(texts->GetText(kTitleText).c_str());
    m_btnOK.SetImages(nullptr, nullptr);
    m_btnOK.SetText(texts->GetText(kOkText).c_str());
    // If the image list cannot be created, the tree is left without state images and the rest of
    // the setup still runs.
    if (m_images.Create(kCheckImages, kCheckImageSize, 1, RGB(255, 255, 255)))
        m_tree.SetImageList(&m_images, TVSIL_STATE);
    // The tree reports check clicks with this dialog's WM_TREE_CHECK_CHANGED, which the message
    // map routes to OnTreeCheckChanged.
    m_tree.m_nMsgCheck = WM_TREE_CHECK_CHANGED;
    FillTree();
    return TRUE;
}

// The hidden set is read only while the tree is built. A shielded item starts unchecked and any
// other check-box item starts checked; for example, if 3002 is shielded, the second item of the
// second group starts unchecked. Each group is expanded after its children are in.
void CDlgStautsWndSetup::FillTree()
{
    CLanguage* texts = CLanguage::GetInstance();
    CSetting* setting = CSetting::GetInstance();
    for (const SETUP_GROUP& group : kGroups) {
        const HTREEITEM parent = AddItem(texts->GetText(group.nText), group.nId, TVI_ROOT);
        for (int i = 0; i < group.nItems; ++i) {
            const SETUP_ITEM& item = group.pItems[i];
            // An nText of 0 has no language text, so the fixed label is used instead.
            const std::wstring text = item.nText ? texts->GetText(item.nText) : std::wstring(L"IO");
            const HTREEITEM added = AddItem(text, item.nId, parent);
            if (item.bCheckBox) {
                const UINT state =
                    setting->IsStatusShielded(item.nId) ? TreeCheck::kUnchecked : TreeCheck::kChecked;
                m_tree.SetCheckState(added, INDEXTOSTATEIMAGEMASK(state), TVIS_STATEIMAGEMASK, TRUE);
            }
        }
        m_tree.Expand(parent, TVE_EXPAND);
    }
}

// Returns null when the insert fails. Otherwise the item carries id as its data, which FindItem
// and OnTreeCheckChanged read back as an int.
HTREEITEM CDlgStautsWndSetup::AddItem(const std::wstring& text, int id, HTREEITEM parent)
{
    const HTREEITEM item = m_tree.InsertItem(text.c_str(), parent);
    if (item)
        m_tree.SetItemData(item, static_cast<DWORD_PTR>(id));
    return item;
}

// Paints only the bottom band, inset one pixel on the left, the right and the bottom of the client
// area.
void CDlgStautsWndSetup::OnPaintEx(HDC hdc)
{
    RECT client{};
    GetClientRect(&client);
    DrawBottomBand(client.left + 1, client.top, client.right - 1, client.bottom - 1, hdc);
}

// Searches two levels only, the groups and their direct children, which is the shape FillTree
// builds. The first match in tree order wins.
HTREEITEM CDlgStautsWndSetup::FindItem(int id)
{
    for (HTREEITEM group = m_tree.GetRootItem(); group; group = m_tree.GetNextSiblingItem(group)) {
        if (static_cast<int>(m_tree.GetItemData(group)) == id)
            return group;
        for (HTREEITEM item = m_tree.GetChildItem(group); item; item = m_tree.GetNextSiblingItem(item))
            if (static_cast<int>(m_tree.GetItemData(item)) == id)
                return item;
    }
    return nullptr;
}

// wParam carries the item and lParam its new check state. A state that is neither checked nor
// unchecked changes no setting, but the main window is still notified.
LRESULT CDlgStautsWndSetup::OnTreeCheckChanged(WPARAM wParam, LPARAM lParam)
{
    const HTREEITEM item = reinterpret_cast<HTREEITEM>(wParam);
    if (!item)
        return 0;
    // The changed item becomes the selected one before the setting is written.
    m_tree.SelectItem(item);
    const int id = static_cast<int>(m_tree.GetItemData(item));
    CSetting* setting = CSetting::GetInstance();
    if (lParam == TreeCheck::kChecked)
        setting->UnshieldStatus(id);
    else if (lParam == TreeCheck::kUnchecked)
        setting->ShieldStatus(id);
    // The main window rebuilds the chart chooser from the hidden set.
    if (CMainServices* services = GetMainServices())
        ::SendMessage(services->GetMainHwnd(), WM_STATUS_SETUP_CHANGED, 0, 0);
    return 0;
}
