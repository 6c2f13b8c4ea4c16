// The tree-view class on QTreeWidget. Input reaches the window procedure as
// messages (the viewport's mouse events are handed to the control's window),
// so a subclass sees every press before the tree acts on it. Check boxes are
// state images 1 (unchecked), 2 (partly checked), 3 (checked), shown with the
// item view's check indicator; 0 shows none. A tree given a state image list
// draws the item's image from it instead, where hit testing finds it.
//
// Label editing puts an EDIT window over the label; the parent hears of the
// begin and the end and decides whether the new text is taken.
//
// Custom drawing: the parent draws each row into a picture of the client
// area. When it skips the default drawing the tree still draws the lines and
// the check box and leaves only the label to the parent, so a selected item
// keeps its box.

#include <optional>
#include <functional>
#include <unordered_map>
#include <vector>

#include <QApplication>
#include <QPainter>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>

#include "platform/win/GdiBridge.h"
#include "platform/win/MsgQueue.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinImageList.h"
#include "platform/win/WinTreeView.h"
#include "platform/win/WndInternal.h"
#include "platform/win/WndTable.h"

using namespace vantor::win;

namespace
{
// The handle number lives under kHandleRole, the caller's lParam under kParamRole, and the raw
// state bits under kStateRole. Insert starts kStateRole at 0, and ApplyState only ever replaces
// the state image bits, so kStateRole holds nothing but those bits.
constexpr int kHandleRole = Qt::UserRole + 1;
constexpr int kParamRole = Qt::UserRole + 2;
constexpr int kStateRole = Qt::UserRole + 3;

// Maps a state image index to a Qt check state: 3 gives Checked, 2 gives PartiallyChecked, and
// every other value, 1 included, gives Unchecked. Index 0 never gets here, because ApplyState
// removes the check role for it instead.
Qt::CheckState CheckOf(UINT index)
{
    return index == 3 ? Qt::Checked : index == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}

// Declared ahead of TreeWidget because paintEvent and drawRow send custom draw notices through it.
LRESULT Notify(HWND hwnd, NMHDR* header, UINT code);

// The order of a sort in progress (UI thread only); null outside a sort.
const std::function<bool(const QTreeWidgetItem&, const QTreeWidgetItem&)>* g_sortLess = nullptr;

// Items sort by the order the sort message gives, through the item view's
// own sort, which keeps handles, expansion and selection.
class TreeItem : public QTreeWidgetItem
{
public:
    // While SortChildren runs, g_sortLess decides the order. Outside a sort, the base comparison
    // of QTreeWidgetItem applies.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        return g_sortLess ? (*g_sortLess)(*this, other) : QTreeWidgetItem::operator<(other);
    }
};

// The EDIT class's own procedure, under the label editor's.
WNDPROC g_editBase = nullptr;

// Pixels between a state image and the label.
constexpr int kStateGap = 3;

// Declared ahead so the delegate can hold a pointer to the tree; the delegate's methods are
// defined after TreeWidget is complete.
class TreeWidget;

// With a state image list the item's state image takes the check
// indicator's place: room left of the label, drawn from the list.
class StateImageDelegate : public QStyledItemDelegate
{
public:
    // The tree is passed twice: once as the tree whose state images are read, and once as the Qt
    // parent that owns and deletes the delegate.
    StateImageDelegate(TreeWidget* tree, QObject* owner) : QStyledItemDelegate(owner), m_tree(tree) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    // Used only for ItemOf, StateImageRect and DrawStateImage, which give the delegate the tree's
    // state image list and item lookup.
    TreeWidget* m_tree;
};

// Holds the item map behind the HTREEITEM handles, the image lists, and the press and edit state.
// The free message handlers below read and change all of these directly.
class TreeWidget : public QTreeWidget
{
public:
    // The header is hidden and there is one stretched column, so the single column fills the width
    // like a plain tree.
    TreeWidget(HWND hwnd, QWidget* parent) : QTreeWidget(parent), m_hwnd(hwnd)
    {
        setHeaderHidden(true);
        setColumnCount(1);
        header()->setStretchLastSection(true);
        // Viewport mouse events are rerouted through eventFilter. Mouse tracking makes moves
        // without a pressed button arrive as well, so WM_MOUSEMOVE sees every move.
        viewport()->installEventFilter(this);
        viewport()->setMouseTracking(true);
        // The delegate is what puts state images in place of the check indicator.
        setItemDelegate(new StateImageDelegate(this, this));
        editTimer.setSingleShot(true);
        // When the timer fires, the pending label edit starts only if the item still exists and is
        // still the current item. A deletion or a selection change during the wait therefore drops
        // the edit. The pending handle is cleared either way.
        connect(&editTimer, &QTimer::timeout, this, [this] {
            if (editPending && Find(editPending) && Find(editPending) == currentItem())
                SendMessage(m_hwnd, TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(editPending));
            editPending = nullptr;
        });
    }

