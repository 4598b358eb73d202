// Shared helpers of the UI tests.
#pragma once

#include "tests/framework/foundation/log_capture.h"
