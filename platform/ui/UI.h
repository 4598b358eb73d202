// The UI in one include: screen, camera, rects, canvases, graphics, the
// event system and the controls.
#pragma once

#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventData.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIAnimation.h"
#include "platform/ui/UIDefs.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/UIEventSystem.h"
