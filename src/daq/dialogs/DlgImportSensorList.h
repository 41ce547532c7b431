// CDlgImportSensorList: lists the sensors of a sensor list workbook (accelerometers,
// microphones, hammers) and hands each selected row to its parent window as a new-sensor record
// in message 5226. Modeless; at most one exists in the process.
#pragma once

#include "daq/Sensor.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListCtrl.h"

class CDlgImportSensorList : public CDialog {
public:
    enum { IDD = 5226, IDC_SENSOR_LIST = 4729, IDC_IMPORT = 4730, IDB_SENSOR_KINDS = 3010 };
    // To the parent: wParam 0, lParam the tagSENSORRECORD* of a row, sent synchronously.
    static constexpr UINT kMsgImportSensor = 5226;

    // The new dialog, or null when one exists already; the caller sets the path, creates the
    // window from template IDD with the parent and shows it.
    static CDlgImportSensorList* Open(CWnd* pParent);
    static CDlgImportSensorList* GetInstance();
    // A dialog whose window was never made is deleted by its opener.
    ~CDlgImportSensorList() override;

    void SetWorkbookPath(LPCTSTR lpszPath) { m_strPath = lpszPath; }
    const CString& GetWorkbookTitle() const { return m_strTitle; }
    // The unit text of a row: "mV/G" or "mV/m/s2" for an accelerometer by its unit cell, "mV/Pa"
    // for a microphone, "mV/N" for a hammer (kinds 1, 2, 3).
    static CString UnitText(int nKind, const CString& strUnitCell);
    // The record of a row's texts (columns 0 to 6) and kind.
    static tagSENSORRECORD RecordOfRow(const CString (&texts)[7], int nKind);
    BOOL IsRolledUp() const { return m_bRolledUp; }

    CListCtrl m_List;
    CImageList m_Images;  // image i the sensor kind i (1 accelerometer, 2 microphone, 3 hammer)

protected:
    explicit CDlgImportSensorList(CWnd* pParent);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    // Fills the list from the workbook at the path, under the wait cursor.
    void FillFromWorkbook();
    afx_msg void OnImport();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    // A double click on the caption rolls the dialog up to its caption; a second one restores
    // its height. Other parts of the frame ignore it.
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    // An ID edited in place (column 0) is kept.
    afx_msg void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    void FitList();
    int KindOfRow(int nRow) const;

    CString m_strPath;
    CString m_strTitle;
    BOOL m_bRolledUp = FALSE;
    int m_nHeight = 0;  // the height before rolling up
};
