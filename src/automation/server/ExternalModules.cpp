#include "automation/server/ExternalModules.h"

#include "app/HSEAProject.h"
#include "app/RegOptions.h"
#include "automation/MacroCaller.h"
#include "core/MElement.h"
#include "platform/com/OleVariant.h"

CString GetExternalModuleMacro(int nID) {
    const tagEXTMODULE* pModule = FindExternalModule(nID);
    CString strMacro;
    if (!ReadRegOptionStringByName(pModule->lpszRegName, strMacro) || strMacro.IsEmpty())
        strMacro = pModule->lpszDefaultMacro;
    return strMacro;
}

void SetExternalModuleMacro(int nID, LPCTSTR lpszMacro) {
    WriteRegOptionStringByName(FindExternalModule(nID)->lpszRegName, lpszMacro ? lpszMacro : "");
}

CString GetExternalModuleTitle(int nID) {
    CString strTitle;
    strTitle.LoadString(FindExternalModule(nID)->nTitleID);
    return strTitle;
}

CString ReadMacroBookFile() { return GetExModuleFileName(); }
CString ReadMacroBookFolder() { return GetExModuleFolder(); }
CString ReadMacroBookPath() { return GetExModulePath(); }
BOOL ReadUseRunningExcel() { return GetExModuleUseRunningExcel(); }
CString ReadMacroVersionName() { return GetExModuleVersionMacro(); }

namespace {

// One run of a module's macro with a caller of its own, which goes with the run.
BOOL RunExternalMacro(LPCTSTR lpszModule, LPCTSTR lpszDefaultMacro, CMElement* pElement, LPCTSTR lpszFile,
                      VARIANT& result) {
    const tagEXTMODULE* pModule = FindExternalModuleByRegName(lpszModule);
    CString strMacro;
    if (pModule) strMacro = GetExternalModuleMacro(pModule->nID);
    else if (!ReadRegOptionStringByName(lpszModule, strMacro) || strMacro.IsEmpty()) strMacro = lpszDefaultMacro;

    CMacroCaller caller;
    caller.SetUseRunningExcel(ReadUseRunningExcel());
    if (IDispatch* pDispatch = pElement ? pElement->GetIDispatch(TRUE) : nullptr) {
        VARIANT& arg = caller.GetArgument(0);
        arg.vt = VT_DISPATCH;
        arg.pdispVal = pDispatch;
    }
    if (lpszFile) {
        COleVariant file(lpszFile);
        VARIANT& arg = caller.GetArgument(1);
        VariantCopy(&arg, &file);
    }
    if (!caller.RunMacro(ReadMacroBookPath(), strMacro)) return FALSE;
    VariantClear(&result);
    return SUCCEEDED(VariantCopy(&result, &caller.GetResult()));
}

}  // namespace

void InstallExternalModules() { CHSEAProject::SetExternalMacroRunner(&RunExternalMacro); }
