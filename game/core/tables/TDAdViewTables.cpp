#include "game/core/tables/TDAdViewTables.h"

#include "game/core/ab/ABTestMgr_CHS.h"
#include "game/core/tables/TDFamilyTables.h"

namespace Corbell::Game {

// A/B values may swap the file of these tables by class name.
CORBELL_AB_RELOADABLE_TABLE(TDAdNativeViewTable)
CORBELL_AB_RELOADABLE_TABLE(TDAdSceneConfigTable)
CORBELL_AB_RELOADABLE_TABLE(TDGuideATable)
CORBELL_AB_RELOADABLE_TABLE(TDGuideBTable)
CORBELL_AB_RELOADABLE_TABLE(TDGuideCTable)
CORBELL_AB_RELOADABLE_TABLE(TDGuideSpeedTable)
CORBELL_AB_RELOADABLE_TABLE(TDGuideStepATable)
CORBELL_AB_RELOADABLE_TABLE(TDGuideStepBTable)
CORBELL_AB_RELOADABLE_TABLE(TDGuideStepCTable)
CORBELL_AB_RELOADABLE_TABLE(TDGuideStepSpeedTable)
CORBELL_AB_RELOADABLE_TABLE(TDPurchaseContentTable)
CORBELL_AB_RELOADABLE_TABLE(TDAchievementTable)
CORBELL_AB_RELOADABLE_TABLE(TDAchievementTypeTable)

} // namespace Corbell::Game
