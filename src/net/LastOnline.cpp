// The JSON bodies of the online status.

#include "net/LastOnline.h"

#include "net/Json.h"

ZN_RECORD_JSON(ZarnNet::LastOnline::LastOnlineStatus)
