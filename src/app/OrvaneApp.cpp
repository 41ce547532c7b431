#include "app/OrvaneApp.h"

COrvaneApp theApp;
DWORD DataSetSerialCounter = 0;

CHSEAProject* GetCurrentProject() { return theApp.GetCurrentProject(); }

CRuntimeClass* FindRuntimeClass(LPCSTR lpszClassName) { return CRuntimeClass::FromName(lpszClassName); }

// TEMP until the archive lands
CObject* CloneObjectThroughArchive(CObject*) { return nullptr; }