    // Handles count up from 1 because m_lastHandle is incremented before use, so no item gets a
    // null handle and no handle is reused after a deletion. The number is also stored in the item,
    // so HandleOf needs no map search.
    HTREEITEM Add(QTreeWidgetItem* item)
    {
        const auto handle = reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(++m_lastHandle));
        item->setData(0, kHandleRole, QVariant::fromValue(static_cast<quintptr>(m_lastHandle)));
        m_items[handle] = item;
        return handle;
    }

    // Null for a handle that was never made or whose item is gone.
    QTreeWidgetItem* Find(HTREEITEM handle) const
    {
        // Only handles still in the map resolve. Forget erases an item before it is deleted, so a
        // stale handle yields null, not a dangling pointer.
        const auto it = m_items.find(handle);
        return it == m_items.end() ? nullptr : it->second;
    }

    // Reads the number back from the item's data. A null item, or an item that carries no handle
    // role, gives a null handle.
    static HTREEITEM HandleOf(const QTreeWidgetItem* item)
    {
        return item ? reinterpret_cast<HTREEITEM>(
                          static_cast<ULONG_PTR>(item->data(0, kHandleRole).value<quintptr>()))
                    : nullptr;
    }

    // Drops the item and all its descendants from the map, depth first. It does not delete
    // anything; Delete calls it right before deleting the item.
    void Forget(QTreeWidgetItem* item)
    {
        for (int i = 0; i < item->childCount(); ++i)
            Forget(item->child(i));
        m_items.erase(HandleOf(item));
    }

    // The client rectangles of an item's parts; false when it is not shown.
    bool Parts(QTreeWidgetItem* item, QRect* row, QRect* check, QRect* label)
    {
        // An invalid index or an empty visual rectangle means the item has no place on screen, and
        // then no part rectangle is produced.
        const QModelIndex index = indexFromItem(item);
        QRect rect = visualRect(index);
        if (!index.isValid() || rect.isEmpty())
            return false;
        // The style option is set up as for painting, so the style's sub-element rectangles match
        // where the delegate actually draws.
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.rect = rect;
        option.text = item->text(0);
        option.features |= QStyleOptionViewItem::HasDisplay;
        const QVariant checkData = item->data(0, Qt::CheckStateRole);
        // With a state image, the label starts past the image and the gap, and no check indicator
        // is declared. Otherwise a check role value adds the indicator, so the style leaves room
        // for it.
        const QRect stateRect = StateImageRect(item, rect);
        if (stateRect.isValid())
            option.rect.setLeft(stateRect.right() + 1 + kStateGap);
        else if (checkData.isValid()) {
            option.features |= QStyleOptionViewItem::HasCheckIndicator;
            option.checkState = static_cast<Qt::CheckState>(checkData.toInt());
        }
        // The style works in viewport coordinates; adding the viewport's position turns them into
        // the window's client coordinates, which is what callers of this window expect.
        const QPoint offset = viewport()->pos();
        if (check)
            *check = stateRect.isValid() ? stateRect.translated(offset)
                     : checkData.isValid()
                         ? style()
                               ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this)
                               .translated(offset)
                         : QRect();
        if (label) {
            QRect text = style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
            // The text rectangle is cut to the text's advance plus 6 pixels, so hit tests and the
            // editor hug the label. For example, a 40-pixel text in a 200-pixel cell gives a
            // 46-pixel label.
            text.setWidth(std::min(text.width(), fontMetrics().horizontalAdvance(option.text) + 6));
            *label = text.translated(offset);
        }
        if (row)
            *row = QRect(0, rect.top(), viewport()->width(), rect.height()).translated(offset);
        return true;
    }

    // Where an item's state image goes in viewport coordinates (itemRect is
    // its visual rectangle); invalid when the tree has no state images or the
    // item carries none, and then the check indicator stands in.
    QRect StateImageRect(const QTreeWidgetItem* item, const QRect& itemRect) const
    {
        int cx = 0, cy = 0;
        // The state image index sits in the TVIS_STATEIMAGEMASK bits; shifting by 12 turns stored
        // bits 0x2000 into index 2.
        const UINT index = (item->data(0, kStateRole).toUInt() & TVIS_STATEIMAGEMASK) >> 12;
        // No index, no state list, or a failed size query means there is no state image, and the
        // check indicator path is used instead.
        if (!index || !stateImages || !ImageList_GetIconSize(stateImages, &cx, &cy))
            return QRect();
        // The image sits at the item's left edge, centred vertically. For a 20-pixel row and a
        // 16-pixel image, its top is 2 pixels below the row's top.
        return QRect(itemRect.left(), itemRect.top() + (itemRect.height() - cy) / 2, cx, cy);
    }

    // Draws the item's state image from the state list into its place.
    void DrawStateImage(QPainter* painter, const QTreeWidgetItem* item, const QRect& place) const
    {
        // The painter state is saved around the GDI bridge, so whatever the DC does to it does not
        // leak into the rest of the row's painting.
        painter->save();
        // When no DC can be made for the painter, nothing is drawn and the label still follows.
        if (HDC dc = vantor::gdi::CreateDcForPainter(painter, painter->device())) {
            const UINT index = (item->data(0, kStateRole).toUInt() & TVIS_STATEIMAGEMASK) >> 12;
            // The state index is used directly as the position in the image list.
            ImageList_Draw(stateImages, static_cast<int>(index), dc, place.left(), place.top(), ILD_NORMAL);
            vantor::gdi::ReleaseBridgeDc(dc);
        }
        painter->restore();
    }

    // Exposes the protected itemFromIndex to StateImageDelegate.
    QTreeWidgetItem* ItemOf(const QModelIndex& index) const { return itemFromIndex(index); }

    // Rows take their new sizes at once, so rectangles asked next are right.
    void Relayout()
    {
        // Forces the rows to lay out again at once, so sizeHint's state image room takes effect
        // before the next rectangle query. TVM_SETIMAGELIST calls this.
        doItemsLayout();
        viewport()->update();
    }

    // Flags start at zero. Any point outside the viewport gets only position flags and a null
    // handle; a corner point gets two, for example TVHT_ABOVE together with TVHT_TOLEFT.
    HTREEITEM HitTest(QPoint client, UINT* flags)
    {
        *flags = 0;
        // Hit testing works in viewport coordinates, while the point arrives in client
        // coordinates.
        const QPoint inView = client - viewport()->pos();
        if (inView.y() < 0)
            *flags |= TVHT_ABOVE;
        else if (inView.y() >= viewport()->height())
            *flags |= TVHT_BELOW;
        if (inView.x() < 0)
            *flags |= TVHT_TOLEFT;
        else if (inView.x() >= viewport()->width())
            *flags |= TVHT_TORIGHT;
        if (*flags)
            return nullptr;
        QTreeWidgetItem* item = itemAt(inView);
        QRect row, check, label;
        // A point inside the viewport but on no shown item reports TVHT_NOWHERE.
        if (!item || !Parts(item, &row, &check, &label)) {
            *flags = TVHT_NOWHERE;
            return nullptr;
        }
        // itemLeft is the client x of the item's cell after its indentation; the expand button
        // zone is the one indentation width to its left.
        const int itemLeft = visualRect(indexFromItem(item)).left() + viewport()->pos().x();
        // The tests run in order, and the first match wins: state icon, label, right of the label,
        // button, indent. With an indentation of 20 and itemLeft 60, an x in 40 to 59 on an item
        // with children is the button; a leaf there is indent.
        if (check.contains(client))
            *flags = TVHT_ONITEMSTATEICON;
        else if (label.contains(client))
            *flags = TVHT_ONITEMLABEL;
        else if (client.x() >= label.right())
            *flags = TVHT_ONITEMRIGHT;
        else if (client.x() < itemLeft && client.x() >= itemLeft - indentation() && item->childCount() > 0)
            *flags = TVHT_ONITEMBUTTON;
        else
            *flags = TVHT_ONITEMINDENT;
        return HandleOf(item);
    }

    // The label being edited and its editor (an EDIT window, child of the tree).
    HWND editHwnd = nullptr;
    // Null when no edit is open; BeginEdit sets it together with editHwnd, and EndEdit clears
    // both.
    HTREEITEM editItem = nullptr;
    // A click on the selected item's label edits it once no double click followed.
    QTimer editTimer;
    // Handle whose delayed label edit is waiting on editTimer.
    HTREEITEM editPending = nullptr;
    // True only when a single press landed on the item that was already current. A click that only
    // selects an item therefore never starts an edit.
    bool pressWasSelected = false;

    // The press that a click or a drag starts from.
    HTREEITEM pressItem = nullptr;
    // Hit test flags of the last press. Any press sets them nonzero, and WM_LBUTTONUP clears them,
    // so zero means there is no press to finish.
    UINT pressFlags = 0;
    // Client point of the press, used for the drag distance and as the drag notice's point.
    QPoint pressAt;
    // Set once TVN_BEGINDRAG has gone out, so a drag sends only one begin notice and its button
    // release is not taken as a click.
    bool dragging = false;
    // Only stored and handed back through the image list messages.
    HIMAGELIST normalImages = nullptr;
    // Not owned here, never destroyed here; while it is set, items with a state index draw from it
    // instead of the check indicator.
    HIMAGELIST stateImages = nullptr;

