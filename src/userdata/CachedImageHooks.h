#pragma once
// Lets the foundation's image cache download through the backend client's HTTP GET. Start-up
// calls it once.

namespace ZarnNet::Glimra::UserData {

void InstallCachedImageDownloader();

}  // namespace ZarnNet::Glimra::UserData
