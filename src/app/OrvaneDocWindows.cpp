// The project's windows opened by the project document: data tables, networks, the 3D model
// windows, text pads, the sensor window and the containers. The windows' documents live above
// the application; they take their links through IProjectWindowDoc.
#include <algorithm>
#include <functional>

#include "app/DlgDocCntrProperty.h"
#include "app/HSEAProject.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneCntrItem.h"
#include "app/OrvaneDoc.h"
#include "app/ProjectWindowDoc.h"
#include "core/HSEATableData.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "import/ModelData.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpDoc.h"
#include "measure/ExpProject.h"
#include "platform/base/Path.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/DocViewDefs.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/OleDocument.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/View.h"
#include "views/data/HSEADocCntr.h"
#include "views/data/HSEANetwork.h"
#include "views/data/HSEATextPad.h"

// Opens the project's windows and ties them to this document. Data table, network, model, text pad
// and sensor windows share one path: bring back a frame already registered, otherwise let
// MakeWindow create and link the document, register the new frame with the element or theApp, then
// run the first update. Measurement windows are set up in OpenDAQExperiments, which first makes
// sure that the experiments have projects. A container element is loaded from its stored path or,
// without one, created through the insert dialog. Change messages reach network frames by way of
// the main frame above the data tree view.
bool IsProjectSaveCommand(UINT nID) { return nID == ID_FILE_SAVE || nID == ID_FILE_SAVE_AS; }

