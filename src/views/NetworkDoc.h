// CNetworkDoc: the document of a network window (template "NetworkView"). It ties the network's
// diagram to the project: it answers which data set and band the window shows and what is
// selected, resolves wave types of subsystem names, adds subsystems with their links, turns a
// drawn link into a global CLF, shows the selection in the 3D model windows, runs the commands
// on models, results and experiments of the selected subsystems and links, builds the network
// items of the context menu and passes saving on to the project document. It stores nothing:
// the network and its diagram belong to the project.
#pragma once

#include <vector>

#include "app/ProjectWindowDoc.h"
#include "core/ElementKinds.h"
#include "platform/base/String.h"
#include "platform/ui/Document.h"
#include "views/NetworkSelectionTarget.h"
#include "views/ViewHints.h"

class CCmdUI;
class CHSEAData;
class CHSEANetwork;
class CHSEAProject;
class CHSEASubsystemTable;
class CMElement;
class CMElementList;
class CMenu;
class CNetworkController;
class CNetworkDiagram;
class CNetworkFrame;
class CNetworkView;
class CODComponent;
class CODLinkComponent;
class CODSelection;
class CODSymbolComponent;
class CHSEAResultData;

// The colours of the named subsystems by the result's modal-energy errors against the network's
// subsystem at the band: red the network's subsystem, yellow no error value, magenta an error of
// 3 dB or more (truncated), else blue.
std::vector<SSubsystemColor> ComputeErrorColors(CHSEAResultData* pResult, const CString& strNetwork,
                                                const CHSEASubsystemTable& table, int nBand);

class CNetworkDoc : public CDocument, public IProjectWindowDoc {
    DECLARE_DYNCREATE(CNetworkDoc)
public:
    CNetworkDoc();
    ~CNetworkDoc() override;

    // ---- links -----------------------------------------------------------------------------------
    void SetProjectDoc(COrvaneDoc* pDoc) override;
    // The network shown (other objects are not taken).
    void SetElement(CObject* pElement) override;
    void LayOutUnplacedSymbols();
    COrvaneDoc* GetProjectDoc() const { return m_pProjectDoc; }
    CHSEAProject* GetProject() const { return m_pProject; }
    CHSEANetwork* GetNetwork() const { return m_pNetwork; }
    CNetworkDiagram* GetDiagram() const;
    // The network's own subsystem (its name); empty without a network.
    CString GetNetworkSubsystem() const;
    const CString& GetCurrentSubsystem() const { return m_strCurrentSubsystem; }
    void SetCurrentSubsystem(const CString& strName) { m_strCurrentSubsystem = strName; }

    // ---- queries ---------------------------------------------------------------------------------
    CNetworkView* GetNetworkView() const;
    CNetworkFrame* GetNetworkFrame() const;
    // The data set chosen in the bar of the first view's frame; null when none.
    CHSEAData* GetCurrentData() const;
    // The band chosen in that bar; -1 when none.
    int GetCurrentBand() const;
    CNetworkController* GetController() const;
    // The controller's selection; null without a view.
    CODSelection* GetSelection() const;
    // The first selected component when it is a link (a symbol); null otherwise.
    CODLinkComponent* GetSelectedLink() const;
    CODSymbolComponent* GetSelectedSymbol() const;
    // The selected symbol's name (empty without one); with bAsk it goes through the wave-type
    // question first and is empty when that is cancelled.
    CString GetSelectedSubsystemName(BOOL bAsk);
    // Empties the table, then adds every selected symbol's name in selection order; the count.
    int GetSelectedSubsystems(CHSEASubsystemTable& table) const;
    // Whether the diagram's subsystem table holds the name without its wave suffix.
    BOOL IsInDiagram(const CString& strName) const;

    // ---- operations ----------------------------------------------------------------------------
    // Turns plain names into the model's wave-typed names: asking (two names: CDlgSelectWaveType2
    // when either is structural, one name: CDlgSelectWaveType1 for a structure) or giving the
    // default sign. 1 when the names are ready, 0 when the user cancelled.
    int ResolveWaveTypes(CString& strName1, CString& strName2, BOOL bAsk);
    // A symbol at (50, 50) with its links to the shown subsystems the model connects it with;
    // the project is marked modified. 0 (reported with strings 1024 or 7310 when bReport) when
    // the subsystem is shown already or cannot be added.
    int AddSubsystem(const CString& strName, BOOL bReport);
    // Moves the named symbol to the first cell of the diagram's grid where it overlaps no other.
    void PlaceInFreeCell(const CString& strName);
    // Selects the symbols of the named subsystems the project knows; nothing changes when none
    // is found.
    void SelectSubsystems(const CHSEASubsystemTable& table);
    // The symbols of the array (links and labels left out) become the selection, when any.
    void SetSelection(const std::vector<CODComponent*>& comps);
    // After every selection change: the 3D model windows, then the view's dialogs.
    void OnSelectionChanged(const CHSEASubsystemTable& table);
    void ShowSelectionIn3D(const CHSEASubsystemTable& table);
    // A drawn link: a global CLF of the pair at the current band in the shown Hybrid SEA model
    // (or a shown result's model); the network shows its data again with its links resynced.
    // One that adds nothing says why: no Hybrid SEA model shown (%s the data set), a global CLF
    // of the pair in the band already, or none taken (%s %s the pair, %s the band).
    void AddGlobalClfForPair(CString strFrom, CString strTo);
    static constexpr UINT kMsgLinkNeedsHybridModel = 9663;
    static constexpr UINT kMsgLinkHasGlobalClf = 9664;
    static constexpr UINT kMsgLinkAddedNothing = 9665;
    // The project document's merge and solve for the shown data set as an SEA model.
    void RunModelSolve();
    // A new Hybrid SEA model from the data sets in the order the merge-order dialog gives (2204).
    void RunCreateHSEAModel();

