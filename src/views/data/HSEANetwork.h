// CHSEANetwork: one named network of the project, the diagram of one subsystem (whose name the
// network bears) and of the subsystems around it. It owns its diagram, remembers which data set
// and band its window shows and paints the diagram from them; it lays its symbols out in levels
// of connection around its own subsystem and puts them back. The project keeps, stores and
// attaches the networks.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/base/Object.h"
#include "platform/base/String.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiTypes.h"

class CDialog;
class CFrameWnd;
class CHSEADaqData;
class CHSEAData;
class CHSEAExpSet;
class CMElement;
class CNetworkDiagram;
class CODComponent;
class CODComponentPosition;
class CWnd;

// Pair flags of a data set that the network reads specially.
inline constexpr int kPairFlagExperiment = 16;
inline constexpr int kPairFlagGlobalClf = 17;

// Symbol colour codes the network uses.
inline constexpr int kSymbolColorOwn = 0;
inline constexpr int kSymbolColorFlagged = 1;
inline constexpr int kSymbolColorError = 2;
inline constexpr int kSymbolColorPlain = 3;

// Text property of a link that ShowExpPairs made for an experiment pair alone; such links go at
// the next restyling, links of the model never do.
inline constexpr int kNetworkPropTemporaryLink = 1001;

class CHSEANetwork : public CObject {
    DECLARE_SERIAL(CHSEANetwork)
public:
    CHSEANetwork();  // for loading: no name, type -1, an empty diagram
    // With a name and a type of 0 or more, the network's own symbol at (55, 5) in colour 0.
    CHSEANetwork(LPCTSTR lpszName, int nType);
    ~CHSEANetwork() override;
    CHSEANetwork(const CHSEANetwork&) = delete;
    CHSEANetwork& operator=(const CHSEANetwork&) = delete;

    const CString& GetName() const { return m_strName; }
    void SetName(LPCTSTR lpszName) { m_strName = lpszName; }
    const CString& GetDataName() const { return m_strDataName; }
    void SetDataName(LPCTSTR lpszName) { m_strDataName = lpszName; }
    CHSEAData* GetCurrentData() const { return m_pData; }
    int GetBand() const { return m_nBand; }
    CMElement* GetProject() const { return m_pProject; }
    int GetSubsystemType() const { return m_nType; }
    CNetworkDiagram* GetDiagram() const { return m_pDiagram.get(); }
    BOOL IsLayoutOn() const { return m_bLayout; }

    // The window that shows the network (not owned), null when none is open.
    CWnd* GetFrame() const { return m_pFrame; }
    void SetFrame(CWnd* pFrame) { m_pFrame = pFrame; }

    // Keeps the project and finds the data set shown again: the project or a direct child whose
    // name equals the stored one without regard to case, when it is a data set.
    void AttachProject(CMElement* pProject);
    // The frame of the network's open diagram window; null when none is open. Not stored.
    CFrameWnd* GetFrameWnd() const { return dynamic_cast<CFrameWnd*>(m_pFrame); }
    void SetFrameWnd(CFrameWnd* pFrame) { m_pFrame = pFrame; }
    // Closes the network's diagram window; FALSE when none is open.
    BOOL CloseWindow();

    // Shows a data set (null: the one shown) at a band: a given data set and band are selected in
    // the window's bar; a data set outside the project is dropped, a band out of its range
    // becomes 0; with bResync the links follow the model's connections first; then every symbol
    // and link is restyled and a result's errors are shown.
    void SetCurrentData(CHSEAData* pData, int nBand, BOOL bResync);
    // Restyles every component; with a data set the experiment pairs are shown after.
    void StyleAll(CHSEAData* pData, int nBand);
    void StyleSymbol(CODComponent* pSymbol, CHSEAData* pData, int nBand);
    // FALSE when the link was one that ShowExpPairs made and it was removed.
    BOOL StyleLink(CODComponent* pLink, CHSEAData* pData, int nBand);
    void ShowExpPairs(CHSEAData* pData, int nBand);
    void ShowPairFlags(CHSEAData* pData, int nBand);
    void ShowPairFlagsWithArrows(CHSEAData* pData, int nBand);
    // 0 or 1 by the display-mode buttons of the network window's bar; -1 without the window.
    int GetDisplayMode() const;
    // Puts the window's display-mode buttons to the mode; nothing without a window.
    void SetDisplayMode(int nMode);
    // Labels every symbol with the result's modal-energy-ratio errors against the network's own
    // subsystem at the band, by the window's display mode and the error thresholds; symbols with
    // a measured and a calculated value are coloured (code 2). Only while a window shows it.
    void ShowResultErrors(CHSEAData* pResult, int nBand);
    // Links of pairs the imported model connects get the model-link pen; other links go.
    void SyncModelLinks();
    // The experiments of the experimental data on the diagram: the IE label on the network's own
    // symbol, the ER experiments from the network's subsystem on the other symbols (colour by
    // set aside, measured, complete, wired) and the CD experiments on the links (label, and a
    // pen by the sides measured while channels are wired to both subsystems).
    void ShowDaqData(CHSEADaqData* pData);

