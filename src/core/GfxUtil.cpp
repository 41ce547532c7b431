/*
 * Names are handled as text with up to two endings: each name function first strips the wave
 * suffix, then looks at the side suffix, and puts the wave suffix back if it edits the caller's
 * name. Object copies are made by storing through an archive and loading the result again, in
 * memory or through a file, with archive and file exceptions turned into null or FALSE. Unit,
 * number, file-name, search and band helpers work only on their arguments. The single piece of
 * shared state is the atomic counter behind CGlobalLock.
 */
#include "core/GfxUtil.h"

#include <atomic>
#include <cstdio>

#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "platform/base/Archive.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Collections.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"

namespace {

// The length is tested first because size() - n is unsigned and would wrap for a name shorter than
// the suffix.
bool EndsWith(const CString& s, const char* suffix) {
    const std::string& str = s.str();
    const std::size_t n = std::char_traits<char>::length(suffix);
    return str.size() >= n && str.compare(str.size() - n, n, suffix) == 0;
}

// Atomic because guards may be created and destroyed on several threads. It only counts: creating
// a guard never makes another thread wait.
std::atomic<LONG> g_nGlobalLocks{0};

}  // namespace

// ---- name grammar ---------------------------------------------------------------------------

int CGfxUtil::GetWaveType(const CString& strName, BOOL bFlag) {
    // The suffixes all end in different characters, so at most one test can match and their order
    // does not matter. The flag changes the code only for "-", "-XX" and "-YY".
    if (EndsWith(strName, "-"))
        return bFlag ? 3 : 2;
    if (EndsWith(strName, "-E"))
        return 0;
    if (EndsWith(strName, "-S"))
        return 1;
    if (EndsWith(strName, "-F"))
        return 2;
    if (EndsWith(strName, "-T"))
        return 6;
    if (EndsWith(strName, "-XX"))
        return bFlag ? 4 : 2;
    if (EndsWith(strName, "-YY"))
        return bFlag ? 5 : 2;
    return -1;
}

// The parameter is a copy, so the caller's name keeps its suffix.
CString CGfxUtil::WithoutWaveSuffix(CString strName) {
    RemoveWaveSuffix(strName);
    return strName;
}

// Must recognise the same suffixes as GetWaveType, or a name would have a type whose suffix stays
// on and hides its side. One suffix is cut per call: "A-L-E" becomes "A-L" and "-E" is returned.
CString CGfxUtil::RemoveWaveSuffix(CString& strName) {
    int nCut = 0;
    if (EndsWith(strName, "-"))
        nCut = 1;
    else if (EndsWith(strName, "-E") || EndsWith(strName, "-S") || EndsWith(strName, "-F") ||
             EndsWith(strName, "-T"))
        nCut = 2;
    else if (EndsWith(strName, "-XX") || EndsWith(strName, "-YY"))
        nCut = 3;
    if (nCut == 0)
        return CString();
    // The suffix has to be read before the next statement shortens the name.
    CString strSuffix = strName.Right(nCut);
    strName = strName.Left(strName.GetLength() - nCut);
    return strSuffix;
}

namespace {

// Expects a name without its wave suffix; "A-L-E" passed in directly would give 2.
int SideOfBareName(const CString& strBare) {
    if (EndsWith(strBare, "-L"))
        return 0;
    if (EndsWith(strBare, "-R"))
        return 1;
    return 2;
}

// Sets the side of a name whose wave suffix was removed and whose side is 0 or 1.
void SetSide(CString& strBare, int nSide) { strBare.SetAt(strBare.GetLength() - 1, nSide == 0 ? 'L' : 'R'); }

}  // namespace

int CGfxUtil::GetSide(const CString& strName) {
    // Works on a copy because RemoveWaveSuffix edits its argument.
    CString strBare = strName;
    RemoveWaveSuffix(strBare);
    return SideOfBareName(strBare);
}

