/*
 * Shows the program's name, version, legal notice and comments in a dialog and keeps two gauges of
 * free memory and free disk space current. OnInitDialog reads the version data, binds the
 * controls, fills the gauges once and starts the timer; OnTimer then refills them until OnOK stops
 * it. FillGauges makes the system queries and hands the figures to static helpers, which turn them
 * into a percentage and a text without touching the dialog.
 */
#include "app/AboutBox.h"

#include <sys/stat.h>

#include <filesystem>

#include "app/MainFrm.h"
#include "app/VerRes.h"
#include "platform/base/Path.h"
#include "platform/base/SystemInfo.h"
#include "platform/ui/DataExchange.h"
#include "platform/base/StringTable.h"

namespace {
constexpr UINT_PTR kGaugeTimer = 1;
constexpr UINT kGaugePeriodMs = 2000;
constexpr UINT kAboutHelpTopic = 167;

} // namespace

BEGIN_MESSAGE_MAP(CAboutBox, CDialog)
    ON_WM_TIMER()
    ON_COMMAND(ID_HELP, &CAboutBox::OnHelp)
END_MESSAGE_MAP()

CAboutBox::CAboutBox(CWnd* pParent) : CDialog(IDD, pParent) {}

void CAboutBox::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MEMORY_GAUGE, m_memoryGauge);
    DDX_Control(pDX, IDC_DISK_GAUGE, m_diskGauge);
    DDX_Text(pDX, IDC_COMMENTS, m_strComments);
    DDX_Text(pDX, IDC_LEGAL, m_strLegal);
    DDX_Text(pDX, IDC_NAME_VERSION, m_strNameVersion);
}

BOOL CAboutBox::OnInitDialog() {
    CVerRes ver;
    ver.Open(GetModuleFileName());
    // The three strings are filled ahead of CDialog::OnInitDialog, whose data exchange copies them
    // into the controls; set later, they would need another UpdateData(FALSE) to show.
    m_strNameVersion.Format("%s\nVersion %s", ver.GetProductName().GetString(), ver.GetVersion().GetString());
    m_strLegal = ver.GetLegalNotice();
    m_strComments = ver.GetComments() + "\nDAQ Interfaces: " + "QBX + QTU";
    CDialog::OnInitDialog();  // binds the gauges and shows the texts
    m_memoryGauge.SetRange(0, 100);
    m_diskGauge.SetRange(0, 100);
    FillGauges();
    SetTimer(kGaugeTimer, kGaugePeriodMs);
    return TRUE;
}

CString CAboutBox::GroupThousands(unsigned long long ullValue) {
    std::string digits = std::to_string(ullValue);
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes in where the digits left are a multiple of three: 1234567 has seven, so
        // before index 1 and index 4. The test for i > 0 keeps 123456 from starting with one.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[static_cast<std::size_t>(i)];
    }
    return CString(out.c_str());
}

int CAboutBox::MemoryPercent(unsigned long long ullTotal, unsigned long long ullAvailable) {
    // Counting in kilobytes before the factor 100 keeps the product small; a total under 1024
    // bytes gives 0 instead of a division by zero.
    const unsigned long long totalKb = ullTotal / 1024;
    return totalKb == 0 ? 0 : static_cast<int>(ullAvailable / 1024 * 100 / totalKb);
}

CString CAboutBox::MemoryText(unsigned long long ullAvailable) {
    CString s;
    s.Format(LoadText(1033, "%s KB of memory available").GetString(), GroupThousands(ullAvailable / 1024).GetString());
    return s;
}

CString CAboutBox::MountPointOf(LPCTSTR lpszFolder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path path = fs::absolute(lpszFolder ? lpszFolder : "", ec);
    struct stat st{};
    if (ec || ::stat(path.c_str(), &st) != 0) return lpszFolder ? lpszFolder : "";
    // Up the folders while the parent lies on the same device.
    for (fs::path parent = path.parent_path(); !parent.empty() && parent != path; parent = path.parent_path()) {
        struct stat up{};
        // With /home mounted on its own, /home/a/b climbs to /home and stops there, as / has
        // another device number.
        if (::stat(parent.c_str(), &up) != 0 || up.st_dev != st.st_dev) break;
        path = parent;
    }
    return path.string().c_str();
}

CString CAboutBox::DiskText(BOOL bKnown, unsigned long long ullTotal, unsigned long long ullFree, LPCTSTR lpszFolder,
                            int& nPercent) {
    // Integer division: 5 free of 1000 gives 0, so less than one percent takes the 1019 text as
    // well.
    nPercent = bKnown && ullTotal > 0 ? static_cast<int>(ullFree * 100 / ullTotal) : 0;
    if (nPercent <= 0) {
        nPercent = 0;
        return LoadText(1019, "No free disk space");
    }
    CString s;
    s.Format(LoadText(1032, "%s KB free on %s").GetString(), GroupThousands(ullFree / 1024).GetString(),
             lpszFolder ? lpszFolder : "");
    return s;
}

void CAboutBox::FillGauges() {
    unsigned long long total = 0, available = 0;
    // A failed query leaves the memory gauge as it was, while the disk gauge below is rewritten on
    // every call.
    if (AfxGetMemoryStatus(total, available)) {
        m_memoryGauge.SetPos(MemoryPercent(total, available));
        m_memoryGauge.SetWindowText(MemoryText(available));
    }
    std::error_code ec;
    const CString folder = std::filesystem::current_path(ec).string().c_str();
    unsigned long long diskTotal = 0, diskFree = 0;
    const BOOL bKnown = AfxGetDiskFreeSpace(folder, diskTotal, diskFree);
    int nPercent = 0;
    // The disk is named by where it is mounted, as short as a drive letter.
    const CString text = DiskText(bKnown, diskTotal, diskFree, MountPointOf(folder), nPercent);
    m_diskGauge.SetPos(nPercent);
    m_diskGauge.SetWindowText(text);
}

void CAboutBox::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kGaugeTimer) return;
    // Stopped during the refill, so that the next period counts from the end of the queries.
    KillTimer(kGaugeTimer);
    FillGauges();
    SetTimer(kGaugeTimer, kGaugePeriodMs);
}

void CAboutBox::OnOK() {
    KillTimer(kGaugeTimer);
    CDialog::OnOK();
}

void CAboutBox::OnHelp() {
    if (auto* pFrame = dynamic_cast<CMainFrame*>(static_cast<CWnd*>(AfxGetMainWnd())))
        pFrame->ShowHelpTopic(kAboutHelpTopic);
}
