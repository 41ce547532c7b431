// Helpers of the SEA model tests: a current project whose imported model knows a few plates
// and cavities, third-octave band sets, and checks of automation errors.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "core/AutomationClient.h"
#include "core/ElementKinds.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "solver/SEAModelData.h"
#include "platform/com/OleSafeArray.h"

class COctaveManager;

namespace model_test {

// A project for the time of a test. Its imported model knows Plate1..Plate3 (type 1,
// structures) and Cav1, Cav2 (type 8, acoustic spaces).
class ProjectFixture : public ::testing::Test {
protected:
    void SetUp() override {
        project = new CHSEAProject("Project");
        project->SetModelSubsystemLookup([](const CString& strName, int& nType) {
            static const std::map<std::string, int> types = {
                {"Plate1", 1}, {"Plate2", 1}, {"Plate3", 1}, {"Cav1", 8}, {"Cav2", 8}};
            auto it = types.find(strName.str());
            if (it == types.end()) return FALSE;
            nType = it->second;
            return TRUE;
        });
    }
    void TearDown() override {
        project->InternalRelease();
        EXPECT_EQ(theApp.GetCurrentProject(), nullptr);
    }
    CHSEAProject* project = nullptr;
};

// Third-octave bands with the given centres (limits at the sixth-octave points).
void SetThirdOctaveBands(COctaveManager& bands, std::initializer_list<double> centres);

// Gives the model the names, third-octave bands at the centres and M, n and wave numbers as
// children; n is 1 + i/10 for subsystem i in every band.
void FillModel(CSEAModelData* pModel, std::initializer_list<const char*> names, std::initializer_list<double> centres);

// A model (kind 48) over the names, filled as FillModel does; attached to the parent when one
// is given.
CSEAModelData* MakeModel(CMElement* pParent, const char* pszName, std::initializer_list<const char*> names,
                         std::initializer_list<double> centres);

// Enters a coupling of a to b (and the reciprocal one) in every band by the consistency rule,
// and a damping loss factor on the diagonal when given.
inline void Couple(CSEAModelData* pModel, const char* a, const char* b, double dClf) {
    CHSEAMatrixFunction* M = pModel->GetEtaMatrix(FALSE);
    CHSEAVectorFunction* n = pModel->GetModalDensityFunction(FALSE);
    int i = M->GetColIndex(a), j = M->GetColIndex(b);
    for (int band = 0; band < static_cast<int>(M->GetFrequencyCount()); band++) {
        double f = *n->GetValuePtr(band, i) * dClf;
        *M->GetValuePtr(band, i, j) -= f;
        *M->GetValuePtr(band, j, i) -= f;
        *M->GetValuePtr(band, i, i) += f;
        *M->GetValuePtr(band, j, j) += f;
    }
}
inline void Damp(CSEAModelData* pModel, const char* a, double dDlf) {
    CHSEAMatrixFunction* M = pModel->GetEtaMatrix(FALSE);
    CHSEAVectorFunction* n = pModel->GetModalDensityFunction(FALSE);
    int i = M->GetColIndex(a);
    for (int band = 0; band < static_cast<int>(M->GetFrequencyCount()); band++)
        *M->GetValuePtr(band, i, i) += *n->GetValuePtr(band, i) * dDlf;
}

struct ErrorCase {
    const char* what;
    const char* member;
    WORD kind;
    std::vector<COleVariant> args;
    WORD code;
    int argument;  // the position the message names, 0 for none
};

inline void ExpectErrors(IDispatch* p, const std::vector<ErrorCase>& cases) {
    for (const auto& c : cases) {
        CallResult r = Invoke(p, c.member, c.kind, c.args);
        EXPECT_EQ(r.hr, DISP_E_EXCEPTION) << c.what;
        EXPECT_EQ(r.wCode, c.code) << c.what;
        if (c.argument) {
            EXPECT_NE(r.description.find("Argument " + std::to_string(c.argument)), std::string::npos)
                << c.what << ": " << r.description;
        }
    }
}

inline COleVariant D(double d) { return COleVariant(d); }
inline COleVariant S(const char* s) { return COleVariant(s); }

inline std::vector<double> DoubleArray(const VARIANT& v) {
    std::vector<double> values;
    if (v.vt != (VT_ARRAY | VT_R8)) return values;
    COleSafeArray array(v);
    LONG lower = 0, upper = -1;
    array.GetLBound(1, &lower);
    array.GetUBound(1, &upper);
    for (LONG i = lower; i <= upper; i++) {
        double d = 0;
        array.GetElement(&i, &d);
        values.push_back(d);
    }
    return values;
}

} // namespace model_test