int CGfxUtil::SwapSideSuffix(CString& strName) {
    CString strSuffix = RemoveWaveSuffix(strName);
    const int nSide = SideOfBareName(strName);
    // 1 - nSide turns 0 into 1 and 1 into 0. Side 2 must be kept out, since SetSide would
    // overwrite the last character of a name that has no side.
    if (nSide != 2)
        SetSide(strName, 1 - nSide);
    // Runs for a name without a side too, which restores it exactly. "P-L-S" is cut to "P-L",
    // becomes "P-R" and ends as "P-R-S".
    strName += strSuffix;
    return nSide != 2 ? 1 : 0;
}

int CGfxUtil::MirrorNamePair(CString& strSource, CString& strReceiver, BOOL bCross) {
    CString strSourceSuffix = RemoveWaveSuffix(strSource);
    CString strReceiverSuffix = RemoveWaveSuffix(strReceiver);
    const int s = SideOfBareName(strSource);
    const int r = SideOfBareName(strReceiver);
    int nChanged = 0;
    // With both sides known, "A-L" and "B-L" become "A-R" and "B-R". "A-L" and "B-R" stay as they
    // are and give 0, unless bCross is set, when they become "A-R" and "B-L".
    if (s != 2 && r != 2) {
        if (s == r || bCross) {
            // Equal sides both flip; opposite sides are exchanged (which also flips both).
            SetSide(strSource, 1 - s);
            SetSide(strReceiver, 1 - r);
            nChanged = 1;
        }
    } else if (s != 2) {
        SetSide(strSource, 1 - s);
        nChanged = 1;
    } else if (r != 2) {
        SetSide(strReceiver, 1 - r);
        nChanged = 1;
    }
    // Both names were cut at the start, so the suffixes go back on every path, including the one
    // that changes nothing. Each name keeps its own suffix.
    strSource += strSourceSuffix;
    strReceiver += strReceiverSuffix;
    return nChanged;
}

BOOL CGfxUtil::IsCentreName(const CString& strName) {
    CString strBare = strName;
    RemoveWaveSuffix(strBare);
    // A name with a side must have "-C" just before it: "A-C-L" is a centre name, "A-L" is not. A
    // wave suffix makes no difference, as it is already gone.
    if (EndsWith(strBare, "-L"))
        return EndsWith(strBare, "-C-L");
    if (EndsWith(strBare, "-R"))
        return EndsWith(strBare, "-C-R");
    return EndsWith(strBare, "-C");
}

// ---- units ----------------------------------------------------------------------------------

CString CGfxUtil::GetUnitText(int nUnit) {
    switch (nUnit) {
    case 0: return "g";
    case 1: return "m/s^2";
    case 2: return "N";
    case 3: return "Pa";
    case 4: return "m/s";
    case 5: return "m";
    // An unknown code gives an empty text here, while GetQuantityUnit gives "?".
    default: return CString();
    }
}

CString CGfxUtil::GetQuantityUnit(int nQuantity, int nVariant) {
    switch (nQuantity) {
    case 5:
    case 8: return "N";
    // The variant matters for this quantity alone.
    case 7: return nVariant == 1 ? "G" : "m/s2";
    case 9:
    case 15: return "Pa";
    case 10: return "Kg";
    case 11: return "Sec";
    case 12: return "Hz";
    case 17: return "m3/s2";
    default: return "?";
    }
}

// ---- number texts ---------------------------------------------------------------------------

CString CGfxUtil::FormatFrequency(double dFrequency) {
    CString str;
    str.Format("%3.3f", dFrequency);
    const int nPoint = str.Find('.');
    if (nPoint >= 0) {
        // The search starts after the point, so zeros of the whole part are kept. "12.500" has its
        // point at 2 and the first later zero at 4, and the left four characters are "12.5". With
        // no zero, as in "0.125", all three decimals stay.
        const int nZero = str.Find('0', nPoint + 1);
        if (nZero >= 0)
            str = str.Left(nZero == nPoint + 1 ? nPoint : nZero);
    }
    return str;
}

