/*
 * Registers LogoutPanel with the class registry under the AbstractPanel base.
 */
#include "game/core/LogoutPanel.h"

#include "platform/engine/ClassRegistry.h"

ENGINE_REGISTER_CLASS(Corbell::Game::LogoutPanel, Ostrel::AbstractPanel)
