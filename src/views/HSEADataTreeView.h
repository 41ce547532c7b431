// CHSEADataTreeView: the project's main window, the element tree under the project root with
// one item per element (its name, the icon of its kind). It follows the project document's hints
// (0 rebuild, 2002 element added or changed, 2003 element removed, 2230 reset) and message 9216,
// which other windows send with the element and the hint. The current element follows clicks and
// keys; a right click opens the context menu of the element's class, a double click opens the
// element's window, labels are renamed in place, and command 2034 deletes the selection under
// the deletion rule. The commands on data sets are in HSEADataTreeView*.cpp.
//
// Hint 2003 only removes the element's items: an element is deleted by the command that decided
// it, never as a side effect of an announcement. Modeless pickers hold a reference to the element
// they work on, and their answers act only on elements that are still in the project.
#pragma once

#include <memory>
#include <vector>

#include "views/ElementTreeView.h"

class CDlgSelectSubsystem;
class CDlgSelectSubsystemPair;
class CHSEAProject;
class CImageList;
class COrvaneDoc;
class CCmdUI;

class CHSEADataTreeView : public CMElementTreeView {
    DECLARE_DYNCREATE(CHSEADataTreeView)
public:
    CHSEADataTreeView();
    ~CHSEADataTreeView() override;

    COrvaneDoc* GetDocument() const;
    CHSEAProject* GetProject() const;
    // The item of the element; null when it has none.
    HTREEITEM FindItem(const CMElement* pElement) const { return GetElementItem(pElement); }
    // Opens the element's window as a double click does; FALSE when it has none.
    BOOL OpenElement(CMElement* pElement);

    BOOL IsLargeIcons() const { return m_bLargeIcons; }
    BOOL IsShowingGClfItems() const { return m_bShowGClfItems; }
    void SetShowGClfItems(BOOL bShow) { m_bShowGClfItems = bShow; }
    CImageList* GetImageList() const { return m_pImageList.get(); }
    CDlgSelectSubsystem* GetSubsystemPicker() const { return m_pSubsystemPicker; }
    CDlgSelectSubsystemPair* GetPairPicker() const { return m_pPairDialog; }

