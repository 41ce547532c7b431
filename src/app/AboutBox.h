// The about box (dialog 5326): product name and version, legal notice and comments from the
// program's version data, and two gauges of free memory and free disk space that follow the
// machine every two seconds while the box is open.
#pragma once

#include "platform/ui/Dialog.h"
#include "app/controls/TextProgressCtrl.h"

class CAboutBox : public CDialog {
public:
    enum { IDD = 5326 };
    enum { IDC_DISK_GAUGE = 4241, IDC_MEMORY_GAUGE = 4243, IDC_NAME_VERSION = 4345, IDC_LEGAL = 4406,
           IDC_COMMENTS = 4407 };

    explicit CAboutBox(CWnd* pParent = nullptr);

    // The gauges' position and text from the machine's figures (kilobytes grouped with commas).
    static int MemoryPercent(unsigned long long ullTotal, unsigned long long ullAvailable);
    static CString MemoryText(unsigned long long ullAvailable);
    // bKnown FALSE (the query failed) or a position of 0 give string 1019.
    static CString DiskText(BOOL bKnown, unsigned long long ullTotal, unsigned long long ullFree, LPCTSTR lpszFolder,
                            int& nPercent);
    // Where the folder's file system is mounted ("/" or "/home"): the disk's name in the gauge.
    static CString MountPointOf(LPCTSTR lpszFolder);
    // 1234567 -> "1,234,567".
    static CString GroupThousands(unsigned long long ullValue);

    CString m_strComments;
    CString m_strLegal;
    CString m_strNameVersion;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void FillGauges();

    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnHelp();

    // Bars that show their window text over the bar.
    CTextProgressCtrl m_memoryGauge;
    CTextProgressCtrl m_diskGauge;

    DECLARE_MESSAGE_MAP()
};
