// A second process for the cross-process window tests: it shows a top-level
// window of class "RemoteProbe" and writes the wParam of the first WM_APP + 7
// it receives into the file named by its first argument, then ends.

#include <cstdio>

#include <QApplication>

#include "platform/afx/Afx.h"

namespace
{
class CProbeWnd : public CWnd
{
public:
    const char* out = nullptr;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_APP + 7)
        {
            if (FILE* f = std::fopen(out, "w"))
            {
                std::fprintf(f, "%llu %lld", static_cast<unsigned long long>(wParam), static_cast<long long>(lParam));
                std::fclose(f);
            }
            DestroyWindow();
            ::PostQuitMessage(0);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    WNDCLASS wc{CS_DBLCLKS, &::DefWindowProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, L"RemoteProbe"};
    AfxRegisterClass(&wc);
    CProbeWnd wnd;
    wnd.out = argv[1];
    if (!wnd.CreateEx(0, L"RemoteProbe", L"probe", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr))
        return 3;
    // Give up after a while so a failed test never leaves the process behind.
    ::SetTimer(nullptr, 0, 20000, [](HWND, UINT, UINT_PTR, DWORD) { ::PostQuitMessage(4); });
    return QApplication::exec();
}
