// The maker's application base classes. CTvWinApp loads the user-interface language (the
// resource script of English or Japanese), switches it while the program runs, and finds
// document templates by document name. CTvMSDIWinApp keeps at most one project document open
// (the first template's) and opens further windows on a document by view class.
// CTvMultiDocTemplate marks the templates whose menus and accelerators follow the language.
#pragma once

#include <memory>

#include "platform/ui/DocTemplate.h"
#include "platform/ui/WinApp.h"

class CFrameWnd;
class CResourceScript;
class CView;

constexpr int kLanguageEnglish = 9;
constexpr int kLanguageJapanese = 17;
constexpr UINT kMsgLanguageChangedToFrame = 1747;

// With a common menu, every window of the template shows the common menu bar with the window's
// own menu merged into it: a popup of the window's menu whose title the common menu has adds its
// items (those the common popup lacks) before the common popup's last group; any other popup is
// inserted before the common Window menu. A template without a menu or accelerators of its own
// takes the common ones.
class CTvMultiDocTemplate : public CMultiDocTemplate {
    DECLARE_DYNAMIC(CTvMultiDocTemplate)
public:
    CTvMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                        CRuntimeClass* pViewClass, UINT nIDCommonMenu = 0)
        : CMultiDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass), m_nIDCommonMenu(nIDCommonMenu) {}

    void LoadTemplate() override;
    UINT GetCommonMenuID() const { return m_nIDCommonMenu; }

private:
    UINT m_nIDCommonMenu;
};

class CTvWinApp : public CWinApp {
    DECLARE_DYNAMIC(CTvWinApp)
public:
    explicit CTvWinApp(LPCTSTR lpszAppName = nullptr);
    ~CTvWinApp() override;

    // Loads the language of the registry (9 when missing); FALSE ends start-up. Then the
    // application title (string 0xE000) becomes the application's name.
    BOOL InitInstance() override;
    // Lets go of the language resources, then the class library's exit.
    int ExitInstance() override;

    // The first template whose document name (field 1 of its document string) equals the name
    // exactly; null when none does.
    virtual CDocTemplate* FindDocTemplate(LPCTSTR lpszDocName);
    // FindDocTemplate of field 1 of string nIDString; null when the string does not exist.
    virtual CDocTemplate* FindDocTemplateById(UINT nIDString);
    // Makes the language current: 17 loads the Japanese resources, any other value the English
    // ones. The language already current does nothing. The new resources are read first: when
    // they cannot be, "Failed to load the resource dll." is shown and the resources in use stay.
    // Then the templates' menus, accelerators and document strings are reloaded, the frames told
    // (message 1747) and the language stored in the registry.
    virtual BOOL LoadResourceLibrary(int nLanguage);
    // LoadResourceLibrary of the registry's language.
    virtual BOOL LoadLanguage();

    // The current language (0 until the first load) and whether resources are loaded.
    int GetCurrentLanguage() const { return m_nLanguage; }
    BOOL IsResourceLoaded() const { return m_pResources != nullptr; }
    // Whether start-up failed (the program then ends with a non-zero code).
    BOOL HasStartFailed() const { return m_bStartFailed; }

protected:
    void ReloadTemplateResources();
    void UpdateTemplateFrames(CDocTemplate* pTemplate);

    std::shared_ptr<const CResourceScript> m_pResources;
    int m_nLanguage = 0;
    BOOL m_bStartFailed = FALSE;
    CString m_strAppTitle;
};

class CTvMSDIWinApp : public CTvWinApp {
    DECLARE_DYNAMIC(CTvMSDIWinApp)
public:
    explicit CTvMSDIWinApp(BOOL bMakeVisible = TRUE, LPCTSTR lpszAppName = nullptr);
    ~CTvMSDIWinApp() override;

    // Closes the open project (asking to save) and opens the file, or a new project for null,
    // with the first template. Returns the first template's document afterwards (the one still
    // open when the close was cancelled); null when there is none.
    CDocument* OpenDocumentFile(LPCTSTR lpszFileName) override;
    // FALSE when the user cancels saving. Otherwise closes the first template's document, sets
    // the template's untitled counter to 0 and returns TRUE.
    virtual BOOL CloseMainDocument();
    // A new frame of the template whose view class is exactly pViewClass, on pDoc; its window
    // text is the template's window title. Null when there is no template or no frame.
    virtual CFrameWnd* OpenView(CRuntimeClass* pViewClass, CDocument* pDoc);
    // Activates the view of that class in the active child's document (and returns null) when
    // pDoc is given and one exists; otherwise OpenView.
    virtual CFrameWnd* ActivateView(CRuntimeClass* pViewClass, CDocument* pDoc);

    CDocTemplate* FindTemplateByViewClass(CRuntimeClass* pViewClass);
    CDocTemplate* FindTemplateOfView(CObject* pObject);
    // The document of the main frame's active MDI child; null without one.
    CDocument* GetActiveDocument();
    CView* FindViewInActiveDocument(CRuntimeClass* pViewClass);

    // The first template and its first document (null when none).
    CDocTemplate* GetFirstTemplate() const;
    CDocument* GetFirstDocument() const;

protected:
    afx_msg void OnFileNew();
    afx_msg void OnFileOpen();
    afx_msg void OnFilePrintSetup();
    afx_msg BOOL OnOpenRecentFile(UINT nID);

    BOOL m_bMakeVisible;

    DECLARE_MESSAGE_MAP()
};