// The null test comes first, so a window without a project document reports the command as not
// handled.
BOOL RouteToProjectDoc(COrvaneDoc* pProjectDoc, UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    return pProjectDoc && pProjectDoc->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

namespace {

constexpr UINT kMsgCannotCreateObject = 700;
constexpr UINT kMsgCannotOpenFile = 8053;
LPCTSTR const kDataTreeViewClass = "CHSEADataTreeView";
LPCTSTR const kNetworkFrameClass = "CNetworkFrame";

// MakeWindow sets both pointers together or leaves both null, so testing pFrame is enough for its
// callers.
struct CNewWindow {
    CDocument* pDoc = nullptr;
    CFrameWnd* pFrame = nullptr;
};

// A new document of the template, linked by the caller, and its frame. Nothing is left over
// when the frame cannot be made.
CNewWindow MakeWindow(CDocTemplate* pTemplate, const std::function<void(CDocument*, IProjectWindowDoc*)>& link) {
    CNewWindow w;
    if (!pTemplate) return w;
    CDocument* pDoc = pTemplate->CreateNewDocument();
    if (!pDoc) return w;
    // Linking comes before the frame is made, so views created along with the frame already find
    // the element and project in their document. The second argument is null when the document
    // does not implement IProjectWindowDoc, and a callback has to test for that.
    if (link) link(pDoc, dynamic_cast<IProjectWindowDoc*>(pDoc));
    // The document must outlive a frame that fails half-way.
    const BOOL bAutoDelete = pDoc->m_bAutoDelete;
    // An auto-deleting document frees itself when its last view goes. If a frame broke down during
    // creation with the flag on, pDoc could already be gone and the delete below would free it
    // twice.
    pDoc->m_bAutoDelete = FALSE;
    CFrameWnd* pFrame = pTemplate->CreateNewFrame(pDoc, nullptr);
    // Put back before the failure test, so a document that lives on is again freed by the closing
    // of its last view.
    pDoc->m_bAutoDelete = bAutoDelete;
    if (!pFrame) {
        delete pDoc;
        return w;
    }
    w.pDoc = pDoc;
    w.pFrame = pFrame;
    return w;
}

// The template must not be null: callers are either inside a MakeWindow callback, which runs only
// with a template, or past their own test.
CString WindowTitle(CDocTemplate* pTemplate) {
    CString strTitle;
    pTemplate->GetDocString(strTitle, CDocTemplate::windowTitle);
    return strTitle;
}

} // namespace

// Returns its argument, so an Open method can activate and return in one statement. SW_RESTORE
// also brings up a minimised window.
CFrameWnd* COrvaneDoc::BringBack(CFrameWnd* pFrame) {
    if (pFrame) pFrame->ActivateFrame(SW_RESTORE);
    return pFrame;
}

CFrameWnd* COrvaneDoc::OpenDataTable(CMElement* pElement, int nDisplayMode, CWnd* pNotifyWnd) {
    auto* pTable = dynamic_cast<CHSEATableData*>(pElement);
    if (!pTable) return nullptr;
    // A view window that is not a frame does not count as open, and a new window is made. For a
    // frame that is brought back, the display mode and notify window passed in are not used.
    if (auto* pFrame = dynamic_cast<CFrameWnd*>(pTable->GetViewWindow())) return BringBack(pFrame);
    CDocTemplate* pTemplate = theApp.GetDocTemplate("DataTable");
    CNewWindow w = MakeWindow(pTemplate, [&](CDocument*, IProjectWindowDoc* pLink) {
        if (!pLink) return;
        pLink->SetProjectDoc(this);
        pLink->SetElement(pTable);
        pLink->SetNotifyWnd(pNotifyWnd);
        pLink->SetDisplayMode(nDisplayMode);
        pLink->SetOptions(m_pProject ? m_pProject->GetOptions() : nullptr);
    });
    if (!w.pFrame) return nullptr;
    // Registered before the first update, so that a request for the same table during that update
    // finds this frame and does not make a second one.
    pTable->SetViewWindow(w.pFrame);
    pTemplate->InitialUpdateFrame(w.pFrame, w.pDoc, TRUE);
    return w.pFrame;
}

CFrameWnd* COrvaneDoc::OpenNetworkView(CHSEANetwork* pNetwork) {
    if (!pNetwork) return nullptr;
    if (CFrameWnd* pFrame = pNetwork->GetFrameWnd()) return BringBack(pFrame);
    CDocTemplate* pTemplate = theApp.GetDocTemplate("NetworkView");
    CNewWindow w = MakeWindow(pTemplate, [&](CDocument* pDoc, IProjectWindowDoc* pLink) {
        if (pLink) {
            pLink->SetProjectDoc(this);
            pLink->SetElement(pNetwork);
        }
        // Stands outside the link test because the title needs only a CDocument.
        pDoc->SetTitle(WindowTitle(pTemplate) + " - " + pNetwork->GetName());
    });
    if (!w.pFrame) return nullptr;
    pNetwork->SetFrameWnd(w.pFrame);
    pTemplate->InitialUpdateFrame(w.pFrame, w.pDoc, TRUE);
    // SendMessage returns after the frame has handled the message, so the caller receives a window
    // that has already seen its first data change. The zero names no particular data set, unlike
    // the call in RefreshNetworkViews.
    w.pFrame->SendMessage(kMsgDataChanged, 0, 0);
    return w.pFrame;
}

CFrameWnd* COrvaneDoc::OpenModelView() {
    CModelData* pModel = m_pProject ? m_pProject->GetModelData(TRUE) : nullptr;
    if (!pModel) return nullptr;
    // File type 1 selects the ModelView2 template and its own frame slot in theApp; any other type
    // uses ModelView. As the slots are separate, one window of each kind can be open at the same
    // time.
    const BOOL bPicking = pModel->GetFileType() == 1;
    if (CFrameWnd* pFrame = bPicking ? theApp.GetModelView2Frame() : theApp.GetModelViewFrame()) return BringBack(pFrame);
    CDocTemplate* pTemplate = theApp.GetDocTemplate(bPicking ? "ModelView2" : "ModelView");
    CNewWindow w = MakeWindow(pTemplate, [&](CDocument* pDoc, IProjectWindowDoc* pLink) {
        pDoc->SetTitle(WindowTitle(pTemplate));
        if (!pLink) return;
        pLink->SetProjectDoc(this);
        // The wait cursor lasts until the callback returns and so covers SetElement.
        CWaitCursor wait;
        pLink->SetElement(pModel);
    });
    if (!w.pFrame) return nullptr;
    // The frame has to go into the slot that was read above, or the next call would not find it
    // and would open another window.
    if (bPicking)
        theApp.SetModelView2Frame(w.pFrame);
    else
        theApp.SetModelViewFrame(w.pFrame);
    pTemplate->InitialUpdateFrame(w.pFrame, w.pDoc, TRUE);
    return w.pFrame;
}

CFrameWnd* COrvaneDoc::OpenTextPad(CHSEATextPad* pTextPad) {
    if (!pTextPad) return nullptr;
    if (CFrameWnd* pFrame = pTextPad->GetFrameWnd()) return BringBack(pFrame);
    CDocTemplate* pTemplate = theApp.GetDocTemplate("TextPad");
    CNewWindow w = MakeWindow(pTemplate, [&](CDocument*, IProjectWindowDoc* pLink) {
        if (!pLink) return;
        pLink->SetProjectDoc(this);
        pLink->SetElement(pTextPad);
    });
    if (!w.pFrame) return nullptr;
    pTextPad->SetFrameWnd(w.pFrame);
    pTemplate->InitialUpdateFrame(w.pFrame, w.pDoc, TRUE);
    return w.pFrame;
}

CFrameWnd* COrvaneDoc::OpenSensorView(CHSEADaqData* pExpData) {
    if (!pExpData) return nullptr;
    // The frame is kept by theApp and not by the data, so an open sensor window is brought back
    // whichever pExpData is passed.
    if (CFrameWnd* pFrame = theApp.GetSensorViewFrame()) return BringBack(pFrame);
    CDocTemplate* pTemplate = theApp.GetDocTemplate("SensorView");
    CNewWindow w = MakeWindow(pTemplate, [&](CDocument* pDoc, IProjectWindowDoc* pLink) {
        if (pLink) {
            pLink->SetProjectDoc(this);
            pLink->SetElement(pExpData);
        }
        pDoc->SetTitle(WindowTitle(pTemplate));
    });
    if (!w.pFrame) return nullptr;
    theApp.SetSensorViewFrame(w.pFrame);
    pTemplate->InitialUpdateFrame(w.pFrame, w.pDoc, TRUE);
    // A null sender means that no view is left out of this update.
    w.pDoc->UpdateAllViews(nullptr, 0, nullptr);
    return w.pFrame;
}

// ---- measurement windows ------------------------------------------------------------------------------

CFrameWnd* COrvaneDoc::OpenDAQExperiments(const std::vector<CMElement*>& experiments, int nMode, LPCTSTR lpszShared) {
    if (!m_pProject || !m_pProject->GetASEAModelData(TRUE)) return nullptr;
    CHSEADaqData* pExpData = m_pProject->GetDAQData(FALSE);
    if (!pExpData) return nullptr;
    std::vector<CDAQExperiment*> list;
    for (CMElement* p : experiments)
        if (auto* pExp = dynamic_cast<CDAQExperiment*>(p)) list.push_back(pExp);
    // Null pointers and elements of other types were dropped by the cast, so a list made up only
    // of those opens nothing.
    if (list.empty()) return nullptr;
    // Every experiment needs its measured project before a window is made for it: a new
    // measurement (modes 0 and 1) makes one for an experiment that has none yet.
    for (CDAQExperiment* pExp : list) {
        const bool bNewMeasurement = nMode == 0 || nMode == 1;
        // One experiment without a project refuses the whole call. In mode 2, with three
        // experiments of which the second has none, the call returns null there and the third is
        // not looked at; in mode 0 or 1 CreateProject is tried first.
        if (!pExp->GetProject() && (!bNewMeasurement || !pExp->CreateProject(nMode))) return nullptr;
        if (!pExp->GetOptions()) pExp->CreateDefaultOptions();
        pExp->FitOptionsToLocalPoints();
    }
    CDocTemplate* pTemplate = theApp.GetDocTemplate("DAQSystem");
    // No link callback here: the document is set up below through CExpDoc, not through
    // IProjectWindowDoc.
    CNewWindow w = MakeWindow(pTemplate, nullptr);
    auto* pDoc = dynamic_cast<CExpDoc*>(w.pDoc);
    if (!w.pFrame || !pDoc) {
        if (w.pFrame) w.pFrame->DestroyWindow();
        return nullptr;
    }
    // All experiments in the list share this one frame. OpenDAQExperiment later tests it to see
    // whether an experiment is already open.
    for (CDAQExperiment* pExp : list) pExp->SetExpWindow(w.pFrame);
    pDoc->SetExpData(pExpData);
    pDoc->SetOpenMode(nMode);
    pDoc->SetProjects(list);
    pDoc->SetProjectDocument(this);
    pDoc->LoadDlfMovingAveDB();
    // The shared name counts only for two or more experiments and when it is not empty; otherwise
    // null is passed.
    pDoc->SetSharedSubsystem(list.size() >= 2 && lpszShared && *lpszShared ? lpszShared : nullptr);
    CString strTitle = "DAQ Project Window";
    if (list.size() == 1) {
        auto* pProject = dynamic_cast<CExpProject*>(list[0]->GetProject());
        strTitle = pProject ? pProject->GetDataFileName() : CString();
        // ReverseFind gives -1 for a missing separator, so the larger value is the last separator
        // of either kind. For "D:\runs\a1.dat" the results are 7 and -1, and the title becomes the
        // text from position 8, "a1.dat". A name without separators stays whole.
        const int nSlash = std::max(strTitle.ReverseFind('\\'), strTitle.ReverseFind('/'));
        if (nSlash >= 0) strTitle = strTitle.Mid(nSlash + 1);
    }
    pDoc->SetTitle(strTitle);
    pDoc->InitBandRanges();
    // Not the same grouping as for new measurements: modes 0 and 3 pass 0, while mode 1 passes 1.
    pDoc->SetIdle(nMode == 0 || nMode == 3 ? 0 : 1);
    pTemplate->InitialUpdateFrame(w.pFrame, pDoc, TRUE);
    ShowOutputText("");
    // Only the modes that may have just created projects save at once. The window is returned
    // whatever the save reports.
    if (nMode == 0 || nMode == 1) pDoc->OnSaveDocument(pDoc->GetPathName());
    return w.pFrame;
}

// A null experiment is dropped by the cast in OpenDAQExperiments and ends there as an empty list,
// so it gives null.
CFrameWnd* COrvaneDoc::OpenDAQWindow(CMElement* pExperiment, int nMode) {
    return OpenDAQExperiments({pExperiment}, nMode, nullptr);
}

// Gives null, not the existing frame, when the experiment already has a window. The new window is
// opened on the object that ReadDAQExperimentFile returns, and in mode 2, so a missing project is
// not created.
CFrameWnd* COrvaneDoc::OpenDAQExperiment(CMElement* pExperiment) {
    auto* pExp = dynamic_cast<CDAQExperiment*>(pExperiment);
    if (!pExp || pExp->GetExpWindow()) return nullptr;
    CDAQExperiment* pRead = ReadDAQExperimentFile(pExp);
    return pRead ? OpenDAQWindow(pRead, 2) : nullptr;
}

BOOL COrvaneDoc::OpenCoherenceTable(int nKind, CWnd* pParent) {
    const CWindowHooks& hooks = GetWindowHooks();
    // The table is opened through an installed hook; without it, or with a kind other than 0 or 1,
    // nothing can be shown.
    if (nKind < 0 || nKind > 1 || !hooks.pOpenCoherenceTable || !m_pProject) return FALSE;
    // This hook is optional. When it is set and reports the table open, that counts as success and
    // no runs are collected.
    if (hooks.pIsCoherenceTableOpen && hooks.pIsCoherenceTableOpen(nKind)) return TRUE;
    CHSEADaqData* pDaq = m_pProject->GetDAQData(TRUE);
    if (!pDaq) return FALSE;
    std::vector<CHSEAExp*> experiments;
    pDaq->GetExperiments(experiments, nKind, FALSE);
    std::vector<CDAQExperiment*> runs;
    for (CHSEAExp* pExp : experiments) {
        std::vector<CDAQExperiment*> measured;
        pExp->GetDAQExperiments(measured, FALSE);
        for (CDAQExperiment* pRun : measured)
            if (pRun->GetCoherence()) runs.push_back(pRun);
    }
    // Only runs that have coherence data were collected. The list may be empty, and the hook is
    // called all the same.
    return hooks.pOpenCoherenceTable(nKind, runs, pParent);
}

// Falls back to the last view when none is of the tree class or the class cannot be found by name.
// Callers therefore get null only when the document has no views.
CView* COrvaneDoc::FindDataTreeView() {
    CRuntimeClass* pTreeClass = FindRuntimeClass(kDataTreeViewClass);
    CView* pLast = nullptr;
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        CView* pView = GetNextView(pos);
        if (pTreeClass && pView->IsKindOf(pTreeClass)) return pView;
        pLast = pView;
    }
    return pLast;
}

