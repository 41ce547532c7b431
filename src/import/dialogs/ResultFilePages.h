// The pages of the result-file wizard (CImportAutoSEA2DataPropertySheet): the Eta matrix page
// (template 5086) and, per subsystem kind 0 to 7, the modal-density (5087), wave-number (5088)
// and mass/volume (5083) pages. Each edits its part of the sheet's data-file set: the Eta path,
// or per kind the enable flag and one file name. The pages propose names beside the model file
// ("<folder><base>_Eta.txt", "<folder><base>_MD_FP.txt" ...), show them (read-only in view-only
// mode) and write them back into the set on OK.
#pragma once

#include <array>

#include "app/SXButton.h"
#include "platform/ui/PropertySheet.h"

class CHSEAAnalyticalDataFiles;

class CSpecifyEtaMatrixFilePage : public CPropertyPage {
public:
    enum { IDD = 5086 };
    CSpecifyEtaMatrixFilePage();

    // Proposes "<drive><folder><base name>_Eta.txt" from the model file path (nothing when
    // view-only).
    void ProposeFileName(LPCTSTR lpszBasePath, CHSEAAnalyticalDataFiles* pFiles);
    // The path read-only and the browse button disabled.
    void SetViewOnly(BOOL bViewOnly) { m_bViewOnly = bViewOnly; }
    BOOL IsComplete() const { return !m_strEtaFile.IsEmpty(); }
    CString GetEtaFile() const { return m_strEtaFile; }
    void SetEtaFile(LPCTSTR lpszPath) { m_strEtaFile = lpszPath ? lpszPath : ""; }
    // Stores the path into the set.
    void StoreInto(CHSEAAnalyticalDataFiles& files) const;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnBrowse();
    afx_msg void OnPathChanged();
    DECLARE_MESSAGE_MAP()

    CString m_strEtaFile;
    BOOL m_bViewOnly = FALSE;
};

// A page with one file per subsystem kind.
class CKindFilePage : public CPropertyPage {
public:
    enum { nKinds = 8 };

    // For every enabled kind the name "<drive><folder><base>_<infix>_<tag>.txt", in the page and
    // in the set (nothing when view-only).
    void ProposeFileNames(LPCTSTR lpszBasePath, CHSEAAnalyticalDataFiles* pFiles);
    // The kind counts as enabled when the flag is 1; once the page's window exists, its edit is
    // writable and its browse button enabled exactly when it is (and the page is not view-only).
    void SetKindEnabled(int nKind, int nFlag);
    BOOL IsKindEnabled(int nKind) const { return IsKind(nKind) && m_nEnabled[static_cast<std::size_t>(nKind)] == 1; }
    CString GetFileName(int nKind) const { return IsKind(nKind) ? m_strFile[static_cast<std::size_t>(nKind)] : CString(); }
    void SetFileName(int nKind, LPCTSTR lpszName);
    void SetViewOnly(BOOL bViewOnly) { m_bViewOnly = bViewOnly; }
    virtual BOOL IsComplete() const = 0;
    // Writes every kind's enable flag and, for enabled kinds, the name into the set.
    void StoreInto(CHSEAAnalyticalDataFiles& files) const;

    // The edit and browse-button ids and tags of the kinds.
    static const std::array<int, nKinds> kEditIDs;
    static const std::array<int, nKinds> kBrowseIDs;
    static const std::array<const char*, nKinds> kTags;

protected:
    // nTitles: the open-file dialog title per kind; 0 where the page has no browse button.
    CKindFilePage(UINT nIDTemplate, const char* pszInfix, const std::array<UINT, nKinds>& titles);
    static bool IsKind(int nKind) { return nKind >= 0 && nKind < nKinds; }
    // The set's name of the page's kind of file.
    virtual void SetSetName(CHSEAAnalyticalDataFiles& files, int nKind, LPCTSTR lpszName) const = 0;
    // No enabled kind of 0 to nLast has an empty name.
    BOOL HasNamesUpTo(int nLast) const;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void Browse(int nKind);
    void UpdateKindControls(int nKind);

    std::array<int, nKinds> m_nEnabled{};
    std::array<CString, nKinds> m_strFile;
    std::array<CSXButton, nKinds> m_btnBrowse;
    const char* m_pszInfix;
    std::array<UINT, nKinds> m_nTitles;
    BOOL m_bViewOnly = FALSE;
    BOOL m_bInitialized = FALSE;
};

class CSpecifyModalDensityFilePage : public CKindFilePage {
public:
    enum { IDD = 5087 };
    CSpecifyModalDensityFilePage();
    // No enabled kind without a name, and at least one kind enabled.
    BOOL IsComplete() const override;

protected:
    void SetSetName(CHSEAAnalyticalDataFiles& files, int nKind, LPCTSTR lpszName) const override;
};

class CSpecifyWaveNumberPage : public CKindFilePage {
public:
    enum { IDD = 5088 };
    CSpecifyWaveNumberPage();
    // No enabled kind of 0 to 4 without a name.
    BOOL IsComplete() const override { return HasNamesUpTo(4); }

protected:
    void SetSetName(CHSEAAnalyticalDataFiles& files, int nKind, LPCTSTR lpszName) const override;
};

class CSpecifyMassVolumePage : public CKindFilePage {
public:
    enum { IDD = 5083 };
    CSpecifyMassVolumePage();
    // No enabled kind of 0 to 4 without a name.
    BOOL IsComplete() const override { return HasNamesUpTo(4); }

protected:
    void SetSetName(CHSEAAnalyticalDataFiles& files, int nKind, LPCTSTR lpszName) const override;
};
