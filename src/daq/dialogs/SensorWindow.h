// The sensor window ("SensorView" template): the sensor database of the experimental data in
// four tabbed lists, one per quantity. CSensorDoc points at the data set and exports and imports
// the database's text file; CSensorListView shows the lists, takes sensors from the sensor list
// import dialog (message 5226) and deletes the selected ones. Every change marks the project
// document modified; the window's document holds nothing of its own.
#pragma once

#include <vector>

#include "app/ProjectWindowDoc.h"
#include "daq/Sensor.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/Document.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/View.h"

class CDlgSensorProperty;
class CHSEADaqData;
class CSensorProject;

class CSensorDoc : public CDocument, public IProjectWindowDoc {
    DECLARE_DYNCREATE(CSensorDoc)
public:
    CSensorDoc();
    ~CSensorDoc() override;

    void SetProjectDoc(COrvaneDoc* pDoc) override { m_pProjectDoc = pDoc; }
    // The experimental data set (other objects are not taken).
    void SetElement(CObject* pElement) override;
    void SetDaqData(CHSEADaqData* pData);
    CHSEADaqData* GetDaqData() const { return m_pData; }
    CSensorProject* GetSensorProject() const { return m_pSensors; }
    COrvaneDoc* GetProjectDoc() const { return m_pProjectDoc; }
    // The project document is marked modified.
    void MarkChanged();
    // The sensor with this ID (case ignored) in one of the four lists; null.
    CSensor* FindSensorNoCase(LPCTSTR lpszID) const;

    // The data are the project's: the window's document is never modified itself.
    BOOL IsModified() override { return FALSE; }
    void OnCloseDocument() override;
    // Saving the window's document exports the database (a file the user chooses).
    BOOL DoFileSave() override;

    // Writes the database's text file titled with the time and the program's version.
    BOOL ExportDatabase(LPCTSTR lpszPath);
    // The modal property dialog of the sensor with this ID (case ignored); OK overwrites it.
    void EditSensor(LPCTSTR lpszID);
    // Reads the text file into a scratch database first; only a file that reads whole replaces
    // the database. FALSE (and nothing changed) otherwise.
    BOOL ImportDatabase(LPCTSTR lpszPath, CString& strTitle);
    // Notes in the data set's property tree which file was imported last: the node
    // "IMPORTED FILE\SENSOR CONFIG" (made when missing) holds one child "IMPORTED FILE VERSION"
    // with the text.
    void RecordImportedFile(LPCTSTR lpszText);

protected:
    afx_msg void OnImportSensorDatabase();
    afx_msg void OnExportSensorDatabase();
    // Command 2695: after the question, every experiment is recalculated with the sensor
    // information refreshed from the database, the project marked modified and the report shown.
    afx_msg void OnRecalcSensorInfo();
    afx_msg void OnUpdateRecalcSensorInfo(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    COrvaneDoc* m_pProjectDoc = nullptr;
    CHSEADaqData* m_pData = nullptr;
    CSensorProject* m_pSensors = nullptr;
};

class CSensorFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CSensorFrame)
public:
    enum { IDR_TOOLBAR = 109 };

    CSensorFrame();
    ~CSensorFrame() override;

    CToolBar& GetToolBar() { return m_wndToolBar; }
    // The tool bar 109 at the top, then the view; no tool bar, no window.
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

private:
    CToolBar m_wndToolBar;
};

class CSensorListView;

// One tab's sensors: seven columns (ID with the sensor kind's image, manufacturer, model, serial
// number, sensitivity, unit, limit); a double click edits the sensor of the first selected row.
class CSensorListCtrl : public CListCtrl {
public:
    void SetOwners(CSensorDoc* pDoc, CSensorListView* pView) {
        m_pDoc = pDoc;
        m_pView = pView;
    }
    // Appends the sensor's row with the image nImage.
    void AddSensorRow(const CSensor& sensor, int nImage);
    // Focuses, selects and shows the row whose ID is lpszID (case ignored); FALSE without one.
    BOOL SelectByID(LPCTSTR lpszID);
    // Asks question 1014 and removes the sensors of the selected rows.
    void DeleteSelected();

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    CSensorDoc* m_pDoc = nullptr;
    CSensorListView* m_pView = nullptr;
};

class CSensorListView : public CView {
    DECLARE_DYNCREATE(CSensorListView)
public:
    enum { kTabs = 4, IDC_TABS = 210, IDC_FIRST_LIST = 200, IDB_SENSOR_KINDS = 3010 };

    CSensorListView();
    ~CSensorListView() override;

    CSensorDoc* GetDocument() const;
    CTabCtrl& GetTabs() { return m_Tabs; }
    CSensorListCtrl& GetList(int i) { return m_Lists[i]; }
    CImageList& GetImageList() { return m_Images; }
    CImageList& GetTabImages() { return m_TabImages; }
    // The list of the active tab; null without one.
    CSensorListCtrl* GetActiveListCtrl();
    // Refills tab i from the sensor list element (emptied without one).
    void FillList(CMElement* pList, int i);
    // Activates the tab of the sensor's list and selects its row.
    void SelectSensor(CSensor* pSensor);
    // Asks question 1014 and removes the sensors of the selected rows of the active tab.
    void DeleteSelected();

    CDlgSensorProperty* GetSensorDialog() const { return m_pSensorDialog; }
    // Destroys and frees the modeless new-sensor dialog, if any.
    void CloseSensorDialog();

    void OnInitialUpdate() override;
    // No sensor: every tab refilled. A sensor with a hint other than 0: its tab refilled. Then
    // the sensor's row is selected.
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDraw(CDC*) override {}

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTabChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnNewSensor();
    afx_msg void OnSensorProperties();
    // Message 5214 from the new-sensor dialog: wParam 1 adds its sensor, else it closes.
    afx_msg LRESULT OnSensorDialogMessage(WPARAM wParam, LPARAM lParam);
    // Message 2024: the new-sensor dialog's unit row follows tab wParam.
    afx_msg LRESULT OnSetUnitType(WPARAM wParam, LPARAM lParam);

    afx_msg void OnDeleteSensor();
    afx_msg void OnImportSensorList();
    // Message 5226 from the import dialog: one sensor record (lParam) to add.
    afx_msg LRESULT OnImportSensorRecord(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void Layout();
    // Frees the dialogs closed from inside their own handlers.
    void FreeClosedDialogs();
    void ShowActiveList();
    int ListIndexOf(const CSensor* pSensor) const;

    CTabCtrl m_Tabs;
    CSensorListCtrl m_Lists[kTabs];
    CImageList m_Images;
    CImageList m_TabImages;
    CDlgSensorProperty* m_pSensorDialog = nullptr;
    std::vector<CDlgSensorProperty*> m_closedDialogs;
    BOOL m_bCreated = FALSE;
};
