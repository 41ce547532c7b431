// The sensor commands of the measurement window: the project's sensor window (command 2150) and
// the sensor property dialog over one record's sensor.
#include <algorithm>
#include <cmath>

#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "daq/Sensor.h"
#include "daq/dialogs/DlgSensorProperty.h"
#include "expsea/HSEADaqData.h"
#include "measure/ExpData.h"
#include "measure/ExpDoc.h"
#include "platform/ui/UiHost.h"

namespace MeasureSensorCommands_cpp {

// The sensor window of the project whose measurement the window shows.
void OpenSensorView(CExpDoc* pDoc) {
    auto* pProjectDoc = dynamic_cast<COrvaneDoc*>(pDoc ? pDoc->GetProjectDocument() : nullptr);
    if (!pProjectDoc) pProjectDoc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    CHSEAProject* pProject = theApp.GetCurrentProject();
    CHSEADaqData* pData = pProject ? pProject->GetDAQData(FALSE) : nullptr;
    if (pProjectDoc && pData) pProjectDoc->OpenSensorView(pData);
}

constexpr UINT kIdNumbersKept = 8990;  // a measured channel keeps its numbers; only the sign may change

// Whether a number read back from the dialog's text is the one it was filled with.
bool SameNumber(float fShown, float fRead) {
    return std::fabs(fShown - fRead) <= 1e-5f * std::max(std::fabs(fShown), std::fabs(fRead));
}

// The property dialog over a channel's sensor copy, in its extended layout: the ID, the
// manufacturer, the model, the serial number and the channel label are edited. The numbers stay
// as measured, but for the sign of the sensitivity: a sign entered against the measured one
// reverses the channel's polarity (its samples are flipped with it), so that a channel wired or
// mounted the other way round is processed without rewriting its file. Other changes of the
// numbers are not taken, and the user is told so.
BOOL EditSensor(CExpData* pRecord) {
    CSensor* pSensor = pRecord ? pRecord->GetSensor() : nullptr;
    if (!pSensor) return FALSE;
    CDlgSensorProperty dlg(0, nullptr);
    dlg.SetFromSensor(*pSensor);
    dlg.m_strSerial = pSensor->m_strSerial;
    dlg.m_strExtraText = pSensor->m_info.m_strLabel;
    dlg.m_bExtendedLayout = 1;
    const float fShownLimit = dlg.m_fLimit;
    if (dlg.DoModal() != IDOK) return FALSE;
    pSensor->m_strID = dlg.m_strID;
    pSensor->m_strManufacturer = dlg.m_strManufacturer;
    pSensor->m_strModel = dlg.m_strModel;
    pSensor->m_strSerial = dlg.m_strSerial;
    CHANNELINFO info = pRecord->GetSensorInfo();
    info.m_strLabel = dlg.m_strExtraText;
    const float fMeasured = info.m_fSensitivity;
    const float fEntered = dlg.m_fSensitivity;
    if (fMeasured != 0.0f && fEntered != 0.0f && (fEntered < 0.0f) != (fMeasured < 0.0f)) info.m_fSensitivity = -fMeasured;
    const bool bNumbersChanged = !SameNumber(std::fabs(fMeasured), std::fabs(fEntered)) || !SameNumber(fShownLimit, dlg.m_fLimit);
    pRecord->SetSensorInfo(info);
    if (bNumbersChanged) AfxMessageBox(kIdNumbersKept, MB_OK | MB_ICONINFORMATION);
    return TRUE;
}

const bool g_bInstalled = [] {
    CExpDoc::Hooks().pOpenSensorView = &OpenSensorView;
    CExpDoc::Hooks().pEditSensor = &EditSensor;
    return true;
}();

}  // namespace MeasureSensorCommands_cpp
