// CHSEAMultiportAreaJunction: the junction over an area, a shell or a face of a cavity, with its
// diffuse options, its leaks and its nonresonant method.
//
//     MULTIPORT_AREA_JUNCTION "A1" {
//         SHELL "P1"                       or CAVITY_FACE "C1" 3, or FACE 3
//         DIFFUSE_OPTIONS {
//             RADIATING_AREA_FRACTION 1   RADIATING_PERIMETER_FRACTION 1
//             BAFFLING { APPLY_CORRECTION ktrue CORRECTION_DB 3 }
//             BOUNDARY_CONDITION { APPLY_CORRECTION kfalse CORRECTION_DB 0 }
//         }
//         LEAKS { CIRCLE { DIAMETER 0.01 DEPTH 0.002 } SLIT { LENGTH 0.5 WIDTH 0.001 DEPTH 0.002 } }
//         NONRESONANT_METHOD { CALCULATED }        or TRANSMISSION_LOSS "TL", or LEAKS_ONLY
//         [TL_DEFINED_FROM_1_TO_2 v TRANSMISSION_AREA_FRACTION v]
//     }
//
// The face number is kept as read: no subsystem is looked up by it, so no name of the block is
// replaced by another subsystem's.
#pragma once

#include <string>
#include <vector>

#include "model/HSEAJunction.h"

template <class T> class TNeutralBlockGrammar;

class CHSEAMultiportAreaJunction : public CHSEAJunction {
    DECLARE_SERIAL(CHSEAMultiportAreaJunction)
public:
    enum { leakCircle = 0, leakRectangle = 1, leakSlit = 2 };
    enum { locationFace = 0, locationShell = 1, locationCavityFace = 2 };
    // The nonresonant method of the block (not stored in the archive: after loading it is
    // TRANSMISSION_LOSS when there is a transmission-loss name, CALCULATED otherwise).
    enum { methodCalculated = 0, methodTransmissionLoss = 1, methodLeaksOnly = 2 };

    CHSEAMultiportAreaJunction();
    CHSEAMultiportAreaJunction(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEAMultiportAreaJunction() override;

    // The junction record, then the location, the diffuse options, the leak count (signed,
    // checked against the data left: a negative count or one beyond the data is an archive
    // error), the auxiliary index, the transmission-loss name and each leak.
    void Serialize(CArchive& ar) override;
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;
    BOOL AppendBlock(std::string& out, CString& strCause) const override;

    virtual CString& GetTransmissionLossName() { return m_strTransmissionLoss; }
    virtual void SetTransmissionLossName(const CString& s) { m_strTransmissionLoss = s; }
    virtual int GetAuxiliaryIndex() const { return m_nAuxiliaryIndex; }
    virtual void SetAuxiliaryIndex(int n) { m_nAuxiliaryIndex = n; }
    // Leak i, 0-based below the count; another index throws std::out_of_range.
    virtual double GetLeakWidth(int i) const { return Leak(i).dWidth; }
    virtual double GetLeakLength(int i) const { return Leak(i).dLength; }
    virtual double GetLeakDepth(int i) const { return Leak(i).dDepth; }
    virtual double GetLeakDiameter(int i) const { return Leak(i).dDiameter; }
    virtual int AddSlitLeak(double dLength, double dWidth, double dDepth);
    virtual int AddRectangleLeak(double dLength, double dWidth, double dDepth);
    virtual int AddCircleLeak(double dDiameter, double dDepth);
    virtual int GetLeakCount() const { return static_cast<int>(m_Leaks.size()); }
    virtual double GetBoundaryCorrectionDb() const { return m_dBoundaryDb; }
    virtual void SetBoundaryCorrectionDb(double d) { m_dBoundaryDb = d; }
    virtual BOOL GetBoundaryApplyCorrection() const { return m_bBoundaryApply; }
    virtual void SetBoundaryApplyCorrection(BOOL b) { m_bBoundaryApply = b != FALSE; }
    virtual double GetBafflingCorrectionDb() const { return m_dBafflingDb; }
    virtual void SetBafflingCorrectionDb(double d) { m_dBafflingDb = d; }
    virtual BOOL GetBafflingApplyCorrection() const { return m_bBafflingApply; }
    virtual void SetBafflingApplyCorrection(BOOL b) { m_bBafflingApply = b != FALSE; }
    virtual double GetRadiatingPerimeterFraction() const { return m_dPerimeterFraction; }
    virtual void SetRadiatingPerimeterFraction(double d) { m_dPerimeterFraction = d; }
    virtual double GetRadiatingAreaFraction() const { return m_dAreaFraction; }
    virtual void SetRadiatingAreaFraction(double d) { m_dAreaFraction = d; }
    virtual int GetFaceNumber() const { return m_nFaceNumber; }
    virtual void SetFaceNumber(int n) { m_nFaceNumber = n; }
    // The cavity and shell names; an assignment through the reference renames them.
    virtual CString& GetCavityName() { return m_strCavity; }
    virtual void SetCavityName(const CString& s) { m_strCavity = s; }
    virtual CString& GetShellName() { return m_strShell; }
    virtual void SetShellName(const CString& s) { m_strShell = s; }
    virtual int GetLocationKind() const { return m_nLocation; }
    virtual void SetLocationKind(int n) { m_nLocation = n; }

    // The kind of leak i (leakCircle, leakRectangle, leakSlit).
    int GetLeakKind(int i) const { return Leak(i).nKind; }
    int GetNonresonantMethod() const { return m_nMethod; }

private:
    struct CLeak {
        int nKind = leakCircle;
        double dDiameter = 0.0;
        double dDepth = 0.0;
        double dLength = 0.0;
        double dWidth = 0.0;
    };
    const CLeak& Leak(int i) const { return m_Leaks.at(static_cast<std::size_t>(i)); }
    static const TNeutralBlockGrammar<CHSEAMultiportAreaJunction>& Grammar();

    int m_nLocation = locationFace;
    CString m_strShell;
    CString m_strCavity;
    int m_nFaceNumber = -1;
    double m_dAreaFraction = 0.0;
    double m_dPerimeterFraction = 0.0;
    bool m_bBafflingApply = false;
    double m_dBafflingDb = 0.0;
    bool m_bBoundaryApply = false;
    double m_dBoundaryDb = 0.0;
    std::vector<CLeak> m_Leaks;
    int m_nAuxiliaryIndex = -1;
    CString m_strTransmissionLoss;
    // Kept from the block for writing it back; not stored in the archive.
    int m_nMethod = methodCalculated;
    bool m_bHasTransmissionTail = false;
    CString m_strTransmissionDirection;
    CString m_strTransmissionAreaFraction;
};
