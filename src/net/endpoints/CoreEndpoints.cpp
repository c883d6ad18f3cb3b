// The JSON bodies of the core endpoints' records.

#include "net/endpoints/CoreEndpoints.h"

#include "net/Json.h"

ZN_RECORD_JSON(ZarnNet::API::LoginGuestRequest)
