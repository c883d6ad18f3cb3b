#include "race/core/standins/EndRaceMenu.h"

#include <memory>

#include "race/core/standins/Menu.h"

namespace {
std::unique_ptr<EndRaceMenu>& Single() {
    static std::unique_ptr<EndRaceMenu> single;
    return single;
}
}  // namespace

EndRaceMenu& EndRaceMenu::Open() {
    if (!Single()) Single() = std::make_unique<EndRaceMenu>();
    Menu::Open(menuName);
    return *Single();
}

EndRaceMenu* EndRaceMenu::instance() { return Single().get(); }

void EndRaceMenu::Reset() { Single().reset(); }

Tessolt::Promise<> EndRaceMenu::InitGeneralPlayMode(GameMode* mode, const UserTrackResult& result) {
    mode_ = mode;
    result_ = result;
    Tessolt::Deferred<> done;
    done.Resolve();
    return done.Promise();
}
