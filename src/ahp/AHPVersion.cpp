#include "ahp/AHPVersion.h"

CString GetAHPFCVersion() { return CString("AHP2(100)_P3(042)"); }

CString GetAHPVersionMessage() {
    CString s;
    s.Format("Zaro Vaduvo Vuvedovar\n\nFC Version: %s\n", GetAHPFCVersion().GetString());
    return s;
}
