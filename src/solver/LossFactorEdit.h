// CLossFactorEdit: a change of a Hybrid SEA model's loss factors that is made whole or not at
// all. The operations write copies of the model's loss-factor matrix and modal densities and
// collect the global CLFs to set; Commit writes what changed into the model and records every
// change in one update log of the model, so that the results of the changed bands are solved
// again and the change shows in the model's update history. An edit that is not committed
// leaves the model as it was. An edit opened while another is open on the model joins it: only
// the outermost one writes.
#pragma once

#include <vector>

#include "platform/base/String.h"

class CHSEAMatrixFunction;
class CHSEAModelData;
class CHSEAVectorFunction;

class CLossFactorEdit {
public:
    explicit CLossFactorEdit(CHSEAModelData* pModel);
    ~CLossFactorEdit();
    CLossFactorEdit(const CLossFactorEdit&) = delete;
    CLossFactorEdit& operator=(const CLossFactorEdit&) = delete;

    // FALSE when the model lacks its loss-factor matrix or its modal densities (reported).
    BOOL IsOpen() const { return Root().m_pMatrix != nullptr; }
    // The working copies (over the model's subsystem table); null when the edit is not open.
    CHSEAMatrixFunction* GetMatrix() const { return Root().m_pMatrix; }
    CHSEAVectorFunction* GetDensity() const { return Root().m_pDensity; }
    // A global CLF from source to receiver to set at the band on commit (a record of the log,
    // applied without mirror copies; a value equal to the stored one is no change).
    void SetGlobalClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand, double dValue);

    // Writes the changes into the model and keeps their log (comment lpszComment) in it; TRUE,
    // also when nothing changed (then no log is kept). A joined edit writes nothing: the
    // outermost one does. FALSE when the edit is not open.
    BOOL Commit(LPCTSTR lpszComment);

private:
    struct GlobalClf {
        CString strSource;
        CString strReceiver;
        int nBand;
        double dValue;
    };
    const CLossFactorEdit& Root() const { return m_pOuter ? *m_pOuter : *this; }

    CHSEAModelData* m_pModel;
    CLossFactorEdit* m_pOuter = nullptr;         // the open edit this one joined
    CHSEAMatrixFunction* m_pMatrix = nullptr;    // one reference (outermost edit only)
    CHSEAVectorFunction* m_pDensity = nullptr;   // one reference (outermost edit only)
    std::vector<GlobalClf> m_GlobalClfs;
    bool m_bCommitted = false;
};