protected:
    // Before each paint, the parent gets CDDS_PREPAINT for the whole client area. Only a reply
    // with CDRF_NOTIFYITEMDRAW makes drawRow ask per item during this paint.
    void paintEvent(QPaintEvent* event) override
    {
        NMTVCUSTOMDRAW cd{};
        cd.nmcd.dwDrawStage = CDDS_PREPAINT;
        const QRect all = rect();
        // A Win32 RECT's right and bottom are exclusive, while QRect's right() and bottom() are
        // inclusive. A 200-pixel-wide widget gives right() 199 and RECT right 200.
        cd.nmcd.rc = RECT{all.left(), all.top(), all.right() + 1, all.bottom() + 1};
        m_itemDraw = (Notify(m_hwnd, &cd.nmcd.hdr, NM_CUSTOMDRAW) & CDRF_NOTIFYITEMDRAW) != 0;
        QTreeWidget::paintEvent(event);
    }

    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override
    {
        QTreeWidgetItem* item = itemFromIndex(index);
        // Without item drawing requested, or for an index with no item, the row is drawn the plain
        // Qt way.
        if (!m_itemDraw || !item) {
            QTreeWidget::drawRow(painter, option, index);
            return;
        }
        // The parent draws in client coordinates, on a picture of the client area.
        QImage picture(size(), QImage::Format_ARGB32_Premultiplied);
        // The picture starts transparent, so areas the parent leaves alone let the tree's own
        // drawing show.
        picture.fill(Qt::transparent);
        // The DC may be null. The notice still goes out, only without a font selected.
        HDC dc = DcForImage(&picture);
        NMTVCUSTOMDRAW cd{};
        cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
        cd.nmcd.hdc = dc;
        // The row is shifted into client coordinates to match the picture the parent draws on.
        const QRect row = option.rect.translated(viewport()->pos());
        cd.nmcd.rc = RECT{row.left(), row.top(), row.right() + 1, row.bottom() + 1};
        cd.nmcd.dwItemSpec = reinterpret_cast<DWORD_PTR>(HandleOf(item));
        // Selected means current; focus is reported only while the tree itself has the keyboard
        // focus.
        cd.nmcd.uItemState = (currentItem() == item ? CDIS_SELECTED : 0u) |
                             (hasFocus() && currentItem() == item ? CDIS_FOCUS : 0u);
        cd.nmcd.lItemlParam = static_cast<LPARAM>(item->data(0, kParamRole).value<qintptr>());
        cd.clrText = GetSysColor(COLOR_WINDOWTEXT);
        cd.clrTextBk = GetSysColor(COLOR_WINDOW);
        // iLevel counts ancestors: a top-level item is 0 and its child is 1.
        for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
            ++cd.iLevel;
        // The parent draws with the tree's font, as the control's own DC would hold it.
        HFONT ownFont = nullptr;
        // The font set by WM_SETFONT wins. Failing that, one is made from the widget's font and
        // deleted once the notice returns.
        if (dc) {
            WndEntry* e = Lookup(m_hwnd);
            if (e && e->font)
                SelectObject(dc, e->font);
            else if ((ownFont = vantor::gdi::CreateFontFromQFont(font())))
                SelectObject(dc, ownFont);
        }
        // The reply's CDRF_SKIPDEFAULT bit decides which branch below runs.
        const LRESULT answer = Notify(m_hwnd, &cd.nmcd.hdr, NM_CUSTOMDRAW);
        ReleaseBridge(dc);
        if (ownFont)
            DeleteObject(ownFont);
        // The picture is in client coordinates, and the painter is in viewport coordinates, so the
        // picture is drawn shifted by minus the viewport's position.
        const QPoint origin = -viewport()->pos();
        painter->save();
        // Only this row's band of the full-size picture is shown.
        painter->setClipRect(option.rect);
        if (answer & CDRF_SKIPDEFAULT) {
            // Lines and the check box are the tree's; the rest is the parent's.
            const QRect itemRect = visualRect(index);
            // Branch lines are drawn in the band from x 0 to the item's left edge, the area where
            // the tree draws its lines.
            drawBranches(painter, QRect(0, option.rect.top(), itemRect.left(), option.rect.height()), index);
            QRect check;
            QStyleOptionViewItem box = option;
            const QRect stateRect = StateImageRect(item, visualRect(index));
            if (stateRect.isValid())
                DrawStateImage(painter, item, stateRect);
            else if (const_cast<TreeWidget*>(this)->Parts(item, nullptr, &check, nullptr) &&
                     check.isValid()) {
                // Parts returns client coordinates, so the box is shifted back by origin into the
                // painter's viewport coordinates.
                box.rect = check.translated(origin);
                box.state = QStyle::State_Enabled;
                const Qt::CheckState state =
                    static_cast<Qt::CheckState>(item->data(0, Qt::CheckStateRole).toInt());
                box.state |= state == Qt::Checked            ? QStyle::State_On
                             : state == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                             : QStyle::State_Off;
                style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, this);
            }
            // The parent's picture goes on last, over the lines and box.
            painter->drawImage(origin, picture);
        } else {
            // The default label covers what the parent drew under it, as its own background would.
            painter->drawImage(origin, picture);
            QRect label;
            if (const_cast<TreeWidget*>(this)->Parts(item, nullptr, nullptr, &label))
                painter->fillRect(label.translated(origin), palette().brush(QPalette::Base));
            QTreeWidget::drawRow(painter, option, index);
        }
        painter->restore();
    }

    // Only the viewport is filtered; everything else goes to the base class.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object != viewport())
            return QTreeWidget::eventFilter(object, event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            // The control's window hears it, in its own client coordinates.
            auto* me = static_cast<QMouseEvent*>(event);
            // The event is rebuilt with its position shifted into the widget's client coordinates
            // and sent to the tree itself. Returning true keeps the item view's own viewport mouse
            // handling from running, so selection, expansion and check changes come only from the
            // window procedure.
            QMouseEvent moved(me->type(), me->position() + viewport()->pos(), me->globalPosition(),
                              me->button(), me->buttons(), me->modifiers());
            QCoreApplication::sendEvent(this, &moved);
            return true;
        }
        // Context menu events are dropped; right clicks reach the parent as NM_RCLICK from
        // WM_RBUTTONUP.
        case QEvent::ContextMenu:
            return true;
        default:
            return QTreeWidget::eventFilter(object, event);
        }
    }

private:
    HWND m_hwnd;
    // Set anew by every paintEvent from the parent's prepaint reply, and read by drawRow during
    // that same paint.
    bool m_itemDraw = false;
    // Live handles only; Forget removes them.
    std::unordered_map<HTREEITEM, QTreeWidgetItem*> m_items;
    // Last handle issued; Add increments it before use.
    ULONG_PTR m_lastHandle = 0;
};

// The check indicator is removed for items that draw a state image, so the style does not draw
// both. A 1-by-1 rectangle is passed because only the result's validity matters here.
void StateImageDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QTreeWidgetItem* item = m_tree->ItemOf(index);
    if (item && m_tree->StateImageRect(item, QRect(0, 0, 1, 1)).isValid())
        option->features &= ~QStyleOptionViewItem::HasCheckIndicator;
}

// Items without a state image paint as usual. Otherwise the image is drawn and the label painted
// to its right: a 16-pixel image at x 40 ends at right() 55, so the label starts at 55 + 1 + 3 =
// 59.
void StateImageDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    const QTreeWidgetItem* item = m_tree->ItemOf(index);
    const QRect place = item ? m_tree->StateImageRect(item, option.rect) : QRect();
    if (!place.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    m_tree->DrawStateImage(painter, item, place);
    QStyleOptionViewItem label = option;
    label.rect.setLeft(place.right() + 1 + kStateGap);
    QStyledItemDelegate::paint(painter, label, index);
}

// A state image widens the hint by its width plus the gap and makes the row at least 2 pixels
// taller than the image. A base hint 18 tall with a 16-pixel image stays 18.
QSize StateImageDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QTreeWidgetItem* item = m_tree->ItemOf(index);
    const QRect place = item ? m_tree->StateImageRect(item, QRect(0, 0, 1, 1)) : QRect();
    if (place.isValid()) {
        size.rwidth() += place.width() + kStateGap;
        size.setHeight(std::max(size.height(), place.height() + 2));
    }
    return size;
}

// Null when the window has no entry or its widget is not a TreeWidget; TreeProc then falls back to
// DefWindowProc.
TreeWidget* TreeOf(HWND hwnd)
{
    WndEntry* e = Lookup(hwnd);
    return e ? dynamic_cast<TreeWidget*>(e->widget) : nullptr;
}

// A null item gives an all-zero TVITEM. Otherwise it holds the handle, lParam and stored state,
// with stateMask limited to the state image bits, because only those are stored.
TVITEM Describe(const QTreeWidgetItem* item)
{
    TVITEM out{};
    if (!item)
        return out;
    out.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
    out.hItem = TreeWidget::HandleOf(item);
    out.lParam = static_cast<LPARAM>(item->data(0, kParamRole).value<qintptr>());
    out.state = item->data(0, kStateRole).toUInt();
    out.stateMask = TVIS_STATEIMAGEMASK;
    return out;
}