    // 0 puts the saved positions back, 1 lays the symbols out in levels of connection around
    // the network's own subsystem; any other value does nothing.
    void SetLayoutMode(int nMode);
    // The levels: level 0 the network's name, then the names connected to the level before.
    std::vector<std::vector<CString>> BuildLevels() const;

    // The experiments of the diagram in the experimental data, made without asking: the ER
    // experiment of every symbol from the network's subsystem, the CD experiment of every link
    // except those that join a cavity to anything but a structure or a centre cavity.
    void CreateExpSets(CHSEADaqData* pData);
    // The experiment of the component found, or made (asking 8128 first when bAsk): a symbol's
    // ER experiment from the network's subsystem in that subsystem's set, a link's CD experiment
    // in the set of kind 92 (made too, asked when bAsk). New elements are announced with hint
    // 2002. Null for the network's own symbol, on No, or when nothing can be made.
    CMElement* CreateExpSet(CHSEADaqData* pData, CODComponent* pComp, BOOL bAsk);

    // What the project document supplies: the experiment set of a subsystem, made with the
    // experimental data when missing and announced. Without it the data make the set.
    struct CExpSetHooks {
        CHSEAExpSet* (*pAddExpSet)(LPCTSTR lpszSubsystem) = nullptr;
    };
    static CExpSetHooks& ExpSetHooks();

    // ---- the error-estimation windows opened from the network, one per subsystem (owned) ----
    // The window for the subsystem name (exact text); null when there is none.
    CDialog* FindErrEstimation(const CString& strName) const;
    // Keeps the window (owned from now on) under the subsystem name.
    void AddErrEstimation(const CString& strName, CDialog* pDlg);
    // Destroys the window, deletes it and drops it from the list; FALSE when the network does
    // not hold it.
    BOOL RemoveErrEstimation(CDialog* pDlg);
    void RemoveAllErrEstimations();
    int GetErrEstimationCount() const { return static_cast<int>(m_errEstimations.size()); }
    BOOL HasErrEstimation(const CDialog* pDlg) const;

    // Schema 2: name, data-set name, band, the diagram; schemas below 2 hold the name and the
    // diagram. While the level layout is on, the positions from before it are written and the
    // diagram shown stays as it is.
    void Serialize(CArchive& ar) override;

private:
    void PlaceLevels(const std::vector<std::vector<CString>>& levels);
    void ReportLevels(const std::vector<std::vector<CString>>& levels) const;
    // Whether the saved position's symbol is in the diagram now: a symbol deleted since the
    // layout (and perhaps freed with the undo log) is never touched.
    BOOL IsInDiagram(const CODComponentPosition& pos) const;
    void RestorePositions();
    void StoreDiagramWithSavedPositions(CArchive& ar);

    std::unique_ptr<CNetworkDiagram> m_pDiagram;
    CString m_strName;
    CString m_strDataName;
    CHSEAData* m_pData = nullptr;     // not owned
    int m_nBand = 0;
    int m_nType = -1;
    CWnd* m_pFrame = nullptr;         // not owned
    CMElement* m_pProject = nullptr;  // not owned
    std::vector<std::unique_ptr<CODComponentPosition>> m_positions;
    BOOL m_bLayout = FALSE;
    std::vector<std::pair<CString, CDialog*>> m_errEstimations;  // owned windows
};
