// CAppProxy: the application automation object "KELVOR.Application", the root that other
// programs reach: it shows, hides and quits the application, opens and creates projects and
// hands out the project document's automation object, asks for file names, applies the
// subsystem-name grammar, writes into the output window and creates the program's creatable
// automation objects by class name. Registered as the running object, it is served to other
// processes of the user on the automation endpoint (platform/com/AutomationEndpoint.h).
#pragma once

#include <memory>

#include "app/AppAutomation.h"
#include "app/OrvaneDoc.h"
#include "core/MElement.h"
#include "platform/com/AutomationDecl.h"
#include "platform/com/Variant.h"

class CAutomationServer;

// The dual interface of the application object, in its slot order after IDispatch.
class IApplication : public IDispatch {
public:
    STDMETHOD(get_Name)(BSTR* pName) PURE;
    STDMETHOD(get_Caption)(BSTR* pCaption) PURE;
    STDMETHOD(get_Version)(BSTR* pVersion) PURE;
    STDMETHOD(get_Visible)(VARIANT_BOOL* pVisible) PURE;
    STDMETHOD(put_Visible)(VARIANT_BOOL visible) PURE;
    STDMETHOD(get_ProjectFile)(IProjectFile** ppFile) PURE;
    STDMETHOD(get_AccessLevel)(LONG* pLevel) PURE;
    STDMETHOD(put_AccessLevel)(LONG level) PURE;
    STDMETHOD(get_Hwnd)(LONG* pHwnd) PURE;
    STDMETHOD(get_ProcessID)(LONG* pID) PURE;
    STDMETHOD(get_ObjectCount)(LONG* pCount) PURE;
    STDMETHOD(OpenProjectFile)(BSTR path, IProjectFile** ppFile) PURE;
    STDMETHOD(Quit)() PURE;
    STDMETHOD(GetOpenFilename)(VARIANT folder, VARIANT filter, VARIANT title, VARIANT* pResult) PURE;
    STDMETHOD(GetSaveAsFilename)(VARIANT folder, VARIANT fileName, VARIANT filter, VARIANT defExt, VARIANT title,
                                 VARIANT* pResult) PURE;
    STDMETHOD(RemoveWaveSign)(BSTR name, BSTR* pResult) PURE;
    STDMETHOD(GetWaveType)(BSTR name, LONG* pResult) PURE;
    STDMETHOD(GetSymmetricSubsystem)(BSTR name, BSTR* pResult) PURE;
    STDMETHOD(GetSubsystemSide)(BSTR name, LONG* pResult) PURE;
    STDMETHOD(IsClosedCavity)(BSTR name, VARIANT_BOOL* pResult) PURE;
    STDMETHOD(Output)(VARIANT text, VARIANT flag, VARIANT extra1, VARIANT extra2) PURE;
    STDMETHOD(CreateObject)(BSTR className, IDispatch** ppObject) PURE;
    STDMETHOD(UpdateTree)(VARIANT a, VARIANT b, VARIANT c) PURE;
    STDMETHOD(Run)(BSTR macro, VARIANT a1, VARIANT a2, VARIANT a3, VARIANT a4, VARIANT a5, VARIANT a6, VARIANT a7,
                   VARIANT a8, VARIANT a9, VARIANT a10, VARIANT a11, VARIANT a12, VARIANT a13, VARIANT a14,
                   VARIANT a15, VARIANT a16, VARIANT a17, VARIANT a18, VARIANT a19, VARIANT a20,
                   VARIANT* pResult) PURE;

protected:
    ~IApplication() = default;
};

inline constexpr IID DIID_Application = MakeGuid("{0CE89FFF-7045-4579-871E-5D8A806325F4}");
inline constexpr CLSID CLSID_Application = MakeGuid("{5BC5D2BF-B201-47AA-AAE3-A8EDFB34D8D5}");
inline constexpr GUID LIBID_KELVOR = MakeGuid("{5CE15663-63B8-4607-AC81-B3CB1B7C9847}");