// Stamps the header with the tree's window, its id and the code, and sends WM_NOTIFY to the
// parent. The parent's reply is the result; with no entry or no parent it is 0.
LRESULT Notify(HWND hwnd, NMHDR* header, UINT code)
{
    WndEntry* e = Lookup(hwnd);
    if (!e)
        return 0;
    header->hwndFrom = hwnd;
    header->idFrom = e->id;
    header->code = code;
    HWND parent = GetParent(hwnd);
    return parent
               ? SendMessage(parent, WM_NOTIFY, static_cast<WPARAM>(e->id), reinterpret_cast<LPARAM>(header))
               : 0;
}

// For notices that carry nothing beyond the header.
LRESULT NotifyPlain(HWND hwnd, UINT code)
{
    NMHDR header{};
    return Notify(hwnd, &header, code);
}

// Old and new items go in as Describe builds them. The point defaults to (0, 0) when no drag point
// is given.
void NotifyTree(HWND hwnd, UINT code, UINT action, const QTreeWidgetItem* oldItem,
                const QTreeWidgetItem* newItem, QPoint at = {})
{
    NMTREEVIEW nm{};
    nm.action = action;
    nm.itemOld = Describe(oldItem);
    nm.itemNew = Describe(newItem);
    nm.ptDrag = POINT{at.x(), at.y()};
    Notify(hwnd, &nm.hdr, code);
}

// The stored state image bits are combined with state read live from Qt: current item as selected,
// expansion, and a bold font. No other bits are ever reported.
UINT StateOf(const QTreeWidgetItem* item, const TreeWidget* tree)
{
    UINT state = item->data(0, kStateRole).toUInt() & TVIS_STATEIMAGEMASK;
    if (tree->currentItem() == item)
        state |= TVIS_SELECTED;
    if (item->isExpanded())
        state |= TVIS_EXPANDED;
    if (item->font(0).bold())
        state |= TVIS_BOLD;
    return state;
}

// Only masked parts change. New state image bits replace the old ones, and the check role follows
// them: index 0 removes the check role, so no box is shown, and 1 to 3 go through CheckOf. Bits
// 0x2000 under TVIS_STATEIMAGEMASK give PartiallyChecked.
void ApplyState(QTreeWidgetItem* item, UINT state, UINT mask)
{
    if (mask & TVIS_STATEIMAGEMASK) {
        const UINT old = item->data(0, kStateRole).toUInt();
        const UINT merged = (old & ~TVIS_STATEIMAGEMASK) | (state & TVIS_STATEIMAGEMASK);
        item->setData(0, kStateRole, merged);
        const UINT index = (merged & TVIS_STATEIMAGEMASK) >> 12;
        item->setData(0, Qt::CheckStateRole, index ? QVariant(static_cast<int>(CheckOf(index))) : QVariant());
    }
    if (mask & TVIS_EXPANDED)
        item->setExpanded((state & TVIS_EXPANDED) != 0);
    if (mask & TVIS_BOLD) {
        QFont font = item->font(0);
        font.setBold((state & TVIS_BOLD) != 0);
        item->setFont(0, font);
    }
}

// action is how the change came (TVC_*); the expanded notice carries the direction instead.
BOOL Expand(HWND hwnd, TreeWidget* tree, QTreeWidgetItem* item, UINT code, UINT /*action*/)
{
    // A handle that resolves to no item fails.
    if (!item)
        return FALSE;
    // TVE_TOGGLE is both direction bits together, so only a code with both set flips the item. A
    // code with only TVE_EXPAND expands, and any other code collapses.
    const bool expand = (code & TVE_TOGGLE) == TVE_TOGGLE ? !item->isExpanded() : (code & TVE_EXPAND) != 0;
    // A leaf, or an item already in the wanted state, changes nothing and gets no notice. The
    // result is TRUE only if it has children.
    if (item->isExpanded() == expand || item->childCount() == 0)
        return item->childCount() > 0;
    item->setExpanded(expand);
    NMTREEVIEW nm{};
    nm.action = expand ? TVE_EXPAND : TVE_COLLAPSE;
    nm.itemNew = Describe(item);
    // The notice's state is replaced with the full StateOf, so the parent sees TVIS_EXPANDED after
    // the change.
    nm.itemNew.state = StateOf(item, tree);
    Notify(hwnd, &nm.hdr, TVN_ITEMEXPANDED);
    return TRUE;
}

// Selecting the current item again does nothing and sends no notices.
void Select(HWND hwnd, TreeWidget* tree, QTreeWidgetItem* item, UINT action)
{
    QTreeWidgetItem* old = tree->currentItem();
    if (old == item)
        return;
    NMTREEVIEW nm{};
    nm.action = action;
    nm.itemOld = Describe(old);
    nm.itemNew = Describe(item);
    // A nonzero reply to TVN_SELCHANGING vetoes the change, and the current item stays as it was.
    if (Notify(hwnd, &nm.hdr, TVN_SELCHANGING))
        return;
    {
        // The tree's signals are blocked while the current item changes.
        const QSignalBlocker block(tree);
        tree->setCurrentItem(item);
        // A null item also clears the selection, so afterwards nothing is selected.
        if (!item)
            tree->clearSelection();
    }
    if (item)
        tree->scrollToItem(item);
    // The old and new items are sent as they were captured before the change.
    NotifyTree(hwnd, TVN_SELCHANGED, action, old, item);
}

// TVGN_ROOT, TVGN_CARET and TVGN_FIRSTVISIBLE ignore the item. The first visible item is the one
// at the viewport's top-left point.
QTreeWidgetItem* Next(TreeWidget* tree, QTreeWidgetItem* item, UINT code)
{
    switch (code) {
    case TVGN_ROOT:
        return tree->topLevelItem(0);
    case TVGN_CARET:
        return tree->currentItem();
    case TVGN_FIRSTVISIBLE:
        return tree->itemAt(0, 0);
    default:
        break;
    }
    if (!item)
        return nullptr;
    QTreeWidgetItem* parent = item->parent();
    // The item's position among its siblings, either under its parent or at the top level.
    const int at = parent ? parent->indexOfChild(item) : tree->indexOfTopLevelItem(item);
    // An index outside the sibling range gives null, so the first item has no previous and the
    // last has no next.
    auto sibling = [&](int i) -> QTreeWidgetItem* {
        const int count = parent ? parent->childCount() : tree->topLevelItemCount();
        if (i < 0 || i >= count)
            return nullptr;
        return parent ? parent->child(i) : tree->topLevelItem(i);
    };
    switch (code) {
    case TVGN_NEXT:
        return sibling(at + 1);
    case TVGN_PREVIOUS:
        return sibling(at - 1);
    case TVGN_PARENT:
        return parent;
    case TVGN_CHILD:
        // A leaf has no child at 0, so the result is null.
        return item->child(0);
    case TVGN_NEXTVISIBLE:
        // These follow the on-screen order, so items under collapsed parents are skipped.
        return tree->itemBelow(item);
    case TVGN_PREVIOUSVISIBLE:
        return tree->itemAbove(item);
    default:
        return nullptr;
    }
}

