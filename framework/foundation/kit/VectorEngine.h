// VectorEngine: ranks source vectors by their weighted squared distance to a
// target, nearest first.
//
//     VectorEngine engine(3);                 // unit weights
//     engine.AddSourceData(&a);               // sources are not owned
//     VectorData* nearest = engine.Query(target);
//
// The distance runs over the target's dimension; sources and weights must
// have at least that many components. Equal scores come in no fixed order.
#pragma once

#include "framework/foundation/kit/VectorData.h"

#include <span>
#include <vector>

namespace Ostrel {

class VectorEngine {
public:
    // Null (empty) weights: `dimension` weights of 1.
    explicit VectorEngine(int dimension, std::vector<float> weight = {});

    void SetDiamensionWeight(std::vector<float> weight) { m_DiamensionWeight = std::move(weight); }
    const std::vector<float>& diamensionWeight() const { return m_DiamensionWeight; }

    void AddSourceData(VectorData* data);
    void AddSourceData(std::span<VectorData* const> data);

    float SqrMagnitude(const IVectorData& target, const IVectorData& source);
    float SqrMagnitude2(const IVectorData& target, const IVectorData& source);
    static float CalculateSingleAxis(float target, float source);

    // Scores every source (last to first) and sorts ascending.
    void SortData(const IVectorData& target);
    // SortData, then the nearest source; null when there is none.
    VectorData* Query(const IVectorData& target);
    VectorData* GetData(int index) const;
    int count() const { return static_cast<int>(m_SourceDataList.size()); }

    static int VectorDataComparer(const VectorData* a, const VectorData* b);

private:
    std::vector<VectorData*> m_SourceDataList;
    int m_Dimension = 0;
    std::vector<float> m_DiamensionWeight;
    float m_CalculateTemp = 0.0f;
};

} // namespace Ostrel
