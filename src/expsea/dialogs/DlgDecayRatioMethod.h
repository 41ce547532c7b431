// CDlgDecayRatioMethod: the decay of the response energy of one band of one excitation
// (template 5028, modeless, one kept by the measurement tree window): the squared band-limited
// impulse response, its moving average, the peak and the damping loss factor that the decay
// gives, with a slider for the moving-average window. Apply stores the window in the experiment's
// options and in the measurement document's DLF moving-average database.
#pragma once

#include "core/OctaveManager.h"
#include "expsea/DecayCurve.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/GraphCtrl.h"
#include "platform/ui/SliderCtrl.h"

class CExcitation;
class CExpDoc;
class CExpProject;

class CDlgDecayRatioMethod : public CDialog {
public:
    enum { IDD = 5028 };
    enum {
        IDC_BAND = 4591,
        IDC_CHANNEL = 4841,
        IDC_OWN = 4305,
        IDC_OTHER = 4306,
        IDC_SMOOTHED = 4415,
        IDC_SLIDER = 4416,
        IDC_WINDOW_TEXT = 4417,
        IDC_GRAPH = 4099,
        IDC_ETA = 4338,
        IDC_PEAK = 4340,
        IDC_PEAK_TIME = 4343,
        IDC_APPLY = 4005,
    };
    // The message to the tree window: on OK (wParam 0, the tree window closes it), and once the
    // window is gone however it was closed (wParam 1, the tree window forgets it).
    enum : UINT { WM_DECAY_RATE = 5028 };
    enum : WPARAM { kDecayRateOK = 0, kDecayRateGone = 1 };

    CDlgDecayRatioMethod(CExpDoc* pDoc, CWnd* pParent);

    // Makes the window hidden; null when it cannot be made.
    static CDlgDecayRatioMethod* Make(CExpDoc* pDoc, CWnd* pParent);

    // Switches to the excitation (and to its project when that changed), refills the response
    // list, recomputes and redraws. Null clears nothing.
    void SetElement(CExcitation* pExcitation);
    // Forgets the excitation (it is going).
    void Detach() {
        m_pExcitation = nullptr;
        m_pProject = nullptr;
    }
    CExcitation* GetExcitation() const { return m_pExcitation; }

    void SetBand(int b);
    void SetChannel(int c);
    // 0: the source's own subsystem, 1: the other one of the pair.
    void SetResponseSide(int nSide);
    // The slider moved to w; bFinal when the thumb was released.
    void SetWindow(int w, BOOL bFinal);
    void Recompute();
    // Apply (4005): stores the window; the number of database entries written.
    int Apply();

    int GetBand() const { return m_nBand; }
    int GetWindow() const { return m_nWindow; }
    int GetResponseSlot() const { return m_nResponseSlot; }
    const CDecayCurve& GetCurve() const { return m_curve; }
    CPesgo& GetGraph() { return m_Graph; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    afx_msg void OnBandChanged();
    afx_msg void OnChannelChanged();
    afx_msg void OnOwn();
    afx_msg void OnOther();
    afx_msg void OnSmoothed();
    afx_msg void OnApply();
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    DECLARE_MESSAGE_MAP()

private:
    void FillBands();
    void FillChannels();
    void Draw();
    int StoredWindow() const;

    CExpDoc* m_pDoc = nullptr;
    CWnd* m_pNotify = nullptr;
    HWND m_hNotify = nullptr;  // told when this window is gone, while it is still a window
    CExpProject* m_pProject = nullptr;
    CExcitation* m_pExcitation = nullptr;
    COctaveManager m_bands;
    int m_nSource = 0;
    int m_nResponseSlot = 0;
    int m_nChannel = 0;
    int m_nBand = 0;
    int m_nWindow = 0;
    CDecayCurve m_curve;
    CComboBox m_Bands, m_Channels;
    CSliderCtrl m_Slider;
    CPesgo m_Graph;
};