// A null structure inserts nothing and returns a null handle.
HTREEITEM Insert(TreeWidget* tree, const TVINSERTSTRUCT* insert)
{
    if (!insert)
        return nullptr;
    QTreeWidgetItem* parent = nullptr;
    // A null parent or TVI_ROOT means the top level. A parent handle that resolves to no item
    // fails without inserting.
    if (insert->hParent && insert->hParent != TVI_ROOT) {
        parent = tree->Find(insert->hParent);
        if (!parent)
            return nullptr;
    }
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    auto childAt = [&](int i) { return parent ? parent->child(i) : tree->topLevelItem(i); };
    const TVITEM& in = insert->item;
    // Text is taken only with TVIF_TEXT and a non-null pointer; otherwise the label is empty.
    const QString text =
        (in.mask & TVIF_TEXT) && in.pszText ? QString::fromWCharArray(in.pszText) : QString();
    // TVI_LAST, a null insert-after, and any position not matched below all mean the end.
    int at = count;
    if (insert->hInsertAfter == TVI_FIRST)
        at = 0;
    else if (insert->hInsertAfter == TVI_SORT) {
        // TVI_SORT goes before the first sibling whose text compares greater, ignoring case; equal
        // texts stay ahead. Siblings "a" and "c" with new text "B" give position 1.
        at = 0;
        while (at < count && childAt(at)->text(0).compare(text, Qt::CaseInsensitive) <= 0)
            ++at;
    } else if (insert->hInsertAfter && insert->hInsertAfter != TVI_LAST) {
        // After a given sibling; one that is not a child of this parent means last.
        QTreeWidgetItem* after = tree->Find(insert->hInsertAfter);
        // Only a sibling under the same parent counts. An unknown handle, or one with another
        // parent, leaves the position at the end.
        for (int i = 0; after && i < count; ++i)
            if (childAt(i) == after)
                at = i + 1;
    }
    // TreeItem is needed so that the sort messages can apply their own order.
    auto* item = new TreeItem;
    // ItemIsUserCheckable and ItemIsEditable are absent, so Qt never toggles or edits an item
    // itself; checks and edits happen only through the handlers here.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setText(0, text);
    item->setData(0, kParamRole,
                  QVariant::fromValue(static_cast<qintptr>((in.mask & TVIF_PARAM) ? in.lParam : 0)));
    item->setData(0, kStateRole, 0u);
    // The handle is issued before the item enters the tree, so the item is already findable once
    // it is shown.
    const HTREEITEM handle = tree->Add(item);
    if (parent)
        parent->insertChild(at, item);
    else
        tree->insertTopLevelItem(at, item);
    // State is applied after insertion, so expansion acts on an item that is already in the tree.
    if (in.mask & TVIF_STATE)
        ApplyState(item, in.state, in.stateMask);
    return handle;
}

// Declared ahead for Delete, EditLabelProc and BeginEdit.
BOOL EndEdit(HWND hwnd, TreeWidget* tree, bool cancel);

// Ends an open edit on this very item without taking its text. Edits on descendants are ended when
// the recursion reaches them.
void Delete(HWND hwnd, TreeWidget* tree, QTreeWidgetItem* item)
{
    if (tree->editItem && tree->editItem == TreeWidget::HandleOf(item))
        EndEdit(hwnd, tree, true);
    // Children go first, last to first, so every descendant gets its TVN_DELETEITEM before its
    // parent does.
    for (int i = item->childCount() - 1; i >= 0; --i)
        Delete(hwnd, tree, item->child(i));
    // The notice goes out while the handle and lParam still resolve, before Forget and delete.
    NotifyTree(hwnd, TVN_DELETEITEM, 0, item, nullptr);
    const bool wasCurrent = tree->currentItem() == item;
    tree->Forget(item);
    {
        const QSignalBlocker block(tree);
        // Qt's signals are held back while the item is deleted.
        delete item;
    }
    // When the deleted item was current, the parent hears of whatever item Qt made current
    // afterwards, or null.
    if (wasCurrent)
        NotifyTree(hwnd, TVN_SELCHANGED, TVC_UNKNOWN, nullptr, tree->currentItem());
}

BOOL GetItem(TreeWidget* tree, TVITEM* out)
{
    // A null TVITEM or an unknown handle fails.
    QTreeWidgetItem* item = out ? tree->Find(out->hItem) : nullptr;
    if (!item)
        return FALSE;
    // Text is cut to cchTextMax minus 1 and always terminated: with cchTextMax 5, "Hello world"
    // becomes "Hell". A buffer size of 0 or less, or a null pointer, skips the text.
    if (out->mask & TVIF_TEXT && out->pszText && out->cchTextMax > 0) {
        const std::wstring text = item->text(0).toStdWString();
        const size_t n = std::min(text.size(), static_cast<size_t>(out->cchTextMax - 1));
        text.copy(out->pszText, n);
        out->pszText[n] = L'\0';
    }
    if (out->mask & TVIF_PARAM)
        out->lParam = static_cast<LPARAM>(item->data(0, kParamRole).value<qintptr>());
    if (out->mask & TVIF_STATE)
        out->state = StateOf(item, tree) & (out->stateMask ? out->stateMask : ~0u);
    if (out->mask & TVIF_CHILDREN)
        out->cChildren = item->childCount() > 0 ? 1 : 0;
    return TRUE;
}

BOOL SetItem(HWND hwnd, TreeWidget* tree, const TVITEM* in)
{
    QTreeWidgetItem* item = in ? tree->Find(in->hItem) : nullptr;
    if (!item)
        return FALSE;
    // A null text pointer empties the label.
    if (in->mask & TVIF_TEXT)
        item->setText(0, in->pszText ? QString::fromWCharArray(in->pszText) : QString());
    if (in->mask & TVIF_PARAM)
        item->setData(0, kParamRole, QVariant::fromValue(static_cast<qintptr>(in->lParam)));
    if (in->mask & TVIF_STATE) {
        // Selection goes through Select, so it sends the notices and can be vetoed. A state
        // without TVIS_SELECTED under the mask selects nothing, whichever item was current.
        if (in->stateMask & TVIS_SELECTED)
            Select(hwnd, tree, (in->state & TVIS_SELECTED) ? item : nullptr, TVC_UNKNOWN);
        // ApplyState then handles the state image, expansion and bold bits.
        ApplyState(item, in->state, in->stateMask);
    }
    return TRUE;
}

// Index 1 becomes 2, and 2 or 3 become 1. An item with index 0 has no box and stays as it is.
void ToggleCheck(TreeWidget* tree, QTreeWidgetItem* item)
{
    // The control's own check boxes know two states.
    const UINT index = (item->data(0, kStateRole).toUInt() & TVIS_STATEIMAGEMASK) >> 12;
    if (index)
        ApplyState(item, INDEXTOSTATEIMAGEMASK(index == 1 ? 2 : 1), TVIS_STATEIMAGEMASK);
    tree->viewport()->update();
}

// The item with its text, as the label-edit notices carry it.
TVITEM DescribeWithText(const QTreeWidgetItem* item, std::vector<wchar_t>& buffer, const std::wstring& text)
{
    // pszText points into the caller's buffer, so that buffer must outlive the notice. cchTextMax
    // counts the terminator, so "abc" gives 4.
    buffer.assign(text.begin(), text.end());
    buffer.push_back(L'\0');
    TVITEM out = Describe(item);
    out.mask |= TVIF_TEXT;
    out.pszText = buffer.data();
    out.cchTextMax = static_cast<int>(buffer.size());
    return out;
}

// Only the tree's current editor is treated specially; any other EDIT sharing this procedure goes
// straight to the EDIT class's own procedure.
LRESULT EditLabelProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND hwnd = GetParent(edit);
    TreeWidget* tree = TreeOf(hwnd);
    if (tree && tree->editHwnd == edit) {
        // Asking for all keys keeps dialog navigation from taking Enter and Escape away from the
        // editor.
        if (message == WM_GETDLGCODE)
            return DLGC_WANTALLKEYS;
        // Enter commits the new text, and Escape cancels it.
        if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
            EndEdit(hwnd, tree, wParam == VK_ESCAPE);
            return 0;
        }
        // The character messages that Enter and Escape produce are swallowed, so the EDIT's own
        // procedure never sees them.
        if (message == WM_CHAR && (wParam == L'\r' || wParam == 0x1B))
            return 0;
    }
    return CallWindowProc(g_editBase, edit, message, wParam, lParam);
}