void COrvaneDoc::RefreshNetworkViews(CObject* pDataSet) {
    if (!m_pProject) return;
    // Without this model data the network windows are closed instead of refreshed.
    if (!m_pProject->GetASEAModelData(FALSE)) {
        if (CDocTemplate* pTemplate = theApp.GetDocTemplate("NetworkView")) {
            std::vector<CDocument*> docs;
            // The documents are gathered first because closing one takes it out of the template's
            // list, which would upset a walk still using a position in that list.
            for (POSITION pos = pTemplate->GetFirstDocPosition(); pos;) docs.push_back(pTemplate->GetNextDoc(pos));
            for (CDocument* pDoc : docs) pDoc->OnCloseDocument();
        }
        return;
    }
    CView* pTree = FindDataTreeView();
    CFrameWnd* pTreeFrame = pTree ? pTree->GetParentFrame() : nullptr;
    // If the tree's frame is not an MDI child, the main frame stays null and SendToNetworkFrames
    // does nothing.
    auto* pChild = dynamic_cast<CMDIChildWnd*>(pTreeFrame);
    SendToNetworkFrames(pChild ? pChild->GetMDIFrame() : nullptr, kMsgDataChanged, reinterpret_cast<WPARAM>(pDataSet));
}

void COrvaneDoc::SendToNetworkFrames(CMDIFrameWnd* pMain, UINT nMessage, WPARAM wParam) {
    // The frame class is looked up by name at run time; if it is not found, no message is sent.
    CRuntimeClass* pNetworkFrameClass = FindRuntimeClass(kNetworkFrameClass);
    if (!pMain || !pNetworkFrameClass) return;
    for (CMDIChildWnd* pFrame : pMain->GetChildFrames())
        if (pFrame->IsKindOf(pNetworkFrameClass)) pFrame->SendMessage(nMessage, wParam, 0);
}

