#include "solver/Trim.h"

#include <utility>

#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CTrim, CObject, VERSIONABLE_SCHEMA | 1)

namespace {
constexpr ULONGLONG kStoredLayerSize = sizeof(int) + 5 * sizeof(double);
}

void tagTRIMLAYER::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << nType << dThickness << dDensity << dTensileModulus << dShearModulus << dFlowResistivity;
    else
        ar >> nType >> dThickness >> dDensity >> dTensileModulus >> dShearModulus >> dFlowResistivity;
}

DWORD ReadTrimLayerCount(CArchive& ar) {
    DWORD nCount = 0;
    ar >> nCount;
    ar.EnsureAvailable(static_cast<ULONGLONG>(nCount) * kStoredLayerSize);
    return nCount;
}

CTrim::CTrim() = default;
CTrim::~CTrim() = default;

tagTRIMLAYER* CTrim::GetLayer(int nIndex) const {
    return nIndex >= 0 && nIndex < GetLayerCount() ? m_layers[static_cast<std::size_t>(nIndex)].get() : nullptr;
}

void CTrim::AddLayer(tagTRIMLAYER* pLayer) {
    if (pLayer)
        m_layers.emplace_back(pLayer);
}

void CTrim::RemoveLayer(int nIndex) {
    if (nIndex >= 0 && nIndex < GetLayerCount())
        m_layers.erase(m_layers.begin() + nIndex);
}

void CTrim::SwapLayers(int i, int j) {
    if (i >= 0 && j >= 0 && i < GetLayerCount() && j < GetLayerCount())
        std::swap(m_layers[static_cast<std::size_t>(i)], m_layers[static_cast<std::size_t>(j)]);
}

BOOL CTrim::Differs(const CTrim& other) const {
    if (GetLayerCount() != other.GetLayerCount() || m_dCoverage != other.m_dCoverage)
        return TRUE;
    for (int i = 0; i < GetLayerCount(); ++i)
        if (!(*GetLayer(i) == *other.GetLayer(i)))
            return TRUE;
    return FALSE;
}

void CTrim::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_layers.size());
        for (const auto& pLayer : m_layers)
            pLayer->Serialize(ar);
        ar << m_dCoverage;
        return;
    }
    m_layers.clear();
    const DWORD nCount = ReadTrimLayerCount(ar);
    for (DWORD i = 0; i < nCount; ++i) {
        auto pLayer = std::make_unique<tagTRIMLAYER>();
        pLayer->Serialize(ar);
        m_layers.push_back(std::move(pLayer));
    }
    ar >> m_dCoverage;
}
