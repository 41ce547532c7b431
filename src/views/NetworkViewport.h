// The network window's viewport and controller over the diagram kit. The controller keeps the
// network's rules: labels never take part in a selection; every selection change tells the
// network document the names of the selected subsystems and the current subsystem; deletion
// never removes the network's own symbol, links or labels directly, and a deleted symbol takes
// its links with it (undo brings both back); a drawn link adds no link but a global CLF of the
// pair; copy and paste do nothing; undo and redo (of drags and deletions) put names back in step
// with the labels.
#pragma once

#include <memory>

#include "platform/ui/ODViewport.h"

class CMenu;
class CNetworkDoc;
class CNetworkViewport;

class CNetworkController : public CODController {
public:
    explicit CNetworkController(CNetworkViewport* pViewport);
    ~CNetworkController() override;

    CNetworkDoc* GetDocument() const;
    CODLinkComponent* GetKeptLink() const { return m_pKeptLink; }

    void OnSelectionChange(CODComponentSet& changed) override;
    // A click on a label alone changes nothing; other clicks as the kit's.
    BOOL OnLButtonDown(UINT nFlags, CPoint ptModel) override;
    // While a run of the automatic hybrid process is under way nothing moves; deletion, undo,
    // redo and a drawn link's global CLF are refused (message 8580).
    BOOL OnMouseMove(UINT nFlags, CPoint ptModel) override;
    CODCommand* DeleteComponents(CODComponentSet& set) override;
    CMenu* GetContextMenu() override;
    void KeepNewLink(CODLinkComponent* pLink) override;
    BOOL FinishLink(UINT nFlags, CPoint ptModel) override;
    // A drag, a deletion, an undo or a redo changes the project: its document is marked modified.
    void OnModelChanged() override;
    // Two queries of the kit that the network answers with 0.
    int QueryCreateComponent(int, int) const { return 0; }
    int QueryEditLabel(int, int) const { return 0; }

    // Removes links, labels and the network's own symbol from a deletion set.
    void FilterDeletion(CODComponentSet& set) const;
    // Adds every link attached to a symbol of the set, once.
    void AddAttachedLinks(CODComponentSet& set) const;
    // Every selected symbol takes its name from its name label; selected links are renamed
    // after their ends; the document's views are updated.
    void ResyncNames();

protected:
    BOOL OnEditUndo() override;
    BOOL OnEditRedo() override;
    // Collects the selected names and tells the document.
    void CollectSelectedNames();

private:
    CODLinkComponent* m_pKeptLink = nullptr;
    std::unique_ptr<CMenu> m_pMenu;
};

class CNetworkViewport : public CODViewport {
public:
    explicit CNetworkViewport(CNetworkDoc* pDoc = nullptr) : m_pDoc(pDoc) {}
    void SetDocument(CNetworkDoc* pDoc) { m_pDoc = pDoc; }
    CNetworkDoc* GetDocument() const { return m_pDoc; }
    CNetworkController* GetNetworkController() { return static_cast<CNetworkController*>(GetController()); }

protected:
    CODController* CreateController() override;

private:
    CNetworkDoc* m_pDoc;  // not owned
};
