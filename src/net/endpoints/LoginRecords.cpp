// The JSON bodies of the login records.

#include "net/endpoints/LoginRecords.h"

#include "net/Json.h"

ZN_RECORD_JSON(ZarnNet::API::LoginResponse)
ZN_RECORD_JSON(ZarnNet::API::LoginGooglePlayRequest)
ZN_RECORD_JSON(ZarnNet::API::LoginGameCenterRequest)
ZN_RECORD_JSON(ZarnNet::API::LoginAppleRequest)
ZN_RECORD_JSON(ZarnNet::API::LoginGoogleSignInRequest)
