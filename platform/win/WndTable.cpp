/*
 * Owns the window layer's handle table, class registry and create and destroy hooks. NewEntry
 * hands out a fresh handle, and TagWidget ties a widget to it through a property. HandleOf and
 * Lookup map back, and both give null once RemoveEntry has marked the entry dead and taken it out
 * of the table. The table and the registry share one lock; the hooks are plain globals.
 */
#include "platform/win/WndTable.h"

#include <cwctype>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <QThread>
#include <QVariant>
#include <QWidget>

namespace vantor::win
{
namespace
{
const char kHwndProperty[] = "vantor_hwnd";

// Built on first call, so it exists whatever order the files' statics start in.
std::mutex& TableLock()
{
    static std::mutex lock;
    return lock;
}

std::unordered_map<UINT_PTR, std::unique_ptr<WndEntry>>& Table()
{
    static std::unordered_map<UINT_PTR, std::unique_ptr<WndEntry>> table;
    return table;
}

// Ids start high and step by 4 so that no handle looks like a small integer
// or one of the HWND_* markers.
UINT_PTR g_nextId = 0x10000;

// Compares character by character after towlower, with a shorter prefix first: "Static" and
// "STATIC" are one key, and "ab" sorts before "abc".
struct NoCaseLess
{
    bool operator()(const std::wstring& a, const std::wstring& b) const
    {
        const size_t n = std::min(a.size(), b.size());
        for (size_t i = 0; i < n; ++i) {
            const wint_t x = std::towlower(static_cast<wint_t>(a[i]));
            const wint_t y = std::towlower(static_cast<wint_t>(b[i]));
            if (x != y)
                return x < y;
        }
        return a.size() < b.size();
    }
};

std::map<std::wstring, std::unique_ptr<WndClassInfo>, NoCaseLess>& Classes()
{
    static std::map<std::wstring, std::unique_ptr<WndClassInfo>, NoCaseLess> classes;
    return classes;
}

WndHook g_createHook = nullptr;
WndHook g_destroyHook = nullptr;
} // namespace

bool IsGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    // False before the application exists.
    return app && QThread::currentThread() == app->thread();
}

WndEntry* Lookup(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    std::lock_guard<std::mutex> guard(TableLock());
    auto it = Table().find(reinterpret_cast<UINT_PTR>(hwnd));
    if (it == Table().end() || !it->second->alive)
        return nullptr;
    return it->second.get();
}

HWND HandleOf(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    const QVariant v = widget->property(kHwndProperty);
    if (!v.isValid())
        return nullptr;
    HWND hwnd = reinterpret_cast<HWND>(v.value<quintptr>());
    // The property may still hold the number of a destroyed window; Lookup filters it out.
    return Lookup(hwnd) ? hwnd : nullptr;
}

HWND WindowOfWidget(const QWidget* widget)
{
    // Example: a plain Qt widget inside a control reports the control's handle.
    for (; widget; widget = widget->parentWidget())
        if (HWND hwnd = HandleOf(widget))
            return hwnd;
    return nullptr;
}

WndEntry* NewEntry()
{
    auto entry = std::make_unique<WndEntry>();
    std::lock_guard<std::mutex> guard(TableLock());
    // g_nextId only grows under the lock, so handles run 0x10000, 0x10004, and so on, and none is
    // handed out twice.
    const UINT_PTR id = g_nextId;
    g_nextId += 4;
    entry->hwnd = reinterpret_cast<HWND>(id);
    WndEntry* raw = entry.get();
    Table().emplace(id, std::move(entry));
    return raw;
}

void RemoveEntry(HWND hwnd)
{
    // Dead entries are kept (without their picture): code further up the UI
    // thread's stack may still hold a pointer to the entry of a window that a
    // handler destroyed.
    static std::vector<std::unique_ptr<WndEntry>> graveyard;
    std::lock_guard<std::mutex> guard(TableLock());
    auto it = Table().find(reinterpret_cast<UINT_PTR>(hwnd));
    if (it == Table().end())
        return;
    // alive goes false first, so a pointer still held elsewhere sees the window as dead. The
    // backing image is freed and the property cleared so HandleOf stops finding it. An unknown
    // handle changes nothing.
    it->second->alive = false;
    it->second->backing.reset();
    if (it->second->widget)
        it->second->widget->setProperty(kHwndProperty, QVariant());
    graveyard.push_back(std::move(it->second));
    Table().erase(it);
}

void TagWidget(QWidget* widget, HWND hwnd)
{
    widget->setProperty(kHwndProperty, QVariant::fromValue(reinterpret_cast<quintptr>(hwnd)));
}

const WndClassInfo* FindClass(const wchar_t* name)
{
    if (!name)
        return nullptr;
    std::lock_guard<std::mutex> guard(TableLock());
    auto it = Classes().find(name);
    return it == Classes().end() ? nullptr : it->second.get();
}

const WndClassInfo* AddClass(const WndClassInfo& info)
{
    std::lock_guard<std::mutex> guard(TableLock());
    // The first registration of a name wins; later ones, even with different case, get the
    // existing class back unchanged.
    auto& slot = Classes()[info.name];
    if (!slot)
        slot = std::make_unique<WndClassInfo>(info);
    return slot.get();
}

void SetCreateHook(WndHook hook)
{
    g_createHook = hook;
}
void SetDestroyHook(WndHook hook)
{
    g_destroyHook = hook;
}
WndHook CreateHook()
{
    return g_createHook;
}
WndHook DestroyHook()
{
    return g_destroyHook;
}
} // namespace vantor::win