    // The deletion rule of command 2034 for an element.
    BOOL CanDeleteElement(CMElement* pElement);
    // Whether the command changes the project: while a run of the automatic hybrid process is
    // under way it is disabled and refused.
    BOOL IsGuardedByAHPRun(UINT nID) const;
    // The context menu resource of the element's class, and what is appended to its first
    // submenu (command id and string id, 0 for a separator). 0 for no element.
    UINT GetContextMenuID(CMElement* pElement, std::vector<std::pair<UINT, UINT>>* pAppended = nullptr);
    // Renames the element as the end of a label edit does; FALSE when the name is refused.
    BOOL RenameElement(CMElement* pElement, LPCTSTR lpszName);
    // Copies the selected tables as text (57634 with headings, 2039 without).
    void CopyTablesAsText(BOOL bHeadings);
    // The project's tables selected, in tree order; FALSE (list untouched) when a selected item
    // has no entry.
    BOOL CollectSelectedTables(std::vector<CMElement*>& tables);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    BOOL AcceptElement(CMElement* pElement) override;
    // The view's own handlers, then the document (commands the automatic hybrid process guards
    // are refused while it runs).
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    // The image list of the icon size; FALSE when it cannot be made.
    BOOL CreateImageList();
    void Rebuild();
    // Hides, destroys and forgets a picker, and gives back the reference to its element.
    void ClosePairPicker();
    void CloseSubsystemPicker();
    // The element a picker works on, held by a counted reference; null when it left the project.
    CMElement* LiveElement(CMElement* pHeld) const;
    // The user-data pickers' data set when it is still in the project; message 1027 otherwise.
    class CHSEAGeneralData* UdDataSet(CMElement* pHeld);
    // A function a picker's answer found or added in its data set is shown and logged; none
    // means the data set could not take it (message 1027).
    void ShowPickedFunction(CMElement* pFunction, const CMElement* pData);
    void HoldUdElement(int nSlot, CMElement* pElement);
    void ReleaseUdElement(int nSlot);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    CMElement* LabelElement(const NMHDR* pNMHDR) const;
    afx_msg LRESULT OnDataChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSubsystemPicker(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPairPicker(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnOpenDaqExperiment(WPARAM wParam, LPARAM lParam);

    // ---- the window's own commands ----------------------------------------------------------
    afx_msg void OnEditLabel();
    afx_msg void OnUpdateEditLabel(CCmdUI* pCmdUI);
    afx_msg void OnDelete();
    afx_msg void OnUpdateDelete(CCmdUI* pCmdUI);
    afx_msg void OnLargeIcons();
    afx_msg void OnUpdateLargeIcons(CCmdUI* pCmdUI);
    afx_msg void OnSmallIcons();
    afx_msg void OnUpdateSmallIcons(CCmdUI* pCmdUI);
    afx_msg void OnNeedsAnalyticalModel();
    afx_msg void OnUpdateNeedsAnalyticalModel(CCmdUI* pCmdUI);
    // Runs the model update module on the current Hybrid SEA model.
    afx_msg void OnUpdateModelByModule();

    // ---- element commands (HSEADataTreeViewElements.cpp) ----------------------------------------
    afx_msg void OnOpenTable();
    afx_msg void OnUpdateOpenTable(CCmdUI* pCmdUI);
    afx_msg void OnCopy();
    afx_msg void OnCopyValues();
    afx_msg void OnUpdateCopy(CCmdUI* pCmdUI);
    afx_msg void OnCut();
    afx_msg void OnPaste();
    afx_msg void OnUpdatePaste(CCmdUI* pCmdUI);
    afx_msg void OnDuplicate();
    afx_msg void OnUpdateDuplicate(CCmdUI* pCmdUI);
    afx_msg void OnProperties();
    afx_msg void OnGraphSheet();
    afx_msg void OnUpdateGraphSheet(CCmdUI* pCmdUI);
    afx_msg void OnWorkData();
    afx_msg void OnUpdateWorkData(CCmdUI* pCmdUI);
    afx_msg void OnSortByName();
    afx_msg void OnSortByID();
    afx_msg void OnSelfAdjustingParameters();
    afx_msg void OnUpdateSelfAdjustingParameters(CCmdUI* pCmdUI);
    afx_msg void OnContainer();
    afx_msg void OnTextPad();
    afx_msg void OnUpdateDataSetCommand(CCmdUI* pCmdUI);

    // ---- file commands (HSEADataTreeViewFiles.cpp) --------------------------------------------
    afx_msg void OnExportTreeItem();
    afx_msg void OnQtuChannelSettings();
    afx_msg void OnUpdateQtuChannelSettings(CCmdUI* pCmdUI);
    afx_msg void OnUpdateExportTreeItem(CCmdUI* pCmdUI);
    afx_msg void OnImportTreeItems();
    afx_msg void OnUpdateImportTreeItems(CCmdUI* pCmdUI);
    afx_msg void OnExportDataSets();
    afx_msg void OnUpdateExportDataSets(CCmdUI* pCmdUI);
    afx_msg void OnImportDaqFiles();
    afx_msg void OnUpdateImportDaqFiles(CCmdUI* pCmdUI);
    afx_msg void OnSaveExpSet();
    afx_msg void OnUpdateSaveExpSet(CCmdUI* pCmdUI);
    afx_msg void OnLoadExpSets();
    afx_msg void OnUpdateLoadExpSets(CCmdUI* pCmdUI);
    afx_msg void OnExportExpDataText();
    afx_msg void OnUpdateExportExpDataText(CCmdUI* pCmdUI);
    afx_msg void OnImportExcelOrText();
    afx_msg void OnUpdateImportExcelOrText(CCmdUI* pCmdUI);

    // ---- data creation and properties (HSEADataTreeViewData.cpp) ------------------------------
    afx_msg void OnNewUserData();
    afx_msg void OnUpdateNewUserData(CCmdUI* pCmdUI);
    afx_msg void OnUpdatedClfData();
    afx_msg void OnUpdateUpdatedClfData(CCmdUI* pCmdUI);
    afx_msg void OnInputPowerFromModel();
    afx_msg void OnUpdateInputPowerFromModel(CCmdUI* pCmdUI);
    afx_msg void OnFillUserData();
    afx_msg void OnUpdateFillUserData(CCmdUI* pCmdUI);
    afx_msg LRESULT OnUdPairPicker(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnUdSubsystemPicker(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnUdInputPowerPicker(WPARAM wParam, LPARAM lParam);

    // ---- SEA models, solving and updating (HSEADataTreeViewModels.cpp) -------------------------
    afx_msg void OnSolve();
    afx_msg void OnSolveWith1W();
    afx_msg void OnMergeByMergeOrder();
    afx_msg void OnMergeSeaModels();
    afx_msg void OnUpdateMergeSeaModels(CCmdUI* pCmdUI);
    afx_msg void OnModelType();
    afx_msg void OnUpdateModelType(CCmdUI* pCmdUI);
    // The transmission-CLF report of a pair of the current Hybrid SEA model into a text file.
    afx_msg void OnDebugTrClfs();
    afx_msg void OnUpdateDebugTrClfs(CCmdUI* pCmdUI);
    afx_msg void OnRemoveExteriorModel();
    afx_msg void OnUpdateRemoveExteriorModel(CCmdUI* pCmdUI);
    afx_msg void OnExpDataCheck();
    afx_msg void OnUpdateExpDataCheck(CCmdUI* pCmdUI);
    afx_msg void OnMultiExpERs();
    afx_msg void OnUpdateMultiExpERs(CCmdUI* pCmdUI);
    afx_msg void OnAutoHybridProcess();
    afx_msg void OnUpdateAutoHybridProcess(CCmdUI* pCmdUI);
    afx_msg void OnModelTable(UINT nID);
    afx_msg void OnUpdateLogWindow();
    afx_msg void OnUpdateUpdateLogWindow(CCmdUI* pCmdUI);
    afx_msg void OnUpdateModelTable(CCmdUI* pCmdUI);
    // The experimental CLF check of the model in lParam (message 9230): wParam 0 closes the
    // model's open one and opens a new one, 1 refreshes it (reports #1 of the first band and
    // source); -1 for a null model, else 0. The automatic hybrid process sends it from its worker
    // at the end of a run and waits for the answer.
    afx_msg LRESULT OnExpClfCheck(WPARAM wParam, LPARAM lParam);
    // Command 2601 on a model: a subsystem picked, the check opened with it as the target.
    afx_msg void OnExpClfCheckCommand();
    afx_msg void OnUpdateExpClfCheckCommand(CCmdUI* pCmdUI);
    // Command 2655 on a Hybrid SEA model: the CLF modification settings on a copy of the model's
    // list, written back on OK.
    afx_msg void OnModClfSetting();
    afx_msg void OnUpdateModClfSetting(CCmdUI* pCmdUI);
    // Command 2644 on a Hybrid SEA model: the view's one experiment pair dialog, restored when
    // open, else made after question 7593. Its OK (message 5324, WPARAM the dialog) makes the
    // model's modifier list from the ticked pairs, removes the dialog and rebuilds the model
    // from measurement (7555 done, 7559 failed).
    afx_msg void OnSlaveExpPairs();
    afx_msg void OnUpdateSlaveExpPairs(CCmdUI* pCmdUI);
    afx_msg LRESULT OnSlaveExpPairsDone(WPARAM wParam, LPARAM lParam);
    // Commands 2580 and 2581: the coherence table of kind 0 and 1 through the document.
    afx_msg void OnCoherenceTable(UINT nID);
    afx_msg void OnUpdateCoherenceTable(CCmdUI* pCmdUI);
    afx_msg void OnMergeDataSets();
    afx_msg void OnNewTrims();
    afx_msg void OnUpdateNewTrims(CCmdUI* pCmdUI);
    afx_msg void OnUpdateAlways(CCmdUI* pCmdUI);

    // ---- analyses by subsystem and pair, result analyses (HSEADataTreeViewAnalyses.cpp) -------
    afx_msg void OnResultSubsystemCommand(UINT nID);
    afx_msg void OnUpdateResultCommand(CCmdUI* pCmdUI);
    afx_msg void OnEnergyRatio();
    afx_msg void OnCopySubsystemPair();
    afx_msg void OnUpdateCopySubsystemPair(CCmdUI* pCmdUI);
    afx_msg void OnUpdateMergeByMergeOrder(CCmdUI* pCmdUI);
    afx_msg void OnUpdateMergeDataSets(CCmdUI* pCmdUI);
    afx_msg void OnMassLawClf();
    afx_msg void OnUpdateMassLawClf(CCmdUI* pCmdUI);
    // The self-adjusting databases: made once per project, their groups refilled, a pair or a
    // subsystem added to a group through the pickers.
    afx_msg void OnClfRatioDatabase();
    afx_msg void OnDlfAlphaDatabase();
    afx_msg void OnUpdateClfRatioDatabase(CCmdUI* pCmdUI);
    afx_msg void OnUpdateDlfAlphaDatabase(CCmdUI* pCmdUI);
    afx_msg void OnUpdateGroups();
    afx_msg void OnUpdateUpdateGroups(CCmdUI* pCmdUI);
    afx_msg void OnAddGroupEntry();
    afx_msg void OnUpdateAddGroupEntry(CCmdUI* pCmdUI);
    afx_msg void OnFrequencyBands();
    afx_msg void OnUpdateFrequencyBands(CCmdUI* pCmdUI);
    afx_msg void OnClfSpectrum();
    afx_msg void OnUpdateClfSpectrum(CCmdUI* pCmdUI);
    afx_msg void OnSubsystemSpectrum(UINT nID);
    afx_msg void OnUpdateSubsystemSpectrum(CCmdUI* pCmdUI);
    afx_msg void OnUpdateDlfSpectrum(CCmdUI* pCmdUI);
    afx_msg void OnLeakClf();
    afx_msg void OnUpdateLeakClf(CCmdUI* pCmdUI);
    afx_msg void OnClearTinyGlobalClfs();
    afx_msg void OnUpdateClearTinyGlobalClfs(CCmdUI* pCmdUI);
    afx_msg void OnGClfDataManagement();
    afx_msg void OnCavityPowerContribution(UINT nID);
    afx_msg void OnUpdateCavityPowerContribution(CCmdUI* pCmdUI);
    afx_msg void OnCompareWithExperiment();
    afx_msg void OnCavitySplError();
    afx_msg void OnUpdateCavitySplError(CCmdUI* pCmdUI);
    afx_msg LRESULT OnShowInNetwork(WPARAM wParam, LPARAM lParam);

    // ---- project, import, export and display (HSEADataTreeViewProject.cpp) --------------------
    afx_msg void OnReloadAnalyticalModel();
    afx_msg void OnImportHSEAModelFile();
    afx_msg void OnUpdateImportHSEAModelFile(CCmdUI* pCmdUI);
    afx_msg void OnImportIntoModel();
    afx_msg void OnUpdateImportIntoModel(CCmdUI* pCmdUI);
    afx_msg void OnSaveAsNewProject();
    afx_msg void OnUpdateSaveAsNewProject(CCmdUI* pCmdUI);
    afx_msg void OnImportedFileList();
    afx_msg void OnRenameSubsystems();
    afx_msg void OnShowGClfItems();
    afx_msg void OnUpdateShowGClfItems(CCmdUI* pCmdUI);

    // ---- measurement and experiment commands (HSEADataTreeViewMeasure.cpp) ----------------------
    afx_msg void OnCreateExpData();
    afx_msg void OnUpdateCreateExpData(CCmdUI* pCmdUI);
    afx_msg void OnAddExpSet(UINT nID);
    afx_msg void OnUpdateAddExpSet(CCmdUI* pCmdUI);
    afx_msg void OnCreateDAQExperiment();
    afx_msg void OnUpdateCreateDAQExperiment(CCmdUI* pCmdUI);
    afx_msg LRESULT OnExpPropertyAnswer(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNewExpSheetAnswer(WPARAM wParam, LPARAM lParam);
    afx_msg void OnRecalcExperiments();
    afx_msg void OnUpdateCurrentIsExpData(CCmdUI* pCmdUI);
    afx_msg void OnAddExperiment();
    afx_msg void OnUpdateAddExperiment(CCmdUI* pCmdUI);
    afx_msg LRESULT OnAddExperimentAnswer(WPARAM wParam, LPARAM lParam);
    afx_msg void OnExpSetFile(UINT nID);
    afx_msg void OnUpdateExpSetProperties(CCmdUI* pCmdUI);
    afx_msg LRESULT OnExpSetFileAnswer(WPARAM wParam, LPARAM lParam);
    afx_msg void OnCompareExpSpl();
    afx_msg void OnUpdateHasExpData(CCmdUI* pCmdUI);
    afx_msg void OnSectionalSpl();
    afx_msg LRESULT OnSectionalSplAnswer(WPARAM wParam, LPARAM lParam);
    afx_msg void OnPostExpProcess();
    afx_msg void OnFlattenHighFreqErs();
    afx_msg void OnAddPickedExpSet();
    afx_msg void OnExpDataManagement();
    afx_msg void OnUpdateExpDataManagement(CCmdUI* pCmdUI);
    afx_msg void OnSelectDataByVD();
    afx_msg void OnCheckMissingDaqFiles();
    afx_msg void OnVDConsistencyCheck(UINT nID);
    afx_msg void OnVDCOutput();
    // 2105: asks whether the subsystem positions of the experiments are renewed first (Yes), or
    // only the data recalculated (No); Cancel changes nothing.
    afx_msg void OnRecalcExpData();
    // 2602: the experiments' loading-point table into the output pane.
    afx_msg void OnListExperiments();
    // 2603: the external module's macro on the project; enabled on the experimental data while a
    // macro host is installed.
    afx_msg void OnRunProjectMacro();
    afx_msg void OnUpdateRunProjectMacro(CCmdUI* pCmdUI);

    // ---- grouping and checking windows (HSEADataTreeViewGrouping.cpp) -------------------------
    // 2592 on the experimental data: the one local-point switch table, made and shown unless
    // one is open (the open one stays as it is).
    afx_msg void OnVDConsistencyTable();
    // 2102 on a CLF-ratio or DLF-alpha database: the grouping dialog; on OK with a chosen
    // point the new group is added, announced, logged and shown in its data table.
    afx_msg void OnNewGroup();
    afx_msg void OnUpdateNewGroup(CCmdUI* pCmdUI);
    // 2226 (the project holds experimental data): the multi-experiment CLF chooser, then the
    // estimate; the new data set is announced.
    afx_msg void OnMultiExpClfs();
    afx_msg void OnUpdateMultiExpClfs(CCmdUI* pCmdUI);
    // 2703: the multiple input-power chooser; on OK the tree is rebuilt and the document marked
    // modified.
    afx_msg void OnMultiInputPowers();

    DECLARE_MESSAGE_MAP()

public:
    // The add-experiment dialog (5016) for the experiment set, owned by this view; nothing while
    // one is open.
    void OpenAddExperimentDialog(CMElement* pElement);
    // ---- operations of the commands -------------------------------------------------------------
    // The view's own update with hint H for element E (only this view is told).
    void Announce(LPARAM lHint, CMElement* pElement);
    void ShowDataProperties(CMElement* pElement);
    void ShowResultProperties(CMElement* pElement);
    void ShowModelProperties(CMElement* pElement);
    // Answer of the energy-ratio pair picker (message 5206 with the caller code 91).
    void AddEnergyRatioPair();
    // The finishing steps of the subsystem picker (message 5208) and the pair picker (5206) for
    // the command that opened them; each acts only on the picker's element while it is still in
    // the project (message 1027 otherwise).
    void FinishSubsystemCommand(UINT nCommand);
    // The finishing step of 2145 and 2146 on the picker's data set.
    void FinishSpectrumCommand(UINT nCommand, CMElement* pElement, const CString& strName);
    void FinishPairCommand(UINT nCommand);
    // The project's CLF-ratio (bClf) or DLF-alpha database, made, announced and logged when it
    // has none, then selected.
    void MakeSelfAdjustingDatabase(BOOL bClf);
    // The finishing step of 2103: the picked subsystem (pair) into the picker's group.
    void FinishGroupEntry(const CString& strFirst, const CString& strSecond);
    // The dominant paths into the base subsystem of the subsystem picker's result: an earlier
    // data set of that name goes, the loop report of every band reaches the output pane and the
    // new data is announced.
    void MakeDominantPath();
    // Removes the element of that name below pParent (whole subtree) from the project: announced
    // with 2003, then released by its parent. FALSE when there is none.
    BOOL ReplaceNamed(CMElement* pParent, const CString& strName);
    // The loop report of dominant paths: per band "Loop detection:" with the band centre and the
    // base subsystem, then a "Rank #n:" line for each looped path.
    static CString MakeLoopReport(class CHSEADominantPathData* pPaths);
    // The picker protocol of the commands that ask for a subsystem (5208) or a pair (5206): the
    // picker (made on the heap by the command, with its settings) becomes modeless with the
    // command's id and the element, the view holds a reference to the element, and the picker
    // is shown and kept until it is cancelled. FALSE (the picker deleted) while one of its type
    // is open or when its window cannot be made.
    BOOL ShowSubsystemPicker(CDlgSelectSubsystem* pDlg, int nCallerCode, CMElement* pElement);
    BOOL ShowPairPicker(CDlgSelectSubsystemPair* pDlg, int nCallerCode, CMElement* pElement);
    // The element the open picker works on while it is still in the project; null otherwise
    // (also when no picker is open). The finishing steps act only on this.
    CMElement* GetSubsystemPickerElement() const { return LiveElement(m_pSubsystemElement); }
    CMElement* GetPairPickerElement() const { return LiveElement(m_pPairElement); }

private:
    BOOL m_bLargeIcons = FALSE;
    BOOL m_bShowGClfItems = FALSE;
    std::unique_ptr<CImageList> m_pImageList;
    CDlgSelectSubsystem* m_pSubsystemPicker = nullptr;
    CDlgSelectSubsystemPair* m_pPairDialog = nullptr;
    // One counted reference each to the element the pickers work on.
    CMElement* m_pSubsystemElement = nullptr;
    CMElement* m_pPairElement = nullptr;
    CMElement* m_pUdElements[3] = {nullptr, nullptr, nullptr};

public:
    UINT m_nClipboardFormat;
};
