// The JSON bodies of the records every endpoint shares.

#include "net/Records.h"

#include "net/Json.h"

ZN_RECORD_JSON(ZarnNet::ResponseBase)
ZN_RECORD_JSON(ZarnNet::RequestFailure)
ZN_RECORD_JSON(ZarnNet::UploadRequest)
ZN_RECORD_JSON(ZarnNet::UploadResponse)
