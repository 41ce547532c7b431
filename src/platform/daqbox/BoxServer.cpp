#include "platform/daqbox/BoxServer.h"

#include <map>
#include <mutex>

#include "platform/daqbox/DaqClock.h"
#include "platform/daqbox/SimBoxServer.h"
#include "platform/base/Clock.h"

const IID IID_IQbxServer = MakeGuid("{5B0E6C11-27A4-4F0B-9C1E-3A7D2E8F4A01}");
const IID IID_IQbxBox = MakeGuid("{5B0E6C12-27A4-4F0B-9C1E-3A7D2E8F4A01}");
const IID IID_IQbxChannel = MakeGuid("{5B0E6C13-27A4-4F0B-9C1E-3A7D2E8F4A01}");
const IID IID_IQbxSync = MakeGuid("{5B0E6C14-27A4-4F0B-9C1E-3A7D2E8F4A01}");
const CLSID CLSID_QbxServer = MakeGuid("{5B0E6C20-27A4-4F0B-9C1E-3A7D2E8F4A01}");
const CLSID CLSID_QbxSimulatedServer = MakeGuid("{5B0E6C21-27A4-4F0B-9C1E-3A7D2E8F4A01}");

double QbxRangeOfCode(LONG nCode) {
    static const double kRanges[] = {0.1, 1.0, 10.0};
    return nCode >= 0 && nCode < kQbxRangeCodeCount ? kRanges[nCode] : 0.0;
}

double QbxRateOfCode(LONG nCode) {
    static const double kRates[] = {102400.0, 51200.0, 25600.0, 12800.0};
    return nCode >= 0 && nCode < kQbxRateCodeCount ? kRates[nCode] : 0.0;
}

namespace BoxServer_cpp {
struct ClassTable {
    std::mutex mutex;
    std::map<CString, QbxServerMaker> makers; // by the class id's text
};

ClassTable& Table() {
    static ClassTable table;
    return table;
}

CString KeyOf(REFCLSID clsid) {
    CString key;
    key.Format("%08X-%04X-%04X-%02X%02X%02X%02X%02X%02X%02X%02X", static_cast<unsigned>(clsid.Data1), clsid.Data2,
               clsid.Data3, clsid.Data4[0], clsid.Data4[1], clsid.Data4[2], clsid.Data4[3], clsid.Data4[4],
               clsid.Data4[5], clsid.Data4[6], clsid.Data4[7]);
    return key;
}
} // namespace BoxServer_cpp

void QbxRegisterServerClass(REFCLSID clsid, QbxServerMaker pMaker) {
    auto& table = BoxServer_cpp::Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.makers[BoxServer_cpp::KeyOf(clsid)] = pMaker;
}

HRESULT QbxCreateServer(REFCLSID clsid, REFIID riid, void** ppv) {
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    QbxServerMaker pMaker = nullptr;
    if (clsid == CLSID_QbxSimulatedServer) {
        pMaker = &CSimBoxServer::CreateInstance;
    } else {
        auto& table = BoxServer_cpp::Table();
        std::lock_guard<std::mutex> lock(table.mutex);
        auto it = table.makers.find(BoxServer_cpp::KeyOf(clsid));
        if (it != table.makers.end())
            pMaker = it->second;
    }
    if (pMaker == nullptr)
        return REGDB_E_CLASSNOTREG;
    IQbxServer* pServer = pMaker();
    if (pServer == nullptr)
        return E_FAIL;
    HRESULT hr = pServer->QueryInterface(riid, ppv);
    pServer->Release();
    return hr;
}

namespace BoxServer_cpp {
class CSystemDaqClock : public IDaqClock {
public:
    DWORD Now() override { return timeGetTime(); }
    void Sleep(DWORD dwMilliseconds) override { ::Sleep(dwMilliseconds); }
};
} // namespace BoxServer_cpp

std::shared_ptr<IDaqClock> GetSystemDaqClock() {
    static const std::shared_ptr<IDaqClock> clock = std::make_shared<BoxServer_cpp::CSystemDaqClock>();
    return clock;
}
