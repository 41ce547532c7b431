// CExtDAQExp: an experiment whose data were acquired outside the program. It is a measurement
// experiment with a second date, rebuilds its slots' sensor groups from the project's local-point
// assignment, and converts the dates that older files packed into the information text.
//
// CDAQExperimentalSet: a plain container of experiments, found in older projects and kept.
#pragma once

#include "measure/DAQExperiment.h"

class CExtDAQExp : public CDAQExperiment {
    DECLARE_SERIAL(CExtDAQExp)
public:
    CExtDAQExp();  // for loading: both dates 0
    CExtDAQExp(int nSerialNumber, CMElement* pParent, int nKind);
    ~CExtDAQExp() override;

    CTime GetExpDate2() const { return m_ExpDate2; }
    void SetExpDate2(CTime date) { m_ExpDate2 = date; }

    // Empties every slot's sensor group and refills it from the local-point assignment and the
    // sensor database of the current project's experimental data. A slot whose subsystem is not
    // listed, or has no bundle with its name as bundle ID, stays empty. FALSE when the project
    // has no experimental data, sensor database or assignment (nothing is changed then).
    BOOL UpdateSensorGroup();

    void Serialize(CArchive& ar) override;

protected:
    void AutoUpdateSensorGroup();
    DATE AutoGetExpDate2();
    void AutoSetExpDate2(DATE date);
    DECLARE_DISPATCH_MAP()

private:
    // Takes ExpDate and ExpDate2 from an information text "External DAQ Data\t<a>\t<b>" and
    // empties it; any other text is left as it is.
    void ConvertPackedDates();

    CTime m_ExpDate2;
};

class CDAQExperimentalSet : public CMElement {
    DECLARE_SERIAL(CDAQExperimentalSet)
public:
    CDAQExperimentalSet();
    CDAQExperimentalSet(LPCTSTR lpszName, CMElement* pParent, int nKind);
    ~CDAQExperimentalSet() override;

    void Serialize(CArchive& ar) override;
};
