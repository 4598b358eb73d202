/*
 * Registers LogoutPanel with the engine's class registry as an AbstractPanel.
 */
#include "game/core/settings/LogoutPanel.h"

#include "platform/engine/ClassRegistry.h"

ENGINE_REGISTER_CLASS(Corbell::Game::LogoutPanel, Ostrel::AbstractPanel)