void CGfxUtil::FormatExponent(CString& strText, double dValue, int nPrecision) {
    if (nPrecision < 0)
        return;
    if (nPrecision == 0)
        strText.Format("%e", dValue);
    else
        strText.Format("%1.*e", nPrecision, dValue);
    strText.Replace('e', 'E');
    // "E+003" -> "E+03": drop a leading zero of a three-digit exponent.
    const int nE = strText.ReverseFind('E');
    // True only for E, a sign and exactly three digits at the end. In "1.23E+003" the E is at 4
    // and the length is 9, so the character at 6 goes; "E+100" keeps its digits because the first
    // is not 0.
    if (nE >= 0 && nE + 5 == strText.GetLength()) {
        const char chSign = strText[nE + 1];
        if ((chSign == '+' || chSign == '-') && strText[nE + 2] == '0')
            strText.Delete(nE + 2);
    }
}

void CGfxUtil::FormatNumber(CString& strText, double dValue, int nPrecision) {
    if (nPrecision < 0)
        return;
    if (nPrecision == 0)
        strText.Format("%g", dValue);
    else
        strText.Format("%1.*f", nPrecision, dValue);
}

// ---- files ----------------------------------------------------------------------------------

BOOL CGfxUtil::FileExists(LPCTSTR lpszPath) { return lpszPath && *lpszPath && ::FileExists(lpszPath); }

BOOL CGfxUtil::FindFiles(LPCTSTR lpszFolder, LPCTSTR lpszPattern, CStringList& list, int nDepth) {
    if (!lpszFolder || !*lpszFolder || !lpszPattern || !*lpszPattern)
        return FALSE;
    // Folders written on Windows may end in (and hold) backslashes.
    const CString strFolder = PathWithoutTrailingSeparator(PathFromWindows(lpszFolder));
    // Results are collected apart from the caller's list, which is therefore untouched when the
    // search reports failure. Entries already in the list are kept.
    std::vector<CString> found;
    // The leading :: selects the platform function; without it the name would mean this member.
    if (!::FindFiles(strFolder, lpszPattern, found, nDepth))
        return FALSE;
    for (const CString& strPath : found)
        list.AddTail(strPath);
    return TRUE;
}

void CGfxUtil::CleanFileName(CString& strText, BOOL bReplace) {
    static const char kUnusable[] = " \\/:*?\"<>|";
    if (bReplace) {
        // Trimming comes first so that blanks at the ends do not turn into underscores: " a b "
        // gives "a_b".
        strText.Trim(' ');
        for (int i = 0; i < strText.GetLength(); ++i)
            if (std::char_traits<char>::find(kUnusable, sizeof kUnusable - 1, strText[i]))
                strText.SetAt(i, '_');
    } else {
        for (const char* p = kUnusable; *p; ++p)
            strText.Remove(*p);
    }
}

int CGfxUtil::ExtractQuotedText(LPCTSTR lpszText, CString& strOut) {
    if (!lpszText)
        return 1;
    const char* p = lpszText;
    bool bAny = false;
    std::string out;
    while (*p) {
        if (*p != '"') {
            ++p;
            continue;
        }
        // The search covers the rest of the text after the opening quote; an empty pair "" is
        // valid and adds nothing.
        const char* pClose = std::char_traits<char>::find(p + 1, std::char_traits<char>::length(p + 1), '"');
        // The output is emptied at the first quote only, so later pairs are appended. The text
        // must not lie in strOut's own buffer, which changes while the scan is still reading.
        if (!bAny) {
            bAny = true;
            strOut.Empty();
        }
        if (!pClose)
            return 0;
        out.assign(p + 1, pClose);
        strOut += CString(out);
        // Steps past the closing quote, which would otherwise be taken as the next opening one.
        p = pClose + 1;
    }
    return 1;
}

// ---- objects --------------------------------------------------------------------------------

CObject* CGfxUtil::CloneObject(CObject* pObject) {
    if (!pObject)
        return nullptr;
    try {
        CSharedFile file(GMEM_DDESHARE | GMEM_MOVEABLE, 4096);
        {
            // The storing archive has its own buffer; it must be closed before the file is read,
            // or the last bytes could be missing.
            CArchive ar(&file, CArchive::store, 4096);
            ar.WriteObject(pObject);
            ar.Close();
        }
        // Storing leaves the position at the end of the data, so loading needs the rewind.
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load, 4096);
        // The null argument means that no particular class is demanded. The new object belongs to
        // the caller.
        CObject* pCopy = ar.ReadObject(nullptr);
        ar.Close();
        return pCopy;
    } catch (CArchiveException&) {
        return nullptr;
    } catch (CFileException&) {
        return nullptr;
    }
}