// ---- container elements -----------------------------------------------------------------------------

CString COrvaneDoc::MakeContainerPath(LPCTSTR lpszAppName) {
    const CString strFolder = theApp.GetSystemFolder();
    // The search starts at the stored counter. With counter 3, application name "Calc" and files
    // Calc~3.hdc and Calc~4.hdc present, it returns the path of Calc~5.hdc and stores 5.
    DWORD n = CHSEADocCntr::GetCounter();
    // Container files of earlier runs and of other projects in the folder are never taken over:
    // the first number that names no file yet, and the counter follows it.
    for (;; ++n) {
        CString strName;
        strName.Format("%s~%u.hdc", lpszAppName ? lpszAppName : "", static_cast<unsigned>(n));
        const CString strPath = PathJoin(strFolder, strName);
        if (!PathFileExists(strPath)) {
            CHSEADocCntr::SetCounter(n);
            return strPath;
        }
    }
}

CFrameWnd* COrvaneDoc::OpenDocCntr(CHSEADocCntr* pElement) {
    if (!pElement) return nullptr;
    if (CFrameWnd* pFrame = pElement->GetFrameWnd()) return BringBack(pFrame);
    // An empty path means that the element has no container file yet, so a new object is inserted
    // instead of a file being loaded.
    if (pElement->GetPath().IsEmpty()) return CreateDocCntr(pElement);
    CFrameWnd* pFrame = OpenDocCntrFile(pElement->GetPath());
    if (!pFrame) return nullptr;
    pElement->SetFrameWnd(pFrame);
    // OpenDocCntrFile knows only the path, so the element is linked here, once the document has
    // been loaded.
    if (auto* pLink = dynamic_cast<IProjectWindowDoc*>(pFrame->GetActiveDocument())) pLink->SetElement(pElement);
    return pFrame;
}