// An edit already open is ended first, keeping its text.
HWND BeginEdit(HWND hwnd, TreeWidget* tree, HTREEITEM handle)
{
    if (tree->editHwnd)
        EndEdit(hwnd, tree, false);
    QTreeWidgetItem* item = tree->Find(handle);
    if (!item)
        return nullptr;
    // The item is selected, its ancestors are expanded and it is scrolled into view, so Parts
    // finds a label rectangle on screen.
    Select(hwnd, tree, item, TVC_UNKNOWN);
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
        Expand(hwnd, tree, up, TVE_EXPAND, TVC_UNKNOWN);
    tree->scrollToItem(item);
    const std::wstring text = item->text(0).toStdWString();
    std::vector<wchar_t> buffer;
    NMTVDISPINFO info{};
    info.item = DescribeWithText(item, buffer, text);
    // A nonzero reply to TVN_BEGINLABELEDIT refuses the edit.
    if (Notify(hwnd, &info.hdr, TVN_BEGINLABELEDIT))
        return nullptr;
    QRect label;
    // The item is looked up again, because the parent's handler may have deleted it.
    item = tree->Find(handle);
    if (!item || !tree->Parts(item, nullptr, nullptr, &label))
        return nullptr;
    // Room to type beyond the text, within the tree.
    const int width = std::max(std::min(label.width() + 24, tree->width() - label.left()), 40);
    const int height = std::max(label.height() + 4, tree->fontMetrics().height() + 6);
    // The editor is a child of the tree window with control id 1, centred vertically on the label.
    const HWND edit = CreateWindowEx(0, L"EDIT", text.c_str(), WS_CHILD | WS_BORDER | ES_AUTOHSCROLL,
                                     label.left(), label.center().y() - height / 2, width, height, hwnd,
                                     reinterpret_cast<HMENU>(1), nullptr, nullptr);
    if (!edit)
        return nullptr;
    if (WndEntry* e = Lookup(hwnd); e && e->font)
        SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(e->font), FALSE);
    // The editor is subclassed. The procedure it had is kept as g_editBase, except when it is
    // already EditLabelProc, where keeping it would make EditLabelProc call itself.
    const auto base = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditLabelProc)));
    if (base != &EditLabelProc)
        g_editBase = base;
    // The editor and item are recorded before the editor takes the focus, so its messages are
    // recognised by EditLabelProc and by the EN_KILLFOCUS check.
    tree->editHwnd = edit;
    tree->editItem = handle;
    ShowWindow(edit, SW_SHOW);
    // All text is selected, so typing replaces the label.
    SendMessage(edit, EM_SETSEL, 0, -1);
    SetFocus(edit);
    return edit;
}

// The parent hears the new text (null when cancelled) and takes it with a TRUE reply.
BOOL EndEdit(HWND hwnd, TreeWidget* tree, bool cancel)
{
    const HWND edit = tree->editHwnd;
    const HTREEITEM handle = tree->editItem;
    if (!edit)
        return FALSE;
    // From here a second end (the editor losing the focus) finds nothing to do.
    tree->editHwnd = nullptr;
    tree->editItem = nullptr;
    // The buffer is the text length plus one for the terminator; it is then cut to the count
    // GetWindowText reports, or to empty on failure.
    std::wstring text(static_cast<size_t>(std::max(GetWindowTextLength(edit), 0)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(std::max(GetWindowText(edit, text.data(), static_cast<int>(text.size())), 0)));
    // If the item is gone, no notice is sent, and the editor is still removed.
    if (QTreeWidgetItem* item = tree->Find(handle)) {
        std::vector<wchar_t> buffer;
        NMTVDISPINFO info{};
        info.item = DescribeWithText(item, buffer, text);
        // A cancelled edit sends no text pointer, so the parent can tell a cancel from a commit.
        if (cancel) {
            info.item.mask &= ~TVIF_TEXT;
            info.item.pszText = nullptr;
            info.item.cchTextMax = 0;
        }
        const LRESULT accepted = Notify(hwnd, &info.hdr, TVN_ENDLABELEDIT);
        item = tree->Find(handle);
        // The label changes only on a commit that the parent accepted with a nonzero reply, and
        // only if the item survived the notice.
        if (!cancel && accepted && item)
            item->setText(0, QString::fromStdWString(text));
    }
    // Focus returns to the tree only if the editor held it.
    if (GetFocus() == edit)
        SetFocus(hwnd);
    ShowWindow(edit, SW_HIDE);
    // The editor may be inside its own key handler: it goes once that returns.
    QTimer::singleShot(0, tree, [edit] { DestroyWindow(edit); });
    return TRUE;
}

BOOL SortChildren(TreeWidget* tree, QTreeWidgetItem* node, bool recurse,
                  const std::function<bool(const QTreeWidgetItem&, const QTreeWidgetItem&)>& less)
{
    // The previous order is saved and restored afterwards, so a sort started inside a comparison
    // leaves the outer sort's order intact.
    const auto* outer = g_sortLess;
    g_sortLess = &less;
    // An explicit stack walks the subtree without recursion. Each node sorts its own children
    // first; with recurse, those children are then visited the same way.
    std::vector<QTreeWidgetItem*> todo{node};
    while (!todo.empty()) {
        QTreeWidgetItem* at = todo.back();
        todo.pop_back();
        // Qt's sort calls TreeItem::operator<, which applies g_sortLess.
        at->sortChildren(0, Qt::AscendingOrder);
        for (int i = 0; recurse && i < at->childCount(); ++i)
            todo.push_back(at->child(i));
    }
    g_sortLess = outer;
    tree->viewport()->update();
    // Once a node is found, the result is always TRUE.
    return TRUE;
}

// The item whose children a sort message names: null or TVI_ROOT for the top level.
QTreeWidgetItem* SortNode(TreeWidget* tree, HTREEITEM handle)
{
    // A null handle or TVI_ROOT sorts the top level through the invisible root item. An unknown
    // handle gives null, and the sort messages then fail.
    if (!handle || handle == TVI_ROOT)
        return tree->invisibleRootItem();
    return tree->Find(handle);
}

// Items: insertion, deletion, expansion, selection, sorting and their records.
std::optional<LRESULT> TreeItemMessage(HWND hwnd, WndEntry* e, TreeWidget* tree, UINT message, WPARAM wParam,
                                       LPARAM lParam)
{
    // Messages this handler does not own return no value, so TreeProc tries the next handler.
    switch (message) {
    case TVM_INSERTITEM:
        return reinterpret_cast<LRESULT>(Insert(tree, reinterpret_cast<const TVINSERTSTRUCT*>(lParam)));
    case TVM_DELETEITEM: {
        auto handle = reinterpret_cast<HTREEITEM>(lParam);
        // A null handle or TVI_ROOT deletes every top-level item, last first, each with its whole
        // subtree and notices.
        if (handle == TVI_ROOT || handle == nullptr) {
            while (tree->topLevelItemCount() > 0)
                Delete(hwnd, tree, tree->topLevelItem(tree->topLevelItemCount() - 1));
            return TRUE;
        }
        QTreeWidgetItem* item = tree->Find(handle);
        if (!item)
            return FALSE;
        Delete(hwnd, tree, item);
        return TRUE;
    }
    case TVM_EXPAND:
        return Expand(hwnd, tree, tree->Find(reinterpret_cast<HTREEITEM>(lParam)), static_cast<UINT>(wParam),
                      TVC_UNKNOWN);
    case TVM_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (!rect)
            return FALSE;
        // On input, the RECT's first bytes carry the item handle, and on success they are
        // overwritten by the rectangle.
        QTreeWidgetItem* item = tree->Find(*reinterpret_cast<HTREEITEM*>(rect));
        QRect row, label;
        if (!item || !tree->Parts(item, &row, nullptr, &label))
            return FALSE;
        // A nonzero wParam asks for the label only; zero asks for the full-width row.
        const QRect r = wParam ? label : row;
        *rect = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        return TRUE;
    }
    case TVM_GETCOUNT: {
        int count = 0;
        // The iterator visits every item, including those under collapsed parents.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            ++count;
        return count;
    }
    case TVM_GETNEXTITEM: {
        auto handle = reinterpret_cast<HTREEITEM>(lParam);
        QTreeWidgetItem* item = tree->Find(handle);
        // A handle that resolves to no item yields 0, except for TVI_ROOT and for the codes that
        // ignore the item.
        if (handle && handle != TVI_ROOT && !item && wParam != TVGN_ROOT && wParam != TVGN_CARET)
            return 0;
        // TVI_ROOT with TVGN_CHILD gives the first top-level item.
        if (handle == TVI_ROOT && wParam == TVGN_CHILD)
            return reinterpret_cast<LRESULT>(TreeWidget::HandleOf(tree->topLevelItem(0)));
        return reinterpret_cast<LRESULT>(TreeWidget::HandleOf(Next(tree, item, static_cast<UINT>(wParam))));
    }
    case TVM_SELECTITEM: {
        auto handle = reinterpret_cast<HTREEITEM>(lParam);
        QTreeWidgetItem* item = tree->Find(handle);
        // A handle given but not found fails. A null handle with TVGN_CARET clears the selection.
        if (handle && !item)
            return FALSE;
        // TVGN_CARET selects with notices, and TVGN_FIRSTVISIBLE scrolls the item to the top. Any
        // other code changes nothing and still returns TRUE.
        if (wParam == TVGN_CARET)
            Select(hwnd, tree, item, TVC_UNKNOWN);
        else if (wParam == TVGN_FIRSTVISIBLE && item)
            tree->scrollToItem(item, QAbstractItemView::PositionAtTop);
        return TRUE;
    }
    case TVM_HITTEST: {
        auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
        if (!info)
            return 0;
        // The handle is written into the structure and also returned.
        info->hItem = tree->HitTest(QPoint(info->pt.x, info->pt.y), &info->flags);
        return reinterpret_cast<LRESULT>(info->hItem);
    }
    case TVM_ENSUREVISIBLE: {
        QTreeWidgetItem* item = tree->Find(reinterpret_cast<HTREEITEM>(lParam));
        if (!item)
            return FALSE;
        // Each collapsed ancestor is expanded with its notice before scrolling.
        for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
            Expand(hwnd, tree, up, TVE_EXPAND, TVC_UNKNOWN);
        tree->scrollToItem(item);
        return TRUE;
    }
    case TVM_GETITEMSTATE: {
        QTreeWidgetItem* item = tree->Find(reinterpret_cast<HTREEITEM>(wParam));
        // The state is masked by lParam; an unknown handle gives 0.
        return item ? StateOf(item, tree) & static_cast<UINT>(lParam) : 0;
    }
    case TVM_GETITEM:
        return GetItem(tree, reinterpret_cast<TVITEM*>(lParam));
    case TVM_SORTCHILDREN: {
        QTreeWidgetItem* node = SortNode(tree, reinterpret_cast<HTREEITEM>(lParam));
        // A nonzero wParam sorts the whole subtree. Text is compared ignoring case.
        return node ? SortChildren(tree, node, wParam != 0,
                                   [](const QTreeWidgetItem& a, const QTreeWidgetItem& b) {
                                       return a.text(0).compare(b.text(0), Qt::CaseInsensitive) < 0;
                                   })
                    : FALSE;
    }
    case TVM_SORTCHILDRENCB: {
        const auto* sort = reinterpret_cast<const TVSORTCB*>(lParam);
        // A missing structure or a missing callback fails before any node is looked up.
        QTreeWidgetItem* node = sort && sort->lpfnCompare ? SortNode(tree, sort->hParent) : nullptr;
        if (!node)
            return FALSE;
        return SortChildren(tree, node, wParam != 0,
                            [sort](const QTreeWidgetItem& a, const QTreeWidgetItem& b) {
                                const auto param = [](const QTreeWidgetItem& item) {
                                    return static_cast<LPARAM>(item.data(0, kParamRole).value<qintptr>());
                                };
                                // The callback gets both items' lParams and the caller's value; a
                                // negative result puts the first item first.
                                return sort->lpfnCompare(param(a), param(b), sort->lParam) < 0;
                            });
    }
    case TVM_SETITEM: {
        const BOOL ok = SetItem(hwnd, tree, reinterpret_cast<const TVITEM*>(lParam));
        // The view is repainted after any change, even a failed one.
        tree->viewport()->update();
        return ok;
    }
    default:
        return std::nullopt;
    }
}

