#pragma once

// What the search tests share: a private settings tree with the English texts, a host
// window, a window that records the messages posted to it (the main window's stand-in),
// pictures of windows and synthetic clicks.

#include <QImage>

#include <string>
#include <vector>

#include "platform/afx/Afx.h"
#include "tests/shell/AppTestEnv.h"
#include "tests/support/FakeMainServices.h"
#include "tests/support/WindowInput.h"

namespace searchtest
{

struct Posted
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Records every message it receives; stands in for the main window.
class RecorderWnd : public CWnd
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int Count(UINT message) const;
    std::vector<Posted> received;
};

class SearchEnv
{
public:
    explicit SearchEnv(int width = 400, int height = 600);
    ~SearchEnv();
    CWnd& Host() { return m_host; }
    RecorderWnd& Main() { return m_main; }
    vantor::test::FakeMainServices& Services() { return m_services; }

private:
    apptest::PrivateTree m_tree;
    CWnd m_host;
    RecorderWnd m_main;
    vantor::test::FakeMainServices m_services;
};

QImage Grab(HWND hwnd, const std::string& artifact = "");
using vantor::test::ClickAt;
using vantor::test::DoubleClickAt;
using vantor::test::PixelOf;
using vantor::test::RightClickAt;

} // namespace searchtest
