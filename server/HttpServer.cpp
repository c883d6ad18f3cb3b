#include "HttpServer.h"

#include <httplib.h>

#include "Backend.h"

namespace glimra::server {

HttpServer::HttpServer(Backend& backend) : backend_(backend), http_(std::make_unique<httplib::Server>()) {
  http_->set_payload_max_length(64u * 1024u * 1024u);
  http_->Post(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string path = req.matches[1];
    std::vector<UploadedFile> files;
    std::string envelope;
    bool hasEnvelope = false;
    if (req.is_multipart_form_data()) {
      for (const auto& [name, file] : req.files) {
        if (name == "json") {
          envelope = file.content;
          hasEnvelope = true;
        } else {
          files.push_back({name, file.content});
        }
      }
    } else if (req.has_param("json")) {
      envelope = req.get_param_value("json");
      hasEnvelope = true;
    }
    const HttpAnswer answer = backend_.Handle(path, hasEnvelope ? &envelope : nullptr, files);
    res.status = answer.status;
    res.set_content(answer.body, answer.contentType.c_str());
  });
  http_->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    res.status = 500;
    res.set_content(R"({"serverTime":0,"result":"FAILED","errorMessage":"Internal error","doesNotExist":false})",
                    "application/json");
  });
}

HttpServer::~HttpServer() = default;

int HttpServer::Bind(const std::string& host, int port) {
  if (port == 0) return http_->bind_to_any_port(host);
  return http_->bind_to_port(host, port) ? port : -1;
}

bool HttpServer::ServeFiles(const std::string& folder) {
  // The mount refuses paths that climb out of the folder. A file (or its absence) is a one-off
  // download, so the connection closes after it rather than holding a worker for the keep-alive time.
  auto closeAfterGet = [](const httplib::Request& req, httplib::Response& res) {
    if (req.method == "GET") res.set_header("Connection", "close");
  };
  http_->set_post_routing_handler(closeAfterGet);
  http_->set_error_handler(closeAfterGet);
  return http_->set_mount_point("/files", folder);
}

bool HttpServer::Run() { return http_->listen_after_bind(); }

void HttpServer::Stop() { http_->stop(); }

void HttpServer::WaitUntilReady() {
  while (!http_->is_running()) std::this_thread::yield();
}

}  // namespace glimra::server
