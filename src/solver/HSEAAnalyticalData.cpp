/*
 * Restores an analytical data set from its stored layouts, writes it back in the newest one and
 * derives connection flags from its loss-factor matrix. Loading runs in a fixed order: the
 * data-set part, the result-files record, the children, and then the binding of matrices and
 * vectors to the set's own subsystem table. Recompute relies on that table, as it turns names into
 * matrix positions through it. The imported model is an element found by its kind, so GetModelData
 * looks it up on each call.
 */
#include "solver/HSEAAnalyticalData.h"

#include <vector>

#include "core/ElementKinds.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "import/ModelData.h"
#include "model/HSEANeutralFile.h"
#include "platform/base/Archive.h"
#include "solver/HSEAAnalyticalDataFiles.h"
#include "solver/SolverMessage.h"

IMPLEMENT_SERIAL(CHSEAAnalyticalData, CHSEAData, VERSIONABLE_SCHEMA | 10)

namespace hsea_analytical_data {

constexpr UINT IDS_LEGACY_NEUTRAL_FILE = 7368;
constexpr UINT IDS_NO_IMPORTED_MODEL = 7520;
// Has to equal the number in IMPLEMENT_SERIAL above; it stands in when the archive gives no
// schema.
constexpr UINT kCurrentSchema = 10;
constexpr int kSkippedWordsOfSchema1 = 9;

}  // namespace hsea_analytical_data

CHSEAAnalyticalData::CHSEAAnalyticalData() : CHSEAAnalyticalData(nullptr) {}

CHSEAAnalyticalData::CHSEAAnalyticalData(CMElement* pParent)
    : CHSEAData("Analytical SEA Data", pParent, kKindAnalyticalModel, -1, 0.0, 0.0) {
    GetSubsystemTable()->RemoveAll();
}

CHSEAAnalyticalData::~CHSEAAnalyticalData() = default;

void CHSEAAnalyticalData::SetAnalyticalDataFiles(std::unique_ptr<CHSEAAnalyticalDataFiles> pFiles) {
    m_pDataFiles = std::move(pFiles);
}

CModelData* CHSEAAnalyticalData::GetModelData(BOOL bReport) {
    CMElement* pFound = FindByID(kKindModelData, 1);
    if (dynamic_cast<CHSEANeutralFile*>(pFound)) {
        ShowSolverMessage(hsea_analytical_data::IDS_LEGACY_NEUTRAL_FILE);
        return nullptr;
    }
    if (auto* pModel = dynamic_cast<CModelData*>(pFound)) return pModel;
    if (bReport) ShowSolverMessage(hsea_analytical_data::IDS_NO_IMPORTED_MODEL);
    return nullptr;
}

// For example, with "Plate-F" at 4 and "Room-" at 7 in the own table, the flag of (Plate, Room) in
// band b comes from the matrix value (b, 4, 7), and that of (Room, Plate) from (b, 7, 4). Without
// a connection table n is 0 and nothing changes.
BOOL CHSEAAnalyticalData::Recompute() {
    CHSEAMatrixFunction* M = GetEtaMatrix(TRUE);
    if (!M) return 0;
    CHSEASubsystemTable* pConnections = GetConnectionTable();
    CHSEASubsystemTable* pOwn = GetSubsystemTable();
    const int n = pConnections ? GetConnectionCount() : 0;
    const int nBands = std::min(GetBandCount(), GetConnectionBandCount());
    // k(i): the matrix position of connection-table name i; -1 when neither form exists or the
    // matrix has no such row and column.
    std::vector<int> k(static_cast<std::size_t>(n), -1);
    for (int i = 0; i < n; ++i) {
        const CString& s = pConnections->GetName(i);
        int nIndex = pOwn->Index(s + "-F", 0);
        if (nIndex < 0) nIndex = pOwn->Index(s + "-", 0);
        // One index serves as row and column, so it must lie inside both; the table may hold more
        // names than the matrix has rows.
        if (nIndex >= 0 && static_cast<UINT>(nIndex) < M->GetRowCount() && static_cast<UINT>(nIndex) < M->GetColCount())
            k[static_cast<std::size_t>(i)] = nIndex;
    }
    const int nMatrixBands = static_cast<int>(M->GetFrequencyCount());
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int b = 0; b < nBands; ++b) {
                const int ki = k[static_cast<std::size_t>(i)], kj = k[static_cast<std::size_t>(j)];
                // The tests before the look-up keep GetValuePtr within the matrix. Bands the
                // matrix lacks are set to 0 rather than skipped, so no earlier flag survives
                // there.
                const bool bConnected = ki >= 0 && kj >= 0 && b < nMatrixBands && *M->GetValuePtr(b, ki, kj) != 0.0;
                SetConnectionFlag(i, j, b, bConnected ? 1 : 0);
            }
    return 1;
}

