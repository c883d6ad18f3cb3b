#include "userdata/sections/Settings.h"

#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_RECORD_JSON(GraphicsOptions, performanceMode)
USERDATA_RECORD_JSON(Settings, firstInstallDateUTC, currentGraphicsOptions, graphicsTrackDetails)

}  // namespace ZarnNet::Glimra::UserData
