// Shared by the tests of the experimental SEA data: a context that answers the project's
// subsystems, process methods, wave signs, project and experimental data, and builders of
// experiments with measured runs.
#pragma once

#include <vector>

#include "core/DataSetTestUtil.h"
#include "core/GfxUtil.h"
#include "core/MultiMatrixFunction.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "measure/DAQExperiment.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "support/ExpSEABuilders.h"
#include "support/TestContext.h"

namespace expseatest {

struct CContext : kvtest::CTestContext {
    CHSEASubsystemTable names;
    std::vector<int> methods;
    CMElement* project = nullptr;
    CHSEAData* expData = nullptr;
    std::vector<CString> messages;
    CContext() {
        onMessage = [this](UINT, const CString& s) { messages.push_back(s); };
    }
    CHSEASubsystemTable* GetProjectSubsystems() override { return &names; }
    int GetProcessMethod(int b) override { return b < static_cast<int>(methods.size()) ? methods[b] : 0; }
    CMElement* GetProject() override { return project; }
    CHSEAData* GetExperimentalData() override { return expData; }
    // The model's subsystems: the names of the table, acoustic when their type is listed so.
    std::vector<CString> acoustic;
    CMElement* FindModelSubsystem(CString& strName, BOOL, BOOL bWriteBack) override {
        const CString s = CGfxUtil::WithoutWaveSuffix(strName);
        if (names.Find(s) < 0) return nullptr;
        if (bWriteBack) strName = s;
        return project ? project : reinterpret_cast<CMElement*>(&names);
    }
    int GetSubsystemType(CString& strName, BOOL) override {
        const CString s = CGfxUtil::WithoutWaveSuffix(strName);
        if (names.Find(s) < 0) return -1;
        for (const CString& a : acoustic)
            if (a == s) return 5;
        return 2;
    }
    // Names without a wave suffix take "-F".
    CString GetNameWithWaveSign(LPCTSTR lpszName) override {
        const CString s(lpszName);
        return CGfxUtil::WithoutWaveSuffix(s) == s ? s + "-F" : s;
    }
};

inline void SetBands(COctaveManager& bands, const std::vector<double>& centres) {
    for (double f : centres) bands.AddBand(f, f / 1.122462048309373, f * 1.122462048309373);
    bands.SetDomainType(0);  // third octaves
}

using kvtest::AddExp;
using kvtest::AddRun;

template <class T> struct Ref {
    T* p = nullptr;
    Ref() = default;
    explicit Ref(T* q) : p(q) {}
    ~Ref() {
        if (p) p->InternalRelease();
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    T* operator->() const { return p; }
    T* get() const { return p; }
};

}  // namespace expseatest
