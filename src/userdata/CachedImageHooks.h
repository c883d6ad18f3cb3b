#pragma once
// The foundation's image cache downloads through the backend client's HTTP GET
// (FoundationServices::imageDownloader).
#include "foundation/FoundationServices.h"

namespace ZarnNet::Glimra::UserData {

decltype(ZarnothUtils::FoundationServices::imageDownloader) CachedImageDownloader();

}  // namespace ZarnNet::Glimra::UserData
