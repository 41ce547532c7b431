// The sensor commands of the measurement window: the project's sensor window (command 2150) and
// the sensor property dialog over one record's sensor.
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "daq/Sensor.h"
#include "daq/dialogs/DlgSensorProperty.h"
#include "expsea/HSEADaqData.h"
#include "measure/ExpData.h"
#include "measure/ExpDoc.h"

namespace MeasureSensorCommands_cpp {

// The sensor window of the project whose measurement the window shows.
void OpenSensorView(CExpDoc* pDoc) {
    auto* pProjectDoc = dynamic_cast<COrvaneDoc*>(pDoc ? pDoc->GetProjectDocument() : nullptr);
    if (!pProjectDoc) pProjectDoc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    CHSEAProject* pProject = theApp.GetCurrentProject();
    CHSEADaqData* pData = pProject ? pProject->GetDAQData(FALSE) : nullptr;
    if (pProjectDoc && pData) pProjectDoc->OpenSensorView(pData);
}

// The property dialog over the record's copy of its sensor; OK writes the ID, the sensitivity,
// the limit and the unit back into the record.
BOOL EditSensor(CExpData* pRecord) {
    if (!pRecord) return FALSE;
    CHANNELINFO info = pRecord->GetSensorInfo();
    CSensor sensor;
    sensor.m_strID = info.m_strName;
    sensor.m_info = info;
    CDlgSensorProperty dlg(0, nullptr);
    dlg.SetFromSensor(sensor);
    if (dlg.DoModal() != IDOK) return FALSE;
    static const int kQuantityOfRow[CDlgSensorProperty::kUnitRows] = {kSensorQtyAcceleration, kSensorQtyAcceleration,
                                                                      kSensorQtyPressure, kSensorQtyForce,
                                                                      kSensorQtyVolumeAcc};
    info.m_strName = dlg.m_strID;
    info.m_fSensitivity = dlg.m_fSensitivity;
    info.m_fLimit = dlg.m_fLimit;
    if (dlg.m_nUnit >= 0 && dlg.m_nUnit < CDlgSensorProperty::kUnitRows) {
        info.m_nQuantity = kQuantityOfRow[dlg.m_nUnit];
        info.m_nUnitVariant = dlg.m_nUnit == 0 ? 1 : 0;
    }
    pRecord->SetSensorInfo(info);
    return TRUE;
}

const bool g_bInstalled = [] {
    CExpDoc::Hooks().pOpenSensorView = &OpenSensorView;
    CExpDoc::Hooks().pEditSensor = &EditSensor;
    return true;
}();

}  // namespace MeasureSensorCommands_cpp
