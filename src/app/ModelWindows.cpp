#include "app/ModelWindows.h"

#include <array>
#include <map>
#include <mutex>
#include <utility>

#include "platform/ui/Wnd.h"

namespace {

constexpr std::size_t kKinds = static_cast<std::size_t>(EModelWindow::UpdateLog) + 1;

struct Registry {
    std::array<CModelWindows::Factory, kKinds> factories{};
    std::map<std::pair<const CObject*, EModelWindow>, CWnd*> windows;
    // Guards the windows: a worker thread looks a window up to send it a message.
    std::mutex lock;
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
    std::lock_guard<std::mutex> guard(TheRegistry().lock);
    auto& windows = TheRegistry().windows;
    auto it = windows.find({pModel, nKind});
    return it == windows.end() ? nullptr : it->second;
}

void CModelWindows::Register(const CObject* pModel, EModelWindow nKind, CWnd* pWnd) {
    Close(pModel, nKind);
    if (!pWnd) return;
    std::lock_guard<std::mutex> guard(TheRegistry().lock);
    TheRegistry().windows[{pModel, nKind}] = pWnd;
}

BOOL CModelWindows::Show(CObject* pModel, EModelWindow nKind, CWnd* pParent, CMElement* pData) {
    CWnd* pWnd = Find(pModel, nKind);
    if (!pWnd) {
        Factory pFactory = TheRegistry().factories[static_cast<std::size_t>(nKind)];
        pWnd = pFactory ? pFactory(pModel, pParent, pData) : nullptr;
        if (!pWnd) return FALSE;
        std::lock_guard<std::mutex> guard(TheRegistry().lock);
        TheRegistry().windows[{pModel, nKind}] = pWnd;
    }
    pWnd->ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CModelWindows::Close(const CObject* pModel, EModelWindow nKind) {
    CWnd* pWnd = nullptr;
    {
        std::lock_guard<std::mutex> guard(TheRegistry().lock);
        auto& windows = TheRegistry().windows;
        auto it = windows.find({pModel, nKind});
        if (it == windows.end()) return FALSE;
        pWnd = it->second;
        windows.erase(it);
    }
    BOOL bResult = pWnd->GetSafeHwnd() ? pWnd->DestroyWindow() : FALSE;
    delete pWnd;
    return bResult;
}

void CModelWindows::CloseAll(const CObject* pModel) {
    for (std::size_t k = 0; k < kKinds; ++k) Close(pModel, static_cast<EModelWindow>(k));
}

BOOL CModelWindows::Forget(const CObject* pModel, EModelWindow nKind, const CWnd* pWnd) {
    std::lock_guard<std::mutex> guard(TheRegistry().lock);
    auto& windows = TheRegistry().windows;
    auto it = windows.find({pModel, nKind});
    if (it == windows.end() || it->second != pWnd) return FALSE;
    windows.erase(it);
    return TRUE;
}

LRESULT CModelWindows::Send(const CObject* pModel, EModelWindow nKind, UINT message, WPARAM wParam) {
    HWND hWnd = nullptr;
    {
        std::lock_guard<std::mutex> guard(TheRegistry().lock);
        auto& windows = TheRegistry().windows;
        auto it = windows.find({pModel, nKind});
        if (it != windows.end()) hWnd = it->second->GetSafeHwnd();
    }
    // Sent without the lock: the window's thread handles it (and may close windows meanwhile).
    return hWnd ? ::SendMessage(hWnd, message, wParam, 0) : 0;
}
