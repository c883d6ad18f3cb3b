// Image downloads through the backend client's HTTP GET, from a web server on loopback.
#include <SDL.h>
#include <SDL_image.h>
#include <httplib.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "foundation/cache/CacheTestSupport.h"
#include "foundation/cache/CachedImage.h"
#include "net/WebRequest.h"
#include "userdata/CachedImageHooks.h"

using namespace ZarnothUtils;

namespace {

class CachedImageExchange : public cachetest::CacheTest {
protected:
    void SetUp() override {
        CacheTest::SetUp();
        CachedImage::ClearMemory();
        ZarnNet::Glimra::UserData::InstallCachedImageDownloader();
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 128, 255, 255));
        const std::string scratch = (dir_ / "served.png").string();
        IMG_SavePNG(s, scratch.c_str());
        SDL_FreeSurface(s);
        std::ifstream in(scratch, std::ios::binary);
        png_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());

        server_.Get("/avatar.png", [this](const httplib::Request&, httplib::Response& res) {
            ++served_;
            res.set_content(std::string(png_.begin(), png_.end()), "image/png");
        });
        server_.set_keep_alive_max_count(1);  // close after each answer so stop() need not wait
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Bound and listening already: connections wait in the backlog until the loop runs.
    }
    void TearDown() override {
        server_.stop();
        if (thread_.joinable()) thread_.join();
        CachedImage::SetDownloader(nullptr);
        CachedImage::ClearMemory();
        CacheTest::TearDown();
    }
    std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    bool Pump(const std::function<bool()>& done) {
        for (int i = 0; i < 500 && !done(); ++i) {
            ZarnNet::WebRequest::WaitForNetwork(20);
            engine::Engine::StepFrame();
        }
        return done();
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::vector<uint8_t> png_;
    std::atomic<int> served_{0};
};

}  // namespace

TEST_F(CachedImageExchange, DownloadsDecodesAndKeepsTheDiskCopy) {
    const Path file((dir_ / "images").string(), "avatar.png");
    CachedImage image(Url("/avatar.png"), file, 3600.0f);
    engine::TextureRef texture;
    image.GetTexture2D(listener_).Done([&](const engine::TextureRef& t) { texture = t; });
    ASSERT_TRUE(Pump([&] { return texture != nullptr; }));
    EXPECT_EQ(texture->width(), 4);
    EXPECT_EQ(texture->GetPixel32(2, 2), (engine::Color32{0, 128, 255, 255}));
    EXPECT_EQ(served_.load(), 1);
    ASSERT_TRUE(Pump([&] { return file.Exists(); }));

    // A second image object for the same address is served from memory.
    CachedImage again(Url("/avatar.png"), file, 3600.0f);
    engine::TextureRef second;
    again.GetTexture2D(listener_).Done([&](const engine::TextureRef& t) { second = t; });
    ASSERT_TRUE(Pump([&] { return second != nullptr; }));
    EXPECT_EQ(second, texture);
    EXPECT_EQ(served_.load(), 1);
}

TEST_F(CachedImageExchange, AMissingImageIsRejected) {
    CachedImage image(Url("/nothing.png"), Path((dir_ / "images").string(), "nothing.png"), 3600.0f);
    bool failed = false;
    image.GetTexture2D(listener_).Fail([&] { failed = true; });
    ASSERT_TRUE(Pump([&] { return failed; }));
    EXPECT_FALSE(image.isLoading());
}
