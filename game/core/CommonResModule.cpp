#include "game/core/CommonResModule.h"

#include "framework/resources/ResLoader.h"
#include "framework/resources/ResMgr.h"

namespace Corbell::Game {

void CommonResModule::OnComAwake() {
    HolderCommondAudio();
    if (Ostrel::ResLoader* loader = Ostrel::ResHolder::S().loader()) loader->LoadSync();
}

void CommonResModule::HolderCommondAudio() {
    // The sound buttons' shared default click sound is the constant table's
    // button-click entry:
    //   SoundButton::defaultClickSound(TDConstTable::QueryString(ConstType::SOUND_BUTTONCLICK, ""));
    // The UI layer has no sound button yet; the call goes here when it has.
}

} // namespace Corbell::Game
