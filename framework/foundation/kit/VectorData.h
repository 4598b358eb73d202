// Vectors of floats for VectorEngine: IVectorData, VectorData and the
// three-component VectorDataTester used by VectorEngineTester.
#pragma once

#include <string>
#include <vector>

namespace Ostrel {

class IVectorData {
public:
    virtual ~IVectorData() = default;
    virtual int vectorDimension() const = 0;
    virtual const std::vector<float>& vectorRawData() const = 0;
    virtual float vectorScore() const = 0;
    virtual void vectorScore(float value) = 0;
};

class VectorData : public IVectorData {
public:
    // Dimension 2.
    VectorData() : VectorData(2, 2) {}
    explicit VectorData(int vec) : VectorData(vec, vec) {}

    int vectorDimension() const override { return m_VectorDimension; }
    const std::vector<float>& vectorRawData() const override { return m_VectorRawData; }
    float vectorScore() const override { return m_VectorScore; }
    // Stores AdjustValue(value).
    void vectorScore(float value) override { m_VectorScore = AdjustValue(value); }
    virtual float AdjustValue(float value) const { return value; }

    // Component i; out-of-range indexes are a caller error.
    float operator[](int i) const { return m_VectorRawData.at(static_cast<std::size_t>(i)); }
    float& operator[](int i) { return m_VectorRawData.at(static_cast<std::size_t>(i)); }

protected:
    // A subclass that reports another dimension sizes the array for it
    // (a constructor cannot ask the subclass's override).
    VectorData(int dimension, int components)
        : m_VectorRawData(static_cast<std::size_t>(components > 0 ? components : 0), 0.0f), m_VectorDimension(dimension) {}

private:
    std::vector<float> m_VectorRawData;
    float m_VectorScore = 0.0f;
    int m_VectorDimension = 2;
};

class VectorDataTester : public VectorData {
public:
    VectorDataTester(std::string name, float a, float b, float c) : VectorData(2, 3), m_Name(std::move(name)) {
        (*this)[0] = a;
        (*this)[1] = b;
        (*this)[2] = c;
    }
    int vectorDimension() const override { return 3; }
    const std::string& name() const { return m_Name; }

private:
    std::string m_Name;
};

} // namespace Ostrel