class CAppProxy : public CAppAutomationObject {
    DECLARE_DYNCREATE(CAppProxy)
    DECLARE_OLECREATE(CAppProxy)
public:
    // Enables automation, becomes the application's automation object and locks the
    // application while it lives.
    CAppProxy();
    // Gives the application's member and the lock back.
    ~CAppProxy() override;

    virtual BSTR GetClassName();
    BOOL RegisterActive() override;
    BOOL RevokeActive() override;
    BOOL IsRegisteredActive() const override { return m_dwRegister != 0; }
    DWORD GetRegisterCookie() const { return m_dwRegister; }
    // The endpoint serving the registered object; null while not registered.
    CAutomationServer* GetEndpoint() const { return m_pEndpoint.get(); }

    // ---- automation (dispatch-map order gives the DISPIDs 1 to 28) ------------------------------
    CString AutoGetClassName();
    CString AutoGetName();
    CString AutoGetCaption();
    CString AutoGetVersion();
    BOOL AutoGetVisible();
    void AutoSetVisible(BOOL bVisible);
    IDispatch* AutoGetProjectFile();
    LONG AutoGetAccessLevel();
    void AutoSetAccessLevel(LONG nLevel);
    LONG AutoGetHwnd();
    LONG AutoGetProcessID();
    LONG AutoGetObjectCount();
    CString AutoGetProjectName();
    CString AutoGetProjectDir();
    CString AutoGetDAQDir(const VARIANT& index);
    // Opens the project; with readOnly true a project another program has open opens
    // read-only instead of being refused.
    IDispatch* AutoOpenProjectFile(LPCTSTR lpszPath, const VARIANT& readOnly);
    // Quits the application. An unsaved project is never dropped silently: SaveChanges TRUE saves
    // it first (a failed save raises error 10 and nothing closes), FALSE discards it; without
    // SaveChanges a modified project of an application the user works in raises error 13 and
    // nothing closes.
    void AutoQuit(const VARIANT& saveChanges);
    VARIANT AutoGetOpenFilename(const VARIANT& folder, const VARIANT& filter, const VARIANT& title);
    VARIANT AutoGetSaveAsFilename(const VARIANT& folder, const VARIANT& fileName, const VARIANT& filter,
                                  const VARIANT& defExt, const VARIANT& title);
    CString AutoRemoveWaveSign(LPCTSTR lpszName);
    LONG AutoGetWaveType(LPCTSTR lpszName);
    CString AutoGetSymmetricSubsystem(LPCTSTR lpszName);
    LONG AutoGetSubsystemSide(LPCTSTR lpszName);
    BOOL AutoIsClosedCavity(LPCTSTR lpszName);
    void AutoOutput(const VARIANT& text, const VARIANT& flag, const VARIANT& extra1, const VARIANT& extra2);
    // Only classes registered as creatable automation objects (the variant array, subsystem
    // tables, band managers, general data ...), never the application object itself.
    IDispatch* AutoCreateObject(LPCTSTR lpszClassName);
    void AutoUpdateTree(const VARIANT& a, const VARIANT& b, const VARIANT& c);
    VARIANT AutoRun(const VARIANT& a1, const VARIANT& a2, const VARIANT& a3, const VARIANT& a4, const VARIANT& a5,
                    const VARIANT& a6, const VARIANT& a7, const VARIANT& a8, const VARIANT& a9, const VARIANT& a10,
                    const VARIANT& a11, const VARIANT& a12, const VARIANT& a13, const VARIANT& a14,
                    const VARIANT& a15, const VARIANT& a16, const VARIANT& a17, const VARIANT& a18,
                    const VARIANT& a19, const VARIANT& a20, const VARIANT& a21);
    IDispatch* AutoNewDocument(LPCTSTR lpszProjectPath, LPCTSTR lpszModelPath, BOOL bFlag, LONG nMode);
    void AutoShowOutputWnd(BOOL bShow);

