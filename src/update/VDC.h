// CVDC: the first velocity-data consistency check. For every excitation of one two-subsystem
// impact experiment (source i, driving local point d) it looks at the velocity spectra of the
// local points of both subsystems and marks at most two of them as suspect: the loudest
// non-driving point of the source subsystem and the loudest point of the response subsystem.
// The ten thresholds come from the VDC parameter file in the temporary-files folder, with
// built-in defaults. The check is a pure computation: it shows nothing and writes nothing.
#pragma once

#include <vector>

#include "platform/base/String.h"

// [source i][driving point d][subsystem x][point k] -> band values (velocity magnitudes).
using VDSpectra = std::vector<std::vector<std::vector<std::vector<std::vector<double>>>>>;
// [source i][driving point d][subsystem x][point k] -> 1 consistent, 0 suspect.
using VDFlags = std::vector<std::vector<std::vector<std::vector<BYTE>>>>;

class CVDC {
public:
    // Empty input and flags, thresholds at their defaults.
    CVDC();
    virtual ~CVDC();

    // Replaces the input with a copy of the spectra. 1.
    int SetData(const VDSpectra& spectra);
    // 0 for an input without a source; otherwise reads the parameter file, rebuilds the flags
    // in the input's shape (every byte 1) and decides both sides of every excitation. 1.
    int Check();
    // The flags of the last check. 1.
    int GetResult(VDFlags& flags) const;
    // The flag of point k of subsystem x for excitation (i, d); 1 outside the flags.
    BYTE GetFlag(int i, int d, int x, int k) const;
    const VDFlags& GetFlags() const { return m_flags; }

    // Reads the VDC parameter file (string 7604 in the temporary-files folder): the version
    // of its "#@" line (string 7602 without one, empty when the file cannot be opened) goes
    // to s_strVersion, and every one of the ten keys it holds, written exactly so, sets its
    // threshold. Keys are case-sensitive: "s4" is no key.
    void ReadParameters();
    // A threshold by its key (S7n and R7n take the value truncated toward zero); any other
    // key is ignored.
    void SetParameter(LPCTSTR lpszKey, double dValue);

    // The version of the parameter file last read, for the whole process.
    static CString s_strVersion;

    double m_dS4 = 3.0;
    double m_dS5 = 0.3;
    double m_dS6 = -5.0;
    double m_dS7v = 4.0;
    int m_nS7n = 1;
    double m_dR4 = 3.0;
    double m_dR5 = 0.7;
    double m_dR6 = 0.6;
    double m_dR7v = 3.0;
    int m_nR7n = 1;

protected:
    // A side without a candidate point (no point other than the driving one, no band) leaves
    // its flags at 1.
    void CheckSourceSide(int i, int d);
    void CheckResponseSide(int i, int d);

private:
    VDSpectra m_input;
    VDFlags m_flags;
};