// The view: indentation, image lists, font and dialog keys.
std::optional<LRESULT> TreeViewMessage(HWND hwnd, WndEntry* e, TreeWidget* tree, UINT message, WPARAM wParam,
                                       LPARAM lParam)
{
    switch (message) {
    case TVM_GETINDENT:
        return tree->indentation();
    case TVM_SETIMAGELIST: {
        // TVSIL_STATE picks the state list; any other wParam picks the normal list.
        HIMAGELIST& slot = wParam == TVSIL_STATE ? tree->stateImages : tree->normalImages;
        HIMAGELIST old = slot;
        slot = reinterpret_cast<HIMAGELIST>(lParam);
        // Row sizes depend on the state image size, so rows are laid out again at once.
        tree->Relayout();
        return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(wParam == TVSIL_STATE ? tree->stateImages : tree->normalImages);
    case WM_GETDLGCODE:
        // Arrows and characters stay with the tree inside a dialog.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT: {
        // Only the entry's font changes; custom drawing and the label editor read it, and the Qt
        // widget's font is left as it was.
        e->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    }
    default:
        return std::nullopt;
    }
}

// Editing a label in place.
std::optional<LRESULT> TreeLabelEditMessage(HWND hwnd, WndEntry* e, TreeWidget* tree, UINT message,
                                            WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case TVM_EDITLABEL:
        // Returns the editor window, or null when the edit was refused or could not start.
        return reinterpret_cast<LRESULT>(BeginEdit(hwnd, tree, reinterpret_cast<HTREEITEM>(lParam)));
    case TVM_GETEDITCONTROL:
        return reinterpret_cast<LRESULT>(tree->editHwnd);
    case TVM_ENDEDITLABELNOW:
        // A nonzero wParam cancels the edit.
        return EndEdit(hwnd, tree, wParam != 0);
    case WM_COMMAND:
        // The label editor lost the focus: the edit ends and keeps its text.
        if (HIWORD(wParam) == EN_KILLFOCUS && reinterpret_cast<HWND>(lParam) == tree->editHwnd &&
            tree->editHwnd)
            EndEdit(hwnd, tree, false);
        // WM_COMMAND is answered with 0 whether or not it came from the editor.
        return 0;
    default:
        return std::nullopt;
    }
}

