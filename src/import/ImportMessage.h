// The messages of the model import: a text of the language resources, formatted with its
// arguments and shown in a message box with an OK button.
#pragma once

#include <vector>

#include "platform/base/String.h"

// Message ids of the import.
enum : UINT {
    IDS_MODEL_CONNECTION_UNATTACHED = 1036, // %s: the junction names, separated by ", "
    IDS_MODEL_WRITE_NO_NODES = 1067,        // the sections the neutral-file writer leaves out
    IDS_MODEL_WRITE_NO_SPECTRA = 1068,
    IDS_MODEL_WRITE_NO_MATERIALS = 1069,
    IDS_MODEL_WRITE_NO_XSECTIONS = 1070,
    IDS_MODEL_WRITE_NO_ISOLATORS = 1071,
    IDS_MODEL_WRITE_NO_FACES = 1072,
    IDS_MODEL_WRITE_NO_SUBSYSTEMS = 1073,
    IDS_MODEL_WRITE_FAILED = 1074,          // %s: path, %s: cause
    IDS_MODEL_INDIRECT_JUNCTION = 1046,
    IDS_MODEL_INDIRECT_AREA_JUNCTION = 1047,
    IDS_MODEL_SUBSYSTEM_NOT_FOUND = 1096,   // %s: subsystem name
    IDS_MODEL_JUNCTION_NOT_FOUND = 7258,    // %s: junction name
    IDS_NTF_NO_AUTOSEA_VERSION = 7363,
    IDS_NTF_OPTIONS_NOT_SUPPORTED = 7364,
    IDS_NTF_NODES_UNREADABLE = 7365,
    IDS_NTF_SUBSYSTEM_NOT_SUPPORTED = 7366,
    IDS_MODEL_NO_SUBSYSTEM_SET = 7539,
    IDS_MODEL_NO_JUNCTION_SET = 7540,
    IDS_MODEL_NO_NODE_SET = 7541,
    IDS_IMPORT_BANDS_DIFFER = 7550,
    IDS_IMPORT_SUBSYSTEMS_DIFFER = 7551,
    IDS_NTF_DEFAULT_TITLE = 7602,
    IDS_NTF_NO_END_OF_FILE = 8042,          // %s: path
    IDS_FILE_NOT_READABLE = 8042,           // %s: path
    IDS_NTF_CANNOT_OPEN = 8053,             // %s: path
    IDS_NTF_BAD_MATERIAL = 8059,            // %s: material name
    IDS_NTF_BAD_XSECTION = 8060,            // %s: cross-section name
    IDS_NTF_BAD_SUBSYSTEM = 8061,           // %s: subsystem name
    IDS_NTF_BAD_FUNCTION = 8062,            // %s: spectrum or junction name
    IDS_MODEL_NODE_NOT_FOUND = 8064,        // %d: node id
    IDS_FILE_NOT_FOUND = 8099,              // %s: path
    IDS_NTF_BAD_BANDS = 8450,               // %g %g %g: start, end, bandwidth
    IDS_XML_NOT_WRITTEN = 8451,             // %s %s: path, the items the XML model file cannot hold
};

// Loads the text of nID, formats it printf-style with the arguments and shows it.
void ShowImportMessage(UINT nID, ...);
// Shows a text as it stands.
void ShowImportMessageText(const CString& strText);
// Shows the text of nID as an error.
void ShowImportError(UINT nID);

// The messages go to the system context (ISystemContext::ShowMessage) with their id (0 for a
// plain text) and the formatted text.

// While one lives, the import's messages of its thread are held instead of shown, so that a
// reader's caller can say in one message why a read failed. What is still held when it goes is
// shown as it would have been. Holds nest: an inner one holds until it goes.
class CImportMessageHold {
public:
    CImportMessageHold();
    ~CImportMessageHold();
    CImportMessageHold(const CImportMessageHold&) = delete;
    CImportMessageHold& operator=(const CImportMessageHold&) = delete;

    // The texts of the held messages, each on a line of its own (empty when none); they are no
    // longer held, and are not shown.
    CString TakeText();
    // Shows the held messages in their order, each as it would have been shown.
    void ShowHeld();

private:
    friend void HoldImportMessage(UINT nID, const CString& strText, bool bError);
    struct Held {
        UINT nID;
        CString strText;
        bool bError;
    };
    std::vector<Held> m_held;
    CImportMessageHold* m_pOuter;
};
