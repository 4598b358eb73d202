// The one shared argument of EngineEventID::BackKeyDown: whichever listener
// handles the press marks it processed.
//
//   void OnBackKey(int, const Args& args) {
//       if (auto* info = ArgOr<KeyCodeEventInfo*>(args, 0, nullptr); info && CanClose()) {
//           Close();
//           info->Process();
//       }
//   }
#pragma once

namespace Ostrel {

class KeyCodeEventInfo {
public:
    void Process() { m_IsProcess = true; }
    bool IsProcess() const { return m_IsProcess; }
    void Reset() { m_IsProcess = false; }

private:
    bool m_IsProcess = false;
};

} // namespace Ostrel
