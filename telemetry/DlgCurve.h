#pragma once

// CDlgCurve: the chart panel of the video page: the chart chooser on the left and one of
// four charts on the right (speed, I/O, G-sensor, template preview). UI thread only.

#include "platform/afx/Dialog.h"
#include "uikit/CxOrvexButton.h"
#include "telemetry/WndCurveTemplate.h"
#include "telemetry/WndIO.h"
#include "telemetry/WndSensor.h"
#include "telemetry/WndSpeedCurve.h"
#include "telemetry/WndTree.h"

class CDlgCurve : public CDialog
{
    DECLARE_DYNAMIC(CDlgCurve)
public:
    enum
    {
        IDD = 161,
        ID_SPEED = 201,
        ID_IO = 202,
        ID_SENSOR = 203,
        ID_TEMPLATE = 204,
        ID_TREE = 205,
    };
    enum
    {
        CHART_SPEED = 0,
        CHART_IO = 1,
        CHART_SENSOR = 2,
        CHART_TEMPLATE = 3,
        CHART_COUNT = 4
    };
    // Where the charts and the tree sit in the panel.
    static constexpr int kChartLeft = 204;
    static constexpr int kTreeLeft = 14;
    static constexpr int kTreeWidth = 180;
    static constexpr int kSeparatorX = 200;
    static constexpr int kSideWidth = 220;

    explicit CDlgCurve(CWnd* pParent = nullptr);
    ~CDlgCurve() override;

    void ShowChart(int index);
    // The chart shown now, -1 before the panel is initialised.
    int GetShownChart() const;

    CWndSpeedCurve& GetSpeedChart() { return m_wndSpeed; }
    CWndIO& GetIoChart() { return m_wndIO; }
    CWndSensor& GetSensorChart() { return m_wndSensor; }
    CWndCurveTemplate& GetTemplateChart() { return m_wndTemplate; }
    CWndTree& GetTree() { return m_wndTree; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void PaintTo(HDC hdc);

protected:
    DECLARE_MESSAGE_MAP()
    void OnSize(UINT nType, int cx, int cy);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnBtnSpeed();
    void OnBtnIo();
    void OnBtnSensor();

private:
    void CreateChildren();
    void SetUpButtons();
    void LayoutChildren();
    CWnd* Chart(int index);

    CCxOrvexButton m_btnSensor; // 1135
    CCxOrvexButton m_btnSpeed;  // 1132
    CCxOrvexButton m_btnIo;     // 1133
    CWndSpeedCurve m_wndSpeed;
    CWndIO m_wndIO;
    CWndSensor m_wndSensor;
    CWndTree m_wndTree;
    CWndCurveTemplate m_wndTemplate;
};
