#include "app/HSEAProject.h"

#include "app/HSEAOptions.h"
#include "app/OrvaneApp.h"

IMPLEMENT_DYNCREATE(CHSEAProject, CMElement)

CHSEAProject::CHSEAProject() { Construct(); }

CHSEAProject::CHSEAProject(LPCTSTR lpszName, int) : CMElement(lpszName, nullptr, 0) { Construct(); }

void CHSEAProject::Construct() {
    theApp.SetCurrentProject(this);
    m_pOptions = std::make_unique<CHSEAOptions>();
}

CHSEAProject::~CHSEAProject() {
    if (theApp.GetCurrentProject() == this) theApp.SetCurrentProject(nullptr);
}
