// The engine in one include: objects, components, transforms, scenes, time,
// the frame loop, routines, the application and the class registry.
#pragma once

#include "platform/engine/Application.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/Component.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Handle.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
