#include "game/core/startup/CommonResModule.h"

#include "framework/resources/ResLoader.h"
#include "framework/resources/ResMgr.h"
#include "framework/tables/TDConstTable.h"
#include "framework/ui/widgets/SoundButton.h"
#include "game/core/base/ConstType.h"

namespace Corbell::Game {

void CommonResModule::OnComAwake() {
    HolderCommondAudio();
    if (Ostrel::ResLoader* loader = Ostrel::ResHolder::S().loader()) loader->LoadSync();
}

// The sound buttons' shared default click sound is the constant table's
// button-click entry.
void CommonResModule::HolderCommondAudio() {
    Ostrel::SoundButton::defaultClickSound(Ostrel::TDConstTable::QueryString(ConstType::SOUND_BUTTONCLICK, ""));
}

} // namespace Corbell::Game