// Mouse and keys: clicks, check boxes, drags and keyboard moves.
std::optional<LRESULT> TreeInputMessage(HWND hwnd, WndEntry* e, TreeWidget* tree, UINT message, WPARAM wParam,
                                        LPARAM lParam)
{
    // Mouse messages carry the client point in lParam.
    const QPoint at(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // A press takes the focus even when it hits no item.
        SetFocus(hwnd);
        UINT flags = 0;
        const HTREEITEM handle = tree->HitTest(at, &flags);
        QTreeWidgetItem* item = tree->Find(handle);
        // Every press is recorded, so WM_LBUTTONUP and WM_MOUSEMOVE can finish it or turn it into
        // a drag.
        tree->pressItem = handle;
        tree->pressFlags = flags;
        tree->pressAt = at;
        tree->dragging = false;
        // A new press stops a pending edit, so a double click never starts one.
        tree->editTimer.stop();
        tree->pressWasSelected = message == WM_LBUTTONDOWN && item && item == tree->currentItem();
        if (!item)
            return 0;
        // The expand button toggles without selecting. The label or icon selects; so do the indent
        // and the area right of the label, but only with TVS_FULLROWSELECT.
        if (flags & TVHT_ONITEMBUTTON)
            Expand(hwnd, tree, item, TVE_TOGGLE, TVC_BYMOUSE);
        else if (flags & (TVHT_ONITEMLABEL | TVHT_ONITEMICON) ||
                 ((flags & (TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT)) && (e->style & TVS_FULLROWSELECT))) {
            Select(hwnd, tree, item, TVC_BYMOUSE);
            // On a double click, a zero reply to NM_DBLCLK lets the item toggle; a nonzero reply
            // keeps it as it was.
            if (message == WM_LBUTTONDBLCLK) {
                if (!NotifyPlain(hwnd, NM_DBLCLK))
                    Expand(hwnd, tree, item, TVE_TOGGLE, TVC_BYMOUSE);
            }
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        // A drag starts once the pointer moves at least the start distance, measured as Manhattan
        // length, with the left button held. With a distance of 10, a move from (5,5) to (11,9) is
        // 6 + 4 = 10 and starts one.
        if ((wParam & MK_LBUTTON) && tree->pressItem && !tree->dragging &&
            (at - tree->pressAt).manhattanLength() >= QApplication::startDragDistance() &&
            !(e->style & TVS_DISABLEDRAGDROP) && tree->Find(tree->pressItem)) {
            tree->dragging = true;
            // The drag notice carries the press point, not the current point.
            NotifyTree(hwnd, TVN_BEGINDRAG, 0, nullptr, tree->Find(tree->pressItem), tree->pressAt);
        }
        return 0;
    case WM_LBUTTONUP: {
        // Press state is read and cleared first, so the release is handled only once.
        const HTREEITEM pressed = tree->pressItem;
        const UINT flags = tree->pressFlags;
        const bool dragged = tree->dragging;
        tree->pressItem = nullptr;
        tree->dragging = false;
        // A drag's release is not a click, and a release without a recorded press does nothing.
        if (dragged || tree->pressFlags == 0)
            return 0;
        tree->pressFlags = 0;
        // A click's own handling (the check box) only when the parent left it to the tree.
        const LRESULT handled = NotifyPlain(hwnd, NM_CLICK);
        QTreeWidgetItem* item = tree->Find(pressed);
        // Toggling needs a press on the state icon and TVS_CHECKBOXES.
        if (!handled && item && (flags & TVHT_ONITEMSTATEICON) && (e->style & TVS_CHECKBOXES))
            ToggleCheck(tree, item);
        // A click on an already selected label with TVS_EDITLABELS waits one double-click interval
        // before editing. A second press within that time stops it at the press handler.
        if (!handled && item && (flags & TVHT_ONITEMLABEL) && tree->pressWasSelected &&
            (e->style & TVS_EDITLABELS)) {
            tree->editPending = pressed;
            tree->editTimer.start(QApplication::doubleClickInterval());
        }
        return 0;
    }
    // A right press only takes the focus; the notice comes on release.
    case WM_RBUTTONDOWN:
        SetFocus(hwnd);
        return 0;
    case WM_RBUTTONUP:
        // The parent's reply to NM_RCLICK is ignored.
        NotifyPlain(hwnd, NM_RCLICK);
        return 0;
    case WM_KEYDOWN: {
        NMTVKEYDOWN nm{};
        nm.wVKey = static_cast<WORD>(wParam);
        // TVN_KEYDOWN goes out for every key before the tree acts on it, and its reply is ignored.
        Notify(hwnd, &nm.hdr, TVN_KEYDOWN);
        QTreeWidgetItem* current = tree->currentItem();
        QTreeWidgetItem* target = nullptr;
        switch (wParam) {
        case VK_SPACE:
            if (current && (e->style & TVS_CHECKBOXES))
                ToggleCheck(tree, current);
            return 0;
        case VK_F2:
            if (current && (e->style & TVS_EDITLABELS))
                BeginEdit(hwnd, tree, TreeWidget::HandleOf(current));
            return 0;
        case VK_UP:
            target = current ? tree->itemAbove(current) : tree->topLevelItem(0);
            break;
        case VK_DOWN:
            target = current ? tree->itemBelow(current) : tree->topLevelItem(0);
            break;
        case VK_HOME:
            target = tree->topLevelItem(0);
            break;
        // Left collapses an expanded item; otherwise it moves to the parent, which is null at the
        // top level, so nothing happens there.
        case VK_LEFT:
            if (current && current->isExpanded())
                Expand(hwnd, tree, current, TVE_COLLAPSE, TVC_BYKEYBOARD);
            else if (current)
                target = current->parent();
            break;
        // Right expands a collapsed item, even a leaf, where Expand does nothing; an expanded item
        // moves to its first child.
        case VK_RIGHT:
            if (current && !current->isExpanded())
                Expand(hwnd, tree, current, TVE_EXPAND, TVC_BYKEYBOARD);
            else if (current)
                target = current->child(0);
            break;
        // Other keys are answered with 0 and do nothing.
        default:
            return 0;
        }
        // Moves go through Select with TVC_BYKEYBOARD, so the parent can veto them.
        if (target)
            Select(hwnd, tree, target, TVC_BYKEYBOARD);
        return 0;
    }
    case WM_CHAR:
    case WM_KEYUP:
    case WM_RBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
        // These are handed to PassCurrentEventToQt instead of being handled here.
        PassCurrentEventToQt(hwnd);
        return 0;
    default:
        return std::nullopt;
    }
}

// Without an entry or a TreeWidget, the window acts as a plain window. Otherwise the handlers are
// asked in turn, and the first that returns a value answers.
LRESULT TreeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WndEntry* e = Lookup(hwnd);
    TreeWidget* tree = TreeOf(hwnd);
    if (!e || !tree)
        return DefWindowProc(hwnd, message, wParam, lParam);
    for (auto handler : {&TreeItemMessage, &TreeViewMessage, &TreeLabelEditMessage, &TreeInputMessage})
        if (const std::optional<LRESULT> result = handler(hwnd, e, tree, message, wParam, lParam))
            return *result;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

QWidget* MakeTree(HWND hwnd, DWORD style, QWidget* parent)
{
    auto* tree = new TreeWidget(hwnd, parent);
    // Root lines and buttons show only when both TVS_LINESATROOT and TVS_HASBUTTONS are set.
    tree->setRootIsDecorated((style & TVS_LINESATROOT) && (style & TVS_HASBUTTONS));
    // The user cannot expand or collapse through Qt; expansion goes only through Expand, which
    // sends the notices.
    tree->setItemsExpandable(false);
    tree->setExpandsOnDoubleClick(false);
    // Single selection matches one current item as the selected item.
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setFocusPolicy(Qt::StrongFocus);
    // WS_BORDER gives a styled frame, and its absence gives none.
    tree->setFrameShape((style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
    return tree;
}
} // namespace

namespace vantor::win
{
// CS_DBLCLKS lets double clicks arrive as WM_LBUTTONDBLCLK, which the input handler depends on.
// The class pairs TreeProc with MakeTree, which builds the widget for each window.
WndClassInfo TreeViewClass()
{
    return {.name = WC_TREEVIEW, .style = CS_DBLCLKS, .proc = &TreeProc, .makeWidget = &MakeTree};
}
} // namespace vantor::win