CObject* CGfxUtil::CloneObjectViaFile(CObject* pObject) {
    if (!pObject)
        return nullptr;
    const CString strPath = CreateTempFile("end");
    if (strPath.IsEmpty())
        return nullptr;
    // Loading is tried only after a successful save, and the temporary file is removed in either
    // case.
    CObject* pCopy = SaveObjectToFile(pObject, strPath) ? LoadObjectFromFile(strPath) : nullptr;
    std::remove(strPath);
    return pCopy;
}

BOOL CGfxUtil::SaveObjectToFile(CObject* pObject, LPCTSTR lpszPath) {
    if (!pObject || !lpszPath || !*lpszPath)
        return FALSE;
    // The archive is made in memory and replaces the file in one step, so that a failed write
    // never leaves the only copy half written.
    try {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store, 4096);
            // The archive writes to memory, so the target path is set by hand for objects that
            // look at the archive's file name while storing.
            ar.m_strFileName = lpszPath;
            ar.WriteObject(pObject);
            ar.Close();
        }
        // Reached only after the archive is closed, when the memory file holds the complete image.
        return WriteFileAtomically(lpszPath, file.GetData(), static_cast<std::size_t>(file.GetLength())) ? TRUE : FALSE;
    } catch (CArchiveException&) {
        return FALSE;
    } catch (CFileException&) {
        return FALSE;
    }
}

CObject* CGfxUtil::LoadObjectFromFile(LPCTSTR lpszPath) {
    // This is the class's own test, which also turns away a null or empty path.
    if (!FileExists(lpszPath))
        return nullptr;
    try {
        CFile file;
        if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite))
            return nullptr;
        CArchive ar(&file, CArchive::load, 4096);
        CObject* pObject = ar.ReadObject(nullptr);
        ar.Close();
        return pObject;
    } catch (CArchiveException&) {
        return nullptr;
    } catch (CFileException&) {
        return nullptr;
    }
}

// ---- bands ----------------------------------------------------------------------------------

int CGfxUtil::FindBandIndex(double dFrequency, const COctaveManager* pBands) {
    if (!pBands)
        return -1;
    // The upper limit is excluded, so a frequency on a shared edge belongs to the higher band:
    // with bands 10 to 20 and 20 to 40, 20 gives index 1.
    for (int i = 0; i < pBands->GetCount(); ++i)
        if (pBands->GetLowerFrequency(i) <= dFrequency && dFrequency < pBands->GetUpperFrequency(i))
            return i;
    return -1;
}

// ---- messages -------------------------------------------------------------------------------

int CGfxUtil::ShowWarningBox(LPCTSTR lpszMessage, BOOL bWithCancel, LPCTSTR lpszCaption) {
    return GetSystemContext().ShowWarningBox(lpszMessage, bWithCancel, lpszCaption);
}

int CGfxUtil::ShowWarningBoxRes(UINT nMessageID, BOOL bWithCancel, UINT nCaptionID) {
    CString strMessage;
    if (!strMessage.LoadString(nMessageID))
        return -1;
    CString strCaption;
    // A caption is optional: with id 0 or a failed load, a null caption is passed on and the
    // message is still shown.
    const bool bCaption = nCaptionID != 0 && strCaption.LoadString(nCaptionID);
    return ShowWarningBox(strMessage, bWithCancel, bCaption ? strCaption.GetString() : nullptr);
}

// ---- lock -----------------------------------------------------------------------------------

CGlobalLock::CGlobalLock() { ++g_nGlobalLocks; }
// Guards may overlap: with two alive the count is 2, and destroying one leaves 1, which is still
// locked.
CGlobalLock::~CGlobalLock() { --g_nGlobalLocks; }
BOOL CGlobalLock::IsLocked() { return g_nGlobalLocks.load() > 0; }
// Each query reads the counter afresh, so IsLocked and IsUnlocked called in turn may see different
// counts when other threads hold guards.
BOOL CGlobalLock::IsUnlocked() { return g_nGlobalLocks.load() <= 0; }
