/*
 * Registers HubRecorder under "Test.HubRecorder", the adapter name that UseSettings configures.
 */
#include "tests/framework/services/services_test_support.h"

ENGINE_REGISTER_CLASS_AS(Ostrel::testing::HubRecorder, Ostrel::IDataAnalysisAdapter, "Test.HubRecorder")
