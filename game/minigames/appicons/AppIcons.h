// App icons of the guess-name table: the picture "AppIconTex/" + icon name
// as a sprite of the whole texture, pivot in the centre. Names from the
// table are confined (no "..", no absolute names) and each name is loaded
// once; a missing or refused icon answers null (logged once per name).
#pragma once

#include <memory>
#include <string>

#include "platform/assets/Sprite.h"

namespace Corbell::Game::AppIcons {

inline constexpr const char* kFolder = "AppIconTex/";

std::shared_ptr<Engine::Sprite> Load(const std::string& name);
// Forgets the cached icons (the resource folder changed, tests).
void Clear();

} // namespace Corbell::Game::AppIcons
