// CMassLawClfFunction (kind 47): the mass-law CLF from one subsystem into another, one spectrum
// per plate through which the two see each other. Unlike other vector functions it owns its
// table of plate names and stores it with itself, so it keeps that table when it is loaded into
// a model.
#pragma once

#include "core/HSEAVectorFunction.h"

class CMassLawClfFunction : public CHSEAVectorFunction {
    DECLARE_SERIAL(CMassLawClfFunction)
public:
    static constexpr int kID = 47;

    CMassLawClfFunction();  // for loading
    // The plate table becomes owned (the reference it comes with); values zeroed.
    CMassLawClfFunction(LPCTSTR lpszName, LPCTSTR lpszSource, LPCTSTR lpszReceiver, CHSEASubsystemTable* pPlates,
                        UINT nBands, CMElement* pParent, int nID);
    ~CMassLawClfFunction() override;

    const CString& GetSourceName() const { return m_strSource; }
    const CString& GetReceiverName() const { return m_strReceiver; }
    void SetSourceName(LPCTSTR lpszName) { m_strSource = lpszName; }
    void SetReceiverName(LPCTSTR lpszName) { m_strReceiver = lpszName; }

    // The vector part, the source and receiver names, then the plate table as an object.
    void Serialize(CArchive& ar) override;

private:
    void ReleaseTable();

    CString m_strSource;
    CString m_strReceiver;
};
