// The dirty flag of a persisted data tree.
//
// Every object of one tree shares one DataDirtyRecorder: a change anywhere
// marks the whole file for writing. The root class creates (or is handed)
// the recorder in its constructor and passes it to its children in
// OnDataLoadFinish(): objects made by the JSON reader have none, and an
// object without a recorder is never dirty.
#pragma once

#include <memory>

namespace Ostrel {

class DataDirtyRecorder {
public:
    void SetIsDirty(bool dirty) { m_IsDirty = dirty; }
    bool GetIsDirty() const { return m_IsDirty; }

private:
    bool m_IsDirty = false;
};

class DataDirtyHandler {
public:
    virtual ~DataDirtyHandler() = default;

    void SetDirtyRecorder(std::shared_ptr<DataDirtyRecorder> recorder) { m_Recorder = std::move(recorder); }
    const std::shared_ptr<DataDirtyRecorder>& dirtyRecorder() const { return m_Recorder; }
    void SetDataDirty() {
        if (m_Recorder) m_Recorder->SetIsDirty(true);
    }
    bool GetIsDataDirty() const { return m_Recorder && m_Recorder->GetIsDirty(); }
    void ResetDataDirty() {
        if (m_Recorder) m_Recorder->SetIsDirty(false);
    }

protected:
    // Not written to the file.
    std::shared_ptr<DataDirtyRecorder> m_Recorder;
};

// Base of a root data class (one file per class, see DataClassHandler).
class IDataClass : public DataDirtyHandler {
public:
    // Fills the defaults of fresh data (no file, or a file that did not read).
    virtual void InitWithEmptyData() {}
    // After loading or creating: hand the recorder to child objects here.
    virtual void OnDataLoadFinish() {}
};

} // namespace Ostrel
