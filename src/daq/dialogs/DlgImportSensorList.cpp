// The sensor list import dialog.
#include "daq/dialogs/DlgImportSensorList.h"

#include <cstdlib>

#include "daq/ImportLPTable.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"

namespace DlgImportSensorList_cpp {

CDlgImportSensorList* g_pInstance = nullptr;

struct Column {
    const char* header;
    int width;
};
const Column kColumns[8] = {{"Sensor ID", 100},     {"Manufacture", 100}, {"Model", 100},
                            {"Serial number", 100}, {"Sensitivity", 120}, {"Unit", 100},
                            {"Maximum Input", 100}, {"Comment", 100}};

} // namespace DlgImportSensorList_cpp

BEGIN_MESSAGE_MAP(CDlgImportSensorList, CDialog)
    ON_BN_CLICKED(IDC_IMPORT, &CDlgImportSensorList::OnImport)
    ON_WM_SIZE()
    ON_WM_NCLBUTTONDBLCLK()
    ON_NOTIFY(LVN_ENDLABELEDIT, CDlgImportSensorList::IDC_SENSOR_LIST, &CDlgImportSensorList::OnEndLabelEdit)
END_MESSAGE_MAP()

CDlgImportSensorList::CDlgImportSensorList(CWnd* pParent) : CDialog(IDD, pParent) {}

CDlgImportSensorList::~CDlgImportSensorList() {
    if (DlgImportSensorList_cpp::g_pInstance == this) DlgImportSensorList_cpp::g_pInstance = nullptr;
}

CDlgImportSensorList* CDlgImportSensorList::Open(CWnd* pParent) {
    if (DlgImportSensorList_cpp::g_pInstance) return nullptr;
    DlgImportSensorList_cpp::g_pInstance = new CDlgImportSensorList(pParent);
    return DlgImportSensorList_cpp::g_pInstance;
}

CDlgImportSensorList* CDlgImportSensorList::GetInstance() { return DlgImportSensorList_cpp::g_pInstance; }

CString CDlgImportSensorList::UnitText(int nKind, const CString& strUnitCell) {
    switch (nKind) {
        case 1: {
            CString s = strUnitCell;
            s.Trim();
            s.MakeUpper();
            return s == "G" ? CString("mV/G") : CString("mV/m/s2");
        }
        case 2: return CString("mV/Pa");
        case 3: return CString("mV/N");
        default: return CString();
    }
}

tagSENSORRECORD CDlgImportSensorList::RecordOfRow(const CString (&texts)[7], int nKind) {
    tagSENSORRECORD r;
    r.strID = texts[0];
    r.strManufacturer = texts[1];
    r.strModel = texts[2];
    r.strSerial = texts[3];
    r.info.m_fSensitivity = static_cast<float>(std::atof(texts[4]));
    r.info.m_nQuantity = nKind == 1 ? kSensorQtyAcceleration : nKind == 2 ? kSensorQtyPressure : nKind == 3 ? kSensorQtyForce : -1;
    r.info.m_nUnitVariant = texts[5] == "mV/G" ? 1 : 0;
    r.info.m_fLimit = static_cast<float>(std::atof(texts[6]));
    return r;
}

void CDlgImportSensorList::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SENSOR_LIST, m_List);
}

BOOL CDlgImportSensorList::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_Images.GetSafeHandle()) return FALSE;
    m_Images.Create(IDB_SENSOR_KINDS, 16, 4, RGB(0, 128, 128));
    m_List.SetImageList(&m_Images, LVSIL_SMALL);
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    for (int i = 0; i < 8; ++i)
        m_List.InsertColumn(i, DlgImportSensorList_cpp::kColumns[i].header, LVCFMT_LEFT, DlgImportSensorList_cpp::kColumns[i].width);
    FitList();
    FillFromWorkbook();
    return TRUE;
}

void CDlgImportSensorList::FillFromWorkbook() {
    if (m_strPath.IsEmpty()) return;
    CWaitCursor wait;
    CImportSensorListFromExcel reader;
    reader.Import(m_strPath); // whatever rows were read are shown
    // A workbook that cannot be read says why.
    if (!reader.GetError().IsEmpty()) AfxMessageBox(reader.GetError(), MB_OK | MB_ICONERROR);
    m_strTitle = reader.GetTitle();
    using R = CImportSensorListFromExcel;
    for (int nSheet = 0; nSheet < R::kSheets; ++nSheet) {
        const R::CSheetRows& rows = reader.GetRows(nSheet);
        const int nKind = nSheet + 1;
        for (int i = 0; i < rows.GetCount(); ++i) {
            auto text = [&](int nArray) {
                const std::vector<CString>& a = rows.arr[nArray];
                return i < static_cast<int>(a.size()) ? a[static_cast<std::size_t>(i)] : CString();
            };
            const int nRow = m_List.InsertItem(m_List.GetItemCount(), text(R::kID), nKind);
            m_List.SetItemText(nRow, 1, text(R::kManufacturer));
            m_List.SetItemText(nRow, 2, text(R::kModel));
            m_List.SetItemText(nRow, 3, text(R::kSerial));
            m_List.SetItemText(nRow, 4, text(R::kSensitivity));
            m_List.SetItemText(nRow, 5, UnitText(nKind, text(R::kUnit)));
            m_List.SetItemText(nRow, 6, text(R::kLimit));
            m_List.SetItemText(nRow, 7, text(R::kComment));
        }
    }
}

void CDlgImportSensorList::OnImport() {
    CWnd* pParent = GetParent();
    for (int i = 0; i < m_List.GetItemCount(); ++i) {
        if (!(m_List.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED)) continue;
        CString texts[7];
        for (int k = 0; k < 7; ++k) texts[k] = m_List.GetItemText(i, k);
        tagSENSORRECORD record = RecordOfRow(texts, KindOfRow(i));
        if (pParent) pParent->SendMessage(kMsgImportSensor, 0, reinterpret_cast<LPARAM>(&record));
    }
}

int CDlgImportSensorList::KindOfRow(int nRow) const {
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = nRow;
    return m_List.GetItem(&item) ? item.iImage : -1;
}

void CDlgImportSensorList::OnNcLButtonDblClk(UINT nHitTest, CPoint) {
    if (nHitTest != HTCAPTION) return;
    CRect rc;
    GetWindowRect(&rc);
    int cy = m_nHeight;
    if (!m_bRolledUp) {
        m_nHeight = rc.Height();
        cy = GetSystemMetrics(SM_CYCAPTION);
    }
    m_bRolledUp = !m_bRolledUp;
    SetWindowPos(nullptr, 0, 0, rc.Width(), cy, SWP_NOMOVE | SWP_NOZORDER);
}

void CDlgImportSensorList::OnEndLabelEdit(NMHDR*, LRESULT* pResult) { *pResult = TRUE; }

void CDlgImportSensorList::FitList() {
    if (!m_List.GetSafeHwnd()) return;
    CRect client, list;
    GetClientRect(&client);
    m_List.GetWindowRect(&list);
    ScreenToClient(&list);
    list.left = client.left + 5;
    list.right = client.right - 5;
    list.bottom = client.bottom - 5;
    if (list.bottom > list.top && list.right > list.left) m_List.MoveWindow(&list);
}

void CDlgImportSensorList::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    FitList();
}

void CDlgImportSensorList::OnOK() { DestroyWindow(); }
void CDlgImportSensorList::OnCancel() { DestroyWindow(); }

// The window is gone: the object goes with it, and a new dialog can be opened.
void CDlgImportSensorList::PostNcDestroy() {
    CDialog::PostNcDestroy();
    delete this;
}