    // The filter check of the file dialogs: at least two non-empty pieces between "|", an even
    // number of them, and the text ends with "||".
    static BOOL IsValidFilter(const CString& strFilter);

protected:
    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    BEGIN_DUAL_INTERFACE_PART(DualAppProxy, IApplication)
        STDMETHOD(get_Name)(BSTR* pName) override;
        STDMETHOD(get_Caption)(BSTR* pCaption) override;
        STDMETHOD(get_Version)(BSTR* pVersion) override;
        STDMETHOD(get_Visible)(VARIANT_BOOL* pVisible) override;
        STDMETHOD(put_Visible)(VARIANT_BOOL visible) override;
        STDMETHOD(get_ProjectFile)(IProjectFile** ppFile) override;
        STDMETHOD(get_AccessLevel)(LONG* pLevel) override;
        STDMETHOD(put_AccessLevel)(LONG level) override;
        STDMETHOD(get_Hwnd)(LONG* pHwnd) override;
        STDMETHOD(get_ProcessID)(LONG* pID) override;
        STDMETHOD(get_ObjectCount)(LONG* pCount) override;
        STDMETHOD(OpenProjectFile)(BSTR path, IProjectFile** ppFile) override;
        STDMETHOD(Quit)() override;
        STDMETHOD(GetOpenFilename)(VARIANT folder, VARIANT filter, VARIANT title, VARIANT* pResult) override;
        STDMETHOD(GetSaveAsFilename)(VARIANT folder, VARIANT fileName, VARIANT filter, VARIANT defExt, VARIANT title,
                                     VARIANT* pResult) override;
        STDMETHOD(RemoveWaveSign)(BSTR name, BSTR* pResult) override;
        STDMETHOD(GetWaveType)(BSTR name, LONG* pResult) override;
        STDMETHOD(GetSymmetricSubsystem)(BSTR name, BSTR* pResult) override;
        STDMETHOD(GetSubsystemSide)(BSTR name, LONG* pResult) override;
        STDMETHOD(IsClosedCavity)(BSTR name, VARIANT_BOOL* pResult) override;
        STDMETHOD(Output)(VARIANT text, VARIANT flag, VARIANT extra1, VARIANT extra2) override;
        STDMETHOD(CreateObject)(BSTR className, IDispatch** ppObject) override;
        STDMETHOD(UpdateTree)(VARIANT a, VARIANT b, VARIANT c) override;
        STDMETHOD(Run)(BSTR macro, VARIANT a1, VARIANT a2, VARIANT a3, VARIANT a4, VARIANT a5, VARIANT a6, VARIANT a7,
                       VARIANT a8, VARIANT a9, VARIANT a10, VARIANT a11, VARIANT a12, VARIANT a13, VARIANT a14,
                       VARIANT a15, VARIANT a16, VARIANT a17, VARIANT a18, VARIANT a19, VARIANT a20,
                       VARIANT* pResult) override;
    END_DUAL_INTERFACE_PART(DualAppProxy)
    DECLARE_SUPPORT_ERROR_INFO_PART(IID_IApplication)

private:
    // The project document's dual interface from its dispatch pointer (released); null when the
    // document gives none.
    static IProjectFile* ProjectFileInterface(IDispatch* pDispatch);
    VARIANT FileDialog(BOOL bOpen, const VARIANT* args[], int nArgs, int nFilterArg, int nFileNameArg,
                       int nDefExtArg, int nTitleArg);

    DWORD m_dwRegister = 0;
    std::unique_ptr<CAutomationServer> m_pEndpoint;
};

// The dispatch error of Visible = True in a program that runs with no screen, and its message.
constexpr WORD kDispErrNoScreen = 14;
constexpr UINT kIdsNoScreen = 7682;
