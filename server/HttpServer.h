#pragma once
// The HTTP face of the backend: every POST path is looked up in the backend's registry.

#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace glimra::server {

class Backend;

class HttpServer {
 public:
  explicit HttpServer(Backend& backend);
  ~HttpServer();

  // Binds the address; port 0 picks a free one. Returns the port, or -1 when binding failed.
  int Bind(const std::string& host, int port);
  // Serves until Stop (blocking).
  bool Run();
  void Stop();
  void WaitUntilReady();
  // Serves the files below `folder` read-only with GET under /files/ (the stand-in for the
  // content host that images and downloadable documents come from). False when it isn't a folder.
  bool ServeFiles(const std::string& folder);

 private:
  Backend& backend_;
  std::unique_ptr<httplib::Server> http_;
};

}  // namespace glimra::server
