// glimra-server: a local stand-in for the game's backend service.

#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <iostream>

#include "Backend.h"
#include "HttpServer.h"

namespace {
glimra::server::HttpServer* running = nullptr;
void OnSignal(int) {
  if (running) running->Stop();
}
}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"glimra-server: local backend for glimra"};
  int port = 0;
  std::string host = "127.0.0.1";
  std::string dbPath = "glimra-server.sqlite";
  std::string requestLog;
  app.add_option("--port", port, "port to listen on; 0 picks a free one")->check(CLI::Range(0, 65535));
  app.add_option("--host", host, "address to bind")->capture_default_str();
  app.add_option("--db", dbPath, "SQLite database file")->capture_default_str();
  app.add_option("--request-log", requestLog, "append one JSON line per request to this file");
  CLI11_PARSE(app, argc, argv);

  try {
    glimra::server::Backend backend({dbPath, requestLog, {}});
    glimra::server::RegisterCoreEndpoints(backend);
    glimra::server::HttpServer server(backend);
    const int bound = server.Bind(host, port);
    if (bound < 0) {
      std::cerr << "glimra-server: cannot listen on " << host << ":" << port << "\n";
      return 1;
    }
    running = &server;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("listening on %d\n", bound);
    std::fflush(stdout);
    const bool ok = server.Run();
    running = nullptr;
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "glimra-server: " << e.what() << "\n";
    return 1;
  }
}
