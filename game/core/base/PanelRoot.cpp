/*
 * Makes PanelRoot and its declared field known to the engine.
 */
#include "game/core/base/PanelRoot.h"

ENGINE_REGISTER_COMPONENT(Corbell::Game::PanelRoot)
ENGINE_REGISTER_FIELDS(Corbell::Game::PanelRoot)
