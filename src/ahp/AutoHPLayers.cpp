// The source layers of the stage processes: the rings of subsystems around every source of the
// current group, the layer log of the run, the number of layers a stage works per source and
// the layer of a subsystem for the current source.
#include <algorithm>

#include "ahp/AHPLogs.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPStep.h"
#include "core/DbgFile.h"
#include "core/GfxCalc.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"
#include "update/AHPTables.h"

namespace {

// Builds the rings of subsystems around each source, writes them to a log and derives from them
// how far outward a stage works. The entries of m_arrLayers are made parallel to m_arrResultData,
// so m_arrResultData has to be filled first. CreateLayerSubsystems replaces the rings through
// BuildLayers, while BuildTargetLayers puts a single ring per source in their place.
// SearchProcessLayerCount and GetLayerIndex read whichever of the two was built last, so they
// belong after it.
constexpr UINT kLayerLogFlags =
    CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareDenyNone | CFile::typeText;

// The source subsystem of a result: the first of its input subsystems.
CString LayerSourceOf(CHSEAResultData* pResult) {
    if (!pResult) return CString();
    CHSEASubsystemTable inputs;
    pResult->GetInputSubsystems(&inputs, TRUE);
    return inputs.GetCount() > 0 ? inputs.GetName(0) : CString();
}

}  // namespace

int CAutoHP::CreateLayerSubsystems() {
    BuildLayers();
    CDbgFile file;
    const CString strPath = GetAHPLogPath("LayerSSs", m_strStamp);
    // A log that cannot be opened is skipped: the layers stand all the same.
    if (strPath.IsEmpty() || !file.Open(strPath, kLayerLogFlags)) return 1;
    // With modeNoTruncate the old content is kept but writing would start at its beginning; the
    // seek makes each call append.
    file.SeekToEnd();
    for (std::size_t i = 0; i < m_arrLayers.size() && i < m_arrResultData.size(); ++i) {
        const CString strSource = LayerSourceOf(m_arrResultData[i]);
        for (std::size_t j = 0; j < m_arrLayers[i].size(); ++j) {
            const CSSTbl1D& layer = *m_arrLayers[i][j];
            for (int k = 0; k < layer.GetCount(); ++k)
                CDbgFile::WriteLine(&file, "%s\t%d\t%s", strSource.GetString(), static_cast<int>(j),
                                    layer.GetName(k).GetString());
        }
    }
    file.Close();
    return 1;
}

void CAutoHP::BuildLayers() {
    m_arrLayers.clear();
    m_arrLayers.resize(m_arrResultData.size());
    for (std::size_t i = 0; i < m_arrResultData.size(); ++i) {
        CAHPResultData result;
        BindResult(result, m_arrResultData[i]);
        result.SetLayerFilter(SLAVE_MODE);
        result.MakeLayerTables(&m_tblWorkSS);
        for (int j = 0; j < result.GetLayerCount(); ++j) {
            // The ring is copied into a table that m_arrLayers owns, so it does not depend on
            // `result`, a local that ends with this pass.
            auto pCopy = std::make_unique<CSSTbl1D>();
            pCopy->Copy(*result.GetLayer(j));
            m_arrLayers[i].push_back(std::move(pCopy));
        }
    }
}

int CAutoHP::BuildTargetLayers() {
    CSSTbl1D target;
    if (m_pModel) {
        CHSEASubsystemTable linked;
        m_pModel->GetConnectedSubsystems(m_strTarget, &linked, m_nFreqIndex, 1);
        for (int i = 0; i < linked.GetCount(); ++i) {
            target.Add(linked.GetName(i));
            // The value goes to the last row, which relies on Add having just put the name there.
            target.SetValueAt(target.GetCount() - 1, 3.0);
        }
    }
    target.Add(m_strTarget);
    target.SetValueAt(target.GetCount() - 1, 3.0);
    m_arrLayers.clear();
    m_arrLayers.resize(m_arrResultData.size());
    for (std::size_t i = 0; i < m_arrResultData.size(); ++i) {
        const CString strSource = LayerSourceOf(m_arrResultData[i]);
        if (!strSource.IsEmpty()) {
            CAHPErrTbl errors(strSource, m_nFreqIndex);
            errors.LoadInto(target);
        }
        // `target` is reused for the next source, so each source gets its own copy of the values
        // as they stand now.
        auto pCopy = std::make_unique<CSSTbl1D>();
        pCopy->Copy(target);
        m_arrLayers[i].push_back(std::move(pCopy));
    }
    return 1;
}

// Counts the unbroken run of rings, from the innermost outward, that hold at least one measured
// subsystem. With rings 0, 1 and 2 measured and ring 3 not, nLast ends at 2 and the count is 3,
// even if ring 4 is measured again. A source without rings, or with ring 0 unmeasured, still gets
// 1.
int CAutoHP::SearchProcessLayerCount() {
    m_arrLayerCount.assign(m_arrResultData.size(), 0);
    for (std::size_t i = 0; i < m_arrResultData.size(); ++i) {
        CAHPMER mer;
        mer.SetFreqIndex(m_mer.GetFreqIndex());
        mer.SetResultData(m_arrResultData[i]);
        UINT nLast = 0;
        const std::size_t nLayers = i < m_arrLayers.size() ? m_arrLayers[i].size() : 0;
        for (std::size_t j = 0; j < nLayers; ++j) {
            const CSSTbl1D& layer = *m_arrLayers[i][j];
            if (layer.GetCount() == 0) break;
            bool bMeasured = false;
            for (int k = 0; k < layer.GetCount() && !bMeasured; ++k)
                bMeasured = mer.GetExpMER(layer.GetName(k)) > CGfxCalc::NoValue;
            if (!bMeasured) break;
            nLast = static_cast<UINT>(j);
        }
        m_arrLayerCount[i] = nLast + 1;
    }
    // The driver-wide count is the largest of the sources, so a single source may have fewer rings
    // than m_nLayerCount.
    m_nLayerCount = m_arrLayerCount.empty()
                        ? 0
                        : static_cast<int>(*std::max_element(m_arrLayerCount.begin(), m_arrLayerCount.end()));
    return 1;
}

// Searches only the rings of entry m_nGroup, innermost first, and gives -1 for a null name, a
// group out of range or a name in none of them.
int CAutoHP::GetLayerIndex(LPCTSTR lpszName) {
    if (!lpszName || m_nGroup < 0 || static_cast<std::size_t>(m_nGroup) >= m_arrLayers.size()) return -1;
    const auto& layers = m_arrLayers[static_cast<std::size_t>(m_nGroup)];
    for (std::size_t j = 0; j < layers.size(); ++j)
        if (layers[j]->Find(lpszName) >= 0) return static_cast<int>(j);
    return -1;
}

int CAutoHP::LayerIndexMoveToLast(int nIndex) {
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= m_arrLayers.size()) return 1;
    // The rings are moved out before the erase, which would destroy them. Index 0 of {a, b, c}
    // gives {b, c, a}; an index out of range changes nothing.
    auto moved = std::move(m_arrLayers[static_cast<std::size_t>(nIndex)]);
    m_arrLayers.erase(m_arrLayers.begin() + nIndex);
    m_arrLayers.push_back(std::move(moved));
    return 1;
}