// Does the work of MakeWindow by hand, because the insert dialog has to run between making the
// document and making its frame.
CFrameWnd* COrvaneDoc::CreateDocCntr(CHSEADocCntr* pElement) {
    if (!pElement) return nullptr;
    CDocTemplate* pTemplate = theApp.GetDocTemplate("DocCntr");
    if (!pTemplate) return nullptr;
    auto* pDoc = dynamic_cast<COleDocument*>(pTemplate->CreateNewDocument());
    if (!pDoc) return nullptr;
    auto* pLink = dynamic_cast<IProjectWindowDoc*>(pDoc);
    if (pLink) {
        pLink->SetProjectDoc(this);
        pLink->SetElement(pElement);
    }
    pDoc->SetItemFolder(theApp.GetSystemFolder());
    COrvaneCntrItem* pItem = InsertCntrItem(pDoc);
    if (!pItem) {
        // No frame or view exists yet to free the document, so a cancelled or failed insertion
        // must delete it here.
        delete pDoc;
        return nullptr;
    }
    CString strAppName;
    pItem->GetUserType(USERCLASSTYPE_APPNAME, strAppName);
    pElement->SetAppName(strAppName);
    pDoc->SetTitle(WindowTitle(pTemplate));
    // The file name is built from the application name of the inserted object, so the path can be
    // set only after the insertion.
    pDoc->SetPathName(MakeContainerPath(strAppName));
    // Not saved yet: closing the window asks, so that the new container is not lost unseen.
    pDoc->SetModifiedFlag(TRUE);
    const BOOL bAutoDelete = pDoc->m_bAutoDelete;
    // The same guard as in MakeWindow: a failing frame must not take the document with it before
    // the delete below.
    pDoc->m_bAutoDelete = FALSE;
    CFrameWnd* pFrame = pTemplate->CreateNewFrame(pDoc, nullptr);
    pDoc->m_bAutoDelete = bAutoDelete;
    if (!pFrame) {
        delete pDoc;
        return nullptr;
    }
    pElement->SetFrameWnd(pFrame);
    pTemplate->InitialUpdateFrame(pFrame, pDoc, TRUE);
    // Comes last, when the frame exists and has had its first update.
    if (pLink) pLink->ShowNewItem(pItem);
    return pFrame;
}

