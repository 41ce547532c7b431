// CGfxUtil: the static helpers the whole program shares: the grammar of subsystem names
// (a wave-type suffix at the end of a name and, before it, a side suffix "-L" or "-R"),
// unit texts, number and frequency texts, file tests and search, deep copies of serialisable
// objects, the band of a frequency and the warning box. CGlobalLock counts a process-wide lock.
//
// Suffix tests compare the end of the name byte for byte (case counts).
#pragma once

#include "platform/base/Object.h"
#include "platform/base/String.h"

class COctaveManager;
class CStringList;

// Wave-type codes (GetWaveType): 0 "-E", 1 "-S", 2 "-F" (and "-XX", "-YY", "-" without the
// flag), 3 "-" with the flag, 4 "-XX" with the flag, 5 "-YY" with the flag, 6 "-T", -1 none.
// Side codes (GetSide): 0 "-L", 1 "-R", 2 neither.
class CGfxUtil {
public:
    CGfxUtil() = default;
    ~CGfxUtil() = default;

    // ---- name grammar ------------------------------------------------------------------------
    static int GetWaveType(const CString& strName, BOOL bFlag);
    // Cuts the wave suffix off the name; gives the suffix, or an empty text when there is none.
    static CString RemoveWaveSuffix(CString& strName);
    // The name without its wave suffix.
    static CString WithoutWaveSuffix(CString strName);
    static int GetSide(const CString& strName);
    // Exchanges "-L" and "-R" before the wave suffix; 1 when exchanged, 0 when the name has no
    // side (the name is then unchanged).
    static int SwapSideSuffix(CString& strName);
    // The mirror image of a source/receiver pair across the plane of symmetry; 1 when a name
    // changed. A pair of opposite sides is exchanged only with bCross.
    static int MirrorNamePair(CString& strSource, CString& strReceiver, BOOL bCross);
    static int MirrorNamePairNoCross(CString& strSource, CString& strReceiver) {
        return MirrorNamePair(strSource, strReceiver, FALSE);
    }
    // True for a subsystem on the plane of symmetry ("-C", "-C-L", "-C-R").
    static BOOL IsCentreName(const CString& strName);

    // ---- units ---------------------------------------------------------------------------------
    static CString GetUnitText(int nUnit);
    static CString GetQuantityUnit(int nQuantity, int nVariant);

    // ---- number texts --------------------------------------------------------------------------
    // "%3.3f", cut at the first '0' after the decimal point (and the point with it when that
    // '0' follows it directly): 500 -> "500", 12.5 -> "12.5", 10.05 -> "10".
    static CString FormatFrequency(double dFrequency);
    // Precision 0: "%e"; above 0: "%1.*e"; below 0: the text is left as it is. The exponent is
    // written with an upper-case E and at least two digits: 1234.5, 2 -> "1.23E+03".
    static void FormatExponent(CString& strText, double dValue, int nPrecision);
    // Precision 0: "%g"; above 0: "%1.*f"; below 0: the text is left as it is.
    static void FormatNumber(CString& strText, double dValue, int nPrecision);

    // ---- files and objects --------------------------------------------------------------------
    static BOOL FileExists(LPCTSTR lpszPath);
    // Adds the full path of every file of the folder that matches the pattern to the list, then
    // searches the subfolders with depth - 1 while depth is not 0 (negative: the whole tree).
    // True when a file was added.
    static BOOL FindFiles(LPCTSTR lpszFolder, LPCTSTR lpszPattern, CStringList& list, int nDepth);
    // Makes the text usable as a file name: space \ / : * ? " < > | are replaced by '_' (after
    // trimming blanks at both ends) with bReplace, removed without.
    static void CleanFileName(CString& strText, BOOL bReplace);
    // Puts the characters between each pair of double quotes, one pair after another, into
    // strOut. 0 when a quote is not closed (strOut then holds the closed pairs), else 1; a text
    // without quotes leaves strOut as it was.
    static int ExtractQuotedText(LPCTSTR lpszText, CString& strOut);
    // Deep copies through the archive; null for a null object or when reading fails.
    static CObject* CloneObject(CObject* pObject);
    static CObject* CloneObjectViaFile(CObject* pObject);
    static BOOL SaveObjectToFile(CObject* pObject, LPCTSTR lpszPath);
    static CObject* LoadObjectFromFile(LPCTSTR lpszPath);

    // ---- bands ---------------------------------------------------------------------------------
    // The first band with lower <= f < upper; -1 when none (or without a band set).
    static int FindBandIndex(double dFrequency, const COctaveManager* pBands);

    // ---- messages ------------------------------------------------------------------------------
    static int ShowWarningBox(LPCTSTR lpszMessage, BOOL bWithCancel, LPCTSTR lpszCaption = nullptr);
    // -1 when the message has no string resource.
    static int ShowWarningBoxRes(UINT nMessageID, BOOL bWithCancel, UINT nCaptionID = 0);
};

// Scope guard over one process-wide counter: locked while any CGlobalLock exists.
class CGlobalLock : public CObject {
public:
    CGlobalLock();
    ~CGlobalLock() override;
    static BOOL IsLocked();
    static BOOL IsUnlocked();
};