void CHSEAAnalyticalData::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The data-set part in the layout that schema 10 is read with: the band set as its
        // domain and the centres of its first and last band.
        CMElement::Serialize(ar);
        ar.WriteObject(m_pSubsystems);
        const COctaveManager* pBands = GetOctaveManager();
        const int nBands = pBands ? pBands->GetCount() : 0;
        ar << static_cast<DWORD>(m_nSerialNumber) << static_cast<DWORD>(m_CreationTime.GetTime())
           << static_cast<DWORD>(m_nMergeOrder) << static_cast<DWORD>(pBands ? pBands->GetDomainType() : -1)
           << (nBands ? pBands->GetFrequency(0) : 0.0) << (nBands ? pBands->GetFrequency(nBands - 1) : 0.0);
        ar.WriteObject(m_pDataFiles.get());
        SerializeChildren(ar);
        return;
    }
    UINT nSchema = ar.GetObjectSchema();
    if (nSchema == static_cast<UINT>(-1)) nSchema = hsea_analytical_data::kCurrentSchema;
    // GetObjectSchema hands the number out once, as in MFC, so it is put back for
    // CHSEAData::Serialize, which reads its part by it.
    ar.SetObjectSchema(nSchema);
    CHSEAData::Serialize(ar);
    // Called for its side effect alone: it clears a number the base part may have left unread.
    ar.GetObjectSchema();
    m_pDataFiles.reset();
    if (CObject* pFiles = ar.ReadNewObject(RUNTIME_CLASS(CHSEAAnalyticalDataFiles)))
        m_pDataFiles.reset(static_cast<CHSEAAnalyticalDataFiles*>(pFiles));
    // These 9 * 4 = 36 bytes must be consumed, or the children would be read from the wrong
    // position.
    if (nSchema == 1)
        for (int i = 0; i < hsea_analytical_data::kSkippedWordsOfSchema1; ++i) {
            DWORD nIgnored = 0;
            ar >> nIgnored;
        }
    // Each child is at least a two-byte tag.
    ar.EnsureAvailable(static_cast<ULONGLONG>(m_nChildCount) * 2);
    SerializeChildren(ar);
    // Needs the children loaded. Rows and columns get the same table, which is what lets Recompute
    // use one position for both.
    CHSEASubsystemTable* pTable = GetSubsystemTable();
    for (int i = 0; i < GetChildCount(); ++i) {
        CMElement* pChild = GetChild(i);
        if (auto* pMatrix = dynamic_cast<CHSEAMatrixFunction*>(pChild)) {
            pMatrix->AttachRowTable(pTable);
            pMatrix->AttachColTable(pTable);
        } else if (auto* pVector = dynamic_cast<CHSEAVectorFunction*>(pChild)) {
            pVector->AttachSubsystemTable(pTable);
            if (pVector->GetID() == kKindStoredWaveNumber) pVector->SetID(kKindWaveNumber);
        }
    }
}
