#include "app/ModelWindows.h"

#include <array>
#include <map>
#include <utility>

#include "platform/ui/Wnd.h"

namespace {

constexpr std::size_t kKinds = static_cast<std::size_t>(EModelWindow::ExpClfCheck) + 1;

struct Registry {
    std::array<CModelWindows::Factory, kKinds> factories{};
    std::map<std::pair<const CObject*, EModelWindow>, CWnd*> windows;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

CModelWindows::Factory CModelWindows::SetFactory(EModelWindow nKind, Factory pFactory) {
    return std::exchange(TheRegistry().factories[static_cast<std::size_t>(nKind)], pFactory);
}

CWnd* CModelWindows::Find(const CObject* pModel, EModelWindow nKind) {
    auto& windows = TheRegistry().windows;
    auto it = windows.find({pModel, nKind});
    return it == windows.end() ? nullptr : it->second;
}

void CModelWindows::Register(const CObject* pModel, EModelWindow nKind, CWnd* pWnd) {
    Close(pModel, nKind);
    if (pWnd) TheRegistry().windows[{pModel, nKind}] = pWnd;
}

BOOL CModelWindows::Show(CObject* pModel, EModelWindow nKind, CWnd* pParent, CMElement* pData) {
    CWnd* pWnd = Find(pModel, nKind);
    if (!pWnd) {
        Factory pFactory = TheRegistry().factories[static_cast<std::size_t>(nKind)];
        pWnd = pFactory ? pFactory(pModel, pParent, pData) : nullptr;
        if (!pWnd) return FALSE;
        TheRegistry().windows[{pModel, nKind}] = pWnd;
    }
    pWnd->ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CModelWindows::Close(const CObject* pModel, EModelWindow nKind) {
    auto& windows = TheRegistry().windows;
    auto it = windows.find({pModel, nKind});
    if (it == windows.end()) return FALSE;
    CWnd* pWnd = it->second;
    windows.erase(it);
    BOOL bResult = pWnd->GetSafeHwnd() ? pWnd->DestroyWindow() : FALSE;
    delete pWnd;
    return bResult;
}

void CModelWindows::CloseAll(const CObject* pModel) {
    for (std::size_t k = 0; k < kKinds; ++k) Close(pModel, static_cast<EModelWindow>(k));
}

BOOL CModelWindows::Forget(const CObject* pModel, EModelWindow nKind, const CWnd* pWnd) {
    auto& windows = TheRegistry().windows;
    auto it = windows.find({pModel, nKind});
    if (it == windows.end() || it->second != pWnd) return FALSE;
    windows.erase(it);
    return TRUE;
}
