// The log-out panel: an animated panel with no behaviour of its own (its
// template carries the look). Nothing in the game opens it.
#pragma once

#include "framework/ui/AbstractAnimPanel.h"

namespace Corbell::Game {

class LogoutPanel : public Ostrel::AbstractAnimPanel {};

} // namespace Corbell::Game
