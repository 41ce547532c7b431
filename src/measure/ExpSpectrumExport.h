// CExpSpectrumExport: the text export of the averaged spectra of a measured project, one file
// per excitation: transfer functions ("_H_"), the source's auto spectrum ("_Wxx_") or the cross
// spectra between source and responses ("_Wxy_"), with six header lines and CR LF line ends.
#pragma once

#include "platform/base/String.h"

class CExcitation;
class CExpProject;
class CStdioFile;

class CExpSpectrumExport {
public:
    enum { kTransferFunctions = 2, kAutoSpectrum = 3, kCrossSpectra = 4 };

    // Takes the experiment's ID and serial number.
    explicit CExpSpectrumExport(CExpProject* pProject);

    // Writes the file of that kind for every excitation of the project, in child order; another
    // kind shows "Not Supperted!" once per excitation. An excitation without spectra writes no
    // file. A file that cannot be written is named in the output pane and the result is FALSE.
    BOOL ExportAll(LPCTSTR lpszFolder, int nKind);
    // The path of the excitation's file of that kind in the folder.
    CString GetFilePath(LPCTSTR lpszFolder, int nKind, const CExcitation& exc) const;
    // The six header lines: excitation, rate, time, line count, first frequency, line spacing.
    void WriteHeader(CStdioFile& file, const CExcitation& exc, int nCount, double dMinimum, double dIncrement) const;

private:
    // FALSE when the file could not be written.
    BOOL ExportExcitation(LPCTSTR lpszFolder, int nKind, CExcitation& exc);
    void WriteColumnTitles(CStdioFile& file) const;

    CExpProject* m_pProject;
    CString m_strID;
    int m_nSerialNumber = 0;
};