    // ---- experiments ---------------------------------------------------------------------------
    // The experiment a symbol or link stands for, while the experimental SEA data is shown.
    CMElement* FindExperimentOf(CODComponent* pComp);
    void GetSelectedExperiments(CMElementList& list);
    CMElement* GetSelectedExperiment();
    // Removes the experiment of a symbol or link when it is not measured (1); a measured one is
    // reported with string 8164 when bReport (0).
    int DeleteExperimentOf(CODComponent* pComp, BOOL bReport);

    // ---- context menu --------------------------------------------------------------------------
    // Inserts the network items before item 44533 of the base menu by what was selected last and
    // the kind of the shown data set.
    void BuildContextMenu(CMenu* pMenu, CODSelection& selection);
    void AddSubsystemMenuItems(CMenu* pMenu, CHSEAData* pData, CODComponent* pSymbol);
    void AddLinkMenuItems(CMenu* pMenu, CHSEAData* pData);
    void AddExperimentSubsystemItems(CMenu* pMenu, const CString& strNetwork, const CString& strSubsystem);
    void AddExperimentLinkItems(CMenu* pMenu);

    // ---- document --------------------------------------------------------------------------------
    BOOL OnNewDocument() override;
    void OnCloseDocument() override;
    // Saving from the network window saves the project.
    BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE) override;
    BOOL DoFileSave() override;
    BOOL IsModified() override { return FALSE; }
    void Serialize(CArchive& ar) override;

protected:
    // Links from the new symbol to every shown subsystem the model connects it with.
    void AddLinksOf(const CString& strName);
    // Opens the element's table and announces it (hint 2002).
    void OpenElement(CMElement* pElement, BOOL bAnnounce);
    void Announce(LPARAM lHint, CObject* pElement);
    // The shown data set as a Hybrid SEA model, directly or as a shown result's model.
    CHSEAData* GetCurrentHybridModel() const;
    int GetCurrentKind() const;

    afx_msg void OnClfSpectrum();
    afx_msg void OnIntrinsicDlfSpectrum();
    afx_msg void OnTotalDlfSpectrum();
    afx_msg void OnEnergySpectrum();
    afx_msg void OnEnergyRatio();
    afx_msg void OnSoundPressureLevel();
    afx_msg void OnVelocityLevel();
    afx_msg void OnPowerContribution();
    afx_msg void OnDistributeGlobalClf();
    afx_msg void OnErrorTable();
    afx_msg void OnLoopTable();
    afx_msg void OnClfDipTable();
    afx_msg void OnUpdateModelTables(CCmdUI* pCmdUI);
    afx_msg void OnSelectSource();
    afx_msg void OnUpdateSelectSource(CCmdUI* pCmdUI);
    afx_msg void OnCreateInitialModel();
    afx_msg void OnUpdateCreateInitialModel(CCmdUI* pCmdUI);
    afx_msg void OnSensorView();
    afx_msg void OnUpdateSensorView(CCmdUI* pCmdUI);
    afx_msg void OnThreeSubsystemCheck();
    afx_msg void OnUpdateExpData(CCmdUI* pCmdUI);
    afx_msg void OnExpPlanExcel(UINT nID);
    afx_msg void OnUpdateProjectHasExpData(CCmdUI* pCmdUI);
    // 2230: the first subsystem selected in the diagram goes to the open plan editor, else to the
    // open cable map, with this window linked; enabled while one of them is open.
    afx_msg void OnPlanAddSubsystem();
    afx_msg void OnUpdatePlanAddSubsystem(CCmdUI* pCmdUI);
    afx_msg void OnUpdateWaitingExperiments(CCmdUI* pCmdUI);
    afx_msg void OnDeleteExperiments();
    // 2017: the set of the network's subsystem, then the experiments of the selection.
    afx_msg void OnCreateExperiments();
    // 2015: the experiments of the selection (made when missing, asked for), then a measurement
    // run of each through the project document.
    afx_msg void OnMeasureExperiments();
    // 2631: the set of the network's subsystem; the frame refills its lists.
    afx_msg void OnAddNetworkExpSet();
    afx_msg void OnUpdateAddNetworkExpSet(CCmdUI* pCmdUI);
    afx_msg void OnUpdateDeleteExperiments(CCmdUI* pCmdUI);
    afx_msg void OnSelectExperiment();
    afx_msg void OnUpdateSelectExperiment(CCmdUI* pCmdUI);
    afx_msg void OnExperimentSpectrum(UINT nID);
    afx_msg void OnUpdateExperimentSpectrum(CCmdUI* pCmdUI);
    afx_msg void OnWaitingExperiments(UINT nID);
    afx_msg void OnExperimentDataManagement(UINT nID);
    afx_msg void OnUpdateExperimentDataManagement(CCmdUI* pCmdUI);

    COrvaneDoc* m_pProjectDoc = nullptr;    // not owned
    CHSEAProject* m_pProject = nullptr;     // not owned
    CHSEANetwork* m_pNetwork = nullptr;     // not owned
    CString m_strCurrentSubsystem;

    DECLARE_MESSAGE_MAP()
};
