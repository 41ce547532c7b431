// CHSEADaqData: the project's experimental SEA data set ("Experimental SEA Data", kind 6), what
// the measurement side contributes to the SEA model. So far it holds what the SEA models ask of
// it: its total DLFs (the data set's read-out), the measured energy ratio of a pair, its
// measured CLF/DLF matrix (a kind-31 child) and modal densities (a kind-4 child), and its
// experiment sets (kind-23 children), whose text follows an exported model.
#pragma once

#include "core/ElementKinds.h"
#include "core/HSEAData.h"
#include "solver/ExperimentalData.h"

class CQBXQtuListArray;
class CQBXSensorMapList;
class CQtuChDB;
class CSensorAssignment;
class CSensorProject;

class CHSEADaqData : public CHSEAData, public IHSEAExperimentalData {
    DECLARE_DYNAMIC(CHSEADaqData)
public:
    static constexpr int kID = kKindExperimentalData;
    static constexpr int kExpSetID = kKindExpSet;

    // The band set is copied; the project becomes the parent.
    CHSEADaqData(CMElement* pProject, COctaveManager* pBands);
    ~CHSEADaqData() override;
    CHSEADaqData(const CHSEADaqData&) = delete;
    CHSEADaqData& operator=(const CHSEADaqData&) = delete;

    // The measurement set-up, made with the data set and deleted with it: the sensor database,
    // the channel database, the slot groups (one empty group numbered 0 at first), the plan
    // list (without slot groups until they are bound) and the local-point assignment.
    CSensorProject* GetSensorProject() const { return m_pSensorProject; }
    CQtuChDB* GetQtuChDB() const { return m_pChannelDB; }
    CQBXQtuListArray* GetQtuLists() const { return m_pQtuLists; }
    CQBXSensorMapList* GetSensorMapList() const { return m_pPlans; }
    CSensorAssignment* GetSensorAssignment() const { return m_pAssignment; }
    int GetPlanViewFlag() const { return m_nPlanView; }
    void SetPlanViewFlag(int nFlag) { m_nPlanView = nFlag; }

    // The measured energy ratio of the pair (source to receiver) for the first count bands;
    // the ER flag matrix (-1 off) is honoured unless bIgnoreFlags. 0 when the pair is unknown
    // or switched off; there is no energy-ratio matrix before measurement builds one.
    int GetEnergyRatio(LPCTSTR lpszSource, LPCTSTR lpszReceiver, double* pValues, int nCount, BOOL bIgnoreFlags,
                       int nMode) override;
    CHSEAData* GetMeasuredDataSet() override { return this; }
    // A copy of the kind-31 child over the data set's table; a pair's values are zeroed in the
    // bands where its connection code (the data set's connection flags) is 16.
    CHSEAMatrixFunction* CopyClfDlfMatrix() override;
    // The experiment sets of kind 23 in child order, each in its own text form; there is no
    // target element before measurement builds one.
    BOOL WriteTargetErText(CStdioFile& file) override;
    // The measured CLF spectrum of the pair (both directions) and the measured total-DLF
    // spectrum of a subsystem from the kind-31 matrix, made children of the data set; null
    // without a matrix or when it lacks a name.
    CHSEAClfFunction* GetClfFunction(LPCTSTR lpszSource, LPCTSTR lpszReceiver) override;
    CHSEADlfFunction* GetDlfFunction(LPCTSTR lpszSubsystem) override;

private:
    CHSEAMatrixFunction* GetMeasuredMatrix();

    CSensorProject* m_pSensorProject;
    CQtuChDB* m_pChannelDB;
    CQBXQtuListArray* m_pQtuLists;
    CQBXSensorMapList* m_pPlans;
    CSensorAssignment* m_pAssignment;
    int m_nPlanView = 0;
};