CFrameWnd* COrvaneDoc::OpenDocCntrFile(LPCTSTR lpszPathName) {
    if (!lpszPathName || !FileExists(lpszPathName)) {
        CString strMessage;
        strMessage.Format(kMsgCannotOpenFile, lpszPathName ? lpszPathName : "");
        AfxMessageBox(strMessage, MB_OK);
        return nullptr;
    }
    CDocTemplate* pTemplate = theApp.GetDocTemplate("DocCntr");
    CDocument* pDoc = pTemplate ? pTemplate->OpenDocumentFile(lpszPathName, TRUE) : nullptr;
    // A null document fails this cast too, so a missing template, a failed load and a document of
    // another type all end here.
    if (!dynamic_cast<COleDocument*>(pDoc)) return nullptr;
    // The frame is reached through the document's first view; a document without views gives null.
    POSITION pos = pDoc->GetFirstViewPosition();
    CView* pView = pos ? pDoc->GetNextView(pos) : nullptr;
    return pView ? pView->GetParentFrame() : nullptr;
}

COrvaneCntrItem* COrvaneDoc::InsertCntrItem(COleDocument* pContainer) {
    if (!pContainer) return nullptr;
    COleInsertDialog dlg(IOF_SELECTCREATENEW, FindDataTreeView());
    // Cancelling returns null without a message, while a failed creation further down shows one.
    if (dlg.DoModal(COleInsertDialog::DocObjectsOnly) != IDOK) return nullptr;
    CWaitCursor wait;
    COrvaneCntrItem* pItem = nullptr;
    try {
        pItem = new COrvaneCntrItem(pContainer);
        if (dlg.CreateItem(pItem)) return pItem;
    } catch (std::bad_alloc&) {
    }
    // If the allocation itself threw, pItem is still null and there is nothing to remove. If
    // CreateItem failed, the item already belongs to the container and has to be deleted from it.
    if (pItem) pItem->Delete(TRUE);
    AfxMessageBox(kMsgCannotCreateObject, MB_OK);
    return nullptr;
}

void COrvaneDoc::EditDocCntrProperties(CHSEADocCntr* pElement) {
    if (!pElement) return;
    CDlgDocCntrProperty dlg(pElement->GetAppName(), pElement->GetPath(), FindDataTreeView());
    // Only the path is written back, and only after OK; the application name is merely passed to
    // the dialog.
    if (dlg.DoModal() == IDOK) pElement->SetPath(dlg.m_strPath);
}
