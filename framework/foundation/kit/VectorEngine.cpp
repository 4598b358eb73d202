/*
 * Ranks borrowed vectors by weighted squared distance to a target. SortData writes a score into
 * each source through vectorScore and then reorders the shared source list, so Query returns its
 * front and GetData reads whatever order the last sort left. Sources are held as raw pointers and
 * must outlive their use here.
 */
#include "framework/foundation/kit/VectorEngine.h"

#include <algorithm>

namespace Ostrel {

VectorEngine::VectorEngine(int dimension, std::vector<float> weight)
    : m_Dimension(dimension), m_DiamensionWeight(std::move(weight)) {
    // An empty list means unit weights. The clamp keeps a negative dimension from turning into a
    // huge unsigned size.
    if (m_DiamensionWeight.empty()) m_DiamensionWeight.assign(static_cast<std::size_t>(std::max(dimension, 0)), 1.0f);
}

void VectorEngine::AddSourceData(VectorData* data) { m_SourceDataList.push_back(data); }

void VectorEngine::AddSourceData(std::span<VectorData* const> data) {
    m_SourceDataList.insert(m_SourceDataList.end(), data.begin(), data.end());
}

float VectorEngine::SqrMagnitude(const IVectorData& target, const IVectorData& source) {
    const auto& t = target.vectorRawData();
    const auto& s = source.vectorRawData();
    float sum = 0.0f;
    // With unit weights, (1, 2, 0) against (3, 1, 0) gives 4 + 1 + 0 = 5. A source or weight list
    // shorter than the target's dimension makes at() throw std::out_of_range.
    for (int i = 0; i < target.vectorDimension(); ++i) {
        const auto k = static_cast<std::size_t>(i);
        m_CalculateTemp = t.at(k) - s.at(k);
        sum += m_CalculateTemp * m_CalculateTemp * m_DiamensionWeight.at(k);
    }
    return sum;
}

float VectorEngine::SqrMagnitude2(const IVectorData& target, const IVectorData& source) {
    const auto& t = target.vectorRawData();
    const auto& s = source.vectorRawData();
    float sum = 0.0f;
    for (int i = 0; i < target.vectorDimension(); ++i) {
        const auto k = static_cast<std::size_t>(i);
        const float d = t.at(k) / s.at(k);
        if (d < 0.8f) continue;
        float score;
        // The ratio picks the band: 9 against 10 scores 90, while 11 against 10 scores about 200.
        if (d < 1.0f) {
            score = d * 100.0f;
        } else if (d < 1.2f) {
            score = (d - 1.0f) * 1000.0f + 100.0f;
        } else {
            score = (d - 1.5f) * -50.0f + 200.0f;
        }
        m_CalculateTemp = t.at(k) - s.at(k);
        sum += score + m_CalculateTemp * m_CalculateTemp * m_DiamensionWeight.at(k);
    }
    return sum;
}

float VectorEngine::CalculateSingleAxis(float target, float source) {
    const float r = target / source;
    if (r < 0.8f) return 0.0f;
    if (r < 1.0f) return r * 100.0f;
    if (r < 1.2f) return (r - 1.0f) * 1000.0f + 100.0f;
    if (r < 2.0f) return (r - 1.2f) * -1000.0f + 300.0f;
    return 100.0f;
}

int VectorEngine::VectorDataComparer(const VectorData* a, const VectorData* b) {
    if (a->vectorScore() > b->vectorScore()) return 1;
    if (a->vectorScore() < b->vectorScore()) return -1;
    return 0;
}

void VectorEngine::SortData(const IVectorData& target) {
    if (m_SourceDataList.empty()) return;
    // The setter may pass the score through an AdjustValue override, so the sort compares the
    // adjusted value.
    for (auto it = m_SourceDataList.rbegin(); it != m_SourceDataList.rend(); ++it) {
        (*it)->vectorScore(SqrMagnitude(target, **it));
    }
    std::sort(m_SourceDataList.begin(), m_SourceDataList.end(),
              [](const VectorData* a, const VectorData* b) { return VectorDataComparer(a, b) < 0; });
}

VectorData* VectorEngine::Query(const IVectorData& target) {
    if (m_SourceDataList.empty()) return nullptr;
    SortData(target);
    return m_SourceDataList.front();
}

VectorData* VectorEngine::GetData(int index) const {
    // Before any sort, the index follows the order of addition.
    if (index < 0 || index >= count()) return nullptr;
    return m_SourceDataList[static_cast<std::size_t>(index)];
}

} // namespace Ostrel
